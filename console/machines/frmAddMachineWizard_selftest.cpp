// The Add Machine Wizard's page walks, and the System Audit window's checks
// that run them (catalogue tests 98, 99 and 154). The walks press the
// wizard's buttons through its handlers the way a person would; they start no
// unit-test mode of their own and trap nothing. The checks reach the System
// Audit window only through frame::IAuditSelfTest, and show it when it is
// part of the build; they stand here, beside the walks they run.
#include <functional>

#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "machines/frmAddMachineWizard.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

// Next, as the wizard's button.
void Next(frmAddMachineWizard& w) { w.Commands_Click(frmAddMachineWizard::CommandNext); }

}  // namespace

// Walks to the machines page with network browsing checked and answers whether the browse frame is
// shown there. False is a regular answer, not a failure: VerifyMachineType expects true for
// "Microsoft Windows" and false for "HP-UX".
bool frmAddMachineWizard::testVerifyMachineType(const std::string& machineType) {
    const std::string text = "testVerifyMachineType: Assure test screen is visible";
    Show();
    Checks[CheckNetworkBrowse].Value = ui::vbChecked;
    Next(*this);
    AssertTrue(Frames[PageMachineType].Visible(), text);
    // The match is exact. If no entry has this name the combo keeps its present choice and the
    // walk goes on with that type.
    for (int32_t i = 0; i < Combos[ComboMachineType].ListCount(); ++i)
        if (Combos[ComboMachineType].List(i) == machineType) {
            Combos[ComboMachineType].Text = Combos[ComboMachineType].List(i);
            break;
        }
    Next(*this);
    AssertTrue(Frames[FrameSelected].Visible(), text);
    return Frames[FrameBrowse].Visible();
}

// Checks the layout by arithmetic on the frame widths, so a change to the wizard's margins or
// panel sizes has to be matched by the numbers here.
bool frmAddMachineWizard::testCheckESList() {
    const std::string visible = "testCheckESList: Assure test screen is visible";
    Show();
    Next(*this);
    AssertTrue(Frames[PageMachineType].Visible(), visible);
    Checks[CheckEventSourcePanel].Value = ui::vbChecked;
    // Functions rather than stored values, because the checkbox changes the layout between the
    // assertions and each one needs the widths of that moment.
    auto w0 = [&] { return Frames[FrameHolder].Width(); };
    auto w2 = [&] { return Frames[FrameButtons].Width(); };
    auto w3 = [&] { return Frames[FramePanel].Width(); };
    // With the panel shown 400 units are left over for gaps, without it 100. A narrow panel of
    // 2055 thus makes the holder 2455 wider than the buttons frame, a wide one of 2775 makes it
    // 3175 wider.
    AssertTrue(w3() + w2() + 400 == w0(), "testCheckESList: Assure panel is visible");
    // The wizard's own width decides between the two layouts. In both the panel is 240 wider than
    // the list inside it: 2775 - 2535 and 2055 - 1815.
    if (Width() == 12675) {
        AssertTrue(ListViews[ListPanel].Width() == 2535, "testCheckESList: Wide list should be shown");
        AssertTrue(w3() == 2775, "testCheckESList: Wide panel should be shown");
    } else {
        AssertTrue(ListViews[ListPanel].Width() == 1815, "testCheckESList: Narrow list should be shown");
        AssertTrue(w3() == 2055, "testCheckESList: Narrow panel should be shown");
    }
    Checks[CheckEventSourcePanel].Value = ui::vbUnchecked;
    AssertTrue(w2() + 100 == w0(), "testCheckESList: Assure panel is unvisible");
    return true;
}

// Covers the two choices that need no new point of presence, so Next leads from the choice
// straight to the event source types. The true at the end only says that the walk got through; an
// error on the way leaves before it.
bool frmAddMachineWizard::testPOPServer(bool server) {
    const std::string page = "testPOPServer: Assure test screen is visible";
    const std::string next = "testPOPServer: Assure next button is enabled";
    Show();
    Next(*this);
    AssertTrue(Frames[PageMachineType].Visible(), page);
    Next(*this);
    AssertTrue(Frames[PageMachines].Visible(), page);
    Texts[TextMachineName].Text = "audited";
    // The add button moves the typed name into the selection; the walk then expects Next to be
    // enabled with this one machine.
    Commands_Click(CommandAdd);
    AssertTrue(Commands[CommandNext].Enabled(), next);
    Next(*this);
    AssertTrue(Frames[PagePointOfPresence].Visible(), page);
    Options[server ? OptionServer : OptionExistingActuator].Value = true;
    Next(*this);
    AssertTrue(Frames[PageEventSourceTypes].Visible(), page);
    AssertTrue(Commands[CommandNext].Enabled(), next);
    Next(*this);
    AssertTrue(Frames[PageCompleting].Visible(), page);
    return true;
}

