// The Add Machine Wizard: audited machines collected by name or from a domain,
// checked in DNS, their point of presence (the server, an existing Actuator, a
// new one, or Actuators on the machines themselves), ports and NetBIOS names
// for an automatic install, and the event source types to audit.
//
// Pages are the frames of Frames, one visible at a time, moved through by
// core::WizardPages: Back is worked out from the page and the options (no
// history), nothing is rolled back, and the busy guard (the Tag "1" on Cancel)
// keeps the window from closing while a command runs. The System Audit window
// opens it by class name (frame::IAddMachineWizard), a new wizard each time.
//
// One class over several files, by page group: frmAddMachineWizard.cpp (the
// window's events, layout, page flow), ...Design (the controls), ...Machines
// (machine type, machines), ...PointOfPresence (points of presence, ports,
// NetBIOS names), ...Accounts (installation path, accounts), ...EventSources
// (event source types, adding the machines), ...Lists (placeholders, tab
// order, list events), ...Controls (the other control events), ...Install
// (installs, Completing, hand-over); frmAddMachineWizardParts.h is what they share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "core/WizardPages.h"
#include "machines/clsHosts.h"
#include "ui/UI.h"

class frmAddMachineWizard : public ui::FormClass<frmAddMachineWizard>, public frame::IAddMachineWizard {
  public:
    // Pages (frame indexes).
    static constexpr int32_t PageWelcome = 4, PageMachineType = 14, PageMachines = 6, PagePointOfPresence = 7,
                             PageNewPointOfPresence = 12, PageNetBiosNames = 25, PageNetBiosConflicts = 27,
                             PageInstallationPath = 30, PageActuatorAccount = 31, PageAccountCreation = 34,
                             PageInstallAccount = 36, PageAccountNotValid = 37, PageSummary = 40,
                             PageEventSourceTypes = 21, PageInstalling = 43, PageCompleting = 9;
    static constexpr int32_t FrameHolder = 0, FrameButtons = 2, FramePanel = 3, FrameSelected = 5,
                             FrameBrowse = 13, FrameOneMachine = 15, FrameInstallType = 16, FrameMachine = 17,
                             FrameMoveButtons = 18, FrameSeveral = 29;
    // The pages in the order Form_Load moves them into the holder (the page engine's order).
    static constexpr std::array<int32_t, 16> kPageFrames = {
        PageWelcome,          PageMachineType,        PageMachines,
        PagePointOfPresence,  PageNewPointOfPresence, PageNetBiosNames,
        PageNetBiosConflicts, PageEventSourceTypes,   PageCompleting,
        PageInstallationPath, PageActuatorAccount,    PageAccountCreation,
        PageInstallAccount,   PageAccountNotValid,    PageSummary,
        PageInstalling};
    static constexpr int32_t kDefaultPort = 5992;

