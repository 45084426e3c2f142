// The Delete Event Source Wizard's self-tests: tests 45 to 48 of the
// catalogue, and the ones the System Audit window's tests run on a wizard
// they prepared.
#include <string>

#include "eventsources/frmDelEventSourceWizard.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

using Wizard = frmDelEventSourceWizard;

}  // namespace

// ---------------------------------------------------------------- shared steps

namespace {

// Drives the wizard by calling its event handlers directly and checks which page is visible, which
// buttons are enabled and which sources are stored. The tests registered at the end run on the
// shared instance; two of them call static helpers and two load the wizard on an empty list. The
// others expect a wizard that already has sources to show, and they pick them by position, so
// their results depend on the content and order of that list. OpeningSteps shows the wizard and
// brings it to the choose page, where most of these tests begin.
void OpeningSteps(Wizard& w, const std::string& prefix) {
    w.Show();
    AssertTrue(w.Frames[Wizard::PageWelcome].Visible(), prefix + ": Welcoming screen");
    w.Commands_Click(Wizard::CmdNext);
    AssertTrue(w.Frames[Wizard::PageChoose].Visible(), prefix + ": Welcoming screen, click Next");
}

// Positions count from 1. Items not named keep their state, so callers that need an exact
// selection call DeselectAllItems first.
void Select(Wizard& w, std::initializer_list<int32_t> items, bool on = true) {
    for (int32_t i : items) w.ListViews[Wizard::ListSources].ListItems(i).Selected = on;
}

// Steps 1 to 6 of testCommandsClick, shared with testImagesClick.
void ChooseOneAndGoOn(Wizard& w) {
    // Leaves the wizard on the removal type page with the first source chosen. That source must
    // not bring up the machine page, as the selection in testFrameMessage does, or the last check
    // fails. The messages name testCommandsClick whichever test is running.
    OpeningSteps(w, "testCommandsClick");
    ui::ListView& list = w.ListViews[Wizard::ListSources];
    AssertTrue(list.ListItems.Count() >= 1,
               "testCommandsClick: Choose Event Source screen, at least 1 listitem");
    w.Commands_Click(Wizard::CmdSelectAll);
    AssertTrue(w.Commands[Wizard::CmdNext].Enabled(),
               "testCommandsClick: Choose Event Source screen, click Select All, Next button enabled");
    w.Commands_Click(Wizard::CmdDeselectAll);
    AssertTrue(!w.Commands[Wizard::CmdNext].Enabled(),
               "testCommandsClick: Choose Event Source screen, click Deselect All, Next button disabled");
    // The item is selected in code, so the click handler is called by hand to have the Next button
    // follow the selection.
    list.ListItems(1).Selected = true;
    w.ListViews_ItemClick(Wizard::ListSources, list.ListItems(1));
    AssertTrue(w.Commands[Wizard::CmdNext].Enabled(),
               "testCommandsClick: Choose Event Source screen, click list item, Next button enabled");
    w.Commands_Click(Wizard::CmdNext);
    AssertTrue(w.Frames[Wizard::PageRemovalType].Visible(),
               "testCommandsClick: Choose Event Source screen, click Next");
}

}  // namespace

// ---------------------------------------------------------------- the catalogue's tests

bool frmDelEventSourceWizard::unit_testReduceArrayByOne(std::string&) {
    auto count = [](const std::vector<SelectedSource>& a) { return static_cast<int32_t>(a.size()); };
    int32_t n = 0;
    // n is 0 beforehand, so for an empty array both a failure and an empty result are accepted.
    rt::IgnoringFailure([&] { n = count(ReduceArrayByOne({}, 1)); });
    AssertEquals(rt::Variant(n), rt::Variant(0), "frmDelEventSourceWizard_ReduceArrayByOne: No elements");
    n = 0;
    rt::IgnoringFailure([&] { n = count(ReduceArrayByOne(std::vector<SelectedSource>(1), 1)); });
    AssertEquals(rt::Variant(n), rt::Variant(0), "frmDelEventSourceWizard_ReduceArrayByOne: 1 element");
    // One element of the array is marked with RemoveRemove, another is taken out, and the mark
    // must turn up at the expected place. All positions count from 0. In the last case the mark is
    // at 4 of 6 elements and element 3 goes, so the mark moves down to 3; in the first case the
    // element after the mark goes, and it stays at 0.
    struct Case {
        size_t size, marker;
        int32_t index;
        size_t expected;
        const char* what;
    };
    static constexpr Case cases[] = {
        {2, 0, 1, 0, "frmDelEventSourceWizard_ReduceArrayByOne: 2 elements, top element"},
        {2, 1, 0, 0, "frmDelEventSourceWizard_ReduceArrayByOne: 2 elements, bottom element"},
        {6, 4, 3, 3, "frmDelEventSourceWizard_ReduceArrayByOne: 6 elements, 4th element"},
    };
    for (const Case& c : cases) {
        std::vector<SelectedSource> array(c.size);
        array[c.marker].RemoveType = RemoveRemove;
        auto reduced = ReduceArrayByOne(array, c.index);
        // at() checks the range, so a result that is too short throws instead of being read past
        // its end.
        AssertEquals(rt::Variant(reduced.at(c.expected).RemoveType), rt::Variant(RemoveRemove), c.what);
    }
    return true;
}

