/*
 * Implements string functions on UTF-8 input by code points. The cutting functions find byte
 * offsets and copy the original bytes, while searching, replacing, splitting and case mapping go
 * through UTF-32, where an index is a character position. Text comparison folds both sides one
 * character to one, so a position found in the folded copy also fits the original. Like first
 * parses its pattern into tokens and then matches them against the text.
 */
#include "rt/Strings.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "rt/Error.h"
#include "rt/Utf8.h"

namespace rt {

namespace {

// Case mapping of the whole Unicode range where the C library offers it.
locale_t CaseLocale() {
    // Built once on first use and then shared. Two spellings of the locale name are tried; with
    // neither present it is null, and the mappers return characters beyond ASCII unchanged.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

char32_t ToLower(char32_t c) {
    // ASCII is mapped by hand, so it works even without the locale.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    locale_t l = CaseLocale();
    return l ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l)) : c;
}

char32_t ToUpper(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    locale_t l = CaseLocale();
    return l ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), l)) : c;
}

// One code point in, one out: the length stays the same, which Replace and Split need to use
// positions from the folded text on the original.
std::u32string Fold(std::u32string s) {
    for (auto& c : s) c = ToLower(c);
    return s;
}

std::u32string Prepared(std::string_view s, CompareMethod compare) {
    auto u = ToUtf32(s);
    return compare == CompareMethod::Text ? Fold(std::move(u)) : u;
}

// Must run before a cast to size_t, which would turn -1 into a huge count.
void CheckNonNegative(int32_t n) {
    if (n < 0) Raise(errc::InvalidProcedureCall);
}

}  // namespace

int32_t Len(std::string_view s) { return static_cast<int32_t>(Utf8Length(s)); }

std::string Left(std::string_view s, int32_t length) {
    CheckNonNegative(length);
    return std::string(s.substr(0, Utf8Offset(s, static_cast<size_t>(length))));
}

std::string Right(std::string_view s, int32_t length) {
    CheckNonNegative(length);
    int32_t len = Len(s);
    if (length >= len) return std::string(s);
    // Turns a count from the end into one from the start: "hello" with 2 skips 5 - 2 = 3
    // characters and gives "lo".
    return std::string(s.substr(Utf8Offset(s, static_cast<size_t>(len - length))));
}

std::string Mid(std::string_view s, int32_t start) {
    if (start < 1) Raise(errc::InvalidProcedureCall);
    // Past the end Utf8Offset stops at s.size(), so substr gives an empty text rather than
    // throwing.
    return std::string(s.substr(Utf8Offset(s, static_cast<size_t>(start - 1))));
}

std::string Mid(std::string_view s, int32_t start, int32_t length) {
    if (start < 1) Raise(errc::InvalidProcedureCall);
    CheckNonNegative(length);
    std::string_view rest = s.substr(Utf8Offset(s, static_cast<size_t>(start - 1)));
    return std::string(rest.substr(0, Utf8Offset(rest, static_cast<size_t>(length))));
}

int32_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

int32_t InStr(int32_t start, std::string_view s, std::string_view find, CompareMethod compare) {
    if (start < 1) Raise(errc::InvalidProcedureCall);
    auto hay = Prepared(s, compare);
    auto needle = Prepared(find, compare);
    if (hay.empty()) return 0;
    // An empty find is found at start itself, up to one past the last character: in "abc", start 4
    // gives 4 and 5 gives 0.
    if (needle.empty()) return static_cast<size_t>(start) <= hay.size() + 1 ? start : 0;
    if (static_cast<size_t>(start) > hay.size()) return 0;
    size_t at = hay.find(needle, static_cast<size_t>(start - 1));
    return at == std::u32string::npos ? 0 : static_cast<int32_t>(at + 1);
}

