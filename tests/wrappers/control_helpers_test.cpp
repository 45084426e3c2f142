// Common-control helpers on the controls, column order, and the window and
// list-view helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommonControlFunc.h"
#include "core/MListViewEx.h"
#include "rt/Error.h"
#include "ui/UI.h"

namespace {

using Order = std::vector<int32_t>;

class frmHelpers : public ui::FormClass<frmHelpers> {
  public:
    frmHelpers() : FormClass("frmHelpers") {}
    ui::Ctl<ui::TreeView> tvwTree{this, "tvwTree"};
    ui::Ctl<ui::ListView> lvwList{this, "lvwList"};
    ui::Ctl<ui::ListBox> lstBox{this, "lstBox"};
    ui::Ctl<ui::TextBox> txtBox{this, "txtBox"};
};

class ControlHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resetting comes first because the form and control pointers are taken from the instance
        // that exists afterwards.
        ui::ResetAll();
        form = &frmHelpers::instance();
        tree = &form->tvwTree.get();
        list = &form->lvwList.get();
        // Columns and their header are shown only in report view, and the hit tests and column
        // order depend on them.
        list->View = ui::lvwReport;
    }
    void TearDown() override { ui::ResetAll(); }
    void Columns(int n) {
        // With 15 twips to a pixel, 1440 twips make each column 96 pixels wide.
        for (int i = 0; i < n; ++i) list->ColumnHeaders.Add(-1, {}, "c" + std::to_string(i), 1440);
    }
    frmHelpers* form = nullptr;
    ui::TreeView* tree = nullptr;
    ui::ListView* list = nullptr;
};

TEST_F(ControlHelpersTest, TreeViewHitTestGivesTheSelectedLabel) {
    float left = -1, top = -1, width = -1, height = -1;
    // Nothing is selected yet, so the answer is 1 and the four outputs keep their values. An
    // answer of 0 means the rectangle was filled in.
    EXPECT_EQ(CommonControlFunc::TreeViewHitTest(*tree, left, top, width, height), 1);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(height, -1);

    ui::Node& root = tree->Nodes.Add({}, {}, "r", "Root");
    ui::Node& child = tree->Nodes.Add("r", ui::tvwChild, "c", "Child node");
    // The child's row is shown only while its parent is expanded, and LabelRect is needed for the
    // expected values.
    root.Expanded = true;
    tree->SelectedItem = ui::Ref<ui::Node>(&child);
    auto label = tree->LabelRect(child);
    ASSERT_TRUE(label);
    EXPECT_EQ(CommonControlFunc::TreeViewHitTest(*tree, left, top, width, height), 0);
    EXPECT_EQ(left, static_cast<float>(label->left));
    EXPECT_EQ(top, static_cast<float>(label->top));
    EXPECT_EQ(width, static_cast<float>(label->width + 15));  // one pixel more
    EXPECT_EQ(height, static_cast<float>(label->height + 15));

    // A selected node whose row is not shown has no rectangle.
    root.Expanded = false;
    // The child is selected again after the collapse, so the case stays a selected but hidden node
    // even if collapsing moved the selection.
    tree->SelectedItem = ui::Ref<ui::Node>(&child);
    left = -1;
    EXPECT_EQ(CommonControlFunc::TreeViewHitTest(*tree, left, top, width, height), 1);
    EXPECT_EQ(left, -1);
}

TEST_F(ControlHelpersTest, ListViewSubItemHitTest) {
    Columns(2);
    for (const char* t : {"a", "b", "c"}) list->ListItems.Add(-1, {}, t);
    const int32_t header = list->HeaderTwips(), row = list->RowTwips();
    // Items count from 1 and subitems from 0. The second column starts at 1440 twips, which is
    // pixel 96, and 1442 / 15 also comes to pixel 96, so that point just falls into it. Both
    // columns end at 2880, which leaves 3000 outside. The -5 values are the starting values,
    // showing that a miss writes nothing.
    const struct {
        float x, y;
        int32_t answer, item, subItem;
    } cases[] = {
        {10, static_cast<float>(header + 10), 0, 1, 0},
        {1500, static_cast<float>(header + 10), 0, 1, 1},
        {1442, static_cast<float>(header + row + 1), 0, 2, 1},        // taken to whole pixels
        {100, static_cast<float>(header + 3 * row + 10), 1, -5, -5},  // below the last row
        {3000, static_cast<float>(header + 10), 1, -5, -5},           // beside the columns
    };
    for (const auto& c : cases) {
        float x = c.x, y = c.y;
        int32_t item = -5, subItem = -5;
        EXPECT_EQ(CommonControlFunc::ListViewSubItemHitTest(*list, x, y, item, subItem), c.answer)
            << c.x << "," << c.y;
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(subItem, c.subItem);
    }
}

TEST_F(ControlHelpersTest, NodePositionAndDragData) {
    ui::Node& p = tree->Nodes.Add({}, {}, "p", "p");
    std::vector<ui::Node*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(&tree->Nodes.Add("p", ui::tvwChild, {}, "k"));
    EXPECT_EQ(CommonControlFunc::GetNodePosition(p), 1);
    // Positions count from 1 among the children of the same parent, so the parent itself does not
    // shift them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CommonControlFunc::GetNodePosition(*kids[i]), i + 1);

    ui::DataObject data;
    CommonControlFunc::SetDragData(data, "\"a\"", -16000);
    EXPECT_TRUE(data.GetFormat(-16000));
    // Each character takes two bytes with the low byte first, and no terminator follows.
    EXPECT_EQ(data.GetData(-16000), (std::vector<uint8_t>{'"', 0, 'a', 0, '"', 0}));
}

