// The mail and excerpt settings window: the general settings, a database's
// mail groups edited in the engine's buffer and saved on OK, its keys, its
// layout and splitters.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "reporting/frmMDIMailExcerpts.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"

namespace {

using W = frmMDIMailExcerpts;

// Fixture for the window's tests. Its helpers fetch the window through instance() at each call and
// hold no pointer to it, so a test can close the window with OK or Cancel, open it again and go on
// using the same helpers.
class MailWindow : public support::ConsoleTest {
  protected:
    W& w() { return W::instance(); }
    // The scenario, the frame loaded, the window opened as the frame opens it.
    W& Open(const std::string& scenario = "emailexcerptswithtegs") {
        // A scenario is started only when none is running. A second Open() in a test therefore
        // keeps the store, the saved edits and the recorded calls of the first, and its scenario
        // argument has no effect.
        if (!app) StartScenario(scenario);
        frmMain& f = frmMain::instance();
        f.Load();
        // Starts as false, so the check below holds only if the frame itself sets it.
        bool allowed = false;
        f.MailExcerptSettings(false, false, allowed);
        EXPECT_TRUE(allowed);
        return w();
    }
    // A scenario of emailexcerptswithtegs with other experts and GEM1's groups.
    void StartWithExperts(const nlohmann::json& experts, const nlohmann::json& groups) {
        // Only the experts and GEM1's groups are given here; the rest is left to the base
        // scenario.
        nlohmann::json doc = {{"description", "test scenario"},
                              {"base", "emailexcerptswithtegs"},
                              {"experts", experts},
                              {"databases", {{{"name", "GEM1"}, {"mailGroups", groups}}}}};
        // The file has to be written before StartScenario names it. The folder is kept in the
        // member, because a local one would be gone when this method returns.
        data.emplace().Write("written", doc.dump());
        StartScenario("written");
    }
    // Tabs count from 1: General is 1, GEM1 is 2 and GEM2 is 3 in the default scenario.
    void Tab(int index) { w().TabStrips[0].SelectedItem = w().TabStrips[0].Tabs(index); }
    std::string TabCaption() { return w().TabStrips[0].SelectedItem()->Caption(); }
    ui::ListView& Groups() { return w().ListViews[W::ListGroups]; }
    ui::ListView& Experts() { return w().ListViews[W::ListExperts]; }
    ui::TextBox& Recipients() { return w().RichTextBox[W::Recipients]; }
    // One "address|experts" string for each list entry, in list order. Stored() uses the same
    // form, so window and engine can be compared with the same literals.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (auto& i : Groups().ListItems) out.push_back(i.Text() + "|" + i.SubItems(1));
        return out;
    }
    // Keys, not captions, in the order of the experts list and not in the order they were ticked.
    std::vector<std::string> Checked() {
        std::vector<std::string> out;
        for (auto& i : Experts().ListItems)
            if (i.Checked()) out.push_back(i.Key());
        return out;
    }
    // The groups the engine holds for a database, read afresh.
    std::vector<std::string> Stored(const std::string& db) {
        app->Databases()->Refresh();
        auto settings = app->Databases()->Item(db)->MailSettings();
        settings->Load();
        std::vector<std::string> out;
        for (auto& g : settings->Items()) out.push_back(g->Address() + "|" + g->Experts());
        app->Databases()->Refresh();
        return out;
    }
    // Counts exact matches in the engine's record of calls. The record keeps growing through a
    // test, so a check on a single step has to compare with a count taken before it.
    size_t Calls(const std::string& member) {
        auto calls = app->UnitTestCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), member));
    }
    // Runs the click handler directly. It does so for a disabled button too, which the empty-list
    // test relies on.
    void Click(int command) { w().Commands_Click(command); }

    // Filled only by tests that write their own scenario.
    std::optional<support::ScenarioFolder> data;
};

// ---------------------------------------------------------------- texts