// Covers the two choices that pass through the page for new points of presence. With the manual
// install chosen there, Next is expected to go on to the event source types, with no page for
// NetBIOS names between.
bool frmAddMachineWizard::testPOPInstallManual(bool newActuator) {
    const std::string page = "testPOPInstallManual: Assure test screen is visible";
    const std::string next = "testPOPInstallManual: Assure next button is enabled";
    Show();
    Next(*this);
    AssertTrue(Frames[PageMachineType].Visible(), page);
    Next(*this);
    AssertTrue(Frames[PageMachines].Visible(), page);
    Texts[TextMachineName].Text = "aaa";
    Commands_Click(CommandAdd);
    AssertTrue(Commands[CommandNext].Enabled(), next);
    Next(*this);
    AssertTrue(Frames[PagePointOfPresence].Visible(), page);
    Options[newActuator ? OptionNewActuator : OptionOnAuditedMachines].Value = true;
    Next(*this);
    AssertTrue(Frames[PageNewPointOfPresence].Visible(), page);
    Options[OptionManual].Value = true;
    // Only a single new actuator needs a name typed in; for the audited machines the walk presses
    // Next without entering anything on this page.
    if (newActuator) {
        Texts[TextPresenceName].Text = "actuator";
        AssertTrue(Commands[CommandNext].Enabled(), next);
    }
    Next(*this);
    AssertTrue(Frames[PageEventSourceTypes].Visible(), page);
    AssertTrue(Commands[CommandNext].Enabled(), next);
    Next(*this);
    AssertTrue(Frames[PageCompleting].Visible(), page);
    return true;
}

// Enters the same name as audited machine and as new point of presence, then answers whether its
// port accepted a connection. The port is the one the wizard already holds, as the walk does not
// set it.
bool frmAddMachineWizard::testVerifyIPandPort(const std::string& machineName) {
    const std::string page = "testVerifyIPandPort: Assure test screen is visible";
    Show();
    Next(*this);
    AssertTrue(Frames[PageMachineType].Visible(), page);
    Next(*this);
    AssertTrue(Frames[PageMachines].Visible(), page);
    Texts[TextMachineName].Text = machineName;
    Commands_Click(CommandAdd);
    AssertTrue(Commands[CommandNext].Enabled(), "testVerifyIPandPort: Assure next button is enabled");
    Next(*this);
    AssertTrue(Frames[PagePointOfPresence].Visible(), page);
    Options[OptionNewActuator].Value = true;
    Next(*this);
    AssertTrue(Frames[PageNewPointOfPresence].Visible(), page);
    Texts[TextPresenceName].Text = machineName;
    AssertTrue(Commands[CommandTestPort].Enabled(), "testVerifyIPandPort: Assure test button is enabled");
    // Exercises the button's own path, which hands no result back. The direct call below repeats
    // the test without dialogs to get the answer.
    Commands_Click(CommandTestPort);
    bool answered = false;
    TestIPAndPort(FrameOneMachine, false, answered);
    return answered;
}

// ---------------------------------------------------------------- the System Audit window's checks

