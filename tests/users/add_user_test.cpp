// The Add User dialog: the prefilled name with the caret after it, the name
// lower-cased, a refused user (the passwords typed again, nowhere else), Cancel,
// OK without a collection, and the add-user self-test's steps.
#include "UsersTest.h"

namespace userstest {
namespace {

using Strings = std::vector<std::string>;

class AddUser : public UsersTest {
  protected:
    frmUserAdd& D() { return frmUserAdd::instance(); }
    ui::TextBox& Box(int i) { return D().Texts[i]; }
    // Drives the dialog the window opens modally.
    void WhenShown(std::function<void(frmUserAdd&)> driver) {
        ui::headless().ScriptModal("frmUserAdd",
                                   [driver](ui::Form& f) { driver(static_cast<frmUserAdd&>(f)); });
    }
};

TEST_F(AddUser, ANameTypedAfterThePrefixIsCreatedInLowerCaseAndListedLast) {
    Start();
    Open();
    Choose("qorjane");
    bool ran = false;
    WhenShown([&](frmUserAdd& d) {
        ran = true;
        EXPECT_EQ(d.Caption(), "Add User");
        EXPECT_EQ(d.Texts[frmUserAdd::TextName].Text(), "qor");
        EXPECT_EQ(d.Texts[frmUserAdd::TextName].SelStart(), 3);
        EXPECT_EQ(d.Texts[frmUserAdd::TextName].SelLength(), 0);
        for (int i : {frmUserAdd::TextPassword, frmUserAdd::TextVerification}) {
            EXPECT_EQ(d.Texts[i].Text(), "");
            EXPECT_EQ(d.Texts[i].PasswordChar(), "*");
        }
        d.Texts[frmUserAdd::TextName].UserType("TestUser");
        d.Texts[frmUserAdd::TextPassword].UserSetText("Pw-Of-Test-1");
        d.Texts[frmUserAdd::TextVerification].UserSetText("Pw-Of-Test-1");
        d.UserPressEnter();
    });
    W().Commands_Click(Window::CommandAdd);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(D().IsLoaded());
    EXPECT_EQ(TakeCalls(), Strings{"clsUsers.Add"});
    EXPECT_NE(app->Users()->ItemByName("qortestuser"), nullptr);
    ASSERT_EQ(Users().ListCount(), 5);
    EXPECT_EQ(Users().List(4), "qortestuser");
    // The new user is neither selected nor edited.
    EXPECT_NE(Users().ListIndex(), 4);
    EXPECT_EQ(W().EditedUser()->Name(), "qorjane");
}

TEST_F(AddUser, ARefusedUserKeepsTheDialogOpenAndItsPasswordsNowhere) {
    Start();
    Open();
    const std::string password = "Secret-Pass-7731", other = "Other-Pass-9902";
    D().Users(app->Users());
    D().Show();
    ui::DoEvents();
    Box(frmUserAdd::TextName).UserType("mallory");
    Box(frmUserAdd::TextPassword).UserSetText(password);
    Box(frmUserAdd::TextVerification).UserSetText(other);
    D().Commands_Click(frmUserAdd::CommandOK);
    // The engine refused: reported, nothing created or listed, the dialog open.
    EXPECT_EQ(Reported(), 1u);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_EQ(app->Users()->ItemByName("qormallory"), nullptr);
    EXPECT_EQ(Users().ListCount(), 4);
    EXPECT_TRUE(D().IsLoaded());
    EXPECT_TRUE(D().Visible());
    // Neither password reached the log or a message.
    for (auto& entry : app->ErrorLog())
        for (auto& secret : {password, other}) EXPECT_EQ(entry.message.find(secret), std::string::npos);
    for (auto& prompt : Prompts())
        for (auto& secret : {password, other}) EXPECT_EQ(prompt.find(secret), std::string::npos);
    // Active again, the name stays and the passwords are to be typed again.
    D().Form_Activate();
    EXPECT_EQ(Box(frmUserAdd::TextName).Text(), "qormallory");
    EXPECT_EQ(Box(frmUserAdd::TextPassword).Text(), "");
    EXPECT_EQ(Box(frmUserAdd::TextVerification).Text(), "");
    D().Commands_Click(frmUserAdd::CommandCancel);
    EXPECT_FALSE(D().IsLoaded());
}

TEST_F(AddUser, CancelCreatesNothingAndOKWithoutAUsersCollectionDoesNothing) {
    Start();
    Open();
    WhenShown([](frmUserAdd& d) {
        d.Texts[frmUserAdd::TextName].UserType("nobody");
        d.Texts[frmUserAdd::TextPassword].UserSetText("x1");
        d.Texts[frmUserAdd::TextVerification].UserSetText("x1");
        d.Commands_Click(frmUserAdd::CommandCancel);
    });
    W().Commands_Click(Window::CommandAdd);
    EXPECT_FALSE(D().IsLoaded());
    EXPECT_EQ(Users().ListCount(), 4);
    EXPECT_TRUE(TakeCalls().empty());
    // Without Users the dialog stays open and calls nothing.
    D().Show();
    ui::DoEvents();
    Box(frmUserAdd::TextName).UserType("nobody");
    Box(frmUserAdd::TextPassword).UserSetText("x1");
    Box(frmUserAdd::TextVerification).UserSetText("x1");
    D().Commands_Click(frmUserAdd::CommandOK);
    EXPECT_TRUE(D().IsLoaded());
    EXPECT_TRUE(D().Visible());
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Reported(), 0u);
    D().Unload();
}

// The steps of the catalogue's add-user test, with what they leave checked here.
TEST_F(AddUser, TheSelfTestsStepsCreateTheUser) {
    StartScenario("adduser");
    auto& window = Window::instance();
    window.Show();
    D().Show();
    ui::DoEvents();
    D().Users(app->Users());
    const std::string password = app->TestSetting("adduser.password");
    Box(frmUserAdd::TextName).Text = "qorTestUser";
    Box(frmUserAdd::TextPassword).Text = password;
    Box(frmUserAdd::TextVerification).Text = password;
    D().Commands_Click(frmUserAdd::CommandOK);
    EXPECT_FALSE(D().IsLoaded());
    auto created = app->Users()->ItemByName("qortestuser");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Name(), "qortestuser");
    EXPECT_EQ(Users().List(Users().ListCount() - 1), "qortestuser");
    EXPECT_EQ(Reported(), 0u);
    window.Unload();
}

}  // namespace
}  // namespace userstest
