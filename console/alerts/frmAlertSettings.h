// Protocol Settings: the host, sender and reply-to of the Email protocol, the
// address and port of SNMP, the command of Custom, and (Email, and Custom
// with a table) the severity-delay table on the Delay tab. OK writes into
// the engine's working copy; Alert Maintenance saves it. One shared
// instance: Cancelled and MirrorReplyTo survive an unload.
#pragma once

#include <cstdint>
#include <string>

#include "alerts/AlertDelayTable.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmAlertSettings : public ui::FormClass<frmAlertSettings> {
  public:
    static constexpr int TabGeneral = 1, TabDelay = 2;
    // Frames: the protocol band, the settings of Email, SNMP and Custom, the delay page, the buttons.
    static constexpr int FrameBand = 0, FrameEmail = 1, FrameDelay = 2, FrameSnmp = 3, FrameCustom = 6,
                         FrameButtons = 7;
    static constexpr int TextHost = 0, TextFrom = 1, TextReplyTo = 2, TextPort = 3, TextAddress = 4,
                         TextCommand = 12;
    static constexpr int LabelHost = 0, LabelFrom = 1, LabelReplyTo = 2, LabelProtocol = 3, LabelLowerEnd = 4,
                         LabelDash = 5, LabelDelay = 6, LabelRange = 7, LabelDependencies = 8, LabelPort = 9,
                         LabelAddress = 10, LabelCommand = 19;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2, CommandAdd = 3, CommandDelete = 4,
                         CommandClear = 5, CommandReplace = 6;
    static constexpr int ComboBound = 0, ComboDelay = 1, ListDelays = 0;
    static constexpr int32_t kHelpGeneral = helptopic::AlertSettings, kHelpDelay = helptopic::AlertDelay;
    static constexpr const char* kProtocolCaption = "Protocol:   ";

    frmAlertSettings();

    // Set before each showing; -1 after the unload.
    int32_t AlertType = -1;
    bool Cancelled() const { return m_Cancelled; }
    // Left with OK, its settings written (until the next showing).
    bool Confirmed() const { return m_Confirmed; }
    bool MirrorReplyTo = false;
    // The working table and its list (the delay editor).
    alerts::DelayTable Delays;

    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 6, 7}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2, 3, 4, 12}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4, 5, 6}};

    // Events: tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void TabStrips_Click(int Index);
    void Texts_Change(int Index);
    void Texts_Click(int Index);
    void Commands_Click(int Index);
    void Combos_Change(int Index);
    void Combos_Click(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem& Item);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);

    // One "@" exactly.
    static bool IsValidAddress(const std::string& text);
    bool SupportsDelays() const;
    static int ProtocolFrame(int32_t code);

  protected:
    void Design() override;

  private:
    void FirstActivation();
    void ClickOK();
    int32_t FirstEmptyMailField();
    void ReportBadAddress(int index);
    void FillDelayList();
    void RowChoice();
    void UpdateDelayButtons();
    void SetComboText(int box, const std::string& text);

    bool m_Cancelled = false;
    bool m_Confirmed = false;
    bool m_FirstActivation = false;
    bool m_SettingText = false;
    core::StandardButtons buttons_{
        Commands, {core::OK, core::Cancel, core::Help, core::Own, core::Own, core::Own, core::Own}};
    core::EventGuard guard_{"frmAlertSettings", core::EventGuard::Trace::No};
};
