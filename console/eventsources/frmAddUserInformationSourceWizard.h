// The Add User Information Source Wizard: one user information source (an
// event source of kind 2) added to one machine in seven steps: welcome,
// machine, type and name, properties, collect schedule, completion, failure.
// The source is created on the server when the type step is left with Next,
// its properties written when the property step is left, its collect schedule
// when the schedule step is left; Finish brings the System Audit window up to
// date. Cancel, and Finish on the failure step, remove the source again.
//
// The System Audit window opens it by class name with MachineName set
// (frame::IAddUserInformationSourceWizard); the self-tests call Init on the shared instance. The
// steps run on core::WizardPages: step to frame, the busy guard, the
// roll-back of the created source and the failure step a failed step with an
// error text ends on (pages_.Fail).
//
// Its files: frmAddUserInformationSourceWizard.cpp (life cycle, buttons,
// control events), ...Pages.cpp (design, pages, moves), ...Source.cpp (machines,
// types, the source, properties, collect schedule), and
// frmAddUserInformationSourceWizardParts.h for what they share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
class clsOSType;
class clsSchedule;
}  // namespace vrdeng50

class frmAddUserInformationSourceWizard : public ui::FormClass<frmAddUserInformationSourceWizard>,
                                          public frame::IAddUserInformationSourceWizard {
  public:
    static constexpr int32_t StepWelcome = 0, StepMachine = 1, StepType = 2, StepProperties = 3,
                             StepSchedule = 4, StepCompletion = 5, StepFailure = 6;
    // The page frames of the steps.
    static constexpr int32_t FrameMachine = 0, FrameType = 1, FrameProperties = 2, FrameSchedule = 3,
                             FrameWelcome = 10, FrameCompletion = 11, FrameFailure = 12;
    static constexpr int CmdBack = 1, CmdNext = 2, CmdCancel = 3, CmdEdit = 6;
    static constexpr int ListMachines = 0, ListProperties = 1, ListTypes = 2;
    static constexpr int TextName = 0, TextHours = 1, TextQuestion = 2, TextSummary = 3;
    static constexpr int32_t kWidth = 7900, kHeight = 6000;
    // The image indexes of the lists.
    static constexpr int32_t ImageRootMachine = 34, ImageMachine = 22, ImageRemoteMachine = 60,
                             ImageType = 48;
    static constexpr const char* kNoMachines =
        "Could not find any Machines. Contact your Vorlane support provider.";
    static constexpr const char* kGroupingWindows = "Grouping Windows";
    static constexpr const char* kDomainOrServerName = " Domain or Server name";

    frmAddUserInformationSourceWizard();

    // ---- frame::IAddUserInformationSourceWizard
    ui::Form& Window() override { return *this; }
    bool Cancelled() override { return m_Cancelled; }

    // The machine by name (set before the wizard shows); the list preselects it.
    void MachineName(const std::string& name) override;
    // The machine itself, without its name.
    void Init(const std::shared_ptr<vrdeng50::clsAgent>& machine);
    // Narrows the first column once when the list shows a horizontal scroll bar.
    void KillHorisontalScroll(int32_t list);

    // ---- controls
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 10, 11, 12}};
    ui::ControlArray<ui::Frame> Frame0{this, "Frame0", {1}};
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 33, 36}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 2, 3}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3, 6}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1, 2}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {}};
    ui::ControlArray<ui::OptionButton> OptionDaily{this, "OptionDaily", {}};
    ui::ControlArray<ui::OptionButton> WeekDays{this, "WeekDays", {}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {}};
    ui::Ctl<ui::ComboBox> ComboMinutely{this, "ComboMinutely"};
    ui::Ctl<ui::ComboBox> ComboMonthDays{this, "ComboMonthDays"};

    // ---- events (tests and self-tests call them directly)
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Options_Click(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem* Item);
    void ListViews_KeyDown(int Index, int& KeyCode, int Shift);
    void ListViews_DblClick(int Index);
    void ListViews_MouseUp(int Index, int Button, int Shift, float x, float y);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void Texts_Change(int Index);
    void Texts_Click(int Index);
    void Texts_GotFocus(int Index);
    void DTPickers_Change(int Index);

    // ---- steps
    void ShowPage(int32_t step, bool show);
    // Validates and commits the current step and sets the next one; moved is
    // False when the step stays.
    void NextPage(bool forward, bool& moved);
    void NextPage(bool forward) {
        bool moved = true;
        NextPage(forward, moved);
    }
    void SetPageTexts(int32_t titleLabel, int32_t questionLabel, const std::string& text);
    void ShowPageHeader(bool show);
    void SetTabIndexes(int32_t step);
    void ShowFailurePage(const std::string& text);
    bool CommandEnabled(ui::CommandButton& button, int32_t step);
    bool DomainOrServerNameGiven();
    bool EnableNextByText(const std::string& text);
    bool AnyItemChecked(int32_t list, bool checked);
    // The text-box rule of Texts_Change and Texts_Click.
    void ValidateTextField(int32_t index);
    void InitWizardObjects();
    void ClearMachineInfo();

    // ---- machines, types, the source
    void FillMachines();
    void AddRemoteMachines(const std::vector<std::shared_ptr<vrdeng50::clsAgent>>& agents);
    void GetSelectedMachineName(int32_t list, std::string& text, int32_t unused, bool resolve);
    // The operating-system type of the machine chosen on step 1.
    void GetMachineOSType(const std::string& name);
    void GetMachineOSType() { GetMachineOSType(m_MachineName); }
    void FillUisTypes();
    std::vector<std::string> GetUisTypeNames(int32_t remote, const std::string& osName,
                                             const std::string& agentOSName);
    bool SourceNameExists(const std::string& name);
    void AddLogPlatform();
    void RemoveCreatedSource();
    void ShowPropertyList();
    void FillPropertyList();
    void ApplyPropertyValues();

    // ---- the collect schedule
    void PrepareSchedulePage();
    void SaveCollectSchedule();
    void CopyFieldsToSchedule(vrdeng50::clsSchedule& schedule);
    bool CopyScheduleToFields(vrdeng50::clsSchedule& schedule);
    void ValidateHourlyFields(int32_t optionIndex);
    void ValidateScheduleFields(int32_t index);
    void ValidateHourField();
    void FillMinutesCombo(ui::ComboBox& combo, int32_t base, int32_t first, int32_t last);
    void FillMonthDays();
    core::SchedulePage& SchedulePage() { return schedule_; }

    // ---- self-tests (in their own file)
    bool testCommandButtonEnabled(std::string& message);
    bool unit_testfrmAddUserInformationSourceWizard(std::string& message);

    // ---- the wizard's state (the tests read and set it)
    int32_t m_CurrentStep = 0, m_PreviousStep = 0;
    std::shared_ptr<vrdeng50::clsAgent> m_Machine;
    std::string m_MachineName;
    std::shared_ptr<vrdeng50::clsOSType> m_OSType;
    bool m_RemoteMachine = false;
    bool m_MachinesListed = false;
    std::string m_TypesListedFor;
    std::string m_SelectedTypeName;
    std::string m_SourceName;
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> m_Source;
    std::string m_CreatedSourceName, m_CreatedTypeName;
    bool m_RecreateSource = false;
    std::vector<std::string> m_PropertyNames, m_PropertyValues;
    std::vector<std::string> m_RequiredPropertyNames;
    std::vector<int32_t> m_RequiredPropertyRules;
    std::string m_ErrorText;
    bool m_RollBackOnUnload = false;
    bool m_Finished = false;
    bool m_Cancelled = false;
    int32_t m_LastClickedProperty = 0;
    bool m_ClickedAgain = false, m_DoubleClicked = false;
    std::shared_ptr<vrdeng50::clsSchedule> m_CollectSchedule;

  protected:
    void Design() override;

  private:
    void DesignPages();
    void FinishWizard();
    // report: a failing removal is told (the source is still on the server).
    void RemoveCreatedSource(bool report);
    void StartPropertyEdit();
    // Under the unit-test mode: the armed simulated error, raised.
    static void SimulatedErrorPreamble();
    static bool SimulatedErrorDue();

    // Self-test helpers.
    bool testNumToNumth();
    void testFindMachine();
    void testFindSourceOfType(const std::string& typeName);

    core::WizardPages pages_;
    core::PropertyList properties_;
    core::SchedulePage schedule_;
    int32_t editIndex_ = -1;
    bool propertyChanged_ = false;
    core::EventGuard guard_{"frmAddUserInformationSourceWizard"};
};
