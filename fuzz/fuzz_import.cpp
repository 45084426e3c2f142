// Feeds arbitrary text to the reader of an import folder's logs/sources.json.
// A text it takes gives one entry or one refusal per element of the list, every
// refusal told by line, and every entry's names within the rules; a refused text
// is named with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/detail/Import.h"
#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"

namespace {

namespace d = vrdeng50::detail;

bool Fits(const std::string& name, size_t max) {
    return !name.empty() && name.size() <= max && !d::HasControlChars(name) && !d::HasBidiOrC1Controls(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    d::ImportRules rules;
    rules.maxMachineName = 8;
    rules.maxSourceName = 12;
    rules.catalogued = [](const std::string& type) { return type == "Windows" || type == "Oracle"; };
    d::ImportList list;
    std::string why;
    if (!d::ReadImportList(text, rules, list, why)) {
        if (why.empty() || !list.entries.empty() || !list.refused.empty()) std::abort();
        return 0;
    }
    if (rt::JsonNesting(text, d::kMaxImportDepth) > d::kMaxImportDepth) std::abort();
    const auto parsed = d::json::parse(text, nullptr, false);
    if (!parsed.is_array() || list.entries.size() + list.refused.size() != parsed.size()) std::abort();
    for (const auto& e : list.entries)
        if (!Fits(e.machine, rules.maxMachineName) || !Fits(e.platform, rules.maxSourceName) ||
            !rules.catalogued(e.type))
            std::abort();
    for (const auto& r : list.refused) {
        if (r.rfind("line ", 0) != 0) std::abort();
        if (r.size() > 400 || d::HasControlChars(r) || d::HasBidiOrC1Controls(r)) std::abort();
    }
    return 0;
}
