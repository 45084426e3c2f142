// The grid views' mouse and keys: selection, context menus with their entry
// states, the reporting link of loaded GEM databases, tooltips, the slow second
// click that starts an in-cell edit, the double click's default command.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "rt/Error.h"
#include "ui/EventLoop.h"

namespace {

using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;

// Gives null both for a null object and for one of another type, so callers test the result
// instead of asking for the type first.
template <class T>
std::shared_ptr<T> MouseAs(const rt::ObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}

using audit::ClassOf;

// An empty cell or another kind of object gives false before type and status are read. The link
// tooltip and the Shift click share this test, so they agree on which cells are links.
bool IsLoadedGemDatabase(const rt::ObjectPtr& o) {
    auto db = MouseAs<clsDatabase>(o);
    return db && db->DatabaseType() == 1 && db->Status() == 4;
}

constexpr int32_t kBlack = 0;
constexpr int32_t kLinkBlue = 0xFF0000;  // red 0, green 0, blue 255

// Turns without the clock moving after which a wait ends: a clock that does not
// run (headless, nobody moving it) would otherwise hold the click forever.
constexpr int kStillClockTurns = 200000;

}  // namespace

// One set of handlers serves the grids of all views, with the view's index as first argument. The
// lambdas hold this, so they must not be called once the window is gone.
void frmMDIAuditSystem::BindGridInput() {
    GridViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        GridViews_MouseDown(i, b, s, x, y);
    };
    GridViews.on.MouseMove = [this](int i, int b, int s, float x, float y) {
        GridViews_MouseMove(i, b, s, x, y);
    };
    GridViews.on.Click = [this](int i) { GridViews_Click(i); };
    GridViews.on.DblClick = [this](int i) { GridViews_DblClick(i); };
    // The key code is passed on by reference, so a change made in the handler gets back to the
    // caller; cancel in the edit events below works the same way.
    GridViews.on.KeyDown = [this](int i, int& key, int shift) { GridViews_KeyDown(i, key, shift); };
    GridViews.on.GotFocus = [this](int i) { GridViews_GotFocus(i); };
    GridViews.on.BeforeEdit = [this](int i, int32_t r, int32_t c, bool& cancel) {
        GridViews_BeforeEdit(i, r, c, cancel);
    };
    GridViews.on.StartEdit = [this](int i, int32_t r, int32_t c, bool& cancel) {
        GridViews_StartEdit(i, r, c, cancel);
    };
    GridViews.on.ValidateEdit = [this](int i, int32_t r, int32_t c, bool& cancel) {
        GridViews_ValidateEdit(i, r, c, cancel);
    };
    GridViews.on.AfterEdit = [this](int i, int32_t r, int32_t c) { GridViews_AfterEdit(i, r, c); };
}

// The window becomes the frame's active child (a press on its grid).
void frmMDIAuditSystem::TakeFocusFromGrid() {
    // A failure to take the focus is swallowed, so it cannot stop the selection or the menu that
    // the callers go on to handle.
    rt::IgnoringFailure([&] {
        ui::MDIForm* frame = ui::MDIFrame();
        // Shows the window only if another child is active and this one is visible: a press in the
        // active window does not show it again, and a hidden window is not brought up.
        if (frame && frame->ActiveForm() != this && Visible()) Show();
    });
}

