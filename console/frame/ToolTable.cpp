/*
 * Answers lookups in the fixed action table and tells which ids the frame runs itself. Searches by
 * tool, menu item or button scan the rows and give the lowest matching id, or 0. Row indexes
 * directly instead, relying on the compile-time check of the row order.
 */
#include "frame/ToolTable.h"

#include <algorithm>
#include <string>

namespace frame {

namespace {

constexpr bool RowsInIdOrder() {
    for (size_t i = 0; i < kActionRows.size(); ++i)
        if (kActionRows[i].Id != static_cast<ActionId>(i + 1)) return false;
    return true;
}
static_assert(RowsInIdOrder(), "every row sits at its own id");

template <size_t N>
constexpr bool Contains(const std::array<ActionId, N>& ids, ActionId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

namespace detail {

void RaiseSubscript() { rt::Raise(rt::errc::SubscriptOutOfRange); }

void RaiseNotFound(std::string_view what) {
    rt::Raise(rt::errc::ElementNotFound, {}, "Element not found: " + std::string(what));
}

}  // namespace detail

const ActionRow& Row(ActionId id) {
    if (!IsActionId(id)) detail::RaiseSubscript();
    // Ids start at 1 and the array at 0, so id 47 reads element 46.
    return kActionRows[static_cast<size_t>(id - 1)];
}

ActionId ActionOfToolId(std::string_view toolId) {
    // Rows without a tool hold an empty ToolId, so an empty argument would otherwise match id 1.
    if (toolId.empty()) return kNoAction;
    for (const ActionRow& row : kActionRows)
        if (row.ToolId == toolId) return row.Id;
    return kNoAction;
}

ActionId ActionOfMenuItem(std::string_view menuItem) {
    if (menuItem.empty()) return kNoAction;
    for (const ActionRow& row : kActionRows)
        if (row.MenuItem == menuItem) return row.Id;
    return kNoAction;
}

ActionId ActionOfButtonIndex(int32_t button) {
    // Button 0 means none and stands in row 1 already, so searching for 0 would wrongly give id 1.
    if (button <= 0) return kNoAction;
    for (const ActionRow& row : kActionRows)
        if (row.Button == button) return row.Id;
    return kNoAction;
}

bool IsFrameCommand(ActionId id) { return Contains(kFrameCommandIds, id); }

bool IsFramePolicyCommand(ActionId id, bool classicMode) {
    return classicMode ? Contains(kNavigatePolicyIds, id) : Contains(kPolicyTreeIds, id);
}

}  // namespace frame