TEST(MailTexts, TheRecipientsBoxAndTheGroupTextBothWays) {
    // Both tables share this layout. The first converts box to address, the second address to box.
    struct Case {
        const char* box;
        const char* address;
    };
    // Only a line end separates recipients. A blank inside a line is dropped, so "rc pt1" becomes
    // the single address "rcpt1" and not two.
    const Case toText[] = {
        {"rcpt1\r\nrcpt2\r\n", "rcpt1,rcpt2"},  // three lines, the last empty
        {"rcpt1\nrcpt2\n\n", "rcpt1,rcpt2"},
        {"rc pt1", "rcpt1"},
        {"rc\tpt1\r\n\r\nrcpt2", "rcpt1,rcpt2"},  // tab and CR dropped, the blank line gone
        {"\n\nrcpt1", "rcpt1"},
        {"", ""},
        {"\r\n", ""},
    };
    for (const auto& c : toText) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(W::AddressText(c.box), c.address);
    }
    // Empty pieces between commas are skipped and each remaining one gets its own CR LF.
    // "rcpt1,,rcpt2," splits into four pieces, two of them empty, and gives two lines. Going there
    // and back therefore tidies a text: this one would return as "rcpt1,rcpt2".
    const Case toBox[] = {
        {"rcpt1\r\nrcpt2\r\n", "rcpt1,,rcpt2,"},
        {"a@x\r\n", "a@x"},
        {"", ""},
        {"", ",,"},
    };
    for (const auto& c : toBox) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(W::RecipientLines(c.address), c.box);
    }
}

// ---------------------------------------------------------------- opening, tabs

TEST_F(MailWindow, OpensOnGeneralWithOneTabPerGemDatabase) {
    Open();
    ASSERT_TRUE(w().IsLoaded());
    std::vector<std::string> tabs;
    for (auto& t : w().TabStrips[0].Tabs) tabs.push_back(t.Caption());
    EXPECT_EQ(tabs, (std::vector<std::string>{"General", "GEM1", "GEM2"}));  // not the Real-time Database
    EXPECT_EQ(TabCaption(), "General");
    EXPECT_TRUE(w().Frames[W::FrameGeneral].Visible());
    EXPECT_FALSE(w().Commands[W::CommandAdd].Enabled());
    EXPECT_EQ(w().Texts[W::TextMailHost].Text(), "mail.lab.example");
    EXPECT_EQ(w().Texts[W::TextUserName].Text(), "vexil");
    EXPECT_EQ(w().Texts[W::TextServerBase].Text(), "http://vexil.lab.example");
    // No password is stored in this scenario. A stored one would show as the mask.
    EXPECT_EQ(w().Texts[W::TextPassword].Text(), "");
    EXPECT_EQ(w().Texts[W::TextWarning].Text(), W::kWarning);
    EXPECT_FALSE(w().GeneralChanged());  // the first activation's fill is no edit
    // The coverage hook raised once in Form_Load, reported without a box.
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());

    Tab(2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"audit@lab.example|overview",
                                                   "ops@lab.example,admin@lab.example|logons,Logons"}));
    // The first group is shown, and is the selected entry.
    EXPECT_EQ(w().CurrentGroupItem(), &Groups().ListItems(1));
    EXPECT_EQ(Groups().SelectedItem().get(), &Groups().ListItems(1));
    EXPECT_EQ(Recipients().Text(), "audit@lab.example\r\n");
    EXPECT_EQ(Checked(), std::vector<std::string>{"overview"});
    Groups().UserClickItem(Groups().ListItems(2));
    EXPECT_EQ(Recipients().Text(), "ops@lab.example\r\nadmin@lab.example\r\n");
    // The two keys differ only in case and are separate experts, so both must be ticked.
    EXPECT_EQ(Checked(), (std::vector<std::string>{"logons", "Logons"}));
    EXPECT_FALSE(w().GroupsChanged());  // showing is no edit
    EXPECT_TRUE(w().Commands[W::CommandDelete].Enabled());
}

TEST_F(MailWindow, ExpertsAreCheckedByExactKeyAndWrittenInListOrder) {
    // The names are chosen to catch loose matching. With "A,AB" in the first group, a search for
    // part of a name could confuse A with AB, and one that ignores case would also tick "a".
    StartWithExperts({{{"name", "A"}, {"description", "a1"}},
                      {{"name", "AB"}, {"description", "a2"}},
                      {{"name", "B"}, {"description", "b"}},
                      {{"name", "a"}, {"description", "lower a"}}},
                     {{{"address", "x@y"}, {"experts", "A,AB"}}, {{"address", "z@y"}, {"experts", ""}}});
    Open();
    Tab(2);
    EXPECT_EQ(Checked(), (std::vector<std::string>{"A", "AB"}));
    Groups().UserClickItem(Groups().ListItems(2));
    EXPECT_TRUE(Checked().empty());
    // B is ticked before A, yet the group's text reads "A,B", because it follows the order of the
    // experts list.
    Experts().UserCheckItem(Experts().ListItems("B"), true);
    Experts().UserCheckItem(Experts().ListItems("A"), true);
    EXPECT_EQ(Groups().ListItems(2).SubItems(1), "A,B");
    EXPECT_TRUE(w().GroupsChanged());
    Click(W::CommandOK);
    EXPECT_EQ(Stored("GEM1"), (std::vector<std::string>{"x@y|A,AB", "z@y|A,B"}));
}

