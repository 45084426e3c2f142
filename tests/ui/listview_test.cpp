// List view in report view, and the small common controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Checks a list view in report view, then a status bar, a progress bar and a toolbar on the same
// form. Design fills the list with three rows in unsorted order, and the handlers write each event
// to gLog. The fixture resets the ui layer around each test and points lv at the list. Tests
// change it by code or through the User calls, which stand for user actions, and the log shows
// that only the latter raise events.
std::vector<std::string> gLog;

class frmList : public ui::FormClass<frmList> {
  public:
    frmList() : FormClass("frmList") {
        ListViews.on.ItemClick = [](int, ui::ListItem& it) { gLog.push_back("ItemClick " + it.Text()); };
        ListViews.on.ItemCheck = [](int, ui::ListItem& it) { gLog.push_back("ItemCheck " + it.Text()); };
        // The header pointer is null when the click hits no column, so it is tested before its
        // text is read.
        ListViews.on.ColumnClick = [](int, ui::ColumnHeader* c) {
            gLog.push_back("ColumnClick " + (c ? c->Text() : std::string("none")));
        };
        Toolbar.on.ButtonClick = [](int, ui::Button& b) { gLog.push_back("ButtonClick " + b.Key()); };
    }
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::Ctl<ui::StatusBar> StatusBar{this, "StatusBar"};
    ui::Ctl<ui::ProgressBar> Progress{this, "Progress"};
    ui::Ctl<ui::Toolbar> Toolbar{this, "Toolbar"};

  protected:
    void Design() override {
        auto& lv = ListViews[0];
        lv.View = ui::lvwReport;
        lv.Width = 6000;
        // Room for the header, 300, and exactly three rows of 240. A fourth row no longer fits,
        // which the scroll bar check relies on.
        lv.Height = 300 + 3 * 240;
        lv.ColumnHeaders.Add(-1, "name", "Name", 2000);
        lv.ColumnHeaders.Add(-1, "type", "Type", 1500);
        lv.ColumnHeaders.Add(-1, "state", "State", 1500);
        const char* rows[][3] = {
            {"gem2", "Oracle", "b"}, {"gem10", "Windows", "c"}, {"gem1", "Windows", "a"}};
        for (auto& r : rows) {
            // Keys are "k" plus the name, for example "kgem10". Column 0 is the item's own text,
            // and sub-items count from 1.
            auto& it = lv.ListItems.Add(-1, std::string("k") + r[0], r[0]);
            it.SetSubItem(1, r[1]);
            it.SetSubItem(2, r[2]);
        }
    }
};

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        // Touching the control is enough to have the designed rows; tests that need a visible
        // window call Show themselves.
        lv = &frmList::instance().ListViews[0];
    }
    void TearDown() override { ui::ResetAll(); }
    ui::ListView* lv = nullptr;

    // The item texts from top to bottom, used to check sorting.
    std::vector<std::string> Order() const {
        std::vector<std::string> r;
        for (auto& it : lv->ListItems) r.push_back(it.Text());
        return r;
    }
};

// The cases run on the same list, each starting from the order the one before left behind.
TEST_F(ListViewTest, SortingByKeyAndOrder) {
    struct Case {
        int32_t key, order;
        std::vector<std::string> expected;
    };
    // Texts are compared as text, so "gem10" comes before "gem2". Key 2 sorts by the state a, b,
    // c. In the last case Oracle comes first, and the two Windows rows stay as gem1, gem10 from
    // the case before, so the cases must keep this order.
    const std::vector<Case> cases = {
        {0, ui::lvwAscending, {"gem1", "gem10", "gem2"}},
        {0, ui::lvwDescending, {"gem2", "gem10", "gem1"}},
        {2, ui::lvwAscending, {"gem1", "gem2", "gem10"}},
        {1, ui::lvwAscending, {"gem2", "gem1", "gem10"}},  // ties keep their current order
    };
    // With Sorted on, each change of key or order below takes effect at once.
    lv->Sorted = true;
    for (const auto& c : cases) {
        lv->SortKey = c.key;
        lv->SortOrder = c.order;
        EXPECT_EQ(Order(), c.expected) << c.key << "/" << c.order;
        // Indexes are 1-based and follow the new order after each sort.
        for (int i = 1; i <= lv->ListItems.Count(); ++i) EXPECT_EQ(lv->ListItems(i).Index(), i);
    }
    lv->SortKey = 0;
    lv->SortOrder = ui::lvwAscending;
    // Passing -1 would append, but a sorted list puts "gem0" in its place, at index 1.
    lv->ListItems.Add(-1, "k0", "gem0");  // added into place while sorted
    EXPECT_EQ(lv->ListItems("k0").Index(), 1);
}

