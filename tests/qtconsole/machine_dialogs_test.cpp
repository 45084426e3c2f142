// The dialogs for single machines and groups on the desktop, on the demo
// store: each opened as the System Audit window opens it, used through its
// widgets and saved as a screenshot.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "ConsoleSession.h"
#include "core/BusyStack.h"
#include "machines/frmAddMachine.h"
#include "machines/frmAddMachineAgent.h"
#include "machines/frmCreateGroup.h"
#include "machines/frmDummyMachineProperties.h"
#include "machines/frmGetMachinePropertiesByID.h"
#include "machines/frmMachineProperties.h"
#include "machines/frmRemoveMachineSelect.h"
#include "machines/frmRenameGroup.h"
#include "machines/frmUserPassword.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::PickWithKeys;
using qttest::Pump;
using qttest::WidgetAs;

// Answers the message box that comes up next with the button of that text.
struct AnswerBox {
    // Arms the wait on construction, so the object must be made before the action that raises the
    // box and must live until the box is answered. The button text is captured by value because
    // the callback runs after the constructor has returned.
    explicit AnswerBox(QString button)
        : when([] { return MessageBoxUp() != nullptr; },
               [button] {
                   QMessageBox* box = MessageBoxUp();
                   // Button texts may carry an ampersand for the shortcut key; it is taken out of
                   // a copy, so "&No" matches "No" and the button itself is unchanged.
                   for (QAbstractButton* b : box->buttons())
                       if (b->text().remove('&') == button) {
                           Click(b);
                           return;
                       }
                   // Without a matching button the test is marked as failed and the box is closed
                   // anyway, as an open modal box would keep the code that raised it from
                   // returning.
                   ADD_FAILURE() << "no button " << button.toStdString();
                   box->close();
               }) {}
    When when;
};

class MachineDialogsDesktop : public ::testing::Test {
  protected:
    // The application is taken after the logon, and the tests look up machines and groups through
    // it to see what the dialogs really changed.
    void SetUp() override {
        frame_ = &console_.StartAndLogOn();
        app_ = PublicsVrdgui::Application;
    }
    // Up, and done with what its activation fills in (no busy text left).
    template <class F>
    static bool Ready() {
        // Being modal is not enough: while an activation is still at work its busy text lies on
        // the hourglass stack, and fields read then could be half filled.
        return ModalUp<F>() && core::HourglassStack().empty();
    }
    // The properties dialog shows its General page once its activation has ended.
    static bool PropertiesReady() {
        // Adds the visible General page to the usual condition, since the properties test looks at
        // that page first.
        return Ready<frmMachineProperties>() &&
               frmMachineProperties::instance().Frames[frmMachineProperties::FrameGeneral].Visible();
    }
    // Tests name the form type explicitly, because F cannot be deduced from a lambda passed as a
    // std::function. The dialog must have been given its machine or other input before this call.
    template <class F>
    void Open(F& dialog, const std::function<void(F&)>& inside, std::function<bool()> ready = Ready<F>) {
        // Armed before Show, which blocks until the dialog closes. The inside function therefore
        // has to end by closing the dialog; the two checks after Show then confirm that it ran and
        // that the form was unloaded.
        When up(ready, [&] { inside(dialog); });
        dialog.Show(ui::vbModal, frame_);
        EXPECT_TRUE(up.Done());
        EXPECT_FALSE(dialog.IsLoaded());
    }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsApplication> app_;
};

TEST_F(MachineDialogsDesktop, AddAMachineToAGroup) {
    auto& d = frmAddMachine::instance();
    Open<frmAddMachine>(d, [&](frmAddMachine& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Add Machine");
        EXPECT_EQ(Box(f.Texts[frmAddMachine::TextPort])->text(), "5992");
        TypeInto(Box(f.Texts[frmAddMachine::TextAddress]), "10.20.0.5");
        // The name was not typed: it follows the address as long as the user has not entered one.
        // The next line replaces it with a name of its own.
        EXPECT_EQ(Box(f.Texts[frmAddMachine::TextName])->text(), "10.20.0.5");
        TypeInto(Box(f.Texts[frmAddMachine::TextName]), "SOLPROD");
        auto* os = WidgetAs<QComboBox>(f.Combos[frmAddMachine::ComboOS]);
        ASSERT_NE(os, nullptr);
        TypeInto(os->lineEdit(), "SUN Solaris");
        PickWithKeys(WidgetAs<QComboBox>(f.Combos[frmAddMachine::ComboGroup]), "Unix");
        EXPECT_TRUE(SaveScreenshot(f, "add_machine"));
        // Must exist before OK is clicked, because the message box comes up while that click is
        // still being handled.
        AnswerBox no("No");
        Click(Button(f.Commands[frmAddMachine::CommandOK]));
        // Waits inside the callback so that the box's answerer, a local object, stays alive until
        // the dialog has gone.
        PumpUntil([&] { return !f.IsLoaded(); });
    });
    auto machine = app_->GetAgentByName("SOLPROD");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Group()->Name(), "Unix");
    ASSERT_EQ(machine->LogPlatformInstances()->Count(), 1);
    // The typed system "SUN Solaris" must have led to one source with the platform name "Solaris".
    // Item counts from 1, so this is the first and only one.
    EXPECT_EQ(machine->LogPlatformInstances()->Item(1)->ActivePlatformName(), "Solaris");
}

