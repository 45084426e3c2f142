// clsListBoxEx: one plain list box and, for each of its entries, the object it
// stands for and the text shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rt/Variant.h"
#include "ui/Controls.h"

class clsListBoxEx {
  public:
    clsListBoxEx() = default;
    clsListBoxEx(const clsListBoxEx&) = delete;
    clsListBoxEx& operator=(const clsListBoxEx&) = delete;

    ui::ListBox* List() const { return list_.get(); }
    void List(ui::ListBox* list) { list_ = list; }

    // Appends the text (or inserts it at index) and keeps the object with it.
    // More than 32767 entries, or an index beyond 32767, shows message 64 and
    // returns; what was done before stays done.
    void AddItem(rt::ObjectPtr object, const std::string& text, std::optional<int32_t> index = {});
    void RemoveItem(int16_t index);
    // The object of the entry at index; 9 outside the entries.
    rt::ObjectPtr GetObject(int16_t index) const;
    // The position of the first entry holding this very object; -1 when none does.
    int16_t GetIndex(const rt::ObjectPtr& object) const;
    // Re-orders the entries to the list box's current order (after adding to a sorted list box).
    void Refresh();
    void ClearListBox();

    int16_t Count() const { return count_; }
    // The text kept for an entry; 9 outside the entries.
    const std::string& Text(int16_t index) const;

    static constexpr int32_t kMaxItemsMessage = 64;

  private:
    struct Entry {
        rt::ObjectPtr object;
        std::string text;
    };
    ui::ListBox& L() const { return *list_; }
    void SetEntry(rt::ObjectPtr object, int32_t position, const std::string& text);
    void InsertEntry(rt::ObjectPtr object, int32_t position, const std::string& text);
    void RemoveEntry(int32_t position);
    const Entry& At(int32_t index) const;

    ui::Ref<ui::ListBox> list_;
    int16_t count_ = 0;
    std::vector<Entry> entries_;
};
