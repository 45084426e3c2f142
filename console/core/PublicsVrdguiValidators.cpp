// Input validators and array helpers.
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "core/PublicsVrdgui.h"
#include "rt/Error.h"
#include "rt/Printable.h"
#include "rt/Utf8.h"

namespace PublicsVrdgui {

namespace {

// Explicit ranges keep the test independent of the locale, and every byte of a non-ASCII UTF-8
// character fails it.
bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The empty test has to come first, since front() and back() need at least one character.
bool IsValidLabel(std::string_view label) {
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!IsLabelChar(c)) return false;
    return true;
}

// Compiling a pattern costs far more than a search (bounded repetitions expand), and the
// validators run once per row of long host lists: keep the compiled forms of each thread.
const std::regex* CompiledPattern(std::string_view pattern) {
    // The transparent comparator std::less<> lets find() take the string_view without building a
    // string for each lookup.
    thread_local std::map<std::string, std::optional<std::regex>, std::less<>> cache;
    auto at = cache.find(pattern);
    if (at == cache.end()) {
        // At 64 patterns the whole cache is dropped, which destroys the compiled forms. A returned
        // pointer is therefore good only until the next call with a new pattern on the same
        // thread.
        if (cache.size() >= 64) cache.clear();
        std::optional<std::regex> re;
        // A pattern that does not compile leaves re empty, and this is cached too, so it is not
        // compiled again on each row.
        rt::IgnoringFailure(
            [&] { re.emplace(pattern.begin(), pattern.end(), std::regex::ECMAScript | std::regex::icase); });
        at = cache.emplace(std::string(pattern), std::move(re)).first;
    }
    return at->second ? &*at->second : nullptr;
}

}  // namespace

// Searches anywhere in the text and ignores case, so a pattern meant to cover the whole text needs
// its own anchors. A pattern that cannot be compiled counts as no match.
int32_t RegExTest(std::string_view pattern, std::string_view text) {
    const std::regex* re = CompiledPattern(pattern);
    if (!re) return 0;
    return std::regex_search(text.begin(), text.end(), *re) ? 1 : 0;
}

// The same test as kHostNamePattern, by scanning: the pattern's look-aheads make the
// regular-expression engine recurse once per character, which long input overflows.
bool IsValidHostName(std::string_view text) {
    // Each round checks the part before the next dot. "db1." passes "db1", then meets an empty
    // rest and fails, as an empty text does at once.
    for (;;) {
        size_t dot = text.find('.');
        if (!IsValidLabel(text.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

// An empty result means the name is valid. Otherwise the first forbidden character is reported,
// and only when there is none are the parts examined.
std::string HostNameProblem(std::string_view text) {
    if (IsValidHostName(text)) return {};
    constexpr std::string_view kRule =
        "A machine name is made of letters, digits and '-', in parts of 1 to 63 characters separated by "
        "dots";
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        // The loop has no increment of its own: DecodeUtf8 moves at past the character, so
        // start..at spans all its bytes for the message.
        const char32_t c = rt::DecodeUtf8(text, at);
        if (c < 0x80 && (IsLabelChar(static_cast<char>(c)) || c == '.')) continue;
        const std::string shown =
            c == ' ' ? "a blank" : "'" + rt::Printable(text.substr(start, at - start)) + "'";
        return std::string(kRule) + ": " + shown + " is not allowed.";
    }
    for (std::string_view rest = text;;) {
        const size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        if (label.empty())
            return std::string(kRule) + ": it cannot begin or end with a dot or hold two together.";
        if (label.size() > 63)
            return std::string(kRule) + ": a part of " + std::to_string(label.size()) +
                   " characters is too long.";
        if (label.front() == '-' || label.back() == '-')
            return std::string(kRule) + ": a part cannot begin or end with '-'.";
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return std::string(kRule) + ".";
}

bool IsValidIPAddress(std::string_view text) { return RegExTest(kIPAddressPattern, text) == 1; }

bool IsValidNetBiosName(std::string_view text) { return RegExTest(kNetBiosNamePattern, text) == 1; }

// The pattern is tested first because the loop subtracts '0' without checking for digits. The
// numeric test then settles the range: 65535 passes, 65536 does not.
bool IsValidPort(std::string_view text) {
    if (RegExTest(kPortPattern, text) != 1) return false;
    int32_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');  // at most 5 digits
    return value >= 1 && value <= 65535;
}

// Empty parts are kept, so n separators give n + 1 parts: "a,,b" split at "," gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {  // would never advance
        parts.emplace_back(text);
        return parts;
    }
    size_t at;
    while ((at = text.find(separator)) != std::string_view::npos) {
        parts.emplace_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.emplace_back(text);
    return parts;
}

// A value that is not an array counts as one element.
int32_t ArrayCount(const rt::Variant& value) {
    if (!value.IsArray()) return 1;
    return static_cast<int32_t>(value.ToArray().size());
}

// Returns false at the first listed name whose flag is 0 and whose value is empty, with position
// set to its index in names. Names {a, b}, values {x, ""}, listed {b} and flags {0} give position
// 1 and flag 0. On true both outputs stay untouched, and listed names not found in names are
// passed over.
bool MatchArrayValues(const std::vector<std::string>& names, const std::vector<std::string>& values,
                      const std::vector<std::string>& listed, const std::vector<int32_t>& flags,
                      int32_t& position, int32_t& flag) {
    if (ArrayCount(names) == 0 && ArrayCount(values) == 0) return true;
    for (size_t i = 0; i < listed.size(); ++i) {
        for (size_t j = 0; j < names.size(); ++j) {
            if (names[j] != listed[i]) continue;
            // flags runs parallel to listed and values to names; a shorter one is noticed only
            // when a match needs the absent entry.
            if (i >= flags.size() || j >= values.size()) rt::Raise(rt::errc::SubscriptOutOfRange);
            if (flags[i] == 0 && values[j].empty()) {
                position = static_cast<int32_t>(j);
                flag = flags[i];
                return false;
            }
            // With duplicate names only the first match counts.
            break;
        }
    }
    return true;
}

}  // namespace PublicsVrdgui
