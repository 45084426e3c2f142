// Policy wizard files ("vorlane.policywizard/1"): the policy rules and the
// attention rules the reporting product's wizard writes, read as data.
#pragma once

#include <string>
#include <vector>

#include "engine/detail/Entity.h"

namespace vrdeng50::detail {

// The largest policy wizard file read, and the most rules of one list.
constexpr size_t kMaxPolicyWizardBytes = 4u << 20;
constexpr size_t kMaxPolicyWizardRules = 10000;

// The rules of one list (1 policy rules, 2 attention rules) of the file at
// path, each as the data of an event rule ("ruleId", "description",
// "severity", "hidden", "field1" .. "field7"). Only a regular file of at most
// kMaxPolicyWizardBytes is read; it must carry the format tag, and every value
// must fit the rule model. Raises FileNotFound, FileUnusable (with the reason).
std::vector<json> ReadPolicyWizardRules(const std::string& path, int32_t type);

// A policy as clsPolicy.Export writes it: the store's tree of the policy, each
// node with its "kind" and its "children". Both imports read it beside their
// own formats; it nests deeper than they do (a platform's set's requirements).
constexpr int kMaxExportNesting = 16;
bool IsPolicyExport(const json& doc);
// The group definition set nodes of an export: the policy's own, then its platforms'.
std::vector<const json*> ExportedSets(const json& doc);
// The nodes of an export's node's children of that kind.
std::vector<const json*> ExportChildren(const json& node, const char* kind);

}  // namespace vrdeng50::detail
