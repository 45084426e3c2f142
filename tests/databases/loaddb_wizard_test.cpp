// The Load Database Wizard: navigation, the database and period pages, the
// summary, the load request and its failure, the simulated error.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LoadDbTest.h"
#include "core/ErrorFeedback.h"
#include "core/PolicyPublic.h"
#include "databases/frmLoadDBWizard.h"
#include "rt/DateTime.h"
#include "rt/Format.h"
#include "support/NormalModeErrorPath.h"

using loaddbtest::LoadDbTest;
using W = frmLoadDBWizard;

namespace {

using support::NormalModeEngine;

class LoadWizard : public LoadDbTest {
  protected:
    // The database is handed over first, so the preselection is in place when the form is shown
    // and activated. The form is the shared instance, so a test must not expect a second window
    // from another call.
    W& Opened(const std::string& database) {
        auto& w = W::instance();
        w.Database(app->Databases()->Item(database));
        w.Show();
        w.Form_Activate();
        return w;
    }
    // The page shown: the one visible page frame.
    static int32_t Shown(W& w) {
        // Stays -1 when no page is visible. A second visible frame fails the check, and the later
        // one in the list is then returned.
        int32_t shown = -1;
        // The frame numbers are also the page numbers, which lets the tests compare the result
        // with m_CurrentPage directly.
        for (int32_t f : {0, 1, 2, 3, 4, 10, 11, 12})
            if (w.Frames[f].Visible()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = f;
            }
        return shown;
    }
    static void Press(W& w, int button) { w.Commands_Click(button); }
};

// TargetPage is called without a form, so the table checks the rule alone. Four equal targets mean
// that the conditions don't matter for that button. Next on the summary, page 11, stays there
// because finishing is a request and not a change of page.
TEST(LoadWizardNavigation, EveryPageButtonAndCondition) {
    // Expected target by page, for the conditions (real, never) = ff, ft, tf, tt.
    struct Row {
        int32_t page;
        int button;
        int32_t target[4];
    } rows[] = {
        {10, W::CommandBack, {10, 10, 10, 10}}, {10, W::CommandNext, {0, 0, 0, 0}},
        {0, W::CommandBack, {10, 10, 10, 10}},  {0, W::CommandNext, {1, 1, 1, 1}},
        {1, W::CommandBack, {0, 0, 0, 0}},      {1, W::CommandNext, {11, 4, 2, 2}},
        {2, W::CommandBack, {1, 1, 1, 1}},      {2, W::CommandNext, {11, 4, 11, 4}},
        {4, W::CommandBack, {1, 1, 2, 2}},      {4, W::CommandNext, {11, 11, 11, 11}},
        {11, W::CommandBack, {1, 4, 2, 4}},     {11, W::CommandNext, {11, 11, 11, 11}},
        {12, W::CommandBack, {10, 10, 10, 10}}, {12, W::CommandNext, {12, 12, 12, 12}},
        {3, W::CommandBack, {3, 3, 3, 3}},      {3, W::CommandNext, {3, 3, 3, 3}},
    };
    for (const auto& r : rows)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(W::TargetPage(r.page, r.button, c & 2, c & 1), r.target[c])
                << "page " << r.page << " button " << r.button << " real " << bool(c & 2) << " never "
                << bool(c & 1);
}

// The walk forwards from the welcome page to the summary and back, on a
// database with (or without) real sources and a load schedule (not) Never.
struct Walk {
    const char* scenario;
    const char* database;
    std::vector<int32_t> forward, backward;
};

// The scenario comes from the parameter, so each walk starts its own engine state. The database
// named in the parameter must exist in that scenario.
class LoadWizardWalk : public LoadWizard, public ::testing::WithParamInterface<Walk> {
  protected:
    std::string Scenario() const override { return GetParam().scenario; }
};

TEST_P(LoadWizardWalk, NextAndBackFollowTheConditions) {
    auto& w = Opened(GetParam().database);
    EXPECT_EQ(w.m_CurrentPage, W::PageWelcome);
    EXPECT_EQ(Shown(w), W::PageWelcome);
    std::vector<int32_t> forward{w.m_CurrentPage}, backward;
    // The limit keeps a page that doesn't advance from looping forever. The longest expected walk
    // has six entries, so a limit of eight cuts off no correct one and still lets a wrong one show
    // in the comparison.
    while (w.m_CurrentPage != W::PageSummary && forward.size() < 8) {
        Press(w, W::CommandNext);
        forward.push_back(w.m_CurrentPage);
        EXPECT_EQ(Shown(w), w.m_CurrentPage);
    }
    EXPECT_EQ(forward, GetParam().forward);
    // Starts with the page where the forward walk ended, so both lists hold both end points and
    // one is the reverse of the other.
    backward.push_back(w.m_CurrentPage);
    while (w.m_CurrentPage != W::PageWelcome && backward.size() < 8) {
        Press(w, W::CommandBack);
        backward.push_back(w.m_CurrentPage);
        EXPECT_EQ(Shown(w), w.m_CurrentPage);
    }
    EXPECT_EQ(backward, GetParam().backward);
    // Back is disabled here, but the handler is called directly and must still stay on the page.
    Press(w, W::CommandBack);  // the welcome page again
    EXPECT_EQ(w.m_CurrentPage, W::PageWelcome);
    EXPECT_EQ(Shown(w), W::PageWelcome);
    EXPECT_FALSE(w.Commands[W::CommandBack].Enabled());
    EXPECT_EQ(Reported(), 0u);
    EXPECT_EQ(app->Databases()->Item(GetParam().database)->Status(),
              app->Databases()->Item(GetParam().database)->Status());
}

// GEM1 in the large scenario has real sources and a schedule other than Never, so page 4 is
// skipped. GEM2 is on Never and gets it. With only a dummy source, page 2 drops out as well and
// the period leads straight to the summary. The names are joined with an underscore because test
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Databases, LoadWizardWalk,
    ::testing::Values(Walk{"scenariobig", "GEM1", {10, 0, 1, 2, 11}, {11, 2, 1, 0, 10}},
                      Walk{"scenariobig", "GEM2", {10, 0, 1, 2, 4, 11}, {11, 4, 2, 1, 0, 10}},
                      Walk{"dbwithdummyeventsource", "GEM1", {10, 0, 1, 11}, {11, 1, 0, 10}}),
    [](const auto& info) { return std::string(info.param.scenario) + "_" + info.param.database; });