bool frmDelEventSourceWizard::unit_testRemoveTypeToStr(std::string&) {
    // The literals 1 and 2 are the values of RemoveKeep and RemoveRemove.
    AssertEquals(rt::Variant(RemoveTypeToStr(1)), rt::Variant(std::string("Keep")),
                 "frmDelEventSourceWizard_RemoveTypeToStr: Keep");
    AssertEquals(rt::Variant(RemoveTypeToStr(2)), rt::Variant(std::string("Remove")),
                 "frmDelEventSourceWizard_RemoveTypeToStr: Remove");
    return true;
}

bool frmDelEventSourceWizard::unit_testDelEmptyESList(std::string&) {
    // Unit test mode starts before Load, so that the wizard already loads under the
    // "delemptyeslist" setup.
    StartUnitTestMode("delemptyeslist", "", "");
    Load();
    Show();
    Commands_Click(CmdNext);
    AssertTrue(ListViews[ListSources].ListItems.Count() == 0, "unit_testDelEmptyESList: ES list isn't empty");
    // Next is called as a handler, not through its button. Even without any source to delete,
    // three more steps must end with the wizard hidden.
    for (int i = 0; i < 3; ++i) Commands_Click(CmdNext);
    AssertTrue(!Visible(), "unit_testDelEmptyESList: Wizard still visible");
    EndUnitTestMode();
    return true;
}

bool frmDelEventSourceWizard::unit_testDelESWzdCancel(std::string&) {
    StartUnitTestMode("delemptyeslist", "", "");
    Load();
    Show();
    Commands_Click(CmdNext);
    // Cancel is tried on the choose page, one step past the welcome page, and must hide the wizard
    // from there.
    Commands_Click(CmdCancel);
    AssertTrue(!Visible(), "unit_testDelESWzdCancel: ES wizard still enabled");
    EndUnitTestMode();
    return true;
}

// ---------------------------------------------------------------- run by the System Audit window

