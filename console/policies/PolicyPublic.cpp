/*
 * Turns an event rule into the cells and the icon of a list row. Both functions ask the rule's
 * parent for the rule set type; a rule without a parent counts as neither kind and gets seven
 * cells and icon 0.
 */
#include "policies/PolicyPublic.h"

#include <string>
#include <vector>

#include "engine/Policy.h"
#include "ui/ListView.h"

namespace PolicyPublic {

void FillEventRuleListItem(ui::ListItem& row, const vrdeng50::clsEventRule& rule) {
    std::vector<std::string> cells;
    for (int32_t field = 2; field <= 7; ++field) cells.push_back(rule.Field(field));
    auto parent = rule.Parent();
    if (parent && parent->RuleSetType() == 2) {
        cells.push_back(std::to_string(rule.Severity()));
        cells.push_back(rule.ID());
    }
    cells.push_back(rule.Description());
    ui::ListView* view = row.View();
    // Column 0 is the row's own text, so ten columns mean sub-items 1 to 9, filled from cells[0]
    // to cells[8]. A row outside a view has no columns and nothing is written.
    const int32_t columns = view ? view->ColumnHeaders.Count() : 0;
    // Sub-items beyond the rule's cells are cleared.
    for (int32_t n = 1; n < columns; ++n)
        row.SetSubItem(n, n <= static_cast<int32_t>(cells.size()) ? cells[static_cast<size_t>(n - 1)] : "");
}

int32_t EventRuleImage(const vrdeng50::clsEventRule& rule) {
    auto parent = rule.Parent();
    const int32_t type = parent ? parent->RuleSetType() : 0;
    const bool hidden = rule.Hidden();
    if (type == 1) return hidden ? 20 : 10;
    if (type == 2) return hidden ? 21 : 11;
    return 0;
}

}  // namespace PolicyPublic
