// The event source properties dialog: one event source's name, properties,
// collect schedule and audit profile (with the administrator credentials that
// applying a profile needs). The caller sets Platform (and StartUpTab), shows
// it modally and reads Cancelled afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/EventSources.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/PropertyList.h"
#include "core/ReadFields.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsLogPlatformInstance;
class clsSchedule;
}  // namespace vrdeng50

class frmPlatformProperties : public ui::FormClass<frmPlatformProperties>,
                              public frame::IPlatformPropertiesDialog {
  public:
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdHelp = 2, CmdEdit = 3, CmdChange = 4, CmdAuditEdit = 5,
                         CmdCredentials = 6;
    static constexpr int FrameGeneral = 0, FrameAudit = 1, FrameSchedule = 2, FrameProfile = 3;
    static constexpr int OptHigh = 2, OptMedium = 3, OptLow = 4, OptCustom = 5, OptNone = 6;
    static constexpr int ListGeneral = 0, ListAudit = 1;
    static constexpr int TextName = 0, TextSchedule = 1;
    static constexpr int32_t kHelpContext = helptopic::EventSourceProperties;
    static constexpr size_t kMaxValueLength = 255;
    static constexpr int TabStripPages = 0;
    // The tabs of the strip (1-based).
    static constexpr int TabGeneral = 1, TabSchedule = 2, TabAudit = 3;
    static constexpr int ComboProfile = 0;

    frmPlatformProperties();

    // The dialog protocol.
    void Platform(std::shared_ptr<vrdeng50::clsLogPlatformInstance> source) override {
        m_Platform = std::move(source);
    }
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> Platform() const { return m_Platform; }
    void StartUpTab(int32_t tab) override { m_StartUpTab = tab; }
    void NewPlatform(bool v) { m_NewPlatform = v; }
    void MachineName(const std::string& name) { m_MachineName = name; }
    bool Cancelled() override { return m_Cancelled; }
    ui::Form& Window() override { return *this; }

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {2, 3, 4, 5, 6}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::Line> Lines{this, "Lines", {1}};

    // Events (self-tests and tests call them directly).
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_Click(int Index);
    void Options_Click(int Index);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_KeyUp(int Index, int& KeyCode, int Shift);
    void ListViews_MouseDown(int Index, int Button, int Shift, float x, float y);
    void ListViews_MouseUp(int Index, int Button, int Shift, float x, float y);
    void ListViews_DblClick(int Index);
    void Commands_Click(int Index);
    void Main_MenuClick(int32_t& ActionId);

    void EnableEdit(int Index);
    void FillAuditProfile(const std::string& kindText);
    int32_t GetAuditProfileTypeFromSelectedOption();

    // Self-tests.
    bool unit_testAdministratorCredentials(std::string& message);
    bool unit_testScheduleInitialization(std::string& message);
    bool testGetAuditProfileTypeFromSelectedOption(std::string& message);
    bool testEventSrcName(std::string& newName);
    bool testChangeFocusWhenPropertyValueHuge(std::string& message);
    bool testEnableEditProperty(std::string& message);

    // State (read by tests and self-tests).
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> m_Platform;
    int32_t m_StartUpTab = 0;
    bool m_Cancelled = false;
    bool m_NewPlatform = false;
    std::string m_MachineName;
    bool m_FirstActivation = false;
    bool m_AuditListPending = false;
    std::vector<std::string> m_RequiredProperties;
    std::vector<std::string> m_PropertyNames, m_PropertyValues;
    std::vector<std::string> m_AuditPropertyNames, m_AuditPropertyValues;
    bool m_PropertiesChanged = false, m_AuditPropertiesChanged = false, m_ScheduleChanged = false;
    std::shared_ptr<vrdeng50::clsSchedule> m_Schedule;
    int32_t m_EditIndex = -1;
    int m_EditList = -1;
    bool m_DoubleClicked = false;
    // Only what was typed into the prompt in this dialog: a stored password never comes back.
    std::string m_AdminAccount, m_AdminPassword;
    int32_t m_RememberCredentials = 0;
    // 0 none stored with the source, 1 stored, 2 entered in this dialog.
    int32_t m_CredentialState = 0;

  protected:
    void Design() override;

  private:
    void InitRequiredProperties();
    void SetupTabs();
    // False when the dialog was closed while the values were read.
    bool FillProperties(const std::string& kindText);
    void FillAuditProfileProperties();
    void ShowCollectSchedule();
    void FillAuditProfileNames();
    bool AskAdministratorCredentials(bool ask);
    void StartEdit(int Index);
    void ApplyChanges();
    bool ApplyWithCredentials(int32_t level, int32_t& lastError);
    bool StoreEnteredCredentials(int32_t lastError);
    void UpdateSyslog(const std::vector<std::string>& oldValues);
    void SelectTab(int32_t tab);
    bool AuditTabOffered() const;

    core::PropertyList general_, audit_;
    int menuToken_ = 0;
    std::string promptAccount_;  // what the prompt was last left with
    core::StandardButtons buttons_{Commands, {core::OK, core::Own, core::Help}};
    core::EventGuard guard_{"frmPlatformProperties"};
    // The name and the property values as shown.
    core::ReadFields fields_;
};
