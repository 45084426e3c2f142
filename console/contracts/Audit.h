// The System Audit window (one instance) as the other folders see it, in three
// roles by caller: the frame's (IAuditViewState: view, sort, toolbars), the
// dialogs' (IAuditChanges: what they report after a change, in the layout the
// window shows) and the self-tests' (IAuditSelfTest: what they read of the
// grid view). The window implements all three; a caller, or a test's stand-in,
// names the one role it uses:
//
//   if (auto* audit = frame::LoadedAuditWindow()) audit->RefreshMachineCells(machine, machine->Name());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsAgent;
class clsAgentGroup;
class clsDatabase;
class clsLogPlatformInstance;
class clsSchedule;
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

namespace wnd {
inline constexpr WindowName AuditSystem{"frmMDIAuditSystem", "The System Audit window"};
}

// What the frame sets and reads: the view, its sort, the toolbars.
class IAuditViewState : public virtual IChildWindow {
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
};

// What the dialogs tell the window after a change; a window without grids or
// trees does nothing.
class IAuditChanges : public virtual IChildWindow {
  public:
    // The same three as the frame's (one implementation answers both): the grid
    // view shown, the reload of system (1) and/or audit (2) data, the redraw of
    // the grid view.
    virtual int32_t View() = 0;
    virtual void ViewRefresh(uint8_t flags) = 0;
    virtual void RedrawGridView() = 0;
    // Every cell holding this schedule object; kind "Load Schedule" or "Collect Schedule".
    virtual void UpdateScheduleCells(const std::string& kind,
                                     const std::shared_ptr<vrdeng50::clsSchedule>& schedule) {}
    // Image, status, last load, load schedule (and data processing) of the database.
    virtual void RefreshDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& database) {}
    virtual void RefreshSystemGroupCells(const std::shared_ptr<vrdeng50::clsAgentGroup>& group,
                                         const std::string& text) {}
    virtual void RefreshMachineCells(const std::shared_ptr<vrdeng50::clsAgent>& machine,
                                     const std::string& text) {}
    virtual void RefreshPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source,
                                      const std::string& text) {}
    // Database View: the row of a new database at the end; every row of a name out.
    virtual void AddDatabaseRow(const std::shared_ptr<vrdeng50::clsDatabase>& database) {}
    virtual void DeleteDatabaseRow(const std::string& name) {}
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
    // Renames the node and every cell showing the object; it may hand back another reference.
    virtual void RenameCell(std::shared_ptr<rt::Object>& /*object*/, const std::string& /*oldName*/,
                            const std::string& /*newName*/) {}
    // Redraws every cell of the event source (grid layout).
    virtual void UpdatePlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Adds the rows and cells of a newly created event source to the shown grid.
    virtual void AddSystemPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {
    }
    // Removes the rows showing the object (event source, machine or group) from the shown grid.
    virtual void DeleteGridRows(const std::shared_ptr<rt::Object>& /*object*/) {}
    // The source's picture and audit-profile cell in the shown grid.
    virtual void UpdatePlatformImageAndAuditProfile(
        const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/) {}
    // Whether the grid of a view (0 Machine View) is the window's active control.
    virtual bool IsGridFocused(int32_t /*view*/) { return false; }
    // The picture of the event source's node in the System tree (tree layout).
    virtual void SetPlatformNodeImage(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& /*source*/,
                                      int32_t /*image*/) {}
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
};

// What the self-tests read of the current grid view; they drive the view as the frame does.
class IAuditSelfTest : public IAuditViewState {
  public:
    // Sorts grid index by col with order as a header click would.
    virtual void testGridsort(int32_t col, int16_t order, int16_t index) {}
    virtual std::vector<std::shared_ptr<vrdeng50::clsAgent>> GetAllMachines() { return {}; }
    // The first data row whose cell in the column holds the text (whole text
    // only, or the grid's default matching); -1 when none.
    virtual int32_t SelfTestFindRow(int32_t /*col*/, const std::string& /*text*/, bool /*wholeText*/) {
        return -1;
    }
    virtual std::string SelfTestCellText(int32_t /*row*/, int32_t /*col*/) { return {}; }
    virtual std::shared_ptr<rt::Object> SelfTestCellObject(int32_t /*row*/, int32_t /*col*/) {
        return nullptr;
    }
};

// The loaded System Audit window in the role the caller uses; nullptr when it is not loaded.
template <class Role = IAuditChanges>
Role* LoadedAuditWindow() {
    return FirstLoaded<Role>();
}

}  // namespace frame
