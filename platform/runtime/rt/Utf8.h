// UTF-8 text by code points: what the string functions count as characters,
// and the UTF-16 form used where a boundary asks for it (clipboard blocks).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Reads the code point at pos and moves pos past it; a malformed byte reads as
// U+FFFD and moves pos one byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// Number of code points.
size_t Utf8Length(std::string_view s);
// Byte offset of the code point with the 0-based index n; s.size() when n is beyond the end.
size_t Utf8Offset(std::string_view s, size_t n);

std::u32string ToUtf32(std::string_view s);
std::string FromUtf32(std::u32string_view s);

std::u16string Utf8ToUtf16(std::string_view s);
// Unpaired surrogates read as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace rt