bool frmDelEventSourceWizard::testFormResize(std::string&) {
    ResizeMe();
    AssertTrue(Height() == kHeight, "Form height");
    AssertTrue(Width() == kWidth, "Form width");
    Show();
    AssertTrue(!Commands[CmdBack].Enabled(), "testFormResize: Welcoming screen, back button disabled");
    // Compares addresses: the label must really belong to the header band's frame, not just lie
    // over it.
    AssertTrue(Labels[13].Container() == &Frames[HeaderBand], "testFormResize: Change of container labels");
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testCommandsClick(std::string&) {
    ChooseOneAndGoOn(*this);
    // Goes on from the removal type page. testWizard needs one more Next from here to close the
    // wizard, so this test ends with Hide.
    Commands_Click(CmdNext);
    Commands_Click(CmdNext);
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testImagesClick(std::string&) {
    ChooseOneAndGoOn(*this);
    // Remove is clicked before Keep, so the second check proves a switch back and not just an
    // option that was set from the start.
    Images_Click(1);
    AssertTrue(Options[1].Value(), "testImagesClick: Click complete remove image, value option remove");
    Images_Click(0);
    AssertTrue(Options[0].Value(), "testImagesClick: Click keep data image, value option keep");
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testGetSelectedItems(std::string&) {
    OpeningSteps(*this, "testGetSelectedItems");
    AssertTrue(ListViews[ListSources].ListItems.Count() >= 3,
               "testGetSelectedItems: Assure there are at least 3 listitems");
    // GetSelectedItems has to follow the list each time it is called. Items 1, 2 and 3 give 3
    // entries; without item 2 there are 2; selecting item 1 again adds nothing, so there are still
    // 2; selecting 1 and 2 brings item 2 back, and with item 3 still selected there are 3.
    DeselectAllItems();
    Select(*this, {1, 2, 3});
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 3,
               "testGetSelectedItems: failed! at least 3 listitems should be stored");
    Select(*this, {2}, false);
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 2, "testGetSelectedItems: failed! at least 2 listitems are stored");
    Select(*this, {1});
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 2, "testGetSelectedItems: failed! at least 1 listitem is stored");
    Select(*this, {1, 2});
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 3, "testGetSelectedItems: 2 selected; 3 listitems are stored");
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testHandlers(std::string&) {
    // Calls the handlers with m_TestMode on and absorbs whatever they raise. Index 0 is no button,
    // as Commands runs from 1 to 5. The error state is cleared so that nothing is left for the
    // caller, and m_TestMode stays on afterwards.
    rt::IgnoringFailure([&] { m_TestMode = true; });
    rt::IgnoringFailure([&] { Commands_Click(0); });
    rt::IgnoringFailure([&] { Images_Click(0); });
    rt::Err().Clear();
    return true;
}

