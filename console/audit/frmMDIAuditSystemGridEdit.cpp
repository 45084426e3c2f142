// In-cell editing of the grid views: a machine's group, an event source's name,
// the GEM database holding an event source, an audit profile and a database's
// data processing, each carried out on the server before the cell keeps it.
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "contracts/Machines.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "rt/Error.h"

using PublicsVrdgui::IsUnitTestMode;

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;

// Gives null both for a null object and for one of another class, so a caller that has not already
// matched the class through ClassOf must test the result.
template <class T>
std::shared_ptr<T> EditAs(const rt::ObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}

using audit::ClassOf;

// Reads the object behind a cell without ever failing: a row or column outside the grid, such as a
// column of -1, and a read that throws both come back as null. Callers can therefore pass a
// computed column unchecked and test only the result.
rt::ObjectPtr EditCellObject(ui::VSFlexGrid& grid, int32_t row, int32_t col) {
    try {
        if (row < 0 || col < 0 || row >= grid.Rows() || col >= grid.Cols()) return nullptr;
        return grid.CellObjectAt(row, col);
    } catch (...) {
        // The failure has been turned into a null result, so it must not linger in the shared
        // error state.
        rt::Err().Clear();
        return nullptr;
    }
}

// Writes a cell's text back; a failure is of no interest.
void RestoreText(ui::VSFlexGrid& grid, int32_t row, int32_t col, const std::string& text) {
    rt::IgnoringFailure([&] { grid.SetCell(ui::flexcpText, row, col, rt::Variant(text)); });
}

// A password typed into the prompt, wiped when it goes.
struct Secret {
    std::string text;
    ~Secret() {
        // The writes go through a volatile pointer because the string is about to be destroyed,
        // and a compiler may drop ordinary writes to memory that is not read again.
        volatile char* p = text.data();
        for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    }
};

}  // namespace

// Starts an edit on request. m_EditStarted has to be up before EditCell, because
// GridViews_BeforeEdit refuses group, event source, database and audit profile cells while it is
// down. ResetEditMode takes it down again.
void frmMDIAuditSystem::BeginCellEdit(int Index) {
    ui::VSFlexGrid& grid = GridViews[Index];
    m_EditStarted = true;
    grid.Editable = ui::flexEDKbd;
    grid.EditCell();
}

// Puts the grid back to its state outside an edit. With endEditing true it also closes an open
// editor and makes the grid read-only. The events that run while an editor is still opening or
// closing pass false, which drops only the list and the flag. A failure in the grid is traced
// under the caller's name and goes no further, so m_EditStarted still falls.
void frmMDIAuditSystem::ResetEditMode(int Index, bool endEditing, const char* procedure) {
    ui::VSFlexGrid& grid = GridViews[Index];
    try {
        // The grid's own cancel: an open editor closes without writing.
        if (endEditing && grid.EditWindow() != 0) grid.UserCancelEdit();
        // A list left here would be offered by the next cell edited, even one that takes free
        // text.
        grid.ComboList = "";
        if (endEditing) grid.Editable = ui::flexEDNone;
        grid.Select(grid.Row(), grid.Col());
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly(std::string(procedure) + " ResetEditMode");
        rt::Err().Clear();
    }
    m_EditStarted = false;
}

// ---- the edit events ---------------------------------------------------------------------