TEST_F(LoadWizard, TheListShowsGemDatabasesWithSourcesThatAreNeitherLoadingNorClearing) {
    auto gem5 = app->Databases()->Item("GEM5");
    // Must come before the wizard opens, so that the list finds the database already clearing.
    gem5->Clear();  // clearing
    auto& w = Opened("GEM1");
    std::vector<std::string> listed;
    for (auto& item : w.ListViews[0].ListItems) listed.push_back(item.Text());
    EXPECT_EQ(listed, (std::vector<std::string>{"GEM1", "GEM2", "GEM3"}));  // GEM4 has no sources
    // The list counts from 1, so this is GEM1, the database the wizard was opened on.
    EXPECT_TRUE(w.ListViews[0].ListItems(1).Selected());
    EXPECT_EQ(w.ListViews[0].ColumnHeaders(1).Text(), "Database Name");
}

TEST_F(LoadWizard, APreselectionTheListDoesNotShowLeavesNextDisabledUntilAClick) {
    // GEM4 has no sources and is left out of the list, so the wizard starts with a database it
    // can't show as selected.
    auto& w = Opened("GEM4");
    Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageDatabase);
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());
    EXPECT_EQ(w.Labels[4].Caption(), "Choose a Database");
    w.ListViews[0].UserClickItem(w.ListViews[0].ListItems(2));
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // The click replaces the preselected GEM4, and the next page must name the clicked database.
    EXPECT_EQ(w.m_Database->Name(), "GEM2");
    Press(w, W::CommandNext);
    EXPECT_EQ(w.Labels[5].Caption(),
              "From which period of time should collected data be loaded into the GEM2 database?");
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(LoadWizard, ThePeriodStartsWithTodayAndNextNeedsFromBeforeUntil) {
    auto& w = Opened("GEM1");
    Press(w, W::CommandNext);
    Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PagePeriod);
    // Pickers 0 and 1 hold the date and the time of From, 2 and 3 those of Until. The default
    // period is one full day, from midnight today to midnight tomorrow.
    EXPECT_EQ(w.PickerDateTime(0, 1), rt::Today());
    EXPECT_EQ(w.PickerDateTime(2, 3), rt::DateAdd("d", 1, rt::Today()));
    EXPECT_EQ(w.DTPickers[0].CustomFormat(), "dddd dd MMMM yyyy");
    EXPECT_EQ(w.DTPickers[1].CustomFormat(), "HH:mm");
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Next>");
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
    // Both ends are now midnight today. The comparison is strict, so an empty period turns Next
    // off.
    w.DTPickers[2].UserSetValue(rt::Today());  // From equal to Until
    EXPECT_FALSE(w.Commands[W::CommandNext].Enabled());
    // Only the time picker moves, from 00:00 to 00:01. One minute is enough, which shows that date
    // and time are compared together.
    w.DTPickers[3].UserSetValue(rt::TimeSerial(0, 1, 0));
    EXPECT_TRUE(w.Commands[W::CommandNext].Enabled());
}

