/*
 * Checks a message, then either turns it into an xdg-email command line started through
 * Processes() or keeps it in a list, depending on the service behind Mail(). Signing on puts a
 * number into a process-wide set guarded by one mutex. A message control sends only while its
 * SessionID is in that set, so SignOn comes first and its number is then given to the control.
 */
#include "os/Mail.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "os/Process.h"
#include "rt/Error.h"

namespace os {

namespace {

void Validate(const MailMessage& m) {
    if (m.to.empty()) rt::Raise(mailerr::UnknownRecipient, "Mail", "No recipient");
    for (const auto& r : m.to) {
        // Addresses go last on the command line as bare arguments, so one like "-x" would be read
        // as an option.
        bool bad = r.address.empty() || r.address[0] == '-';
        // The cast keeps UTF-8 bytes such as 0xC3 from counting as negative and being refused as
        // control characters.
        for (char c : r.address) bad |= static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (bad) rt::Raise(mailerr::UnknownRecipient, "Mail", "Unknown recipient");
    }
    for (const auto& a : m.attachments) {
        std::error_code ec;
        // With ec the check answers false instead of throwing, so a path that cannot be examined
        // is also reported as not found.
        if (!std::filesystem::is_regular_file(a, ec))
            rt::Raise(mailerr::AttachmentNotFound, "Mail", "Attachment not found: " + a);
    }
}

std::mutex& SessionMutex() {
    static std::mutex m;
    return m;
}
std::set<int32_t>& Sessions() {
    static std::set<int32_t> s;
    return s;
}

}  // namespace

bool DesktopMail::Available() { return ProgramExists("xdg-email"); }

void DesktopMail::Send(const MailMessage& m, bool) {
    Validate(m);
    std::vector<std::string> argv{"xdg-email", "--utf8"};
    // Option and value are separate arguments, so spaces and quotes in the text need no escaping.
    if (!m.subject.empty()) argv.insert(argv.end(), {"--subject", m.subject});
    if (!m.body.empty()) argv.insert(argv.end(), {"--body", m.body});
    for (const auto& a : m.attachments) argv.insert(argv.end(), {"--attach", a});
    for (const auto& r : m.to) argv.push_back(r.address);
    if (Processes().Start(argv) != 0)
        rt::Raise(mailerr::Failure, "Mail", "The mail client could not be started");
}

void RecordingMail::Send(const MailMessage& m, bool showDialog) {
    Validate(m);
    if (failWith) {
        int32_t n = failWith;
        // Cleared before raising, so only one Send fails.
        failWith = 0;
        rt::Raise(n, "Mail");
    }
    sent.emplace_back(m, showDialog);
}

bool IsHeadless() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    return !(x && *x) && !(w && *w);
}

namespace {
std::shared_ptr<MailService>& MailSlot() {
    static std::shared_ptr<MailService> s;
    return s;
}
}  // namespace

MailService& Mail() {
    auto& s = MailSlot();
    if (!s)
        s = IsHeadless() ? std::shared_ptr<MailService>(std::make_shared<RecordingMail>())
                         : std::shared_ptr<MailService>(std::make_shared<DesktopMail>());
    return *s;
}

void SetMail(std::shared_ptr<MailService> service) { MailSlot() = std::move(service); }

MailSession::~MailSession() {
    if (id_) {
        std::lock_guard lock(SessionMutex());
        Sessions().erase(id_);
    }
}

void MailSession::SignOn() {
    if (!Mail().Available()) rt::Raise(mailerr::LoginFailure, "MailSession", "Login has failed");
    std::lock_guard lock(SessionMutex());
    static int32_t next = 0;
    // Signing on again retires the old number: after two calls on a fresh session the set holds 2,
    // not 1. Numbers start at 1, leaving 0 to mean signed off.
    if (id_) Sessions().erase(id_);
    id_ = ++next;
    Sessions().insert(id_);
}

void MailSession::SignOff() {
    std::lock_guard lock(SessionMutex());
    if (!id_ || !Sessions().erase(id_)) rt::Raise(mailerr::InvalidSession, "MailSession", "Invalid session");
    id_ = 0;
}

void MailMessageControl::Compose() {
    RecipDisplayName.clear();
    RecipAddress.clear();
    MsgSubject.clear();
    MsgNoteText.clear();
    AttachmentPathName.clear();
}

void MailMessageControl::Send(bool showDialog) {
    {
        // The inner block releases the lock before the mail client is started.
        std::lock_guard lock(SessionMutex());
        if (!SessionID || !Sessions().count(SessionID))
            rt::Raise(mailerr::InvalidSession, "MailMessages", "Invalid session");
    }
    MailMessage m;
    m.to.push_back({RecipDisplayName, RecipAddress});
    m.subject = MsgSubject;
    m.body = MsgNoteText;
    if (!AttachmentPathName.empty()) m.attachments.push_back(AttachmentPathName);
    Mail().Send(m, showDialog);
}

}  // namespace os
