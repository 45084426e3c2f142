// The Add Event Source Wizard: the skip rules as a table, the page orders,
// the creation and removal of the source on the server, the proposed names,
// the unsuccessful page, Cancel and Esc on every page, the busy stack after a
// failing fill, and the hand-over from the Add Machine Wizard.
#include "EventSourcesTest.h"
#include "contracts/EventSources.h"
#include "eventsources/frmAddEventSourceWizard.h"

using namespace eventsourcestest;
using W = frmAddEventSourceWizard;
using Flags = W::PageFlags;

namespace {

// ---------------------------------------------------------------- the skip rules

struct SkipCase {
    // Printed with a failing row, so the table stays readable without an index; it takes no part
    // in the check.
    const char* what;
    uint8_t step, direction;
    Flags flags;
    uint8_t expected;
    // Expected value of the move's firstPage flag. One row sets it: a machine wizard that starts
    // without its welcome page, where the first move already lands on a content page that has
    // nothing before it.
    bool firstPage = false;
};

// Builds the flags of a row from short words, each switching one flag on. A word it doesn't know
// is ignored, so a misspelt word leaves its flag off and the row tests another case without saying
// so. The current step defaults to 3; rows that describe a start pass 1.
Flags F(std::initializer_list<const char*> on, uint8_t current = 3) {
    Flags f;
    f.currentStep = current;
    // These two are put off by hand so that a row gets them by naming them and doesn't depend on
    // the defaults of PageFlags.
    f.hasProperties = false;
    f.noProfileProperties = false;
    for (std::string o : on) {
        if (o == "mw") f.machineWizard = true;
        if (o == "welcome") f.showWelcome = true;
        if (o == "props") f.hasProperties = true;
        if (o == "ap") f.hasAuditProfile = true;
        if (o == "q") f.securityLogQuestion = true;
        if (o == "none") f.noneChosen = true;
        if (o == "noright") f.noRightChosen = true;
        if (o == "noapprops") f.noProfileProperties = true;
    }
    return f;
}

constexpr uint8_t N = W::DirNext, B = W::DirBack;

// Columns: step left, direction, flags, step reached. Going forward, the first page that applies
// wins, in the order properties (4), security log question (5), audit profile (6), then collect
// (9). From step 3 with "props" and "ap" the next is 4; with "ap" and "q" it is 5; with nothing it
// is 9. Leaving step 6 with the question on, the administrator page (8) is skipped when the right
// was refused, None was chosen and there are no profile properties; drop one of the three and it
// is shown. Going back, a machine wizard returns to 1 where the other start returns to 3.
const SkipCase kSkips[] = {
    {"welcome, from the audit window", 1, N, F({"props", "ap"}), 2},
    {"welcome, machine wizard with properties", 1, N, F({"mw", "welcome", "props"}), 4},
    {"welcome, machine wizard, question", 1, N, F({"mw", "welcome", "ap", "q"}), 5},
    {"welcome, machine wizard, profile", 1, N, F({"mw", "welcome", "ap"}), 6},
    {"welcome, machine wizard, nothing", 1, N, F({"mw", "welcome"}), 9},
    {"machine page", 2, N, F({}), 3},
    {"type, properties", 3, N, F({"props", "ap"}), 4},
    {"type, question", 3, N, F({"ap", "q"}), 5},
    {"type, profile", 3, N, F({"ap"}), 6},
    {"type, nothing", 3, N, F({}), 9},
    {"properties, question", 4, N, F({"props", "ap", "q"}), 5},
    {"properties, profile", 4, N, F({"props", "ap"}), 6},
    {"properties, no profile", 4, N, F({"props"}), 9},
    {"security log", 5, N, F({"ap", "q"}), 6},
    {"profile, type without profile", 6, N, F({}), 7},
    {"profile, question, no right, none, no props", 6, N, F({"ap", "q", "noright", "none", "noapprops"}), 9},
    {"profile, question, none with props", 6, N, F({"ap", "q", "noright", "none"}), 8},
    {"profile, question, right", 6, N, F({"ap", "q", "none", "noapprops"}), 8},
    {"profile, none", 6, N, F({"ap", "none"}), 9},
    {"profile, no profile properties", 6, N, F({"ap", "noapprops"}), 8},
    {"profile, profile properties", 6, N, F({"ap"}), 7},
    {"profile properties, question, no right", 7, N, F({"ap", "q", "noright"}), 9},
    {"profile properties", 7, N, F({"ap", "q"}), 8},
    {"administrator", 8, N, F({"ap"}), 9},
    {"collect", 9, N, F({}), 10},
    {"GEM database", 10, N, F({}), 11},
    {"start of a machine wizard without welcome", 0, N, F({"mw", "ap"}, 1), 6, true},
    {"start of a machine wizard with welcome", 0, N, F({"mw", "welcome", "ap"}, 1), 1},
    {"start from the audit window", 0, N, F({"props"}, 1), 1},
    {"back: machine", 2, B, F({}), 1},
    {"back: type", 3, B, F({}), 2},
    {"back: properties", 4, B, F({"props"}), 3},
    {"back: properties, machine wizard", 4, B, F({"mw", "props"}), 1},
    {"back: profile, question", 6, B, F({"ap", "q"}), 5},
    {"back: profile, properties", 6, B, F({"ap", "props"}), 4},
    {"back: profile, machine wizard", 6, B, F({"ap", "mw"}), 1},
    {"back: profile", 6, B, F({"ap"}), 3},
    {"back: profile properties", 7, B, F({"ap"}), 6},
    {"back: administrator, no profile properties", 8, B, F({"ap", "noapprops"}), 6},
    {"back: administrator", 8, B, F({"ap"}), 7},
    {"back: security log, properties", 5, B, F({"props", "ap", "q"}), 4},
    {"back: security log, machine wizard", 5, B, F({"mw", "ap", "q"}), 1},
    {"back: security log", 5, B, F({"ap", "q"}), 3},
    {"back: collect, none", 9, B, F({"ap", "none"}), 6},
    {"back: collect, administrator", 9, B, F({"ap"}), 8},
    {"back: collect, properties", 9, B, F({"props"}), 4},
    {"back: collect, machine wizard", 9, B, F({"mw"}), 1},
    {"back: collect, type", 9, B, F({}), 3},
    {"back: GEM database", 10, B, F({}), 9},
};

// NextPage is static and works from its arguments alone, so the table needs no window and no
// server.
TEST(AddEventSourceWizardPages, SkipRules) {
    for (const auto& c : kSkips) {
        auto move = W::NextPage(c.step, c.direction, c.flags);
        // The casts make a failure print step numbers; a uint8_t would be printed as a character.
        EXPECT_EQ(static_cast<int>(move.step), static_cast<int>(c.expected)) << c.what;
        EXPECT_EQ(move.firstPage, c.firstPage) << c.what;
    }
}

// The steps shown by Next from the start until the completing page.
std::vector<int> Order(Flags f) {
    // Walks NextPage the way repeated clicks on Next would, starting from step 0, which stands for
    // the wizard before its first page and is itself not recorded.
    std::vector<int> out;
    uint8_t step = 0;
    // The guard ends the walk after 20 moves, so a rule that loops gives a wrong list and a
    // failing test and not a hang.
    for (int guard = 0; guard < 20 && step != W::StepCompleting; ++guard) {
        auto move = W::NextPage(step, N, f);
        step = move.step;
        // A step equal to the last one recorded is dropped unless the move is marked as a first
        // page, so a move that stays where it is doesn't show up twice.
        if (step != 0 && (move.firstPage || out.empty() || step != out.back())) out.push_back(step);
        // The reached step has to be fed back into the flags, as NextPage takes the current step
        // from there too. With "mw", "props", "ap" and "noapprops" the walk goes 0, 4, 6, 8, 9,
        // 10, 11.
        f.currentStep = step;
    }
    return out;
}

// Checks whole paths where SkipRules checks single moves: two rules that are right by themselves
// could still join into a wrong order. The flags stay fixed during a walk, apart from the current
// step.
TEST(AddEventSourceWizardPages, Orders) {
    struct Case {
        const char* what;
        Flags flags;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"audit window, everything", F({"props", "ap"}, 1), {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
        {"audit window, none", F({"ap", "none"}, 1), {1, 2, 3, 6, 9, 10, 11}},
        // With the question the profile's properties page is not shown.
        {"audit window, question", F({"ap", "q"}, 1), {1, 2, 3, 5, 6, 8, 9, 10, 11}},
        {"audit window, nothing to configure", F({}, 1), {1, 2, 3, 9, 10, 11}},
        {"machine wizard without welcome", F({"mw", "props", "ap", "noapprops"}, 1), {4, 6, 8, 9, 10, 11}},
        {"machine wizard without welcome, nothing", F({"mw"}, 1), {9, 10, 11}},
        {"machine wizard with welcome", F({"mw", "welcome"}, 1), {1, 9, 10, 11}},
    };
    for (const auto& c : cases) EXPECT_EQ(Order(c.flags), c.order) << c.what;
}

// Steps are numbered in page order, frames are not: step 1 is frame 10, step 5 is frame 8 and step
// 9 is frame 6. Steps 0 and 13 lie outside the pages and give frame 0, which is also the machine
// page of step 2, so a result of 0 doesn't prove a valid step.
TEST(AddEventSourceWizardPages, StepsToFrames) {
    const int frames[] = {0, 10, 0, 1, 2, 8, 3, 4, 7, 6, 5, 11, 12, 0};
    for (int step = 0; step <= 13; ++step)
        EXPECT_EQ(W::StepToFrame(static_cast<uint8_t>(step)), frames[step]) << step;
}

// ---------------------------------------------------------------- the wizard on a scenario

class AddEventSourceWizardTest : public EventSourcesTest {
  protected:
    // The fake audit window is a shared instance whose timer record outlives a single click, which
    // is why tests that read the record clear it first.
    void SetUp() override {
        EventSourcesTest::SetUp();
        FakeAuditWindow::instance().Load();
    }
    // Opens the wizard as the audit window does. The machine name has to be set before Show, and
    // DoEvents lets the pending activation run before the test looks at the page. The returned
    // reference belongs to wizard_, so the next Open makes an earlier one stale.
    W& Open(const std::string& machine) {
        wizard_ = ui::New<W>();
        wizard_->MachineName(machine);
        wizard_->Show();
        ui::DoEvents();
        return *wizard_;
    }
    // Button indexes used throughout: 1 is Back, 2 is Next and 3 is Cancel. On the two closing
    // pages button 2 carries the Finish caption, so Next also ends the wizard there.
    static void Next(W& w) { w.Commands_Click(2); }
    static void Back(W& w) { w.Commands_Click(1); }
    // Reads the page from what is visible and not from m_Step, so it catches a step that changed
    // without its frame. The result is the first visible frame in the listed order, or -1 when
    // none is shown.
    static int ShownFrame(W& w) {
        for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12})
            if (w.Frames[f].Visible()) return f;
        return -1;
    }
    // Asks the server's collection anew at each call, so lists taken before and after an action
    // can be compared, order included. The machine must exist, as the result of the lookup is used
    // unchecked.
    std::vector<std::string> Names(const std::string& machine) {
        std::vector<std::string> out;
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            out.push_back(s->ActivePlatformName());
        return out;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Marks the row the way a selection would, without clicking Next. Rows count from 1, and a
    // name that isn't listed leaves the selection as it was.
    static void SelectMachine(W& w, const std::string& name) {
        auto& l = w.ListViews[0];
        for (int32_t i = 1; i <= l.ListItems.Count(); ++i)
            if (l.ListItems(i).Text() == name) l.ListItems(i).Selected = true;
    }
    // Keeps the wizard alive after Open returns; the tests still ask IsLoaded after it has
    // unloaded.
    std::shared_ptr<W> wizard_;
};

TEST_F(AddEventSourceWizardTest, OpensOnTheWelcomePageWithBackDisabled) {
    auto& w = Open(Lab());
    EXPECT_EQ(ShownFrame(w), W::FrameWelcome);
    EXPECT_TRUE(w.Pictures[0].Visible());
    EXPECT_FALSE(w.Frame0[1].Visible());
    EXPECT_FALSE(w.Commands[1].Enabled());
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameMachine);
    EXPECT_EQ(w.Labels[4].Caption(), "Choose a Machine");
    EXPECT_TRUE(w.Commands[1].Enabled());
    // The root group's machines with a system agent and those of the first-level groups.
    auto& l = w.ListViews[0];
    std::vector<std::string> rows;
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i) rows.push_back(l.ListItems(i).Text());
    EXPECT_EQ(rows, (std::vector<std::string>{"QORSERVER", "QORCONSOLE", Lab(), "Test"}));
    // The third row is the machine handed to Open, so the machine page starts on it and Next can
    // be clicked at once.
    EXPECT_TRUE(l.ListItems(3).Selected());
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    EXPECT_EQ(w.Texts[2].Text(), "Which event source type do you want to audit on " + Lab() + "?");
    auto* type = w.ListViews[4].SelectedItem.Raw().get();
    // An assertion that ends the test, because the next line reads through the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Text(), "Microsoft Windows");
    // The lab machine has a source of that name already.
    EXPECT_EQ(w.Texts[0].Text(), "Microsoft Windows 2");
}