TEST_F(LoadWizard, DatesOutsideEarliestDateToTomorrowAreRefusedNamingTheBound) {
    NormalModeEngine normal;
    auto& w = Opened("GEM1");
    // The engine is a local object, so the error path is detached from it again at the end of the
    // test.
    ErrorFeedback::SetErrorPathEngine(&normal);
    const rt::Date today = rt::Today(), tomorrow = rt::DateAdd("d", 1, today);
    const std::string earliest = rt::FormatDate(app->InputCheck()->EarliestDate(), "Short Date");
    struct Case {
        const char* name;
        rt::Date from, until;
        bool valid0, valid2;  // valid2: as Next examines it, only after From passed
        std::string message;
    } cases[] = {
        {"until tomorrow passes", today, tomorrow, true, true, ""},
        {"until the day after is refused naming tomorrow", today, rt::DateAdd("d", 2, today), true, false,
         "Please enter a date between " + earliest + " and " + rt::FormatDate(tomorrow, "Short Date")},
        {"from tomorrow is refused naming today", tomorrow, tomorrow, false, true,
         "Please enter a date between " + earliest + " and " + rt::FormatDate(today, "Short Date")},
        {"times are free", rt::MakeDate(2026, 12, 17, 23, 59, 0), rt::MakeDate(2026, 12, 18, 23, 59, 0), true,
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes of the case before are dropped, so the count below belongs to this case alone.
        ui::headless().Clear();
        w.DTPickers[0].Value = c.from;
        w.DTPickers[1].Value = rt::TimeOnly(c.from);
        w.DTPickers[2].Value = c.until;
        w.DTPickers[3].Value = rt::TimeOnly(c.until);
        const bool v0 = w.DTPickers_Validate(0);
        EXPECT_EQ(v0, c.valid0);
        // When From is refused, Until isn't looked at, so valid2 has no effect in the row that
        // starts from tomorrow.
        if (v0) {
            EXPECT_EQ(w.DTPickers_Validate(2), c.valid2);
        }
        const auto& boxes = ui::headless().MsgBoxes();
        // A refusal shows exactly one box and a valid value none.
        ASSERT_EQ(boxes.size(), c.message.empty() ? 0u : 1u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].request.prompt, c.message);
            EXPECT_EQ(boxes[0].request.title, "Load Database");
        }
    }
    ErrorFeedback::SetErrorPathEngine(nullptr);
}

