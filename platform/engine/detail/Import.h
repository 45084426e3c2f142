// The list of event sources an import folder brings (logs/sources.json): a
// JSON list of {"machine", "platform", "type"}. An entry is taken only when its
// names pass the rules of names typed in the console; the others are refused
// one by one, by the line they start on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detail/Server.h"

namespace vrdeng50::detail {

// Deeper nesting of the list is refused before it is parsed.
constexpr int kMaxImportDepth = 16;

struct ImportRules {
    size_t maxMachineName = 31;
    size_t maxSourceName = 64;
    // True when the platform type is in the server's catalogue.
    std::function<bool(const std::string& type)> catalogued;
};

struct ImportEntry {
    std::string machine, platform, type;
};

struct ImportList {
    std::vector<ImportEntry> entries;
    std::vector<std::string> refused;  // "line 3: why", one per refused entry
};

// Why an entry cannot be imported; "" when it can.
std::string ImportEntryProblem(const json& e, const ImportRules& rules);

// The entries of a list already parsed (the unit-test mode's script); refusals
// name the entry's place in the list ("entry 2").
ImportList ImportEntries(const json& list, const ImportRules& rules);

// The entries of a sources.json text. False, with why, when the file as a whole
// cannot be used (not JSON, not a list, nested too deep).
bool ReadImportList(std::string_view text, const ImportRules& rules, ImportList& out, std::string& why);

}  // namespace vrdeng50::detail