// The context menu of the active cell and its default entry (none: no menu),
// each of its entries enabled by its command's check-only answer.
std::pair<ui::Menu*, ui::Menu*> frmMDIAuditSystem::ChooseGridMenu(int Index) {
    auto& popup = frmPopup::instance();
    using Command = void (frmMDIAuditSystem::*)(bool&, bool&);
    // Wraps a command into a check without running it now. When the check is called, the command
    // gets checkOnly as true and only answers whether it is available.
    auto asks = [this](Command command) {
        return [this, command] {
            bool checkOnly = true, answer = false;
            (this->*command)(checkOnly, answer);
            return answer;
        };
    };
    // Delete takes the check-only flag as an argument and returns its answer, so it does not fit
    // asks. With false, as the Delete key passes it, it carries the deletion out.
    auto deletes = [this] { return Delete(true); };
    using Check = std::function<bool()>;
    // Each branch only lists its checks; they run in the loop at the end, so just the entries of
    // the chosen menu are asked.
    std::vector<std::pair<ui::Menu*, Check>> checks;
    ui::Menu *menu = nullptr, *entry = nullptr;

    ui::VSFlexGrid& grid = GridViews[Index];
    // The object comes from the active cell of the current view, so callers must have the wanted
    // cell selected before they ask for a menu.
    rt::ObjectPtr object = GetActiveCellObject(view_);
    const std::string cls = ClassOf(object);
    if (cls == "clsAgentGroup") {
        // A group without a parent is the root. It gets its own menu, with no check for renaming
        // or deleting.
        if (!MouseAs<clsAgentGroup>(object)->Parent()) {
            menu = &*popup.mnuAgentsRoot;
            entry = &*popup.mnuAgentsRootAddMachine;
            checks = {{&*popup.mnuAgentsRootAddMachine, asks(&frmMDIAuditSystem::SystemAddMachine)},
                      {&*popup.mnuAgentsRootCreateGroup, asks(&frmMDIAuditSystem::SystemCreateGroup)}};
        } else {
            menu = &*popup.mnuAgentGroup;
            entry = &*popup.mnuAgentGroupAddMachine;
            checks = {{&*popup.mnuAgentGroupAddMachine, asks(&frmMDIAuditSystem::SystemAddMachine)},
                      {&*popup.mnuAgentGroupCreateGroup, asks(&frmMDIAuditSystem::SystemCreateGroup)},
                      {&*popup.mnuAgentGroupRename, asks(&frmMDIAuditSystem::SystemRenameGroup)},
                      {&*popup.mnuAgentGroupDelete, deletes}};
        }
    } else if (cls == "clsAgent") {
        menu = &*popup.mnuSystemAgent;
        entry = &*popup.mnuSystemAgentProperties;
        Check anyAdd = [asks] {
            bool any = false;
            // Asks each of the four add commands. The call stands left of the || on purpose: with
            // any first, the commands after the first yes would no longer be asked.
            for (Command c : {&frmMDIAuditSystem::SystemAddMachine, &frmMDIAuditSystem::SystemAddEventSource,
                              &frmMDIAuditSystem::SystemAddRealTimeEventSource,
                              &frmMDIAuditSystem::SystemAddUserInformationSource})
                any = asks(c)() || any;
            return any;
        };
        checks = {
            {&*popup.mnuSystemAgentProperties, asks(&frmMDIAuditSystem::ShowProperties)},
            {&*popup.mnuSystemAgentAdd, anyAdd},
            {&*popup.mnuSystemAgentAddEventSource, asks(&frmMDIAuditSystem::SystemAddEventSource)},
            {&*popup.mnuSystemAgentAddPolicySource, asks(&frmMDIAuditSystem::SystemAddUserInformationSource)},
            {&*popup.mnuSystemAgentAddMachineAgent, asks(&frmMDIAuditSystem::SystemAddMachineAgent)},
            {&*popup.mnuSystemAgentDelete, deletes}};
    } else if (cls == "clsLogPlatformInstance") {
        menu = &*popup.mnuSystemPlatform;
        entry = &*popup.mnuSystemPlatformProperties;
        checks = {{&*popup.mnuSystemPlatformProperties, asks(&frmMDIAuditSystem::ShowProperties)},
                  {&*popup.mnuSystemPlatformDelete, deletes},
                  {&*popup.mnuSystemPlatformRemove, asks(&frmMDIAuditSystem::AuditRemoveEventSource)},
                  {&*popup.mnuSystemPlatformAddEventSource, asks(&frmMDIAuditSystem::SystemAddEventSource)},
                  {&*popup.mnuSystemPlatformAddUserInformationSource,
                   asks(&frmMDIAuditSystem::SystemAddUserInformationSource)}};
    } else if (cls == "clsDatabase") {
        // A database of another type leaves menu null, so no context menu opens for it.
        if (MouseAs<clsDatabase>(object)->DatabaseType() == 1) {
            menu = &*popup.mnuDatabase;
            entry = &*popup.mnuDatabaseLoadNow;
            checks = {
                {&*popup.mnuDatabaseLoadNow, asks(&frmMDIAuditSystem::AuditLoadNow)},
                {&*popup.mnuDatabaseUnload, asks(&frmMDIAuditSystem::AuditUnload)},
                {&*popup.mnuDatabaseSetSchedules, asks(&frmMDIAuditSystem::AuditSetSchedules)},
                {&*popup.mnuDatabaseAddRemoveEventSources, asks(&frmMDIAuditSystem::AuditAddRemovePlatforms)},
                {&*popup.mnuDatabaseProperties, asks(&frmMDIAuditSystem::ShowProperties)},
                {&*popup.mnuDatabaseDelete, deletes},
                {&*popup.mnuDatabasePolicy, asks(&frmMDIAuditSystem::ShowDatabasePolicy)},
                {&*popup.mnuDatabaseGrantAllUsers, asks(&frmMDIAuditSystem::AuditGrantAllUsers)},
                {&*popup.mnuDatabaseRevokeAllUsers, asks(&frmMDIAuditSystem::AuditRevokeAllUsers)}};
        }
    } else if (cls == "clsSchedule") {
        // Sets only the menu. Its default entry and checks are filled in further down, for this
        // branch and for the Load Schedule column alike.
        menu = &*popup.mnuSchedule;
    } else if (cls == "Nothing") {
        // With no object in the cell, the column key decides. A column of -1 gives an empty key,
        // which matches none of the cases.
        const int32_t col = grid.Col();
        const std::string key = col >= 0 ? grid.ColKey(col) : std::string();
        if (key == "Audit Profile" && CanEditAuditProfile()) {
            menu = &*popup.mnuAuditProfile;
            entry = &*popup.mnuAuditProfileEdit;
            checks = {{&*popup.mnuAuditProfileEdit, asks(&frmMDIAuditSystem::EditAuditProfile)}};
        } else if (key == "Load Schedule" && !grid.TextMatrix(grid.Row(), grid.Col()).empty()) {
            menu = &*popup.mnuSchedule;
        } else if (key == "Data Processing") {
            // Only asks whether data processing may be set; value is never used afterwards and is
            // there because the call needs one.
            bool checkOnly = true, answer = false;
            int32_t value = 0;
            SetDataProcessing(checkOnly, value, answer);
            ui::VSFlexGrid& databases = GridViews[kDatabaseView];
            // The database is taken from column 0 of the database view's grid, while the row comes
            // from the grid that was clicked. The row is therefore checked against that grid's own
            // row count first.
            const int32_t row = grid.Row();
            auto database = row >= 0 && row < databases.Rows()
                                ? MouseAs<clsDatabase>(databases.CellObjectAt(row, 0))
                                : nullptr;
            if (answer && database) {
                menu = &*popup.mnuDataProcessing;
                entry = &*popup.mnuDataProcessingSetCollectTime;
                // Exactly one of the two entries is enabled. With ProcessData at 0, loadTime is
                // true, so the entry for collect time is on and the one for load time is off; any
                // other value turns this round.
                const bool loadTime = database->ProcessData() == 0;
                checks = {{&*popup.mnuDataProcessingSetCollectTime, [loadTime] { return loadTime; }},
                          {&*popup.mnuDataProcessingSetLoadTime, [loadTime] { return !loadTime; }}};
            }
        }
    }
    // Reached from a schedule object as well as from a filled Load Schedule cell without one, so
    // both get the same entries.
    if (menu == &*popup.mnuSchedule) {
        entry = &*popup.mnuScheduleEdit;
        checks = {{&*popup.mnuScheduleEdit, asks(&frmMDIAuditSystem::EditScheduleCell)},
                  {&*popup.mnuScheduleSetNever, asks(&frmMDIAuditSystem::SetScheduleNever)}};
    }
    // With no menu chosen the list is empty and nothing happens. Otherwise the entries get their
    // state here, before the caller opens the menu.
    for (auto& [item, check] : checks) item->Enabled = check();
    return {menu, entry};
}

