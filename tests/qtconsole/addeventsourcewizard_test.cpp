// The Add Event Source Wizard in the running console on its demo store,
// opened by the System Audit window's Add > Event Source for the selected
// machine: every page walked through its buttons with a screenshot, once to
// the completing page and once for a remote source to the unsuccessful page of a
// refused Finish.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "contracts/EventSources.h"
#include "core/BusyStack.h"
#include "engine/Engine.h"
#include "eventsources/frmAddEventSourceWizard.h"

namespace qtconsole {
namespace {

using qttest::Pump;
using qttest::WidgetAs;
using W = frmAddEventSourceWizard;

W* OpenWizard() {
    for (auto* w : frame::LoadedWindows<frame::IAddEventSourceWizard>())
        if (auto* wizard = dynamic_cast<W*>(&w->Window()); wizard && IsModalUp(*wizard)) return wizard;
    return nullptr;
}

class AddEventSourceWizardDesktop : public ::testing::Test {
  protected:
    // The Machine View with the machine's row active, then Add > Event Source; inside runs on the wizard.
    void Walk(const std::string& machine, const std::function<void(W&)>& inside) {
        frmMain& frame = console_.StartAndLogOn();
        ASSERT_TRUE(frame.OpenSystemAuditView(0, false, false));
        ASSERT_TRUE(PumpUntil(
            [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
        auto& audit = frmMDIAuditSystem::instance();
        ui::VSFlexGrid& g = audit.GridViews[0];
        const int32_t row = g.FindRow(machine, -1, 1);
        ASSERT_NE(row, -1);
        g.SetFocus();
        g.Select(row, 1);
        Pump();
        When up([] { return OpenWizard() != nullptr && core::HourglassStack().empty(); },
                [&] {
                    Pump();
                    inside(*OpenWizard());
                },
                20000);
        int32_t add = 19;
        audit.Main_MenuClick(add);
        EXPECT_TRUE(up.Done());
    }
    static void Press(ui::CommandButton& b) {
        Click(WidgetAs<QPushButton>(b));
        Pump();
    }
    static void Next(W& w) { Press(w.Commands[2]); }
    static void Choose(ui::OptionButton& o) {
        Click(WidgetAs<QRadioButton>(o));
        Pump();
    }
    static void Shot(W& w, const char* name) { EXPECT_TRUE(SaveScreenshot(w, name)); }
    static bool Shown(W& w, int frame) { return w.Frames[frame].Visible(); }

    Console console_;
};

TEST_F(AddEventSourceWizardDesktop, ALocalSourceToTheCompletingPage) {
    Walk("VORLANE01", [](W& w) {
        Shot(w, "addeventsource_welcome");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameMachine));
        Shot(w, "addeventsource_machine");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameType));
        EXPECT_EQ(w.Texts[0].Text(), "Microsoft Windows 2");
        Shot(w, "addeventsource_type");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameProperties)) << w.m_ErrorText;
        Shot(w, "addeventsource_properties");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameAuditProfile));
        Shot(w, "addeventsource_auditprofile");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameProfileProperties));
        Shot(w, "addeventsource_auditprofileproperties");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameAdministrator));
        TypeInto(WidgetAs<QLineEdit>(w.Texts[W::TextPassword]), "secret");
        Pump();
        Shot(w, "addeventsource_administrator");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameCollect));
        EXPECT_TRUE(w.Options[5].Value());
        Shot(w, "addeventsource_collect_hourly");
        Choose(w.Options[7]);
        Shot(w, "addeventsource_collect_weekly");
        Choose(w.Options[5]);
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameDatabases));
        Shot(w, "addeventsource_databases");
        Next(w);
        ASSERT_TRUE(w.m_InSchedulePages);
        EXPECT_TRUE(w.OptionDaily[3].Visible());
        Shot(w, "addeventsource_load_first");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameCompleting)) << w.m_ErrorText;
        Shot(w, "addeventsource_completing");
        Next(w);
    });
    auto machine = core::App().GetAgentByName("VORLANE01");
    bool made = false;
    for (auto& s : machine->LogPlatformInstances()->Items())
        made = made || s->ActivePlatformName() == "Microsoft Windows 2";
    EXPECT_TRUE(made);
}

TEST_F(AddEventSourceWizardDesktop, ARemoteSourceToTheUnsuccessfulPage) {
    Walk("VORLANE01", [](W& w) {
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameMachine));
        auto& machines = w.ListViews[0];
        for (int32_t i = 1; i <= machines.ListItems.Count(); ++i)
            if (machines.ListItems(i).Text() == "DBHOST01 (via VORLANE01)")
                machines.SelectedItem = machines.ListItems(i);
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameType));
        ASSERT_TRUE(w.m_IsRemoteEvtSrc);
        // The demo machines name no domain: the one the question needs is given here.
        w.m_Domain = "LAB";
        // The point of presence has a local source of the type's name already.
        TypeInto(WidgetAs<QLineEdit>(w.Texts[0]), "DBHOST01 Windows");
        Pump();
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameProperties)) << w.m_ErrorText;
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameSecurityLog));
        Shot(w, "addeventsource_securitylog");
        Next(w);
        Choose(w.Options[W::OptNone]);
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameAdministrator));
        TypeInto(WidgetAs<QLineEdit>(w.Texts[W::TextPassword]), "secret");
        Pump();
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameCollect));
        Choose(w.Options[W::OptNever]);
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameDatabases));
        // The server refuses the property values (an array of another size): the Finish fails.
        w.m_PropertyValues.push_back("extra");
        Next(w);
        ASSERT_TRUE(Shown(w, W::FrameUnsuccessful));
        Shot(w, "addeventsource_unsuccessful");
        Next(w);
    });
}

}  // namespace
}  // namespace qtconsole
