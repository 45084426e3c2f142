// The display order of a list view's columns, and the window and list-view
// helpers built on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/Form.h"
#include "ui/ListView.h"

namespace MListViewEx {

// Applies a display order (zero-based column indexes, leftmost first); false,
// and nothing changes, when it is empty, has another length than the columns
// or is not an order of them.
bool SetListViewColumnOrder(ui::ListView& listView, const std::vector<int32_t>& order);
// The current display order; a list view without columns raises 9 (subscript out of range).
std::optional<std::vector<int32_t>> GetListViewColumnOrder(ui::ListView& listView);

}  // namespace MListViewEx

namespace PublicsVrdgui {

// The window's rectangle in twips: left and top, width and height one pixel more
// than the window's. 0 when filled; 1, with the outs untouched, when the window
// is missing or not loaded.
int32_t GetWindowRectTwips(ui::Form* window, float& left, float& top, float& width, float& height);
// The same for a control's window (a tree's, a list's): where it shows on the screen.
int32_t GetWindowRectTwips(const ui::Control& window, float& left, float& top, float& width, float& height);
// Swaps the display order of a list view's two columns; nothing with another number of columns.
void MoveListViewColumn(ui::ListView& listView);
// True when one of the items has exactly this text.
bool ListViewHasItemText(std::string_view text, ui::ListView& listView);

}  // namespace PublicsVrdgui
