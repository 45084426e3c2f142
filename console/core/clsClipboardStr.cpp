/*
 * Builds record text by appending encoded fields to str_ and parses it by moving pos_, a
 * zero-based offset that ReadPosition shows as 1-based. Both long readers share ParseLongField.
 * GetString first finds the closing quote and then unescapes the whole field, while TryGetString
 * decodes character by character. Adding a field does not touch pos_. The fields carry no names,
 * so they must be read in the order they were added.
 */
#include "core/clsClipboardStr.h"

#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "rt/Error.h"

namespace {

// Every occurrence of from replaced by to, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    // The search resumes behind each match in the source, so inserted text is not searched again.
    // An empty from would match without advancing, so callers must pass a non-empty one.
    for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out.append(text.substr(start, at - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

// The failure of a long field's conversion is traced, not raised; the caller's
// current error is left as it was.
void TraceLongFailure() {
    const rt::ErrObject saved = rt::Err();
    rt::Err().Set(
        rt::Error(rt::errc::TypeMismatch, "clsClipBoardStr", rt::DefaultDescription(rt::errc::TypeMismatch)));
    core::EventGuard("clsClipBoardStr").TraceOnly("GetLong");
    rt::Err() = saved;
}

}  // namespace

bool ParseLongField(std::string_view text, int32_t& value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    text = text.substr(b, e - b);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        // Tested after each digit, so n cannot overflow however long the text is. INT32_MAX + 1
        // passes here because -2147483648 needs it; the check after the sign is applied rejects a
        // positive 2147483648.
        if (n > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    value = static_cast<int32_t>(n);
    return true;
}

void clsClipboardStr::Str(std::string text) {
    str_ = std::move(text);
    pos_ = 0;
}

void clsClipboardStr::Clear() {
    str_.clear();
    pos_ = 0;
}

void clsClipboardStr::ReadPosition(int32_t position) {
    pos_ = position < 1 ? 0 : static_cast<size_t>(position - 1);
}

void clsClipboardStr::AddString(std::string_view text) {
    str_ += '"';
    // Backslashes are doubled first; in the other order the ones added before quotes would be
    // doubled too. The text a"b becomes a\"b.
    str_ += ReplaceAll(ReplaceAll(text, "\\", "\\\\"), "\"", "\\\"");
    str_ += '"';
}

void clsClipboardStr::AddLong(int32_t value) {
    str_ += std::to_string(value);
    str_ += ':';
}

std::string clsClipboardStr::GetString() {
    if (pos_ >= str_.size() || str_[pos_] != '"') return {};
    const size_t start = pos_ + 1;
    size_t from = start;
    for (;;) {
        size_t quote = str_.find('"', from);
        size_t backslash = str_.find('\\', from);
        if (quote == std::string::npos) {
            pos_ = str_.size();  // no closing quote: nothing more to read
            return {};
        }
        if (backslash == std::string::npos || quote < backslash) {
            std::string raw = str_.substr(start, quote - start);
            pos_ = quote + 1;
            return ReplaceAll(ReplaceAll(raw, "\\\"", "\""), "\\\\", "\\");
        }
        // In the field "a\"b" this skips the quote after the backslash, so the field ends at the
        // last quote.
        from = backslash + 2;  // past the escaped character
    }
}

int32_t clsClipboardStr::GetLong() {
    size_t colon = str_.find(':', pos_);
    if (colon == std::string::npos) return 0;
    int32_t value = 0;
    // On failure the position still moves past the colon: 12x:5: reads as 0 and then as 5.
    if (!ParseLongField(std::string_view(str_).substr(pos_, colon - pos_), value)) {
        value = 0;
        TraceLongFailure();
    }
    pos_ = colon + 1;
    return value;
}

bool clsClipboardStr::TryGetString(std::string& value) {
    if (pos_ >= str_.size() || str_[pos_] != '"') return false;
    std::string out;
    for (size_t i = pos_ + 1; i < str_.size(); ++i) {
        char c = str_[i];
        if (c == '"') {
            // The value and pos_ change only here, at the closing quote, so a false return leaves
            // both as they were.
            value = std::move(out);
            pos_ = i + 1;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= str_.size()) return false;
            char next = str_[++i];
            if (next != '\\' && next != '"') return false;
            out += next;
        } else {
            out += c;
        }
    }
    return false;
}

bool clsClipboardStr::TryGetLong(int32_t& value) {
    size_t colon = str_.find(':', pos_);
    if (colon == std::string::npos) return false;
    int32_t v = 0;
    if (!ParseLongField(std::string_view(str_).substr(pos_, colon - pos_), v)) return false;
    value = v;
    pos_ = colon + 1;
    return true;
}
