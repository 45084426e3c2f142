// Mail through the user's mail client (xdg-email), or recorded when no
// desktop is there to show it; and the session and message controls the
// error report composes with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace os {

// Failure numbers raised (as rt::Error) by the mail service and controls.
namespace mailerr {
constexpr int32_t UserAbort = 32001;
constexpr int32_t Failure = 32002;       // no mail client could be started
constexpr int32_t LoginFailure = 32003;  // no mail client to sign on to
constexpr int32_t AttachmentNotFound = 32011;
constexpr int32_t UnknownRecipient = 32014;
constexpr int32_t InvalidSession = 32019;
}  // namespace mailerr

struct MailRecipient {
    std::string name, address;
    friend bool operator==(const MailRecipient&, const MailRecipient&) = default;
};

struct MailMessage {
    std::vector<MailRecipient> to;
    std::string subject, body;
    std::vector<std::string> attachments;  // file paths
    friend bool operator==(const MailMessage&, const MailMessage&) = default;
};

class MailService {
  public:
    virtual ~MailService() = default;
    // True when a mail client can be reached.
    virtual bool Available() = 0;
    // Hands the message to the mail client, in its compose window when showDialog.
    // A message without recipients, with an address that is not one or with an
    // attachment that is not a file is refused; failures raise rt::Error (mailerr numbers).
    virtual void Send(const MailMessage& message, bool showDialog) = 0;
};

// "xdg-email --utf8 [--subject s] [--body b] [--attach f]... address..." through Processes().
// The desktop's mail client always shows its compose window.
class DesktopMail final : public MailService {
  public:
    bool Available() override;
    void Send(const MailMessage& message, bool showDialog) override;
};

// Keeps what it is handed; tests read it, and can make it unavailable or fail.
class RecordingMail final : public MailService {
  public:
    bool Available() override { return available; }
    void Send(const MailMessage& message, bool showDialog) override;

    std::vector<std::pair<MailMessage, bool>> sent;  // message, showDialog
    bool available = true;
    int32_t failWith = 0;  // raised by the next Send when not 0
};

// No display to show a mail client on ($DISPLAY and $WAYLAND_DISPLAY unset).
bool IsHeadless();

// The process's mail service: recording when headless, the desktop's otherwise.
MailService& Mail();
void SetMail(std::shared_ptr<MailService> service);  // nullptr: the default again

// The mail session control: signing on to the mail client and off again.
class MailSession {
  public:
    ~MailSession();
    bool NewSession = false;
    bool LogonUI = true;
    bool DownloadMail = true;
    int32_t SessionID() const { return id_; }
    // Raises LoginFailure when no mail client is available.
    void SignOn();
    // Raises InvalidSession when not signed on.
    void SignOff();

  private:
    int32_t id_ = 0;
};

// The mail message control: one recipient, subject, note text and attachment.
class MailMessageControl {
  public:
    int32_t SessionID = 0;
    std::string RecipDisplayName, RecipAddress, MsgSubject, MsgNoteText, AttachmentPathName;
    // Starts a new message (all fields empty).
    void Compose();
    // Hands the message to Mail(); raises InvalidSession without a signed-on session.
    void Send(bool showDialog);
};

}  // namespace os
