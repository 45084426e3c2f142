// The System Audit window: the server's machine groups, machines, event
// sources and GEM databases as two trees (the classic layout) or in one of
// three grid views (0 Machine View, 1 Event Source View, 2 Database View),
// each sortable by any column header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ChildWindows.h"
#include "core/EventGuard.h"
#include "core/clsTreeEx.h"
#include "ui/Grid.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsApplication;
class clsDatabases;
}  // namespace vrdeng50

class frmMDIAuditSystem : public ui::FormClass<frmMDIAuditSystem>, public frame::IAuditSystemWindow {
  public:
    template <class T>
    using Ptr = std::shared_ptr<T>;
    using clsAgent = vrdeng50::clsAgent;
    using clsAgentGroup = vrdeng50::clsAgentGroup;
    using clsDatabase = vrdeng50::clsDatabase;
    using clsLogPlatformInstance = vrdeng50::clsLogPlatformInstance;
    using clsSchedule = vrdeng50::clsSchedule;

    static constexpr const char* kLayoutFile = "SystemAuditLayout.cfg";
    static constexpr int32_t kMachineView = 0, kEventSourceView = 1, kDatabaseView = 2;

    frmMDIAuditSystem();
    ~frmMDIAuditSystem() override;
    using ui::Form::IsLoaded;  // IChildWindow has one too

