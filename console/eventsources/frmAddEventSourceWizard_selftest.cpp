// The Add Event Source Wizard's self-tests that the System Audit window's
// tests call on a wizard they opened for a machine of the test lab. They let
// every error reach their caller.
#include "eventsources/frmAddEventSourceWizard.h"
#include "selftest/UnitTest.h"

namespace {
// The loops below count presses of this button, so a page added to or taken from the wizard
// changes the page on which a test ends up.
constexpr int kNext = 2;

// Shown modeless and activated, as the tests' first step expects.
void ShowActivated(frmAddEventSourceWizard& w) {
    w.Show();
    // Lets pending show and activate events run before the first press; without it a test could
    // press the button ahead of the form's activation code.
    ui::DoEvents();
}
}  // namespace

bool frmAddEventSourceWizard::testCommandsClick(std::string&) {
    ShowActivated(*this);
    Commands_Click(kNext);
    Commands_Click(kNext);
    // Drops whatever error text the first two presses left, so that afterwards m_ErrorText can
    // hold only what the third press wrote.
    m_ErrorText.clear();
    Commands_Click(kNext);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testGet_MachineDomainCaption(std::string&) {
    ShowActivated(*this);
    for (int i = 0; i < 3; ++i) Commands_Click(kNext);
    m_ErrorText.clear();
    (void)Get_MachineDomainCaption();
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testFormKeyPress(std::string&) {
    ShowActivated(*this);
    // The key handler is called on a form already unloaded. Key code 27 is Escape, and the test
    // passes as long as nothing throws.
    Unload();
    int key = 27;
    Form_KeyPress(key);
    return true;
}

bool frmAddEventSourceWizard::testFormLoad(std::string&) { return true; }

bool frmAddEventSourceWizard::testSetTabIndexes(std::string&) {
    SetTabIndexes(4);
    SetTabIndexes(7);
    return true;
}

bool frmAddEventSourceWizard::testFillEvtSrcTypes(std::string&) {
    ShowActivated(*this);
    Commands_Click(kNext);
    Commands_Click(kNext);
    AssertTrue(!Frames[FrameUnsuccessful].Visible(),
               "testFillEvtSrcTypes: No platform types to show; error screen visible.");
    Commands_Click(kNext);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testTexts_Change(std::string&) {
    ShowActivated(*this);
    Texts[TextPassword].Text = "test";
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testShowWelcome(std::string&) {
    ShowActivated(*this);
    Commands_Click(kNext);
    AssertTrue(!Pictures[0].Visible(), "testShowWelcome: Non-fatal error; welcome picture is visible.");
    AssertTrue(Frame0[1].Visible(), "testShowWelcome: Non-fatal error; frame header isn't visible.");
    AssertTrue(Commands[CommandBack].Enabled(), "testShowWelcome: Non-fatal error; back button is enabled.");
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testDTPickersChange(std::string&) {
    ShowActivated(*this);
    // Empty, negative, hexadecimal-looking, non-numeric and overlong hours go through the handler
    // in turn. Nothing is asserted about the outcome, so only a thrown error fails the test.
    for (const char* text : {"", "-1", "&HFFFFFF", "#1", "()", "99", "$1", "xxxxxxxxxxxxx"}) {
        Texts[TextHours].Text = text;
        DTPickers_Change(0);
    }
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testVerifySCFrequencyHandler(std::string&) {
    AssertTrue(!VerifySCFrequency(nullptr, nullptr), "testVerifySCFrequencyHandler: Test handler");
    return true;
}

bool frmAddEventSourceWizard::testGetSelectedValue(std::string&) {
    ShowActivated(*this);
    for (int i = 0; i < 4; ++i) Commands_Click(kNext);
    // Set between the presses because the choice has to stand before the fifth press leaves the
    // page that the first four reached.
    Options[OptNone].Value = true;
    for (int i = 0; i < 3; ++i) Commands_Click(kNext);
    Options[OptNever].Value = true;
    bool ok = false;
    ProcessPage(5, ok);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testExecuteAddEvtSrc(std::string&) {
    ShowActivated(*this);
    for (int i = 0; i < 4; ++i) Commands_Click(kNext);
    Options[OptNone].Value = true;
    for (int i = 0; i < 4; ++i) Commands_Click(kNext);
    // Four presses, the choice and four more must have reached the completing page. The check has
    // to come before the ninth press, which may leave it.
    AssertTrue(Frames[FrameCompleting].Visible(),
               "testExecuteAddEvtSrc: Non-fatal error; finish screen visible.");
    Commands_Click(kNext);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testRollBack(std::string&) {
    ShowActivated(*this);
    for (int i = 0; i < 4; ++i) Commands_Click(kNext);
    Commands_Click(3);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::unit_testEnsureComboIsFilled(std::string&) {
    ShowActivated(*this);
    auto& combo = Combos[1];
    // The list must start empty, or the second assertion would hold even if EnsureComboIsFilled
    // did nothing.
    AssertTrue(combo.ListCount() == 0, "unit_testEnsureComboIsFilled: Assure combo list is empty");
    EnsureComboIsFilled(combo);
    AssertTrue(combo.ListCount() > 0, "unit_testEnsureComboIsFilled: Assure combo list is filled");
    Unload();
    return true;
}