TEST_F(AddEventSourceWizardTest, CreatesOnLeavingTheTypePageOnceAndAnewForAnotherNameOrMachine) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    // Taken on the type page, the last moment before the source is made: the next click on Next is
    // the one that creates.
    const auto before = Names(Lab());
    auto& audit = FakeAuditWindow::instance();
    audit.timer.clear();
    Next(w);  // creates "Microsoft Windows 2"
    // State 1 means the source is on the server but the wizard isn't finished, so closing removes
    // it. The finish tests see 2 once a database has taken it and 3 at the end; in both of those
    // it stays.
    EXPECT_EQ(w.m_CreateState, 1);
    EXPECT_TRUE(Has(Names(Lab()), "Microsoft Windows 2"));
    EXPECT_EQ(Names(Lab()).size(), before.size() + 1);
    EXPECT_EQ(audit.timer, (std::vector<bool>{false, false}));  // off, and off again in the unit-test mode
    // Kept to compare the object itself later; an equal name would not show whether the source was
    // removed and made again.
    auto first = w.m_EvtSrc;

    // Back and Next with the same type and name create nothing.
    Back(w);
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    Next(w);
    EXPECT_EQ(w.m_EvtSrc, first);
    EXPECT_EQ(Names(Lab()).size(), before.size() + 1);

    // Another name replaces the source.
    Back(w);
    w.Texts[0].Text = "Audit";
    Next(w);
    // The count alone would miss this: the old source must go when the new one comes, or every
    // change of name would leave one behind.
    EXPECT_FALSE(Has(Names(Lab()), "Microsoft Windows 2"));
    EXPECT_TRUE(Has(Names(Lab()), "Audit"));

    // Another machine: the type list is filled again and the source made anew there,
    // the earlier one gone from its own machine.
    Back(w);
    // Two steps back, from the properties to the type and from there to the machine.
    Back(w);
    EXPECT_EQ(ShownFrame(w), W::FrameMachine);
    SelectMachine(w, "Test");
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    // The name is typed again so that the checks below don't hang on what the type page proposes
    // for this machine. It is also the name used on the lab machine, which shows that a name
    // counts per machine.
    w.Texts[0].Text = "Audit";
    Next(w);
    EXPECT_NE(ShownFrame(w), W::FrameUnsuccessful) << w.m_ErrorText;
    EXPECT_FALSE(Has(Names(Lab()), "Audit"));
    EXPECT_TRUE(Has(Names("Test"), "Audit"));
    // Compares the full list, so the earlier sources must be untouched and in the same order.
    EXPECT_EQ(Names(Lab()), before);

    // Cancel removes it.
    w.Commands_Click(3);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_FALSE(Has(Names("Test"), "Audit"));
}

