// The Add Machine Wizard up to its Event Source Types page, headless, on "scenariobig".
#include <algorithm>
#include <set>

#include "MachinesTest.h"
#include "contracts/Machines.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmDNSReport.h"

using machinestest::MachinesTest;

namespace {

using W = frmAddMachineWizard;

// Fixture that starts a test with a freshly shown wizard on its Welcome page. The helpers set
// controls and call the form's own event handlers, so validation, page changes and enabling run
// through the wizard's code. A test then reads the result from Page(), the lists and the buttons.
class AddMachineWizardTest : public MachinesTest {
  protected:
    void SetUp() override {
        MachinesTest::SetUp();
        w = ui::New<W>();
        w->Show();
    }
    void TearDown() override {
        // A test may already have closed the wizard, so it is unloaded only while still loaded. It
        // is released before the base tear-down because it was created after the base set-up.
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        MachinesTest::TearDown();
    }
    void Next() { w->Commands_Click(1); }
    void Back() { w->Commands_Click(0); }
    // The one visible page.
    int32_t Page() {
        // Gives the frame index only if exactly one page frame is visible. With none visible the
        // result is 0 and with two it is -2, neither of which is a page index, so a comparison
        // with a page catches both states.
        int32_t shown = -1, count = 0;
        for (int32_t p : {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43})
            if (w->Frames[p].Visible()) {
                shown = p;
                ++count;
            }
        return count == 1 ? shown : -count;
    }
    void ChooseType(const std::string& type) { w->Combos[0].Text = type; }
    // Calls the handler of Add >> directly, whatever the button's state. A refused name stays in
    // the box, so callers judge the outcome by the list or the box.
    void AddMachine(const std::string& name) {
        w->Texts[0].Text = name;
        w->Commands_Click(4);
    }
    // Welcome to Machines with the machines typed in.
    void ToMachines(const std::string& type, std::vector<std::string> names) {
        // Must start on the Welcome page: the first Next leads to the machine type page, where the
        // type has to be chosen before the second Next. A failed ASSERT leaves this helper only;
        // the calling test goes on.
        Next();
        ChooseType(type);
        Next();
        ASSERT_EQ(Page(), W::PageMachines);
        for (auto& n : names) AddMachine(n);
    }
    void ToPointOfPresence(const std::string& type, std::vector<std::string> names) {
        ToMachines(type, names);
        Next();
        ASSERT_EQ(Page(), W::PagePointOfPresence);
    }
    // Column 0 is an item's own text and higher columns are its sub-items, while ColumnHeaders
    // counts from 1. Column 1 here is therefore the column under ColumnHeaders(2).
    std::vector<std::string> Texts(ui::ListView& list, int column = 0) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            out.push_back(column == 0 ? list.ListItems(i).Text() : list.ListItems(i).SubItems(column));
        return out;
    }
    std::shared_ptr<W> w;
};

}  // namespace

// ---------------------------------------------------------------- flow

TEST_F(AddMachineWizardTest, LoadShowsTheWelcomePageAndTheMachineTypes) {
    EXPECT_EQ(Page(), W::PageWelcome);
    EXPECT_EQ(w->Caption(), "Add Machine Wizard");
    EXPECT_EQ(w->Combos[0].Text(), "Microsoft Windows");
    EXPECT_GE(w->Combos[0].ListCount(), 2);
    EXPECT_EQ(w->Texts[2].Text(), "5992");
    EXPECT_FALSE(w->Commands[0].Enabled());
    EXPECT_FALSE(w->Checks[0].Visible());
    // Every page lies at the Welcome page's place.
    for (int32_t p : {7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43}) {
        EXPECT_EQ(w->Frames[p].Left(), w->Frames[4].Left());
        EXPECT_EQ(w->Frames[p].Height(), w->Frames[4].Height());
    }
    // The machine column shows first in the NetBIOS and point-of-presence lists.
    EXPECT_EQ(w->ListViews[4].ColumnHeaders(2).Position(), 1);
    EXPECT_EQ(w->ListViews[6].ColumnHeaders(2).Position(), 1);
    for (int i : {1, 4, 5, 13, 14, 15}) EXPECT_FALSE(w->Texts[i].TabStop()) << i;
    EXPECT_FALSE(w->ListViews[0].TabStop());
}

