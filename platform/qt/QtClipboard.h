// The system clipboard as the OS layer's clipboard backend (os::ClipboardBackend):
// plain text as text, a registered format as its own MIME type
// ("Vorlane CF1" -> "application/x-vorlane-cf1"). qtview::Start plugs it into
// os::SystemClipboard(); Stop takes it out again. No Qt type in this header.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace os {
class ClipboardBackend;
}

namespace qtview {

// The MIME type a clipboard format travels as ("text/plain" stays as it is).
std::string MimeTypeFor(std::string_view formatName);

// A backend on the system clipboard; nullptr before qtview::Start.
std::shared_ptr<os::ClipboardBackend> MakeSystemClipboard();

}  // namespace qtview
