// Edit Alert Recipient: the protocol, recipient, severity (1 to 100) and rule
// IDs of one alert rule of the engine's working copy. OK checks every field
// before it writes any; any close but OK puts back what the rule held when
// the dialog opened. One shared instance: SavedRecipient survives an unload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAlertRule;
}

class frmEditAlertRecipients : public ui::FormClass<frmEditAlertRecipients> {
  public:
    static constexpr int TextSeverity = 0, TextRecipient = 1;
    static constexpr int ComboProtocol = 0, CheckDelays = 0, ListRuleIDs = 0;
    static constexpr int LabelSeverity = 0, LabelRecipient = 1, LabelProtocol = 2, LabelRuleIDs = 3;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2, CommandNew = 3, CommandEdit = 4,
                         CommandDelete = 5;
    static constexpr int FieldSeverity = 0, FieldRecipient = 1, FieldProtocol = 2, FieldRuleIDs = 3;
    static constexpr int32_t kHelpContext = helptopic::AlertSettings;

    frmEditAlertRecipients();

    // The rule to edit; nullptr once the dialog unloaded.
    void Rule(std::shared_ptr<vrdeng50::clsAlertRule> rule) { m_Rule = std::move(rule); }
    const std::shared_ptr<vrdeng50::clsAlertRule>& AlertRule() const { return m_Rule; }
    // 0 severity, 1 recipient, 2 protocol, 3 rule IDs; -1 after the unload.
    int32_t StartUpField = 0;
    bool Cancelled() const { return m_Cancelled; }
    std::string SavedRecipient;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::Ctl<ui::Frame> Frames{this, "Frames"};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4, 5}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3}};

    // Events: self-tests and tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Combos_Click(int Index);
    void Commands_Click(int Index);
    void ListViews_GotFocus(int Index);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_DblClick(int Index);
    void ListViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Field_GotFocus();
    void Main_MenuClick(int32_t& id);

    std::string MakeUniqueRuleID(const std::string& text) const;
    void UpdateRecipientField();
    void UpdateSeverityDelayCheck();

    bool unit_testEditAlertRecipientCommands_Click(std::string& message);

  protected:
    void Design() override;

  private:
    void FirstActivation();
    void ClickOK();
    void NewRuleID();
    void EditRuleID();
    void DeleteRuleID();
    void ShowInvalidFieldValue(const std::string& text);
    void SetRuleIDButtons(bool enabled);

    std::shared_ptr<vrdeng50::clsAlertRule> m_Rule;
    bool m_Cancelled = false;
    bool m_FirstActivation = false;
    bool m_Confirmed = false;
    // What the rule held at the first activation, put back by any close but OK.
    struct Original {
        bool taken = false;
        int32_t protocol = 0, severity = 0;
        std::string recipient;
        std::vector<std::string> ruleIds;
    } m_Original;
    int menuToken_ = 0;
    core::StandardButtons buttons_{Commands,
                                   {core::Cancel, core::OK, core::Help, core::Own, core::Own, core::Own}};
    core::EventGuard guard_{"frmEditAlertRecipients"};
};
