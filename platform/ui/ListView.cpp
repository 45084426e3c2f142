/*
 * Implements the list view's behaviour: column order, lazily stored sub-items, selection, sorting,
 * row geometry and the handling of user input. An assignment to a property with a setter lands in
 * one of the Set methods here, which write the value with Store or StoreQuiet, because assigning
 * again would re-enter the setter. Items and headers reach the control through their owner
 * pointer, which becomes null on removal, so a removed one can no longer affect the list. Changes
 * to sort settings, and additions, pass through SortIfSorted, which rearranges the items and
 * renumbers them. User methods first check that the control accepts input, then change state, then
 * fire events.
 */
#include "ui/ListView.h"

#include <algorithm>

#include "rt/ScopedFlag.h"
#include "ui/Screen.h"
#include "ui/Utf8.h"

namespace ui {

// ---------------------------------------------------------------- columns

void ColumnHeader::SetPosition(const int32_t& v) {
    auto* lv = dynamic_cast<ListView*>(owner_);
    if (!lv) return;
    // The header is taken out before it is put back, so v - 1 is its final slot whichever way it
    // moves. With A, B, C shown, giving C position 1 yields C, A, B, renumbered 1 to 3. The quiet
    // stores keep the other headers' setters from running; one ItemsChanged covers them all.
    auto order = lv->ColumnHeaders.DisplayOrder();
    if (v < 1 || v > static_cast<int32_t>(order.size())) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    order.insert(order.begin() + (v - 1), this);
    for (size_t i = 0; i < order.size(); ++i) order[i]->Position.StoreQuiet(static_cast<int32_t>(i + 1));
    lv->ItemsChanged();
}

ColumnHeader& ColumnHeaders::Add(int32_t index, const std::string& key, const std::string& text,
                                 int32_t width, int32_t alignment, const rt::Variant& icon) {
    // Taken before Insert, because the new header still has Position 0 and would sort to the
    // front.
    auto order = DisplayOrder();
    ColumnHeader& c = Insert(index, key);
    c.Text.StoreQuiet(text);
    c.Width.StoreQuiet(width);
    c.Alignment.StoreQuiet(alignment);
    c.Icon.StoreQuiet(icon);
    // A new column is shown at its index's place.
    int32_t at = std::min<int32_t>(c.Index(), static_cast<int32_t>(order.size()) + 1);
    // If C, A, B are shown and the new header gets index 2, it is shown second: C, new, A, B.
    // Existing headers keep their relative order.
    order.insert(order.begin() + (at - 1), &c);
    for (size_t i = 0; i < order.size(); ++i) order[i]->Position.StoreQuiet(static_cast<int32_t>(i + 1));
    return c;
}

void ColumnHeaders::Remove(int32_t index) {
    Collection::Remove(index);
    // Closes the gap the removed header left: positions 1 and 3 become 1 and 2.
    Reposition();
}

void ColumnHeaders::Clear() { Collection::Clear(); }

std::vector<ColumnHeader*> ColumnHeaders::DisplayOrder() const {
    std::vector<ColumnHeader*> r;
    for (auto& c : items_) r.push_back(c.get());
    // Headers with equal positions stay in index order, since the sort is stable and starts from
    // items_.
    std::stable_sort(r.begin(), r.end(),
                     [](ColumnHeader* a, ColumnHeader* b) { return a->Position.Raw() < b->Position.Raw(); });
    return r;
}

void ColumnHeaders::Renumber() { Collection::Renumber(); }

void ColumnHeaders::Reposition() {
    auto order = DisplayOrder();
    for (size_t i = 0; i < order.size(); ++i) order[i]->Position.StoreQuiet(static_cast<int32_t>(i + 1));
}

// ---------------------------------------------------------------- items

ListItem::ListItem(Control* owner) : ItemBase(owner) {}

// Null once the item is removed, so callers must test the result.
ListView* ListItem::View() const { return dynamic_cast<ListView*>(owner_); }

void ListItem::CheckSub(int32_t n) const {
    ListView* lv = View();
    int32_t columns = lv ? lv->ColumnHeaders.Count() : 0;
    // Column 1 shows the item's own text, so three columns allow n of 1 or 2. A removed item
    // counts zero columns and refuses every n.
    if (n < 1 || n >= columns) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
}

const std::string& ListItem::SubItemText(int32_t n) const {
    // Gives the returned reference something lasting to point to when subs_ is shorter than n,
    // which is normal as cells are made on demand.
    static const std::string none;
    if (n < 1 || n > static_cast<int32_t>(subs_.size())) return none;
    const SubCell& cell = subs_[static_cast<size_t>(n - 1)];
    return cell.item ? cell.item->Text.Raw() : cell.text;
}

const ListSubItem* ListItem::SubItemObject(int32_t n) const {
    if (n < 1 || n > static_cast<int32_t>(subs_.size())) return nullptr;
    return subs_[static_cast<size_t>(n - 1)].item.get();
}

std::string ListItem::SubItems(int32_t n) const {
    CheckSub(n);
    return SubItemText(n);
}

void ListItem::SetSubItem(int32_t n, const std::string& text) {
    CheckSub(n);
    if (n > static_cast<int32_t>(subs_.size())) {
        if (text.empty()) return;  // it reads empty already
        subs_.resize(static_cast<size_t>(n));
    }
    SubCell& cell = subs_[static_cast<size_t>(n - 1)];
    // Once the object exists it holds the text, and assigning its property notifies the control. A
    // plain cell has no property, so the notification is made by hand.
    if (cell.item) {
        cell.item->Text = text;
    } else if (cell.text != text) {
        cell.text = text;
        PropertyChanged("SubItems");
    }
    // Only the sub-item used as sort key can change the order of the items.
    if (ListView* lv = View(); lv && lv->SortKey.Raw() == n) lv->SortIfSorted();
}

ListSubItem& ListItem::ListSubItems(int32_t n) {
    CheckSub(n);
    if (n > static_cast<int32_t>(subs_.size())) subs_.resize(static_cast<size_t>(n));
    SubCell& cell = subs_[static_cast<size_t>(n - 1)];
    if (!cell.item) {
        cell.item = std::make_shared<ListSubItem>(owner_);
        cell.item->SetIndexRaw(n);
        cell.item->Text.StoreQuiet(std::move(cell.text));
        // StoreQuiet takes a const reference, so it copied the text in spite of the move. Dropping
        // the cell's copy leaves the object as the one holder.
        cell.text = std::string();
    }
    return *cell.item;
}

void ListItem::EnsureVisible() {
    ListView* lv = View();
    if (!lv) return;
    // Rows count from 0 here. With top 0 and 10 rows visible, item 15 is row 14, so the top
    // becomes 5 and the item is the last row shown; an item above the top becomes the first.
    int32_t row = Index() - 1, top = lv->TopIndex(), visible = lv->VisibleCount();
    if (row < top) {
        lv->SetTopIndex(row);
    } else if (row >= top + visible) {
        lv->SetTopIndex(row - visible + 1);
    }
}

void ListItem::SetSelected(const bool& v) {
    if (ListView* lv = View()) {
        lv->ItemSelected(*this, v);
    } else {
        // A removed item has no list to keep consistent, so only its own flag changes.
        Selected.Store(v);
    }
}

ListItem& ListItems::Add(int32_t index, const std::string& key, const std::string& text,
                         const rt::Variant& icon, const rt::Variant& smallIcon) {
    ListItem& it = Insert(index, key);
    it.Text.StoreQuiet(text);
    it.Icon.StoreQuiet(icon);
    it.SmallIcon.StoreQuiet(smallIcon);
    // Fetched before sorting, while the index is known; in a sorted list the item may end up at an
    // index other than the one asked for.
    auto keep = Shared(it.Index());
    if (auto lv = dynamic_cast<ListView*>(owner_)) lv->SortIfSorted();
    return *keep;
}

void ListItems::Remove(int32_t index) {
    ListItem& it = Item(index);
    // Must come before RemoveAt, so that the control drops its references while the item still
    // belongs to the list.
    if (auto lv = dynamic_cast<ListView*>(owner_)) lv->ItemGone(it);
    RemoveAt(it.Index());
}

void ListItems::Remove(std::string_view key) { Remove(Item(key).Index()); }

void ListItems::Clear() {
    if (auto lv = dynamic_cast<ListView*>(owner_))
        for (auto& it : items_) lv->ItemGone(*it);
    Collection::Clear();
}

void ListItems::SortBy(const std::function<bool(const ListItem&, const ListItem&)>& less) {
    // Only the shared pointers move, so references to items and the key map stay valid; the
    // indexes do not, hence the renumbering. Equal items keep their order.
    std::stable_sort(
        items_.begin(), items_.end(),
        [&](const std::shared_ptr<ListItem>& a, const std::shared_ptr<ListItem>& b) { return less(*a, *b); });
    Renumber();
    Changed();
}

// ---------------------------------------------------------------- ListView

ListView::ListView(const ControlInit& init) : Control(init, "ListView") {
    Width.StoreQuiet(3600);
    Height.StoreQuiet(2400);
}

void ListView::ItemSelected(ListItem& item, bool on) {
    if (on) {
        // With MultiSelect the others stay selected and SelectedItem is just the latest one. The
        // others are cleared quietly, as the ItemsChanged at the end reports them too.
        if (!MultiSelect.Raw())
            for (auto& other : ListItems)
                if (&other != &item) other.Selected.StoreQuiet(false);
        item.Selected.Store(true);
        SelectedItem.Store(Ref<ListItem>(ListItems.Shared(item.Index())));
    } else {
        item.Selected.Store(false);
        if (SelectedItem.Raw().get() == &item) SelectedItem.Store(nullptr);
    }
    ItemsChanged();
}

void ListView::ItemGone(ListItem& item) {
    if (SelectedItem.Raw().get() == &item) SelectedItem.Store(nullptr);
    if (DropHighlight.Raw().get() == &item) DropHighlight.Store(nullptr);
    // editing_ is a plain pointer and would dangle if it outlived the item.
    if (editing_ == &item) editing_ = nullptr;
}

void ListView::SetSelectedItem(const Ref<ListItem>& item) {
    if (!item) {
        // Deselects every item, even with MultiSelect, where ItemSelected would leave the others
        // alone.
        for (auto& it : ListItems) it.Selected.StoreQuiet(false);
        SelectedItem.Store(nullptr);
        ItemsChanged();
        return;
    }
    if (item->OwnerControl() != this) detail::RaiseElementNotFound();
    ItemSelected(*item, true);
}

void ListView::SetSortedProp(const bool& v) {
    Sorted.Store(v);
    SortIfSorted();
}

void ListView::SetSortKey(const int32_t& v) {
    if (v < 0) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    // A key past the last column is accepted: every item then reads as empty and the order stays
    // as it is.
    SortKey.Store(v);
    SortIfSorted();
}

void ListView::SetSortOrder(const int32_t& v) {
    if (v != lvwAscending && v != lvwDescending) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    SortOrder.Store(v);
    SortIfSorted();
}

void ListView::SortIfSorted() {
    if (Sorted.Raw()) Sort();
}

void ListView::Sort() {
    int32_t key = SortKey.Raw();
    bool desc = SortOrder.Raw() == lvwDescending;
    auto text = [key](const ListItem& it) -> const std::string& {
        if (key == 0) return it.Text.Raw();
        return it.SubItemText(key);
    };
    ListItems.SortBy([&](const ListItem& a, const ListItem& b) {
        int c = utf8::CompareNoCase(text(a), text(b));
        // Descending swaps the comparison instead of reversing the result, so items with equal
        // texts keep their order in both directions.
        return desc ? c > 0 : c < 0;
    });
}

int32_t ListView::HeaderTwips() const {
    if (View.Raw() != lvwReport || HideColumnHeaders.Raw()) return 0;
    return 20 * Screen().TwipsPerPixelY();
}

int32_t ListView::RowTwips() const { return 16 * Screen().TwipsPerPixelY(); }

// Counts whole rows only. At 15 twips per pixel, a 2400-high list has 2400 / 240 = 10 rows without
// a header and 2100 / 240 = 8 with one. The minimum of 1 covers a list too low for a row.
int32_t ListView::VisibleCount() const { return std::max(1, (Height.Raw() - HeaderTwips()) / RowTwips()); }

void ListView::SetTopIndex(int32_t row) {
    int32_t before = topIndex_;
    // With 25 items and 10 visible rows the top ranges from 0 to 15. The inner max keeps the upper
    // bound from going negative, which std::clamp does not allow.
    topIndex_ = std::clamp(row, 0, std::max(0, ListItems.Count() - VisibleCount()));
    if (topIndex_ != before) PropertyChanged("TopIndex");
}

bool ListView::HScrollVisible() const {
    if (View.Raw() != lvwReport) return false;
    int32_t total = 0;
    for (auto& c : ColumnHeaders) total += c.Width.Raw();
    return total > Width.Raw();
}

bool ListView::VScrollVisible() const {
    // A horizontal scroll bar takes 16 pixels of height, so it can make the vertical one
    // necessary.
    int32_t avail = Height.Raw() - HeaderTwips() - (HScrollVisible() ? 16 * Screen().TwipsPerPixelY() : 0);
    return ListItems.Count() * RowTwips() > avail;
}

bool ListView::SubItemHitTest(float x, float y, int32_t& row, int32_t& column) const {
    if (x < 0 || y < HeaderTwips()) return false;
    // At 15 twips per pixel with a header of 300 and topIndex_ 5, y = 800 gives 500 / 240 = 2, so
    // row 8.
    int32_t r = (static_cast<int32_t>(y) - HeaderTwips()) / RowTwips() + topIndex_ + 1;
    if (r < 1 || r > ListItems.Count()) return false;
    int32_t left = 0;
    for (ColumnHeader* c : ColumnHeaders.DisplayOrder()) {
        if (x < static_cast<float>(left + c->Width.Raw())) {
            row = r;
            // Reports the sub-item the column shows, not its place on screen; the two differ once
            // columns have been moved. Both outputs stay untouched when the result is false.
            column = c->SubItemIndex();
            return true;
        }
        left += c->Width.Raw();
    }
    return false;
}

ListItem* ListView::HitTest(float x, float y) const {
    if (x < 0 || x >= static_cast<float>(Width.Raw())) return nullptr;
    if (View.Raw() == lvwReport) {
        int32_t row = 0, column = 0;
        if (!SubItemHitTest(x, y, row, column)) return nullptr;
        return &ListItems(row);
    }
    if (y < 0) return nullptr;
    int32_t r = static_cast<int32_t>(y) / RowTwips() + topIndex_ + 1;
    return r >= 1 && r <= ListItems.Count() ? &ListItems(r) : nullptr;
}

void ListView::StartLabelEdit() {
    ListItem* it = SelectedItem.Raw().get();
    if (!it) return;
    bool cancel = false;
    Fire(&ListViewHandlers::BeforeLabelEdit, cancel);
    if (!cancel && it->IsAlive()) editing_ = it;
}

void ListView::UserClickItem(ListItem& item, int shift) {
    if (!Interactive() || item.OwnerControl() != this) return;
    if (!UserFocus()) return;
    auto keep = ListItems.Shared(item.Index());
    // Ctrl writes with Store to bypass the setters, which would not leave a toggled-off item as
    // SelectedItem.
    if (MultiSelect.Raw() && (shift & vbCtrlMask)) {
        item.Selected.Store(!item.Selected.Raw());
        SelectedItem.Store(Ref<ListItem>(keep));
        ItemsChanged();
    } else {
        // A plain click selects the one item, in a multi-select list too.
        if (MultiSelect.Raw())
            for (auto& other : ListItems)
                if (&other != &item) other.Selected.StoreQuiet(false);
        SelectedItem = Ref<ListItem>(keep);
    }
    Fire(&ListViewHandlers::ItemClick, item);
    // An ItemClick handler may have ended the control, so Click is fired only if it is still
    // alive.
    if (IsAlive()) Fire(&CommonHandlers::Click);
}

void ListView::UserDblClickItem(ListItem& item) {
    UserClickItem(item);
    if (IsAlive()) Fire(&CommonHandlers::DblClick);
}

void ListView::UserCheckItem(ListItem& item, bool checked) {
    if (!Interactive() || item.OwnerControl() != this || !Checkboxes.Raw()) return;
    item.Checked.Store(checked);
    Fire(&ListViewHandlers::ItemCheck, item);
}

void ListView::UserClickColumn(ColumnHeader* header) {
    if (!Interactive()) return;
    if (header && header->OwnerControl() != this) return;
    Fire(&ListViewHandlers::ColumnClick, header);
}

void ListView::UserStartLabelEdit() {
    if (Interactive()) StartLabelEdit();
}

void ListView::UserEndLabelEdit(std::optional<std::string> typed) {
    ListItem* it = editing_;
    // Cleared before the event, so a handler sees no edit in progress.
    editing_ = nullptr;
    if (!it || !it->IsAlive()) return;
    auto keep = ListItems.Shared(it->Index());
    bool cancel = false;
    std::string text = typed.value_or(std::string());
    rt::ScopedFlag abandoned(abandoned_, !typed);
    Fire(&ListViewHandlers::AfterLabelEdit, cancel, text);
    // An empty typed text is stored like any other; only nullopt, a cancel or a removed item
    // leaves the text alone.
    if (typed && !cancel && keep->IsAlive()) keep->Text = *typed;
}

}  // namespace ui