// Both refusals must stop the click before anything reaches the server: the page, the step and the
// list of sources are all checked after it.
TEST_F(AddEventSourceWizardTest, ANameInUseOrTooLongIsRefusedAndNothingIsCreated) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    const auto before = Names(Lab());
    struct Case {
        std::string name;
        std::string message;  // "" in the unit-test mode: message 88 is skipped
    };
    const Case cases[] = {{"RealTime Windows", ""}, {std::string(65, 'x'), "Event Source name too long."}};
    for (const auto& c : cases) {
        // Empties the recorded messages, so that what is read below comes from this click and not
        // from the row before.
        ui::headless().Clear();
        w.Texts[0].Text = c.name;
        Next(w);
        EXPECT_EQ(ShownFrame(w), W::FrameType) << c.name;
        // Checked next to the visible frame, since the step decides where the following click
        // leads and must not run ahead of the page.
        EXPECT_EQ(w.m_Step, W::StepType);
        EXPECT_EQ(Names(Lab()), before);
        auto texts = MessageTexts();
        if (c.message.empty())
            EXPECT_TRUE(texts.empty()) << c.name;
        else
            EXPECT_EQ(texts, std::vector<std::string>{c.message});
    }
}

// Closes the wizard after 0 to 5 clicks on Next, by button and by key, twelve runs in all. Up to
// two clicks nothing has been created yet; from the third on a source exists and closing has to
// take it off the server again. The runs share one server, so a source left by one run also fails
// those after it.
TEST_F(AddEventSourceWizardTest, CancelAndEscOnEveryPageLeaveNoUnfinishedSource) {
    const auto before = Names(Lab());
    for (int nexts = 0; nexts <= 5; ++nexts)
        for (bool esc : {false, true}) {
            auto& w = Open(Lab());
            for (int i = 0; i < nexts; ++i) Next(w);
            if (esc) {
                // 27 is the character code of Esc.
                int key = 27;
                w.Form_KeyPress(key);
            } else {
                w.Commands_Click(3);
            }
            EXPECT_FALSE(w.IsLoaded()) << nexts << esc;
            EXPECT_EQ(Names(Lab()), before) << nexts << esc;
        }
}

// Calls the naming rule directly on a loaded wizard that isn't shown, with the members it reads
// set by hand. The steps build on each other, as the sources added and removed stay for the later
// lines.
TEST_F(AddEventSourceWizardTest, UniqueNames) {
    auto test = app->GetAgentByName("Test");
    auto type = test->OSType()->PlatformTypes()->ItemByName("Oracle");
    auto sources = test->LogPlatformInstances();
    auto osId = test->OSType()->ID();
    auto w = ui::New<W>();
    w->Load();
    w->m_AgentMachine = test;
    w->m_MachineNameProp = "Test";
    // Sets the four inputs of one question: the base name, the text in the name box, whether the
    // source is remote, and the machine it is for. The flag is reset first, so a true afterwards
    // was set by this call.
    auto propose = [&](const std::string& base, const std::string& typed, bool remote,
                       const std::string& target, bool& exists) {
        w->m_IsRemoteEvtSrc = remote;
        w->m_MachineNameProp = target;
        w->Texts[0].Text = typed;
        exists = false;
        return w->UniqueEventSourceName(base, exists);
    };
    bool exists = false;
    // Test has "Oracle".
    EXPECT_EQ(propose("Oracle", "", false, "Test", exists), "Oracle 2");
    EXPECT_FALSE(exists);
    // The flag tells whether the typed name is taken, and the comparison ignores case: "oracle"
    // meets the existing "Oracle". An empty box, as in the call before, doesn't set it.
    EXPECT_EQ(propose("Oracle", "oracle", false, "Test", exists), "Oracle 2");
    EXPECT_TRUE(exists);
    auto second = sources->Add(type, "Oracle 2", "Test", false, osId);
    // With "Oracle" and "Oracle 2" both in use the number goes on to 3.
    EXPECT_EQ(propose("Oracle", "", false, "Test", exists), "Oracle 3");
    for (auto& s : sources->Items())
        if (s->ActivePlatformName() == "Oracle") sources->Remove(s);
    // "Oracle 2" is still there, yet the bare name is proposed again: a free name is reused and
    // the numbering doesn't continue from the highest.
    EXPECT_EQ(propose("Oracle", "", false, "Test", exists), "Oracle");
    EXPECT_FALSE(exists);
    // A remote source counts only for a remote source of the same remote machine.
    sources->Add(type, "Vexil", "HOSTB", true, osId);
    EXPECT_EQ(propose("Vexil", "", false, "Test", exists), "Vexil");
    // The remote machine is compared without regard to case, so "hostb" finds the source of
    // "HOSTB". The call before asks for a local source and the one after for another remote
    // machine; neither sees a clash.
    EXPECT_EQ(propose("Vexil", "", true, "hostb", exists), "Vexil 2");
    EXPECT_EQ(propose("Vexil", "", true, "HOSTC", exists), "Vexil");
    w->Unload();
}