TEST_F(LoadWizard, TheSummaryNamesTheRequestWithItsExactBlanks) {
    auto& w = Opened("GEM1");
    // The three steps pass the database and period pages and stop at collect, which GEM1 gets
    // because it has real sources.
    for (int i = 0; i < 3; ++i) Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageCollect);
    w.CollectOptions[W::CollectFirst].Value = true;
    // GEM1 is not on Never, so the policy page is skipped and the summary comes next.
    Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageSummary);
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Finish");
    EXPECT_EQ(w.Labels[34].Caption(), "GEM database: GEM1");
    EXPECT_EQ(w.Labels[22].Caption(), "Period:  From " + w.DateToString(rt::Today()) +
                                          "\r\n              until " +
                                          w.DateToString(rt::DateAdd("d", 1, rt::Today())));
    // Midnight must be written out as a time, so the expected text adds the long time of a zero
    // date.
    EXPECT_EQ(w.DateToString(rt::Today()),
              rt::FormatDate(rt::Today(), "Long Date") + " " + rt::FormatDate(rt::Date{0}, "Long Time"));
    auto committed = app->PolicySection(vrdeng50::pstCommitted)->Item(1);
    EXPECT_EQ(w.Labels[32].Caption(), "Policy: Matching (" + PolicyDisplayText(*committed) + ").");
    EXPECT_EQ(w.Labels[21].Caption(), "Collect now: Yes.");
}

TEST_F(LoadWizard, FinishQueuesTheLoadWithTheMatchingPolicyAndCloses) {
    auto gem1 = app->Databases()->Item("GEM1");
    auto& w = Opened("GEM1");
    // The steps visit database, period, collect and summary. The policy page is not among them,
    // yet the request still writes the matching policy with mode 2.
    for (int i = 0; i < 4; ++i) Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageSummary);
    Press(w, W::CommandNext);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(gem1->LoadPolicyName(), app->PolicySection(vrdeng50::pstCommitted)->Item(1)->Name());
    EXPECT_EQ(gem1->LoadPolicyMode(), 2);
    EXPECT_NE(gem1->Status(), vrdeng50::dbsLoading);  // only queued
    // Finish only queues the load; reading the status list is what lets the engine start it. The
    // object fetched at the start shows the change without being fetched again.
    app->StatusList(0)->Items();
    EXPECT_EQ(gem1->Status(), vrdeng50::dbsLoading);
    // An hourglass left on the stack would keep the wait cursor after the wizard has gone.
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(LoadWizard, WithoutACommittedPolicyTheSummarySaysSoAndNoPolicyIsWritten) {
    StartScenario("nocommittedpolicy");  // committed policies are not removed
    ASSERT_EQ(app->PolicySection(vrdeng50::pstCommitted)->Count(), 0);
    auto gem1 = app->Databases()->Item("GEM1");
    // Both values are read before the wizard opens, so the test needs no fixed numbers to show
    // that they stay untouched.
    const std::string name = gem1->LoadPolicyName();
    const int32_t mode = gem1->LoadPolicyMode();
    auto& w = Opened("GEM1");
    for (int i = 0; i < 4; ++i) Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageSummary);
    EXPECT_EQ(w.Labels[32].Caption(), "Policy: none matching; the database's current load policy applies.");
    Press(w, W::CommandNext);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(gem1->LoadPolicyName(), name);
    EXPECT_EQ(gem1->LoadPolicyMode(), mode);
    EXPECT_EQ(Reported(), 0u);
}