// Walks each path forward with Next and then back with Back. For option 6 with an automatic
// install the way is 7, 12, 25, 30, and Back has to give 25, 12, 7.
TEST_F(AddMachineWizardTest, ThreePathsToEventSourceTypesAndBackAgain) {
    struct Case {
        int option;      // point of presence
        bool automatic;  // install type on New Point of Presence
        // The first entry is the page ToPointOfPresence stops on; each later one is expected after
        // one more Next.
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {0, false, {7, 21}},     {1, false, {7, 21}},        {6, false, {7, 12, 21}},
        {7, false, {7, 12, 21}}, {6, true, {7, 12, 25, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // A new wizard for each case keeps the options and texts of the previous case from
        // steering this one.
        w->Unload();
        w = ui::New<W>();
        w->Show();
        ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
        w->Options[c.option].Value = true;
        for (size_t i = 1; i < c.pages.size(); ++i) {
            // The install type decides where Next leads from here, so it is set just before
            // leaving the page: option 4 is automatic, option 5 is not. Option 6 also needs a host
            // name typed in, while option 7 takes its machines from the list.
            if (c.pages[i - 1] == W::PageNewPointOfPresence) {
                w->Options[c.automatic ? 4 : 5].Value = true;
                if (c.option == 6) w->Texts[3].Text = "WINSRV02";
            }
            Next();
            ASSERT_EQ(Page(), c.pages[i]);
        }
        // Back retraces the path.
        for (size_t i = c.pages.size() - 1; i > 0; --i) {
            Back();
            EXPECT_EQ(Page(), c.pages[i - 1]);
        }
        Back();
        EXPECT_EQ(Page(), W::PageMachines);
        EXPECT_EQ(Texts(w->ListViews[2]), std::vector<std::string>{"WINSRV02"});
    }
}

// Pages are made visible by hand instead of being reached with Next, so Back can rely on nothing
// but the visible page and the two options. Page 21 shows why both matter: option 0 leads to 7,
// option 6 with install 4 to 40, and option 6 with install 5 to 12.
TEST_F(AddMachineWizardTest, BackTargetsByPageAndOptions) {
    struct Case {
        int32_t from;
        int option, install;
        int32_t to;
    };
    const Case cases[] = {
        {14, 0, 5, 4},  {6, 0, 5, 14},  {7, 0, 5, 6},   {12, 6, 5, 7},  {25, 6, 4, 12},
        {27, 6, 4, 25}, {30, 6, 4, 25}, {31, 6, 4, 30}, {34, 6, 4, 31}, {36, 6, 4, 31},
        {37, 6, 4, 36}, {40, 6, 4, 36}, {21, 0, 5, 7},  {21, 1, 5, 7},  {21, 6, 4, 40},
        {21, 7, 4, 40}, {21, 6, 5, 12}, {21, 7, 5, 12}, {9, 0, 5, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " option " << c.option << " install " << c.install);
        w->Options[c.option].Value = true;
        w->Options[c.install].Value = true;
        for (int32_t p : {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43})
            w->Frames[p].Visible = p == c.from;
        Back();
        EXPECT_EQ(Page(), c.to);
        // The tag of Commands[2] is the busy mark. It has to be empty again once a click has been
        // handled.
        EXPECT_TRUE(w->Commands[2].Tag().empty());
    }
}

TEST_F(AddMachineWizardTest, NothingMovesWhileInstalling) {
    // Shows page 43 alone without running an installation, so the page by itself has to hold Next
    // and Back.
    for (int32_t p : {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43})
        w->Frames[p].Visible = p == 43;
    Next();
    EXPECT_EQ(Page(), 43);
    Back();
    EXPECT_EQ(Page(), 43);
}

TEST_F(AddMachineWizardTest, NextOnEventSourceTypesOfAnAutomaticInstallInstallsThenCompletes) {
    ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
    w->Options[7].Value = true;
    Next();
    w->Options[4].Value = true;
    // Jumps from New Point of Presence straight to Event Source Types, leaving out the pages
    // between. Options 7 and 4 stay set, and they are what makes Next treat this as an automatic
    // install.
    w->Frames[W::PageNewPointOfPresence].Visible = false;
    w->Frames[W::PageEventSourceTypes].Visible = true;
    EXPECT_TRUE(w->ListHasCheckedItems(3));  // the default type is checked
    w->m_PopHosts.reset();                   // nothing to install: the run does nothing
    Next();
    EXPECT_EQ(Page(), W::PageCompleting);
    EXPECT_TRUE(w->m_MachinesAdded);
    EXPECT_TRUE(w->Commands[2].Enabled());
    // Neither a message box nor a failure may be recorded, so an install without hosts has to end
    // quietly on the Completing page.
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(AddMachineWizardTest, TheCloseIsRefusedWhileACommandRuns) {
    bool closed = true;
    // The outer call merely queues the inner one, which puts the close off to a later turn of the
    // event loop. As closed starts out true, a false afterwards proves that the close was tried
    // during the search and refused.
    ui::Post([&] { ui::Post([&] { closed = w->UserClose(); }); });
    // A free-port search runs the event loop between its tests.
    ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
    w->Options[6].Value = true;
    Next();
    w->Texts[3].Text = "NEWHOST01";
    w->Texts[2].Text = "5400";
    w->Commands_Click(12);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_TRUE(w->Commands[2].Tag().empty());
    // With the command over, the same close is accepted. TearDown checks IsLoaded() and so copes
    // with a wizard that is already gone.
    EXPECT_TRUE(w->UserClose());
}

TEST_F(AddMachineWizardTest, ASimulatedErrorIsReportedAndTheBusyMarkEnds) {
    // Reports are compared with the count from before the error, so earlier ones do not matter.
    const size_t before = Reported();
    app->ArmSimulatedError(60000, 0);
    Next();
    app->ClearSimulatedError();
    EXPECT_EQ(Page(), W::PageWelcome);
    EXPECT_GT(Reported(), before);
    EXPECT_TRUE(w->Commands[2].Tag().empty());
    // The error leaves the click handler early; an entry left on the stack would mean the
    // hourglass was not taken back on that way out.
    EXPECT_TRUE(core::HourglassStack().empty());
}

// ---------------------------------------------------------------- layout

namespace {
// A view that, like a screen, gives a window no more than a width.
struct NarrowScreen : ui::Observer {
    int32_t limit = 12000;
    // Cuts the width back after the form has been resized, so the wizard has to read back what it
    // really got. The comparison is strict: a form at exactly 12000 is left alone, and a further
    // call caused by this assignment changes nothing.
    void FormMoved(ui::Form& f) override {
        if (f.Width.Raw() > limit) f.Width = limit;
    }
};
}  // namespace

TEST_F(AddMachineWizardTest, LayoutOfThePanelAndTheBrowseGroup) {
    EXPECT_EQ(w->Frames[W::FrameHolder].Width(), 9600);
    Next();
    w->Checks[0].Value = ui::vbChecked;
    // The holder's width is the panel plus 9500 plus 400: 2775 + 9500 + 400 = 12675. The list
    // inside the panel is 240 narrower than the panel, 2775 - 240 = 2535.
    EXPECT_EQ(w->Frames[W::FrameHolder].Width(), 12675);
    EXPECT_EQ(w->Width(), 12675);
    EXPECT_EQ(w->Frames[W::FramePanel].Width(), 2775);
    EXPECT_EQ(w->ListViews[0].Width(), 2535);
    EXPECT_GT(w->ListViews[0].ListItems.Count(), 0);
    w->Checks[0].Value = ui::vbUnchecked;
    EXPECT_EQ(w->Frames[W::FrameHolder].Width(), 9600);
    EXPECT_EQ(w->Width(), 9600);

    NarrowScreen screen;
    // The observer is a local registered by its address, so it is removed again right after the
    // one resize it is needed for.
    ui::AddObserver(&screen);
    w->Checks[0].Value = ui::vbChecked;
    ui::RemoveObserver(&screen);
    EXPECT_EQ(w->Frames[W::FramePanel].Width(), 2055);
    EXPECT_EQ(w->ListViews[0].Width(), 1815);
    // The panel gives way and the pages keep their room: 2055 + 9500 + 400 = 11955, which fits in
    // the 12000 allowed. The list keeps its distance of 240, 2055 - 240 = 1815.
    EXPECT_EQ(w->Frames[W::FrameHolder].Width(), 2055 + 9500 + 400);
    w->Checks[0].Value = ui::vbUnchecked;

    // Taken after the side panel is closed again, as the reference to which the form must return
    // when the browse group closes.
    const int32_t normal = w->Height();
    EXPECT_EQ(normal, w->Frames[4].Height() + w->Frames[W::FrameButtons].Height() + 210 + 310);
    Next();
    ASSERT_EQ(Page(), W::PageMachines);
    w->Checks[1].Value = ui::vbChecked;
    EXPECT_TRUE(w->Frames[W::FrameBrowse].Visible());
    EXPECT_EQ(w->Frames[W::FrameHolder].Height(), 9500);
    // The form is 310 higher than the holder, 9500 + 310 = 9810, the same 310 as in the sum for
    // the normal height above.
    EXPECT_EQ(w->Height(), 9810);
    EXPECT_EQ(w->Frames[W::PageMachines].Height(), 8175);
    w->Checks[1].Value = ui::vbUnchecked;
    EXPECT_EQ(w->Height(), normal);
}

// ---------------------------------------------------------------- machines page

TEST_F(AddMachineWizardTest, AddAndRemoveMachines) {
    ToMachines("Microsoft Windows", {});
    EXPECT_EQ(w->Texts[0].Tag(), "1");  // the name box had the focus
    // The name is trimmed and put in upper case before it enters the list, and an accepted name
    // empties the box.
    AddMachine("  newhost01 ");
    EXPECT_EQ(Texts(w->ListViews[2]), std::vector<std::string>{"NEWHOST01"});
    EXPECT_EQ(w->Texts[0].Text(), "");
    EXPECT_TRUE(w->Commands[1].Enabled());
    // Duplicates are found regardless of case. The refused name stays in the box as typed, which
    // tells a refusal from an accepted add.
    AddMachine("NewHost01");
    EXPECT_EQ(w->ListViews[2].ListItems.Count(), 1);
    EXPECT_EQ(w->Texts[0].Text(), "NewHost01");
    w->Texts[0].Text = "bad_name";
    EXPECT_FALSE(w->Commands[4].Enabled());
    // The grey Add >> is explained beside the box while the name cannot be added, and no longer after.
    auto& rule = w->Labels[frmAddMachineWizard::LabelMachineNameRule];
    EXPECT_NE(rule.Caption().find("'_' is not allowed"), std::string::npos) << rule.Caption();
    EXPECT_TRUE(rule.EffectiveVisible());
    w->Texts[0].Text = std::string(300, 'x');
    EXPECT_NE(rule.Caption().find("a part of 300 characters is too long"), std::string::npos)
        << rule.Caption();
    w->Texts[0].Text = "goodname";
    EXPECT_EQ(rule.Caption(), "");
    w->Texts[0].Text = "";
    EXPECT_EQ(rule.Caption(), "");
    AddMachine("A");
    AddMachine("B");
    // << Remove takes every selected entry; with none selected nothing.
    w->Commands_Click(5);
    // Three entries remain, NEWHOST01, A and B, as adding a machine does not select it.
    EXPECT_EQ(w->ListViews[2].ListItems.Count(), 3);
    for (int32_t i = 1; i <= 3; ++i) w->ListViews[2].ListItems(i).Selected = true;
    w->Commands_Click(5);
    EXPECT_EQ(w->ListViews[2].ListItems.Count(), 0);
    // An empty machine list closes the way forward, just as the first accepted name opened it.
    EXPECT_FALSE(w->Commands[1].Enabled());
}

TEST_F(AddMachineWizardTest, BrowseCacheFilterAndInaccessibleDomain) {
    ToMachines("Microsoft Windows", {});
    EXPECT_EQ(w->Combos[1].Text(), "QORDOM");
    w->Checks[1].Value = ui::vbChecked;
    // REMOTEW2K is collected remotely by a source of the root group: not offered.
    EXPECT_EQ(Texts(w->ListViews[1]), (std::vector<std::string>{"NEWHOST01", "WINSRV02", "AIXHOST07"}));
    EXPECT_TRUE(w->ListViews[1].ListItems(1).Selected());
    // The browse list's selection goes over with Add >> once the list had the focus.
    w->ListViews_GotFocus(1);
    EXPECT_EQ(w->Texts[0].Tag(), "");
    // The first entry is still selected from the browse, so this makes two and both go over.
    w->ListViews[1].ListItems(2).Selected = true;
    w->Commands_Click(4);
    EXPECT_EQ(Texts(w->ListViews[2]), (std::vector<std::string>{"NEWHOST01", "WINSRV02"}));
    // Browsed again, the domain comes from the cache: the engine is not asked.
    w->Checks[1].Value = ui::vbUnchecked;
    // Logging off takes the engine away. Three entries in the list after this can come only from
    // the cache.
    app->Logoff();
    w->Checks[1].Value = ui::vbChecked;
    EXPECT_EQ(w->ListViews[1].ListItems.Count(), 3);
    app->StartUnitTestScenario("/opt/vorlane", "scenariobig", "", "");
    // An inaccessible domain: the message, an empty list, asked again next time.
    ui::headless().ScriptMsgBox(ui::vbOK, "LOSTDOM is not accessible. The network path was not found.");
    w->Combos[1].AddItem("LOSTDOM");
    // Setting the text starts the browse by itself, so the answer to the message has to be
    // scripted before this line.
    w->Combos[1].Text = "LOSTDOM";
    EXPECT_EQ(w->ListViews[1].ListItems.Count(), 0);
    ui::headless().ScriptMsgBox(ui::vbOK, "LOSTDOM is not accessible");
    // Asks for the same domain once more. A second message shows that the failed browse was not
    // kept in the cache.
    w->Combos_Click(1);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 2u);
    EXPECT_TRUE(w->Commands[0].Enabled());
    EXPECT_TRUE(w->Combos[1].Enabled());
}

TEST_F(AddMachineWizardTest, AFailedBrowseGivesTheButtonsAndTheDomainBoxBack) {
    ToMachines("Microsoft Windows", {});
    // Nothing has been browsed yet, so no cached domain can hide the lost engine and the browse
    // has to fail.
    app->Logoff();
    const size_t before = Reported();
    w->Checks[1].Value = ui::vbChecked;
    EXPECT_GT(Reported(), before);
    for (auto* c :
         std::vector<ui::Control*>{&w->Commands[0], &w->Commands[2], &w->Combos[1], &w->ListViews[1]})
        EXPECT_TRUE(c->Enabled()) << c->FullName();
    EXPECT_TRUE(core::HourglassStack().empty());
}

TEST_F(AddMachineWizardTest, TheDNSCheckReportsThreeKinds) {
    ToMachines("Microsoft Windows", {"10.10.0.6", "NEWHOST01", "HPUX01", "BAD-"});
    std::vector<std::pair<std::string, std::string>> shown;
    // Stands in for the user while the dialog is modal. The hosts are copied to plain strings
    // first, because the form is unloaded before the call returns and the checks run later.
    ui::headless().ScriptModal("frmDNSReport", [&](ui::Form& f) {
        for (auto& h : *static_cast<frmDNSReport&>(f).Hosts()) shown.emplace_back(h->Name(), h->DNS());
        f.Unload();
    });
    auto& list = w->ListViews[2];
    // HPUX01, the third entry, is left unselected and must be missing from the report.
    for (int32_t i : {1, 2, 4}) list.ListItems(i).Selected = true;
    w->Commands_Click(3);
    // An address is answered with its name, a name with its address, and a malformed name with a
    // text in place of either.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"10.10.0.6", "WINSRV02"}, {"NEWHOST01", "10.10.0.21"}, {"BAD-", "Invalid name"}}));
    // With nothing selected no dialog opens.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = false;
    // No dialog is scripted for this click, so the count of three and the empty failure list
    // together show that none was opened.
    w->Commands_Click(3);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(ui::headless().Failures().empty());
}

TEST_F(AddMachineWizardTest, MachinesPageTabOrder) {
    ToMachines("Microsoft Windows", {});
    std::vector<ui::Control*> order = {&w->Texts[0],    &w->Commands[4],  &w->ListViews[2], &w->Commands[8],
                                       &w->Commands[9], &w->Commands[3],  &w->Commands[5],  &w->Checks[1],
                                       &w->Combos[1],   &w->ListViews[1], &w->Commands[6],  &w->Commands[7],
                                       &w->Commands[1], &w->Commands[0],  &w->Commands[2],  &w->Checks[0]};
    // Compares neighbours only, which is enough to prove the whole order strictly rising.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->TabIndex(), order[i]->TabIndex()) << order[i]->FullName();
    // Fixing both ends pins what lies between: with Commands[1] at 13 and Checks[0] at 16,
    // Commands[0] and Commands[2] can only be 14 and 15.
    EXPECT_EQ(w->Commands[1].TabIndex(), 13);
    EXPECT_EQ(w->Checks[0].TabIndex(), 16);
    EXPECT_TRUE(w->Texts[0].HasFocus());
}

// ---------------------------------------------------------------- point of presence

TEST_F(AddMachineWizardTest, ChoiceMaskEnablesThePointsOfPresence) {
    ToPointOfPresence("Microsoft Windows", {"NEWHOST01"});
    for (int i : {0, 1, 6, 7}) EXPECT_TRUE(w->Options[i].Enabled()) << i;
    // The existing Actuator box names the installed Actuators and leaves the server out.
    EXPECT_GE(w->Combos[2].FindExact("WINSRV02"), 0);
    EXPECT_LT(w->Combos[2].FindExact("10.10.0.6"), 0);
    EXPECT_LT(w->Combos[2].FindExact(app->ServerName()), 0);
    EXPECT_EQ(w->Options[0].Caption().find("<server>"), std::string::npos);
    EXPECT_NE(w->Texts[1].Text().find("of NEWHOST01?"), std::string::npos);
    // Chosen before going back so that the change of machine type later disables the very option
    // that is selected.
    w->Options[7].Value = true;
    Back();
    Back();
    ChooseType("HP-UX");  // mask 7: no Actuators on the audited machines
    Next();
    AddMachine("HPUX02");
    Next();
    EXPECT_FALSE(w->Options[7].Enabled());
    EXPECT_TRUE(w->Options[0].Value());  // the selected choice was disabled: the first enabled
    EXPECT_FALSE(w->Checks[1].Enabled());
}

TEST_F(AddMachineWizardTest, AnExistingActuatorNamedWithLettersBeyondASCIICollects) {
    // The wizard takes the chosen name in upper case; the server still has to find the machine.
    auto os = app->OSTypes()->ItemByName("Microsoft Windows");
    // Added before the wizard reaches the page, so that the name is there when the box of existing
    // Actuators is filled.
    app->AgentsRoot()->Agents()->Add("zürich", "10.10.7.1", 5992, vrdeng50::agtActuator, os, "");
    ToPointOfPresence("Microsoft Windows", {"NEWHOST01"});
    auto& box = w->Combos[2];
    ASSERT_GE(box.FindExact("zürich"), 0);
    box.ListIndex = box.FindExact("zürich");
    w->Options[1].Value = true;
    Next();
    ASSERT_EQ(Page(), W::PageEventSourceTypes);
    // Next has built the audited hosts by now. The null checks turn a missing host into a failed
    // assertion instead of a crash.
    auto host = w->m_AuditedHosts ? w->m_AuditedHosts->FirstItem() : nullptr;
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->AgentMachine());
    EXPECT_EQ(host->AgentMachine()->Name(), "zürich");
}

TEST_F(AddMachineWizardTest, PointOfPresenceListKeepsItsPorts) {
    ToPointOfPresence("Microsoft Windows", {"A", "B"});
    w->Options[7].Value = true;
    Next();
    ASSERT_EQ(Page(), W::PageNewPointOfPresence);
    auto& list = w->ListViews[6];
    EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"5992", "5992"}));
    // A port belongs to its machine and not to its row. A keeps 6000 while B is removed and C
    // added, and C, being new, starts with the default 5992.
    list.ListItems(1).Text = "6000";
    Back();
    Back();
    w->ListViews[2].ListItems(2).Selected = true;
    w->Commands_Click(5);
    AddMachine("C");
    Next();
    w->Options[7].Value = true;
    Next();
    EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"6000", "5992"}));
}

