// The list-view control in report view: column headers with a display order,
// items with sub-items, keys, icons, check boxes, multi-select and sorting.
//
// Events by code: Selected, SelectedItem and Checked raise nothing; the user's
// clicks and ticks raise ItemClick and ItemCheck. Index is live: it follows
// removals and sorting.
//
// Headless geometry (report view): a 20-pixel header row (none with
// HideColumnHeaders), then 16-pixel rows from TopIndex; columns side by side
// in display order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/CommonControls.h"
#include "ui/TreeView.h"

namespace ui {

class ListView;

constexpr int32_t lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3;
constexpr int32_t lvwAscending = 0, lvwDescending = 1;
constexpr int32_t lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2;
constexpr int32_t lvwAutomatic = 0, lvwManual = 1;

class ColumnHeader : public ItemBase {
  public:
    explicit ColumnHeader(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "ColumnHeader"; }
    Prop<std::string> Text{this, "Text"};
    Prop<int32_t> Width{this, "Width", 1440};
    Prop<int32_t> Alignment{this, "Alignment", lvwColumnLeft};
    Prop<rt::Variant> Icon{this, "Icon"};
    Prop<std::string> Tag{this, "Tag"};
    // The display order, from 1; setting it moves the column among the others.
    Prop<int32_t> Position{this, "Position", 0, &ColumnHeader::SetPosition};
    // The sub-item this column shows (0 for the item's own text).
    int32_t SubItemIndex() const { return Index() - 1; }

  private:
    void SetPosition(const int32_t& v);
};

class ColumnHeaders : public Collection<ColumnHeader> {
  public:
    using Collection::Collection;
    ColumnHeader& Add(int32_t index = -1, const std::string& key = {}, const std::string& text = {},
                      int32_t width = 1440, int32_t alignment = lvwColumnLeft, const rt::Variant& icon = {});
    void Remove(int32_t index);
    void Clear();
    // The columns in display order.
    std::vector<ColumnHeader*> DisplayOrder() const;
    // Internal.
    void Renumber();
    void Reposition();
};

class ListSubItem : public ItemBase {
  public:
    explicit ListSubItem(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "ListSubItem"; }
    Prop<std::string> Text{this, "Text"};
    Prop<std::string> Tag{this, "Tag"};
    Prop<rt::Variant> ReportIcon{this, "ReportIcon"};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    Prop<int32_t> ForeColor{this, "ForeColor", -1};
    Prop<bool> Bold{this, "Bold", false};
};

class ListItem : public ItemBase {
  public:
    explicit ListItem(Control* owner);
    std::string ClassName() const override { return "ListItem"; }
    Prop<std::string> Text{this, "Text"};
    Prop<std::string> Tag{this, "Tag"};
    Prop<rt::Variant> Icon{this, "Icon"};
    Prop<rt::Variant> SmallIcon{this, "SmallIcon"};
    Prop<bool> Selected{this, "Selected", false, &ListItem::SetSelected};
    Prop<bool> Checked{this, "Checked", false};
    Prop<bool> Ghosted{this, "Ghosted", false};
    Prop<bool> Bold{this, "Bold", false};
    Prop<int32_t> ForeColor{this, "ForeColor", -1};
    Prop<std::string> ToolTipText{this, "ToolTipText"};

    // Sub-item n (1 .. columns - 1); 380 outside.
    std::string SubItems(int32_t n) const;
    void SetSubItem(int32_t n, const std::string& text);
    ListSubItem& ListSubItems(int32_t n);
    void EnsureVisible();
    ListView* View() const;

    // For views: sub-item n's text (empty when there is none), and its object
    // when code asked for one (nullptr: the plain look), without checks.
    const std::string& SubItemText(int32_t n) const;
    const ListSubItem* SubItemObject(int32_t n) const;