    // ---- controls ------------------------------------------------------------
    // 0 system tree, 1 audit tree, 2 scratch tree of the rebuilds.
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0, 1, 2}};
    ui::ControlArray<ui::VSFlexGrid> GridViews{this, "GridViews", {0, 1, 2}};
    // 0 splitter bar, 1 drag bar.
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    // 0 blink step (3000 ms), 1 automatic-update tick (1000 ms).
    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0, 1}};
    ui::Ctl<ui::ToolBarManager> SSActiveToolBars{this, "SSActiveToolBars"};

    // ---- IChildWindow / IAuditSystemWindow -------------------------------------
    ui::Form& Window() override { return *this; }
    void UpdateMenus() override;
    void RebindDatabaseEvents() override;
    void ViewRefresh(uint8_t flags) override;
    int32_t View() override { return view_; }
    void SetView(int32_t view) override;
    int32_t SortCol() override { return sortCol_; }
    void SetSortCol(int32_t col) override { sortCol_ = col; }
    int16_t SortOrder() override { return sortOrder_; }
    void SetSortOrder(int16_t order) override { sortOrder_ = order; }
    int32_t Sortdirection() override { return sortDirection_; }
    void SetSortdirection(int32_t direction) override { sortDirection_ = direction; }
    void SetRegCall(bool on) override { regCall_ = on; }
    void RedrawGridView() override;
    void ResizeControls() override;
    ui::ToolBarManager& ToolBars() override { return *SSActiveToolBars; }

    bool ViewAuditTree() const { return viewAuditTree_; }
    void SetViewAuditTree(bool shown);
    bool RegCall() const { return regCall_; }
    // The tree wrappers, made on first use.
    clsTreeEx& SystemTree();
    clsTreeEx& AuditTree();
    clsTreeEx* SystemTreeWrapper() override { return &SystemTree(); }
    ui::TreeView* SystemTreeView() override { return &TreeViews[0]; }
    bool IsGridFocused(int32_t view) override {
        return view >= 0 && view <= 2 && ActiveControl() == &GridViews[view];
    }

    // ---- events ----------------------------------------------------------------
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Deactivate() override;
    void Form_Unload(bool& Cancel) override;
    void Frames_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Frames_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Frames_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void SSActiveToolBars_ToolClick(ui::Tool& tool);
    // The toolbar control's notice about one of the window's bars (0: closed by the user).
    void SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code);
    void Applctn_Error(int32_t number, const std::string& description, const std::string& source,
                       const std::string& helpFile, int32_t helpContext);
    void Main_MenuClick(int32_t& actionId);

    // ---- grid views: columns, cells and building ---------------------------------
    void InitGridView();
    void SetGridCell(ui::VSFlexGrid& grid, int32_t row, int32_t col, const rt::ObjectPtr& object,
                     const rt::ObjectPtr& context);
    void FillMachineView();
    void FillEventSourceView();
    void FillDatabaseView();
    void FillDatabaseRows(int32_t& row, const Ptr<clsDatabase>& database, int32_t& last);
    void SetColumnKeys(int32_t view, int32_t firstCol);
    std::vector<Ptr<clsAgent>> GetAllMachines() override;
    std::vector<Ptr<clsLogPlatformInstance>> GetAllMachinePlatforms();
    std::vector<Ptr<clsAgent>> GetMachinesWithoutPlatforms();
    std::vector<Ptr<clsAgentGroup>> GetGroupsWithoutMachines();
    std::vector<Ptr<clsDatabase>> GetDatabasesByPlatform(const Ptr<clsLogPlatformInstance>& source);
    rt::ObjectPtr GetActiveCellObject(int32_t view) override;
    rt::ObjectPtr GetActiveRowObject(int32_t view, int32_t col);
    int32_t ActiveRow(int32_t view);
    int32_t ActiveCol(int32_t view);
    std::string AuditProfileToStr(const Ptr<clsLogPlatformInstance>& source);
    static int32_t AuditProfileStrToEnum(const std::string& text);
    static int32_t AuditProfileImageIndex(int32_t level);

    // ---- sorting -----------------------------------------------------------------
    int16_t ScheduleRating(const Ptr<clsSchedule>& schedule);
    int32_t isMoreFrequent(int16_t rating, const Ptr<clsSchedule>& first, const Ptr<clsSchedule>& second);
    int16_t CompareSchedules(const Ptr<clsSchedule>& first, const Ptr<clsSchedule>& second);
    void GridViews_Compare(int Index, int32_t Row1, int32_t Row2, int16_t& Cmp);
    void GridViews_BeforeSort(int Index, int32_t Col, int16_t& Order);
    void SortGrid(int32_t view);
    void testGridsort(int32_t col, int16_t order, int16_t index) override;

    // ---- refreshing cells and database rows --------------------------------------
    void UpdateScheduleCells(const std::string& kind, const Ptr<clsSchedule>& schedule) override;
    void RefreshDatabaseCells(const Ptr<clsDatabase>& database) override;
    void RefreshSystemGroupCells(const Ptr<clsAgentGroup>& group, const std::string& text) override;
    void RefreshMachineCells(const Ptr<clsAgent>& machine, const std::string& text) override;
    void RefreshPlatformCells(const Ptr<clsLogPlatformInstance>& source, const std::string& text) override;
    void AddDatabaseRow(const Ptr<clsDatabase>& database) override;
    void DeleteDatabaseRow(const std::string& name) override;
    void SetDatabaseBlockCells(const Ptr<clsDatabase>& database, int32_t row, int32_t col);
    void AutoSizeGridColumns();
    std::string LastLoadText(const Ptr<clsDatabase>& database);
    static std::string DatabaseProcessDataToStr(const Ptr<clsDatabase>& database);
    static int32_t DatabaseProcessStrToEnum(const std::string& text);
    Ptr<clsDatabase> GetDatabaseFromActiveRow();
    Ptr<clsDatabase> GetDatabaseFromRow(int32_t row);
    void ClearScheduleHeaderPicture(int32_t view);
    // Columns of the shown view; -1 when it has none.
    int32_t MachineGroupColumn() const;
    int32_t MachineColumn() const;
    int32_t EventSourceColumn() const;
    int32_t DatabaseColumn() const;
    int32_t LastCollectColumn() const;
    int32_t ScheduleColumn(const std::string& kind) const;

    // ---- rows of new, deleted and moved objects ------------------------------------
    void AddSystemGroupCells(const Ptr<clsAgentGroup>& group) override;
    void AddMachineCell(const Ptr<clsAgent>& machine);
    void AddPlatformCells(const Ptr<clsLogPlatformInstance>& source);
    void AddSystemMachineCells(const Ptr<clsAgent>& machine);
    void AddSystemPlatformCells(const Ptr<clsLogPlatformInstance>& source);
    void AddAuditPlatformCells(const Ptr<clsDatabase>& database, const Ptr<clsLogPlatformInstance>& source);
    void DeleteGridRows(const rt::ObjectPtr& object) override;
    // result: 0 not the source's row, 1 row removed, 2 cells blanked; stop ends the caller's search.
    void RemovePlatformFromRow(const Ptr<clsLogPlatformInstance>& source, int32_t row, int32_t& result, bool& stop);
    void RemoveDatabaseFromRow(const Ptr<clsDatabase>& database, const Ptr<clsLogPlatformInstance>& source,
                               int32_t row, int32_t& result, bool& stop);
    void DeleteDatabaseCells(const Ptr<clsDatabase>& database, const Ptr<clsLogPlatformInstance>& source);
    void MoveToRoot(const rt::ObjectPtr& object);
    // No group: the machine's own, given back in group.
    void MoveToGroup(const Ptr<clsAgent>& machine, Ptr<clsAgentGroup>& group);
    void RemoveEmptyGroupRow(const Ptr<clsAgentGroup>& group);
    void AddEmptyGroupRow(const Ptr<clsAgentGroup>& group);
    void AddEmptyDatabaseRow(const Ptr<clsDatabase>& database);
    void ClearDatabaseBlock(int32_t row, int32_t col);
    void UpdatePlatformImageAndAuditProfile(const Ptr<clsLogPlatformInstance>& source) override;
    void UpdatePlatformCells(const Ptr<clsLogPlatformInstance>& source) override;
    // The next row after startRow whose event-source cell holds source; -1 when none.
    int32_t FindPlatformRow(const Ptr<clsLogPlatformInstance>& source, int32_t startRow);
    void RemoveActiveRow(int32_t view);
    bool IsObjectInOneRow(int32_t view, int32_t row, int32_t col);
    // Self-tests of the row procedures.
    bool unit_testMoveToRootMachineView(std::string& message);
    bool unit_testMoveToRootEventSourceView(std::string& message);
    // ---- renaming and machine images -----------------------------------------------
    void RenameCell(const rt::ObjectPtr& object, const std::string& oldName, const std::string& newName);
    void ChangeObjectImage(const rt::ObjectPtr& object, int32_t image);
    // What the self-tests read of the shown grid view.
    int32_t SelfTestFindRow(int32_t col, const std::string& text, bool /*wholeText*/) override {
        return view_ < 0 ? -1 : GridViews[view_].FindRow(text, -1, col);
    }
    std::string SelfTestCellText(int32_t row, int32_t col) override {
        return view_ < 0 || row < 0 ? std::string() : GridViews[view_].TextMatrix(row, col);
    }
    rt::ObjectPtr SelfTestCellObject(int32_t row, int32_t col) override {
        return view_ < 0 || row < 0 ? nullptr : GridViews[view_].CellObjectAt(row, col);
    }
    // The dialogs' forms of the same procedures.
    void RenameCell(rt::ObjectPtr& object, const std::string& oldName, const std::string& newName) override;
    void ChangeObjectImage(const Ptr<clsAgent>& machine, int32_t image) override;
    void MoveToRoot(const Ptr<clsAgent>& machine) override;
    void MoveToGroup(const Ptr<clsAgent>& machine, const Ptr<clsAgentGroup>& group) override;

    // ---- the reporting product's link ----------------------------------------------
    // Opens the Vexil report at the machine-wide base URL ("url") followed by text:
    // no such key tells message 47, no value asks for the URL with frmGetUrl; a base
    // that is not an http or https address is refused and reported.
    void OpenVexilHotlink(std::string_view text);
    static constexpr std::string_view kVexilOverviewQuery =
        "/?expert=overview&ORDANECatalog=OrdaneDb&mode=1&login=1&GEMCatalog=";
    // The overview query of a database, its name percent-encoded.
    static std::string VexilCatalogQuery(std::string_view databaseName);
    static bool IsVexilBaseUrl(std::string_view base);

    // ---- trees (built by the tree layout's own procedures) ---------------------------
    void RedrawSysTree() override;
    void RedrawAudTree();

    // ---- commands (check-only: only answer whether the command could run) ---------
    void SystemAddMachine(bool& checkOnly, bool& answer);
    void SystemAddMachineAgent(bool& checkOnly, bool& answer);
    void SystemAddEventSource(bool& checkOnly, bool& answer);
    void SystemAddRealTimeEventSource(bool& checkOnly, bool& answer);
    void SystemAddUserInformationSource(bool& checkOnly, bool& answer);
    void SystemCreateGroup(bool& checkOnly, bool& answer);
    void SystemRenameGroup(bool& checkOnly, bool& answer);
    void ShowProperties(bool& checkOnly, bool& answer);
    void MachinePropertiesByID(bool& checkOnly, bool& answer);
    void AuditAddRemovePlatforms(bool& checkOnly, bool& answer);
    void SystemDeleteEventSource(bool& checkOnly, bool& answer);
    void AuditRemoveEventSource(bool& checkOnly, bool& answer);
    void RemoveEventSourceFromDatabase(bool& checkOnly, const Ptr<clsLogPlatformInstance>& source, bool& answer);
    void AuditSetSchedules(bool& checkOnly, bool& answer);
    void AuditLoadNow(bool& checkOnly, bool& answer);
    void AuditUnload(bool& checkOnly, bool& answer);
    void ShowDatabasePolicy(bool& checkOnly, bool& answer);
    void UndoRealTimeDatabase(bool& checkOnly, bool& answer);
    void AuditGrantAllUsers(bool& checkOnly, bool& answer);
    void AuditRevokeAllUsers(bool& checkOnly, bool& answer);
    void AuditAddGemDatabase(bool& checkOnly, bool& answer);
    bool Delete(bool checkOnly);
    void GemDbDelete(Ptr<clsDatabase>& database);
    void EditScheduleCell(bool& checkOnly, bool& answer);
    void SetScheduleNever(bool& checkOnly, bool& answer);
    void EditAuditProfile(bool& checkOnly, bool& answer);
    void SetDataProcessing(bool& checkOnly, int32_t& value, bool& answer);
    Ptr<clsDatabase> GetSelectedDatabase();
    Ptr<clsLogPlatformInstance> GetSelectedEventSource();
    Ptr<clsLogPlatformInstance> GetActiveRowEventSource();
    bool CanEditAuditProfile();
    // The clipboard commands (answer False until the clipboard procedures exist).
    void EditCut(bool& checkOnly, bool& answer);
    void EditCopy(bool& checkOnly, bool& answer);
    void EditMove(bool& checkOnly, bool& answer);
    void EditPaste(bool& checkOnly, bool& answer);

    // ---- self-tests --------------------------------------------------------------
    void RaiseCoverageTestError();
    bool unit_testIsMoreFrequent(std::string& message);
    bool unit_testGridViews_BeforeSortDatabaseView(std::string& message);
    bool unit_testGridViews_BeforeSortEventSourceView(std::string& message);
    bool unit_testGridViews_BeforeSortMachineView(std::string& message);
    bool unit_testDatabaseProcessDataToStr(std::string& message);
    bool unit_testGetDatabaseFromActiveRow(std::string& message);
    bool unit_testDatabaseProcessStrToEnum(std::string& message);
    bool unit_testRecurrenceDialog(std::string& message);
    // Runs of the Delete Event Source Wizard's self-tests.
    bool unit_testDelEventSourceWizard(std::string& message);
    bool unit_testDelEventSourceWizardWithRTA(std::string& message);
    bool unit_testDelEventSourceWizardForAllEventSources(std::string& message);
    bool unit_testKeepEventSource(std::string& message);
    rt::Variant unit_testDelEventMSGFrame(std::string& message);

    // ---- state other Parts of the window read --------------------------------------
    bool Loaded() const { return m_Loaded; }
    bool FirstActivationPending() const { return m_FirstActivation; }
    bool LoadedOutsideTestMode() const { return m_LoadedOutsideTestMode; }
    float SplitRatio() const { return m_SplitRatio; }
    bool m_MenuClicked = false;
    bool m_ClickPending = false;
    bool m_EditStarted = false;
    bool m_EditAllowed = false;
    int32_t m_UpdateTicks = 0;
    bool m_UpdateRunning = false;

  protected:
    void Design() override;

  private:
    struct FillCache;
    class FillScope;
    void PlaceUpperPane(float left, float top, float width, float height);
    void PlaceLowerPane(float left, float top, float width, float height);
    void DisableAllTools();
    void FocusShownGrid();
    void BindApplication();
    void ReleaseReferences();
    bool Classic() const;
    ui::VSFlexGrid* ShownGrid();
    ui::Picture ImagePicture(int32_t index);
    // The shown view's header rows from FixedRows and the columns of a database block.
    void AddDatabaseBlock(ui::VSFlexGrid& grid, int32_t view, int32_t firstCol);
    void WriteDatabaseBlocks(ui::VSFlexGrid& grid, int32_t view, int32_t row, int32_t firstCol,
                             const Ptr<clsLogPlatformInstance>& source);
    // Sorts grid by col: schedule columns by CompareSchedules for orders 1 and 2.
    void SortByColumn(ui::VSFlexGrid& grid, int32_t col, int32_t order);
    bool IsScheduleKey(const std::string& key) const;

    core::EventGuard guard_{"frmMDIAuditSystem"};

    int32_t view_ = -1;
    bool viewAuditTree_ = true;
    int32_t sortCol_ = 0;
    int16_t sortOrder_ = 0;
    int32_t sortDirection_ = 0;
    bool regCall_ = false;

    std::unique_ptr<clsTreeEx> systemTree_, auditTree_;
    std::shared_ptr<vrdeng50::clsApplication> applctn_;
    std::shared_ptr<vrdeng50::clsDatabases> m_Databases;
    std::shared_ptr<clsAgentGroup> m_AgentsRoot;
    int applctnToken_ = 0, databasesToken_ = 0, agentsToken_ = 0, mainToken_ = 0;
    bool mainBound_ = false;
    bool m_StatusCreated = false;

    float m_SplitRatio = 0.4f;
    float m_SplitterGrabY = 0;
    bool m_Loaded = false;
    bool m_FirstActivation = false;
    bool m_LoadedOutsideTestMode = false;
    // Set by every build of a view; the first activation builds only when nothing did since the load.
    bool drawnSinceLoad_ = false;
    // Set with View: the grid takes the focus once it is shown.
    bool focusPending_ = false;

    // The compare column of the Compare event (0, never changed) and, while a
    // header sort of a schedule column runs, that column and its direction.
    int16_t compareCol_ = 0;
    int32_t scheduleSortCol_ = -1;
    bool scheduleSortDescending_ = false;

    FillCache* fill_ = nullptr;
};
