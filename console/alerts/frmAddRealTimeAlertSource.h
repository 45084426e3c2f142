// The Add Real-time Event Source wizard: dedicates an empty GEM database as
// the Real-time Database when there is none, adds a real-time event source to
// a relay machine with its properties and collect schedule, and optionally
// attaches it to a GEM database with a load schedule. Pages 0 to 11 (frames of
// the same index); the three schedule pages are the flush (set A, page 3),
// collect (set B, page 7) and load (set C, page 9) schedule controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Alerts.h"
#include "core/EventGuard.h"
#include "core/PropertyList.h"
#include "core/WizardPages.h"
#include "ui/DTPicker.h"
#include "ui/ListView.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgent;
class clsDatabase;
class clsLogPlatformInstance;
class clsOSType;
class clsPlatformType;
class clsSchedule;
}  // namespace vrdeng50

class frmAddRealTimeAlertSource : public ui::FormClass<frmAddRealTimeAlertSource>,
                                  public frame::IAddRealTimeAlertSource {
  public:
    using Schedule = std::shared_ptr<vrdeng50::clsSchedule>;

    // The pages (frames of the same index).
    static constexpr int PageWelcome = 0, PageNoDatabase = 1, PageRealTimeDatabase = 2, PageFlush = 3,
                         PageMachine = 4, PageType = 5, PageProperties = 6, PageCollect = 7,
                         PageLoadDatabase = 8, PageLoad = 9, PageCompletion = 10, PageFailure = 11;
    // The header frame of the inner pages, a frame that stays hidden, the button bar.
    static constexpr int FrameHeader = 12, FrameHidden = 1010, FrameButtons = 1013;
    // m_PrevPage: no page before.
    static constexpr uint16_t kNoPage = 0xFFFF;
    // The database lists: 0 the Real-time Database (page 2), 1 the load database (page 8).
    static constexpr int ListRealTime = 0, ListLoad = 1;
    // Labels0/Labels1: the header pair shown; Labels: page 5's and page 9's instruction lines.
    static constexpr int LabelHeader = 12, LabelTypeInstruction = 15, LabelLoadInstruction = 27;
    // Pictures: the side picture, the header pictures, the failure icons.
    static constexpr int PictureSide = 0, PictureHeader = 1, PictureHeaderAlt = 3, PictureFailure = 2,
                         PictureFailureAlt = 4;
    // m_CommitStage.
    static constexpr int32_t StageNone = 0, StageAdded = 1, StageAttached = 2, StageDone = 3;
    static constexpr int CommandBack = 1, CommandNext = 2, CommandCancel = 3, CommandEdit = 4;
    // The three control sets; the hours boxes (Texts) and the days box (Combos).
    static constexpr int SetFlush = 0, SetCollect = 1, SetLoad = 2;
    static constexpr int TextCollectHours = 0, TextLoadHours = 1;
    static constexpr int ComboDays = 1;
    // Options of the daily panes: the day types, and the load data range.
    static constexpr int DailyEveryDay = 1, DailyWorkingDay = 2, DailyNewData = 3, DailyLast = 4;
    // The inner frames of the load's daily pane.
    static constexpr int FrameDailyType = 7, FrameDataRange = 8;

    // A schedule kind a set offers, by its option index.
    enum class Kind { Frequently, Hourly, Daily, Weekly, Monthly, Annually, Once };

    frmAddRealTimeAlertSource();

    ui::ControlArray<ui::Frame> Frames{
        this, "Frames", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1010, 1013}};
    ui::ControlArray<ui::CommandButton> Commands{
        this, "Commands", {CommandBack, CommandNext, CommandCancel, CommandEdit}};
    ui::ControlArray<ui::Frame> Frame6{this, "Frame6", {0, 1, 2}};
    ui::ControlArray<ui::OptionButton> OptionsA{this, "OptionsA", {0, 1, 2, 3}};
    ui::ControlArray<ui::OptionButton> OptionsB{this, "OptionsB", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::OptionButton> OptionsC{this, "OptionsC", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::Frame> FrameA{this, "FrameA", {0, 1, 2, 3}};
    ui::ControlArray<ui::Frame> FrameB{this, "FrameB", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::Frame> FrameC{this, "FrameC", {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    ui::ControlArray<ui::DTPicker> DTPickersA{this, "DTPickersA", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::DTPicker> DTPickersB{this, "DTPickersB", {0, 1, 2, 3}};
    ui::ControlArray<ui::DTPicker> DTPickersC{this, "DTPickersC", {0, 1, 2, 3, 4, 5, 6, 7}};
    ui::ControlArray<ui::OptionButton> OptionDailyA{this, "OptionDailyA", {1, 2}};
    ui::ControlArray<ui::OptionButton> OptionDailyB{this, "OptionDailyB", {1, 2}};
    ui::ControlArray<ui::OptionButton> OptionDailyC{this, "OptionDailyC", {1, 2, 3, 4}};
    ui::ControlArray<ui::OptionButton> WeekDaysA{this, "WeekDaysA", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::OptionButton> WeekDaysB{this, "WeekDaysB", {0, 1, 2, 3, 4, 5, 6}};
    ui::ControlArray<ui::OptionButton> WeekDaysC{this, "WeekDaysC", {0, 1, 2, 3, 4, 5, 6}};
    ui::Ctl<ui::ComboBox> ComboMonthDaysA{this, "ComboMonthDaysA"};
    ui::Ctl<ui::ComboBox> ComboMonthDaysB{this, "ComboMonthDaysB"};
    ui::Ctl<ui::ComboBox> ComboMonthDaysC{this, "ComboMonthDaysC"};
    ui::Ctl<ui::ComboBox> ComboMinutelyB{this, "ComboMinutelyB"};
    ui::Ctl<ui::ComboBox> ComboMinutelyC{this, "ComboMinutelyC"};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {ComboDays}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {TextCollectHours, TextLoadHours}};
    // The fixed texts of the panes, numbered as Design adds them.
    ui::ControlArray<ui::Label> PaneLabels{this, "PaneLabels", {}};
    ui::Ctl<ui::Label> Label15{this, "Label15"};
    ui::Ctl<ui::Label> LabelCollectNote{this, "LabelCollectNote"};
    // Titles and subtitles: 2 to 9 the pages' own, 12 the pair the header shows.
    ui::ControlArray<ui::Label> Labels0{this, "Labels0", {2, 3, 4, 5, 6, 7, 8, 9, 12}};
    ui::ControlArray<ui::Label> Labels1{this, "Labels1", {2, 3, 4, 5, 6, 7, 8, 9, 12}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {LabelTypeInstruction, LabelLoadInstruction}};
    // The fixed texts of the pages, numbered as Design adds them.
    ui::ControlArray<ui::Label> PageLabels{this, "PageLabels", {}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3, 4}};
    ui::Ctl<ui::Label> LabelFinish{this, "LabelFinish"};
    ui::Ctl<ui::Label> LabelsFailure{this, "LabelsFailure"};
    ui::ControlArray<ui::ListView> ListViewsDB{this, "ListViewsDB", {ListRealTime, ListLoad}};
    ui::Ctl<ui::ListView> ListView{this, "ListView"};
    ui::Ctl<ui::ListView> ListViewType{this, "ListViewType"};
    ui::Ctl<ui::Label> LabelTypeName{this, "LabelTypeName"};
    ui::Ctl<ui::TextBox> plTypeName{this, "plTypeName"};
    ui::Ctl<ui::ListView> ListViewProps{this, "ListViewProps"};

    // frame::IAddRealTimeAlertSource.
    ui::Form& Window() override { return *this; }
    void MachineName(const std::string& name) override { m_MachineName = name; }
    bool Canceled() const override { return !m_Finished; }
    std::shared_ptr<vrdeng50::clsDatabase> RTADatabase() const override { return m_RTADatabase; }

    // Events (self-tests and tests call them directly).
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void OptionsA_Click(int Index);
    void OptionsB_Click(int Index);
    void OptionsC_Click(int Index);
    void OptionDailyC_Click(int Index);
    void DTPickersB_Change(int Index);
    void DTPickersC_Change(int Index);
    void Texts_Change(int Index);

    // ---- pages and flow ------------------------------------------------------
    void ShowPage(int page);
    void HideAllPages();
    void ShowOuterPage(int page);
    void ShowInnerPage(int page);
    void DisableAllButtons();
    void EnableAllButtons();
    // Next (and Finish) of the current page; a failure is traced and raised again.
    void ProcessNext();
    void ProcessBack();
    void ShowFailurePage(const std::string& text);
    // The summary of page 10, built anew.
    std::string BuildSummary();

    // The one-time preparation of each schedule page: its lists and dates.
    void PrepareFlushPage();
    void PrepareCollectPage();
    void PrepareLoadPage();

    // Checks of the hours boxes (index 0 collect, 1 load) and of Next.
    void ValidateHoursText(int Index);
    void CheckHourlyLimit(int Index);
    void CheckHourlyFields(int Set, int Index);
    bool EnableNextForText(const std::string& text);
    void FillMonthDays(ui::ComboBox& combo);
    void FillMinutelyCombos(ui::ComboBox& combo, int32_t period, int32_t first, int32_t last);

    // Controls into the flush, collect and load schedule, and back.
    void CopyFieldsToScheduleA();
    void CopyFieldsToScheduleB();
    void CopyFieldsToScheduleC();
    bool CopyScheduleToFieldsB();
    bool CopyScheduleToFieldsC();

    // The comparison of two schedules; touches no control and no root object.
    // Rating: -1 none, 0 Never or no kind, 2 Once .. 8 Frequently (more often is higher).
    int16_t ScheduleRating(const Schedule& s);
    bool isTheSameTime(int16_t rating, const Schedule& a, const Schedule& b);
    // 1 a runs more often, -1 b does, 0 same kind at the same time, 2 same kind at another time.
    int16_t CompareSchedules(const Schedule& a, const Schedule& b);

    // The self-tests' coverage hook: error 60000 in the unit-test mode, else nothing.
    void RaiseCoverageTestError();

    // Self-test 40.
    bool unit_testCompareSchedules(std::string& message);

    // ---- self-tests (frmAddRealTimeAlertSource_selftest.cpp) -------------------
    bool testAddAndFail(std::string& message);
    bool testDisableEnableAllButtons(std::string& message);
    bool testAddWithRollback(std::string& message);
    bool testPropFail(std::string& message);
    bool testFillMachines(std::string& message);
    bool testListViewProps(std::string& message);
    bool testListViewsDB(std::string& message);
    bool testOptions_Click(std::string& message);
    bool testDTPickers_Change(std::string& message);
    bool testCopyFieldsToSchedule(std::string& message);
    bool testCopyScheduleToFieldsB(std::string& message);
    bool testCopyScheduleToFieldsC(std::string& message);

    // ---- state (read by tests) -------------------------------------------------
    Schedule m_FlushSchedule, m_CollectSchedule, m_LoadSchedule;
    bool m_FlushPageReady = false, m_CollectPageReady = false, m_LoadPageReady = false;
    std::string m_LastHoursText;
    // The days of a sliding load schedule, written with it at Finish ("" none).
    std::string m_LoadSlidingDays;

    // Pages and flow.
    int32_t m_CurrentPage = 0;
    uint16_t m_PrevPage[13] = {};
    bool m_Finished = false, m_CancelPressed = false;
    std::string m_FailureText, m_Summary;
    bool m_RTDBMarked = false;
    std::string m_RTDBName, m_ChosenRTDBName;
    std::shared_ptr<vrdeng50::clsDatabase> m_RTADatabase;
    int32_t m_RTDBCount = 0, m_EmptyGemDbCount = 0;
    int32_t m_LoadDbCount = 0, m_LoadWanted = 0;
    std::string m_LoadDbName;
    int32_t m_CommitStage = StageNone;
    bool m_RTDBListFilled = false, m_MachineListFilled = false, m_PropColumnsMade = false,
         m_LoadDbListFilled = false;
    std::string m_MachineName;
    // A failure of the source's addition: its details become the failure text.
    bool m_AddingSource = false;
    // The flush schedule is stored on the marked database (tried again at the next Next of page 5).
    bool m_FlushSaved = false;

    // ---- lists, properties and roll-back (frmAddRealTimeAlertSourceLists.cpp) ----
    // The relay machines (page 4): filled once per run; no machine sets
    // m_FailureText and raises. The flow then goes to page 4, or with a single
    // machine runs FillSourceTypes and goes to page 5.
    void FillMachines();
    // The real-time types of the chosen machine (page 5) and the proposed name.
    void FillSourceTypes();
    void KillHorisontalScroll();
    bool IsSourceNameInUse(const std::string& name);
    // keepDatabase False: also undoes this run's Real-time Database mark
    // (kept from m_CommitStage 2 on); removes the source at stage 1. A failed
    // removal is reported.
    void RollbackRealTimeSource(bool keepDatabase);
    void ListViewType_ItemClick(ui::ListItem& Item);
    void plTypeName_Change();
    void ListViewProps_DblClick();
    void ListViewProps_KeyDown(int KeyCode, int Shift);
    void ListViewProps_MouseUp(int Button, int Shift, float x, float y);
    void ListViewsDB_Click(int Index);
    void ListViewsDB_ItemClick(int Index, ui::ListItem& Item);
    void ListViewsDB_MouseUp(int Index, int Button, int Shift, float x, float y);
    // "&Edit": the focus to ListViewProps, then the selected row's editing.
    void EditProperty();
    // In-place edits of ListViewProps through m_PropList: they change
    // m_PropValues, which the flow writes to the source on Next of page 6 (a
    // password row goes to the password dialog; untouched, it keeps the mask).
    void ListViewProps_BeforeLabelEdit(bool& Cancel);
    void ListViewProps_AfterLabelEdit(bool& Cancel, std::string& NewString);

    std::shared_ptr<vrdeng50::clsAgent> m_RelayMachine;
    std::shared_ptr<vrdeng50::clsOSType> m_RelayOSType;
    std::shared_ptr<vrdeng50::clsPlatformType> m_PlatformType;
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> m_Source;
    bool m_SourceAdded = false, m_MachineChanged = false;
    std::string m_AddedType, m_AddedName;
    std::vector<std::string> m_PropNames, m_PropValues;
    int32_t m_PropCount = 0;
    // ListViewProps as a property list (bound at load; columns made on page 5).
    core::PropertyList m_PropList;
    bool m_EditRequested = false, m_DeselectPending = false;
    int16_t m_LastDbItem = -1;
    std::string m_LastMachine;

  protected:
    void Design() override;

  private:
    void DesignPages();
    ui::Label& AddPageLabel(ui::Control& container, const std::string& caption, int32_t left, int32_t top,
                            int32_t width, int32_t height);
    void InitWizardObjects();
    // Next from a page: the page to show, or core::WizardPages::kStay.
    int32_t LeavePage(int32_t page);
    int32_t GoTo(int32_t page);
    int32_t GoToMachines();
    void FillRealTimeDatabases();
    void FillLoadDatabases();
    void MakeRealTimeDatabase();
    void AddSource();
    void WriteProperties();
    void CommitFinish();
    void Moved(int32_t from, int32_t to, core::WizardPages::Direction direction);
    // The text of a list's selected item ("" when none is selected).
    static std::string SelectedText(ui::ListView& list);
    static bool HasSelection(ui::ListView& list);

    // One control set: its kinds by option index and its controls.
    struct ScheduleSet {
        int set;
        std::vector<Kind> kinds;
        ui::ControlArray<ui::OptionButton>& options;
        ui::ControlArray<ui::Frame>& panes;
        ui::ControlArray<ui::DTPicker>& pickers;
        ui::ControlArray<ui::OptionButton>& daily;
        ui::ControlArray<ui::OptionButton>& weekdays;
        ui::Ctl<ui::ComboBox>& monthDays;
        ui::Ctl<ui::ComboBox>* minutes;  // sets B and C
        int hoursText;                   // -1 for set A
        // The option of a kind (-1 when the set has none), and its pickers.
        int OptionOf(Kind kind) const;
        int TimePicker(Kind kind) const;
        int DatePicker(Kind kind) const;  // Annually and Once
    };

    void DesignSet(ScheduleSet& s, int initialKind);
    void DesignPane(ScheduleSet& s, int option);
    ui::Label& AddLabel(ui::Control& container, const std::string& caption, int32_t left, int32_t top,
                        int32_t width);
    void KindChosen(ScheduleSet& s, int Index);
    int ChosenOption(const ScheduleSet& s) const;
    void CopyFieldsToSchedule(ScheduleSet& s, vrdeng50::clsSchedule& schedule);
    bool CopyScheduleToFields(ScheduleSet& s, vrdeng50::clsSchedule& schedule);
    ui::DTPicker& HoursStart(int Index);

    ScheduleSet setA_, setB_, setC_;
    core::EventGuard guard_{"frmAddRealTimeAlertSource"};
    core::WizardPages pages_{*this, Frames, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
};
