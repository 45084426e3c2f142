/*
 * Answers layout, hit-test and drag questions for form controls, keeping the sizing and encoding
 * decisions in functions of plain values. The list box and text box setters measure text through
 * the parent form, pass the numbers to those functions and write the result to the control. The
 * tree and list view helpers convert between twips and whole pixels, and a miss returns 1 before
 * an output is written. No state is kept between calls.
 */
#include "core/CommonControlFunc.h"

#include <algorithm>
#include <cmath>

#include "rt/Error.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace CommonControlFunc {

namespace {

// Decodes one UTF-8 sequence at s[i], advancing i; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return U'\uFFFD';
    }
    // A missing or wrong continuation byte rewinds to just after the lead byte, so the bytes
    // behind it are decoded afresh: E2 41 gives U+FFFD and then 'A'.
    size_t start = i;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            i = start;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    // Smallest value allowed for each count of continuation bytes. It rejects overlong forms: C0
    // 80 decodes to 0, below 0x80, and reads as U+FFFD. Here the whole sequence stays consumed.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'\uFFFD';
    return cp;
}

void PushUnit(std::vector<uint8_t>& out, char16_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

}  // namespace

void ResolveDropEffect(int32_t& effect, int16_t shift) {
    if ((effect & ui::vbDropEffectCopy) && (effect & ui::vbDropEffectMove))
        effect = (shift & ui::vbCtrlMask) ? (effect & ui::vbDropEffectCopy) : (effect & ui::vbDropEffectMove);
}

std::vector<uint8_t> DragDataBytes(std::string_view text) {
    std::vector<uint8_t> out;
    // Two bytes per input byte is the upper bound: ASCII grows from one byte to two, while a
    // four-byte sequence gives four.
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits
            // DE00, stored as 3D D8 00 DE.
            cp -= 0x10000;
            PushUnit(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
            PushUnit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            PushUnit(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

int32_t ListBoxHorizontalExtent(int32_t listBoxWidth, int32_t widestEntry, int32_t twipsPerPixelX) {
    // Tested before the divisor, so a zero ratio raises only when an extent is needed. With width
    // 3000, entry 4500 and ratio 15 the answer is 300 pixels.
    if (listBoxWidth >= widestEntry) return 0;
    if (twipsPerPixelX == 0) rt::Raise(rt::errc::DivisionByZero);
    return widestEntry / twipsPerPixelX;
}

bool TextBoxNeedsVerticalScrollBar(int32_t boxWidth, int32_t boxHeight, int32_t textWidth,
                                   int32_t textHeight) {
    if (textHeight == 0) rt::Raise(rt::errc::DivisionByZero);
    int32_t lines = boxHeight / textHeight;
    // A box lower than one line counts as one line, which also keeps the next division from
    // dividing by zero. For height 1000 and text height 200, five lines fit; text 10000 wide needs
    // 2000 per line, so a box 2000 wide (limit 1940) gets the bar.
    if (lines == 0) lines = 1;
    return textWidth / lines > boxWidth - 60;
}

// ---------------------------------------------------------------- on the controls

namespace {

ui::Form& WindowOf(const ui::Control& control) {
    ui::Form* form = control.Parent();
    if (!form) rt::Raise(rt::errc::ObjectNotSet, "CommonControlFunc");
    return *form;
}

}  // namespace

int16_t TreeViewHitTest(ui::TreeView& tree, float& left, float& top, float& width, float& height) {
    ui::Node* selected = tree.NodeFromHandle(tree.CaretItem());
    if (!selected) return 1;
    auto label = tree.LabelRect(*selected);
    if (!label) return 1;
    const int32_t tx = ui::Screen().TwipsPerPixelX(), ty = ui::Screen().TwipsPerPixelY();
    // The label in pixels, right and bottom exclusive, as the control reports it.
    const int32_t l = label->left / tx, t = label->top / ty;
    // The far edges are divided as sums, not as sizes. With left 100, width 50 and 15 twips per
    // pixel, l is 6 and r is 10, so the caller gets left 90 and width 75.
    const int32_t r = (label->left + label->width) / tx, b = (label->top + label->height) / ty;
    left = static_cast<float>(l * tx);
    top = static_cast<float>(t * ty);
    width = static_cast<float>((r - l + 1) * tx);
    height = static_cast<float>((b - t + 1) * ty);
    return 0;
}

int32_t ListViewSubItemHitTest(ui::ListView& listView, float& x, float& y, int32_t& item, int32_t& subItem) {
    const int32_t tx = ui::Screen().TwipsPerPixelX(), ty = ui::Screen().TwipsPerPixelY();
    // Rounds to the nearest pixel, then passes that pixel back in twips: 100 at 15 twips per pixel
    // becomes pixel 7, or 105. The caller's x and y are only read.
    const auto px = static_cast<int32_t>(std::lround(x / static_cast<float>(tx)));
    const auto py = static_cast<int32_t>(std::lround(y / static_cast<float>(ty)));
    int32_t row = 0, column = 0;
    if (!listView.SubItemHitTest(static_cast<float>(px * tx), static_cast<float>(py * ty), row, column))
        return 1;
    item = row;
    subItem = column;
    return 0;
}

int32_t GetNodePosition(const ui::Node& node) {
    int32_t position = 1;
    // Walks back to the first sibling, so the cost grows with the position.
    for (const ui::Node* n = node.Previous(); n; n = n->Previous()) ++position;
    return position;
}

void SetDragData(ui::DataObject& data, std::string_view text, int16_t format) {
    data.SetData(DragDataBytes(text), format);
}

ui::ListBox& SetListBoxHorizontalExtent(ui::ListBox& listBox) {
    ui::Form& window = WindowOf(listBox);
    int32_t widest = 0;
    for (int32_t i = 0; i < listBox.ListCount(); ++i)
        widest = std::max(widest, window.TextWidth(listBox.List(i) + "    "));
    int32_t extent = ListBoxHorizontalExtent(listBox.Width(), widest, ui::Screen().TwipsPerPixelX());
    // Zero means the box is wide enough, and the property is then not assigned.
    if (extent > 0) listBox.HorizontalExtent = extent;
    return listBox;
}

ui::TextBox& SetTextBoxScrollBars(ui::TextBox& textBox) {
    ui::Form& window = WindowOf(textBox);
    const std::string text = textBox.Text();
    textBox.VScrollVisible = TextBoxNeedsVerticalScrollBar(textBox.Width(), textBox.Height(),
                                                           window.TextWidth(text), window.TextHeight(text));
    return textBox;
}

}  // namespace CommonControlFunc
