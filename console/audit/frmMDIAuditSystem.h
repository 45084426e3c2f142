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
#include <utility>
#include <vector>

#include "audit/clsStatus.h"
#include "contracts/Audit.h"
#include "core/EventGuard.h"
#include "core/clsTreeEx.h"
#include "ui/Grid.h"
#include "ui/UI.h"

class clsMyClipboardStr;

namespace vrdeng50 {
class clsApplication;
class clsDatabases;
}  // namespace vrdeng50

// (IAuditSelfTest brings the frame's role, IAuditViewState.)
class frmMDIAuditSystem : public ui::FormClass<frmMDIAuditSystem>,
                          public frame::IAuditChanges,
                          public frame::IAuditSelfTest {
  public:
    template <class T>
    using Ptr = std::shared_ptr<T>;
    using clsAgent = vrdeng50::clsAgent;
    using clsAgentGroup = vrdeng50::clsAgentGroup;
    using clsDatabase = vrdeng50::clsDatabase;
    using clsLogPlatformInstance = vrdeng50::clsLogPlatformInstance;
    using clsSchedule = vrdeng50::clsSchedule;

    // The toolbar layout, $XDG_CONFIG_HOME/vorlane/SystemAuditLayout.cfg.
    static std::string LayoutFile();
    static constexpr int32_t kMachineView = 0, kEventSourceView = 1, kDatabaseView = 2;
    // The system tree, the audit tree and the hidden copy of the system tree.
    static constexpr int TreeSystem = 0, TreeAudit = 1, TreeBackup = 2;
    // The blinking of changed items, the automatic update.
    static constexpr int TimerBlink = 0, TimerUpdate = 1;
    // The splitter between the trees and the bar shown while it is dragged.
    static constexpr int FrameSplitter = 0, FrameSplitterBar = 1;
    // The captions over the trees.
    static constexpr int LabelSystem = 0, LabelAudit = 1;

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

    // ---- IChildWindow / IAuditViewState, IAuditChanges, IAuditSelfTest
    // -------------------------------------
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
    clsTreeEx* AuditTreeWrapper() override { return &AuditTree(); }
    int32_t AskLoadScheduleNever(const std::string& databaseName, int32_t defaultAnswer) override {
        return ShowLoadScheduleNeverQuestionnaire(databaseName, defaultAnswer);
    }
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
    // The row's schedule as a key in the order CompareSchedules gives (the grid sorts by keys).
    void GridViews_SortNumberKey(int Index, int32_t Row, ui::NumberKey& Key);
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
    void AddSystemPlatformCells(const Ptr<clsLogPlatformInstance>& source) override;
    void AddAuditPlatformCells(const Ptr<clsDatabase>& database,
                               const Ptr<clsLogPlatformInstance>& source) override;
    void DeleteGridRows(const rt::ObjectPtr& object) override;
    // result: 0 not the source's row, 1 row removed, 2 cells blanked; stop ends the caller's search.
    void RemovePlatformFromRow(const Ptr<clsLogPlatformInstance>& source, int32_t row, int32_t& result,
                               bool& stop);
    void RemoveDatabaseFromRow(const Ptr<clsDatabase>& database, const Ptr<clsLogPlatformInstance>& source,
                               int32_t row, int32_t& result, bool& stop);
    void DeleteDatabaseCells(const Ptr<clsDatabase>& database,
                             const Ptr<clsLogPlatformInstance>& source) override;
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
    // The first row from startRow (-1: the first data row) showing the source's
    // machine name whose cells in the columns given show the texts given; -1 when
    // none. Through the machine's rows, the few of the grid.
    int32_t FindMachineRow(ui::VSFlexGrid& grid, const Ptr<clsLogPlatformInstance>& source, int32_t startRow,
                           std::initializer_list<std::pair<int32_t, const std::string*>> cells);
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

    // ---- grid mouse, keys and in-cell editing --------------------------------------
    void GridViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void GridViews_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void GridViews_Click(int Index);
    void GridViews_DblClick(int Index);
    void GridViews_KeyDown(int Index, int& KeyCode, int Shift);
    void GridViews_GotFocus(int Index);
    // The context menu of the shown grid's active cell and its default entry, its
    // entries' states set (no menu: nullptr).
    std::pair<ui::Menu*, ui::Menu*> ChooseGridMenu(int Index);
    void BeginCellEdit(int Index);
    void GridViews_BeforeEdit(int Index, int32_t Row, int32_t Col, bool& Cancel);
    void GridViews_StartEdit(int Index, int32_t Row, int32_t Col, bool& Cancel);
    void GridViews_ValidateEdit(int Index, int32_t Row, int32_t Col, bool& Cancel);
    void GridViews_AfterEdit(int Index, int32_t Row, int32_t Col);
    std::string GetComboList(const rt::ObjectPtr& object, const std::string& key);
    static std::string StripTrailingSeparator(std::string text);
    Ptr<clsAgentGroup> FindGroupByName(const std::string& name);
    Ptr<clsDatabase> FindGemDatabaseByName(const std::string& name);
    // Message 85 before a GEM database loses its last event source: 6 Yes, 7 No
    // (the default answer without asking in the unit-test mode).
    static int32_t ShowLoadScheduleNeverQuestionnaire(const std::string& databaseName, int32_t defaultAnswer);
    // Self-tests of the in-cell editing.
    bool unit_testRemoteEvtSource_MachineGroupDeactive_MV(std::string& message);
    bool unit_testRemoteEvtSource_MachineGroupDeactive_EV(std::string& message);
    bool unit_testGridViewColumnChange(std::string& message);
    bool unit_testGridViewBeforeEdit(std::string& message);
    bool unit_testEditEventSourceF2(std::string& message);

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

    // ---- the user's work in the trees ---------------------------------------------------
    void TreeViews_BeforeLabelEdit(int Index, bool& Cancel);
    void TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void TreeViews_Collapse(int Index, ui::Node& node);
    void TreeViews_Expand(int Index, ui::Node& node);
    void TreeViews_GotFocus(int Index);
    void TreeViews_KeyDown(int Index, int& KeyCode, int Shift);
    void TreeViews_KeyPress(int Index, int& KeyAscii);
    void TreeViews_MouseMove(int Index, int Button, int Shift, float x, float y);
    void TreeViews_MouseDown(int Index, int Button, int Shift, float x, float y);
    void TreeViews_NodeClick(int Index, ui::Node& node);
    bool SelectedMachineExists();
    // The node of the last button press in either tree, and the Audit tree's node
    // clicked last; nullptr when none, or when that node has been removed since.
    ui::Node* PressedNode();
    ui::Node* LastAuditNode();

    // ---- drag and drop and the clipboard's records ----------------------------------------
    // record: nullptr with check-only. Effects: 0 none, 1 copy, 2 move, 3 either.
    bool CopySysTreeNode(clsMyClipboardStr* record, ui::Node* node, int32_t& effect, bool move,
                         bool checkOnly);
    bool CopyAudTreeNode(clsMyClipboardStr* record, ui::Node* node, int32_t& effect, bool checkOnly);
    bool PasteSysTreeNode(clsMyClipboardStr& record, ui::Node* target, int32_t& effect, bool drag,
                          bool checkOnly);
    bool PasteAudTreeNode(clsMyClipboardStr& record, ui::Node* target, int32_t& effect, bool checkOnly);
    void TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects);
    void TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float x, float y, int State);
    void TreeViews_OLEDragDrop(int Index, ui::DataObject& Data, int32_t& Effect, int Button, int Shift,
                               float x, float y);
    void TreeViews_OLECompleteDrag(int Index, int32_t& Effect);
    ui::Node* AddMachineToDatabase(const Ptr<clsDatabase>& database, const Ptr<clsAgent>& machine);
    ui::Node* AddPlatformToDatabase(const Ptr<clsDatabase>& database,
                                    const Ptr<clsLogPlatformInstance>& source);
    void RemoveMachineFromDatabase(const Ptr<clsDatabase>& database, const Ptr<clsAgent>& machine);
    void RemovePlatformFromDatabase(const Ptr<clsDatabase>& database,
                                    const Ptr<clsLogPlatformInstance>& source);

    // ---- trees (built by the tree layout's own procedures) ---------------------------
    void RedrawSysTree() override;
    void RedrawAudTree();
    ui::Node* AddSystemMachineNode(const Ptr<clsAgent>& machine) override;
    // The node bound to machine among the direct children of the database's node; nullptr when none.
    ui::Node* GetDatabaseMachineNode(const Ptr<clsDatabase>& database, const rt::ObjectPtr& machine);
    ui::Node* AddDatabasePlatformNode(const Ptr<clsDatabase>& database,
                                      const Ptr<clsLogPlatformInstance>& source);
    clsTreeEx* SystemTreeWrapper() override;
    ui::TreeView* SystemTreeView() override;
    void SetPlatformNodeImage(const Ptr<clsLogPlatformInstance>& source, int32_t image) override;
    // A GEM database's node image by status; direction 0 or 1 for a blinking one, else -1.
    static int32_t DatabaseNodeImage(int32_t status, int32_t& blinkDirection);

    // ---- status events and blinking database nodes -----------------------------------
    struct BlinkEntry {
        ui::Ref<ui::Node> node;
        int64_t handle = 0;
        int32_t direction = 0;
    };
    // action 0 add (value: direction), 1 remove, 2 reset.
    void UpdateAnimationNodeList(int32_t action, int32_t value, ui::Node* node);
    const std::vector<BlinkEntry>& BlinkList() const { return m_BlinkList; }
    // Initialises the named status objects; neither named: both.
    void InitStatusObjects(bool system, bool audit);
    void m_AgentsRoot_ChangeAgentStatus(const Ptr<clsAgent>& machine);
    void m_Databases_ChangeStatus(const Ptr<clsDatabase>& database);
    // A database's new status in the Audit tree: its picture, blinking while it loads or clears.
    void ShowDatabaseStatusInTree(const Ptr<clsDatabase>& database);
    clsStatusSystem* StatusSystem() const { return m_StatusSystem.get(); }
    clsStatusAudit* StatusAudit() const { return m_StatusAudit.get(); }

    // ---- refresh, automatic update and reconnection ------------------------------------
    void ToggleTimer(int32_t index, bool enabled) override;
    void RefreshView() override;
    void RefreshSystem() override;
    void RefreshAudit() override;
    void RedrawAudit() override;
    // Runs the automatic update now; inside a running one, marks one more run after it.
    void AutomaticUpdateNow() override;
    void AutomaticUpdate();
    void Timers_Timer(int Index);
    int32_t m_LastUpdateInterval = 0;

    // ---- commands (check-only: only answer whether the command could run) ---------
    void SystemAddMachine(bool& checkOnly, bool& answer);
    void SystemAddMachineAgent(bool& checkOnly, bool& answer);
    void SystemAddEventSource(bool& checkOnly, bool& answer);
    void SystemAddRealTimeEventSource(bool& checkOnly, bool& answer);
    // Why the command does not apply now (shown where it is pointed at), empty when it does.
    std::string AddRealTimeSourceRefusal();
    std::string UndoRealTimeDatabaseRefusal();
    Ptr<clsAgent> SelectedMachine();
    Ptr<clsDatabase> RealTimeDatabase();
    void SystemAddUserInformationSource(bool& checkOnly, bool& answer);
    void SystemCreateGroup(bool& checkOnly, bool& answer);
    void SystemRenameGroup(bool& checkOnly, bool& answer);
    void ShowProperties(bool& checkOnly, bool& answer);
    void MachinePropertiesByID(bool& checkOnly, bool& answer);
    void AuditAddRemovePlatforms(bool& checkOnly, bool& answer);
    void SystemDeleteEventSource(bool& checkOnly, bool& answer);
    void AuditRemoveEventSource(bool& checkOnly, bool& answer);
    void RemoveEventSourceFromDatabase(bool& checkOnly, const Ptr<clsLogPlatformInstance>& source,
                                       bool& answer);
    // The shown grid after source left database: the first row holding the pair is handled.
    void RemoveDatabaseFromRows(const Ptr<clsDatabase>& database, const Ptr<clsLogPlatformInstance>& source);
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
    // The clipboard commands, in the trees.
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
    bool unit_testAutomaticUpdate(std::string& message);
    bool unit_testToggleTimer(std::string& message);
    bool unit_testViewRefresh(std::string& message);
    bool unit_testAuditProfileAutoUpdate(std::string& message);
    bool unit_testReconnectAndEvent(std::string& message);
    bool unit_testLastCollectColumn(std::string& message);
    // The user information source wizard's rule of Next on its property step.
    bool unit_testAddUserInfoSourceWizard(std::string& message);

    // ---- state other Parts of the window read --------------------------------------
    bool Loaded() const { return m_Loaded; }
    bool FirstActivationPending() const { return m_FirstActivation; }
    bool LoadedOutsideTestMode() const { return m_LoadedOutsideTestMode; }
    float SplitRatio() const { return m_SplitRatio; }
    bool m_MenuClicked = false;
    const void* menuClickedNode_[2] = {nullptr, nullptr};  // each tree's selection the last command left
    bool m_ClickPending = false;
    bool m_EditStarted = false;
    bool m_EditAllowed = false;
    // The last single click's cell ((-1, -1) once it started an edit) and the last link cell.
    int32_t m_LastClickRow = 0, m_LastClickCol = 0;
    int32_t m_LinkRow = 0, m_LinkCol = 0;
    int32_t m_UpdateTicks = 0;
    bool m_UpdateRunning = false;

  protected:
    void Design() override;

  private:
    struct FillCache;
    class FillScope;
    void PlaceUpperPane(float left, float top, float width, float height);
    void PlaceLowerPane(float left, float top, float width, float height);
    void BindGridInput();
    void TakeFocusFromGrid();
    // No drop-down list, the cell selected again, m_EditStarted False; endEditing
    // also closes an open editor (without writing) and ends the grid's editing.
    void ResetEditMode(int Index, bool endEditing, const char* procedure);
    void MoveSourceBetweenDatabases(int Index, int32_t Row, int32_t Col, const Ptr<clsDatabase>& oldDatabase,
                                    const std::string& text);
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
    // The tree events' bindings (made by the constructor) and what they remember.
    void BindTreeEvents();
    void FocusWindow();
    // The context menu of the selected node of tree Index, its entries set by the user's roles.
    void ShowTreeMenu(int Index);
    // Expands the tree's first node keeping its image (a redraw's own expand swaps none).
    void ExpandRoot(int Index);
    bool expandingRoot_ = false;
    std::shared_ptr<ui::Node> pressedNode_, lastAuditNode_;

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

    void AddGroupNodes(ui::Node& parent, const Ptr<clsAgentGroup>& group);
    void EnsureStatusObjects();
    void BindDatabases();
    void BindAgentsRoot();
    void BlinkStep();
    void RecoverUpdate(int32_t number, bool systemMark, bool auditMark);
    void ReconnectFailed(int32_t message);
    std::vector<BlinkEntry> m_BlinkList;
    std::unique_ptr<clsStatus> m_Status;
    std::unique_ptr<clsStatusSystem> m_StatusSystem;
    std::unique_ptr<clsStatusAudit> m_StatusAudit;
    // Asked for while an update was suspended in a yield: one more run after it.
    bool m_UpdateAgain = false;
};