TEST_F(MachineDialogsDesktop, ReattachAMachineWithoutSystemAgent) {
    auto machine = app_->GetAgentByName("FINWS07");
    ASSERT_NE(machine, nullptr);
    // Makes the final check meaningful: the machine has no agent before the dialog, so having one
    // afterwards is the dialog's work.
    ASSERT_FALSE(machine->HasSysAgent());
    auto& d = frmAddMachineAgent::instance();
    d.SetMachine(machine);
    Open<frmAddMachineAgent>(d, [&](frmAddMachineAgent& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Re-attach Machine");
        EXPECT_EQ(WidgetAs<QLabel>(f.Labels[1])->text(), "FINWS07");
        EXPECT_EQ(Box(f.Texts[frmAddMachineAgent::TextPort])->text(), "5992");
        TypeInto(Box(f.Texts[frmAddMachineAgent::TextAddress]), "10.1.0.7");
        EXPECT_TRUE(SaveScreenshot(f, "reattach_machine"));
        Click(Button(f.Commands[frmAddMachineAgent::CommandOK]));
    });
    EXPECT_TRUE(machine->HasSysAgent());
}

TEST_F(MachineDialogsDesktop, PropertiesOnBothTabsMoveTheMachine) {
    auto machine = app_->GetAgentByName("FINSRV01");
    auto& d = frmMachineProperties::instance();
    d.SetMachine(machine);
    Open<frmMachineProperties>(
        d,
        [&](frmMachineProperties& f) {
            EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Properties of Machine FINSRV01");
            EXPECT_TRUE(qtview::WidgetOf(f.Frames[frmMachineProperties::FrameGeneral])->isVisible());
            // The group is changed on the first tab, but OK is clicked only after switching to the
            // second. The group check at the end thus also proves that changing tabs does not lose
            // the edit.
            PickWithKeys(WidgetAs<QComboBox>(f.Combos[0]), "Unix");
            EXPECT_TRUE(SaveScreenshot(f, "machine_properties_general"));
            // The tab strip's widget contains the real QTabBar, which has to be found to be
            // clicked. Its tabs count from 0, so index 1 is the network tab.
            auto* tabs = qtview::WidgetOf(f.TabStrips[0])->findChild<QTabBar*>();
            ASSERT_NE(tabs, nullptr);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            Pump();
            EXPECT_TRUE(qtview::WidgetOf(f.Frames[frmMachineProperties::FrameNetwork])->isVisible());
            Click(Button(f.Commands[frmMachineProperties::CommandInstallPassword]));
            Pump();
            // The button fills in a password of 16 characters. Its length is read from the form's
            // text, while the box on screen must show it masked.
            EXPECT_EQ(f.Texts[frmMachineProperties::TextInstallPassword].Text().size(), 16u);
            EXPECT_EQ(Box(f.Texts[frmMachineProperties::TextInstallPassword])->echoMode(),
                      QLineEdit::Password);
            EXPECT_TRUE(SaveScreenshot(f, "machine_properties_network"));
            Click(Button(f.Commands[frmMachineProperties::CommandOK]));
        },
        PropertiesReady);
    EXPECT_EQ(machine->Group()->Name(), "Unix");
}

TEST_F(MachineDialogsDesktop, PropertiesByIDAndOfAMachineWithoutAgent) {
    auto& byId = frmGetMachinePropertiesByID::instance();
    bool propertiesSeen = false;
    Open<frmGetMachinePropertiesByID>(byId, [&](frmGetMachinePropertiesByID& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Get Machine Properties by ID");
        EXPECT_EQ(Box(f.Texts[0])->text(), "12.1.");
        // The ID is read from the store rather than written into the test, so it fits whatever ID
        // the machine has there.
        std::string id = app_->GetAgentByName("FINSRV01")->ID();
        TypeInto(Box(f.Texts[0]), QString::fromStdString(id));
        EXPECT_TRUE(SaveScreenshot(f, "machine_properties_by_id"));
        // A second modal dialog opens from within the first one's OK click, so its callback is
        // armed before that click. It waits for the General page as the properties test does.
        When properties(PropertiesReady, [&] {
            propertiesSeen = true;
            Click(Button(frmMachineProperties::instance().Commands[frmMachineProperties::CommandCancel]));
        });
        Click(Button(f.Commands[frmGetMachinePropertiesByID::CommandOK]));
        // Keeps the local waiter alive until the properties dialog has been cancelled; only then
        // may the callback return.
        PumpUntil([&] { return properties.Done(); });
    });
    EXPECT_TRUE(propertiesSeen);

    auto& plain = frmDummyMachineProperties::instance();
    // FINWS07 has no agent, so it is shown in this simpler dialog instead of the full properties.
    plain.SetMachine(app_->GetAgentByName("FINWS07"));
    Open<frmDummyMachineProperties>(plain, [&](frmDummyMachineProperties& f) {
        EXPECT_EQ(WidgetAs<QLabel>(f.Labels[1])->text(), "FINWS07");
        EXPECT_TRUE(SaveScreenshot(f, "dummy_machine_properties"));
        Click(Button(f.Commands[frmDummyMachineProperties::CommandClose]));
    });
}