void frmMDIAuditSystem::GridViews_BeforeEdit(int Index, int32_t Row, int32_t Col, bool& Cancel) {
    // The first lambda does the work and the second runs when it fails. A failed permission check
    // thus counts as a refusal.
    guard_(
        "GridViews_BeforeEdit",
        [&] {
            ui::VSFlexGrid& grid = GridViews[Index];
            // What may be edited is decided by the object in the active cell. Cells that carry
            // none are classed as "Nothing" and told apart by their column key instead.
            rt::ObjectPtr object = GetActiveCellObject(view_);
            const std::string key = grid.ColKey(Col);
            const std::string cls = ClassOf(object);
            const bool machineOrSourceView = Index == kMachineView || Index == kEventSourceView;
            bool allowed = false;
            if (cls == "clsAgentGroup") {
                auto group = EditAs<clsAgentGroup>(object);
                // A group cell opens only in the machine or event source view, for an edit begun
                // by BeginCellEdit, with the QORADSYS role and with at least one agent in the
                // group.
                if (machineOrSourceView && m_EditStarted && core::CurrentUserHasRole("QORADSYS") &&
                    group->Agents()->Count() != 0) {
                    // In a remote source's row the machine cell holds the source: refused.
                    auto machine = EditAs<clsAgent>(EditCellObject(GridViews[view_], Row, MachineColumn()));
                    allowed = machine && machine->HasSysAgent();
                }
            } else if (cls == "clsLogPlatformInstance") {
                // In an event source's row any column but the machine's may open, and the role
                // asked for is the same as for moving a machine.
                allowed = m_EditStarted && core::CurrentUserHasRole("QORADSYS") && Col != MachineColumn();
            } else if (cls == "clsDatabase") {
                allowed = machineOrSourceView && m_EditStarted && core::CurrentUserHasRole("QORADAUD");
            } else if (cls == "Nothing") {
                if (key == "Audit Profile") {
                    allowed = m_EditStarted && CanEditAuditProfile() && core::CurrentUserHasRole("QORADSYS");
                } else if (key == "Database") {
                    allowed = machineOrSourceView && m_EditStarted && core::CurrentUserHasRole("QORADAUD");
                } else if (key == "Data Processing") {
                    // With checkOnly true, SetDataProcessing is asked only whether a change is
                    // possible and replies through answer. GridViews_ValidateEdit calls it again
                    // with checkOnly false to carry the change out. m_EditStarted plays no part in
                    // this branch.
                    bool checkOnly = true, answer = false;
                    int32_t value = 0;
                    SetDataProcessing(checkOnly, value, answer);
                    auto database = EditAs<clsDatabase>(EditCellObject(GridViews[kDatabaseView], Row, 0));
                    allowed = answer && database && database->DatabaseType() == 1;
                }
            }
            // Cancel is only ever raised here, never lowered, so a refusal that came in with the
            // event stands. m_EditAllowed then mirrors the final verdict.
            if (!allowed) Cancel = true;
            m_EditAllowed = !Cancel;
        },
        [&] {
            Cancel = true;
            m_EditAllowed = false;
            ResetEditMode(Index, false, "GridViews_BeforeEdit");
        });
}

// Chooses the editor for a cell that GridViews_BeforeEdit let through. A filled ComboList gives a
// drop-down list and an empty one a plain text box, so a cell with nothing to choose from is
// cancelled rather than opened for free typing.
void frmMDIAuditSystem::GridViews_StartEdit(int Index, int32_t, int32_t Col, bool& Cancel) {
    guard_(
        "GridViews_StartEdit",
        [&] {
            ui::VSFlexGrid& grid = GridViews[Index];
            rt::ObjectPtr object = GetActiveCellObject(view_);
            const std::string key = grid.ColKey(Col);
            const std::string cls = ClassOf(object);
            const bool machineOrSourceView = Index == kMachineView || Index == kEventSourceView;
            if ((cls == "clsAgentGroup" || cls == "clsDatabase") && machineOrSourceView) {
                grid.ComboList = GetComboList(object, "");
            } else if (cls == "clsLogPlatformInstance") {
                // An event source's name is typed freely, so any list from an earlier edit is
                // cleared.
                grid.ComboList = "";
            } else if (cls == "Nothing" && key == "Audit Profile") {
                grid.ComboList = GetComboList(GetActiveRowEventSource(), "Audit Profile");
            } else if (cls == "Nothing" && key == "Database") {
                auto source = GetActiveRowEventSource();
                auto type = source ? source->PlatformType() : nullptr;
                // GridViews_AfterEdit repeats this test before it adds the source to a database.
                // The two must stay in step, or a list would be offered whose choice is then
                // thrown away.
                if (source && type && type->Kind() != 2) {
                    grid.ComboList = GetComboList(source, "Database");
                } else {
                    grid.ComboList = "";
                    Cancel = true;
                }
            } else if (cls == "Nothing" && key == "Data Processing") {
                if (auto database = GetDatabaseFromActiveRow()) {
                    grid.ComboList = GetComboList(database, "Data Processing");
                } else {
                    grid.ComboList = "";
                    Cancel = true;
                }
            } else {
                grid.ComboList = "";
                Cancel = true;
            }
        },
        [&] {
            Cancel = true;
            ResetEditMode(Index, false, "GridViews_StartEdit");
        });
    // No editor opens: no edit is under way.
    if (Cancel) m_EditAllowed = false;
}

