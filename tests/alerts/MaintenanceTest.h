// The alert windows on a unit-test scenario, with the frame as their owner.
#pragma once

#include <string>
#include <vector>

#include "alerts/frmAlertSettings.h"
#include "alerts/frmEditAlertRecipients.h"
#include "alerts/frmMDIRealTimeAlert.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace maintenancetest {

using Window = frmMDIRealTimeAlert;
using Recipient = frmEditAlertRecipients;
using Settings = frmAlertSettings;

// Sets up the ground on which the alert window tests run: a scenario, the loaded main frame and a
// known set of stored rules. A test describes its rules as specs, StoreRules writes them to the
// store, and Open shows the window that reads them. The helpers then read the list's columns and
// selection, or the store itself, as plain strings to compare.
struct RuleSpec {
    int32_t protocol;
    std::string recipient;
    int32_t severity;
    std::vector<std::string> ids;
};

class MaintenanceTest : public support::ConsoleTest {
  protected:
    MaintenanceTest() : ConsoleTest("vrdgui50-alerts") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        ui::UseMDIFrame<frmMain>();
        StartScenario(Scenario());
        frmMain::instance().Load();
    }
    void TearDown() override {
        // The windows are single instances that would outlive the test, so they are released here,
        // before the base class tears down.
        Window::releaseInstance();
        Recipient::releaseInstance();
        Settings::releaseInstance();
        ConsoleTest::TearDown();
    }
    virtual std::string Scenario() const { return "scenario1"; }

    // The stored rules replaced by these.
    void StoreRules(const std::vector<RuleSpec>& specs) {
        // The collection counts from 1 and moves up after a removal, so removing item 1 until none
        // is left empties it.
        auto rules = app->AlertRules();
        while (rules->Count() > 0) rules->Remove(1);
        for (auto& s : specs) {
            auto r = rules->Add();
            r->Protocol(s.protocol);
            r->Recipient(s.recipient);
            r->Severity(s.severity);
            r->RuleIDs(s.ids);
        }
        rules->Save();
    }

    Window& Open() {
        auto& w = Window::instance();
        w.Show();
        ui::DoEvents();
        return w;
    }

    // One column's texts, top to bottom (1 the protocol).
    static std::vector<std::string> Column(Window& w, int column) {
        std::vector<std::string> out;
        ui::ListView& list = w.ListViews[Window::ListRules];
        // Column 1 is the item's own text and the others are sub-items numbered one lower: column
        // 3 reads ListSubItems(2).
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
            out.push_back(column == 1 ? list.ListItems(i).Text()
                                      : list.ListItems(i).ListSubItems(column - 1).Text());
        return out;
    }
    static std::string Selected(Window& w, int column = 2) {
        ui::ListItem* item = w.ListViews[Window::ListRules].SelectedItem().get();
        // Kept distinct from an empty string, which is a valid recipient for an SNMP rule.
        if (!item) return "<none>";
        return column == 1 ? item->Text() : item->ListSubItems(column - 1).Text();
    }
    // The store's rules as "recipient/severity" after the edit was read again.
    std::vector<std::string> Stored() {
        // Reading again replaces the working copy, so unsaved edits are lost and only what was
        // saved is returned.
        app->ReloadAlertRules();
        std::vector<std::string> out;
        for (auto& r : app->AlertRules()->Items())
            out.push_back(r->Recipient() + "/" + std::to_string(r->Severity()));
        return out;
    }
    static std::vector<std::string> Prompts() {
        std::vector<std::string> out;
        for (auto& m : ui::headless().MsgBoxes()) out.push_back(m.request.prompt);
        return out;
    }
};

}  // namespace maintenancetest
