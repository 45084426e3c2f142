// Helpers for the common controls that work on plain values: drop effects, the
// drag payload of a text, and the size decisions of list-box extents and
// text-box scroll bars.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace CommonControlFunc {

inline constexpr int32_t kDropEffectCopy = 1;
inline constexpr int32_t kDropEffectMove = 2;
inline constexpr int16_t kShiftStateCtrl = 2;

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

}  // namespace CommonControlFunc