// Applies audit profile and data processing changes while the editor can still refuse the text, so
// a failure on the server leaves the cell as it was. Group moves, renames and database moves wait
// for GridViews_AfterEdit, which has to restore the text itself.
void frmMDIAuditSystem::GridViews_ValidateEdit(int Index, int32_t, int32_t Col, bool& Cancel) {
    guard_(
        "GridViews_ValidateEdit",
        [&] {
            ui::VSFlexGrid& grid = GridViews[Index];
            const std::string text = grid.EditText();
            // A cell holding an object is a group, event source or database cell, and its work is
            // done after the edit.
            if (GetActiveCellObject(view_)) return;
            const std::string key = grid.ColKey(Col);
            if (key == "Audit Profile") {
                auto source = GetActiveRowEventSource();
                if (!source) {
                    Cancel = true;
                    return;
                }
                // The level already in force (by its name or as the grid shows it).
                if (text == source->AuditProfileName() || text == AuditProfileToStr(source)) {
                    Cancel = true;
                    return;
                }
                const int32_t level = AuditProfileStrToEnum(text);
                // Whether a password is stored: the engine answers only its mask.
                const bool credentialsNeeded =
                    level != -1 && (source->AuditProfile() == -1 || source->AdministratorPassword().empty());
                if (credentialsNeeded) {
                    auto prompt = frame::OpenModal<frame::ICredentialsDialog>(
                        frame::wnd::UserPassword, [](frame::ICredentialsDialog& p) { p.SetSaveUPVal(0); },
                        ui::MDIFrame());
                    // No dialog came back, which is treated like a cancelled one: nothing is
                    // applied and the grid becomes read-only.
                    if (!prompt) {
                        grid.Editable = ui::flexEDNone;
                        Cancel = true;
                        return;
                    }
                    // The answer is read before the window is unloaded, and a cancelled prompt is
                    // unloaded here too, so no path leaves it loaded.
                    if (prompt->Cancelled()) {
                        grid.Editable = ui::flexEDNone;
                        Cancel = true;
                        if (prompt->Window().IsLoaded()) prompt->Window().Unload();
                        return;
                    }
                    // Account, password and choice are copied out first, because the prompt's
                    // password is blanked and its window unloaded before the server call starts.
                    const std::string account = prompt->Username();
                    Secret password{prompt->Password()};
                    const bool remember = prompt->GetSaveUPVal() == 1;
                    prompt->SetPassword("");
                    if (prompt->Window().IsLoaded()) prompt->Window().Unload();
                    core::Hourglass("Applying Audit Profile for '" + source->ActivePlatformName() + "'...");
                    source->ApplyAuditProfile(level, account, password.text, text, remember ? 1 : 0);
                    // Kept sealed by the engine, once the machine took them.
                    if (remember) source->StoreCredentials(account, password.text);
                    // Reached only on success. If a call above throws, the failure handler takes
                    // the hourglass down with CancelHourglass.
                    core::EndHourglass();
                } else {
                    // The stored credentials: the engine uses its sealed password.
                    core::Hourglass("Applying Audit Profile for '" + source->ActivePlatformName() + "'...");
                    // The empty password and the final -1 set this call apart from the prompted
                    // one, which passes a typed password and 1 or 0 for remembering it.
                    source->ApplyAuditProfile(level, source->AdministratorName(), "", text, -1);
                    core::EndHourglass();
                }
            } else if (key == "Data Processing") {
                auto database = GetDatabaseFromActiveRow();
                if (!database || DatabaseProcessDataToStr(database) == text) {
                    Cancel = true;
                    return;
                }
                // checkOnly is false this time, so the change is really made. An answer still
                // false afterwards means it was not, and the cell keeps its old value.
                bool checkOnly = false, answer = false;
                int32_t mode = DatabaseProcessStrToEnum(text);
                SetDataProcessing(checkOnly, mode, answer);
                if (!answer) Cancel = true;
            }
        },
        [&] {
            core::CancelHourglass();
            // Nothing was applied: the cell keeps its value.
            Cancel = true;
            ResetEditMode(Index, false, "GridViews_ValidateEdit");
        });
    // A refused value ends the edit too: the editor closes without AfterEdit.
    if (Cancel) {
        m_EditAllowed = false;
        ResetEditMode(Index, false, "GridViews_ValidateEdit");
        // ResetEditMode was called with false and so left Editable alone, which is why it is
        // switched off here.
        GridViews[Index].Editable = ui::flexEDNone;
    }
}

