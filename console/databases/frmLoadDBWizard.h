// The Load Database Wizard: one period of collected events loaded by hand
// into a GEM database, optionally collecting first, under a chosen policy.
// It keeps no page history and changes nothing on the server before its last
// step: Back works its page out from the conditions Next asks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "core/WizardPages.h"
#include "core/clsTreeEx.h"
#include "rt/Variant.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
class clsPolicy;
class clsPolicySection;
}  // namespace vrdeng50

class frmLoadDBWizard : public ui::FormClass<frmLoadDBWizard>, public frame::ILoadDatabaseWizard {
  public:
    ui::Form& Window() override { return *this; }
    // Pages: the numbers of m_CurrentPage, each its frame's index.
    static constexpr int32_t PageDatabase = 0, PagePeriod = 1, PageCollect = 2, PageLoadSchedule = 3,
                             PagePolicy = 4, PageWelcome = 10, PageSummary = 11, PageErrors = 12;
    static constexpr int CommandBack = 1, CommandNext = 2, CommandCancel = 3;
    static constexpr int PickerFromDate = 0, PickerFromTime = 1, PickerUntilDate = 2, PickerUntilTime = 3;
    static constexpr int PolicyMatching = 0, PolicyNewest = 1, PolicyFixed = 2;
    static constexpr int CollectFirst = 0, CollectNot = 1;
    static constexpr int TreePolicies = 0, ListDatabases = 0, HeaderBand = 1, PictureSide = 0,
                         PictureHeader = 1;
    // The header band's title and subtitle, the summary's lines, the error page's text.
    static constexpr int LabelTitle = 4, LabelSubtitle = 5, LabelSummaryDatabase = 34,
                         LabelSummaryPeriod = 22, LabelSummaryPolicy = 32, LabelSummaryCollect = 21,
                         LabelErrors = 36;

    frmLoadDBWizard();

    // --- Public ------------------------------------------------------------
    void Database(std::shared_ptr<vrdeng50::clsDatabase> database) override {
        m_Database = std::move(database);
    }
    std::string DateToString(rt::Date d) const;

    // The page a button leads to from a page (Back 1, Next 2), both conditions
    // given: real sources (HasRealEventSources), never (load schedule Never).
    // Next on the period page assumes valid dates; Next on the summary and
    // errors pages is the load and the close, not a move (answered: the page).
    static int32_t TargetPage(int32_t page, int button, bool realSources, bool never);
    // The walks of the policy page over the committed policies' dates in their
    // order (0 for an undated policy): the index of the newest, of the one
    // matching the moment (server time); -1 for none.
    static int32_t NewestIndex(const std::vector<double>& dates);
    static int32_t MatchingIndex(const std::vector<double>& dates, double moment);

    // --- State (the self-tests read and write it) --------------------------
    int32_t m_CurrentPage = PageWelcome;
    std::shared_ptr<vrdeng50::clsDatabase> m_Database;
    std::unique_ptr<clsTreeEx> m_TreeEx;

    // --- Controls ------------------------------------------------------------
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2, 3, 4, 10, 11, 12}};
    ui::ControlArray<ui::Frame> Frame0{this, "Frame0", {0, 1}};
    ui::ControlArray<ui::Label> Labels{
        this, "Labels", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 36}};
    ui::Ctl<ui::Label> Label1{this, "Label1"};
    ui::Ctl<ui::Label> Label2{this, "Label2"};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {1, 2, 3}};
    ui::ControlArray<ui::Line> Lines{this, "Lines", {0, 1}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::DTPicker> DTPickers{this, "DTPickers", {0, 1, 2, 3}};
    ui::ControlArray<ui::OptionButton> CollectOptions{this, "CollectOptions", {0, 1}};
    ui::ControlArray<ui::OptionButton> LoadOptions{this, "LoadOptions", {0, 1}};
    ui::ControlArray<ui::OptionButton> PolicyOptions{this, "PolicyOptions", {0, 1, 2}};
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0}};

    // --- Events (self-tests and tests call them directly) ------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void ListViews_Click(int Index);
    void DTPickers_Change(int Index);
    void LoadOptions_Click(int Index);
    void PolicyOptions_Click(int Index);
    void TreeViews_Click(int Index);
    void TreeViews_NodeClick(int Index, ui::Node* node);

    // --- Page procedures -----------------------------------------------------
    void ShowPage(int32_t page);
    void ShowPageHeader(bool show);
    void FillDatabaseNameInLabels(int titleIndex, int subtitleIndex);
    std::shared_ptr<vrdeng50::clsDatabase> SelectedDatabase();
    std::string SelectedDatabaseName();
    void FillDatabaseList();
    void InitPages(int32_t page);
    rt::Date PickerTime(int index);
    rt::Date PickerDate(int index);
    rt::Date PickerDateTime(int dateIndex, int timeIndex);
    bool DTPickers_Validate(int index);
    bool HasRealEventSources();
    void LoadNow();

    // --- Policy page -----------------------------------------------------------
    void FillPolicyTree();
    void AddPolicyNodes(ui::Node* parentNode, const std::shared_ptr<vrdeng50::clsPolicySection>& section);
    void DisablePolicyTree();
    void EnablePolicyTree();
    void SelectPolicyNode(ui::Node* node);
    ui::Node* GetNewestPolicyNode();
    void SelectNewestPolicy();
    std::shared_ptr<vrdeng50::clsPolicy> GetMatchingPolicy(rt::Date date);
    ui::Node* GetMatchingPolicyNode(rt::Date date);
    void SelectMatchingPolicy(rt::Date date);
    std::shared_ptr<vrdeng50::clsPolicy> SelectedPolicy();
    // The summary's policy line after "Policy: ".
    std::string PolicySummary();

    // --- Self-tests --------------------------------------------------------------
    bool testLoadDbWizard(std::string& message, bool noRealSources);
    bool testDatabase();
    bool unit_testDummyMachine(std::string& message);
    bool unit_testDTPickers_Validate(std::string& message);
    bool unit_testfrmLoadDBWizard(std::string& message);

  protected:
    void Design() override;

  private:
    int32_t LeavePage(int32_t page);
    bool LoadScheduleIsNever();
    void ApplyPolicyOption();
    void ApplyNextRuleOfPolicyPage();
    void WriteLoadPolicy();
    clsTreeEx& TreeEx();

    bool firstActivation_ = false;
    core::EventGuard guard_{"frmLoadDBWizard"};
    core::WizardPages pages_{*this, Frames, {0, 1, 2, 3, 4, 10, 11, 12}};
};