TEST_F(AddMachineWizardTest, PortTestAndFreePortSearch) {
    ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
    w->Options[6].Value = true;
    Next();
    struct Case {
        const char* host;
        const char* port;
        bool answered;      // TestIPAndPort
        const char* after;  // the port box after Find free Port
    };
    const Case cases[] = {
        {"NEWHOST01", "5400", true, "23000"},  // taken: the range search
        {"NEWHOST01", "5401", false, "5401"},  // free: the entered port stays
        {"NEWHOST01", "0", false, "23000"},    // not a port: the search starts at 23000
        {"UNREACH01", "5992", false, ""},      // unreachable: cleared, no range search
        {"BUSYHOST", "5400", true, ""},        // every port taken
        {"foobar", "5992", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        w->Texts[3].Text = c.host;
        w->Texts[2].Text = c.port;
        // Starts as the opposite of the expected answer, so a call that never sets it fails the
        // check.
        bool answered = !c.answered;
        w->TestIPAndPort(W::FrameOneMachine, false, answered);
        EXPECT_EQ(answered, c.answered);
        // Rewrites the port box, which is why each case sets both host and port anew.
        w->Commands_Click(12);
        EXPECT_EQ(w->Texts[2].Text(), c.after);
        EXPECT_TRUE(core::HourglassStack().empty());
        // Next may stay disabled only where the search left no port in the box.
        EXPECT_TRUE(w->Commands[1].Enabled() || std::string(c.after).empty());
    }
    // An invalid port is refused with a message when asked for.
    w->Texts[2].Text = "65536";
    ui::headless().ScriptMsgBox(ui::vbOK, "Not valid port was specified.");
    w->Commands_Click(11);
    // The single message is the one just scripted: the tests and searches in the loop above
    // reported bad ports and hosts without any box.
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
}

TEST_F(AddMachineWizardTest, CancelStopsAFreePortSearch) {
    ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
    w->Options[6].Value = true;
    Next();
    w->Texts[3].Text = "BUSYHOST";
    w->Texts[2].Text = "5400";
    // The page's buttons each say what they do: the search's stop is not a second Cancel.
    std::set<std::string> captions;
    // Compares the visible captions without the & that marks the access key. The insert reports
    // false for a caption already seen.
    for (auto& button : w->Commands) {
        if (!button.EffectiveVisible()) continue;
        std::string caption = button.Caption();
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        EXPECT_TRUE(captions.insert(caption).second) << caption << " twice";
    }
    bool cancelEnabled = false, nextEnabled = true;
    // Runs in the middle of the search, when it lets the event loop turn. The states are noted
    // before the click on Cancel, and both flags start as the opposite of what is expected.
    ui::Post([&] {
        ui::Post([&] {
            cancelEnabled = w->Commands[20].EffectiveEnabled();
            nextEnabled = w->Commands[1].EffectiveEnabled();
            w->Commands[20].UserClick();
        });
    });
    int32_t port = -1;
    bool found = true;
    // Called directly instead of through its button so that the port and the result can be read.
    w->FindFreePort(W::FrameOneMachine, port, found);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(w->m_CancelRequested);
    EXPECT_FALSE(found);
    // Still the port typed in: the cancel took effect before the range search, which starts at
    // 23000, had tried anything.
    EXPECT_EQ(port, 5400);  // the last port tried
    EXPECT_TRUE(w->Commands[1].Enabled());
    EXPECT_TRUE(w->Commands[11].Enabled());
    EXPECT_TRUE(core::HourglassStack().empty());
}

// ---------------------------------------------------------------- NetBIOS pages

TEST_F(AddMachineWizardTest, NetBiosNamesAndConflicts) {
    ToPointOfPresence("Microsoft Windows", {"WINSRV02", "ZZZ"});
    w->Options[7].Value = true;
    Next();
    w->Options[4].Value = true;
    Next();
    ASSERT_EQ(Page(), W::PageNetBiosNames);
    auto& names = w->ListViews[4];
    // ZZZ has no NetBIOS name to be found. That is what makes the next page the conflicts page;
    // with WINSRV02 alone the wizard goes on to the installation path at once.
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"WINSRV02NB", "Not resolved"}));
    EXPECT_EQ(Texts(names, 1), (std::vector<std::string>{"WINSRV02", "ZZZ"}));
    Next();
    ASSERT_EQ(Page(), W::PageNetBiosConflicts);
    auto& conflicts = w->ListViews[5];
    ASSERT_EQ(conflicts.ListItems.Count(), 1);
    EXPECT_EQ(conflicts.ListItems(1).Text(), "ZZZ");
    EXPECT_EQ(conflicts.ListItems(1).SubItems(2), "Not resolved");
    ASSERT_TRUE(w->m_PopHosts);
    EXPECT_EQ(w->m_PopHosts->FirstItem()->NETBIOS(), "WINSRV02NB");
    // Removing the conflict takes the machine out of every list and of the points of presence.
    conflicts.ListItems(1).Selected = true;
    w->Commands_Click(19);
    EXPECT_EQ(conflicts.ListItems.Count(), 0);
    EXPECT_EQ(Texts(names, 1), std::vector<std::string>{"WINSRV02"});
    EXPECT_EQ(Texts(w->ListViews[6], 1), std::vector<std::string>{"WINSRV02"});
    EXPECT_EQ(Texts(w->ListViews[2]), std::vector<std::string>{"WINSRV02"});
    EXPECT_EQ(w->m_PopHosts->Count(), 1);
    EXPECT_TRUE(w->Commands[1].Enabled());
    Next();
    EXPECT_EQ(Page(), W::PageInstallationPath);
    EXPECT_NE(w->Texts[13].Text().find("on WINSRV02?"), std::string::npos);
    // Back passes over the conflicts page and returns to the names, where a name can still be
    // edited.
    Back();
    EXPECT_EQ(Page(), W::PageNetBiosNames);
}