// Finishes the edit once the grid already shows the new text. The cell's object is still the old
// one, so the old name is taken from it, both to detect a real change and to restore the text on
// failure.
void frmMDIAuditSystem::GridViews_AfterEdit(int Index, int32_t Row, int32_t Col) {
    ui::VSFlexGrid& grid = GridViews[Index];
    guard_(
        "GridViews_AfterEdit",
        [&] {
            m_EditAllowed = false;
            const std::string text = grid.TextMatrix(Row, Col);
            rt::ObjectPtr object = GetActiveCellObject(view_);
            const std::string cls = ClassOf(object);
            if (cls == "clsAgentGroup") {
                auto group = EditAs<clsAgentGroup>(object);
                const std::string oldName = group->Name();
                if (text != oldName) {
                    auto target = FindGroupByName(text);
                    auto machine =
                        target ? EditAs<clsAgent>(EditCellObject(GridViews[view_], Row, MachineColumn()))
                               : nullptr;
                    // Covers an unknown group name as well as a machine cell that holds something
                    // other than a clsAgent. The old name returns and nothing is moved.
                    if (!machine) {
                        RestoreText(grid, Row, Col, oldName);
                    } else {
                        // The server moves the machine first and the form's own MoveToGroup
                        // updates the grid only afterwards, so a refused move never shows. The
                        // rethrow lets the guard report the failure.
                        try {
                            machine->MoveToGroup(target);
                        } catch (...) {
                            RestoreText(grid, Row, Col, oldName);
                            throw;
                        }
                        MoveToGroup(machine, target);
                    }
                }
            } else if (cls == "clsLogPlatformInstance") {
                auto source = EditAs<clsLogPlatformInstance>(object);
                const std::string oldName = source->ActivePlatformName();
                if (text != oldName) {
                    const std::string machineName = grid.TextMatrix(Row, MachineColumn());
                    vrdeng50::clsNameCheck check;
                    // Both name checks come before the rename, so a name in use or too long costs
                    // no server change and only the cell text has to go back.
                    if (check.IsNameUsed(source->Agent(), text, machineName)) {
                        // Unit tests have nobody to close a dialog, but the name is refused all
                        // the same.
                        if (!IsUnitTestMode())
                            ErrorFeedback::ShowFeedback(88, "((par)" + text + "(par)" + machineName + ")", 0,
                                                        "Event Source name");
                        RestoreText(grid, Row, Col, oldName);
                        return;
                    }
                    if (!check.IsValidLength(text)) {
                        ui::MsgBox("Event Source name too long.", ui::vbExclamation);
                        RestoreText(grid, Row, Col, oldName);
                        return;
                    }
                    core::Hourglass("Renaming Event Source '" + oldName + "' to '" + text + "'...");
                    try {
                        source->Rename(text);
                    } catch (...) {
                        RestoreText(grid, Row, Col, oldName);
                        throw;
                    }
                    core::EndHourglass();
                    // The new name is read back from the source rather than taken from the typed
                    // text, so the grid shows what the source now reports.
                    RenameCell(rt::ObjectPtr(source), oldName, source->ActivePlatformName());
                }
            } else if (cls == "clsDatabase") {
                MoveSourceBetweenDatabases(Index, Row, Col, EditAs<clsDatabase>(object), text);
            } else if (cls == "Nothing") {
                const std::string key = grid.ColKey(Col);
                if (key == "Audit Profile") {
                    // The profile was already applied in GridViews_ValidateEdit; only the display
                    // is brought up to date.
                    if (auto source = GetActiveRowEventSource()) UpdatePlatformCells(source);
                } else if (key == "Database") {
                    // A "Database" cell without an object belongs to a source not yet placed in a
                    // database, so this is a plain addition with no old database to leave. That is
                    // also why a failure restores an empty text.
                    auto database = FindGemDatabaseByName(text);
                    auto source = GetActiveRowEventSource();
                    auto type = source ? source->PlatformType() : nullptr;
                    if (database && source && type && type->Kind() != 2) {
                        try {
                            database->LogPlatformInstances()->Add(source);
                        } catch (...) {
                            RestoreText(grid, Row, Col, "");
                            throw;
                        }
                        SetDatabaseBlockCells(database, Row, Col);
                    } else {
                        RestoreText(grid, Row, Col, "");
                    }
                }
            }
        },
        [] { core::CancelHourglass(); });
    // Every way out, a refused rename too.
    ResetEditMode(Index, true, "GridViews_AfterEdit");
}