int32_t InStrRev(std::string_view s, std::string_view find, int32_t start, CompareMethod compare) {
    if (start < 1 && start != -1) Raise(errc::InvalidProcedureCall);
    auto hay = Prepared(s, compare);
    auto needle = Prepared(find, compare);
    if (hay.empty()) return 0;
    size_t end = start == -1 ? hay.size() : static_cast<size_t>(start);
    if (end > hay.size()) return 0;
    if (needle.empty()) return static_cast<int32_t>(end);
    if (needle.size() > end) return 0;
    // The match must end by end, so the last place it may begin is end - needle.size(). For
    // "abcabc", "bc" and start 5 that is index 3; the search back from there finds index 1 and
    // gives 2.
    size_t at = hay.rfind(needle, end - needle.size());
    return at == std::u32string::npos ? 0 : static_cast<int32_t>(at + 1);
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, int32_t start,
                    int32_t count, CompareMethod compare) {
    if (start < 1 || count < -1) Raise(errc::InvalidProcedureCall);
    auto orig = ToUtf32(s);
    if (static_cast<size_t>(start) > orig.size()) return {};
    // Text before start is dropped from the result: "abcabc" from 3 with "b" to "X" gives "caXc".
    orig.erase(0, static_cast<size_t>(start - 1));
    auto needle = Prepared(find, compare);
    if (needle.empty() || count == 0) return FromUtf32(orig);
    // Matches are looked up in hay but copied from orig, so kept text retains its case.
    auto hay = compare == CompareMethod::Text ? Fold(orig) : orig;
    auto repl = ToUtf32(with);
    std::u32string out;
    size_t pos = 0;
    for (int32_t done = 0; count == -1 || done < count; ++done) {
        size_t at = hay.find(needle, pos);
        if (at == std::u32string::npos) break;
        out.append(orig, pos, at - pos);
        out += repl;
        pos = at + needle.size();
    }
    out.append(orig, pos, std::u32string::npos);
    return FromUtf32(out);
}

std::string LTrim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) {
    auto u = ToUtf32(s);
    for (auto& c : u) c = ToUpper(c);
    return FromUtf32(u);
}

std::string LCase(std::string_view s) { return FromUtf32(Fold(ToUtf32(s))); }

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, int32_t limit,
                               CompareMethod compare) {
    if (limit < -1) Raise(errc::InvalidProcedureCall);
    std::vector<std::string> parts;
    if (s.empty() || limit == 0) return parts;
    auto orig = ToUtf32(s);
    auto needle = Prepared(delimiter, compare);
    if (needle.empty()) return {std::string(s)};
    auto hay = compare == CompareMethod::Text ? Fold(orig) : orig;
    size_t pos = 0;
    // One part is held back for the rest: "a b c" with limit 2 gives "a" and "b c", and limit 1
    // the whole text.
    while (limit == -1 || static_cast<int32_t>(parts.size()) < limit - 1) {
        size_t at = hay.find(needle, pos);
        if (at == std::u32string::npos) break;
        parts.push_back(FromUtf32(std::u32string_view(orig).substr(pos, at - pos)));
        pos = at + needle.size();
    }
    // Also runs when the text ends in a delimiter, which adds an empty last part.
    parts.push_back(FromUtf32(std::u32string_view(orig).substr(pos)));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += delimiter;
        out += parts[i];
    }
    return out;
}

