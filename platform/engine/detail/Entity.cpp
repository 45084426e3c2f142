/*
 * Turns engine names into kinds and back through one table, so the order of the names must follow
 * Kind::Id exactly.
 */
#include "engine/detail/Entity.h"

#include "engine/Base.h"

namespace vrdeng50::detail {

namespace {
// The engine's names of the kinds, by Kind::Id.
const char* const kNames[Kind::Count] = {
    "",          "server",        "ostype",      "platformtype", "group",     "agent",
    "source",    "database",      "user",        "policy",       "gplatform", "groupdefset",
    "groupdef",  "condition",     "requirement", "eventrule",    "alertrule", "mailgroup",
    "reporting", "alertprotocol", "alertdelay"};
}  // namespace

Kind::Kind(std::string_view name) {
    // Starting at 1 makes the empty name of None raise as well.
    for (uint8_t i = 1; i < Count; ++i)
        if (name == kNames[i]) {
            id_ = static_cast<Id>(i);
            return;
        }
    RaiseInvalid("The store knows no object kind '" + std::string(name) + "'.");
}

// Count, which names no kind, reads as the empty text.
const char* Kind::c_str() const { return kNames[id_ < Count ? id_ : 0]; }

}  // namespace vrdeng50::detail