// The event source of the row goes from its database to the one named (or to
// none): the target is found first, message 85 asked while nothing changed, the
// source added to the target before it leaves the old one; a failure leaves it
// where it was.
void frmMDIAuditSystem::MoveSourceBetweenDatabases(int Index, int32_t Row, int32_t Col,
                                                   const Ptr<clsDatabase>& oldDatabase,
                                                   const std::string& text) {
    ui::VSFlexGrid& grid = GridViews[Index];
    const std::string oldName = oldDatabase->Name();
    // The list offers the current database too, so choosing it again must change nothing.
    if (text == oldName) return;
    auto source = GetActiveRowEventSource();
    // Redraws the old database's cells in full, for the case where the user declines the question.
    auto keepOld = [&] { SetDatabaseBlockCells(oldDatabase, Row, Col); };
    Ptr<clsDatabase> target;
    // "None" leaves target null, and from here on a null target means the source is only removed.
    // An unknown name would also give null, so it has to be turned away right here.
    if (text != "None") {
        target = FindGemDatabaseByName(text);
        if (!target) {
            RestoreText(grid, Row, Col, oldName);
            return;
        }
    }
    if (!source) {
        RestoreText(grid, Row, Col, oldName);
        return;
    }
    auto oldSources = oldDatabase->LogPlatformInstances();
    auto schedule = oldDatabase->LoadSchedule();
    // True when the source is the last one in its database. With one source that is this one, an
    // active load schedule prompts the question; with two, no question is asked and the schedule
    // is not touched.
    const bool leftEmpty = oldSources->Count() == 1 && oldSources->Contains(source);
    const bool ask = leftEmpty && schedule && !schedule->IsNever();
    // The 6 equals vbYes, so under unit test the move goes ahead without a dialog.
    if (ask && ShowLoadScheduleNeverQuestionnaire(oldName, 6) != ui::vbYes) {
        keepOld();
        return;
    }
    try {
        if (target) target->LogPlatformInstances()->Add(source);
    } catch (...) {
        RestoreText(grid, Row, Col, oldName);
        throw;
    }
    try {
        // If the removal fails, the addition is undone so the source does not end up in both
        // databases. A failure of that undo is ignored, so the rethrow still reports the original
        // error. With no target there is nothing to undo.
        oldSources->Remove(source);
    } catch (...) {
        if (target) {
            rt::IgnoringFailure([&] { target->LogPlatformInstances()->Remove(source); });
        }
        RestoreText(grid, Row, Col, oldName);
        throw;
    }
    if (target)
        SetDatabaseBlockCells(target, Row, Col);
    else
        ClearDatabaseBlock(Row, Col);
    // The schedule is switched off only after the source has left, so a failed move keeps the old
    // database loading as before.
    if (ask) {
        schedule->SetNever();
        schedule->Save();
    }
}

