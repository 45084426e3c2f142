// The Add Machine Wizard's account pages of an automatic install, on "addmachinewizard".
#include "MachinesTest.h"
#include "machines/frmAddMachineWizard.h"

using machinestest::MachinesTest;

namespace {

using W = frmAddMachineWizard;

// Walks the wizard page by page up to its account pages and checks which page follows each
// account. ToActuatorAccount brings the wizard to the Actuator Account page, and Account fills
// that page and clicks Next; what comes then depends on how the scenario's server judges the name
// and password. Tests with a table of cases build a new wizard for each row, so no choice is
// carried from one row to the next.
class AddMachineWizardAccounts : public MachinesTest {
  protected:
    std::string Scenario() const override { return "addmachinewizard"; }
    // The base comes first, since the wizard works with the application it sets up.
    void SetUp() override {
        MachinesTest::SetUp();
        w = ui::New<W>();
        w->Show();
    }
    // The reverse order: the wizard is closed and released while the application still exists. It
    // may be closed already, hence the question first.
    void TearDown() override {
        if (w && w->IsLoaded()) w->Unload();
        w.reset();
        MachinesTest::TearDown();
    }
    void Next() { w->Commands_Click(1); }
    // A page is the current one when its frame is visible.
    bool On(int32_t page) { return w->Frames[page].Visible(); }
    // To Actuator Account, a new Actuator on WINSRV02 installed automatically.
    void ToActuatorAccount(bool local) {
        Next();
        Next();
        // The audited machine differs from WINSRV02, the point of presence chosen below, so texts
        // that name one or the other can be told apart.
        w->Texts[0].Text = "AUDITED01";
        w->Commands_Click(4);
        Next();
        w->Options[6].Value = true;
        Next();
        w->Texts[3].Text = "WINSRV02";
        w->Options[4].Value = true;
        Next();
        // A failed ASSERT returns from this helper only and the test goes on, so the first failure
        // in the output is the one to look at.
        ASSERT_TRUE(On(W::PageNetBiosNames));
        Next();
        ASSERT_TRUE(On(W::PageInstallationPath));
        Next();
        ASSERT_TRUE(On(W::PageActuatorAccount));
        EXPECT_TRUE(w->Options[2].Visible());  // one point of presence: Local or Domain
        // The domain box is filled for a domain account alone; a local account needs none.
        w->Options[local ? 2 : 3].Value = true;
        if (!local) w->Texts[8].Text = "QORDOM";
    }
    void Account(const std::string& name, const std::string& password, const std::string& repeated) {
        w->Texts[10].Text = name;
        w->Texts[9].Text = password;
        w->Texts[7].Text = repeated;
        Next();
    }
    std::shared_ptr<W> w;
};

}  // namespace

// Nobody typed a name, so the default is put in and the focus goes to the password, the next thing
// to enter.
TEST_F(AddMachineWizardAccounts, TheDefaultAccountFillsAnEmptyNameBox) {
    ToActuatorAccount(false);
    EXPECT_EQ(w->Texts[10].Text(), "QorActuator");
    // The question names the audited machine and not the point of presence.
    EXPECT_NE(w->Texts[4].Text().find("on AUDITED01?"), std::string::npos);
    EXPECT_TRUE(w->Texts[9].HasFocus());
}

TEST_F(AddMachineWizardAccounts, ActuatorAccountPaths) {
    struct Case {
        const char* name;
        const char* password;
        bool local;
        int32_t page;
        // Null when the account is fine as it is and Account Creation is passed over.
        const char* title;    // Account Creation's title
        bool create, assign;  // the actions Install Account lists
    };
    const Case cases[] = {
        {"svcin", "In-Group-1", false, W::PageInstallAccount, nullptr, false, false},
        {" svcin ", " In-Group-1 ", false, W::PageInstallAccount, nullptr, false, false},
        {"svcout", "Out-Group-2", false, W::PageAccountCreation, "Create Group assignment", false, true},
        {"nobody", "Any-9", false, W::PageAccountCreation, "Create Account", true, true},
        {"svcerr", "Err-3", false, W::PageAccountCreation, "Create Account", true, true},
        // The server could not check: it says so, and claims nothing of the account.
        {"svcunknown", "Unknown-7", false, W::PageAccountCreation, "Account not checked", true, true},
        {"localsvc", "Local-4", true, W::PageInstallAccount, nullptr, false, false},
    };
    // Blanks around name and password are dropped, so " svcin " goes the way of "svcin". "svcout"
    // lacks only the group and so lists one action; "nobody" and "svcerr" list both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->Unload();
        w = ui::New<W>();
        w->Show();
        ToActuatorAccount(c.local);
        Account(c.name, c.password, c.password);
        ASSERT_TRUE(On(c.page));
        if (c.title) {
            EXPECT_EQ(w->Labels[40].Caption(), c.title);
            const std::string text = w->Labels[W::LabelCreationText].Caption();
            const bool checked = std::string(c.title) != "Account not checked";
            // Holds in both directions: the words appear when the check failed and must be absent
            // when it was made.
            EXPECT_EQ(text.find("could not be checked") == std::string::npos, checked) << text;
            if (!checked) EXPECT_EQ(text.find("don't match"), std::string::npos) << text;
            // Account Creation only announces what will be done; Next leads on to the page that
            // the accepted accounts reach directly.
            Next();
            ASSERT_TRUE(On(W::PageInstallAccount));
        }
        EXPECT_EQ(w->Labels[89].Visible(), c.create);
        EXPECT_EQ(w->Labels[90].Visible(), c.assign);
        EXPECT_TRUE(core::HourglassStack().empty());
        // Back from Install Account returns to Actuator Account.
        w->Commands_Click(0);
        EXPECT_TRUE(On(W::PageActuatorAccount));
    }
}