TEST_F(MailWindow, TypedRecipientsGoIntoTheGroupShown) {
    Open();
    Tab(2);
    // The text goes through the same clean-up as in AddressText: the blank in "ne w2" is dropped
    // and the last line end adds no empty address.
    Recipients().UserSetText("new1@lab.example\r\nne w2@lab.example\r\n");
    EXPECT_EQ(Groups().ListItems(1).Text(), "new1@lab.example,new2@lab.example");
    EXPECT_TRUE(w().GroupsChanged());
    Click(W::CommandOK);
    // Editing the recipients leaves the group's experts as they were.
    EXPECT_EQ(Stored("GEM1")[0], "new1@lab.example,new2@lab.example|overview");
}

// ---------------------------------------------------------------- add and delete

TEST_F(MailWindow, InsertAndDeleteActOnlyInTheGroupList) {
    Open();
    Tab(2);
    struct Case {
        const char* where;
        ui::Control* control;
        int key;
        size_t entries;
    };
    // The cases run in this order on one window, so each count builds on the one before: the first
    // four leave the two groups alone, Insert makes three, and Delete brings them back to two.
    const Case cases[] = {
        {"Insert in the experts list", &Experts(), ui::vbKeyInsert, 2},
        {"Delete in the experts list", &Experts(), ui::vbKeyDelete, 2},
        {"Insert in the recipients box", &Recipients(), ui::vbKeyInsert, 2},
        {"Delete in the recipients box", &Recipients(), ui::vbKeyDelete, 2},
        {"Insert in the group list", &Groups(), ui::vbKeyInsert, 3},
        {"Delete in the group list", &Groups(), ui::vbKeyDelete, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        c.control->UserKeyDown(c.key);
        EXPECT_EQ(Groups().ListItems.Count(), static_cast<int32_t>(c.entries));
    }
}

TEST_F(MailWindow, AddShowsThePlaceholderAndDeleteTakesTheGroupShown) {
    Open();
    Tab(2);
    Click(W::CommandAdd);
    ASSERT_EQ(Groups().ListItems.Count(), 3);
    EXPECT_EQ(Groups().ListItems(3).Text(), W::kPlaceholder);
    EXPECT_EQ(w().CurrentGroupItem(), &Groups().ListItems(3));
    EXPECT_EQ(Recipients().Text(), std::string(W::kPlaceholder) + "\r\n");
    EXPECT_TRUE(Checked().empty());
    // Shown is selected: Delete removes the new group, and the one before it is shown.
    Click(W::CommandDelete);
    EXPECT_EQ(Groups().ListItems.Count(), 2);
    EXPECT_EQ(w().CurrentGroupItem(), &Groups().ListItems(2));
    // The first one goes; the later group moves up in the engine too.
    Groups().UserClickItem(Groups().ListItems(1));
    // The click on the first entry is needed: after the previous delete the second group is the
    // one shown, and Delete takes the group shown.
    Click(W::CommandDelete);
    EXPECT_EQ(Entries(), std::vector<std::string>{"ops@lab.example,admin@lab.example|logons,Logons"});
    // A group confirmed before its recipients are typed keeps the placeholder.
    Click(W::CommandAdd);
    // The new group has no experts ticked, so its stored form ends right after the bar.
    Click(W::CommandOK);
    EXPECT_EQ(Stored("GEM1"), (std::vector<std::string>{"ops@lab.example,admin@lab.example|logons,Logons",
                                                        std::string(W::kPlaceholder) + "|"}));
}

TEST_F(MailWindow, DeletingTheLastGroupEmptiesThePaneAndAnEmptyListStaysSo) {
    Open();
    Tab(3);  // GEM2: no groups
    EXPECT_EQ(Groups().ListItems.Count(), 0);
    EXPECT_FALSE(w().Commands[W::CommandDelete].Enabled());
    // The handler is called although the button is disabled. With no group shown it must change
    // nothing and must not count as an edit.
    Click(W::CommandDelete);
    EXPECT_FALSE(w().Commands[W::CommandDelete].Enabled());
    EXPECT_FALSE(w().GroupsChanged());
    Tab(2);
    // Nothing is clicked between the two keys. After the first delete the remaining group becomes
    // the one shown, so the second key removes that one.
    for (int i = 0; i < 2; ++i) Groups().UserKeyDown(ui::vbKeyDelete);
    EXPECT_EQ(Groups().ListItems.Count(), 0);
    EXPECT_EQ(Recipients().Text(), "");
    EXPECT_FALSE(Recipients().Enabled());
    EXPECT_TRUE(Checked().empty());
    EXPECT_FALSE(w().Commands[W::CommandDelete].Enabled());
    Click(W::CommandOK);
    // An emptied list is saved as well: the deleted groups must not come back from the store.
    EXPECT_TRUE(Stored("GEM1").empty());
}

TEST_F(MailWindow, TheFramesAddAndDeleteReachTheWindowFromAnyTab) {
    Open();
    Tab(2);
    int32_t add = frame::act::MailExcerptAdd, del = frame::act::MailExcerptDelete;
    w().Main_MenuClick(add);
    // From two groups, one add gives three, and the two deletes below leave one.
    EXPECT_EQ(Groups().ListItems.Count(), 3);
    w().Main_MenuClick(del);
    w().Main_MenuClick(del);
    EXPECT_EQ(Groups().ListItems.Count(), 1);
    Tab(1);
    w().Main_MenuClick(add);  // no database on the General tab: nothing is added
    Tab(2);
    EXPECT_EQ(Groups().ListItems.Count(), 1);
}

// ---------------------------------------------------------------- tabs and OK

TEST_F(MailWindow, LeavingATabWritesTheListBackAndComingBackDoesNotLoadAgain) {
    Open();
    Tab(2);
    // Set from code and not typed, so none of the window's edit handling carries it to the engine.
    // Only leaving the tab does.
    Groups().ListItems(2).Text = "edited@lab.example";  // a change the window has not written yet
    Tab(3);
    // Reads the engine's buffer as it stands. Stored() would not do here, since it loads the
    // groups afresh and nothing has been saved yet.
    auto gem1 = app->Databases()->Item("GEM1")->MailSettings();
    EXPECT_EQ(gem1->Item(2)->Address(), "edited@lab.example");
    EXPECT_EQ(gem1->Item(2)->Position(), "2");
    // Taken after both database tabs were opened, so their first loads are already in the count.
    const size_t loads = Calls("clsMailSettings.Load");
    Tab(2);
    EXPECT_EQ(Calls("clsMailSettings.Load"), loads);
    EXPECT_EQ(Groups().ListItems(2).Text(), "edited@lab.example");
}

TEST_F(MailWindow, OkSavesEveryVisitedGemDatabaseAfterAGroupEditOnly) {
    Open();
    // Both databases are visited here without an edit, so a visit alone must not lead to a save.
    Tab(2);
    Tab(3);
    Tab(1);
    Click(W::CommandOK);  // no edit
    EXPECT_EQ(Calls("clsMailSettings.Save"), 0u);
    EXPECT_EQ(Calls("clsVexilData.Save"), 0u);
    EXPECT_FALSE(w().IsLoaded());

    // OK closed the window, so it is opened again on the same scenario. The visits made before do
    // not count; the tabs are visited anew.
    Open();
    Tab(2);
    Experts().UserCheckItem(Experts().ListItems("logons"), true);
    Tab(3);
    Click(W::CommandOK);
    // One edit in GEM1 makes OK save each database visited since opening, GEM2 included although
    // nothing changed there.
    EXPECT_EQ(Calls("clsMailSettings.Save"), 2u);  // GEM1 and GEM2 were visited
    EXPECT_EQ(Stored("GEM1")[0], "audit@lab.example|overview,logons");
}

TEST_F(MailWindow, AnyEditOfTheSixBoxesIsStoredAtOk) {
    // Pairs a box with the engine property it is saved to. The password box is tested apart,
    // because the engine does not give its text back.
    struct Case {
        int box;
        std::string (*read)(vrdeng50::clsVexilData&);
    };
    const Case cases[] = {
        {W::TextMailHost, [](vrdeng50::clsVexilData& d) { return d.MailHost(); }},
        {W::TextFrom, [](vrdeng50::clsVexilData& d) { return d.MailFrom(); }},
        {W::TextReplyTo, [](vrdeng50::clsVexilData& d) { return d.ReplyTo(); }},
        {W::TextUserName, [](vrdeng50::clsVexilData& d) { return d.UserName(); }},
        {W::TextServerBase, [](vrdeng50::clsVexilData& d) { return d.ServerBase(); }},
    };
    StartScenario("emailexcerptswithtegs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // OK unloads the window, so each turn opens it again. The scenario goes on, and edits of
        // earlier turns stay stored.
        Open();
        // Tabbed to, not clicked into: typed keys alone.
        w().Texts[c.box].UserFocus();
        w().Texts[c.box].UserType("Z");
        EXPECT_TRUE(w().GeneralChanged());
        // Read before OK, while the window is still loaded. Comparing with the box's own text
        // leaves open where the typed letter lands.
        const std::string typed = w().Texts[c.box].Text();
        Click(W::CommandOK);
        EXPECT_EQ(c.read(*app->VexilData()), typed);
        // Saving one box must not empty another: the mail host stays filled in each turn.
        EXPECT_EQ(app->VexilData()->MailHost().empty(), false);
    }
    // The password box: typed, the engine answers the mask.
    Open();
    w().Texts[W::TextPassword].UserType("pw");
    Click(W::CommandOK);
    EXPECT_EQ(app->VexilData()->Password(), vrdeng50::clsVexilData::kMask);
}

TEST_F(MailWindow, TheStoredPasswordShowsAsTheMaskWhichKeepsItAndAnEmptiedBoxClearsIt) {
    StartScenario("emailexcerptswithtegs");
    auto v = app->VexilData();
    // Stored through the engine and not through the window, so the window first meets the password
    // as an existing one.
    v->Password("Stored-Secret-1");
    v->Save();
    app->ReleaseVexilData();
    Open();
    // The mask is the box's real text, so OK must read an untouched mask as "keep the password"
    // and not as a new password.
    EXPECT_EQ(w().Texts[W::TextPassword].Text(), vrdeng50::clsVexilData::kMask);
    w().Texts[W::TextFrom].UserSetText("other@lab.example");
    Click(W::CommandOK);
    EXPECT_EQ(app->VexilData()->MailFrom(), "other@lab.example");
    EXPECT_EQ(app->VexilData()->Password(), vrdeng50::clsVexilData::kMask);  // kept
    Open();
    w().Texts[W::TextPassword].UserSetText("");
    Click(W::CommandOK);
    // The engine answers the mask while a password is stored, so an empty answer shows that it was
    // cleared.
    EXPECT_EQ(app->VexilData()->Password(), "");
}

TEST_F(MailWindow, CancelSavesNothingAndReopeningReloads) {
    Open();
    w().Texts[W::TextMailHost].UserSetText("changed.example");
    Tab(2);
    Recipients().UserSetText("changed@lab.example");
    Click(W::CommandCancel);
    EXPECT_FALSE(w().IsLoaded());
    // Both edits were made in the window, one general and one in a group, and neither may reach a
    // save.
    EXPECT_EQ(Calls("clsMailSettings.Save") + Calls("clsVexilData.Save"), 0u);
    Open();
    EXPECT_EQ(w().Texts[W::TextMailHost].Text(), "mail.lab.example");
    Tab(2);
    EXPECT_EQ(Groups().ListItems(1).Text(), "audit@lab.example");
    // The close box stores nothing either.
    w().Texts[W::TextMailHost].UserSetText("closed.example");
    w().UserClose();
    // Asked of the engine, since the window is closed by now.
    EXPECT_EQ(app->VexilData()->MailHost(), "mail.lab.example");
}

TEST_F(MailWindow, TheCoverageHookActsInTheUnitTestModeOnly) {
    // This part has to come before StartScenario, which turns the unit test mode on.
    EXPECT_FALSE(PublicsVrdgui::IsUnitTestMode());
    EXPECT_NO_THROW(w().RaiseCoverageTestError());
    StartScenario("emailexcerpts");
    try {
        w().RaiseCoverageTestError();
        ADD_FAILURE() << "nothing raised";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 60000);
        EXPECT_EQ(e.Description(), "No action needed (coverage test raise).");
    }
    // Every load passes through it without a box.
    for (int i = 0; i < 2; ++i) {
        // The scenario started above is already running, so Open() keeps it and does not switch to
        // its default one.
        Open();
        Click(W::CommandOK);
    }
    // One report for each of the two loads. The direct call above is caught by the test itself and
    // is not counted.
    EXPECT_EQ(Reported(), 2u);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

// ---------------------------------------------------------------- layout

TEST_F(MailWindow, TheLayoutFollowsTheFramesSize) {
    Open();
    frmMain& f = frmMain::instance();
    f.Move(0, 0, 6000, 4499);
    w().Move(0, 0, 3000, 2000);
    // Remembered before the resize, to show that the buttons stay put as well as the window's
    // size.
    const int32_t okLeft = w().Commands[W::CommandOK].Left();
    w().Form_Resize();
    EXPECT_EQ(w().Width(), 3000);  // too small a frame: nothing is laid out
    EXPECT_EQ(w().Commands[W::CommandOK].Left(), okLeft);

    f.Move(0, 0, 8000, 6000);
    w().Move(0, 0, 3000, 2000);
    w().Form_Resize();
    // The window was made smaller than this on purpose, so the resize has to enlarge it to its
    // minimum size.
    EXPECT_GE(w().Width(), 6760);
    EXPECT_GE(w().Height(), 4320);
    // The buttons are placed from the right and bottom edges. At a width of 6760, Cancel would
    // stand at 5560 and OK at 4485.
    EXPECT_EQ(w().Commands[W::CommandCancel].Left(), w().Width() - 1200);
    EXPECT_EQ(w().Commands[W::CommandOK].Left(), w().Width() - 1200 - 975 - 100);
    EXPECT_EQ(w().Commands[W::CommandHelp].Top(), w().Height() - 850);
    EXPECT_EQ(w().TabStrips[0].Width(), w().Width() - 350);

    f.Move(0, 0, 12000, 9000);
    w().Move(0, 0, 3000, 2000);
    w().Form_Resize();
    // In a large frame the window takes an exact size, whatever size it had before.
    EXPECT_EQ(w().Width(), 9000);
    EXPECT_EQ(w().Height(), 6000);
}

TEST_F(MailWindow, SplittersStayAThousandTwipsInside) {
    Open();
    // The sizes are set before the table below is built, because its limits are computed from the
    // pane's width and height at that moment.
    frmMain::instance().Move(0, 0, 12000, 9000);
    w().Move(0, 0, 10000, 7000);
    Tab(2);
    ui::Frame& pane = w().Frames[W::FrameDatabase];
    struct Case {
        int split;
        int32_t to;
        int32_t expected;
    };
    // Each bar is dragged too far one way and then too far the other, and must stop 1000 twips
    // from the edge. The drag to 2000 lies inside the limits and is kept as it is.
    const Case cases[] = {
        {W::SplitGroups, 300, 1000},
        {W::SplitGroups, pane.Width() + 500, pane.Width() - 1000},
        {W::SplitGroups, 2000, 2000},
        {W::SplitRecipients, 300, 1000},
        {W::SplitRecipients, pane.Height() + 500, pane.Height() - 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.split) + " to " + std::to_string(c.to));
        ui::Frame& bar = w().Split[c.split];
        const bool vertical = c.split == W::SplitGroups;
        const int32_t from = vertical ? bar.Left() : bar.Top();
        // The mouse position is relative to the bar, so the target is turned into a distance from
        // where the last case left it. With the bar at 1000 and a target of 2000 the offset would
        // be 1000.
        const float offset = static_cast<float>(c.to - from);
        // The press at 0, 0 is the point the move is measured from, so it has to come first; the
        // release ends the drag before the next case.
        bar.UserMouseDown(ui::vbLeftButton, 0, 0, 0);
        bar.UserMouseMove(ui::vbLeftButton, 0, vertical ? offset : 0, vertical ? 0 : offset);
        bar.UserMouseUp(ui::vbLeftButton, 0, 0, 0);
        EXPECT_EQ(vertical ? bar.Left() : bar.Top(), c.expected);
    }
    // The list and the pane follow the vertical bar.
    EXPECT_EQ(Groups().Width(), w().Split[W::SplitGroups].Left());
    // The last drag of the vertical bar left it at 2000, so the list is 2000 wide and the pane
    // begins at 2100.
    EXPECT_EQ(w().Frames[W::FramePane].Left(), Groups().Width() + 100);
}

}  // namespace
