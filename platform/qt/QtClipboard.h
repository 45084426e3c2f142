// The system clipboard as the OS clipboard service's backend: data blocks under
// named formats. "Text" is the plain-text format; any other name is a private
// format, carried as its own MIME type ("Vorlane CF1" -> "application/x-vorlane-cf1").
// Needs a started view (qtview::Start); no Qt type in this header.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qtview {

// What the OS layer's clipboard needs of a backend.
class ClipboardBackend {
  public:
    virtual ~ClipboardBackend() = default;
    // Empties the clipboard.
    virtual void Clear() = 0;
    // Puts bytes under a format, keeping what the clipboard holds in other formats.
    virtual void SetData(const std::string& format, const std::string& bytes) = 0;
    // The bytes under the format; nullopt when there are none.
    virtual std::optional<std::string> GetData(const std::string& format) = 0;
    virtual bool HasFormat(const std::string& format) = 0;
};

// The plain-text format's name.
inline constexpr const char* kTextFormat = "Text";

// The MIME type a format travels as.
std::string MimeTypeFor(std::string_view format);

// A backend on the system clipboard; nullptr before qtview::Start.
std::unique_ptr<ClipboardBackend> MakeSystemClipboard();

}  // namespace qtview
