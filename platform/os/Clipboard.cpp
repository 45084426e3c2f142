/*
 * Gives ids to format names and passes blocks of bytes to a replaceable backend. Setting and
 * getting resolve the id through Lookup, copy the backend pointer under the mutex and call the
 * backend after releasing it. The mutex thus guards the names and the pointer, not the backend's
 * own data. SetText and GetText sit on top and choose the form of the bytes: the text as it is for
 * the text formats, UTF-16 blocks for registered ones.
 */
#include "os/Clipboard.h"

#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace os {

bool InProcessClipboard::Empty() {
    if (!available) return false;
    data_.clear();
    return true;
}

bool InProcessClipboard::SetData(const ClipboardFormat& format, std::vector<uint8_t> data) {
    if (!available) return false;
    data_[format.id] = std::move(data);
    return true;
}

std::optional<std::vector<uint8_t>> InProcessClipboard::GetData(const ClipboardFormat& format) {
    if (!available) return std::nullopt;
    auto it = data_.find(format.id);
    if (it == data_.end()) return std::nullopt;
    return it->second;
}

Clipboard::Clipboard() : backend_(std::make_shared<InProcessClipboard>()) {}

uint32_t Clipboard::RegisterFormat(std::string_view name) {
    if (name.empty()) return 0;
    std::lock_guard lock(mutex_);
    std::string folded = rt::LCase(name);
    for (const auto& [id, n] : names_)
        if (rt::LCase(n) == folded) return id;
    // Names are never removed, so the count gives the next free id: 0xC000 for the first, 0xC001
    // for the second, and 0x4000 names fit before 0 is returned.
    uint32_t id = kFirstRegisteredFormat + static_cast<uint32_t>(names_.size());
    if (id > 0xFFFF) return 0;
    names_[id] = std::string(name);
    return id;
}

std::optional<std::string> Clipboard::FormatName(uint32_t id) const {
    auto f = Lookup(id);
    if (!f) return std::nullopt;
    return f->name;
}

std::optional<ClipboardFormat> Clipboard::Lookup(uint32_t id) const {
    // Both text ids become CF_UNICODETEXT, so text put under 1 is found under 13 and the other way
    // round.
    if (id == CF_TEXT || id == CF_UNICODETEXT) return ClipboardFormat{CF_UNICODETEXT, "text/plain"};
    std::lock_guard lock(mutex_);
    auto it = names_.find(id);
    if (it == names_.end()) return std::nullopt;
    return ClipboardFormat{id, it->second};
}

void Clipboard::Clear() {
    std::shared_ptr<ClipboardBackend> b;
    {
        std::lock_guard lock(mutex_);
        // The copied pointer keeps the backend alive if SetBackend replaces it during the call,
        // and the call outside the lock lets a backend use this object without a deadlock.
        b = backend_;
    }
    b->Empty();
}

bool Clipboard::SetData(uint32_t format, std::vector<uint8_t> data) {
    auto f = Lookup(format);
    if (!f) return false;
    std::shared_ptr<ClipboardBackend> b;
    {
        std::lock_guard lock(mutex_);
        b = backend_;
    }
    return b->SetData(*f, std::move(data));
}

std::optional<std::vector<uint8_t>> Clipboard::GetData(uint32_t format) {
    auto f = Lookup(format);
    if (!f) return std::nullopt;
    std::shared_ptr<ClipboardBackend> b;
    {
        std::lock_guard lock(mutex_);
        b = backend_;
    }
    return b->GetData(*f);
}

void Clipboard::SetText(std::string_view text, uint32_t format) {
    if (text.empty()) return;
    if (format == CF_TEXT || format == CF_UNICODETEXT)
        SetData(format, std::vector<uint8_t>(text.begin(), text.end()));
    else
        SetData(format, EncodeBlock(text));
}

std::string Clipboard::GetText(uint32_t format) {
    auto data = GetData(format);
    if (!data || data->empty()) return {};
    if (format == CF_TEXT || format == CF_UNICODETEXT) return std::string(data->begin(), data->end());
    return DecodeBlock(*data);
}

// A block of zero bytes counts as present, although GetText gives "" for it.
bool Clipboard::GetFormat(uint32_t format) { return GetData(format).has_value(); }

void Clipboard::SetBackend(std::shared_ptr<ClipboardBackend> backend) {
    std::lock_guard lock(mutex_);
    // Going back makes a new, empty in-process clipboard; what an earlier one held is not carried
    // over.
    backend_ = backend ? std::move(backend) : std::make_shared<InProcessClipboard>();
}

std::vector<uint8_t> Clipboard::EncodeBlock(std::string_view text) {
    std::u16string u = rt::Utf8ToUtf16(text);
    std::vector<uint8_t> out;
    out.reserve(u.size() * 2);
    for (char16_t c : u) {
        // "A" becomes the bytes 41 00; a character beyond U+FFFF takes two units, so U+1F600
        // becomes 3D D8 00 DE.
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

std::string Clipboard::DecodeBlock(const std::vector<uint8_t>& block) {
    std::u16string u;
    u.reserve(block.size() / 2);
    for (size_t i = 0; i + 1 < block.size(); i += 2)
        u += static_cast<char16_t>(block[i] | (static_cast<char16_t>(block[i + 1]) << 8));
    return rt::Utf16ToUtf8(u);
}

Clipboard& SystemClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

}  // namespace os
