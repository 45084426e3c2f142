// The clipboard: formats registered by name, text put and taken under a
// format, over a backend that is in-process when headless and the system
// clipboard once the view plugs its own in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The standard text formats; both mean plain text.
constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_UNICODETEXT = 13;
// Registered formats get ids from here to 0xFFFF.
constexpr uint32_t kFirstRegisteredFormat = 0xC000;

struct ClipboardFormat {
    uint32_t id = 0;
    std::string name;  // the registered name; "text/plain" for the text formats
};

// What a clipboard offers: each operation answers false (nullopt) when the
// clipboard cannot be opened. Plain text (CF_UNICODETEXT) arrives as UTF-8
// bytes; a registered format as the bytes of its block.
class ClipboardBackend {
  public:
    virtual ~ClipboardBackend() = default;
    virtual bool Empty() = 0;
    virtual bool SetData(const ClipboardFormat& format, std::vector<uint8_t> data) = 0;
    virtual std::optional<std::vector<uint8_t>> GetData(const ClipboardFormat& format) = 0;
};

// A clipboard of this process only.
class InProcessClipboard final : public ClipboardBackend {
  public:
    bool Empty() override;
    bool SetData(const ClipboardFormat& format, std::vector<uint8_t> data) override;
    std::optional<std::vector<uint8_t>> GetData(const ClipboardFormat& format) override;

    bool available = true;  // false: as a clipboard another program keeps open

  private:
    std::map<uint32_t, std::vector<uint8_t>> data_;
};

class Clipboard {
  public:
    Clipboard();

    // The id of a format name (names compare without regard to case); registering
    // again gives the same id. 0 for an empty name or when no id is left.
    uint32_t RegisterFormat(std::string_view name);
    std::optional<std::string> FormatName(uint32_t id) const;

    // Empties the clipboard (nothing happens when it cannot be opened).
    void Clear();
    // Puts text under a format without emptying the clipboard first. Under a
    // registered format the block holds the text's UTF-16 code units, low byte
    // first, without terminator. Empty text, or an unknown format, sets nothing.
    void SetText(std::string_view text, uint32_t format);
    // The text under a format; "" when there is none or the clipboard cannot be opened.
    std::string GetText(uint32_t format);
    // True when there is data under the format.
    bool GetFormat(uint32_t format);

    // Raw blocks under a format (drag data, other layers).
    bool SetData(uint32_t format, std::vector<uint8_t> data);
    std::optional<std::vector<uint8_t>> GetData(uint32_t format);

    // The view puts the system clipboard here; nullptr goes back to an in-process one.
    void SetBackend(std::shared_ptr<ClipboardBackend> backend);

    // UTF-16LE blocks of text, as registered formats carry them; an odd last byte is ignored.
    static std::vector<uint8_t> EncodeBlock(std::string_view text);
    static std::string DecodeBlock(const std::vector<uint8_t>& block);

  private:
    std::optional<ClipboardFormat> Lookup(uint32_t id) const;

    mutable std::mutex mutex_;
    std::map<uint32_t, std::string> names_;
    std::shared_ptr<ClipboardBackend> backend_;
};

// The process's clipboard.
Clipboard& SystemClipboard();

}  // namespace os
