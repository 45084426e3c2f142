// Feeds arbitrary text to the scenario loader as one file of a chain over a
// small base: the nesting bound, the shape check, the merge and the load into
// an in-memory store. A file is either refused with a message (an engine error
// or a field of the wrong type) or loaded; nlohmann's own exceptions never
// come through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Base.h"
#include "engine/detail/Loader.h"
#include "rt/Error.h"
#include "rt/JsonDepth.h"

namespace {

namespace d = vrdeng50::detail;

const d::json& Base() {
    static const d::json base = d::json::parse(R"({
      "ostypes": [{"id": "1.1", "name": "Windows", "platformTypes": [{"name": "Windows", "kind": 0}]}],
      "machines": {"name": "Machines", "agents": [
        {"name": "PC1", "id": "12.1.1", "os": "1.1", "sources": [{"platform": "Windows"}]},
        {"name": "PC2", "id": "12.1.2"}],
        "groups": [{"name": "New"}]},
      "databases": [{"name": "GEM1", "sources": ["PC1/Windows"]}],
      "users": [{"name": "qorroot", "password": "@root.password", "roles": "*"}],
      "policies": [{"name": "P", "section": 3}],
      "settings": {"Trace": false}
    })");
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (rt::JsonNesting(text, 64) > 64) return 0;  // refused before it is parsed
    d::json doc = d::json::parse(text, nullptr, false);
    if (!doc.is_object()) return 0;
    try {
        d::CheckScenarioShape(doc);
        d::json merged = d::MergeData(Base(), doc);
        merged.erase("base");
        d::Server server(":memory:");
        server.Seed([&](d::Change& c) {
            d::Populate(
                c, merged,
                [](const std::string&, const std::string& field) {
                    if (field != "@root.password")
                        vrdeng50::RaiseEngine(vrdeng50::code::ScenarioError, {field});
                    return std::string("pw");
                },
                true);
        });
    } catch (const d::DataTypeError&) {
    } catch (const rt::Error&) {
    }
    return 0;
}