void frmMDIAuditSystem::GridViews_MouseDown(int Index, int Button, int Shift, float, float) {
    guard_("GridViews_MouseDown", [&] {
        ui::VSFlexGrid& grid = GridViews[Index];
        // The cell under the pointer, which may differ from the selected one until Select has run.
        const int32_t row = grid.MouseRow(), col = grid.MouseCol();
        // Selects the pressed cell before anything else, because the menu and the link below work
        // on the active cell. A failure is ignored, since the pointer may be outside the cells.
        rt::IgnoringFailure([&] {
            grid.Select(row, col);
            grid.ShowCell(row, col);
        });
        if (row == -1) return;
        // Set before the window can take the focus: GridViews_GotFocus then uses up the flag and
        // leaves the menus alone. A left press updates them itself two lines further on.
        m_MenuClicked = true;
        if (Button == ui::vbLeftButton) {
            TakeFocusFromGrid();
            UpdateMenus();
            // Any modifier counts here, since only zero is ruled out. The link opens just for a
            // loaded GEM database, with the query built from its name.
            if (Shift != 0) {
                rt::ObjectPtr object = GetActiveCellObject(view_);
                if (IsLoadedGemDatabase(object))
                    OpenVexilHotlink(VexilCatalogQuery(MouseAs<clsDatabase>(object)->Name()));
            }
        } else if (Button == ui::vbRightButton) {
            TakeFocusFromGrid();
            // menu is null when the cell has no context menu, and then nothing pops up; entry is
            // shown as the menu's default.
            auto [menu, entry] = ChooseGridMenu(Index);
            if (menu) PopupMenu(*menu, ui::vbPopupMenuRightButton, std::nullopt, std::nullopt, entry);
        }
    });
}