    // Commands: the wizard's three buttons, then the pages' own.
    static constexpr int CommandBack = 0, CommandNext = 1, CommandCancel = 2;
    static constexpr int CommandTest = 3, CommandAdd = 4, CommandRemove = 5, CommandBrowseSelectAll = 6,
                         CommandBrowseDeselectAll = 7, CommandSelectAll = 8, CommandDeselectAll = 9;
    static constexpr int CommandEditNetBios = 10, CommandRemoveNetBios = 13, CommandTestNetBios = 14,
                         CommandRemoveConflict = 19;
    // New Point of Presence: one machine (Test Port, Find free Port, its search's Cancel) and the list.
    static constexpr int CommandTestPort = 11, CommandFindPort = 12, CommandStopSearch = 20;
    static constexpr int CommandEditPort = 15, CommandTestListPort = 16, CommandFindListPort = 17,
                         CommandStopListSearch = 18;
    static constexpr int CommandSave = 21, CommandViewLog = 22;
    // Texts: the boxes the user types into, then the questions that name the machines.
    static constexpr int TextMachineName = 0, TextPort = 2, TextPresenceName = 3, TextInstallPath = 6,
                         TextPasswordRepeat = 7, TextDomain = 8, TextPassword = 9, TextAccountName = 10,
                         TextInstallPassword = 11, TextInstallName = 12;
    static constexpr int TextPresenceQuestion = 1, TextAccountQuestion = 4, TextSourcesQuestion = 5,
                         TextPathQuestion = 13, TextInstallQuestion = 14, TextCreationQuestion = 15;
    static constexpr int OptionServer = 0, OptionExistingActuator = 1, OptionLocalAccount = 2,
                         OptionDomainAccount = 3, OptionAutomatic = 4, OptionManual = 5,
                         OptionNewActuator = 6, OptionOnAuditedMachines = 7;
    static constexpr int CheckEventSourcePanel = 0, CheckNetworkBrowse = 1;
    static constexpr int ComboMachineType = 0, ComboDomain = 1, ComboExistingActuator = 2,
                         ComboActuatorType = 3, ComboLogMachine = 4;
    static constexpr int ListPanel = 0, ListBrowse = 1, ListSelected = 2, ListEventSourceTypes = 3,
                         ListNetBios = 4, ListConflicts = 5, ListPointsOfPresence = 6, ListFailedInstalls = 7;
    static constexpr int ListBoxSummary = 0, ListBoxSettings = 1;
    static constexpr int PictureWelcome = 0, PictureCompleting = 1, PictureInformation = 14,
                         PictureExclamation = 16, PictureFailedInstalls = 21;
    static constexpr int ProgressInstall = 0;
    // The labels whose texts or visibility change after Design.
    static constexpr int LabelFinish = 13, LabelManualInstall = 14, LabelNetBiosIntro = 32,
                         LabelConflictIntro = 34, LabelCreationTitle = 40, LabelCreationText = 42,
                         LabelLogHint = 60, LabelInstallHint = 75, LabelCreateAccount = 89,
                         LabelAssignGroup = 90, LabelLogMachine = 91, LabelMachineNameRule = 112,
                         LabelNotValidTitle = 44, LabelNotValidText = 49, LabelNotValidMeaning = 54;

    frmAddMachineWizard();

    // ---- frame::IAddMachineWizard
    ui::Form& Window() override { return *this; }
    void SelectedGroupName(const std::string& name) override { m_SelectedGroupName = name; }

    // Page walks of the self-tests: they show the wizard modeless and walk its pages.
    bool testVerifyMachineType(const std::string& machineType);
    bool testCheckESList();
    bool testPOPServer(bool server);
    bool testPOPInstallManual(bool newActuator);
    bool testVerifyIPandPort(const std::string& machineName);
    // The coverage steps: each handler's own failure path under the simulated error.
    bool unit_testAddMachineWizard(std::string& message);

    // ---- controls
    ui::ControlArray<ui::Frame> Frames{
        this, "Frames", {0,  2,  3,  4,  5,  6,  7,  9,  11, 12, 13, 14, 15, 16, 17,
                         18, 20, 21, 25, 27, 29, 30, 31, 34, 36, 37, 40, 42, 43, 60,
                         61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14, 15, 16, 17,
                         18, 19, 20, 21, 22, 23, 24, 25, 28, 29, 31, 32, 33, 34,  35, 37, 38, 40,
                         42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,  57, 58, 59, 60,
                         61, 62, 63, 64, 65, 66, 75, 83, 84, 88, 89, 90, 91, 111, 112}};
    ui::ControlArray<ui::TextBox> Texts{
        this, "Texts", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
    ui::ControlArray<ui::CommandButton> Commands{
        this, "Commands", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0, 1}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::ListBox> ListBoxs{this, "ListBoxs", {0, 1}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 14, 16, 21}};
    ui::ControlArray<ui::ProgressBar> ProgressBars{this, "ProgressBars", {0}};
    ui::Ctl<ui::CommonDialog> CommonDialog1{this, "CommonDialog1"};

