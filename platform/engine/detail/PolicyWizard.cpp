/*
 * Turns a JSON file into the event rules of one list, refusing the whole file at the first value
 * that does not fit. The text is read with a size bound, its nesting is measured before parsing,
 * and the parsed document is then taken either as an exported policy tree or as the tagged wizard
 * format. Both paths end in the same check of a rule, so a caller gets the same shape of data from
 * either. The tree helpers hand out pointers into the caller's document, which must outlive them.
 */
#include "engine/detail/PolicyWizard.h"

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"

namespace vrdeng50::detail {

namespace {

// The wizard format itself needs four levels (document, list, rule, fields), so eight leaves some
// room.
constexpr int kMaxNesting = 8;
// Counted in bytes, not characters, so text outside ASCII reaches the bound sooner.
constexpr size_t kMaxText = 1024;

[[noreturn]] void Unusable(const std::string& path, const std::string& why) {
    RaiseEngine(code::FileUnusable, {path, why});
}

// The file's bytes: a regular file, bounded.
std::string ReadBounded(const std::string& path) {
    rt::OutsideFile file = rt::ReadOutsideFile(path, kMaxPolicyWizardBytes);
    using Failure = rt::OutsideFile::Failure;
    // A missing file or folder gets its own error code; other read failures go on to Unusable with
    // their reason.
    if (file.failure == Failure::NotFound || file.failure == Failure::FolderNotFound)
        RaiseEngine(rt::errc::FileNotFound, {path});
    if (!file.Read()) Unusable(path, "it " + file.Why());
    return std::move(file.text);
}

// The type test must come first, since get_ref throws on a value that is not a string.
bool PlainText(const json& v) {
    return v.is_string() && v.get_ref<const std::string&>().size() <= kMaxText &&
           !HasControlChars(v.get_ref<const std::string&>());
}

// One rule of the file as event rule data; why tells what does not fit.
bool RuleOf(const json& item, json& rule, std::string& why) {
    // The comma sets why and then yields false, so each refusal is one statement; rule may be half
    // filled by then and must not be used.
    if (!item.is_object()) return why = "a rule is not an object", false;
    // The file names a rule's values as the store does, its seven fields as one list.
    rule = json::object();
    for (const char* key : {eventrule::RuleId.name(), eventrule::Description.name()}) {
        auto it = item.find(key);
        // A missing text becomes an empty one, while a present value of another type is refused.
        if (it == item.end()) {
            rule[key] = "";
            continue;
        }
        if (!PlainText(*it)) return why = std::string("a rule's ") + key + " is not a plain text", false;
        rule[key] = *it;
    }
    const char* severityKey = eventrule::Severity.name();
    auto severity = item.find(severityKey);
    if (severity == item.end()) {
        rule[severityKey] = 50;
    } else {
        // The range is tested in 64 bits before narrowing: 4294967346 read straight into 32 bits
        // would pass as 50. An unsigned value too large for int64_t turns negative here and is
        // refused as well.
        if (!severity->is_number_integer() || severity->get<int64_t>() < 0 || severity->get<int64_t>() > 99)
            return why = "a rule's severity is not a whole number from 0 to 99", false;
        rule[severityKey] = severity->get<int32_t>();
    }
    const char* hiddenKey = eventrule::Hidden.name();
    auto hidden = item.find(hiddenKey);
    if (hidden != item.end() && !hidden->is_boolean())
        return why = "a rule's hidden flag is not true or false", false;
    rule[hiddenKey] = hidden != item.end() && hidden->get<bool>();
    auto fields = item.find("fields");
    if (fields == item.end() || !fields->is_array() || fields->size() != 7)
        return why = "a rule does not have its seven fields", false;
    for (int32_t i = 1; i <= 7; ++i) {
        // The list counts from 0 and the field keys from 1, so the first entry becomes field 1 and
        // the seventh field 7.
        const json& f = (*fields)[static_cast<size_t>(i - 1)];
        if (!PlainText(f)) return why = "a rule's field is not a plain text", false;
        if (HasBidiOrC1Controls(f.get_ref<const std::string&>()))
            return why = "a rule's field holds a direction mark or a C1 control character", false;
        rule[RuleFieldKey(i)] = f;
    }
    return true;
}

}  // namespace

// find gives end() on a value that is not an object, so the look-up may stand before the is_object
// test.
bool IsPolicyExport(const json& doc) {
    auto kind = doc.find("kind");
    return doc.is_object() && kind != doc.end() && kind->is_string() && *kind == "policy";
}

// Looks one level down only and keeps the document's order. A node without a children array gives
// an empty list, and children that are not objects or have no text kind are passed over. The
// pointers hold only while node is alive and unchanged.
std::vector<const json*> ExportChildren(const json& node, const char* kind) {
    std::vector<const json*> out;
    auto children = node.find("children");
    if (!node.is_object() || children == node.end() || !children->is_array()) return out;
    for (const json& child : *children) {
        auto k = child.is_object() ? child.find("kind") : child.end();
        if (child.is_object() && k != child.end() && k->is_string() && *k == kind) out.push_back(&child);
    }
    return out;
}

std::vector<const json*> ExportedSets(const json& doc) {
    std::vector<const json*> sets = ExportChildren(doc, "groupdefset");
    for (const json* platform : ExportChildren(doc, "gplatform"))
        for (const json* set : ExportChildren(*platform, "groupdefset")) sets.push_back(set);
    return sets;
}

std::vector<json> ReadPolicyWizardRules(const std::string& path, int32_t type) {
    if (type != 1 && type != 2) RaiseInvalid("The rule list type " + std::to_string(type) + " is not valid.");
    const std::string text = ReadBounded(path);
    // Measured on the raw text with the larger of the two limits, because the format is not known
    // until the document is parsed; a deeper text is refused before a tree is built from it.
    if (rt::JsonNesting(text, kMaxExportNesting) > kMaxExportNesting)
        Unusable(path, "it is not a policy wizard file");
    // With exceptions off, a syntax error gives a discarded value, which the next line turns into
    // the same refusal as a document that is not an object.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) Unusable(path, "it is not a policy wizard file");
    if (IsPolicyExport(doc)) {
        // An exported policy: its rules of the list, their fields by name.
        std::vector<json> rules;
        for (const json* node : ExportChildren(doc, "eventrule")) {
            auto list = node->find("list");
            // A rule whose list is absent or not a whole number counts as list 1, so it shows up
            // among the policy rules and not among the attention rules.
            const int64_t of = list != node->end() && list->is_number_integer() ? list->get<int64_t>() : 1;
            if (of != type) continue;
            // Stands after the list test, so rules of the other list do not use up the limit; the
            // 10,001st rule of the wanted list refuses the file.
            if (rules.size() >= kMaxPolicyWizardRules) Unusable(path, "it holds too many rules");
            json item = json::object();
            // Keys the node lacks are left out here, so that RuleOf fills in its defaults
            // (severity 50, not hidden, empty texts).
            for (const char* key : {"ruleId", "description", "severity", "hidden"})
                if (auto it = node->find(key); it != node->end()) item[key] = *it;
            json fields = json::array();
            for (int32_t i = 1; i <= 7; ++i) {
                auto it = node->find(RuleFieldKey(i));
                // An absent field becomes an empty text in its own place; skipping it would shift
                // the later fields and fail the count of seven.
                fields.push_back(it == node->end() ? json("") : *it);
            }
            item["fields"] = std::move(fields);
            json rule;
            std::string why;
            if (!RuleOf(item, rule, why)) Unusable(path, why);
            rules.push_back(std::move(rule));
        }
        return rules;
    }
    // Now that the document is known not to be an export, the tighter limit applies.
    if (rt::JsonNesting(text, kMaxNesting) > kMaxNesting) Unusable(path, "it is not a policy wizard file");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || *format != "vorlane.policywizard/1")
        Unusable(path, "it is not a policy wizard file of format vorlane.policywizard/1");
    auto list = doc.find(type == 1 ? "policyRules" : "attentionRules");
    std::vector<json> rules;
    // A file without the wanted list is valid and gives no rules; a list of another type is an
    // error.
    if (list == doc.end()) return rules;
    if (!list->is_array()) Unusable(path, "its rules are not a list");
    if (list->size() > kMaxPolicyWizardRules) Unusable(path, "it holds too many rules");
    for (const json& item : *list) {
        json rule;
        std::string why;
        if (!RuleOf(item, rule, why)) Unusable(path, why);
        rules.push_back(std::move(rule));
    }
    return rules;
}

}  // namespace vrdeng50::detail
