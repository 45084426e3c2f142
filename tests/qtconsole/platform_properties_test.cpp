// The event source properties dialog in the running console on its demo
// store, opened as the System Audit window opens it (modal, over the frame):
// a value edited in place, each tab seen in a screenshot, and the read-only
// dialog of an inactive source.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "core/BusyStack.h"
#include "engine/Engine.h"
#include "eventsources/frmPlatformProperties.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::ClickRow;
using qttest::Pump;
using qttest::WidgetAs;

std::shared_ptr<vrdeng50::clsLogPlatformInstance> SourceOf(const std::string& machine,
                                                           const std::string& name) {
    auto m = PublicsVrdgui::Application->GetAgentByName(machine);
    // The first source whose active platform name matches wins; null means the machine has none of
    // that name.
    for (auto& s : m->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == name) return s;
    return nullptr;
}

// Runs the modal dialog for each test: Open shows it for a source and calls the test's steps from
// within, once it has filled.
class PlatformPropertiesDialog : public ::testing::Test {
  protected:
    // Returns only after the dialog has closed, so inside must end by clicking OK or Cancel.
    void Open(frmMain& frame, const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source,
              const std::function<void(frmPlatformProperties&)>& inside) {
        // Up, and filled at its first activation.
        When up(
            [] {
                // Being visible is not enough: the first activation must be over, the source set,
                // no hourglass pending and the first list filled, or the steps would read a
                // half-loaded dialog.
                auto& d = frmPlatformProperties::instance();
                return ModalUp<frmPlatformProperties>() && !d.m_FirstActivation && d.m_Platform &&
                       core::HourglassStack().empty() && d.ListViews[0].ListItems.Count() > 0;
            },
            [&] {
                Pump();
                inside(frmPlatformProperties::instance());
            });
        auto& d = frmPlatformProperties::instance();
        // The source and the starting tab go in before Show, which does not return until the
        // dialog is closed.
        d.Platform(source);
        d.StartUpTab(1);
        d.Show(ui::vbModal, &frame);
        // Catches a dialog that closed without the steps ever running, which would otherwise pass
        // unnoticed.
        EXPECT_TRUE(up.Done());
    }
    Console console_;
};

TEST_F(PlatformPropertiesDialog, EditAValueInPlace) {
    frmMain& frame = console_.StartAndLogOn();
    Open(frame, SourceOf("VORLANE01", "Oracle"), [&](frmPlatformProperties& d) {
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Event Source Properties");
        EXPECT_EQ(d.ListViews[0].ListItems(6).Text(), "");  // no password stored yet
        // List rows count from 1. The click makes row 3 the current one, which the label edit then
        // works on.
        ClickRow(d.ListViews[0], 3);
        Pump();
        // The edit as the view ends it: the typed text handed to the list.
        d.ListViews[0].StartLabelEdit();
        Pump();
        d.ListViews[0].UserEndLabelEdit(std::string("ORCL2"));
        Pump();
        EXPECT_EQ(d.ListViews[0].ListItems(3).Text(), "ORCL2");
        EXPECT_TRUE(SaveScreenshot(d, "platform_properties_edited"));
        Click(Button(d.Commands[frmPlatformProperties::CmdOK]));
    });
    // The source is looked up afresh after OK, to show that the edit reached it and not just the
    // list. Values count from 0, and row 3 of the list holds value 0.
    EXPECT_EQ(SourceOf("VORLANE01", "Oracle")->PropertyValues()[0], "ORCL2");
}

TEST_F(PlatformPropertiesDialog, TheThreeTabs) {
    frmMain& frame = console_.StartAndLogOn();
    Open(frame, SourceOf("FINSRV01", "Microsoft Windows"), [&](frmPlatformProperties& d) {
        const std::pair<int, const char*> tabs[] = {{1, "platform_properties_general"},
                                                    {2, "platform_properties_schedule"},
                                                    {3, "platform_properties_audit"}};
        for (auto [tab, name] : tabs) {
            // Tabs are numbered from 1 here, and selecting one in code switches the page before
            // its screenshot is taken.
            d.TabStrips[0].SelectedItem = d.TabStrips[0].Tabs(tab);
            EXPECT_TRUE(SaveScreenshot(d, name));
        }
        Click(Button(d.Commands[frmPlatformProperties::CmdCancel]));
    });
}

TEST_F(PlatformPropertiesDialog, AnInactiveSourceOpensReadOnly) {
    frmMain& frame = console_.StartAndLogOn();
    auto source = SourceOf("FINWS07", "Microsoft Windows");
    // Made inactive before Open, so that the dialog already finds it so when it fills.
    source->Active(false);
    Open(frame, source, [&](frmPlatformProperties& d) {
        // With OK disabled, the steps leave by Cancel, which lets the modal Show return.
        EXPECT_FALSE(Button(d.Commands[frmPlatformProperties::CmdOK])->isEnabled());
        EXPECT_TRUE(SaveScreenshot(d, "platform_properties_readonly"));
        Click(Button(d.Commands[frmPlatformProperties::CmdCancel]));
    });
    // Read after the dialog has closed: the instance still holds how it ended.
    EXPECT_TRUE(frmPlatformProperties::instance().Cancelled());
}

}  // namespace
}  // namespace qtconsole