    // ---- the window's events (self-tests and tests call them directly)
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Commands_GotFocus(int Index);
    void Checks_Click(int Index);
    void Checks_GotFocus(int Index);
    void Combos_Click(int Index);
    void Combos_Change(int Index);
    void Combos_GotFocus(int Index);
    void Options_Click(int Index);
    void Texts_Change(int Index);
    void Texts_GotFocus(int Index);
    void Texts_Validate(int Index, bool& Cancel);
    void Form_KeyPress(int& KeyAscii) override;
    void ListViews_GotFocus(int Index);
    // The buttons that act on a list's selected entry follow it (focus and item clicks).
    void FollowListSelection(int Index);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void ListViews_Click(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem* Item);
    void ListViews_ItemCheck(int Index, ui::ListItem* Item);
    void ListViews_ColumnClick(int Index, ui::ColumnHeader* ColumnHeader);

    // ---- page flow
    bool NavigateForward();
    void NavigateBack();
    bool ListHasItems(int16_t index);
    void SetFocusControl(ui::Control& control);
    void SetNetworkBrowseState(ui::CheckBox& check);
    void CheckDefaultEventSources();
    void SetInstallTypeOptions(const std::string& machineType);
    std::string PointOfPresenceName();
    static void RemoveWindowBorder(ui::Control& control);

    // ---- layout
    void ArrangeEventSourcePanel();
    void HideEventSourcePanel();
    void ToggleNetworkBrowse();

    // ---- machines page
    void MoveSelectedMachines(int16_t button);
    void TestSelectedMachines();
    void FillMachines(int16_t frame, bool unused);
    std::vector<std::string> FilterUnauditedMachines(const std::vector<std::string>& names);
    bool IsUnauditedMachine(const std::string& name);
    bool GroupAuditsMachine(const std::shared_ptr<vrdeng50::clsAgentGroup>& group, const std::string& name);
    void KillHorisontalScroll(int16_t list);
    void FillDropDown(ui::ComboBox& combo);
    std::shared_ptr<clsHosts> CreateHostsCollection(ui::Control& source, const std::string& popName,
                                                    bool fetchInformation);
    void RemoveItem(int16_t list);
    void RemoveItemsFromList(int16_t list);
    void RemoveItemByValue(int16_t list, const std::string& name);
    void EnableControls(int16_t group, bool enabled, bool withNavigation);

    // ---- point of presence, ports and NetBIOS names
    void SetEnabledContainerControls(ui::Frame& frame, bool enabled = true);
    void SetValueContainerControls(ui::Frame& frame);
    void FillPointOfPresenceList();
    void FindFreePort(int16_t frame, int32_t& port, bool& found);
    // True when every tested host answered (false for an invalid port or no host).
    void TestIPAndPort(int16_t frame, bool showDialog, bool& allAnswered);
    // True when nothing answered at the host and port (the port is free).
    bool ShowNetworkTestResult(const std::string& host, int32_t port,
                               const std::shared_ptr<vrdeng50::clsOSType>& osType, bool& reachable,
                               bool showIfUnreachable, bool showIfConnected, bool alwaysShow);
    void FillNetBIOSList();
    bool TestNetBIOSNames();
    void LookupNetBIOSName(ui::ListItem* item);
    void EditSelectedItem(int16_t list);

    // ---- event source types
    void UpdatePanel(ui::Frame& page, bool clear);
    void FillEventSourceTypes();
    std::vector<std::string> GetEventSourcesByMachineType(int32_t remote, int32_t typeClass,
                                                          const std::string& machineType,
                                                          const std::string& popType);
    void FillListView(ui::ListView& list, const std::vector<std::string>& texts);
    void GetSelectedListItems(int16_t list, std::vector<std::string>& items, int32_t& count,
                              bool checkedOnly);

