// The reference check of a group definition set, shared by the set's own
// members, its import and the commit of its policy.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/detail/Session.h"

namespace vrdeng50::detail {

// The set's reference errors, in the order of its groups, conditions and
// requirements: 2 for a group requirement (type 5 or 6) whose value names no
// group of its category, 1 for one that closes a cycle of groups.
std::vector<std::pair<int32_t, EntityPtr>> SetReferenceErrors(Session& s, const EntityPtr& set);

// One of them in words, as the policy editor tells it: "Who group 'G' refers
// to non-existing group 'V'." or "Circular references between Who groups 'G'
// and 'V'."
std::string ReferenceErrorText(Session& s, int32_t type, const EntityPtr& requirement);

}  // namespace vrdeng50::detail
