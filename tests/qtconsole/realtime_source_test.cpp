// The Add Real-time Event Source wizard in the running console on its demo
// store, opened by the System Audit window's command for VORLANE01 selected in
// the Machine View (its menu entries are out of use, so the command is sent as
// an entry would send it) and walked through its buttons: to Finish with a
// load database and its schedule, the new active source then in the Event
// Source View and attached on the server; and cancelled on a later page,
// leaving nothing behind.
#include <QPushButton>
#include <QRadioButton>

#include "ConsoleSession.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "engine/Engine.h"

namespace qtconsole {
namespace {

using qttest::ClickRow;
using qttest::Pump;
using qttest::WidgetAs;
using W = frmAddRealTimeAlertSource;

class RealTimeSourceDesktop : public ::testing::Test {
  protected:
    // The Machine View with VORLANE01's row active, then the command; inside runs on the wizard.
    void Walk(const std::function<void(W&)>& inside) {
        frmMain& frame = console_.StartAndLogOn();
        ASSERT_TRUE(frame.OpenSystemAuditView(0, false, false));
        ASSERT_TRUE(PumpUntil(
            [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));
        auto& audit = frmMDIAuditSystem::instance();
        ui::VSFlexGrid& g = audit.GridViews[0];
        const int32_t row = g.FindRow("VORLANE01", -1, 1);
        ASSERT_NE(row, -1);
        g.SetFocus();
        g.Select(row, 1);
        Pump();
        When up([] { return ModalUp<W>() && core::HourglassStack().empty(); },
                [&] {
                    Pump();
                    inside(W::instance());
                },
                30000);
        int32_t add = 20;
        audit.Main_MenuClick(add);
        EXPECT_TRUE(up.Done());
        EXPECT_FALSE(ModalUp<W>());
    }
    static void Next(W& w) {
        Click(WidgetAs<QPushButton>(w.Commands[W::CommandNext]));
        Pump();
    }
    static bool On(W& w, int page) { return w.IsLoaded() && w.Frames[page].Visible(); }
    static std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(const std::string& name) {
        for (auto& s :
             PublicsVrdgui::Application->GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
            if (s->ActivePlatformName() == name) return s;
        return nullptr;
    }

    Console console_;
};

TEST_F(RealTimeSourceDesktop, ToFinishWithALoadDatabase) {
    std::string name;
    Walk([&](W& w) {
        ASSERT_TRUE(On(w, W::PageWelcome));
        Next(w);
        ASSERT_TRUE(On(w, W::PageMachine)) << w.m_FailureText;
        EXPECT_EQ(w.ListView->SelectedItem()->Text(), "VORLANE01");
        Next(w);
        ASSERT_TRUE(On(w, W::PageType));
        name = w.plTypeName->Text();
        Next(w);
        ASSERT_TRUE(On(w, W::PageProperties)) << w.m_FailureText;
        Next(w);
        ASSERT_TRUE(On(w, W::PageCollect));
        Next(w);
        ASSERT_TRUE(On(w, W::PageLoadDatabase));
        ClickRow(w.ListViewsDB[W::ListLoad], 2);  // GEM2, its load schedule Never
        Next(w);
        ASSERT_TRUE(On(w, W::PageLoad));
        Click(WidgetAs<QRadioButton>(w.OptionsC[3]));  // weekly
        Pump();
        Next(w);
        ASSERT_TRUE(On(w, W::PageCompletion));
        Next(w);  // Finish
    });
    ASSERT_FALSE(name.empty());
    auto& audit = frmMDIAuditSystem::instance();
    audit.SetView(frmMDIAuditSystem::kEventSourceView);
    ui::VSFlexGrid& sources = audit.GridViews[frmMDIAuditSystem::kEventSourceView];
    EXPECT_TRUE(PumpUntil([&] {
        for (int32_t r = sources.FixedRows(); r < sources.Rows(); ++r)
            for (int32_t c = 0; c < sources.Cols(); ++c)
                if (sources.TextMatrix(r, c) == name) return true;
        return false;
    })) << name;
    auto added = Source(name);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->Active());
    auto gem2 = PublicsVrdgui::Application->Databases()->Item("GEM2");
    EXPECT_TRUE(gem2->LogPlatformInstances()->Contains(added));
    int32_t weekday = -1, interval = 0;
    rt::Date time{};
    EXPECT_TRUE(gem2->LoadSchedule()->IsWeekly(weekday, time, interval));
}

TEST_F(RealTimeSourceDesktop, CancelOnTheCollectPageLeavesNothing) {
    std::string name;
    Walk([&](W& w) {
        Next(w);
        ASSERT_TRUE(On(w, W::PageMachine));
        Next(w);
        name = w.plTypeName->Text();
        Next(w);
        Next(w);
        ASSERT_TRUE(On(w, W::PageCollect));
        EXPECT_NE(Source(name), nullptr);
        Click(WidgetAs<QPushButton>(w.Commands[W::CommandCancel]));
        Pump();
    });
    EXPECT_EQ(Source(name), nullptr);
}

}  // namespace
}  // namespace qtconsole
