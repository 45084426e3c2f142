// The language's string functions over UTF-8 text. Positions and lengths count
// characters (code points), 1-based where the language is, so a multi-byte
// character is never split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Binary compares characters by code; Text ignores case.
enum class CompareMethod { Binary = 0, Text = 1 };

int32_t Len(std::string_view s);
// Each raises 5 for a negative length or a start below 1.
std::string Left(std::string_view s, int32_t length);
std::string Right(std::string_view s, int32_t length);
std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t length);

// Position of find in s from start on, 0 when absent; start below 1 raises 5.
int32_t InStr(std::string_view s, std::string_view find);
int32_t InStr(int32_t start, std::string_view s, std::string_view find,
              CompareMethod compare = CompareMethod::Binary);
// Position of the last find ending at or before start (-1: the end), 0 when absent.
int32_t InStrRev(std::string_view s, std::string_view find, int32_t start = -1,
                 CompareMethod compare = CompareMethod::Binary);

// As the language does it: the result begins at start; count -1 replaces all.
std::string Replace(std::string_view s, std::string_view find, std::string_view with, int32_t start = 1,
                    int32_t count = -1, CompareMethod compare = CompareMethod::Binary);

// Blanks (U+0020) only, as the language trims.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// An empty text gives no parts; an empty delimiter gives the whole text as one part.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", int32_t limit = -1,
                               CompareMethod compare = CompareMethod::Binary);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

// -1, 0 or 1.
int32_t StrComp(std::string_view a, std::string_view b, CompareMethod compare = CompareMethod::Binary);

// Wildcard match: ? one character, * any run, # one digit, [list] [!list] with ranges.
// A malformed pattern raises 93.
bool Like(std::string_view s, std::string_view pattern, CompareMethod compare = CompareMethod::Binary);

std::string Space(int32_t count);
// count copies of the first character of ch (5 when ch is empty or count negative).
std::string String(int32_t count, std::string_view ch);
std::string String(int32_t count, int32_t charCode);

// Code of the first character (5 for an empty text); Chr the character of a code.
int32_t Asc(std::string_view s);
std::string Chr(int32_t code);

}  // namespace rt
