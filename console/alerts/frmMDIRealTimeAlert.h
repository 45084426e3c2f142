// Alert Maintenance: the server's real-time alert rules as a list (protocol,
// recipient, severity, rule IDs), added, edited and deleted in the engine's
// working copy, the protocol settings of the selected rule, and OK (save when
// due) or Cancel. The frame opens it for users with QORADAUD; one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Alerts.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "core/clsListEx.h"
#include "ui/UI.h"

class frmMain;

namespace vrdeng50 {
class clsAlertRule;
}

class frmMDIRealTimeAlert : public ui::FormClass<frmMDIRealTimeAlert>, public frame::IRealTimeAlertWindow {
  public:
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2, CommandNew = 4, CommandEdit = 5,
                         CommandDelete = 6, CommandSettings = 7;
    static constexpr int FrameRules = 0, ListRules = 0, TabAlert = 1;
    static constexpr int ColumnProtocol = 1, ColumnRecipient = 2, ColumnSeverity = 3, ColumnRuleID = 4;
    static constexpr int32_t kHelpContext = helptopic::RealTimeAlert, kStateIndex = 5;
    static constexpr const char* kNewProtocolText = "Type";
    static constexpr const char* kNewRecipient = "Edit@Me";
    static constexpr int32_t kNewSeverity = 30;

    frmMDIRealTimeAlert();

    // frame::IRealTimeAlertWindow
    ui::Form& Window() override { return *this; }
    void PrepareRedraw() override;
    void CompleteRedraw() override;

    // The frame whose MenuClick this window hears; nullptr unbinds.
    void Main(frmMain* frame);
    frmMain* Main() const { return m_Main; }

    int32_t m_SortColumn = 1;
    bool m_SortAscending = false;
    bool Changed() const { return m_Changed; }

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 4, 5, 6, 7}};

    // Events: self-tests and tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_Click(int Index);
    void Commands_Click(int Index);
    void ListViews_ColumnClick(int Index, ui::ColumnHeader* Header);
    void ListViews_ItemClick(int Index, ui::ListItem& Item);
    void ListViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void ListViews_DblClick(int Index);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void Main_MenuClick(int32_t& id);

    // The dialog's start field for the selected row: -1 (keyboard) from its
    // cells, else the column under x; -1 answered when none applies.
    int32_t StartFieldFor(float x);

    bool unit_testSortColumn(std::string& message);

  protected:
    void Design() override;

  private:
    void FirstActivation();
    void FillAlertRules(const std::vector<int32_t>& order);
    void NewAlertRule();
    void EditAlertRule(float x);
    void DeleteAlertRule();
    void EditProtocolSettings();
    bool SaveRules();
    void UpdateCommandStates();
    void ShowRow(ui::ListItem& item, const vrdeng50::clsAlertRule& rule);
    std::shared_ptr<vrdeng50::clsAlertRule> SelectedRule() const;

    bool m_FirstActivation = false;
    bool m_Changed = false;
    bool m_EditEnded = false;  // OK or Cancel (or the closing question) ended the alert edit
    float m_LastPressX = 0;
    frmMain* m_Main = nullptr;
    int menuToken_ = 0;
    bool counted_ = false;
    clsListEx m_List;
    core::EventGuard guard_{"frmMDIRealTimeAlert", core::EventGuard::Trace::No};
};