// Same fixture on a server that offers no event source types.
class NoTypes : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "noevtsrctypes"; }
};

TEST_F(NoTypes, AnEmptyTypeListEndsOnTheUnsuccessfulPageAndFinishUnloads) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    // The second Next goes to the type page, but filling its list finds nothing to choose, so the
    // wizard ends there instead of showing an empty list.
    EXPECT_EQ(ShownFrame(w), W::FrameUnsuccessful);
    EXPECT_EQ(w.m_Step, W::StepUnsuccessful);
    EXPECT_EQ(w.Labels[36].Caption(), W::kNoTypes);
    EXPECT_EQ(w.Commands[2].Caption(), "&Finish");
    EXPECT_TRUE(w.Commands[2].Enabled());
    EXPECT_TRUE(w.Texts[0].Text().empty());
    // Each busy mark must be taken off on this early exit too, or the hourglass would stay after
    // the wizard has gone.
    EXPECT_TRUE(core::HourglassStack().empty());
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(app->GetAgentByName(Lab())->LogPlatformInstances()->Count(), 0);
}

// The first row meets the three conditions; each of the others breaks a single one, so a condition
// dropped from the rule fails its own row.
TEST_F(AddEventSourceWizardTest, TheSecurityLogQuestionNeedsDomainRemoteAndKindOne) {
    auto w = ui::New<W>();
    w->Load();
    struct Case {
        const char* domain;
        bool remote;
        int32_t kind;
        bool asked;
    };
    const Case cases[] = {
        {"LAB", true, 1, true}, {"", true, 1, false}, {"LAB", false, 1, false}, {"LAB", true, 0, false}};
    for (const auto& c : cases) {
        w->m_Domain = c.domain;
        w->m_IsRemoteEvtSrc = c.remote;
        w->m_SecurityLogKind = c.kind;
        EXPECT_EQ(w->SecurityLogQuestion(), c.asked) << c.domain << c.remote << c.kind;
    }
    w->Unload();
}

// The caption joins the domains of the hosts with a comma, in host order, and names a repeated
// domain once: two hosts in DOMAINA give "DOMAINA".
TEST_F(AddEventSourceWizardTest, DomainCaptionOfTheHosts) {
    auto w = ui::New<W>();
    w->Load();
    auto lab = app->GetAgentByName(Lab());
    w->IsMachineWizard(true);
    w->Hosts({{"A", "DOMAINA", lab}, {"B", "DOMAINA", lab}, {"C", "", lab}});
    // The lab machine has no DOMAIN property: the third host adds nothing.
    EXPECT_EQ(w->Get_MachineDomainCaption(), "DOMAINA");
    w->Hosts({{"A", "DOMAINA", lab}, {"C", "DOMAINB", lab}});
    EXPECT_EQ(w->Get_MachineDomainCaption(), "DOMAINA, DOMAINB");
    w->Unload();
}

// A machine name doesn't stand in for the host list: in this mode the wizard has nothing to work
// on without Hosts, and closes as soon as it is activated.
TEST_F(AddEventSourceWizardTest, MachineWizardWithoutHostsUnloadsAtActivation) {
    auto w = ui::New<W>();
    w->IsMachineWizard(true);
    w->MachineName(Lab());
    w->Show();
    ui::DoEvents();
    EXPECT_FALSE(w->IsLoaded());
    EXPECT_FALSE(w->m_IsMachineWizard);  // the properties were cleared
}

TEST_F(AddEventSourceWizardTest, MachineWizardStartCreatesOnceAndOpensBehindTheWelcomePage) {
    const auto before = Names("Test");
    auto w = ui::New<W>();
    w->IsMachineWizard(true);
    // Hosts and type replace the machine and type pages. They must be set before Show, since the
    // source is made during activation and not by a click on Next.
    w->Hosts({{"Test", "", app->GetAgentByName("Test")}});
    w->EvtSrcType("Oracle");
    w->Show();
    ui::DoEvents();
    // Ends the test here if the wizard closed itself, since the checks below read the controls of
    // a loaded form.
    ASSERT_TRUE(w->IsLoaded());
    EXPECT_EQ(Names("Test").size(), before.size() + 1);
    EXPECT_TRUE(Has(Names("Test"), "Oracle 2"));
    // Oracle has no properties and no audit profile: the collect page, Back disabled there.
    EXPECT_EQ(ShownFrame(*w), W::FrameCollect);
    // The first page is remembered because Back must be off on it, whichever page that is; here
    // nothing lies between the start and the collect page.
    EXPECT_EQ(w->m_FirstFrame, W::FrameCollect);
    EXPECT_FALSE(w->Commands[1].Enabled());
    // A message box re-activates the wizard: no second source.
    w->Form_Activate();
    EXPECT_EQ(Names("Test").size(), before.size() + 1);
    // A source made during activation counts as unfinished like one made by Next, so Cancel
    // removes it.
    w->Commands_Click(3);
    EXPECT_EQ(Names("Test"), before);
}

class TypesFail : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "evtsrctypesfail"; }
};

// A fill that fails is treated differently from a list that is empty: the wizard stays on the type
// page and doesn't go to the unsuccessful one. The stack is checked before Cancel, while the page
// is still open.
TEST_F(TypesFail, TheBusyStackIsEmptyAfterAFailingFill) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    w.Commands_Click(3);
}

}  // namespace

namespace {

class AddEventSourceScenario : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "addeventsource"; }
};

// Button code can still run on a form that has unloaded itself. The click loads the form again,
// now with its machine wizard properties cleared, and goes on as in an ordinary start: the welcome
// picture is hidden, the page area shown and Back enabled.
TEST_F(AddEventSourceScenario, MachineWizardWithoutHostsReloadsClearedAtTheNextClick) {
    auto w = ui::New<W>();
    w->IsMachineWizard(true);
    w->MachineName(Lab());
    w->Load();
    w->Show();
    ui::DoEvents();
    EXPECT_FALSE(w->IsLoaded());
    w->Commands_Click(2);
    EXPECT_FALSE(w->Pictures[0].Visible());
    EXPECT_TRUE(w->Frame0[1].Visible());
    EXPECT_TRUE(w->Commands[1].Enabled());
    // Unloads what the click may have loaded again, so no form is left for the next test.
    if (w->IsLoaded()) w->Unload();
}

}  // namespace