void frmMDIAuditSystem::GridViews_MouseMove(int Index, int, int Shift, float, float) {
    try {
        ui::VSFlexGrid& grid = GridViews[Index];
        // Cleared first, so the early return for a pointer outside the cells leaves no old tooltip
        // behind.
        grid.ToolTipText = "";
        const int32_t row = grid.MouseRow(), col = grid.MouseCol();
        if (row == -1 || col == -1) return;
        rt::ObjectPtr object;
        // A failed lookup leaves object null, and the cell is then treated like one without a
        // database.
        rt::IgnoringFailure([&] { object = grid.CellObjectAt(row, col); });
        if (auto db = MouseAs<clsDatabase>(object)) {
            if (IsLoadedGemDatabase(db)) {
                grid.ToolTipText = "<Shift> Vexil Hotlink";
                // Needs Shift alone. With Ctrl held as well the value is 3, and the cell goes back
                // to plain black text.
                const bool link = Shift == 1;
                grid.SetCell(ui::flexcpFontUnderline, row, col, rt::Variant(link));
                if (link) {
                    // Remembers the cell drawn as a link, so that a later move can restore it once
                    // the pointer is elsewhere.
                    m_LinkRow = row;
                    m_LinkCol = col;
                    grid.SetCell(ui::flexcpForeColor, row, col, rt::Variant(kLinkBlue));
                } else {
                    grid.SetCell(ui::flexcpForeColor, row, col, rt::Variant(kBlack));
                }
            } else {
                grid.ToolTipText = "";
                grid.SetCell(ui::flexcpFontUnderline, row, col, rt::Variant(false));
                grid.SetCell(ui::flexcpForeColor, row, col, rt::Variant(kBlack));
            }
        } else {
            grid.ToolTipText = "";
            // Leaves the title row and the first column untouched, so their own font and colour
            // are not overwritten.
            if (row > 0 && col > 0) {
                grid.SetCell(ui::flexcpFontUnderline, row, col, rt::Variant(false));
                grid.SetCell(ui::flexcpForeColor, row, col, rt::Variant(kBlack));
            }
        }
        // Comes after the database branch, so in the machine column this text replaces whatever
        // was set above. An image index without a case gives an empty tooltip.
        if (col == MachineColumn()) {
            switch (PublicsVrdgui::GetAgentImageIndex(object)) {
                case 22:
                    grid.ToolTipText = "Audited machine";
                    break;
                case 34:
                    grid.ToolTipText = "Server machine";
                    break;
                case 52:
                    grid.ToolTipText = "Audited machine disconnected";
                    break;
                case 60:
                    grid.ToolTipText = "Remotely audited machine";
                    break;
                default:
                    grid.ToolTipText = "";
                    break;
            }
        }
        // Restores the last link cell once the pointer is on another one: with the link at row 3
        // and the pointer now at row 4 of the same column, row 3 loses its underline and blue. The
        // bounds are checked because the grid may have fewer rows or columns by now.
        if ((m_LinkRow != row || m_LinkCol != col) && m_LinkRow >= 0 && m_LinkCol >= 0 &&
            m_LinkRow < grid.Rows() && m_LinkCol < grid.Cols()) {
            grid.SetCell(ui::flexcpFontUnderline, m_LinkRow, m_LinkCol, rt::Variant(false));
            grid.SetCell(ui::flexcpForeColor, m_LinkRow, m_LinkCol, rt::Variant(kBlack));
        }
    } catch (...) {
        // The error goes to the trace only and is then cleared, so a failure that comes back with
        // every mouse move does not reach the user each time.
        rt::CaptureCurrentException();
        auto& e = rt::Err();
        guard_.TraceOnly("GridViews_MouseMove " + std::to_string(e.Number) + ": " + e.Description);
        e.Clear();
    }
}