TEST_F(ControlHelpersTest, ListBoxHorizontalExtent) {
    ui::ListBox& box = form->lstBox.get();
    box.Width = 1500;
    CommonControlFunc::SetListBoxHorizontalExtent(box);
    EXPECT_EQ(box.HorizontalExtent(), 0);  // empty

    box.AddItem("short");
    // This checks the assumption behind the next expectation: the short text fits into the box
    // even with the four blanks that the helper adds to the measured width.
    EXPECT_LT(form->TextWidth("short    "), 1500);
    EXPECT_EQ(&CommonControlFunc::SetListBoxHorizontalExtent(box), &box);
    EXPECT_EQ(box.HorizontalExtent(), 0);  // wide enough

    const std::string wide(60, 'w');
    box.AddItem(wide);
    CommonControlFunc::SetListBoxHorizontalExtent(box);
    // The extent is in pixels while TextWidth gives twips, hence the division by 15.
    EXPECT_EQ(box.HorizontalExtent(), form->TextWidth(wide + "    ") / 15);
}

TEST_F(ControlHelpersTest, TextBoxScrollBarOnlyWhenNeeded) {
    ui::TextBox& box = form->txtBox.get();
    box.MultiLine = true;
    box.Text = std::string(40, 'x');
    const int32_t textWidth = form->TextWidth(box.Text()), textHeight = form->TextHeight(box.Text());
    box.Height = 2 * textHeight;  // two lines fit
    // Half the text width plus 60 twips lets the text fit on the two visible lines, and a single
    // twip less already calls for the bar. The last case follows one with the bar shown, so it
    // also checks that the bar is taken away again.
    const struct {
        int32_t width;
        bool shown;
    } cases[] = {{textWidth / 2 + 60, false}, {textWidth / 2 + 59, true}, {textWidth + 60, false}};
    for (const auto& c : cases) {
        box.Width = c.width;
        EXPECT_EQ(&CommonControlFunc::SetTextBoxScrollBars(box), &box);
        EXPECT_EQ(box.VScrollVisible(), c.shown) << c.width;
    }
}

TEST_F(ControlHelpersTest, ColumnOrder) {
    Columns(3);
    EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{0, 1, 2}));
    EXPECT_TRUE(MListViewEx::SetListViewColumnOrder(*list, {2, 0, 1}));
    EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{2, 0, 1}));
    // The order lists column indexes counted from 0, from left to right. In {2, 0, 1} the third
    // header, index 2, comes first and so has position 1.
    EXPECT_EQ(list->ColumnHeaders(3).Position(), 1);
    // In turn these are empty, too short, too long, have a column twice, and name a column that
    // does not exist. Each must leave the earlier order as it was.
    for (const Order& bad : {Order{}, Order{1, 0}, Order{0, 1, 2, 3}, Order{0, 0, 1}, Order{0, 1, 3}}) {
        EXPECT_FALSE(MListViewEx::SetListViewColumnOrder(*list, bad));
        EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{2, 0, 1}));
    }
    list->ColumnHeaders.Clear();
    EXPECT_THROW(MListViewEx::GetListViewColumnOrder(*list), rt::Error);
}

TEST_F(ControlHelpersTest, MoveListViewColumnSwapsTwoColumns) {
    Columns(2);
    PublicsVrdgui::MoveListViewColumn(*list);
    EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{1, 0}));
    PublicsVrdgui::MoveListViewColumn(*list);
    EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{0, 1}));
    // This adds a third column to the two already there. With three columns the helper does
    // nothing.
    Columns(1);
    PublicsVrdgui::MoveListViewColumn(*list);
    EXPECT_EQ(MListViewEx::GetListViewColumnOrder(*list), (Order{0, 1, 2}));
}

TEST_F(ControlHelpersTest, ListViewHasItemText) {
    EXPECT_FALSE(PublicsVrdgui::ListViewHasItemText("a", *list));
    list->ListItems.Add(-1, {}, "alpha");
    list->ListItems.Add(-1, {}, "Beta");
    EXPECT_TRUE(PublicsVrdgui::ListViewHasItemText("Beta", *list));
    // The text must match in case and in full length, so "alph" does not find "alpha".
    EXPECT_FALSE(PublicsVrdgui::ListViewHasItemText("beta", *list));
    EXPECT_FALSE(PublicsVrdgui::ListViewHasItemText("alph", *list));
}

TEST_F(ControlHelpersTest, WindowRectInTwips) {
    form->Move(150, 300, 1500, 750);  // 100 x 50 pixels at (10, 20)
    float left = -1, top = -1, width = -1, height = -1;
    EXPECT_EQ(PublicsVrdgui::GetWindowRectTwips(form, left, top, width, height), 0);
    EXPECT_EQ(left, 150);
    EXPECT_EQ(top, 300);
    // Width and height come out one pixel larger than the form: (100 + 1) * 15 is 1515 and (50 +
    // 1) * 15 is 765.
    EXPECT_EQ(width, 1515);
    EXPECT_EQ(height, 765);

    float untouched = -1;
    EXPECT_EQ(PublicsVrdgui::GetWindowRectTwips(nullptr, untouched, top, width, height), 1);
    EXPECT_EQ(untouched, -1);
    // An unloaded form is answered like a null one, with 1 and the output left alone, even though
    // the form pointer itself is not null.
    form->Unload();
    EXPECT_EQ(PublicsVrdgui::GetWindowRectTwips(form, untouched, top, width, height), 1);
    EXPECT_EQ(untouched, -1);
}

}  // namespace