// ---------------------------------------------------------------- schedule pages and the Finish

namespace {

using Schedule = std::shared_ptr<vrdeng50::clsSchedule>;

// A time of day as a fraction of a day, 1440 minutes being one: 06:00 gives 360 / 1440 = 0.25.
rt::Date At(int h, int m) { return rt::Date{(h * 60.0 + m) / 1440.0}; }

// Returns a schedule already set, so that each row of the table below can be written as one
// expression.
Schedule Make(const std::function<void(vrdeng50::clsSchedule&)>& set) {
    auto s = std::make_shared<vrdeng50::clsSchedule>();
    set(*s);
    return s;
}

// The check passes when collecting happens at least as often as loading, and for equal periods
// when it isn't later. The rows give the collect schedule first and the load schedule second;
// swapping them turns most results round.
TEST_F(AddEventSourceScenario, FrequencyCheck) {
    auto w = ui::New<W>();
    w->Load();
    auto frequently = [](int m) { return Make([=](auto& s) { s.SetFrequently(m); }); };
    // Every h hours, counted from the start hour. With the same period the start decides: from
    // 01:00 is refused against a load from 00:00, as the load would come first.
    auto hourly = [](int h, int start) { return Make([=](auto& s) { s.SetHourly(h, At(start, 0)); }); };
    auto daily = [](int h) { return Make([=](auto& s) { s.SetDaily(2, At(h, 0)); }); };
    // The day weighs more than the hour: Monday 09:00 passes against Tuesday 08:00 although its
    // hour is later, while Monday 10:00 fails against Monday 09:00. The monthly rows follow the
    // same order of day and then hour.
    auto weekly = [](int day, int h) { return Make([=](auto& s) { s.SetWeekly(day, At(h, 0)); }); };
    auto monthly = [](int day, int h) { return Make([=](auto& s) { s.SetMonthly(day, At(h, 0)); }); };
    // Never is the least frequent of all: as a load schedule it lets any listed collect schedule
    // pass, and as a collect schedule it passes against Never alone.
    auto never = [] { return Make([](auto& s) { s.SetNever(); }); };
    struct Case {
        const char* what;
        Schedule collect, load;
        bool passes;
    };
    const Case cases[] = {
        {"frequently 30 against hourly", frequently(30), hourly(1, 0), true},
        {"daily against hourly", daily(0), hourly(1, 0), false},
        {"hourly 2 against hourly 1", hourly(2, 0), hourly(1, 0), false},
        {"hourly 1 against hourly 2", hourly(1, 0), hourly(2, 0), true},
        {"hourly from 01:00 against from 00:00", hourly(1, 1), hourly(1, 0), false},
        {"weekly Monday 10:00 against Monday 09:00", weekly(1, 10), weekly(1, 9), false},
        {"weekly Monday 09:00 against Tuesday 08:00", weekly(1, 9), weekly(2, 8), true},
        {"monthly 3rd against 2nd", monthly(3, 0), monthly(2, 0), false},
        {"monthly 2nd 10:00 against 2nd 11:00", monthly(2, 10), monthly(2, 11), true},
        {"daily 02:00 against daily 01:00", daily(2), daily(1), false},
        {"frequently 10 against frequently 5", frequently(10), frequently(5), false},
        {"anything against never", never(), never(), true},
        {"never against daily", never(), daily(0), false},
        {"daily against never", daily(0), never(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(w->VerifySCFrequency(c.collect, c.load), c.passes) << c.what;
    // Missing schedules count as not passing and must not crash the check.
    EXPECT_FALSE(w->VerifySCFrequency(nullptr, nullptr));
    w->Unload();
}

class FinishTest : public AddEventSourceScenario {
  protected:
    // From the welcome page to the audit profile page (the source made on the way).
    W& ToAuditProfile() {
        auto& w = Open(Lab());
        // Four clicks: machine, type, properties, audit profile. The third one leaves the type
        // page and creates the source, so tests that start here already have one on the server in
        // state 1.
        for (int i = 0; i < 4; ++i) Next(w);
        // An EXPECT because the ASSERT macros can't be used in a function that returns a value; a
        // wrong page is reported and the test runs on.
        EXPECT_EQ(ShownFrame(w), W::FrameAuditProfile);
        return w;
    }
    // Makes the ticked databases exactly the given names: rows not named are unticked. It goes
    // through the list's user action and not the Checked property, so the wizard reacts as it does
    // to a real tick and drops the load schedules it had built.
    static void Tick(W& w, std::initializer_list<const char*> names) {
        auto& l = w.ListViews[3];
        for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
            bool on = false;
            for (auto n : names) on = on || l.ListItems(i).Text() == n;
            l.UserCheckItem(l.ListItems(i), on);
        }
    }
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Made(const std::string& machine,
                                                           const std::string& name) {
        return Source(machine, name);
    }
    // Looks in the database's own list of sources, which is separate from the machine's: a source
    // can exist on its machine and be missing here.
    bool InDatabase(const std::string& db, const std::string& source) {
        for (auto& s : app->Databases()->Item(db)->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == source) return true;
        return false;
    }
    // Reads the summary of the completing page. List box rows count from 0, unlike the list view
    // rows, which count from 1.
    std::vector<std::string> Summary(W& w) {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < w.ListBoxs[0].ListCount(); ++i) rows.push_back(w.ListBoxs[0].List(i));
        return rows;
    }
    // Counts the recorded engine calls with exactly this name since the record was last cleared; a
    // matching entry adds 1.
    int Calls(const std::string& member) {
        int n = 0;
        for (auto& c : app->UnitTestCalls()) n += c == member;
        return n;
    }
};

TEST_F(FinishTest, AddsTheSourceEndToEnd) {
    auto& w = ToAuditProfile();
    // None makes the wizard go from the audit profile straight to the collect page, with no
    // profile properties and no administrator.
    w.Options[W::OptNone].Value = true;
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameCollect);
    EXPECT_TRUE(w.Options[5].Value());  // a new collect schedule starts Hourly
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameDatabases);
    // The ticks are preset: the first of the two databases is on, so a single load page follows.
    ASSERT_EQ(w.ListViews[3].ListItems.Count(), 2);
    EXPECT_TRUE(w.ListViews[3].ListItems(1).Checked());
    EXPECT_FALSE(w.ListViews[3].ListItems(2).Checked());
    // Each database with the picture of its own state, not the loaded one for all.
    for (int32_t i = 1; i <= 2; ++i) {
        auto& row = w.ListViews[3].ListItems(i);
        EXPECT_EQ(row.SmallIcon().ToLong(),
                  PublicsVrdgui::GetDatabaseImageIndex(app->Databases()->Item(row.Text())))
            << row.Text();
    }
    auto& audit = FakeAuditWindow::instance();
    audit.timer.clear();
    // Both records are cleared before the last two clicks, so what is counted afterwards comes
    // from the load page and the Finish.
    app->ClearUnitTestCalls();
    Next(w);  // the load page of GEM1: its Never schedule gets the proposal
    EXPECT_TRUE(w.m_InSchedulePages);
    // The load pages reuse the frame of the collect page. The caption and m_InSchedulePages tell
    // them apart, so the frame number alone isn't enough to know where the wizard is.
    EXPECT_EQ(ShownFrame(w), W::FrameCollect);
    EXPECT_EQ(w.Labels[4].Caption(), "Choose a Load Schedule");
    EXPECT_TRUE(w.Options[6].Value());
    EXPECT_TRUE(w.OptionDaily[2].Value());
    Next(w);  // Finish
    EXPECT_EQ(ShownFrame(w), W::FrameCompleting) << w.m_ErrorText;
    EXPECT_EQ(w.m_CreateState, 3);
    EXPECT_FALSE(audit.timer.empty());
    EXPECT_FALSE(audit.timer.back());                                 // off at the end in the unit-test mode
    EXPECT_EQ(Calls("clsLogPlatformInstance.ApplyAuditProfile"), 0);  // None
    EXPECT_EQ(app->SyslogConfigurationUpdates(), 0);                  // "Syslog Host" is empty
    auto s = Made(Lab(), "Microsoft Windows");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(InDatabase("GEM1", "Microsoft Windows"));
    EXPECT_FALSE(InDatabase("GEM2", "Microsoft Windows"));
    int32_t hours = 0;
    rt::Date start;
    // The collect schedule has to be loaded into the source before it can be read.
    s->LoadCollectSchedule();
    EXPECT_TRUE(s->CollectSchedule()->IsHourly(hours, start));
    int32_t type = 0, days = 0;
    rt::Date time;
    EXPECT_TRUE(app->Databases()->Item("GEM1")->LoadSchedule()->IsDaily(type, time, days));
    // The schedule texts are built with the same function the program uses, so this checks which
    // schedule is shown and in which row, not its wording.
    EXPECT_EQ(
        Summary(w),
        (std::vector<std::string>{
            "Name: Microsoft Windows", "Type: Microsoft Windows", "Audited machine(s): " + Lab(),
            "Audit profile: None", "Collect schedule: " + PublicsVrdgui::ScheduleToStr(s->CollectSchedule()),
            "GEM Database(s): GEM1",
            "Load schedule for GEM1: " +
                PublicsVrdgui::ScheduleToStr(app->Databases()->Item("GEM1")->LoadSchedule())}));
    // The work is done, so neither Back nor Cancel may undo it; the remaining button closes the
    // wizard.
    EXPECT_FALSE(w.Commands[1].Enabled());
    EXPECT_FALSE(w.Commands[3].Enabled());
    EXPECT_EQ(w.Commands[2].Caption(), "&Finish");
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_NE(Made(Lab(), "Microsoft Windows"), nullptr);  // finished: it stays
}