// ---------------------------------------------------------------- list events

TEST_F(AddMachineWizardTest, LabelEditsByList) {
    struct Case {
        int list;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {4, "Host-01", false}, {4, "HOST_01", true}, {4, "ABCDEFGHIJKLMNOPQ", true},
        {4, "", true},         {6, "1", false},      {6, "65535", false},
        {6, "0080", false},    {6, "0", true},       {6, "65536", true},
        {6, "80a", true},      {6, "", true},
    };
    for (const auto& c : cases) {
        bool cancel = false;
        std::string text = c.text;
        w->ListViews_AfterLabelEdit(c.list, cancel, text);
        EXPECT_EQ(cancel, c.refused) << c.list << " " << c.text;
        EXPECT_EQ(text, c.text);
    }
    // Editing may begin only in the two lists whose edits are checked above.
    for (int list = 0; list <= 7; ++list) {
        bool cancel = false;
        w->ListViews_BeforeLabelEdit(list, cancel);
        EXPECT_EQ(cancel, list != 4 && list != 6) << list;
    }
}

TEST_F(AddMachineWizardTest, PortAndIPSortsKeepTextsAndTags) {
    auto& ports = w->ListViews[6];
    for (const char* p : {"5992", "80", "443", "x"}) {
        auto& item = ports.ListItems.Add(-1, {}, p);
        item.SetSubItem(1, std::string("M") + p);
        item.Tag = std::string("tag") + p;
    }
    ui::ColumnHeader& port = ports.ColumnHeaders(1);
    w->ListViews_ColumnClick(6, &port);
    // The ports sort as numbers; as text, 443 and 5992 would come before 80. An entry that is no
    // number goes first, and a second click on the same header turns the order round.
    EXPECT_EQ(Texts(ports), (std::vector<std::string>{"x", "80", "443", "5992"}));
    EXPECT_EQ(ports.ListItems(2).Tag(), "tag80");
    w->ListViews_ColumnClick(6, &port);
    EXPECT_EQ(Texts(ports), (std::vector<std::string>{"5992", "443", "80", "x"}));
    // The machine column sorts as text, so M5992 comes before M80, and a newly chosen column
    // starts in rising order.
    w->ListViews_ColumnClick(6, &ports.ColumnHeaders(2));
    EXPECT_EQ(Texts(ports, 1), (std::vector<std::string>{"M443", "M5992", "M80", "Mx"}));

    auto& conflicts = w->ListViews[5];
    for (const char* ip : {"10.0.0.10", "Not resolved", "10.0.0.9"}) {
        auto& item = conflicts.ListItems.Add(-1, {}, ip);
        item.SetSubItem(2, ip);
        item.ListSubItems(2).Tag = "t";
    }
    w->ListViews_ColumnClick(5, &conflicts.ColumnHeaders(3));
    EXPECT_EQ(Texts(conflicts, 2), (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "Not resolved"}));
    EXPECT_EQ(conflicts.ListItems(1).ListSubItems(2).Tag(), "t");
    EXPECT_EQ(w->MakeIPString("192.168.1.20"), "192168001020");
    // An empty list and the Completing page's list change nothing.
    w->ListViews_ColumnClick(1, nullptr);
    w->ListViews_ColumnClick(7, nullptr);
    EXPECT_FALSE(w->ListViews[7].Sorted());
}

