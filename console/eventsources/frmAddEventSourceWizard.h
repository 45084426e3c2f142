// The Add Event Source Wizard: machine, type and name (the source is created
// on the server when the type page is left), properties, the security-log
// question, audit profile and its properties, administrator account, collect
// schedule, GEM databases with their load schedules, and the Finish.
//
// Pages are the frames of Frames, one visible at a time, moved through by
// core::WizardPages with the step (m_Step) as the page: Next runs the page's
// leave step (ProcessPage, then the skip rules of GetNextPage), Back is worked
// out from the page and the flags (no history), and the created source's
// removal is the roll-back step run when the wizard closes unfinished; a failed
// step that left an error text ends on the unsuccessful page (pages_.Fail). Opened
// by class name (frame::IAddEventSourceWizard), a new wizard each time.
//
// Its files: frmAddEventSourceWizard.cpp (life cycle, buttons, control events),
// ...Design.cpp, ...Pages.cpp (page engine, page checks), ...Lists.cpp (lists,
// editing, names, roll-back), ...Finish.cpp (schedule pages, the Finish), and
// frmAddEventSourceWizardParts.h for what they share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/EventSources.h"
#include "core/EventGuard.h"
#include "core/PropertyList.h"
#include "core/SchedulePage.h"
#include "core/WizardPages.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgent;
class clsLogPlatformInstance;
class clsPlatformType;
class clsSchedule;
}  // namespace vrdeng50