void frmMDIAuditSystem::GridViews_Click(int Index) {
    guard_("GridViews_Click", [&] {
        ui::VSFlexGrid& grid = GridViews[Index];
        // Has to be set before the wait: GridViews_DblClick clears it from inside DoEvents, and
        // that is how the loop learns that the click was half of a double click.
        m_ClickPending = true;
        rt::IgnoringFailure([&] {
            const int64_t t0 = ui::Now();
            int64_t last = t0;
            int still = 0;
            while (true) {
                // Other handlers run in here, so the selection, the flags and even the grid may
                // have changed when it returns. That is why both are checked again after the loop.
                ui::DoEvents();
                if (!m_ClickPending) break;
                const int64_t now = ui::Now();
                // With t0 at 1000 the wait goes on up to and including 1500 and ends at the first
                // reading above it.
                if (now > t0 + 500) break;
                // Counts turns in a row with the same clock reading. A single change sets it back
                // to 0, so a clock that ticks slowly but does run is not taken for a stopped one.
                still = now == last ? still + 1 : 0;
                last = now;
                if (still > kStillClockTurns) break;
            }
        });
        // A double click arrived meanwhile (or the window went).
        if (!m_ClickPending || !grid.IsAlive()) return;
        // A second slow click on the same cell. The first click on row 3, column 1 stores 3 and 1,
        // the next one finds them equal and starts the edit. The stored cell then goes to -1, so a
        // third click counts as a first one again.
        if (grid.Row() == m_LastClickRow && grid.Col() == m_LastClickCol) {
            // The pointer may have left the rows during the wait; then no edit starts, though the
            // stored cell is reset all the same.
            m_EditStarted = grid.MouseRow() != -1;
            m_LastClickRow = -1;
            m_LastClickCol = -1;
            m_ClickPending = false;
            if (m_EditStarted) BeginCellEdit(Index);
        } else {
            m_LastClickRow = grid.Row();
            m_LastClickCol = grid.Col();
            // A first click on a cell ends an edit that is still open in the grid; an edit window
            // of 0 means there is none.
            if (grid.EditWindow() != 0) grid.UserCancelEdit();
        }
    });
}