TEST_F(AddMachineWizardTest, EventSourceTypesFollowTheirChecksAndThePanelTakesNoSelection) {
    ToPointOfPresence("Microsoft Windows", {"WINSRV02"});
    Next();
    auto& types = w->ListViews[3];
    ASSERT_GT(types.ListItems.Count(), 0);
    for (int32_t i = 1; i <= types.ListItems.Count(); ++i) {
        types.ListItems(i).Checked = false;
        // The handler is called by hand after each change, as it is what brings Next in line with
        // the checks. Without a checked type Next is disabled, and one is enough to enable it.
        w->ListViews_ItemCheck(3, &types.ListItems(i));
    }
    EXPECT_FALSE(w->Commands[1].Enabled());
    types.ListItems(1).Checked = true;
    w->ListViews_ItemCheck(3, &types.ListItems(1));
    EXPECT_TRUE(w->Commands[1].Enabled());
    // The machines list has an entry but none checked, so having items is not enough.
    EXPECT_FALSE(w->ListHasCheckedItems(2));
    auto& side = w->ListViews[0];
    ASSERT_GT(side.ListItems.Count(), 0);
    side.ListItems(1).Selected = true;
    w->ListViews_Click(0);
    EXPECT_FALSE(side.ListItems(1).Selected());
}

