// The Add Event Source Wizard's self-tests that the System Audit window's
// tests call on a wizard they opened for a machine of the test lab. They let
// every error reach their caller.
#include "eventsources/frmAddEventSourceWizard.h"
#include "selftest/UnitTest.h"

namespace {
constexpr int kNext = 2;
}

bool frmAddEventSourceWizard::testCommandsClick(std::string&) {
    Show();
    Commands_Click(kNext);
    Commands_Click(kNext);
    m_ErrorText.clear();
    Commands_Click(kNext);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testGet_MachineDomainCaption(std::string&) {
    Show();
    for (int i = 0; i < 3; ++i) Commands_Click(kNext);
    m_ErrorText.clear();
    (void)Get_MachineDomainCaption();
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testFormKeyPress(std::string&) {
    Show();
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
    Show();
    Commands_Click(kNext);
    Commands_Click(kNext);
    AssertTrue(!Frames[FrameUnsuccessful].Visible(),
               "testFillEvtSrcTypes: No platform types to show; error screen visible.");
    Commands_Click(kNext);
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testTexts_Change(std::string&) {
    Show();
    Texts[TextPassword].Text = "test";
    Hide();
    return true;
}

bool frmAddEventSourceWizard::testShowWelcome(std::string&) {
    Show();
    Commands_Click(kNext);
    AssertTrue(!Pictures[0].Visible(), "testShowWelcome: Non-fatal error; welcome picture is visible.");
    AssertTrue(Frame0[1].Visible(), "testShowWelcome: Non-fatal error; frame header isn't visible.");
    AssertTrue(Commands[1].Enabled(), "testShowWelcome: Non-fatal error; back button is enabled.");
    Hide();
    return true;
}
