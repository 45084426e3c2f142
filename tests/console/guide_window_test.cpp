// The console window of platform/ui/GUIDE.md, kept compiling and working, and
// kept the same as the guide's text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineStore.h"
#include "ErrorPathFakes.h"
#include "core/BusyStack.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/StandardButtons.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "ui/UI.h"

// What a subsystem's header in console/contracts/ would hold for the example:
// the window's name and the contract the other folders see it through. (The
// product's own add-user dialog is users/frmUserAdd.)
namespace frame {
namespace wnd {
// The string is the same "frmAddUser" that the form passes to FormClass and that ScriptModal is
// given in the tests, so a rename has to reach all of them.
inline constexpr WindowName AddUser{"frmAddUser", "The Add User dialog"};
}  // namespace wnd

// The user it added, read once it returned.
class IAddUserDialog {
  public:
    virtual ~IAddUserDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual bool Cancelled() = 0;
    virtual std::string UserName() = 0;
};
}  // namespace frame

// ---- the example of GUIDE.md ----
class frmAddUser : public ui::FormClass<frmAddUser>, public frame::IAddUserDialog {
  public:
    // These indexes are the ids given to the two control arrays, and Design multiplies them by the
    // row height, so renumbering one also moves its control.
    static constexpr int TextName = 0, TextPassword = 1, TextVerification = 2;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::AddUser;

    frmAddUser();

    // frame::IAddUserDialog: read once the dialog returned.
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return m_Cancelled; }
    std::string UserName() override { return m_UserName; }

    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Events: self-tests and tests call them directly.
    void Form_Load() override;
    void Texts_Change(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void AddUser();

    // True until Add has returned, so a dialog closed by Cancel, Esc or after a failed attempt
    // reads as cancelled.
    bool m_Cancelled = true;
    // Set before the engine is asked, so it also holds the name of a refused attempt; it counts as
    // a result only when Cancelled() is false.
    std::string m_UserName;
    // Built from Commands, so it must stay declared after it: members are initialised in order of
    // declaration.
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmAddUser"};
};

// The frame and the other windows open it by its name in console/contracts/.
static const frame::WindowRegistration registration{
    frame::wnd::AddUser, [] { return std::shared_ptr<ui::Form>(frmAddUser::instancePtr()); }};

frmAddUser::frmAddUser() : FormClass("frmAddUser") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddUser::Design() {
    Caption = "Add User";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(4455, 1635);
    // Tops fall at 135, 555 and 975, so the last box ends at 1290 of the 1635 high client area;
    // the right edge at 3135 leaves 120 before the buttons at 3255.
    for (int i : {TextName, TextPassword, TextVerification}) Texts[i].Move(120, 135 + 420 * i, 3015, 315);
    Texts[TextPassword].PasswordChar = "*";
    Texts[TextVerification].PasswordChar = "*";
    buttons_.Design();
    for (int i : {CommandOK, CommandCancel, CommandHelp}) Commands[i].Move(3255, 135 + 480 * i, 1095, 375);
    // Nothing is typed yet; Texts_Change enables OK once there is a name.
    Commands[CommandOK].Enabled = false;
    SetTabOrder({&Texts[TextName], &Texts[TextPassword], &Texts[TextVerification], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmAddUser::Form_Load() {
    guard_("Form_Load", [&] { m_Cancelled = true; });
}

void frmAddUser::Texts_Change(int) {
    // A change in whichever box runs the same test, but only the name counts. Empty or differing
    // passwords still leave OK enabled, and a mismatch is found by the engine's Add.
    guard_("Texts_Change", [&] { Commands[CommandOK].Enabled = !Texts[TextName].Text().empty(); });
}

void frmAddUser::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        // The return leaves only the lambda; a command handled here must not go on to AddUser.
        if (buttons_.HandleStandardCommand(Index)) return;  // Cancel unloads, Help shows the topic
        if (Index == CommandOK) AddUser();
    });
}

