/*
 * Reads and sets the left-to-right order of a list view's columns and measures windows in twips.
 * Both order functions use zero-based column indexes, so what one returns the other accepts; the
 * two-column swap reads, reverses and sets again. The measuring functions work in whole pixels and
 * convert back at the end. No state is kept between calls.
 */
#include "core/MListViewEx.h"

#include <algorithm>

#include "rt/Error.h"
#include "ui/Screen.h"

namespace MListViewEx {

bool SetListViewColumnOrder(ui::ListView& listView, const std::vector<int32_t>& order) {
    const auto count = static_cast<int32_t>(order.size());
    if (count == 0) return false;
    if (listView.ColumnHeaders.Count() != count) return false;
    // A valid order sorts to 0, 1, 2 and so on. {0, 0} and {0, 2} both fail at index 1, before any
    // column has moved.
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < count; ++i)
        if (sorted[static_cast<size_t>(i)] != i) return false;
    // Placing the columns left to right leaves each placed one where it is.
    for (int32_t p = 0; p < count; ++p)
        listView.ColumnHeaders(order[static_cast<size_t>(p)] + 1).Position = p + 1;
    listView.Refresh();
    return true;
}

std::optional<std::vector<int32_t>> GetListViewColumnOrder(ui::ListView& listView) {
    if (listView.ColumnHeaders.Count() == 0) rt::Raise(rt::errc::SubscriptOutOfRange, "MListViewEx");
    std::vector<int32_t> order;
    for (ui::ColumnHeader* c : listView.ColumnHeaders.DisplayOrder()) order.push_back(c->SubItemIndex());
    return order;
}

}  // namespace MListViewEx

namespace PublicsVrdgui {

int32_t GetWindowRectTwips(ui::Form* window, float& left, float& top, float& width, float& height) {
    if (!window || !window->IsLoaded()) return 1;
    // Integer division drops part pixels: at 15 twips per pixel, a left of 100 becomes pixel 6 and
    // comes back as 90.
    const int32_t tx = ui::Screen().TwipsPerPixelX(), ty = ui::Screen().TwipsPerPixelY();
    // The rectangle in pixels, right and bottom exclusive.
    const int32_t l = window->Left() / tx, t = window->Top() / ty;
    const int32_t r = l + window->Width() / tx, b = t + window->Height() / ty;
    left = static_cast<float>(l * tx);
    top = static_cast<float>(t * ty);
    // The added pixel, in numbers: 100 pixels wide from 0 gives r = 100 and a width of 101 * 15 =
    // 1515 twips.
    width = static_cast<float>((r - l + 1) * tx);
    height = static_cast<float>((b - t + 1) * ty);
    return 0;
}

int32_t GetWindowRectTwips(const ui::Control& window, float& left, float& top, float& width, float& height) {
    const auto rect = ui::ScreenRectOf(window);
    if (!rect) return 1;
    // The control's rectangle is already in pixels, so it is only multiplied here.
    const int32_t tx = ui::Screen().TwipsPerPixelX(), ty = ui::Screen().TwipsPerPixelY();
    left = static_cast<float>(rect->left * tx);
    top = static_cast<float>(rect->top * ty);
    width = static_cast<float>((rect->width + 1) * tx);
    height = static_cast<float>((rect->height + 1) * ty);
    return 0;
}

void MoveListViewColumn(ui::ListView& listView) {
    auto order = MListViewEx::GetListViewColumnOrder(listView);
    if (!order || order->size() != 2) return;
    std::reverse(order->begin(), order->end());
    MListViewEx::SetListViewColumnOrder(listView, *order);
}

bool ListViewHasItemText(std::string_view text, ui::ListView& listView) {
    for (auto& item : listView.ListItems)
        if (item.Text.Raw() == text) return true;
    return false;
}

}  // namespace PublicsVrdgui