// ---- lists and look-ups ---------------------------------------------------------------------

std::string frmMDIAuditSystem::StripTrailingSeparator(std::string text) {
    // The list builder ends each entry with a bar, and the last one would show as an empty choice:
    // "High|Low|" becomes "High|Low". An empty list stays empty.
    if (!text.empty() && text.back() == '|') text.pop_back();
    return text;
}

// Builds the bar-separated choices from the object's class and the column key together. A pair not
// handled here gives an empty text, which the grid takes as a plain text box.
std::string frmMDIAuditSystem::GetComboList(const rt::ObjectPtr& object, const std::string& key) {
    std::string list;
    auto add = [&](const std::string& entry) { list += entry + "|"; };
    const std::string cls = ClassOf(object);
    if (cls == "clsAgentGroup") {
        auto root = core::App().AgentsRoot();
        // The root can itself be the target of a move, so it is listed ahead of its groups.
        // FindGroupByName searches the same set and can resolve any name offered.
        add(root->Name());
        for (auto& group : root->AgentGroups()->Items()) add(group->Name());
    } else if (cls == "clsLogPlatformInstance" && key == "Audit Profile") {
        auto source = EditAs<clsLogPlatformInstance>(object);
        for (const char* level : {"High", "Medium", "Low"}) add(level);
        // The source's own levels follow the three fixed ones.
        for (auto& level : source->AuditProfileLevels()) add(level);
        add("None");
    } else if (cls == "clsLogPlatformInstance" && key == "Database") {
        // Only databases of type 1 are offered, the same filter FindGemDatabaseByName applies when
        // the chosen name is looked up.
        for (auto& database : core::App().Databases()->Items())
            if (database->DatabaseType() == 1) add(database->Name());
    } else if (cls == "clsDatabase" && key == "Data Processing") {
        add("Collect-time");
        add("Load-time");
    } else if (cls == "clsDatabase" && key.empty()) {
        auto own = EditAs<clsDatabase>(object);
        auto source = GetActiveRowEventSource();
        for (auto& database : core::App().Databases()->Items()) {
            if (database->DatabaseType() != 1) continue;
            // The current database stays in the list so the cell's own value can be chosen, while
            // others that already hold the source are left out. For a source in A and B, editing
            // the A cell with C also present offers "A|C|None". Without a source nothing is
            // filtered out.
            const bool same = database.get() == own.get() || database->Name() == own->Name();
            if (same || !source || !database->LogPlatformInstances()->Contains(source)) add(database->Name());
        }
        // MoveSourceBetweenDatabases compares against this exact word, so the two must change
        // together.
        add("None");
    }
    return StripTrailingSeparator(list);
}

// Matches the exact name, the root before its groups, and returns the first hit. Null means no
// such group or no root, and the caller then restores the old text.
frmMDIAuditSystem::Ptr<vrdeng50::clsAgentGroup> frmMDIAuditSystem::FindGroupByName(const std::string& name) {
    auto root = core::App().AgentsRoot();
    if (!root) return nullptr;
    if (root->Name() == name) return root;
    for (auto& group : root->AgentGroups()->Items())
        if (group->Name() == name) return group;
    return nullptr;
}

// A database of another type with the same name is passed over, so a typed or chosen name cannot
// lead to one the lists do not offer.
frmMDIAuditSystem::Ptr<vrdeng50::clsDatabase> frmMDIAuditSystem::FindGemDatabaseByName(
    const std::string& name) {
    for (auto& database : core::App().Databases()->Items())
        if (database->DatabaseType() == 1 && database->Name() == name) return database;
    return nullptr;
}

// Asks whether the old database's load schedule may be set to never and returns the button
// pressed. Under unit test no dialog opens and the caller's default is the answer.
int32_t frmMDIAuditSystem::ShowLoadScheduleNeverQuestionnaire(const std::string& databaseName,
                                                              int32_t defaultAnswer) {
    if (IsUnitTestMode()) return defaultAnswer;
    return ErrorFeedback::ShowFeedback(85, "((par) " + databaseName + ")", 36,
                                       "Load Schedule " + databaseName);
}
