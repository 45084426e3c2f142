// The Add User Information Source Wizard on the desktop, on the demo store:
// opened by the System Audit window's Add > User Information Source, walked
// through its buttons to the completion step, a screenshot of every step and
// of the failure step.
#include <QPushButton>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"

namespace qtconsole {
namespace {

using qttest::Pump;
using qttest::WidgetAs;
using Wizard = frmAddUserInformationSourceWizard;

class AddUserInfoSourceDesktop : public ::testing::Test {
  protected:
    Console console_;
};

TEST_F(AddUserInfoSourceDesktop, EveryStepFromTheSystemAuditWindow) {
    frmMain& frame = console_.StartAndLogOn();
    ASSERT_TRUE(frame.OpenSystemAuditView(0, false, false));
    ASSERT_TRUE(PumpUntil(
        [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
    Pump();
    std::string created;
    When up(ModalUp<Wizard>, [&] {
        auto& w = Wizard::instance();
        auto press = [&](int command) {
            Click(WidgetAs<QPushButton>(w.Commands[command]));
            Pump();
        };
        EXPECT_EQ(qtview::WindowOf(w)->windowTitle(), "Add User Information Source Wizard");
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_welcome"));
        press(Wizard::CmdNext);
        EXPECT_EQ(w.m_CurrentStep, Wizard::StepMachine);
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_machine"));
        press(Wizard::CmdNext);
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepType);
        EXPECT_EQ(w.m_SelectedTypeName, "Grouping Windows");
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_type"));
        press(Wizard::CmdNext);
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepProperties);
        EXPECT_FALSE(WidgetAs<QPushButton>(w.Commands[Wizard::CmdNext])->isEnabled());
        auto& list = w.ListViews[Wizard::ListProperties];
        list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems(2));
        list.StartLabelEdit();
        Pump();
        list.UserEndLabelEdit(std::string("FINDOM"));
        Pump();
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_properties"));
        press(Wizard::CmdNext);
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepSchedule);
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_schedule"));
        press(Wizard::CmdNext);
        ASSERT_EQ(w.m_CurrentStep, Wizard::StepCompletion);
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_completion"));
        created = w.m_Source ? w.m_Source->ActivePlatformName() : std::string();
        // The failure step, as an error on the way shows it; its Finish removes the source.
        w.ShowFailurePage(
            "Error Number: 1001\r\nSource: vrdeng50\r\nDescription: The machine did not answer.");
        Pump();
        EXPECT_TRUE(SaveScreenshot(w, "uis_wizard_failure"));
        press(Wizard::CmdNext);
    });
    int32_t addUserInformationSource = 21;
    frmMDIAuditSystem::instance().Main_MenuClick(addUserInformationSource);
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(Wizard::instance().IsLoaded());
    EXPECT_EQ(created, "Grouping Windows");
    auto server = PublicsVrdgui::Application->GetAgentByName("VORLANE01");
    ASSERT_NE(server, nullptr);
    for (auto& s : server->LogPlatformInstances()->Items()) EXPECT_NE(s->ActivePlatformName(), created);
}

}  // namespace
}  // namespace qtconsole