// The two entries differ in case alone. One message is shown, the page stays, and both boxes are
// emptied, which turns Next off until they are filled again.
TEST_F(AddMachineWizardAccounts, TheRepeatedPasswordMustMatchExactly) {
    ToActuatorAccount(false);
    ui::headless().ScriptMsgBox(ui::vbOK, "The passwords you entered do not match.");
    Account("svcin", "In-Group-1", "in-group-1");
    EXPECT_TRUE(On(W::PageActuatorAccount));
    EXPECT_EQ(w->Texts[9].Text(), "");
    EXPECT_EQ(w->Texts[7].Text(), "");
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
    EXPECT_FALSE(w->Commands[1].Enabled());
}

TEST_F(AddMachineWizardAccounts, InstallAccountChecksAndTheSummary) {
    struct Case {
        bool local;
        const char* domainBox;
        const char* install;
        const char* password;
        int32_t page;
        // The account as the wizard stores it: "admin" with QORDOM in the box becomes
        // "QORDOM\admin", while "DOM\admin" keeps its own domain although the box says OTHER.
        // "A\B\C" is kept as typed and found not valid.
        const char* account;  // m_InstallAccount
    };
    const Case cases[] = {
        {false, "QORDOM", "QORDOM\\admin", "Install-5", W::PageSummary, "QORDOM\\admin"},
        {false, "QORDOM", "admin", "Install-5", W::PageSummary, "QORDOM\\admin"},
        {false, "OTHER", "DOM\\admin", "Install-5", W::PageAccountNotValid, "DOM\\admin"},
        {false, "QORDOM", "QORDOM\\admin", "wrong", W::PageAccountNotValid, "QORDOM\\admin"},
        {false, "QORDOM", "A\\B\\C", "Install-5", W::PageAccountNotValid, "A\\B\\C"},
        // A local account: the domain box first, then the machine.
        {true, "OTHER", "Administrator", "Local-6", W::PageSummary, "WINSRV02\\Administrator"},
        {true, "WINSRV02", "Administrator", "bad", W::PageAccountNotValid, "WINSRV02\\Administrator"},
        // Not checked by the server: said so, and the person may go on.
        {false, "QORDOM", "unchecked", "Unknown-8", W::PageAccountNotValid, "QORDOM\\unchecked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.install);
        w->Unload();
        w = ui::New<W>();
        w->Show();
        ToActuatorAccount(c.local);
        // Accounts that need no creation, so that Next leads straight to Install Account in each
        // row.
        Account(c.local ? "localsvc" : "svcin", c.local ? "Local-4" : "In-Group-1",
                c.local ? "Local-4" : "In-Group-1");
        ASSERT_TRUE(On(W::PageInstallAccount));
        // The same box held the domain on the page before. Changing it here also changes the
        // Actuator account in the summary: with OTHER the line reads "OTHER\svcin".
        w->Texts[8].Text = c.domainBox;
        w->Texts[12].Text = c.install;
        w->Texts[11].Text = c.password;
        EXPECT_TRUE(w->Commands[1].Enabled());
        Next();
        ASSERT_TRUE(On(c.page));
        EXPECT_EQ(w->m_InstallAccount, c.account);
        if (c.page == W::PageAccountNotValid) {
            // Both outcomes use the same page; only title and text tell a refused account from one
            // that could not be checked.
            const bool checked = std::string(c.install) != "unchecked";
            EXPECT_EQ(w->Labels[W::LabelNotValidTitle].Caption(),
                      checked ? "Account not valid" : "Account not checked");
            const std::string text = w->Labels[W::LabelNotValidText].Caption();
            EXPECT_EQ(text.find("does not seem to have Administrator privileges") != std::string::npos,
                      checked)
                << text;
            // The page warns but does not stop: a second Next reaches the summary even with a
            // refused account.
            Next();
            EXPECT_TRUE(On(W::PageSummary));
        }
        auto& list = w->ListBoxs[0];
        std::vector<std::string> lines;
        for (int32_t i = 0; i < list.ListCount(); ++i) lines.push_back(list.List(i));
        const std::string group = w->m_SelectedGroupName;
        // Compared as a whole, so the order of the lines and their indents count as well.
        EXPECT_EQ(lines, (std::vector<std::string>{"Machine(s):", "  WINSRV02", "Group: " + group,
                                                   std::string("Vorlane Actuator Account: ") + c.domainBox +
                                                       "\\" + (c.local ? "localsvc" : "svcin"),
                                                   std::string("Install Account: ") + c.account,
                                                   "Platform:", "  Microsoft Windows"}));
        // Back from Summary returns to Install Account.
        w->Commands_Click(0);
        EXPECT_TRUE(On(W::PageInstallAccount));
    }
}

TEST_F(AddMachineWizardAccounts, PasswordsAreEmptiedAtUnload) {
    ToActuatorAccount(false);
    w->Texts[9].Text = "secret";
    w->Texts[7].Text = "secret";
    w->Texts[11].Text = "secret";
    bool cancel = false;
    // Called directly, without closing the wizard, so the boxes can still be read. The passwords
    // of both accounts and the repeated one are covered.
    w->Form_Unload(cancel);
    for (int i : {7, 9, 11}) EXPECT_EQ(w->Texts[i].Text(), "") << i;
}