// Looks items up by key and by index, then checks the error number for each kind of wrong access.
TEST_F(ListViewTest, ItemsKeysSubItemsAndErrors) {
    auto& items = lv->ListItems;
    EXPECT_EQ(items("kgem10").SubItems(1), "Windows");
    EXPECT_EQ(items(3).ListSubItems(2).Text(), "a");
    struct Case {
        const char* name;
        std::function<void()> run;
        int32_t number;
    };
    const std::vector<Case> cases = {
        {"sub-item 0", [&] { (void)items(1).SubItems(0); }, 380},
        {"sub-item past the columns", [&] { (void)items(1).SubItems(3); }, 380},
        {"duplicate key", [&] { items.Add(-1, "kgem1", "x"); }, 35602},
        {"unknown key", [&] { (void)items("nope"); }, 35601},
        {"index past the end", [&] { (void)items(4); }, 35600},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW would check only the type, so the error is caught to compare its number. A
        // case that raises nothing is reported by ADD_FAILURE.
        try {
            c.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.name;
        }
    }
    // "gem1" was third; once the first item is gone, its index reads 2.
    items.Remove(1);
    EXPECT_EQ(items("kgem1").Index(), 2);  // live index
}

// Insertions and removals in the middle must keep positions, key lookup and sub-item texts in
// step.
TEST_F(ListViewTest, InsertsRemovalsAndSubItemObjectsKeepIndexesKeysAndTexts) {
    auto& items = lv->ListItems;
    items.Add(2, "kmid", "mid");  // before the second: the ones after it move down
    // The items are now first, gem2, mid, gem10, gem1. Removing "kgem10" leaves the four keys
    // checked below, the first of them empty.
    items.Add(1, "", "first");
    items.Remove("kgem10");
    std::vector<std::string> keys;
    for (int i = 1; i <= items.Count(); ++i) {
        EXPECT_EQ(items(i).Index(), i);
        keys.push_back(items(i).Key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"", "kgem2", "kmid", "kgem1"}));
    EXPECT_EQ(items.Find("kgem10"), nullptr);
    items.Add(-1, "kgem10", "again");  // a removed item's key is free
    // Four items were left, so the one appended is number 5.
    EXPECT_EQ(items("kgem10").Index(), 5);
    items.Clear();
    // Clear empties the key lookup too; a leftover key would lead to an item that is gone.
    EXPECT_EQ(items.Find("kgem1"), nullptr);

    // A sub-item's text goes into its object when code asks for one, and back out through it.
    auto& row = items.Add(-1, "k", "row");
    row.SetSubItem(2, "two");
    EXPECT_EQ(row.SubItems(1), "");
    // No object exists while the sub-item has only been written as text; ListSubItems creates it.
    EXPECT_EQ(row.SubItemObject(2), nullptr);
    auto& sub = row.ListSubItems(2);
    EXPECT_EQ(sub.Text(), "two");
    // From here on both ways reach one text: writing through the row shows in sub, and writing
    // through sub shows in the row.
    row.SetSubItem(2, "2");
    EXPECT_EQ(sub.Text(), "2");
    sub.Text = "II";
    EXPECT_EQ(row.SubItems(2), "II");
    EXPECT_EQ(row.SubItemObject(2), &sub);
}

