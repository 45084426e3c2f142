// Helpers for the common controls: what the tree, list view, list box and text
// box do not offer through their own properties (the selected node's label
// rectangle, the row and column under a point, a node's position among its
// siblings, drag payloads and drop effects, list-box extents, text-box scroll
// bars), and the plain-value decisions behind them. Positions and sizes are in
// twips. Nothing here handles errors: failures pass to the caller.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"

namespace CommonControlFunc {

// An effect that allows both copy and move is narrowed to copy while Ctrl is held,
// else to move (other bits dropped); any other effect is left as it is.
void ResolveDropEffect(int32_t& effect, int16_t shift);

// The drag payload of a text: its UTF-16 code units, low byte first, no terminator.
std::vector<uint8_t> DragDataBytes(std::string_view text);

// The horizontal extent in pixels a list box needs, or 0 when it is wide enough
// (all sizes in twips; the widest entry measure already includes its four trailing spaces).
int32_t ListBoxHorizontalExtent(int32_t listBoxWidth, int32_t widestEntry, int32_t twipsPerPixelX);

// Whether a multi-line text box needs its vertical scroll bar: the text's width per
// line (text width divided by the lines that fit) exceeds the box's width less 60.
// A text height of 0 raises division by zero.
bool TextBoxNeedsVerticalScrollBar(int32_t boxWidth, int32_t boxHeight, int32_t textWidth,
                                   int32_t textHeight);

// ---- on the controls ---------------------------------------------------------

// The label rectangle of the tree's selected node, in twips relative to the tree
// (the width and height one pixel more than the label's). 0 when written; 1,
// with nothing written, when there is no selected node or its row is not shown.
int16_t TreeViewHitTest(ui::TreeView& tree, float& left, float& top, float& width, float& height);

// The row (from 1) and sub-item column (from 0) at a point given in twips (taken
// to whole pixels). 0 when a row was hit; 1, with item and sub-item untouched, when not.
int32_t ListViewSubItemHitTest(ui::ListView& listView, float& x, float& y, int32_t& item, int32_t& subItem);

// The node's position among its siblings, from 1.
int32_t GetNodePosition(const ui::Node& node);

// Stores the text in the data object under the format as UTF-16 code units.
void SetDragData(ui::DataObject& data, std::string_view text, int16_t format);

// Gives the list box a horizontal extent when an entry (with four trailing
// blanks, measured with its window's font) is wider than the box.
ui::ListBox& SetListBoxHorizontalExtent(ui::ListBox& listBox);

// Shows the vertical scroll bar of a multi-line text box only when its text
// needs it (measured with its window's font).
ui::TextBox& SetTextBoxScrollBars(ui::TextBox& textBox);

}  // namespace CommonControlFunc
