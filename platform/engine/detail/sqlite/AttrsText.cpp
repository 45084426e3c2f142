#include "engine/detail/sqlite/AttrsText.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Base.h"
#include "rt/JsonDepth.h"

namespace vrdeng50::detail::sqlite {

namespace {

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// The end of the JSON string starting at i (its opening quote), or npos.
size_t StringEnd(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// The end of the JSON value starting at i, or npos (its content is not checked).
size_t ValueEnd(std::string_view t, size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return StringEnd(t, i);
    if (t[i] == '[' || t[i] == '{') {
        int depth = 0;
        for (; i < t.size(); ++i) {
            char c = t[i];
            if (c == '"') {
                i = StringEnd(t, i);
                if (i == std::string_view::npos) return i;
                --i;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return i + 1;
            }
        }
        return std::string_view::npos;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ' ' && t[i] != '\n' && t[i] != '\t' &&
           t[i] != '\r')
        ++i;
    return i;
}

// The members of an object's JSON text, each key (without escapes) with its
// value's text; false when the text is not a plain object of that kind.
template <class F>
bool SplitObject(std::string_view t, F each) {
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return false;
    i = SkipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}') return SkipSpace(t, i + 1) == t.size();
    while (i < t.size()) {
        if (t[i] != '"') return false;
        size_t keyEnd = StringEnd(t, i);
        if (keyEnd == std::string_view::npos) return false;
        std::string_view key = t.substr(i + 1, keyEnd - i - 2);
        if (key.find('\\') != std::string_view::npos) return false;
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return false;
        i = SkipSpace(t, i + 1);
        size_t end = ValueEnd(t, i);
        if (end == std::string_view::npos || end == i) return false;
        each(key, t.substr(i, end - i));
        i = SkipSpace(t, end);
        if (i >= t.size()) return false;
        if (t[i] == '}') return SkipSpace(t, i + 1) == t.size();
        if (t[i] != ',') return false;
        i = SkipSpace(t, i + 1);
    }
    return false;
}

// A whole number as JSON writes it ("-12"), when it fits.
bool PlainInteger(std::string_view v, int64_t& out) {
    if (v.empty() || v.size() > 18) return false;
    size_t i = v[0] == '-' ? 1 : 0;
    if (i == v.size() || (v[i] == '0' && v.size() > i + 1)) return false;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return false;
        n = n * 10 + (v[i] - '0');
    }
    out = v[0] == '-' ? -n : n;
    return true;
}

}  // namespace

// The values kept in a row's attrs, into the properties being read: plain
// texts, numbers and truth values straight from the text; a list or an object
// decoded once per distinct text and shared by the rows holding the same one.
bool AttrsText::Read(std::string_view text, Props& into) {
    // What is decoded is first checked for its nesting (the splitting descends nowhere).
    auto decode = [this](std::string_view v) {
        return rt::JsonNesting(v, maxNesting_) > maxNesting_ ? json(json::value_t::discarded)
                                                             : json::parse(v, nullptr, false);
    };
    bool plain = true;
    std::vector<std::pair<FieldId, std::string_view>> values;
    bool object = SplitObject(
        text, [&](std::string_view key, std::string_view v) { values.emplace_back(FieldOf(key), v); });
    if (!object) plain = false;
    for (auto& [f, v] : values) {
        if (!plain) break;
        int64_t n = 0;
        const char c = v.front();
        if (c == '"' && v.find('\\') == std::string_view::npos) {
            share_.SetText(into, f, v.substr(1, v.size() - 2));
        } else if (v == "true" || v == "false") {
            into.SetBool(f, v == "true");
        } else if (PlainInteger(v, n)) {
            into.SetInt(f, n);
        } else if (c == '[' || c == '{') {
            auto it = decoded_.find(v);
            if (it == decoded_.end()) {
                json j = decode(v);
                if (j.is_discarded()) return false;
                if (decoded_.size() >= 4096) decoded_.clear();
                Props one;
                one.set(FieldId{0}, j);
                it = decoded_.emplace(std::string(v), std::move(one)).first;
            }
            into.SetCell(f, it->second.cells().front());
        } else {
            json j = decode(v);
            if (j.is_discarded()) return false;
            into.set(f, j);
        }
    }
    if (plain) return true;
    // Anything else: the whole object decoded.
    json j = decode(text);
    if (!j.is_object()) return false;
    for (auto& [k, v] : j.items()) into.set(FieldOf(k), v);
    return true;
}

std::string AttrsText::PathOf(FieldId f) {
    const std::string& name = FieldName(f);
    if (name.find('"') != std::string::npos)
        RaiseInvalid("The field name '" + name + "' holds a double quote, which the store does not allow.");
    return "$.\"" + name + "\"";
}

}  // namespace vrdeng50::detail::sqlite
