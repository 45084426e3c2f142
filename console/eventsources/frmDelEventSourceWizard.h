// The Delete Event Source Wizard: the administrator picks event sources of
// the server's machines, learns which remote machines go with their last
// source, chooses for each whether it is kept (collect schedule Never, audit
// profile None, inactive, its collected data kept) or removed, checks a
// summary and reads a report of what was deleted and what failed. The caller
// sets LogPlatform (the source to preselect) and shows it modally.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/EventSources.h"
#include "core/EventGuard.h"
#include "core/WizardPages.h"
#include "core/clsListEx.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsLogPlatformInstance;
class clsDatabase;
}  // namespace vrdeng50

class frmDelEventSourceWizard : public ui::FormClass<frmDelEventSourceWizard>,
                                public frame::IDelEventSourceWizard {
  public:
    using Source = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;

    // Pages (frame indexes) and buttons.
    static constexpr int32_t PageWelcome = 1, PageChoose = 7, PageMachines = 10, PageRemovalType = 3,
                             PageSummary = 4, PageDeleting = 8, PageCompleting = 5, HeaderBand = 2,
                             ButtonBar = 0;
    static constexpr int CmdBack = 1, CmdNext = 2, CmdCancel = 3, CmdSelectAll = 4, CmdDeselectAll = 5;
    static constexpr int ListSummary = 0, ListSources = 1, ListMachines = 2;
    static constexpr int32_t RemoveKeep = 1, RemoveRemove = 2;
    // The removal type's options, each with its image of the same index.
    static constexpr int OptionKeep = 0, OptionRemove = 1;
    static constexpr int CheckApplyToAll = 0, TextReport = 0;
    // The side picture, the picture that measures the report's text.
    static constexpr int PictureSide = 0, PictureMeasure = 3;
    // The header band's title and subtitle; the machine page's note.
    static constexpr int LabelTitle = 3, LabelSubtitle = 4, LabelMachinesNote = 6;
    static constexpr int32_t kWidth = 7900, kHeight = 6000;

    struct SelectedSource {
        ui::Ref<ui::ListItem> ListItem;
        Source LogPlatform;
        int32_t RemoveType = 0;
    };
    struct DeletionResult {
        Source LogPlatform;
        bool Deleted = false;
        int32_t ErrorNumber = 0;
        // The error's own text, shown when the engine's catalogue has none for the number.
        std::string Description;
    };

    frmDelEventSourceWizard();

    // The source to preselect; set before the wizard loads.
    void LogPlatform(Source source) override { m_LogPlatform = std::move(source); }

    // frame::IDelEventSourceWizard
    ui::Form& Window() override { return *this; }

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 5, 7, 8, 10}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3, 4, 5}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 23, 24}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1, 2}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0, 1}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::Line> Lines{this, "Lines", {0, 1, 2}};
    ui::ControlArray<ui::ProgressBar> ProgressBars{this, "ProgressBars", {0}};

    // Events (the self-tests and tests call them directly).
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void ListViews_ColumnClick(int Index, ui::ColumnHeader* header);
    void ListViews_Click(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem& item);
    void Checks_Click(int Index);
    void Images_Click(int Index);
    void Texts_Change(int Index);

    // Pages and selection.
    void ResizeMe();
    void FillEventSourceList();
    void GetSelectedItems();
    int32_t GetSelectedCount() const { return static_cast<int32_t>(m_SelectedSources.size()); }
    static std::vector<SelectedSource> ReduceArrayByOne(const std::vector<SelectedSource>& array, int32_t k);
    bool GetMachinesToBeRemoved();
    void FillMachineList();
    int32_t GetVisiblePageFrame() const;
    bool CanKeepEventSource(const Source& source) const;
    bool ForAllPlatforms() const;
    void SelectItems(bool flag);
    void DeselectAllItems();
    static std::string RemoveTypeToStr(int32_t type);

    // Deletion and report.
    std::vector<DeletionResult> ExecuteDeletion();
    DeletionResult DeleteEventSource(const Source& source, int32_t removeType);
    void ShowReport(const std::vector<DeletionResult>& results);

    // Self-tests.
    bool unit_testReduceArrayByOne(std::string& message);
    bool unit_testRemoveTypeToStr(std::string& message);
    bool unit_testDelEmptyESList(std::string& message);
    bool unit_testDelESWzdCancel(std::string& message);
    bool testFormResize(std::string& message);
    bool testCommandsClick(std::string& message);
    bool testImagesClick(std::string& message);
    bool testGetSelectedItems(std::string& message);
    bool testHandlers(std::string& message);
    bool testWizard(std::string& message);
    bool testRemoveRTAPlatform(std::string& message);
    bool testForAllEventSources(std::string& message);
    bool testKeepEventSource(Source& source);
    bool testFrameMessage(std::string& message);

    // State (read by tests and self-tests).
    Source m_LogPlatform;
    std::vector<Source> m_ListedSources;
    bool m_ListLoaded = false;
    clsListEx m_ListWrapper;
    std::vector<SelectedSource> m_SelectedSources;
    int32_t m_CurrentIndex = -1;
    int32_t m_ApplyToAllIndex = -1;
    std::vector<std::string> m_MachinesToRemove;
    bool m_TestMode = false;
    bool m_TestUsesListSelection = false;
    // Per report box (0 deleted, 1 failures): the bars last applied to it.
    std::array<bool, 2> m_VerticalBarShown{true, true};
    std::array<bool, 2> m_HorizontalBarShown{false, false};
    // The engine's message when the Syslog update after the deletion failed.
    bool m_SyslogFailed = false;
    std::string m_SyslogFailure;
    std::vector<DeletionResult> m_Results;

  protected:
    void Design() override;

  private:
    void RaiseCoverageTestError();
    void ShowPageFrames(int32_t from, int32_t to);
    void MoveTo(int32_t to);
    int32_t LeavePage(int32_t page);
    int32_t BackFrom(int32_t page);
    void Arrive(int32_t from, int32_t to);
    void ArriveAtRemovalType();
    int32_t NextOnRemovalType();
    int32_t LeaveRemovalTypeBack();
    void PrepareRemovalType();
    void ShowRemovalType();
    void SaveRemovalType();
    void ApplyRemovalTypeToAll();
    void FillSummaryList();
    bool IsAnyItemSelected(ui::ListView& list) const;
    void AfterClick();
    void Preselect(ui::ListItem& item);
    static std::string HeaderTitleOf(int32_t page);

    core::WizardPages pages_{
        *this,
        Frames,
        {PageWelcome, PageChoose, PageRemovalType, PageSummary, PageDeleting, PageCompleting, PageMachines}};
    core::EventGuard guard_{"frmDelEventSourceWizard"};
    std::string titleTemplate_;
    int32_t texts0Height_ = 0, texts1Height_ = 0, texts0Top_ = 0, texts1Top_ = 0, picture2Top_ = 0;
    int preselectToken_ = 0;
};
