// The tab strip: tabs, selection events by code and by the user, the client area.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Checks a tab strip as a collection of tabs, as a source of selection events and as a piece of
// geometry. Choosing a tab raises BeforeClick while the old tab is still selected; unless that is
// cancelled, the selection moves and Click follows. The form's handlers log these steps into gLog
// and then run optional hooks, through which a test can interfere in the middle of a selection.
// Adding, removing and clearing tabs move the selection without raising events.
std::vector<std::string> gLog;

class frmTabs : public ui::FormClass<frmTabs> {
  public:
    frmTabs() : FormClass("frmTabs") {
        TabStrips.on.BeforeClick = [this](int i, bool& Cancel) {
            // The tab being left is still the selected one here.
            auto sel = TabStrips[i].SelectedItem();
            gLog.push_back("BeforeClick " + (sel ? sel->Caption() : std::string("-")));
            // Cancel is set before the hook runs, so a hook that changes the strip does so with
            // the answer already given.
            Cancel = refuse;
            if (beforeClick) beforeClick();
        };
        TabStrips.on.Click = [this](int i) {
            // SelectedItem is the new tab by now, unlike in BeforeClick. The entry is written
            // before the hook, because a hook may unload the form.
            gLog.push_back("Click " + TabStrips[i].SelectedItem()->Caption());
            if (click) click();
        };
        TabStrips.on.GotFocus = [](int) { gLog.push_back("GotFocus"); };
        // Lets a test hold the focus in the text box: when Validate cancels, the focus cannot move
        // to the strip.
        Texts.on.Validate = [this](int, bool& Cancel) { Cancel = refuseValidate; };
    }
    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    bool refuse = false;
    bool refuseValidate = false;
    std::function<void()> beforeClick, click;

  protected:
    void Design() override {
        TabStrips[0].Move(120, 120, 5175, 4695);
        // The first tab added becomes the selected one without an event, so tests start with
        // "&General" selected.
        TabStrips[0].Tabs.Add(1, "gen", "&General");
        TabStrips[0].Tabs.Add(2, "net", "&Network");
        TabStrips[0].Tabs.Add(3, "", "Delay");
    }
};

class TabStripTest : public ::testing::Test {
  protected:
    // The log is cleared after Show, so that events raised by showing the form do not count.
    void SetUp() override {
        ui::ResetAll();
        f = &frmTabs::instance();
        f->Show();
        gLog.clear();
    }
    void TearDown() override { ui::ResetAll(); }
    ui::TabStrip& strip() { return f->TabStrips[0]; }
    // Gives the caption of the selected tab, or "-" when the strip has no selection, as after
    // Tabs.Clear.
    std::string Selected() {
        auto t = strip().SelectedItem();
        return t ? t->Caption() : "-";
    }
    frmTabs* f = nullptr;
};

TEST_F(TabStripTest, TabsAreAKeyedOneBasedCollection) {
    auto& tabs = strip().Tabs;
    ASSERT_EQ(tabs.Count(), 3);
    EXPECT_EQ(tabs(2).Caption(), "&Network");
    EXPECT_EQ(tabs("net").Index(), 2);
    EXPECT_EQ(tabs(3).Key(), "");
    auto& first = tabs.Add(1, "first", "First");  // inserted: the others move up
    EXPECT_EQ(first.Index(), 1);
    EXPECT_EQ(tabs("gen").Index(), 2);
    tabs(4).Tag = "Loaded";
    EXPECT_EQ(tabs(4).Tag(), "Loaded");

    struct Case {
        const char* name;
        std::function<void()> touch;
        int32_t error;
    };
    // The insertion above makes Count 4. Index 5 is therefore the first one past the end, and
    // position 7 lies beyond the 5 that Add would still accept. An index of -1 appends, so the
    // last Add cases fail on their key alone.
    const std::vector<Case> cases = {
        {"index 0", [&] { (void)tabs(0); }, 35600},
        {"past the end", [&] { (void)tabs(5); }, 35600},
        {"add beyond Count + 1", [&] { tabs.Add(7); }, 35600},
        {"unknown key", [&] { (void)tabs("nope"); }, 35601},
        {"key in use", [&] { tabs.Add(-1, "gen"); }, 35602},
        {"numeric key", [&] { tabs.Add(-1, "12"); }, 35603},
        {"nothing selected", [&] { strip().SelectedItem = nullptr; }, 380},
    };
    for (const auto& c : cases) {
        try {
            c.touch();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.name;
        }
    }
    // Neither the insertion nor the refused calls raised a selection event.
    EXPECT_TRUE(gLog.empty());
}