void frmMDIAuditSystem::GridViews_DblClick(int Index) {
    guard_("GridViews_DblClick", [&] {
        // Ends the wait in GridViews_Click, which then returns without storing the cell. Without
        // this, a double click would also count as the first of two slow clicks.
        m_ClickPending = false;
        ui::VSFlexGrid& grid = GridViews[Index];
        // Leaves out the title row, row 0, as well as a pointer outside the rows, which gives -1.
        if (grid.MouseRow() <= 0) return;
        // Passed as checkOnly, false makes the commands act and not just answer; the answer itself
        // is not used. The classes handled below get the same command as the default entry of
        // their context menu.
        bool no = false, answer = false;
        rt::ObjectPtr object = GetActiveCellObject(view_);
        const std::string cls = ClassOf(object);
        if (cls == "clsAgentGroup") {
            SystemAddMachine(no, answer);
        } else if (cls == "clsLogPlatformInstance") {
            ShowProperties(no, answer);
        } else if (cls == "clsSchedule") {
            EditScheduleCell(no, answer);
        } else if (cls == "clsDatabase") {
            AuditLoadNow(no, answer);
        } else if (cls == "Nothing" && view_ >= 0 && view_ <= 2) {
            // Without an object the active column decides, as it does for the context menu.
            const int32_t col = GridViews[view_].Col();
            if (col == GridViews[view_].ColIndex("Audit Profile"))
                EditAuditProfile(no, answer);
            else if (col == GridViews[kDatabaseView].ColIndex("Data Processing"))
                ShowProperties(no, answer);
        }
    });
}

void frmMDIAuditSystem::GridViews_KeyDown(int Index, int& KeyCode, int Shift) {
    guard_("GridViews_KeyDown", [&] {
        ui::VSFlexGrid& grid = GridViews[Index];
        switch (KeyCode) {
            case ui::vbKeyEscape:
                // Takes the whole grid out of editing, not just the current cell.
                grid.Editable = ui::flexEDNone;
                break;
            case ui::vbKeyDelete:
                Delete(false);
                break;
            case ui::vbKeyF2:
                // A schedule cell is not edited in place: F2 takes the way of the double click,
                // which leads to EditScheduleCell. Other cells go to BeginCellEdit, as after a
                // slow second click.
                if (ClassOf(GetActiveCellObject(view_)) == "clsSchedule")
                    GridViews_DblClick(Index);
                else
                    BeginCellEdit(Index);
                break;
            case ui::vbKeyApps: {
                // The menu of the selected cell, as a right-click on it opens it.
                if (grid.Row() < grid.FixedRows() || grid.Col() < 0) break;
                // Set before the focus is taken, for the same reason as in GridViews_MouseDown.
                m_MenuClicked = true;
                TakeFocusFromGrid();
                // Needs no Select first, since the key works on the cell that is already selected.
                auto [menu, entry] = ChooseGridMenu(Index);
                if (menu) PopupMenu(*menu, ui::vbPopupMenuRightButton, std::nullopt, std::nullopt, entry);
                break;
            }
            default:
                break;  // F5 and the others: nothing
        }
    });
}

// The flag works once. After a press or the menu key the first focus event only clears it; a focus
// that comes any other way, such as by Tab, updates the menus.
void frmMDIAuditSystem::GridViews_GotFocus(int) {
    try {
        if (m_MenuClicked)
            m_MenuClicked = false;
        else
            UpdateMenus();
    } catch (...) {
        // Comes first in the handler, while the exception is current, so that the report further
        // down has the error to work with.
        rt::CaptureCurrentException();
        // Before the report: the focus coming back from its dialog updates nothing.
        m_MenuClicked = true;
        guard_.Report("GridViews_GotFocus");
    }
}