    // ---- adding the machines, the hand-over and the Completing page
    void ExecuteAddMachines(bool& ok);
    void ExecuteAddMachine(const std::string& name, int32_t agentType, int32_t port, const std::string& dns);
    // The machine type of the new points of presence (nothing when the engine has none of that name).
    std::shared_ptr<vrdeng50::clsOSType> MachineOSType();
    void SaveMachineConfiguration(const std::string& name, bool& ok);
    void SaveSysAgentConfiguration(const std::shared_ptr<vrdeng50::clsAgent>& machine);
    void ExecuteAddEvtSrc();
    void CreateSummary();
    void FillSummaryList(bool existing);
    void ShowInstallErrors(const std::string& machine, std::string& errorText, int32_t& errorCode);
    // The automatic install of every point of presence, with the Installing page's progress.
    void InstallRemoteActuator();
    // The bar's step and nudge per host for a maximum (halves rounded to even, nudge at least 1).
    static void InstallProgress(int32_t hosts, double maximum, int32_t& step, int32_t& nudge);
    void ActuatorViewLog();
    // The System Audit window, when loaded, shows the new machine by its layout.
    void TellAuditWindow(const std::shared_ptr<vrdeng50::clsAgent>& machine);
    std::string m_ConfigFile;
    std::shared_ptr<vrdeng50::clsAgent> m_LastAgent;

    // ---- placeholders, tab order, list events
    void UpdatePlaceHolders(ui::Frame& page);
    std::string GetListItemsText(ui::ListView& list);
    void SetPageTabOrder(int32_t page);
    bool ListHasCheckedItems(int16_t index);
    std::string MakeIPString(const std::string& text);
    void SelectAllItems(ui::ListView& list, bool selected);

    // The simulated error of the unit-test mode at the head of a handler.
    static void SimulatedErrorPreamble();

    // ---- form-level state
    std::string m_SelectedGroupName, m_DefaultMachineType, m_ServerName, m_InstallAccount, m_LastAddError;
    std::shared_ptr<clsHosts> m_AuditedHosts, m_PopHosts;
    bool m_MachinesAdded = false, m_SaveConfiguration = false, m_CancelRequested = false;
    bool m_AccountExists = false, m_AccountInGroup = false;
    // Browsed machine names by domain (keys compare without regard to case).
    std::vector<std::pair<std::string, std::vector<std::string>>> m_DomainMachines;
    std::vector<std::string> m_HostInformation;
    // (address, machine type) of the machines that can be an existing point of presence.
    std::vector<std::pair<std::string, std::string>> m_ExistingActuators;
    std::vector<std::string> m_EventSourceTypeData;

  protected:
    void Design() override;

  private:
    bool LeavesCancelButton(const ui::Control& c);
    int32_t LeavePage(int32_t page);
    int32_t PageBefore(int32_t page);
    void ShowPage(int32_t from, int32_t to);
    std::string FirstPointOfPresence();
    int32_t LeaveInstallationPath();
    int32_t LeaveActuatorAccount();
    int32_t LeaveInstallAccount();
    void TellInstallAccountCheck(bool notChecked);
    // Off once the account checks ran: a later failure of Next goes to the button's error path.
    bool nextReports_ = true;
    void PortButton(int Index);
    void NetBiosButton(int Index);
    void PointOfPresenceEvent(int Index);
    void ComboTooltip(int Index);
    std::shared_ptr<vrdeng50::clsOSType> PortTestOSType();
    void PortTestHost(int16_t frame, std::string& host, std::string& portText);

    core::EventGuard guard_{"frmAddMachineWizard"};
    core::WizardPages pages_{*this, Frames, {kPageFrames.begin(), kPageFrames.end()}};
    int32_t shown_ = 0;
    bool resizing_ = false;  // Form_Resize's re-entry flag
    // UpdatePanel's remembered audited type, point-of-presence type and remote flag.
    std::string panelType_, panelPopType_;
    int32_t panelRemote_ = 0;
    // During a free-port search: the controls it disabled.
    std::vector<ui::Control*> searchDisabled_;
    int searchCancel_ = -1;
};