class frmAddEventSourceWizard : public ui::FormClass<frmAddEventSourceWizard>,
                                public frame::IAddEventSourceWizard {
  public:
    // Steps.
    static constexpr uint8_t StepWelcome = 1, StepMachine = 2, StepType = 3, StepProperties = 4,
                             StepSecurityLog = 5, StepAuditProfile = 6, StepProfileProperties = 7,
                             StepAdministrator = 8, StepCollect = 9, StepDatabases = 10, StepCompleting = 11,
                             StepUnsuccessful = 12;
    // Page frames.
    static constexpr uint8_t FrameMachine = 0, FrameType = 1, FrameProperties = 2, FrameAuditProfile = 3,
                             FrameProfileProperties = 4, FrameDatabases = 5, FrameCollect = 6,
                             FrameAdministrator = 7, FrameSecurityLog = 8, FrameWelcome = 10,
                             FrameCompleting = 11, FrameUnsuccessful = 12;
    // Directions.
    static constexpr uint8_t DirBack = 1, DirNext = 2;
    // Options.
    static constexpr int OptHigh = 0, OptMedium = 1, OptLow = 2, OptCustom = 3, OptNever = 11,
                         OptNoRight = 12, OptGrantRight = 13, OptNone = 15;
    static constexpr int CommandBack = 1, CommandNext = 2, CommandCancel = 3, CommandSelectAll = 4,
                         CommandClearAll = 5, CommandEditProperty = 6, CommandEditProfileProperty = 7;
    static constexpr int ListMachines = 0, ListProperties = 1, ListProfileProperties = 2, ListDatabases = 3,
                         ListTypes = 4;
    static constexpr int TextName = 0, TextHours = 1, TextSubtitle = 2, TextAccount = 5, TextPassword = 6;
    static constexpr const char* kNoTypes =
        "Could not find any Event Source Types. Contact your Vorlane support provider.";

    // What the skip rules read of the wizard.
    struct PageFlags {
        uint8_t currentStep = 1;  // m_Step
        bool machineWizard = false, showWelcome = false;
        bool hasProperties = true, hasAuditProfile = false, securityLogQuestion = false;
        bool noneChosen = false, noRightChosen = false, noProfileProperties = true;
    };
    struct PageMove {
        uint8_t step = 0;
        // The machine wizard's start without welcome: the page becomes m_Step and m_FirstFrame.
        bool firstPage = false;
    };
    // The step shown after leaving step in the direction (the skip rules).
    static PageMove NextPage(uint8_t step, uint8_t direction, const PageFlags& flags);
    // The frame of a step; any other value (0 included) gives frame 0.
    static uint8_t StepToFrame(uint8_t step);

    frmAddEventSourceWizard();

    // ---- frame::IAddEventSourceWizard
    ui::Form& Window() override { return *this; }
    void MachineName(const std::string& name) override { m_MachineNameProp = name; }
    void Hosts(std::vector<frame::EventSourceHost> hosts) override { m_Hosts = std::move(hosts); }
    void IsMachineWizard(bool on) override { m_IsMachineWizard = on; }
    void EvtSrcType(const std::string& type) override { m_EvtSrcType = type; }
    void EvtSrcName(const std::string& name) override { m_EvtSrcName = name; }
    void IsShowWelcome(bool on) override { m_IsShowWelcome = on; }
    void IsRemoteEvtSrc(bool on) override { m_IsRemoteEvtSrc = on; }
    void OS_ID(const std::string& id) override { m_OS_ID = id; }

    // Public properties as the wizard holds them.
    std::string m_MachineNameProp, m_EvtSrcType, m_EvtSrcName, m_OS_ID;
    std::shared_ptr<vrdeng50::clsAgent> m_AgentMachine;
    bool m_IsShowWelcome = false, m_IsRemoteEvtSrc = false, m_IsMachineWizard = false;
    std::optional<std::vector<frame::EventSourceHost>> m_Hosts;

    // ---- controls
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}};
    ui::ControlArray<ui::Frame> Frame0{this, "Frame0", {0, 1}};
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                         18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                         35, 36, 37, 39, 40, 41, 42, 43, 44, 45, 46, 47, 55, 66, 72, 73, 75}};
    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::ControlArray<ui::Label> Label6{this, "Label6", {7}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2, 5, 6}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::OptionButton> Options{
        this, "Options", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}};
    ui::ControlArray<ui::OptionButton> OptionDaily{this, "OptionDaily", {1, 2, 3, 4}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::ControlArray<ui::OptionButton> WeekDays{this, "WeekDays", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1}};
    ui::Ctl<ui::ComboBox> ComboMinutely{this, "ComboMinutely"};
    ui::Ctl<ui::ComboBox> ComboMonthDays{this, "ComboMonthDays"};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::ListBox> ListBoxs{this, "ListBoxs", {0}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 3, 4, 5, 6, 7}};

    // ---- events (self-tests and tests call them directly)
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyPress(int& KeyAscii) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Options_Click(int Index);
    void OptionDaily_Click(int Index);
    void DTPickers_Change(int Index);
    void Texts_Change(int Index);
    void ListViews_ColumnClick(int Index, ui::ColumnHeader* ColumnHeader);
    void ListViews_DblClick(int Index);
    void ListViews_ItemCheck(int Index, ui::ListItem* Item);
    void ListViews_ItemClick(int Index, ui::ListItem* Item);
    void ListViews_MouseUp(int Index, int Button, int Shift, float x, float y);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);

    // ---- page engine
    void GoToPage(uint8_t step, uint8_t direction, int32_t targetFrame, uint8_t& newStep);
    void GetNextPage(uint8_t step, uint8_t direction, uint8_t currentFrame, uint8_t& newStep,
                     uint8_t& newFrame);
    void StepToFrame(uint8_t step, uint8_t& frame) { frame = StepToFrame(step); }
    void ShowWelcome(bool show);
    void SetScheduleCaption(const std::string& caption);
    void SetTabIndexes(uint8_t frame);
    void ShowErrorPage(const std::string& text);
    void CancelWizard();
    void ProcessPage(uint8_t frame, bool& ok);
    void FillFrame(uint8_t frame);
    PageFlags Flags() const;
    bool SecurityLogQuestion() const;

    // ---- lists and property editing
    void FillMachines(uint8_t mode);
    std::vector<std::string> GetEvtSrcTypes(int32_t remote, const std::string& targetOS,
                                            const std::string& popOS);
    void FillEvtSrcTypes();
    void AddEventSource();
    void FillProperties(const std::string& typeName, const std::string& sourceName);
    void FillAuditProfileProperties();
    void FillDatabases();
    void SetAllItems(uint8_t list, bool value, bool nextWhenCleared, bool useChecks);
    void GetSelectedValue(uint8_t list, std::string& value, bool ignored, bool machineList);
    void GetCheckedValues(uint8_t list, std::vector<std::string>& texts, int32_t& count, bool useChecks);
    void StartEdit(int Index);

    // ---- schedule pages
    void ShowSchedule(bool load, bool forward);
    void CopyFieldsToSchedule(vrdeng50::clsSchedule& schedule, int32_t purpose);
    void EnsureComboIsFilled(ui::ComboBox& combo) { schedule_.EnsureComboIsFilled(combo); }
    void InitLoadSchedules();
    void GoToSchedulePage(uint8_t direction, bool entering);
    void UpdateDatabaseNext(uint8_t list, ui::ListItem* item, bool reset);
    void SaveLoadSchedules();
    // 7 Frequently .. 1 Once, 0 Never; the kind's values come back.
    struct Frequency {
        int32_t rank = 0, count = 0, type = 0, weekday = 0;
        rt::Date time{};
    };
    static Frequency ScheduleFrequencyRank(const vrdeng50::clsSchedule& schedule);
    // The collect schedule at least as frequent as the load schedule; False on any error.
    bool VerifySCFrequency(const std::shared_ptr<vrdeng50::clsSchedule>& collect,
                           const std::shared_ptr<vrdeng50::clsSchedule>& load);
    core::SchedulePage& Schedule() { return schedule_; }

    // ---- finishing
    void FinishWizard();
    void ExecuteAddEvtSrc();
    int32_t GetAuditProfileLevel();
    void SetAllControlsEnabled(uint8_t frame, bool enabled);
    void FillSummary();

    // ---- audit profile, names, roll-back
    std::string AuditLevelName(int32_t level) const;
    void FillCustomProfiles(bool fill);
    void GetAuditProfileDescriptions(const std::vector<std::array<std::string, 3>>& triples, int32_t& count);
    void RollBack();
    void SelectPlatformType(const std::string& typeName);
    std::string UniqueEventSourceName(const std::string& base, bool& exists);
    void AddRemoteMachines(const std::vector<std::shared_ptr<vrdeng50::clsAgent>>& machines);
    std::string GetMachineDomain(const std::shared_ptr<vrdeng50::clsAgent>& machine);
    std::string Get_MachineDomainCaption();
    void SelectTextBox(int Index);
    void KillHorisontalScroll(int Index);
    void KillBorder(ui::Control& control);
    void InitVariables();
    void ResetProperties();
    void RaiseCoverageTestError();

    // ---- self-tests called by the System Audit window's tests
    bool testCommandsClick(std::string& message);
    bool testGet_MachineDomainCaption(std::string& message);
    bool testFormKeyPress(std::string& message);
    bool testFormLoad(std::string& message);
    bool testSetTabIndexes(std::string& message);
    bool testFillEvtSrcTypes(std::string& message);
    bool testTexts_Change(std::string& message);
    bool testShowWelcome(std::string& message);
    bool testDTPickersChange(std::string& message);
    bool testVerifySCFrequencyHandler(std::string& message);
    bool testGetSelectedValue(std::string& message);
    bool testExecuteAddEvtSrc(std::string& message);
    bool testRollBack(std::string& message);
    bool unit_testEnsureComboIsFilled(std::string& message);

    // ---- form-level state
    uint8_t m_Step = 1;
    int32_t m_FirstFrame = -1;
    bool m_OnFinalPage = false, m_InSchedulePages = false;
    std::string m_ErrorText, m_MachineCaption, m_LastMachine;
    std::shared_ptr<vrdeng50::clsPlatformType> m_PlatformType;
    bool m_HasAuditProfile = false;
    int32_t m_SecurityLogKind = 0;
    std::string m_Domain;
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> m_EvtSrc;
    int32_t m_CreateState = 0;
    bool m_HasProperties = true, m_NoProfileProperties = true;
    std::string m_CreatedType, m_CreatedName;
    bool m_CreateNeeded = true, m_RefillTypes = true, m_CollectNextSet = false, m_ReshowCollect = false;
    bool m_GrantRight = false, m_EditOnMouseUp = false, m_ReloadProfileProperties = false;
    // The security-log grant's answer at the administrator page (the completing page reports it).
    std::optional<bool> m_GrantAnswer;
    std::vector<std::string> m_PropertyNames, m_PropertyValues;
    std::vector<std::string> m_ProfilePropertyNames, m_ProfilePropertyValues, m_ProfilePropertyDescriptions;
    int32_t m_EditIndex = -1, m_LastPropertyItem = 0, m_LastProfileItem = 0;
    std::vector<std::string> m_DatabaseNames;
    int32_t m_DatabaseCount = 0;
    std::string m_AuditLevelText;
    int32_t m_LoadPage = 0;
    std::shared_ptr<vrdeng50::clsSchedule> m_CollectSchedule, m_LoadSchedule, m_LoadScheduleTemplate;
    std::vector<std::shared_ptr<vrdeng50::clsSchedule>> m_LoadSchedules;
    bool m_HasLoadSchedules = false;
    std::vector<std::string> m_LoadScheduleNames;
    std::vector<int32_t> m_LoadScheduleWasNever;
    // The sliding days chosen on each load page, written with the load schedules.
    std::vector<std::string> m_LoadSlidingDays;
    // What went wrong without ending the Finish (a grant not given, a profile not applied).
    std::vector<std::string> m_Warnings;
    // The creation is under way (the automatic update is off meanwhile).
    bool m_Creating = false;

  protected:
    void Design() override;

  private:
    int32_t LeaveStep(int32_t step);
    int32_t BackStep(int32_t step);
    void ShowStep(uint8_t fromStep, uint8_t newStep, uint8_t direction, bool firstShowing);
    void ShowFrame(uint8_t fromStep, uint8_t newFrame, uint8_t& newStep, uint8_t direction);
    void LeaveTypePage(bool& ok);
    void LeaveAdministratorPage();
    void FillAdministratorPage();
    std::string Placeholders(std::string text) const;
    void RemoveCreatedSource();

    core::PropertyList properties_, profileProperties_;
    core::SchedulePage schedule_{{Options, 4, Frame6, ComboMinutely, ComboMonthDays, &Combos, 1, Texts,
                                  TextHours, DTPickers, OptionDaily, WeekDays, Labels, 100, Commands, 2},
                                 core::SchedulePage::Features::EventSource()};
    core::EventGuard guard_{"frmAddEventSourceWizard"};
    core::WizardPages pages_{*this, Frames, {10, 0, 1, 2, 8, 3, 4, 7, 6, 5, 11, 12}};
    uint8_t moveStep_ = 0;  // the step the leave or back step worked out
    bool moveFirst_ = false;
    bool activated_ = false;
};
