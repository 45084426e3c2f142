// "Delete GEM database Wizard": chooses one GEM database, shows its event
// sources and the steps that will delete it, runs them (GemDatabaseDeletion)
// on its progress page and reports each step. The System Audit window's Delete
// opens it by class name (frame::IDelGemDbWizard). Its
// pages run on core::WizardPages without a history: the page shown is the first
// visible page frame, Next and Back go to the neighbour in the page order, and
// the page arrived at is filled (or, for the progress page, run); Next and Back
// skip the event-source page of a database without sources by clicking
// themselves again. Nothing changes on the server before the progress page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "core/WizardPages.h"
#include "core/clsListEx.h"
#include "databases/GemDatabaseDeletion.h"
#include "ui/UI.h"

class frmDelGEMDBWizard : public ui::FormClass<frmDelGEMDBWizard>, public frame::IDelGemDbWizard {
  public:
    // Page frames and buttons.
    static constexpr int32_t PageWelcome = 1, PageDatabase = 3, PageSources = 7, PageSummary = 4,
                             PageProgress = 8, PageCompletion = 5, FrameHeader = 2, FrameButtons = 0;
    static constexpr int CommandBack = 1, CommandNext = 2, CommandCancel = 3;
    static constexpr int ListSummary = 0, ListSources = 1, ListDatabases = 2;
    static constexpr int TextSucceeded = 0, TextFailed = 1;
    // The side picture, the failure icon, the picture that measures the report's text.
    static constexpr int PictureSide = 0, PictureFailed = 2, PictureMeasure = 3;
    static constexpr int LabelFailed = 6, LabelSourcesNext = 9, LabelSourcesSubtitle = 15, LabelClose = 20;
    static constexpr int ProgressDeletion = 0;

    frmDelGEMDBWizard();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 5, 7, 8}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 24}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0, 1, 2}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3}};
    ui::ControlArray<ui::ProgressBar> ProgressBars{this, "ProgressBars", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3}};

    // ---- frame::IDelGemDbWizard
    ui::Form& Window() override { return *this; }

    // Loads the window, then keeps the database to preselect.
    void GEMDatabase(const std::shared_ptr<vrdeng50::clsDatabase>& database) override;
    std::shared_ptr<vrdeng50::clsDatabase> ChosenDatabase() const { return m_Database; }

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void ListViews_ItemClick(int Index, ui::ListItem* Item);
    void Texts_Change(int Index);

    int32_t GetCurrentPage();
    void ShowPage(bool next, int32_t page);
    void FillDatabaseList();
    void FillEventSourceList();
    void FillSummaryList();
    bool HasSelectedItem(ui::ListView& list);
    void ShowReport(const std::vector<DeletionStepResult>& results);
    bool ScrollBarShown() const { return m_ScrollBarShown; }

    // Self-tests: a full deletion of the fourth database offered, a cancelled run
    // on the third, a failing deletion.
    bool testLoadedGEMDB();
    bool testLoadedGEMDBCancel();
    bool testLoadedGEMDBErr();

  protected:
    void Design() override;

  private:
    void ResizeMe();
    void NextClick();
    void BackClick();
    // The page before or after page in the page order; kStay where Back or Next leads nowhere.
    static int32_t Neighbour(int32_t page, bool next);
    // The move from a page, then the page arrived at filled or run.
    void Arrive(int32_t from, bool next);
    void HeaderOf(int32_t page, bool visible);
    bool HasSources();

    std::shared_ptr<vrdeng50::clsDatabase> m_Database;
    clsListEx m_DatabaseList, m_EventSourceList, m_SummaryList;
    bool m_ScrollBarShown = true;
    // Commands(1) and (2) are the wizard's own; Commands(0) does not exist.
    core::StandardButtons buttons_{Commands, {core::Own, core::Own, core::Own, core::Cancel}};
    core::EventGuard guard_{frame::wnd::DelGEMDBWizard};
    core::WizardPages pages_{
        *this, Frames, {PageWelcome, PageDatabase, PageSources, PageSummary, PageProgress, PageCompletion}};
};
