// The shared property list on a window's own list view: columns, rows by
// offset, masking, the edit gate and what an ended edit stores.
#include "EventSourcesTest.h"
#include "core/PropertyList.h"
#include "eventsources/frmPlatformProperties.h"

using namespace eventsourcestest;

namespace {

// Gives the tests a bare window that owns one list view, element 0, so the property list is bound
// to a control on a real form.
class ListHost : public ui::FormClass<ListHost> {
  public:
    ListHost() : FormClass("frmListHost") {}
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
};

class PropertyListTest : public EventSourcesTest {};

}  // namespace

// A name counts as a password when "password" occurs anywhere in it, whatever the case; the space
// in "Pass word" breaks the match.
TEST_F(PropertyListTest, PasswordNamesAndMasks) {
    struct Case {
        const char* name;
        bool password;
    };
    for (auto c : {Case{"Password", true}, Case{"db password", true}, Case{"PassWordHint", true},
                   Case{"Pass word", false}, Case{"User", false}})
        EXPECT_EQ(core::IsPasswordProperty(c.name), c.password) << c.name;
    EXPECT_EQ(core::PasswordCharStr("abc"), "***");
    EXPECT_EQ(core::PasswordCharStr(""), "");
}

TEST_F(PropertyListTest, RowsGateAndStore) {
    auto& host = ListHost::instance();
    host.Show();
    core::PropertyList list;
    list.Bind(host.ListViews[0], 1, core::PropertyList::NiceNames::PasswordsOnly);
    // Of the 5090 given, Value takes 3000 and Name 2000, which leaves 90 over. A list view edits
    // in place only an item's own text, its first column, so Value is column 1 although Name is
    // displayed first.
    list.SetColumns(5090);
    auto& lv = host.ListViews[0];
    EXPECT_EQ(lv.ColumnHeaders(1).Text(), "Value");
    EXPECT_EQ(lv.ColumnHeaders(1).Width(), 3000);
    EXPECT_EQ(lv.ColumnHeaders(2).Width(), 2000);
    EXPECT_EQ(lv.ColumnHeaders.DisplayOrder().front()->Text(), "Name");
    std::vector<std::string> names{" plain name", " db password"}, values{"v1", "secret"};
    // The extra pair becomes row 1 and pushes the vectors down by one: row 2 shows names[0] and
    // row 3 names[1].
    list.Fill(names, values, {{"Virtual", "shown"}});
    ASSERT_EQ(lv.ListItems.Count(), 3);
    EXPECT_EQ(lv.ListItems(2).SubItems(1), " plain name");  // passwords only are made nice
    EXPECT_EQ(lv.ListItems(3).SubItems(1), "Db password");
    EXPECT_EQ(lv.ListItems(3).Text(), "******");

    bool changed = false;
    bool cancel = false;
    // Row 1 has no entry in the vectors, so the gate cancels the edit and returns -1 instead of an
    // index.
    lv.SelectedItem = lv.ListItems(1);
    EXPECT_EQ(list.BeforeLabelEdit(cancel, names, values, changed, host), -1);
    EXPECT_TRUE(cancel);
    cancel = false;
    lv.SelectedItem = lv.ListItems(2);
    EXPECT_EQ(list.BeforeLabelEdit(cancel, names, values, changed, host), 0);
    EXPECT_FALSE(cancel);
    // The index that BeforeLabelEdit returned, 0 for row 2, tells AfterLabelEdit which value to
    // overwrite.
    list.AfterLabelEdit(0, cancel, "v2", values, changed);
    EXPECT_EQ(values[0], "v2");
    EXPECT_TRUE(changed);
    // A password row never opens in place: it goes to the password dialog, here cancelled.
    lv.SelectedItem = lv.ListItems(3);
    // The script must be in place before the call, because the modal dialog opens and closes
    // inside BeforeLabelEdit.
    int shown = 0;
    ui::headless().ScriptModal("frmPasswordProperty", [&](ui::Form& f) {
        ++shown;
        f.UserPressEscape();
    });
    EXPECT_EQ(list.BeforeLabelEdit(cancel, names, values, changed, host), -1);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(values[1], "secret");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(PropertyListTest, TheContextMenuEditStartsTheEditOfTheRowUnderThePointer) {
    auto& d = frmPlatformProperties::instance();
    d.Platform(Source(Lab(), "Grouping Windows"));
    d.Show();
    ui::DoEvents();
    auto& lv = d.ListViews[0];
    // The menu choice is scripted first since the popup is answered during the mouse call. The
    // pointer is at 20 + 32 + 8 = 60 pixels, the middle of row 3, times 15 twips per pixel = 900.
    ui::headless().ScriptPopup("mnuPlatformPropertiesEdit");
    // Row 3 lies below the 20-pixel header and two 16-pixel rows.
    d.ListViews_MouseDown(0, ui::vbRightButton, 0, 100, (20 + 2 * 16 + 8) * 15.0f);
    ASSERT_EQ(ui::headless().Popups().size(), 1u);
    EXPECT_EQ(ui::headless().Popups()[0].menu, "mnuPlatformProperties");
    EXPECT_EQ(lv.SelectedItem.Raw().get(), &lv.ListItems(3));
    EXPECT_EQ(lv.EditingItem(), &lv.ListItems(3));
}
