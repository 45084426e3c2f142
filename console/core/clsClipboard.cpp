/*
 * Forwards text and format calls to the system clipboard, converting between its unsigned format
 * ids and the signed 16-bit numbers that callers hold.
 */
#include "core/clsClipboard.h"

#include "os/Clipboard.h"
#include "rt/Error.h"

std::shared_ptr<clsClipboard> gClipboard;
int16_t gClipboardFormat = 0;

uint32_t clsClipboard::FormatId(int16_t format) {
    return format < 0 ? static_cast<uint32_t>(format + 65536) : static_cast<uint32_t>(format);
}

int16_t clsClipboard::RegisterFormat(std::string_view name) {
    const uint32_t id = os::SystemClipboard().RegisterFormat(name);
    // Id 49200 becomes -16336, and FormatId adds 65536 to get 49200 back. An id of 0 gives -65536
    // and raises Overflow.
    const int64_t number = static_cast<int64_t>(id) - 65536;
    if (number < INT16_MIN || number > INT16_MAX) rt::Raise(rt::errc::Overflow, "clsClipboard");
    return static_cast<int16_t>(number);
}

void clsClipboard::Clear() { os::SystemClipboard().Clear(); }

void clsClipboard::SetText(std::string_view text, int16_t format) {
    os::SystemClipboard().SetText(text, FormatId(format));
}

std::string clsClipboard::GetText(int16_t format) { return os::SystemClipboard().GetText(FormatId(format)); }

bool clsClipboard::GetFormat(int16_t format) { return os::SystemClipboard().GetFormat(FormatId(format)); }