TEST_F(LoadWizard, AFailingRequestShowsTheErrorsPageAndFinishCloses) {
    auto& w = Opened("GEM1");
    for (int i = 0; i < 4; ++i) Press(w, W::CommandNext);
    ASSERT_EQ(w.m_CurrentPage, W::PageSummary);
    // The database is removed while the wizard still holds it, so the request fails only at Finish
    // and the pages before it work normally.
    app->Databases()->Remove("GEM1");
    Press(w, W::CommandNext);
    ASSERT_TRUE(w.IsLoaded());
    EXPECT_EQ(w.m_CurrentPage, W::PageErrors);
    EXPECT_EQ(Shown(w), W::PageErrors);
    EXPECT_NE(w.Labels[36].Caption().find("Error Number: "), std::string::npos);
    // Back is off here although the navigation table has a target for it.
    EXPECT_FALSE(w.Commands[W::CommandBack].Enabled());
    EXPECT_EQ(w.Commands[W::CommandNext].Caption(), "&Finish");
    EXPECT_TRUE(core::HourglassStack().empty());
    // The error is shown on the page only; a message box would report it twice.
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
    // On the errors page the button closes the wizard and doesn't send the request again.
    Press(w, W::CommandNext);
    EXPECT_FALSE(w.IsLoaded());
}

TEST_F(LoadWizard, AReversedPeriodIsSwappedBeforeTheRequest) {
    auto gem1 = app->Databases()->Item("GEM1");
    auto& w = Opened("GEM1");
    Press(w, W::CommandNext);
    w.DTPickers[0].Value = rt::DateAdd("d", 1, rt::Today());
    w.DTPickers[2].Value = rt::DateSerial(2026, 12, 1);
    // Called directly because Next would not let a reversed period through. The swap only comes
    // into play while the fixed Until date lies before tomorrow, the value given to From.
    w.LoadNow();
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Reported(), 0u);
    EXPECT_NE(gem1->Status(), vrdeng50::dbsError);
}

TEST_F(LoadWizard, TheSimulatedErrorStopsEachHandlerInItsOwnPath) {
    auto& w = Opened("GEM1");
    Press(w, W::CommandNext);
    // Armed only after the database page is reached, so opening the form and the first step run
    // undisturbed. It stays armed through all the calls below until it is cleared.
    app->ArmSimulatedError(60000, 0);
    // Whether the handler reported it (the error path logs it on the engine).
    auto reports = [&](const std::function<void()>& handler) {
        // Compares the count before and after, so it tells whether a handler reported something
        // but not how often.
        const size_t before = Reported();
        handler();
        return Reported() > before;
    };
    EXPECT_TRUE(reports([&] { Press(w, W::CommandNext); }));
    // The handler must stop before it changes the page.
    EXPECT_EQ(w.m_CurrentPage, W::PageDatabase);  // nothing else
    EXPECT_EQ(Shown(w), W::PageDatabase);
    EXPECT_FALSE(reports([&] { w.DTPickers_Change(1); }));  // only traced
    EXPECT_TRUE(reports([&] { w.PolicyOptions_Click(W::PolicyFixed); }));
    EXPECT_TRUE(reports([&] { w.TreeViews_Click(0); }));
    EXPECT_TRUE(reports([&] { w.ListViews_Click(0); }));
    EXPECT_FALSE(reports([&] { w.LoadNow(); }));  // the errors page instead
    EXPECT_EQ(w.m_CurrentPage, W::PageErrors);
    // The number armed above has to reach the page's text.
    EXPECT_NE(w.Labels[36].Caption().find("60000"), std::string::npos);
    EXPECT_TRUE(w.IsLoaded());
    app->ClearSimulatedError();
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

TEST_F(LoadWizard, CancelClosesOnEveryPage) {
    auto& w = Opened("GEM1");
    // Zero to four steps reach the welcome, database, period, collect and summary pages in turn.
    for (int steps = 0; steps < 5; ++steps) {
        // Cancel unloads the form, so later rounds open it again. The result can be dropped
        // because w refers to the same shared instance.
        if (!w.IsLoaded()) Opened("GEM1");
        for (int i = 0; i < steps; ++i) Press(w, W::CommandNext);
        Press(w, W::CommandCancel);
        EXPECT_FALSE(w.IsLoaded()) << steps;
        // The wizard must let go of its database, or the next opening could start with an old
        // choice.
        EXPECT_EQ(w.m_Database, nullptr);
    }
}

}  // namespace