  private:
    void SetSelected(const bool& v);
    void CheckSub(int32_t n) const;
    // A sub-item is its text until code asks for its object; the object then holds the text.
    struct SubCell {
        std::string text;
        std::shared_ptr<ListSubItem> item;
    };
    std::vector<SubCell> subs_;
    friend class ListView;
};

class ListItems : public Collection<ListItem> {
  public:
    using Collection::Collection;
    // index -1 appends.
    ListItem& Add(int32_t index = -1, const std::string& key = {}, const std::string& text = {},
                  const rt::Variant& icon = {}, const rt::Variant& smallIcon = {});
    void Remove(int32_t index);
    void Remove(std::string_view key);
    void Remove(const char* key) { Remove(std::string_view(key)); }
    void Clear();
    // Internal.
    void SortBy(const std::function<bool(const ListItem&, const ListItem&)>& less);
};

struct ListViewHandlers : CommonHandlers {
    std::function<void(int, ListItem&)> ItemClick, ItemCheck;
    // The header may be missing (nullptr) when raised for a click beside the columns.
    std::function<void(int, ColumnHeader*)> ColumnClick;
    std::function<void(int, bool& Cancel)> BeforeLabelEdit;
    std::function<void(int, bool& Cancel, std::string& NewString)> AfterLabelEdit;
};

class ListView : public Control {
  public:
    using Handlers = ListViewHandlers;
    explicit ListView(const ControlInit& init);

    ui::ColumnHeaders ColumnHeaders{this};
    ui::ListItems ListItems{this};
    Prop<int32_t> View{this, "View", lvwIcon};
    // Setting nullptr deselects everything.
    Prop<Ref<ListItem>> SelectedItem{this, "SelectedItem", nullptr, &ListView::SetSelectedItem};
    Prop<Ref<ListItem>> DropHighlight{this, "DropHighlight"};
    Prop<bool> MultiSelect{this, "MultiSelect", false};
    Prop<bool> Checkboxes{this, "Checkboxes", false};
    Prop<int32_t> LabelEdit{this, "LabelEdit", lvwAutomatic};
    Prop<bool> Sorted{this, "Sorted", false, &ListView::SetSortedProp};
    Prop<int32_t> SortKey{this, "SortKey", 0, &ListView::SetSortKey};
    Prop<int32_t> SortOrder{this, "SortOrder", lvwAscending, &ListView::SetSortOrder};
    Prop<bool> FullRowSelect{this, "FullRowSelect", false};
    Prop<bool> GridLines{this, "GridLines", false};
    Prop<bool> HideSelection{this, "HideSelection", true};
    Prop<bool> HideColumnHeaders{this, "HideColumnHeaders", false};
    Prop<Ref<ui::ImageList>> Icons{this, "Icons"};
    Prop<Ref<ui::ImageList>> SmallIcons{this, "SmallIcons"};
    Prop<Ref<ui::ImageList>> ColumnHeaderIcons{this, "ColumnHeaderIcons"};
    Prop<int32_t> OLEDragMode{this, "OLEDragMode", 0};
    Prop<int32_t> OLEDropMode{this, "OLEDropMode", 0};

    // The item of the row at (x, y), or nullptr.
    ListItem* HitTest(float x, float y) const;
    // Row (from 1) and sub-item column (from 0) at (x, y); false below the
    // rows or beside the columns.
    bool SubItemHitTest(float x, float y, int32_t& row, int32_t& column) const;
    void StartLabelEdit();
    ListItem* EditingItem() const { return editing_; }
    // Sorts now by SortKey and SortOrder (text, ignoring case).
    void Sort();
    int32_t TopIndex() const { return topIndex_; }
    void SetTopIndex(int32_t row);
    int32_t VisibleCount() const;
    bool VScrollVisible() const;
    bool HScrollVisible() const;
    int32_t HeaderTwips() const;
    int32_t RowTwips() const;

    // --- Input from a view --------------------------------------------------
    // A click on an item: selection (Ctrl toggles with MultiSelect), ItemClick, Click.
    void UserClickItem(ListItem& item, int shift = 0);
    void UserDblClickItem(ListItem& item);
    void UserCheckItem(ListItem& item, bool checked);
    void UserClickColumn(ColumnHeader* header);
    void UserStartLabelEdit();
    // nullopt for Esc: AfterLabelEdit gets an empty NewString and the item keeps its text.
    void UserEndLabelEdit(std::optional<std::string> typed);
    // True inside the AfterLabelEdit of an edit abandoned with Esc (not one ended empty).
    bool LabelEditAbandoned() const { return abandoned_; }

    // Internal.
    void ItemSelected(ListItem& item, bool on);
    void ItemGone(ListItem& item);
    void SortIfSorted();

  private:
    void SetSelectedItem(const Ref<ListItem>& item);
    void SetSortedProp(const bool& v);
    void SetSortKey(const int32_t& v);
    void SetSortOrder(const int32_t& v);
    ListItem* editing_ = nullptr;
    bool abandoned_ = false;
    int32_t topIndex_ = 0;
};

}  // namespace ui