TEST_F(MachineDialogsDesktop, RemoveAMachineKeepingItsData) {
    auto machine = app_->GetAgentByName("FINSRV01");
    bool dialogSeen = false;
    // Open is not used here because RemoveAgent shows the dialog itself and its return value is
    // wanted.
    When up(ModalUp<frmRemoveMachineSelect>, [&] {
        dialogSeen = true;
        auto& f = frmRemoveMachineSelect::instance();
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Remove Machine");
        EXPECT_TRUE(WidgetAs<QRadioButton>(f.Options[frmRemoveMachineSelect::OptionKeep])->isChecked());
        // Clicking the text beside an option has to choose it: label 3 belongs to removing, label
        // 2 to keeping. The order matters, as the option left chosen last is the one OK carries
        // out.
        Click(qtview::WidgetOf(f.Labels[3]));
        EXPECT_TRUE(f.Options[frmRemoveMachineSelect::OptionRemove].Value());
        Click(qtview::WidgetOf(f.Labels[2]));
        EXPECT_TRUE(f.Options[frmRemoveMachineSelect::OptionKeep].Value());
        EXPECT_TRUE(SaveScreenshot(f, "remove_machine"));
        Click(Button(f.Commands[frmRemoveMachineSelect::CommandOK]));
    });
    EXPECT_TRUE(frmRemoveMachineSelect::instance().RemoveAgent(machine));
    EXPECT_TRUE(dialogSeen);
    // Keeping the data leaves the machine in the store without its agent, the same state from
    // which the re-attach test starts.
    EXPECT_TRUE(machine->Exists());
    EXPECT_FALSE(machine->HasSysAgent());
}

TEST_F(MachineDialogsDesktop, CreateAndRenameAGroup) {
    auto& create = frmCreateGroup::instance();
    Open<frmCreateGroup>(create, [&](frmCreateGroup& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Create Machine Group");
        TypeInto(Box(f.Texts[0]), "Branch");
        EXPECT_TRUE(SaveScreenshot(f, "create_group"));
        Click(Button(f.Commands[frmCreateGroup::CommandOK]));
    });
    // The rename below works on this group, so the test stops here if it was not created.
    ASSERT_NE(app_->GetAgentGroupByName("Branch"), nullptr);

    auto& rename = frmRenameGroup::instance();
    Open<frmRenameGroup>(rename, [&](frmRenameGroup& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Rename Machine Group");
        auto* list = WidgetAs<QListWidget>(f.Lists[0]);
        ASSERT_NE(list, nullptr);
        auto found = list->findItems("Branch", Qt::MatchExactly);
        // Exactly one match is required before found[0] is used; an empty list would have no such
        // entry.
        ASSERT_EQ(found.size(), 1);
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates. Choosing the row must then copy the old name into the text box.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        EXPECT_EQ(Box(f.Texts[0])->text(), "Branch");
        TypeInto(Box(f.Texts[0]), "Branch Office");
        EXPECT_TRUE(SaveScreenshot(f, "rename_group"));
        Click(Button(f.Commands[frmRenameGroup::CommandOK]));
    });
    EXPECT_NE(app_->GetAgentGroupByName("Branch Office"), nullptr);
}

TEST_F(MachineDialogsDesktop, GiveAdministratorCredentials) {
    auto& d = frmUserPassword::instance();
    // Starts from 0 so that the one click on the check box must end in 1.
    d.SetSaveUPVal(0);
    Open<frmUserPassword>(d, [&](frmUserPassword& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Username/Password");
        EXPECT_EQ(Box(f.Texts[frmUserPassword::TextUsername])->text(), "Administrator");
        EXPECT_EQ(Box(f.Texts[frmUserPassword::TextPassword])->echoMode(), QLineEdit::Password);
        TypeInto(Box(f.Texts[frmUserPassword::TextPassword]), "s3cret");
        Click(WidgetAs<QCheckBox>(*f.saveUP));
        EXPECT_TRUE(SaveScreenshot(f, "user_password"));
        Click(Button(f.Commands[frmUserPassword::CommandOK]));
    });
    // The answers are read after the dialog has been unloaded, so the form has to keep them beyond
    // its window.
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.Password(), "s3cret");
    EXPECT_EQ(d.GetSaveUPVal(), 1);
}

}  // namespace
}  // namespace qtconsole