TEST_F(TabStripTest, SelectionEvents) {
    struct Case {
        const char* name;
        std::function<void(frmTabs&)> act;
        bool refuse;
        std::vector<std::string> expected;
        std::string selected;
    };
    const std::vector<Case> cases = {
        {"SelectedItem by code",
         [](frmTabs& f) { f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(2); },
         false,
         {"BeforeClick &General", "Click &Network"},
         "&Network"},
        {"the tab already selected raises both",
         [](frmTabs& f) { f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(1); },
         false,
         {"BeforeClick &General", "Click &General"},
         "&General"},
        {"Cancel keeps the selection",
         [](frmTabs& f) { f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(3); },
         true,
         {"BeforeClick &General"},
         "&General"},
        {"Tab.Selected = True",
         [](frmTabs& f) { f.TabStrips[0].Tabs(3).Selected = true; },
         false,
         {"BeforeClick &General", "Click Delay"},
         "Delay"},
        {"Tab.Selected = False changes nothing",
         [](frmTabs& f) { f.TabStrips[0].Tabs(1).Selected = false; },
         false,
         {},
         "&General"},
        {"a person's click takes the focus first",
         [](frmTabs& f) {
             // The focus has to start elsewhere, or the strip would have no GotFocus to report
             // ahead of the selection events.
             f.Texts[0].SetFocus();
             f.TabStrips[0].UserClickTab(f.TabStrips[0].Tabs(2));
         },
         false,
         {"GotFocus", "BeforeClick &General", "Click &Network"},
         "&Network"},
        {"a tab chosen by keys leaves the focus",
         [](frmTabs& f) { f.TabStrips[0].UserSelectTab(f.TabStrips[0].Tabs(2)); },
         false,
         {"BeforeClick &General", "Click &Network"},
         "&Network"},
        {"a click on a disabled strip does nothing",
         [](frmTabs& f) {
             // The disabled strip takes neither the focus nor the click, so not even GotFocus is
             // logged.
             f.TabStrips[0].Enabled = false;
             f.TabStrips[0].UserClickTab(f.TabStrips[0].Tabs(2));
         },
         false,
         {},
         "&General"},
        {"code selects on a hidden strip",
         [](frmTabs& f) {
             f.TabStrips[0].Visible = false;
             f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(2);
         },
         false,
         {"BeforeClick &General", "Click &Network"},
         "&Network"},
        {"Validate of the focused box refuses the click",
         [](frmTabs& f) {
             // The click first asks for the focus. Validate refuses to give it up, and the
             // selection is never reached: no GotFocus, no BeforeClick.
             f.Texts[0].SetFocus();
             f.refuseValidate = true;
             f.TabStrips[0].UserClickTab(f.TabStrips[0].Tabs(2));
         },
         false,
         {},
         "&General"},
    };
    for (const auto& c : cases) {
        ui::ResetAll();
        // ResetAll ends the previous form, so f is fetched again before Selected() and strip() use
        // it.
        f = &frmTabs::instance();
        f->Show();
        f->refuse = c.refuse;
        gLog.clear();
        c.act(*f);
        EXPECT_EQ(gLog, c.expected) << c.name;
        EXPECT_EQ(Selected(), c.selected) << c.name;
        // SelectedItem and the tabs' own Selected flags must agree: exactly one flag is set, also
        // after a refused or ignored click.
        int selectedFlags = 0;
        for (auto& t : strip().Tabs) selectedFlags += t.Selected() ? 1 : 0;
        EXPECT_EQ(selectedFlags, 1) << c.name;
    }
}

TEST_F(TabStripTest, SelectionFollowsAddRemoveAndClearQuietly) {
    auto& tabs = strip().Tabs;
    EXPECT_EQ(Selected(), "&General");  // the first tab added
    strip().SelectedItem = tabs(2);
    // Selecting by code raised two events; they are dropped so that the check for an empty log
    // below covers the collection changes alone.
    gLog.clear();
    // Network was tab 2 of 3. Delay moves up to position 2 and takes over the selection.
    tabs.Remove("net");  // the tab taking its place
    EXPECT_EQ(Selected(), "Delay");
    tabs.Remove(2);  // the last one: the new last
    EXPECT_EQ(Selected(), "&General");
    EXPECT_TRUE(tabs(1).Selected());
    tabs.Clear();
    EXPECT_EQ(strip().SelectedItem().get(), nullptr);
    auto& again = tabs.Add(-1, "", "Policy");
    EXPECT_EQ(Selected(), "Policy");
    EXPECT_TRUE(again.Selected());
    tabs.Add(-1, "", "Attention");
    EXPECT_EQ(Selected(), "Policy");  // only the first of an empty strip
    EXPECT_TRUE(gLog.empty());
    // A removed tab belongs to nothing and cannot be selected.
    auto gone = tabs.Shared(2);
    // The shared handle keeps the tab object alive after its removal, so its Index of 0 and its
    // missing strip can still be read.
    tabs.Remove(2);
    EXPECT_EQ(gone->Index(), 0);
    EXPECT_EQ(gone->Strip(), nullptr);
    EXPECT_THROW(strip().SelectedItem = gone, rt::Error);
}