bool frmDelEventSourceWizard::testWizard(std::string&) {
    // Moves one page forward in total but crosses the page border in both directions, so leaving
    // and entering again are tested too.
    auto nextBackNext = [&] {
        Commands_Click(CmdNext);
        Commands_Click(CmdBack);
        Commands_Click(CmdNext);
        AssertTrue(Visible(), "testWizard: ES wizard should be visible");
    };
    Show();
    nextBackNext();
    // The source is selected only after the first round, because that round ends on the choose
    // page. The next two rounds lead to the removal type page and the summary, and of the two
    // Nexts after them the last one closes the wizard.
    ListViews[ListSources].ListItems(1).Selected = true;
    ListViews_Click(ListSources);
    nextBackNext();
    nextBackNext();
    Commands_Click(CmdNext);
    Commands_Click(CmdNext);
    AssertTrue(!Visible(), "testWizard: ES wizard still visible");
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testRemoveRTAPlatform(std::string&) {
    OpeningSteps(*this, "testGetSelectedItems");
    ui::ListView& list = ListViews[ListSources];
    // The test selects nothing itself; it looks at the item the wizard has selected on arrival. No
    // selected item gives an empty text, which passes.
    const std::string text = list.SelectedItem() ? list.SelectedItem()->Text() : std::string();
    AssertTrue(text.find("Realtime") == std::string::npos,
               "testRemoveRTAPlatform: Assert realtime platform is not selected");
    for (int i = 0; i < 4; ++i) Commands_Click(CmdNext);
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testForAllEventSources(std::string&) {
    Show();
    Commands_Click(CmdNext);
    // Each round selects on the choose page, goes on with Next so that the wizard takes over the
    // selection, and then asks ForAllPlatforms. The expected answers belong to the first three
    // sources of the prepared list: false for 2 and 3, false for 2 alone, true for 1 and 2.
    // Another order of the list would change them.
    DeselectAllItems();
    Select(*this, {2, 3});
    Commands_Click(CmdNext);
    AssertTrue(!ForAllPlatforms(), "testForAllEventSources: ForAllPlatforms returns true!");
    Commands_Click(CmdBack);
    DeselectAllItems();
    Select(*this, {2});
    Commands_Click(CmdNext);
    AssertTrue(!ForAllPlatforms(), "testForAllEventSources: ForAllPlatforms returns true!");
    Commands_Click(CmdBack);
    DeselectAllItems();
    Select(*this, {1, 2});
    Commands_Click(CmdNext);
    AssertTrue(ForAllPlatforms(), "testForAllEventSources: ForAllPlatforms returns false!");
    Hide();
    return true;
}

bool frmDelEventSourceWizard::testKeepEventSource(Source&) {
    // A failing step ends the test: the wizard closes, the test fails.
    bool ran = false;
    // The steps share one guarded block and ran is set as the last of them, so a failure anywhere
    // before leaves it false.
    rt::IgnoringFailure([&] {
        Load();
        Show();
        Commands_Click(CmdNext);
        DeselectAllItems();
        Select(*this, {4});
        ListViews_Click(ListSources);
        // The list is sorted after the selection, so Next has to work with the item chosen before
        // the order changed.
        ListViews_ColumnClick(ListSources, &ListViews[ListSources].ColumnHeaders(1));
        Commands_Click(CmdNext);
        // Keep is chosen before the apply-to-all handler and Next run, so that both find this
        // option set.
        Options[OptionKeep].Value = true;
        Checks_Click(CheckApplyToAll);
        Commands_Click(CmdNext);
        ListViews_ColumnClick(ListSummary, &ListViews[ListSummary].ColumnHeaders(1));
        Commands_Click(CmdNext);
        Commands_Click(CmdNext);
        Unload();
        ran = true;
    });
    // A complete run has already unloaded the wizard. After a failed one it is unloaded here, and
    // an error while doing so is absorbed so that the test still returns false.
    if (!ran) rt::IgnoringFailure([&] { Unload(); });
    return ran;
}

bool frmDelEventSourceWizard::testFrameMessage(std::string&) {
    Show();
    // The flag is a member and outlives the test, so it is set back to false at the end for later
    // tests on the same wizard.
    m_TestUsesListSelection = true;
    OpeningSteps(*this, "testFrameMessage");
    // Item 8 is the highest one selected below, so at least 8 are needed.
    AssertTrue(ListViews[ListSources].ListItems.Count() > 7,
               "testFrameMessage: Assure there are at least 8 listitems");
    DeselectAllItems();
    Select(*this, {4, 5, 7, 8});
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 4, "testFrameMessage: failed! at least 4 listitems should be stored");
    // With sources 4, 5, 7 and 8 chosen, the machine page must come between the choose page and
    // the removal type page, on the way forward and on the way back.
    Commands_Click(CmdNext);
    AssertTrue(Frames[PageMachines].Visible(), "testFrameMessage: can't show Message Frame");
    Commands_Click(CmdNext);
    AssertTrue(Frames[PageRemovalType].Visible(), "testFrameMessage: can't show remove type frame");
    Commands_Click(CmdBack);
    AssertTrue(Frames[PageMachines].Visible(), "testFrameMessage: can't show Message Frame");
    Commands_Click(CmdBack);
    AssertTrue(Frames[PageChoose].Visible(), "testFrameMessage: can't show Platform Frame");
    DeselectAllItems();
    // Source 2 alone leaves no machine to announce, so the same Next must now skip the machine
    // page. This also shows that the machines found for the earlier selection are not carried
    // over.
    Select(*this, {2});
    GetSelectedItems();
    AssertTrue(GetSelectedCount() == 1, "testFrameMessage: failed! at least 1 listitems should be stored");
    Commands_Click(CmdNext);
    AssertTrue(Frames[PageRemovalType].Visible(), "testFrameMessage: can't show remove type frame");
    m_TestUsesListSelection = false;
    Hide();
    return true;
}

// Registers the test by name and runs it on the shared instance. This one and the next use only
// static helpers and never load or show the wizard.
SELFTEST_PROCEDURE("frmDelEventSourceWizard.unit_testReduceArrayByOne", [](std::string& m) {
    return frmDelEventSourceWizard::instance().unit_testReduceArrayByOne(m);
});
SELFTEST_PROCEDURE("frmDelEventSourceWizard.unit_testRemoveTypeToStr", [](std::string& m) {
    return frmDelEventSourceWizard::instance().unit_testRemoveTypeToStr(m);
});
// This test and the next one load and show the shared instance themselves, between
// StartUnitTestMode and EndUnitTestMode.
SELFTEST_PROCEDURE("frmDelEventSourceWizard.unit_testDelEmptyESList", [](std::string& m) {
    return frmDelEventSourceWizard::instance().unit_testDelEmptyESList(m);
});
SELFTEST_PROCEDURE("frmDelEventSourceWizard.unit_testDelESWzdCancel", [](std::string& m) {
    return frmDelEventSourceWizard::instance().unit_testDelESWzdCancel(m);
});