// Changes selection and check marks by code first and expects an empty log, then repeats such
// actions as a user.
TEST_F(ListViewTest, SelectionByCodeRaisesNothing) {
    frmList::instance().Show();
    auto& items = lv->ListItems;
    items(2).Selected = true;
    EXPECT_EQ(lv->SelectedItem().get(), &items(2));
    items(3).Selected = true;  // single select: the other is cleared
    EXPECT_FALSE(items(2).Selected());
    // Setting no selected item also clears the mark on the item that had it.
    lv->SelectedItem = nullptr;
    EXPECT_FALSE(items(3).Selected());
    EXPECT_FALSE(lv->SelectedItem());
    // With MultiSelect on, selecting item 2 no longer clears item 1.
    lv->MultiSelect = true;
    items(1).Selected = true;
    items(2).Selected = true;
    EXPECT_TRUE(items(1).Selected());
    items(1).Checked = true;  // by code: no ItemCheck
    EXPECT_TRUE(gLog.empty());
    lv->Checkboxes = true;
    lv->UserCheckItem(items(1), false);
    lv->UserClickItem(items(3));
    lv->UserClickColumn(&lv->ColumnHeaders(2));
    lv->UserClickColumn(nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"ItemCheck gem2", "ItemClick gem1", "ColumnClick Type",
                                              "ColumnClick none"}));
}