namespace {

// The frame of a wizard check: the scenario, the frame window, the System
// Audit window in the Machine View when it is in the build.
void StartWizardCheck(bool withAuditWindow) {
    // Unit-test mode starts before a window is loaded, so the frame window, the audit window and
    // later the wizard all load under it.
    StartUnitTestMode("scenariobig", "", "");
    if (!withAuditWindow) return;
    frmMain::instance().Load();
    if (auto audit = frame::MakeWindowAs<frame::IAuditSelfTest>(frame::wnd::AuditSystem)) {
        audit->SetView(0);
        audit->Window().Show();
    }
}

// A guarded step: a new wizard, the check, the wizard unloaded whatever
// happened; the check's error is handed back (held) instead of raised.
template <class Check>
bool WizardStep(Check&& check, std::optional<ErrorFeedback::ErrorRecord>& held) {
    // A check that raises gives false here with held filled, the same answer as a check that
    // simply said no. Callers that expect false must therefore look at held first, or an error
    // would pass as success.
    auto wizard = ui::New<frmAddMachineWizard>();
    bool answer = false;
    try {
        answer = check(*wizard);
    } catch (...) {
        rt::CaptureCurrentException();
        held = ErrorFeedback::GetErrInfo();
        // Cleared once the record is safe in held, so the old error does not linger into the
        // unloading or the next step.
        rt::Err().Clear();
    }
    // Trouble while unloading is ignored, so it cannot hide the check's own answer or error.
    rt::IgnoringFailure([&] {
        if (wizard->IsLoaded()) wizard->Unload();
    });
    return answer;
}

// Each machine type gets its own wizard, so the second walk starts from the first page and not
// from where the first one stopped.
bool VerifyMachineType(std::string&) {
    StartWizardCheck(true);
    std::optional<ErrorFeedback::ErrorRecord> held;
    bool windows = WizardStep([](auto& w) { return w.testVerifyMachineType("Microsoft Windows"); }, held);
    if (held) ErrorFeedback::RaiseErrInfo(*held);
    AssertTrue(windows,
               "unit_testAddMachineWizardVerifyMachineType: Assure result test machine type windows passed");
    bool other = WizardStep([](auto& w) { return w.testVerifyMachineType("HP-UX"); }, held);
    // Needed before the assertion below: it expects false, and a walk that broke off would give
    // false as well.
    if (held) ErrorFeedback::RaiseErrInfo(*held);
    AssertTrue(
        !other,
        "unit_testAddMachineWizardVerifyMachineType: Assure result test machine type non-windows passed");
    EndUnitTestMode();
    return true;
}

bool CheckESList(std::string&) {
    StartWizardCheck(true);
    std::optional<ErrorFeedback::ErrorRecord> held;
    bool answer = WizardStep([](auto& w) { return w.testCheckESList(); }, held);
    // The held error is not raised in this check. An error in the walk leaves the answer false, so
    // it shows up as this assertion's text.
    AssertTrue(answer, "unit_testAddMachineWizardCheckESList: assure result is true");
    EndUnitTestMode();
    return true;
}

bool TestIPandPort(std::string&) {
    StartWizardCheck(false);
    std::optional<ErrorFeedback::ErrorRecord> held;
    bool answer = WizardStep([](auto& w) { return w.testVerifyIPandPort("foobar"); }, held);
    // The expected answer is false, since no machine called "foobar" should accept the connection,
    // so an error has to be raised here or it would count as a pass.
    if (held) ErrorFeedback::RaiseErrInfo(*held);
    AssertTrue(!answer, "unit_testTestIPandPort: Assure result test on unique machine name passes");
    // This check opens no audit window itself; if one is loaded at this point it is closed before
    // unit-test mode ends.
    if (auto audit = frame::FirstLoaded<frame::IAuditSelfTest>()) audit->Window().Unload();
    EndUnitTestMode();
    return true;
}

}  // namespace

SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardVerifyMachineType", VerifyMachineType);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardCheckESList", CheckESList);
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testTestIPandPort", TestIPandPort);

// ---------------------------------------------------------------- the coverage steps (test 39)