TEST_F(FinishTest, SyslogHostAndAuditProfileAreSentOnce) {
    auto& w = Open(Lab());
    // One click fewer than ToAuditProfile, to stop on the properties page.
    for (int i = 0; i < 3; ++i) Next(w);
    ASSERT_EQ(ShownFrame(w), W::FrameProperties);
    auto& lv = w.ListViews[1];
    ASSERT_EQ(lv.ListItems.Count(), 2);
    EXPECT_EQ(lv.ListItems(2).SubItems(1), "Syslog Host");
    lv.SelectedItem = lv.ListItems(2);
    lv.StartLabelEdit();
    // Ending the edit with a text stores it for the selected row. The abandoned edit below passes
    // no value, which is not the same as an empty text.
    lv.UserEndLabelEdit(std::string("syslog.lab"));
    // An abandoned edit keeps the value.
    lv.SelectedItem = lv.ListItems(1);
    lv.StartLabelEdit();
    lv.UserEndLabelEdit(std::nullopt);
    // One value per property, in row order; the first still has its default.
    EXPECT_EQ(w.m_PropertyValues, (std::vector<std::string>{"Security", "syslog.lab"}));
    Next(w);  // audit profile, Medium chosen at load
    Next(w);  // its properties
    EXPECT_EQ(ShownFrame(w), W::FrameProfileProperties);
    Next(w);  // administrator
    EXPECT_EQ(ShownFrame(w), W::FrameAdministrator);
    w.Texts[W::TextPassword].Text = " pw ";
    Next(w);  // collect
    EXPECT_EQ(ShownFrame(w), W::FrameCollect);
    w.Options[W::OptNever].Value = true;
    w.Options_Click(W::OptNever);
    Next(w);  // GEM databases
    EXPECT_EQ(ShownFrame(w), W::FrameDatabases)
        << MessageTexts().size() << (MessageTexts().empty() ? "" : MessageTexts().back());
    // Cleared just before the Finish, so that the count of 1 below shows the audit profile is
    // applied once there.
    app->ClearUnitTestCalls();
    Next(w);  // Never: the Finish runs at once
    EXPECT_EQ(ShownFrame(w), W::FrameCompleting) << w.m_ErrorText;
    EXPECT_EQ(app->SyslogConfigurationUpdates(), 1);
    EXPECT_EQ(Calls("clsLogPlatformInstance.ApplyAuditProfile"), 1);
    auto s = Made(Lab(), "Microsoft Windows");
    ASSERT_NE(s, nullptr);
    // Medium is stored as 1; the summary row further down shows the name for it.
    EXPECT_EQ(s->AuditProfile(), 1);
    // Index 1 is the second row of the properties page, as the values count from 0 and the rows
    // from 1.
    EXPECT_EQ(s->PropertyValues()[1], "syslog.lab");
    auto rows = Summary(w);
    EXPECT_TRUE(Has(rows, "Audit profile: Medium"));
    EXPECT_TRUE(Has(rows, "Administrator account: Administrator"));
    EXPECT_TRUE(Has(rows, "Remember credentials: No"));
}