// Branches on the engine's code: written out, and reported through the guard.
void frmAddUser::AddUser() {
    // Each way out has to take this entry off again: EndHourglass after success, CancelHourglass
    // on both failure branches. The tests check that the stack ends empty.
    core::Hourglass("Adding user...");
    try {
        m_UserName = Texts[TextName].Text;
        core::App().Users()->Add(m_UserName, Texts[TextPassword].Text, Texts[TextVerification].Text);
        core::EndHourglass();
        // Set after Add can no longer fail and before Unload, so that the result is ready when the
        // modal call returns to its caller.
        m_Cancelled = false;
        Unload();
    } catch (...) {
        // Puts the exception in flight into rt::Err(), which the test of the code below and
        // guard_.Report both read.
        rt::CaptureCurrentException();
        if (ErrorFeedback::EngineErrorCode(rt::Err().Number) == vrdeng50::code::UserExists) {
            // A name in use is answered here and not reported, so the error must not stay current
            // after the handler.
            rt::Err().Clear();
            core::CancelHourglass();
            ui::MsgBox("A user named " + m_UserName + " exists already.", ui::vbExclamation, Caption());
            // Selects the whole name, so typing replaces it: for "qorroot" the length is 7. The
            // dialog stays loaded for another try.
            Texts[TextName].SelStart = 0;
            Texts[TextName].SelLength = static_cast<int32_t>(m_UserName.size());
            return;
        }
        // The failure ends in this catch and does not travel on to the guard around
        // Commands_Click, so the user sees one report, under that handler's name.
        guard_.Report("Commands_Click");
        core::CancelHourglass();
        Texts[TextVerification].Text = "";
    }
}

// A caller opens it modally through its contract and reads the result.
std::string AddUserOver(ui::Form* owner) {
    // An empty string stands for both no dialog and a cancelled one; the name is read only after
    // both are ruled out.
    auto dialog = frame::OpenModal<frame::IAddUserDialog>(frame::wnd::AddUser, {}, owner);
    return dialog && !dialog->Cancelled() ? dialog->UserName() : std::string();
}
// ---- end of the example ----

