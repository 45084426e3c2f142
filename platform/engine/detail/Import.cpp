/*
 * Turns a JSON list of event sources into accepted entries and refusal messages, so that one bad
 * entry does not stop the others. ReadImportList starts from raw text: it measures the nesting,
 * parses, then hands the list to Entries, while ImportEntries joins at that last step with a
 * parsed list. Entries judges each item through ImportEntryProblem, whose empty result means the
 * fields can be read without further tests.
 */
#include "engine/detail/Import.h"

#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"

namespace vrdeng50::detail {

namespace {

// A name as a message shows it: control characters escaped, a long one cut.
std::string Shown(const std::string& name) {
    // The limit counts bytes of the input, so the escaped text may be longer: byte 0x1b becomes
    // the four characters \x1b. A backslash is doubled so that it cannot pass for the start of an
    // escape.
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < name.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f || c == '\\') {
            static const char hex[] = "0123456789abcdef";
            out += c == '\\' ? std::string("\\\\") : std::string("\\x") + hex[c >> 4] + hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // Cut on a character's first byte, then marked.
    if (name.size() > kShown) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        // The loop above stops at the lead byte of the last multi-byte character. That byte goes
        // too, or half a character would stay in the message.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    // A bidirectional mark would reorder the rest of the message.
    if (HasBidiOrC1Controls(out)) return "(a name with direction marks)";
    return out;
}

std::string NameProblem(const char* what, const std::string& name, size_t maxLength) {
    if (name.empty()) return std::string("the ") + what + " is empty";
    if (name.size() > maxLength)
        return std::string("the ") + what + " \"" + Shown(name) + "\" is longer than " +
               std::to_string(maxLength) + " characters";
    if (HasControlChars(name) || HasBidiOrC1Controls(name))
        return std::string("the ") + what + " \"" + Shown(name) + "\" holds control or direction characters";
    return {};
}

}  // namespace

std::string ImportEntryProblem(const json& e, const ImportRules& rules) {
    if (!e.is_object()) return "not an object with \"machine\" and \"platform\"";
    for (const char* key : {"machine", "platform"}) {
        auto it = e.find(key);
        if (it == e.end()) return std::string("no \"") + key + "\"";
        if (!it->is_string()) return std::string("\"") + key + "\" is not a text";
    }
    // A missing "type" is accepted because the platform name then serves as the type; an explicit
    // null is refused.
    auto type = e.find("type");
    if (type != e.end() && !type->is_string()) return "\"type\" is not a text";
    // get_ref throws on a value that is not a text, so the loop above must have tested both fields
    // first.
    const std::string& machine = e.find("machine")->get_ref<const std::string&>();
    const std::string& platform = e.find("platform")->get_ref<const std::string&>();
    if (auto p = NameProblem("machine name", machine, rules.maxMachineName); !p.empty()) return p;
    // The test covers the whole name, so "a..b" is refused as well as "../b".
    if (machine.find_first_of("/\\") != std::string::npos || machine.find("..") != std::string::npos)
        return "the machine name \"" + Shown(machine) + "\" is not valid";
    if (auto p = NameProblem("event source name", platform, rules.maxSourceName); !p.empty()) return p;
    const std::string& kind = type != e.end() ? type->get_ref<const std::string&>() : platform;
    if (auto p = NameProblem("platform type", kind, rules.maxSourceName); !p.empty()) return p;
    // With no function set, the catalogue test is left out; calling an empty std::function would
    // throw.
    if (rules.catalogued && !rules.catalogued(kind))
        return "the platform type \"" + Shown(kind) + "\" is not in the catalogue";
    return {};
}

namespace {

ImportList Entries(const json& list, const ImportRules& rules, const std::vector<int>* lines) {
    ImportList out;
    size_t index = 0;
    for (const json& e : list) {
        std::string problem = ImportEntryProblem(e, rules);
        if (problem.empty()) {
            const std::string& platform = e.find("platform")->get_ref<const std::string&>();
            auto type = e.find("type");
            out.entries.push_back({e.find("machine")->get_ref<const std::string&>(), platform,
                                   type != e.end() ? type->get_ref<const std::string&>() : platform});
        } else if (lines && index < lines->size()) {
            out.refused.push_back("line " + std::to_string((*lines)[index]) + ": " + problem);
        } else {
            out.refused.push_back("entry " + std::to_string(index + 1) + ": " + problem);
        }
        // The index moves for accepted items too, so that a refusal names the true place: if only
        // the second of three items is bad, it reads "entry 2".
        ++index;
    }
    return out;
}

}  // namespace

ImportList ImportEntries(const json& list, const ImportRules& rules) {
    if (!list.is_array()) return {};
    return Entries(list, rules, nullptr);
}

bool ReadImportList(std::string_view text, const ImportRules& rules, ImportList& out, std::string& why) {
    std::vector<int> lines;
    if (rt::JsonNesting(text, kMaxImportDepth, &lines) > kMaxImportDepth) {
        why = "it nests its values deeper than " + std::to_string(kMaxImportDepth) + " levels";
        return false;
    }
    // (The parser would end the text at a NUL byte, which JSON never holds.)
    json list = text.find('\0') == std::string_view::npos
                    ? json::parse(text.begin(), text.end(), nullptr, false)
                    : json(json::value_t::discarded);
    // A discarded value is not an array either, so this test catches both failures, and out keeps
    // its old content.
    if (!list.is_array()) {
        why = list.is_discarded() ? "it is not JSON" : "not a list of sources";
        return false;
    }
    // Line numbers are used only when there is exactly one per item; with another count they could
    // point at the wrong entry.
    out = Entries(list, rules, lines.size() == list.size() ? &lines : nullptr);
    return true;
}

}  // namespace vrdeng50::detail
