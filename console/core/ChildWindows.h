// What the frame and the shared procedures need of the windows of later
// subsystems, as small interfaces, and the registry through which such a
// window makes itself known. The frame's vocabulary (namespace frame), kept
// below it so that the windows of every folder reach it without the frame.
//
// A window class implements its interface next to ui::FormClass and registers
// a factory under its class name from its own source file:
//
//   class frmMDIAuditSystem : public ui::FormClass<frmMDIAuditSystem>, public frame::IAuditSystemWindow
//   {...}; static frame::WindowRegistration reg{"frmMDIAuditSystem",
//       [] { return frmMDIAuditSystem::instancePtr(); }};
//
// Callers find loaded windows by interface (FirstLoaded<IAuditSystemWindow>())
// and make one through MakeWindow("frmMDIAuditSystem"); while a window is not
// part of the build, MakeWindow answers nullptr and the command tells the user
// so with TellNotAvailable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Form.h"

namespace vrdeng50 {
class clsAgent;
class clsAgentGroup;
class clsDatabase;
class clsLogPlatformInstance;
class clsPolicy;
class clsSchedule;
class clsVexilData;
}  // namespace vrdeng50

namespace rt {
class Object;
}

namespace ui {
class Node;
class ToolBarManager;
class TreeView;
}  // namespace ui

class clsTreeEx;

namespace frame {

// Class names of the frame's child windows and of the dialogs it opens.
namespace wnd {
inline constexpr std::string_view AuditSystem = "frmMDIAuditSystem";
inline constexpr std::string_view PolicyExplorer = "frmMDIPolicyExplorer";
inline constexpr std::string_view GroupingPolicy = "frmMDIGroupingPolicy";
inline constexpr std::string_view UserManagement = "frmMDIUserManagement";
inline constexpr std::string_view RealTimeAlert = "frmMDIRealTimeAlert";
inline constexpr std::string_view MailExcerpts = "frmMDIMailExcerpts";
inline constexpr std::string_view EditAlertRecipients = "frmEditAlertRecipients";
inline constexpr std::string_view PlatformProperties = "frmPlatformProperties";
inline constexpr std::string_view ExportSchedule = "frmExportSchedule";
inline constexpr std::string_view Recurrence = "frmRecurrence";
inline constexpr std::string_view Schedule = "frmSchedule";
inline constexpr std::string_view ImportLogs = "frmImportLogs";
inline constexpr std::string_view Upgrade = "frmUpgrade";
inline constexpr std::string_view GetUrl = "frmGetUrl";
inline constexpr std::string_view NewPolicy = "frmNewPolicy";
inline constexpr std::string_view SelectAutoPolicy = "frmSelectAutoPolicy";
inline constexpr std::string_view PasswordProperty = "frmPasswordProperty";
inline constexpr std::string_view AddGemDb = "frmAddGemDb";
inline constexpr std::string_view SetSchedules = "frmSetSchedules";
inline constexpr std::string_view DBProperties = "frmDBProperties";
inline constexpr std::string_view LoadDBWizard = "frmLoadDBWizard";
inline constexpr std::string_view DelGEMDBWizard = "frmDelGEMDBWizard";
}  // namespace wnd

// Every child window of the frame.
class IChildWindow {
  public:
    virtual ~IChildWindow() = default;
    // The window itself.
    virtual ui::Form& Window() = 0;
    // Sets the frame's commands for this window (DisableAllMenus, then SetMenuState).
    virtual void UpdateMenus() {}
    // Around the frame's placing and showing of the window.
    virtual void PrepareRedraw() {}
    virtual void CompleteRedraw() {}
    // (Named apart from ui::Form::IsLoaded, which a window class also has.)
    bool IsWindowLoaded() { return Window().IsLoaded(); }
};

// The System Audit window (one instance).
class IAuditSystemWindow : public IChildWindow {
  public:
    // Takes the engine's databases collection and its events again, when it holds one.
    virtual void RebindDatabaseEvents() = 0;
    // Reloads the system (1) and/or audit (2) data from the server; 3 both.
    virtual void ViewRefresh(uint8_t flags) = 0;
    // The grid view shown: 0 machines, 1 event sources, 2 databases, -1 none yet.
    virtual int32_t View() = 0;
    virtual void SetView(int32_t view) = 0;
    virtual int32_t SortCol() = 0;
    virtual void SetSortCol(int32_t col) = 0;
    virtual int16_t SortOrder() = 0;
    virtual void SetSortOrder(int16_t order) = 0;
    virtual int32_t Sortdirection() = 0;
    virtual void SetSortdirection(int32_t direction) = 0;
    virtual void SetRegCall(bool on) = 0;
    virtual void RedrawGridView() = 0;
    virtual void ResizeControls() = 0;
    // The window's own toolbar control.
    virtual ui::ToolBarManager& ToolBars() = 0;

