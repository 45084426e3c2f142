// The Add Event Source Wizard: the skip rules as a table, the page orders,
// the creation and removal of the source on the server, the proposed names,
// the unsuccessful page, Cancel and Esc on every page, the busy stack after a
// failing fill, and the hand-over from the Add Machine Wizard.
#include "EventSourcesTest.h"
#include "eventsources/frmAddEventSourceWizard.h"

using namespace eventsourcestest;
using W = frmAddEventSourceWizard;
using Flags = W::PageFlags;

namespace {

// ---------------------------------------------------------------- the skip rules

struct SkipCase {
    const char* what;
    uint8_t step, direction;
    Flags flags;
    uint8_t expected;
    bool firstPage = false;
};

Flags F(std::initializer_list<const char*> on, uint8_t current = 3) {
    Flags f;
    f.currentStep = current;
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

TEST(AddEventSourceWizardPages, SkipRules) {
    for (const auto& c : kSkips) {
        auto move = W::NextPage(c.step, c.direction, c.flags);
        EXPECT_EQ(static_cast<int>(move.step), static_cast<int>(c.expected)) << c.what;
        EXPECT_EQ(move.firstPage, c.firstPage) << c.what;
    }
}

// The steps shown by Next from the start until the completing page.
std::vector<int> Order(Flags f) {
    std::vector<int> out;
    uint8_t step = 0;
    for (int guard = 0; guard < 20 && step != W::StepCompleting; ++guard) {
        auto move = W::NextPage(step, N, f);
        step = move.step;
        if (step != 0 && (move.firstPage || out.empty() || step != out.back())) out.push_back(step);
        f.currentStep = step;
    }
    return out;
}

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

TEST(AddEventSourceWizardPages, StepsToFrames) {
    const int frames[] = {0, 10, 0, 1, 2, 8, 3, 4, 7, 6, 5, 11, 12, 0};
    for (int step = 0; step <= 13; ++step)
        EXPECT_EQ(W::StepToFrame(static_cast<uint8_t>(step)), frames[step]) << step;
}

// ---------------------------------------------------------------- the wizard on a scenario

class AddEventSourceWizardTest : public EventSourcesTest {
  protected:
    void SetUp() override {
        EventSourcesTest::SetUp();
        FakeAuditWindow::instance().Load();
    }
    W& Open(const std::string& machine) {
        wizard_ = ui::New<W>();
        wizard_->MachineName(machine);
        wizard_->Show();
        ui::DoEvents();
        return *wizard_;
    }
    static void Next(W& w) { w.Commands_Click(2); }
    static void Back(W& w) { w.Commands_Click(1); }
    static int ShownFrame(W& w) {
        for (int f : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12})
            if (w.Frames[f].Visible()) return f;
        return -1;
    }
    std::vector<std::string> Names(const std::string& machine) {
        std::vector<std::string> out;
        for (auto& s : app->GetAgentByName(machine)->LogPlatformInstances()->Items())
            out.push_back(s->ActivePlatformName());
        return out;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static void SelectMachine(W& w, const std::string& name) {
        auto& l = w.ListViews[0];
        for (int32_t i = 1; i <= l.ListItems.Count(); ++i)
            if (l.ListItems(i).Text() == name) l.ListItems(i).Selected = true;
    }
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
    EXPECT_TRUE(l.ListItems(3).Selected());
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    EXPECT_EQ(w.Texts[2].Text(), "Which event source type do you want to audit on " + Lab() + "?");
    auto* type = w.ListViews[4].SelectedItem.Raw().get();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Text(), "Microsoft Windows");
    // The lab machine has a source of that name already.
    EXPECT_EQ(w.Texts[0].Text(), "Microsoft Windows 2");
}

TEST_F(AddEventSourceWizardTest, CreatesOnLeavingTheTypePageOnceAndAnewForAnotherNameOrMachine) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    const auto before = Names(Lab());
    auto& audit = FakeAuditWindow::instance();
    audit.timer.clear();
    Next(w);  // creates "Microsoft Windows 2"
    EXPECT_EQ(w.m_CreateState, 1);
    EXPECT_TRUE(Has(Names(Lab()), "Microsoft Windows 2"));
    EXPECT_EQ(Names(Lab()).size(), before.size() + 1);
    EXPECT_EQ(audit.timer, (std::vector<bool>{false, false}));  // off, and off again in the unit-test mode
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
    EXPECT_FALSE(Has(Names(Lab()), "Microsoft Windows 2"));
    EXPECT_TRUE(Has(Names(Lab()), "Audit"));

    // Another machine: the type list is filled again and the source made anew there,
    // the earlier one gone from its own machine.
    Back(w);
    Back(w);
    EXPECT_EQ(ShownFrame(w), W::FrameMachine);
    SelectMachine(w, "Test");
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    w.Texts[0].Text = "Audit";
    Next(w);
    EXPECT_NE(ShownFrame(w), W::FrameUnsuccessful) << w.m_ErrorText;
    EXPECT_FALSE(Has(Names(Lab()), "Audit"));
    EXPECT_TRUE(Has(Names("Test"), "Audit"));
    EXPECT_EQ(Names(Lab()), before);