TEST_F(FinishTest, NeverDatabasesGetTheTemplateThenTheFirstPagesScheduleAndCancelKeepsThem) {
    auto gem1 = app->Databases()->Item("GEM1");
    // Kept to show later that the database still has its own value, both while the pages are open
    // and after Cancel.
    const std::string days = gem1->SlidingDays();
    auto& w = ToAuditProfile();
    w.Options[W::OptNone].Value = true;
    Next(w);
    Next(w);
    // Two ticks give two load pages, GEM1 before GEM2, and the second one starts from what the
    // first composed.
    Tick(w, {"GEM1", "GEM2"});
    Next(w);  // GEM1's page: the working-days proposal
    EXPECT_EQ(w.Texts[2].Text().find("GEM1") != std::string::npos, true);
    // Options 5 to 8 are Hourly, Daily, Weekly and Monthly.
    EXPECT_TRUE(w.Options[6].Value());
    // A daily load of the last 3 days of data.
    w.OptionDaily_Click(4);
    w.OptionDaily[4].Value = true;
    w.Combos[1].Text = "3";
    Next(w);  // GEM2's page: proposes what GEM1's page composed
    EXPECT_NE(w.Texts[2].Text().find("GEM2"), std::string::npos);
    EXPECT_TRUE(w.Options[6].Value());
    EXPECT_EQ(gem1->SlidingDays(), days);  // not written on leaving the page
    // Change GEM2's page to Weekly; back on GEM1's page its own schedule shows.
    w.Options_Click(7);
    w.Options[7].Value = true;
    // What was set on GEM2's page must stay with GEM2: if the pages shared one schedule, Weekly
    // would show on GEM1's page now.
    Back(w);
    EXPECT_NE(w.Texts[2].Text().find("GEM1"), std::string::npos);
    EXPECT_TRUE(w.Options[6].Value());
    // Back to the GEM database page, untick and tick: the load schedules are built again.
    Back(w);
    EXPECT_EQ(ShownFrame(w), W::FrameDatabases);
    EXPECT_FALSE(w.m_InSchedulePages);
    Tick(w, {"GEM1"});
    // Changing the ticks throws the composed schedules away, because they belong to the set of
    // databases that was ticked when they were built.
    EXPECT_FALSE(w.m_HasLoadSchedules);
    Tick(w, {"GEM1", "GEM2"});
    Next(w);
    EXPECT_TRUE(w.Options[6].Value());
    EXPECT_TRUE(w.OptionDaily[3].Value());  // new data again: what was composed is gone
    w.Commands_Click(3);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(gem1->SlidingDays(), days);
    // The load schedules live in the wizard until the Finish, so Cancel leaves both databases as
    // they were and removes the source alone.
    EXPECT_TRUE(gem1->LoadSchedule()->IsNever());
    EXPECT_TRUE(app->Databases()->Item("GEM2")->LoadSchedule()->IsNever());
    EXPECT_EQ(Made(Lab(), "Microsoft Windows"), nullptr);
}

// The counterpart of the test above: the same choice on GEM1's page, this time finished. Just GEM1
// is ticked by default, so one load page comes before the end.
TEST_F(FinishTest, SlidingDaysAreWrittenWithTheLoadSchedule) {
    auto& w = ToAuditProfile();
    w.Options[W::OptNone].Value = true;
    Next(w);
    Next(w);
    Next(w);  // GEM1's page
    w.OptionDaily_Click(4);
    w.OptionDaily[4].Value = true;
    w.Combos[1].Text = "3";
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameCompleting) << w.m_ErrorText;
    auto gem1 = app->Databases()->Item("GEM1");
    // The number of days and the sliding mark belong together; each would say nothing without the
    // other.
    EXPECT_EQ(gem1->SlidingDays(), "3");
    EXPECT_TRUE(gem1->LoadSchedule()->Sliding());
}

TEST_F(FinishTest, ALessFrequentCollectScheduleIsRefusedOnTheLoadPage) {
    auto& w = ToAuditProfile();
    w.Options[W::OptNone].Value = true;
    Next(w);
    w.Options_Click(8);  // Monthly collect
    w.Options[8].Value = true;
    Next(w);
    Next(w);  // GEM1's page: daily
    // Messages from the pages before must not count, as exactly one is expected below.
    ui::headless().Clear();
    Next(w);
    EXPECT_TRUE(w.m_InSchedulePages);
    // The wizard stays on the first load page, so the user can change the load schedule there or
    // go back to the collect schedule.
    EXPECT_EQ(w.m_LoadPage, 1);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0],
              "The frequency of the collect schedule should be higher than or equal \n"
              "to the frequency of the load schedule. Please change one of them and try again.");
    w.Commands_Click(3);
    EXPECT_EQ(Made(Lab(), "Microsoft Windows"), nullptr);
}

TEST_F(FinishTest, AFailingAddToTheSecondDatabaseKeepsTheSourceInTheFirst) {
    auto& w = ToAuditProfile();
    w.Options[W::OptNone].Value = true;
    Next(w);
    // With Never there are no load pages, so the next click after the databases runs the Finish.
    w.Options_Click(W::OptNever);
    w.Options[W::OptNever].Value = true;
    Next(w);
    Tick(w, {"GEM1", "GEM2"});
    // Removed after it was ticked: the wizard still holds the name, adds the source to GEM1 and
    // then fails on GEM2.
    app->Databases()->Remove("GEM2");
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameUnsuccessful);
    // State 2 is what keeps the source. A database already refers to it, so closing the wizard
    // must no longer take it away.
    EXPECT_EQ(w.m_CreateState, 2);
    EXPECT_NE(w.Labels[36].Caption().find("Error Number"), std::string::npos);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(InDatabase("GEM1", "Microsoft Windows"));
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_NE(Made(Lab(), "Microsoft Windows"), nullptr);
}

// The same ending one stage earlier: the write fails before a database has the source, the state
// is still 1, and closing removes it.
TEST_F(FinishTest, AFailingPropertyWriteLeavesStateOneAndUnloadRemovesTheSource) {
    auto& w = ToAuditProfile();
    w.Options[W::OptNone].Value = true;
    Next(w);
    w.Options[W::OptNever].Value = true;
    Next(w);
    w.m_PropertyValues = {"only one"};  // the engine refuses an array of another size
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameUnsuccessful);
    EXPECT_EQ(w.m_CreateState, 1);
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(Made(Lab(), "Microsoft Windows"), nullptr);
}