    // The cells of the shown grid view that the dialogs rewrite after a change
    // (a window without grids does nothing).
    // Every cell holding this schedule object; kind "Load Schedule" or "Collect Schedule".
    virtual void UpdateScheduleCells(const std::string& kind, const std::shared_ptr<vrdeng50::clsSchedule>& schedule) {}
    // Image, status, last load, load schedule (and data processing) of the database.
    virtual void RefreshDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& database) {}
    virtual void RefreshSystemGroupCells(const std::shared_ptr<vrdeng50::clsAgentGroup>& group, const std::string& text) {}
    virtual void RefreshMachineCells(const std::shared_ptr<vrdeng50::clsAgent>& machine, const std::string& text) {}
    virtual void RefreshPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source, const std::string& text) {}
    // Database View: the row of a new database at the end; every row of a name out.
    virtual void AddDatabaseRow(const std::shared_ptr<vrdeng50::clsDatabase>& database) {}
    virtual void DeleteDatabaseRow(const std::string& name) {}
    // Self-test hook: sorts grid index by col with order as a header click would.
    virtual void testGridsort(int32_t col, int16_t order, int16_t index) {}
    // Switches a timer of the window on or off (1: the automatic update).
    virtual void ToggleTimer(int32_t /*index*/, bool /*on*/) {}
    // Clears and rebuilds the System tree from the engine's machine groups.
    virtual void RedrawSysTree() {}
    // Reloads the system data and redraws the System tree or, in the grid layout, the grid view.
    virtual void RefreshSystem() {}
    // The same for the audit data and the Audit tree.
    virtual void RefreshAudit() {}
    // RefreshSystem for the Machine and Event Source Views, RefreshAudit for the Database View.
    virtual void RefreshView() {}
    // Redraws the Audit tree while the window is loaded.
    virtual void RedrawAudit() {}
    // The Audit tree's wrapper; nullptr when none.
    virtual clsTreeEx* AuditTreeWrapper() { return nullptr; }
    // What the event-source dialog of a database tells the window (both layouts).
    virtual void AddAuditPlatformCells(const std::shared_ptr<vrdeng50::clsDatabase>& /*database*/,
                                       const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    virtual void DeleteDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& /*database*/,
                                     const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Message 85 (Yes/No) before a database's load schedule goes to Never;
    // defaultAnswer in the unit-test mode.
    virtual int32_t AskLoadScheduleNever(const std::string& /*databaseName*/, int32_t defaultAnswer) {
        return defaultAnswer;
    }
    // Runs the automatic update at once.
    virtual void AutomaticUpdateNow() {}
    // What the event source dialogs tell the window after a change.
    // Renames the node and every cell showing the object; it may hand back another reference.
    virtual void RenameCell(std::shared_ptr<rt::Object>& /*object*/, const std::string& /*oldName*/,
                            const std::string& /*newName*/) {}
    // Redraws every cell of the event source (grid layout).
    virtual void UpdatePlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Adds the rows and cells of a newly created event source to the shown grid.
    virtual void AddSystemPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Removes the rows showing the object (event source, machine or group) from the shown grid.
    virtual void DeleteGridRows(const std::shared_ptr<rt::Object>& /*object*/) {}
    // The source's picture and audit-profile cell in the shown grid.
    virtual void UpdatePlatformImageAndAuditProfile(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Whether the grid of a view (0 Machine View) is the window's active control.
    virtual bool IsGridFocused(int32_t /*view*/) { return false; }
    // The picture of the event source's node in the System tree (tree layout).
    virtual void SetPlatformNodeImage(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/,
                                      int32_t /*image*/) {}

    // What the machine dialogs tell the window after a change, in the layout it
    // shows (tree layout: its System tree; grid layout: the grid views).
    // The System tree's wrapper (pointer form of SystemTree) and control; nullptr when none.
    virtual clsTreeEx* SystemTreeWrapper() { return nullptr; }
    virtual ui::TreeView* SystemTreeView() { return nullptr; }
    // Adds the machine's node, with its event-source nodes, under its group's node.
    virtual ui::Node* AddSystemMachineNode(const std::shared_ptr<vrdeng50::clsAgent>&) { return nullptr; }
    // The engine object of the active cell of a grid view, or nullptr.
    virtual std::shared_ptr<rt::Object> GetActiveCellObject(int32_t /*view*/) { return nullptr; }
    virtual void AddSystemGroupCells(const std::shared_ptr<vrdeng50::clsAgentGroup>&) {}
    virtual void MoveToGroup(const std::shared_ptr<vrdeng50::clsAgent>&,
                             const std::shared_ptr<vrdeng50::clsAgentGroup>&) {}
    virtual void MoveToRoot(const std::shared_ptr<vrdeng50::clsAgent>&) {}
    virtual void ChangeObjectImage(const std::shared_ptr<vrdeng50::clsAgent>&, int32_t /*image*/) {}

    // What the self-tests read of the current grid view.
    virtual std::vector<std::shared_ptr<vrdeng50::clsAgent>> GetAllMachines() { return {}; }
    // The first data row whose cell in the column holds the text (whole text
    // only, or the grid's default matching); -1 when none.
    virtual int32_t SelfTestFindRow(int32_t /*col*/, const std::string& /*text*/, bool /*wholeText*/) { return -1; }
    virtual std::string SelfTestCellText(int32_t /*row*/, int32_t /*col*/) { return {}; }
    virtual std::shared_ptr<rt::Object> SelfTestCellObject(int32_t /*row*/, int32_t /*col*/) { return nullptr; }
};

// The Policy Explorer (one instance).
class IPolicyExplorerWindow : public IChildWindow {
  public:
    virtual int32_t SelectedNodeIndex() = 0;
    virtual void SetSelectedNodeIndex(int32_t index) = 0;
};

// A policy editor (one window per open policy).
class IGroupingPolicyWindow : public IChildWindow {
  public:
    virtual std::shared_ptr<vrdeng50::clsPolicy> Policy() = 0;
    virtual void SetPolicy(std::shared_ptr<vrdeng50::clsPolicy> policy) = 0;
    // Shows or hides its own toolbar band "Grouping" or "Rules".
    virtual void GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible) = 0;
    virtual void FindFirst(const std::string& text, bool matchCase, bool wholeWord) = 0;
    virtual ui::ToolBarManager& ToolBars() = 0;
};