// Turns points into a 1-based row and a 0-based column.
TEST_F(ListViewTest, HitTestsAndColumnOrder) {
    // Header 300 twips, rows 240, columns 2000 / 1500 / 1500.
    struct Case {
        float x, y;
        bool hit;
        int32_t row, column;
    };
    // For 4000,800: 800 less the header is 500, past two rows of 240, so row 3; 4000 lies between
    // 3500 and 5000, so column 2. The misses are a point in the header, one below the last row,
    // which ends at 1020, and one right of the last column, which ends at 5000.
    const std::vector<Case> cases = {
        {100, 310, true, 1, 0},  {2100, 310, true, 1, 1},  {4000, 800, true, 3, 2},
        {100, 200, false, 0, 0}, {100, 1100, false, 0, 0}, {5100, 310, false, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t row = 0, column = 0;
        EXPECT_EQ(lv->SubItemHitTest(c.x, c.y, row, column), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(lv->HitTest(c.x, c.y), &lv->ListItems(c.row));
        }
    }
    // Move "State" to the front: its sub-item is hit at the left.
    lv->ColumnHeaders("state").Position = 1;
    EXPECT_EQ(lv->ColumnHeaders("name").Position(), 2);
    EXPECT_EQ(lv->ColumnHeaders("type").Position(), 3);
    int32_t row = 0, column = 0;
    ASSERT_TRUE(lv->SubItemHitTest(100, 310, row, column));
    // The column number names the sub-item, not the place on screen: "State" is still 2 although
    // it is now leftmost.
    EXPECT_EQ(column, 2);
    // Positions run from 1 to the number of columns, here 3.
    EXPECT_THROW(lv->ColumnHeaders("name").Position = 4, rt::Error);
    EXPECT_FALSE(lv->VScrollVisible());
    // The fourth row needs 240 more than the height leaves, so the scroll bar appears.
    lv->ListItems.Add(-1, "k4", "gem4");
    EXPECT_TRUE(lv->VScrollVisible());
}

// A cancelled edit still raises AfterLabelEdit, with an empty text, and must not write that text
// to the item.
TEST_F(ListViewTest, LabelEditOnEscKeepsTheText) {
    frmList::instance().Show();
    // Starts as a text the grid does not send, so an empty result proves that the handler ran.
    std::string seen = "unset";
    frmList::instance().ListViews.on.AfterLabelEdit = [&](int, bool&, std::string& s) { seen = s; };
    lv->SelectedItem = lv->ListItems(1);
    lv->StartLabelEdit();
    lv->UserEndLabelEdit(std::nullopt);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(lv->ListItems(1).Text(), "gem2");
    lv->StartLabelEdit();
    lv->UserEndLabelEdit("gem22");
    EXPECT_EQ(lv->ListItems(1).Text(), "gem22");
}

// Checks the limits of the small controls and which toolbar buttons answer a click.
TEST_F(ListViewTest, StatusBarProgressBarAndToolbar) {
    auto& f = frmList::instance();
    auto& sb = *f.StatusBar;
    EXPECT_EQ(sb.Panels.Count(), 1);  // one panel as designed
    for (int i = 0; i < 5; ++i) sb.Panels.Add();
    sb.Panels(2).Text = "server";
    EXPECT_EQ(sb.Panels(2).Text(), "server");
    // One designed panel and five added make six, so 7 is past the end.
    EXPECT_THROW(sb.Panels(7), rt::Error);
    f.Progress->Value = 100;
    EXPECT_THROW(f.Progress->Value = 101, rt::Error);
    f.Show();
    auto& tb = *f.Toolbar;
    tb.Buttons.Add(-1, "open", "", ui::tbrDefault, 1);
    tb.Buttons.Add(-1, "grid", "", ui::tbrCheck, 2);
    tb.Buttons.Add(-1, "sep", "", ui::tbrSeparator);
    // A click on a check button presses it and raises ButtonClick. The disabled button and the
    // separator below raise nothing, so the log ends with this one line.
    tb.UserClickButton(tb.Buttons("grid"));
    EXPECT_EQ(tb.Buttons("grid").Value(), ui::tbrPressed);
    tb.Buttons("open").Enabled = false;
    tb.UserClickButton(tb.Buttons("open"));
    tb.UserClickButton(tb.Buttons("sep"));
    tb.Buttons("grid").Value = ui::tbrUnpressed;  // by code: nothing
    EXPECT_EQ(gLog, (std::vector<std::string>{"ButtonClick grid"}));
    // Aligned bars follow the form's inner area.
    f.Width = 9000;
    EXPECT_EQ(tb.Width(), f.ScaleWidth());
    EXPECT_EQ(sb.Top() + sb.Height(), f.Height() - 2 * 60 - 330);
}

}  // namespace

// Combines a multiple selection with sorting: the marks belong to the items and not to their
// positions.
TEST_F(ListViewTest, MultiSelectClicksAndSortingKeepTheSelection) {
    frmList::instance().Show();
    lv->MultiSelect = true;
    auto selected = [&] {
        std::vector<std::string> r;
        for (auto& it : lv->ListItems)
            if (it.Selected()) r.push_back(it.Text());
        // Sorted by text, so that the comparison does not depend on the row order.
        std::sort(r.begin(), r.end());
        return r;
    };
    auto& items = lv->ListItems;
    items(1).Selected = true;                     // gem2
    // With Ctrl the clicked item joins the selection and gem2 stays selected.
    lv->UserClickItem(items(3), ui::vbCtrlMask);  // gem1 added
    EXPECT_EQ(selected(), (std::vector<std::string>{"gem1", "gem2"}));
    lv->SortKey = 0;
    lv->Sorted = true;
    EXPECT_EQ(Order(), (std::vector<std::string>{"gem1", "gem10", "gem2"}));
    EXPECT_EQ(selected(), (std::vector<std::string>{"gem1", "gem2"}));
    // After the sort item 2 is gem10, which was not selected before; the click drops gem1 and
    // gem2.
    lv->UserClickItem(items(2));  // a plain click: that one alone
    EXPECT_EQ(selected(), (std::vector<std::string>{"gem10"}));
    EXPECT_EQ(lv->SelectedItem()->Text(), "gem10");
}