int32_t StrComp(std::string_view a, std::string_view b, CompareMethod compare) {
    auto x = Prepared(a, compare);
    auto y = Prepared(b, compare);
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// One step of a parsed pattern. ch serves Char alone, ranges and negate serve Set; a single
// character in a set is stored as a range from itself to itself.
struct LikeToken {
    enum Kind { Char, Any, Digit, Star, Set } kind;
    explicit LikeToken(Kind k) : kind(k) {}
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool Matches(char32_t c) const {
        switch (kind) {
            case Char:
                return c == ch;
            case Any:
                return true;
            case Digit:
                return c >= '0' && c <= '9';
            case Set: {
                bool in = std::any_of(ranges.begin(), ranges.end(),
                                      [c](const auto& r) { return c >= r.first && c <= r.second; });
                return in != negate;
            }
            case Star:
                return false;
        }
        return false;
    }
};

std::vector<LikeToken> ParseLike(const std::u32string& p) {
    std::vector<LikeToken> out;
    for (size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (c == '*') {
            if (out.empty() || out.back().kind != LikeToken::Star) out.emplace_back(LikeToken::Star);
        } else if (c == '?') {
            out.emplace_back(LikeToken::Any);
        } else if (c == '#') {
            out.emplace_back(LikeToken::Digit);
        } else if (c == '[') {
            // The first ']' closes the set, so a set cannot hold one; '*', '?' and '#' inside are
            // plain characters.
            size_t close = p.find(']', i + 1);
            if (close == std::u32string::npos) Raise(errc::InvalidPatternString);
            LikeToken t(LikeToken::Set);
            size_t j = i + 1;
            if (j < close && p[j] == '!') {
                t.negate = true;
                ++j;
            }
            if (j == close && !t.negate) {  // "[]" matches the empty text
                i = close;
                continue;
            }
            for (; j < close; ++j) {
                char32_t lo = p[j];
                // A '-' makes a range only with a character on both sides: "[a-c]" is one range,
                // "[a-]" is 'a' and '-'.
                if (j + 2 < close && p[j + 1] == '-') {
                    char32_t hi = p[j + 2];
                    if (hi < lo) Raise(errc::InvalidPatternString);
                    t.ranges.emplace_back(lo, hi);
                    j += 2;
                } else {
                    t.ranges.emplace_back(lo, lo);
                }
            }
            out.push_back(std::move(t));
            i = close;
        } else {
            LikeToken t(LikeToken::Char);
            t.ch = c;
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace

bool Like(std::string_view s, std::string_view pattern, CompareMethod compare) {
    auto text = Prepared(s, compare);
    // For Text the pattern is folded before parsing, so the bounds of set ranges are in lower case
    // too.
    auto tokens = ParseLike(Prepared(pattern, compare));
    // Greedy matching with one backtrack point per star: linear in practice, quadratic at worst.
    size_t ti = 0, pi = 0;
    size_t starP = std::string::npos, starT = 0;
    while (ti < text.size()) {
        if (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) {
            starP = pi++;
            starT = ti;
        } else if (pi < tokens.size() && tokens[pi].Matches(text[ti])) {
            ++pi;
            ++ti;
        } else if (starP != std::string::npos) {
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it. For "aab" and "*ab", 'b' fails on the second 'a', so the star takes the first
            // and "ab" then fits. Earlier stars need no retry, as the latest can take up any extra
            // text.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) ++pi;
    // Only trailing stars may be left over, as those can match an empty run.
    return pi == tokens.size();
}

std::string Space(int32_t count) {
    CheckNonNegative(count);
    return std::string(static_cast<size_t>(count), ' ');
}

std::string String(int32_t count, std::string_view ch) {
    CheckNonNegative(count);
    if (ch.empty()) Raise(errc::InvalidProcedureCall);
    // Cut as the bytes of one whole character: "éa" and 3 give "ééé".
    std::string one(ch.substr(0, Utf8Offset(ch, 1)));
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) out += one;
    return out;
}

std::string String(int32_t count, int32_t charCode) { return String(count, Chr(charCode)); }

int32_t Asc(std::string_view s) {
    if (s.empty()) Raise(errc::InvalidProcedureCall);
    size_t pos = 0;
    // A malformed first byte answers 0xFFFD, that is 65533.
    return static_cast<int32_t>(DecodeUtf8(s, pos));
}

std::string Chr(int32_t code) {
    // Surrogates are refused here because AppendUtf8 would write U+FFFD in their place.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) Raise(errc::InvalidProcedureCall);
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(code));
    return out;
}

}  // namespace rt