    // Cancel removes it.
    w.Commands_Click(3);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_FALSE(Has(Names("Test"), "Audit"));
}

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
        ui::headless().Clear();
        w.Texts[0].Text = c.name;
        Next(w);
        EXPECT_EQ(ShownFrame(w), W::FrameType) << c.name;
        EXPECT_EQ(w.m_Step, W::StepType);
        EXPECT_EQ(Names(Lab()), before);
        auto texts = MessageTexts();
        if (c.message.empty()) EXPECT_TRUE(texts.empty()) << c.name;
        else EXPECT_EQ(texts, std::vector<std::string>{c.message});
    }
}

TEST_F(AddEventSourceWizardTest, CancelAndEscOnEveryPageLeaveNoUnfinishedSource) {
    const auto before = Names(Lab());
    for (int nexts = 0; nexts <= 5; ++nexts)
        for (bool esc : {false, true}) {
            auto& w = Open(Lab());
            for (int i = 0; i < nexts; ++i) Next(w);
            if (esc) {
                int key = 27;
                w.Form_KeyPress(key);
            } else {
                w.Commands_Click(3);
            }
            EXPECT_FALSE(w.IsLoaded()) << nexts << esc;
            EXPECT_EQ(Names(Lab()), before) << nexts << esc;
        }
}

TEST_F(AddEventSourceWizardTest, UniqueNames) {
    auto test = app->GetAgentByName("Test");
    auto type = test->OSType()->PlatformTypes()->ItemByName("Oracle");
    auto sources = test->LogPlatformInstances();
    auto osId = test->OSType()->ID();
    auto w = ui::New<W>();
    w->Load();
    w->m_AgentMachine = test;
    w->m_MachineNameProp = "Test";
    auto propose = [&](const std::string& base, const std::string& typed, bool remote, const std::string& target,
                       bool& exists) {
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
    EXPECT_EQ(propose("Oracle", "oracle", false, "Test", exists), "Oracle 2");
    EXPECT_TRUE(exists);
    auto second = sources->Add(type, "Oracle 2", "Test", false, osId);
    EXPECT_EQ(propose("Oracle", "", false, "Test", exists), "Oracle 3");
    for (auto& s : sources->Items())
        if (s->ActivePlatformName() == "Oracle") sources->Remove(s);
    EXPECT_EQ(propose("Oracle", "", false, "Test", exists), "Oracle");
    EXPECT_FALSE(exists);
    // A remote source counts only for a remote source of the same remote machine.
    sources->Add(type, "Vexil", "HOSTB", true, osId);
    EXPECT_EQ(propose("Vexil", "", false, "Test", exists), "Vexil");
    EXPECT_EQ(propose("Vexil", "", true, "hostb", exists), "Vexil 2");
    EXPECT_EQ(propose("Vexil", "", true, "HOSTC", exists), "Vexil");
    w->Unload();
}

class NoTypes : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "noevtsrctypes"; }
};

TEST_F(NoTypes, AnEmptyTypeListEndsOnTheUnsuccessfulPageAndFinishUnloads) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    EXPECT_EQ(ShownFrame(w), W::FrameUnsuccessful);
    EXPECT_EQ(w.m_Step, W::StepUnsuccessful);
    EXPECT_EQ(w.Labels[36].Caption(), W::kNoTypes);
    EXPECT_EQ(w.Commands[2].Caption(), "&Finish");
    EXPECT_TRUE(w.Commands[2].Enabled());
    EXPECT_TRUE(w.Texts[0].Text().empty());
    EXPECT_TRUE(core::HourglassStack().empty());
    Next(w);
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(app->GetAgentByName(Lab())->LogPlatformInstances()->Count(), 0);
}

TEST_F(AddEventSourceWizardTest, TheSecurityLogQuestionNeedsDomainRemoteAndKindOne) {
    auto w = ui::New<W>();
    w->Load();
    struct Case {
        const char* domain;
        bool remote;
        int32_t kind;
        bool asked;
    };
    const Case cases[] = {{"LAB", true, 1, true}, {"", true, 1, false}, {"LAB", false, 1, false}, {"LAB", true, 0, false}};
    for (const auto& c : cases) {
        w->m_Domain = c.domain;
        w->m_IsRemoteEvtSrc = c.remote;
        w->m_SecurityLogKind = c.kind;
        EXPECT_EQ(w->SecurityLogQuestion(), c.asked) << c.domain << c.remote << c.kind;
    }
    w->Unload();
}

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
    w->Hosts({{"Test", "", app->GetAgentByName("Test")}});
    w->EvtSrcType("Oracle");
    w->Show();
    ui::DoEvents();
    ASSERT_TRUE(w->IsLoaded());
    EXPECT_EQ(Names("Test").size(), before.size() + 1);
    EXPECT_TRUE(Has(Names("Test"), "Oracle 2"));
    // Oracle has no properties and no audit profile: the collect page, Back disabled there.
    EXPECT_EQ(ShownFrame(*w), W::FrameCollect);
    EXPECT_EQ(w->m_FirstFrame, W::FrameCollect);
    EXPECT_FALSE(w->Commands[1].Enabled());
    // A message box re-activates the wizard: no second source.
    w->Form_Activate();
    EXPECT_EQ(Names("Test").size(), before.size() + 1);
    w->Commands_Click(3);
    EXPECT_EQ(Names("Test"), before);
}

class TypesFail : public AddEventSourceWizardTest {
    std::string Scenario() const override { return "evtsrctypesfail"; }
};

TEST_F(TypesFail, TheBusyStackIsEmptyAfterAFailingFill) {
    auto& w = Open(Lab());
    Next(w);
    Next(w);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(ShownFrame(w), W::FrameType);
    w.Commands_Click(3);
}

}  // namespace
