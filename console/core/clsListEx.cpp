/*
 * Ties list-view items to objects through the item key, which holds the number of the object's
 * entry in table_. SetItemObject makes, replaces and drops single bindings and keeps key and table
 * in step. Lookups go from key to object or from object to key.
 */
#include "core/clsListEx.h"

#include "rt/Error.h"

ui::ListItem& clsListEx::AddListItem(rt::ObjectPtr object, int32_t index, const std::string& text,
                                     const rt::Variant& icon, const rt::Variant& smallIcon) {
    ui::ListItem& item = L().ListItems.Add(index, {}, text, icon, smallIcon);
    if (object) SetItemObject(item, std::move(object));
    return item;
}

void clsListEx::RemoveListItem(ui::ListItem& item) {
    // Must come before Remove, because the item's key is what finds its table entry.
    SetItemObject(item, nullptr);
    L().ListItems.Remove(item.Index());
}

rt::ObjectPtr clsListEx::GetObject(const ui::ListItem& item) const { return table_.Get(item.Key()); }

ui::ListItem* clsListEx::GetListItem(const rt::ObjectPtr& object) const {
    auto n = table_.Find(object);
    if (!n) return nullptr;
    return &L().ListItems(BindingTable::IndexToKey(*n));
}

rt::ObjectPtr clsListEx::SelectedObject() const {
    ui::ListItem* selected = L().SelectedItem().get();
    return selected ? GetObject(*selected) : nullptr;
}

void clsListEx::ClearListItems() {
    L().ListItems.Clear();
    table_.Clear();
}

ui::ListItem* clsListEx::SelectedAfterDelete(const ui::ListItem& item) const {
    const int32_t i = item.Index();
    const int32_t count = L().ListItems.Count();
    // Indexes count from 1: of three items, deleting item 2 selects 3, and deleting item 3 selects
    // 2.
    if (i != count) return &L().ListItems(i + 1);
    if (i >= 2) return &L().ListItems(i - 1);
    return nullptr;
}

void clsListEx::SetItemObject(ui::ListItem& item, rt::ObjectPtr object) {
    // List items take their key at creation only; the wrapper keeps it unique itself.
    const std::string key = item.Key();
    const auto bound = table_.KeyToIndex(key);
    if (!object) {
        if (!bound) return;
        table_.Unbind(*bound);
        L().ListItems.SetKey(item, {});
    } else if (bound) {
        table_.Replace(*bound, std::move(object));
    } else {
        std::string newKey = BindingTable::IndexToKey(table_.NextFree());
        // Checked before SetKey and Bind, so a raise leaves item and table unchanged. Bind must
        // then take the very entry NextFree named.
        if (L().ListItems.Find(newKey)) rt::Raise(rt::errc::KeyNotUniqueInCollection, "clsListEx");
        L().ListItems.SetKey(item, std::move(newKey));
        table_.Bind(std::move(object));
    }
}