// One pass through the pages serves several hosts. The values are entered once, for the first
// host, and the Finish makes the remaining sources from them.
TEST_F(FinishTest, ThreeHostsGetThreeSourcesWithTheFirstHostsValues) {
    auto server = app->GetAgentByName("QORSERVER");
    auto type = server->OSType()->PlatformTypes()->ItemByName("Microsoft Windows");
    // Takes the type's name on QORSERVER beforehand, so that the new source there must become
    // "Microsoft Windows 2" while the two other hosts use the plain name.
    server->LogPlatformInstances()->Add(type, "Microsoft Windows", "QORSERVER", false, "29.1.13");
    std::vector<frame::EventSourceHost> hosts;
    for (auto name : {Lab(), std::string("QORSERVER"), std::string("QORCONSOLE")})
        hosts.push_back({name, "", app->GetAgentByName(name)});
    auto w = ui::New<W>();
    w->IsMachineWizard(true);
    w->Hosts(hosts);
    w->EvtSrcType("Microsoft Windows");
    w->Show();
    ui::DoEvents();
    ASSERT_EQ(ShownFrame(*w), W::FrameProperties);
    auto& lv = w->ListViews[1];
    lv.SelectedItem = lv.ListItems(1);
    lv.StartLabelEdit();
    lv.UserEndLabelEdit(std::string("Application"));
    Next(*w);
    w->Options[W::OptNone].Value = true;
    Next(*w);
    w->Options[W::OptNever].Value = true;
    Next(*w);
    Tick(*w, {"GEM1", "GEM2"});
    Next(*w);
    EXPECT_EQ(ShownFrame(*w), W::FrameCompleting) << w->m_ErrorText;
    const std::pair<std::string, std::string> made[] = {{Lab(), "Microsoft Windows"},
                                                        {"QORSERVER", "Microsoft Windows 2"},
                                                        {"QORCONSOLE", "Microsoft Windows"}};
    for (auto& [machine, name] : made) {
        auto s = Made(machine, name);
        ASSERT_NE(s, nullptr) << machine;
        EXPECT_EQ(s->PropertyValues()[0], "Application") << machine;
        // Counts the source itself in the lists of both databases. A comparison by name would be
        // misled by the sources of the other hosts, two of which are called the same.
        int found = 0;
        for (auto db : {"GEM1", "GEM2"})
            for (auto& m : app->Databases()->Item(db)->LogPlatformInstances()->Items()) found += m == s;
        EXPECT_EQ(found, 2) << machine;
    }
    auto rows = Summary(*w);
    // With more than one host the row becomes a heading and the machines follow indented, one per
    // row: the three hosts fill rows 3 to 5.
    EXPECT_EQ(rows.at(2), "Audited machine(s):");
    EXPECT_EQ(rows.at(3), "        " + Lab());
    EXPECT_EQ(rows.at(5), "        QORCONSOLE");
    Next(*w);
    EXPECT_FALSE(w->IsLoaded());
}

class AddFails : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "addevntsrcfail"; }
};

// The third Next tries to create the source and the server refuses. With no source held, the
// closing of the wizard has nothing to remove.
TEST_F(AddFails, TheUnsuccessfulPageShowsTheErrorAndNothingStays) {
    auto& w = Open(Lab());
    for (int i = 0; i < 3; ++i) Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameUnsuccessful);
    EXPECT_NE(w.Labels[36].Caption().find("Error Number"), std::string::npos);
    EXPECT_EQ(w.m_EvtSrc, nullptr);
    EXPECT_TRUE(core::HourglassStack().empty());
    // The audit window's timer was switched before the attempt, so the failure comes after the
    // preparation and not ahead of it.
    EXPECT_FALSE(FakeAuditWindow::instance().timer.empty());
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(app->GetAgentByName(Lab())->LogPlatformInstances()->Count(), 0);
}

class RollBackFails : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "addevntsrcrollbackfail"; }
};

// The source is made, but taking it back fails on Cancel. The wizard must still close and not trap
// the user on the page; the count of 1 shows that the source stayed behind.
TEST_F(RollBackFails, CancelSaysTheSourceIsStillThereAndUnloads) {
    auto& w = Open(Lab());
    for (int i = 0; i < 3; ++i) Next(w);
    ASSERT_EQ(w.m_CreateState, 1);
    w.Commands_Click(3);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(app->GetAgentByName(Lab())->LogPlatformInstances()->Count(), 1);
}

}  // namespace

namespace {

// The demo store in normal mode: the stand-in server grants no security-log right.
class DemoStore : public FinishTest {
  protected:
    // The normal store starts after the base set-up, which has to be complete first, and the tests
    // here then work with its machines.
    void SetUp() override {
        FinishTest::SetUp();
        StartNormalStore();
    }
};

TEST_F(DemoStore, AGrantNotGivenIsAWarningOfTheCompletingPage) {
    auto& w = Open("VORLANE01");
    Next(w);
    auto& machines = w.ListViews[0];
    // The row names a machine without its own agent, reached through the one on VORLANE01.
    // Choosing it makes the source remote, and m_AgentMachine is then the machine in between and
    // not the audited one.
    for (int32_t i = 1; i <= machines.ListItems.Count(); ++i)
        if (machines.ListItems(i).Text() == "DBHOST01 (via VORLANE01)")
            machines.SelectedItem = machines.ListItems(i);
    Next(w);
    ASSERT_TRUE(w.m_IsRemoteEvtSrc);
    EXPECT_EQ(w.m_AgentMachine->Name(), "VORLANE01");
    // Set by hand because the security log question is asked only for a remote source with a
    // domain.
    w.m_Domain = "LAB";
    // The point of presence has a local source of the type's name already.
    w.Texts[0].Text = "DBHOST01 Windows";
    Next(w);  // properties
    Next(w);  // security log
    ASSERT_EQ(ShownFrame(w), W::FrameSecurityLog);
    EXPECT_NE(w.Texts[2].Text().find("under which the actuator on VORLANE01 runs permission to access the "
                                     "security event log on DBHOST01?"),
              std::string::npos);
    Next(w);  // audit profile
    w.Options[W::OptNone].Value = true;
    // None alone would skip the administrator page. Here the question was answered with Yes, so an
    // account is needed to grant the right, and the wizard goes from step 6 to 8 and not to 9.
    Next(w);  // administrator: the right is asked for
    ASSERT_EQ(ShownFrame(w), W::FrameAdministrator);
    EXPECT_TRUE(w.Labels[42].Visible());
    w.Texts[W::TextPassword].Text = " secret ";
    Next(w);
    ASSERT_EQ(ShownFrame(w), W::FrameCollect);
    w.Options[W::OptNever].Value = true;
    Next(w);
    Next(w);
    // The refused grant doesn't stop the Finish: the source is complete, and the last row checked
    // below tells the user what is still missing.
    ASSERT_EQ(ShownFrame(w), W::FrameCompleting) << w.m_ErrorText;
    auto rows = Summary(w);
    EXPECT_TRUE(Has(rows, "Point-of-presence: VORLANE01"));
    EXPECT_TRUE(Has(rows, "Acquire security event log access: Yes"));
    EXPECT_TRUE(Has(rows, "Administrator account: Administrator"));
    EXPECT_TRUE(Has(rows, "Warning: The security event log right was not granted on 'VORLANE01'."));
    Next(w);
}

}  // namespace