TEST_F(TabStripTest, HandlersMayChangeTheStripInsideTheEvents) {
    // BeforeClick removes the tab being chosen: no Click, no selection of a removed tab.
    f->beforeClick = [this] { strip().Tabs.Remove(2); };
    // The tab is looked up before the events start, so the strip must check after BeforeClick that
    // it still belongs to it.
    strip().SelectedItem = strip().Tabs(2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"BeforeClick &General"}));
    EXPECT_EQ(Selected(), "&General");
    // Click unloads the form: the selection ends there.
    f->beforeClick = nullptr;
    f->click = [this] { f->Unload(); };
    gLog.clear();
    // Network was removed above, so position 2 is Delay now.
    strip().SelectedItem = strip().Tabs(2);
    EXPECT_EQ(gLog, (std::vector<std::string>{"BeforeClick &General", "Click Delay"}));
    EXPECT_FALSE(f->IsLoaded());
    // The next load makes the design-time tabs again.
    f->click = nullptr;
    // The form object outlives Unload, so f can still be used. Reaching the strip through it
    // brings back three tabs, the removed Network among them.
    EXPECT_EQ(strip().Tabs.Count(), 3);
    EXPECT_EQ(Selected(), "&General");
}

TEST_F(TabStripTest, ClientAreaAndTabGeometry) {
    // Twips per pixel: 1440 twips to the inch at 96 pixels to the inch.
    const int32_t tpp = 15;
    const int32_t row = strip().TabRowTwips();
    // 20 pixels or 300 twips. With a border of 2 pixels the client area starts at 120 + 30 = 150
    // across and 120 + 300 + 30 = 450 down.
    EXPECT_EQ(row, (13 + 7) * tpp);  // an 8.25-point line is 13 pixels
    EXPECT_EQ(strip().ClientLeft(), 120 + 2 * tpp);
    EXPECT_EQ(strip().ClientTop(), 120 + row + 2 * tpp);
    EXPECT_EQ(strip().ClientWidth(), 5175 - 4 * tpp);
    EXPECT_EQ(strip().ClientHeight(), 4695 - row - 4 * tpp);

    // The strip grows until its client height is a frame's height.
    f->Frames[0].Height = 2000;
    // The difference in brackets is what row and borders take, 300 + 60 = 360 twips, so the strip
    // becomes 2360 high.
    strip().Height = f->Frames[0].Height() + (strip().Height() - strip().ClientHeight());
    EXPECT_EQ(strip().ClientHeight(), 2000);
    strip().Height = 100;
    // 100 twips are less than the 360 needed for row and borders; the client height stops at 0 and
    // does not turn negative.
    EXPECT_EQ(strip().ClientHeight(), 0);

    // Tabs side by side from the left border; "&" takes no room.
    auto& tabs = strip().Tabs;
    EXPECT_EQ(tabs(1).Left(), 120 + 2 * tpp);
    // 49 pixels of text plus 28 of padding make 77 pixels, or 1155 twips.
    EXPECT_EQ(tabs(1).Width(), (7 * 7 + 28) * tpp);  // "General": 7 characters of 7 pixels
    EXPECT_EQ(tabs(2).Left(), tabs(1).Left() + tabs(1).Width());
    EXPECT_EQ(tabs(3).Width(), (5 * 7 + 28) * tpp);
    EXPECT_EQ(tabs(1).Top(), 120 + 2 * tpp);
    EXPECT_EQ(tabs(1).Top() + tabs(1).Height(), 120 + row);

    // The hit test takes the strip's own coordinates, edges as the rectangles say.
    struct Case {
        float x, y;
        const char* expected;
    };
    // Tab positions include the strip's own offset of 120, which the hit test does not want. The
    // second tab starts at 30 + 1155 = 1185 in the strip's coordinates.
    const float left2 = static_cast<float>(tabs(2).Left() - 120), top = static_cast<float>(2 * tpp);
    // Left and top edges belong to a tab, right and bottom edges do not. 1185 hits Network and
    // 1184 still hits General; y = 30 is inside, while 29 and 300 are outside.
    const std::vector<Case> cases = {
        {left2, top, "&Network"},
        {left2 - 1, top, "&General"},
        {left2, top - 1, nullptr},
        {left2, static_cast<float>(row), nullptr},  // the pane
        {static_cast<float>(tabs(3).Left() - 120 + tabs(3).Width()), top, nullptr},
    };
    for (const auto& c : cases) {
        ui::Tab* hit = strip().HitTest(c.x, c.y);
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(hit->Caption(), c.expected);
        }
    }
    // A bold, larger font widens the tabs and heightens the row.
    strip().FontBold = true;
    // Bold characters count 8 pixels instead of 7: 56 + 28 = 84 pixels.
    EXPECT_EQ(tabs(1).Width(), (7 * 8 + 28) * tpp);
    strip().FontSize = 12;
    EXPECT_GT(strip().TabRowTwips(), row);
}

}  // namespace