bool frmAddMachineWizard::unit_testAddMachineWizard(std::string&) {
    // Drives the wizard's handlers with a simulated error armed, so that their error paths run
    // too. The handlers are called directly, some with null items, and not through a page walk.
    // The result is true however the single steps end.
    StartUnitTestMode("scenariobig", "", "");
    auto& app = core::App();
    // One step: armed (unless told), the call, cleared; an error reaching the step is raised again.
    auto step = [&](bool arm, const std::function<void()>& call) {
        try {
            if (arm) app.ArmSimulatedError(60000, 0);
            call();
            // Matters when the handler dealt with the error itself or never met it: without this
            // the simulated error could stay armed and strike in the next step.
            if (arm) app.ClearSimulatedError();
        } catch (...) {
            rt::CaptureCurrentException();
            rt::Err().Reraise();
        }
    };
    const std::vector<std::function<void()>> steps = {
        [&] { step(true, [&] { Form_Load(); }); },
        [&] { step(true, [&] { Form_Resize(); }); },
        [&] { step(true, [&] { Options_Click(OptionOnAuditedMachines); }); },
        [&] { step(true, [&] { Commands_Click(CommandBack); }); },
        [&] { step(true, [&] { Texts_Change(TextPresenceName); }); },
        [&] { step(true, [&] { Texts_GotFocus(TextPresenceName); }); },
        [&] {
            bool cancel = false;
            step(true, [&] { Texts_Validate(TextPresenceName, cancel); });
        },
        [&] { step(true, [&] { Combos_Click(ComboMachineType); }); },
        [&] { step(true, [&] { Checks_Click(CheckNetworkBrowse); }); },
        [&] {
            // These two calls run without a simulated error, and outside step. If one of them
            // raises, the armed pair below is not reached.
            ListViews_ItemClick(ListSelected, nullptr);
            ListViews_ItemCheck(ListEventSourceTypes, nullptr);
            step(true, [&] {
                ListViews_ItemClick(ListEventSourceTypes, nullptr);
                ListViews_ItemCheck(ListEventSourceTypes, nullptr);
            });
        },
        [&] {
            bool cancel = false;
            std::string text;
            step(true, [&] {
                ListViews_BeforeLabelEdit(ListEventSourceTypes, cancel);
                ListViews_AfterLabelEdit(ListEventSourceTypes, cancel, text);
            });
        },
        [&] { step(true, [&] { ListViews_Click(ListEventSourceTypes); }); },
        [&] { step(true, [&] { ListViews_GotFocus(ListEventSourceTypes); }); },
        [&] { step(true, [&] { ListViews_ColumnClick(ListEventSourceTypes, nullptr); }); },
        [&] {
            bool cancel = false;
            step(true, [&] { Form_Unload(cancel); });
        },
        [&] {
            // Not armed: the calls are meant to run through, first with number 0 and then with
            // 1604, to take ShowInstallErrors through both values.
            step(false, [&] {
                std::string text;
                int32_t number = 0;
                ShowInstallErrors("name", text, number);
                number = 1604;
                ShowInstallErrors("name", text, number);
            });
        },
        [&] {
            // Passes over one error 5; the armed error reaches the step at the first call.
            int fives = 0;
            // The first call is armed, the second is not. If the first raises error 5, fives
            // becomes 1 and the loop goes on; a 5 from the second call makes it 2 and is raised
            // again. Another error number is raised at once, without counting.
            for (int call = 0; call < 2; ++call) {
                try {
                    step(call == 0, [&] { ExecuteAddMachine("newmachine", 1, 5000, ""); });
                } catch (...) {
                    rt::CaptureCurrentException();
                    if (rt::Err().Number == 5 && ++fives == 1) continue;
                    rt::Err().Reraise();
                }
            }
        },
        [&] {
            // The lines after this one run only if the armed error does not leave the step. They
            // then replace m_AuditedHosts with a single host, "newmachine", so that the second
            // call has a machine to work on.
            step(true, [&] { ExecuteAddEvtSrc(); });
            m_AuditedHosts = std::make_shared<clsHosts>();
            auto host = std::make_shared<clsHost>();
            host->Name("newmachine");
            m_AuditedHosts->Add(host);
            ExecuteAddEvtSrc();
        },
    };
    // The steps run in the order of the list, from Form_Load on, and a failing one does not keep
    // the later ones from running.
    for (const auto& s : steps) rt::IgnoringFailure(s);
    EndUnitTestMode();
    return true;
}

// Uses the wizard's shared instance, not a new one as WizardStep does, so state the steps leave
// behind, such as m_AuditedHosts, stays in that instance.
SELFTEST_PROCEDURE("frmAddMachineWizard.unit_testAddMachineWizard", [](std::string& message) {
    return frmAddMachineWizard::instance().unit_testAddMachineWizard(message);
});

// ---------------------------------------------------------------- the point-of-presence checks (100 to 103)

namespace {

template <class Walk>
bool PointOfPresenceCheck(Walk&& walk, const char* text) {
    // The walks passed in return only true, so a false answer means that one raised an error on
    // the way. That error is not raised again; it is reported through the assertion with the given
    // text.
    StartWizardCheck(true);
    std::optional<ErrorFeedback::ErrorRecord> held;
    bool answer = WizardStep(walk, held);
    AssertTrue(answer, text);
    EndUnitTestMode();
    return true;
}

}  // namespace

// The flag picks the option the walk selects: true is the server here, and false in the next check
// is an existing actuator.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardPOPServer", [](std::string&) {
    return PointOfPresenceCheck([](auto& w) { return w.testPOPServer(true); },
                                "unit_testAddMachineWizardPOPServer: assure result is true");
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardPOPExisting", [](std::string&) {
    return PointOfPresenceCheck([](auto& w) { return w.testPOPServer(false); },
                                "unit_testAddMachineWizardPOPExisting: assure result is true");
});
// The same pattern for the manual install: true walks with a new actuator, and false in the last
// check with points of presence on the audited machines.
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardPOPNew", [](std::string&) {
    return PointOfPresenceCheck([](auto& w) { return w.testPOPInstallManual(true); },
                                "unit_testAddMachineWizardPOPNew: assure result is true");
});
SELFTEST_PROCEDURE("frmMDIAuditSystem.unit_testAddMachineWizardPOPSelected", [](std::string&) {
    return PointOfPresenceCheck([](auto& w) { return w.testPOPInstallManual(false); },
                                "unit_testAddMachineWizardPOPSelected: assure result is true");
});