// ---------------------------------------------------------------- placeholders

TEST_F(AddMachineWizardTest, PlaceholdersFollowTheSelection) {
    w->UpdatePlaceHolders(w->Frames[W::PagePointOfPresence]);
    // With no machine chosen the placeholder becomes empty text and the sentence around it stays
    // as it is.
    EXPECT_EQ(w->Texts[1].Text(), "Which machine should facilitate auditing of ?");
    w->UpdatePlaceHolders(w->Frames[W::PageInstallAccount]);
    EXPECT_EQ(
        w->Labels[75].Caption(),
        "Specify name and password for an account with local administrator permissions on  and then click "
        "Next.");
    ToMachines("Microsoft Windows", {"A", "B"});
    w->UpdatePlaceHolders(w->Frames[W::PageEventSourceTypes]);
    EXPECT_EQ(w->Texts[5].Text(), "Which application(s) do you want to audit on A, B?");
    // Set by hand to names other than the audited machines, so the checks can tell which list
    // fills which text: P1 and P2 where the account needs its permissions, A and B where the
    // Actuator text names machines.
    w->m_PopHosts = std::make_shared<clsHosts>();
    for (const char* n : {"P1", "P2"}) {
        auto h = std::make_shared<clsHost>();
        h->Name(n);
        w->m_PopHosts->Add(h);
    }
    w->UpdatePlaceHolders(w->Frames[W::PageInstallAccount]);
    EXPECT_NE(w->Labels[75].Caption().find("permissions on P1, P2 and"), std::string::npos);
    EXPECT_NE(w->Texts[14].Text().find("Actuator on A, B?"), std::string::npos);
}

TEST_F(AddMachineWizardTest, TheWizardIsOpenedByItsClassName) {
    auto opened = frame::MakeWindowAs<frame::IAddMachineWizard>(frame::wnd::AddMachineWizard);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(&opened->Window(), w.get());  // a new wizard each time
    // The group name is handed over before the form loads, so loading must not reset it.
    opened->SelectedGroupName("Test");
    opened->Window().Load();
    EXPECT_EQ(static_cast<W&>(opened->Window()).m_SelectedGroupName, "Test");
    // TearDown looks after the fixture's own wizard only, so this second one is unloaded here.
    opened->Window().Unload();
}
