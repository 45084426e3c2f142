// clsListEx: one list-view control whose items are each bound to at most one
// object, with the tree wrapper's key scheme ("k" + the object table's entry).
#pragma once

#include <cstdint>
#include <string>

#include "core/clsTreeEx.h"
#include "ui/ListView.h"

class clsListEx {
  public:
    clsListEx() = default;
    clsListEx(const clsListEx&) = delete;
    clsListEx& operator=(const clsListEx&) = delete;

    ui::ListView* List() const { return list_.get(); }
    void List(ui::ListView* list) { list_ = list; }

    // Adds an item (index -1 appends) and binds the object when one is given.
    ui::ListItem& AddListItem(rt::ObjectPtr object = nullptr, int32_t index = -1,
                              const std::string& text = {}, const rt::Variant& icon = {},
                              const rt::Variant& smallIcon = {});
    // Unbinds the item, then removes it.
    void RemoveListItem(ui::ListItem& item);
    rt::ObjectPtr GetObject(const ui::ListItem& item) const;
    // The item bound to this very object; nullptr for none or an empty reference.
    ui::ListItem* GetListItem(const rt::ObjectPtr& object) const;
    rt::ObjectPtr SelectedObject() const;
    void ClearListItems();
    // Which item to select once this one is deleted: the next one, else the
    // previous one; nullptr when it is the only item.
    ui::ListItem* SelectedAfterDelete(const ui::ListItem& item) const;

    const BindingTable& Table() const { return table_; }

  private:
    ui::ListView& L() const { return *list_; }
    void SetItemObject(ui::ListItem& item, rt::ObjectPtr object);

    ui::Ref<ui::ListView> list_;
    BindingTable table_;
};