// User management (one instance).
class IUserManagementWindow : public IChildWindow {
  public:
    // The databases of the user lists changed (grant or revoke of all users).
    virtual void UpdateUserDatabases() {}
};

// Alert Maintenance (one instance).
class IRealTimeAlertWindow : public IChildWindow {};

// Mail and excerpt settings (one instance).
class IMailExcerptsWindow : public IChildWindow {
  public:
    virtual void SetVexilData(std::shared_ptr<vrdeng50::clsVexilData> data) = 0;
};

// ---- registry -----------------------------------------------------------------

// Makes the window: its default instance for a kind with one instance, a new
// window for the policy editor.
using WindowFactory = std::function<std::shared_ptr<ui::Form>()>;

void RegisterWindow(std::string_view className, WindowFactory factory);
// Removes a registration (tests).
void UnregisterWindow(std::string_view className);
bool IsWindowAvailable(std::string_view className);
// The window made by the registered factory; nullptr when the class is not in this build.
std::shared_ptr<ui::Form> MakeWindow(std::string_view className);

// The window made by the registered factory as the interface it implements;
// nullptr when the class is not in this build or does not implement it.
template <class I>
std::shared_ptr<I> MakeWindowAs(std::string_view className) {
    return std::dynamic_pointer_cast<I>(MakeWindow(className));
}

// Registers at static initialisation.
struct WindowRegistration {
    WindowRegistration(std::string_view className, WindowFactory factory) {
        RegisterWindow(className, std::move(factory));
    }
};

// What a person calls the window: "The System Audit window", "The Policy Explorer", ...
std::string WindowDisplayName(std::string_view className);
// "<display name> is not available in this build."
std::string NotAvailableText(std::string_view className);
// Tells the user, in an information box, that the window is not available in this build.
void TellNotAvailable(std::string_view className);

// The loaded windows implementing an interface, in load order.
template <class I>
std::vector<I*> LoadedWindows() {
    std::vector<I*> out;
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<I*>(f.get())) out.push_back(w);
    return out;
}
template <class I>
I* FirstLoaded() {
    for (auto& f : ui::Forms())
        if (auto* w = dynamic_cast<I*>(f.get())) return w;
    return nullptr;
}

}  // namespace frame