namespace errpathtest {
namespace {

// The lines of a text from the line after the one holding begin up to the one holding end.
std::vector<std::string> LinesBetween(const std::string& file, const std::string& begin,
                                      const std::string& end) {
    std::ifstream f(file);
    std::vector<std::string> out;
    std::string line;
    bool in = false;
    while (std::getline(f, line)) {
        // The end is looked for only once inside, and the begin line is tested last. So "```cpp
        // console", which itself contains the end mark "```", neither stops the scan nor is
        // copied, and fences closed earlier in the guide are passed over.
        if (line.find(end) != std::string::npos && in) break;
        if (in) out.push_back(line);
        if (line.find(begin) != std::string::npos) in = true;
    }
    return out;
}

class GuideWindow : public ErrorPathTest {
  protected:
    void SetUp() override {
        ErrorPathTest::SetUp();
        core::ResetBusyStack();
        root = enginestore::Store::Get().LogOn();
        // The form adds through core::App(), while the tests look for the user through root; both
        // must reach the same users.
        PublicsVrdgui::Application = root;
    }
    void TearDown() override {
        // More than one test adds "carol", and a user left behind would turn the next Add into a
        // name in use.
        if (root->Users()->ItemByName("carol")) root->Users()->Remove("carol");
        PublicsVrdgui::Application.reset();
        core::ResetBusyStack();
        ErrorPathTest::TearDown();
    }
    // The dialog as its caller makes it, filled in.
    frmAddUser& Fill(const std::string& name, const std::string& password, const std::string& verification) {
        auto window = frame::MakeWindow(frame::wnd::AddUser);
        auto& d = dynamic_cast<frmAddUser&>(*window);
        d.Show();
        d.Texts[frmAddUser::TextName].UserSetText(name);
        d.Texts[frmAddUser::TextPassword].UserSetText(password);
        d.Texts[frmAddUser::TextVerification].UserSetText(verification);
        return d;
    }
    std::shared_ptr<vrdeng50::clsApplication> root;
};

TEST(GuideWindowText, TheGuideShowsThisCode) {
    auto guide = LinesBetween(GUIDE_MD, "```cpp console", "```");
    auto code =
        LinesBetween(GUIDE_WINDOW_SOURCE, "// ---- the example of GUIDE.md", "// ---- end of the example");
    // Files that could not be read would give two empty, equal lists; the minimum size rules that
    // out. Since lines are compared exactly, even a comment changed between the markers must be
    // changed in the guide too.
    ASSERT_GT(code.size(), 50u);
    EXPECT_EQ(guide, code);
}

TEST_F(GuideWindow, OKAddsTheUserAndCloses) {
    auto& d = Fill("carol", "Carol-Pw-1", "Carol-Pw-1");
    d.Commands[frmAddUser::CommandOK].UserClick();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(d.Cancelled());
    EXPECT_NE(root->Users()->ItemByName("carol"), nullptr);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(GuideWindow, ANameInUseIsSelectedForAnotherTry) {
    // "qorroot" is a name the store already holds, so Add fails with UserExists and the form's own
    // message box answers, not the error dialog.
    auto& d = Fill("qorroot", "Other-Pw-1", "Other-Pw-1");
    ui::headless().ScriptMsgBox(ui::vbOK, "exists already");
    d.Commands[frmAddUser::CommandOK].UserClick();
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[frmAddUser::TextName].SelLength(), 7);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(rt::Err().Number, 0);
}

TEST_F(GuideWindow, AnyOtherFailureGoesTheErrorPath) {
    // The verification differs in its last character, which takes AddUser down the branch that
    // reports and empties only that box.
    auto& d = Fill("carol", "Carol-Pw-1", "Carol-Pw-2");
    ExpectDialog();
    d.Commands[frmAddUser::CommandOK].UserClick();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].code, vrdeng50::code::PasswordMismatch);
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Texts[frmAddUser::TextVerification].Text(), "");
    EXPECT_EQ(root->Users()->ItemByName("carol"), nullptr);
}

TEST_F(GuideWindow, ACallerOpensItThroughItsContractAndReadsTheResult) {
    struct Case {
        const char* name;
        std::function<void(frmAddUser&)> person;
        std::string added;
        size_t helpRequests;
    };
    const std::vector<Case> cases = {
        {"OK",
         [](frmAddUser& d) {
             d.Texts[frmAddUser::TextName].UserSetText("carol");
             d.Texts[frmAddUser::TextPassword].UserSetText("Carol-Pw-1");
             d.Texts[frmAddUser::TextVerification].UserSetText("Carol-Pw-1");
             d.UserPressEnter();
         },
         "carol", 0},
        {"Esc", [](frmAddUser& d) { d.UserPressEscape(); }, "", 0},
        {"Help, then Cancel",
         [](frmAddUser& d) {
             d.Commands[frmAddUser::CommandHelp].UserClick();
             d.Commands[frmAddUser::CommandCancel].UserClick();
         },
         "", 1},
    };
    for (const Case& c : cases) {
        // Scripted before the dialog opens, because AddUserOver returns only once the person's
        // steps have closed it.
        ui::headless().ScriptModal("frmAddUser",
                                   [&](ui::Form& f) { c.person(dynamic_cast<frmAddUser&>(f)); });
        // Requests add up over the cases, so only the difference belongs to this one.
        const size_t helpBefore = ui::headless().HelpRequests().size();
        EXPECT_EQ(AddUserOver(nullptr), c.added) << c.name;
        EXPECT_EQ(ui::headless().HelpRequests().size() - helpBefore, c.helpRequests) << c.name;
        if (c.helpRequests) {
            EXPECT_EQ(ui::headless().HelpRequests().back().context, frmAddUser::kHelpContext);
        }
        EXPECT_FALSE(frmAddUser::hasInstance() && frmAddUser::instance().IsLoaded()) << c.name;
    }
    EXPECT_NE(root->Users()->ItemByName("carol"), nullptr);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace errpathtest
