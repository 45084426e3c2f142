// The cells and icon of a rule row, beside the policy display text of core.
#pragma once

#include <cstdint>

#include "core/PolicyPublic.h"

namespace ui {
class ListItem;
}

namespace vrdeng50 {
class clsEventRule;
}

namespace PolicyPublic {

// Replaces the row's sub-items by the rule's cells: fields 2 to 7, for an
// attention rule also the severity and the ID, then the description (7 or 9
// sub-items). The row's own text and icon are the caller's.
void FillEventRuleListItem(ui::ListItem& row, const vrdeng50::clsEventRule& rule);
// 10 policy rule, 20 hidden policy rule, 11 attention rule, 21 hidden attention rule; 0 otherwise.
int32_t EventRuleImage(const vrdeng50::clsEventRule& rule);

}  // namespace PolicyPublic
