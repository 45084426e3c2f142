/*
 * Turns one chosen database into the real-time alert database and gives it a flush schedule.
 * Loading resets the answers and creates a working schedule, and the first activation fills the
 * list of candidates. The schedule editor is handed that working schedule, and the database is
 * touched only in the last step, after a database is ticked, a schedule has been accepted and the
 * user has confirmed. Unloading drops the working schedule, so it must be copied to the database
 * before the form closes.
 */
#include "alerts/frmRTAWizard.h"

#include "contracts/Audit.h"
#include "contracts/Schedules.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"

namespace {
const frame::WindowRegistration registration{
    frame::wnd::RTAWizard, [] { return std::shared_ptr<ui::Form>(frmRTAWizard::instancePtr()); }};
}  // namespace

frmRTAWizard::frmRTAWizard() : FormClass("frmRTAWizard") {
    Lists.on.ItemCheck = [this](int i, int item) { Lists_ItemCheck(i, item); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmRTAWizard::Design() {
    Caption = "Real Time Alert Definition Wizard";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(6135, 3735);
    Labels[LabelTitle].Caption = " Define Real Time Alert Database:";
    Labels[LabelTitle].Move(120, 120, 5895, 255);
    Frames[FrameDatabases].Move(120, 435, 5895, 2580);
    Lists[ListDatabases].Style = 1;
    Lists[ListDatabases].MoveInto(Frames[FrameDatabases], 120, 240, 3855, 2190);
    Commands[CommandFlushSchedule].Caption = "Set &Flush Schedule";
    Commands[CommandFlushSchedule].MoveInto(Frames[FrameDatabases], 4095, 240, 1680, 375);
    Commands[CommandNext].Caption = "Next>>";
    Commands[CommandNext].Default = true;
    Commands[CommandNext].Move(3495, 3195, 1215, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].Move(4800, 3195, 1215, 375);
    SetTabOrder({&Lists[ListDatabases], &Commands[CommandFlushSchedule], &Commands[CommandNext],
                 &Commands[CommandCancel]});
}

void frmRTAWizard::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivation = true;
        // Each showing starts clean: an earlier run's answers decide nothing here.
        m_Canceled = false;
        m_FlushScheduleSet = false;
        m_Database.reset();
        // A new object for each showing, so edits from an earlier run cannot carry over into this
        // one.
        m_WorkingFlushSchedule = std::make_shared<vrdeng50::clsSchedule>();
    });
}

void frmRTAWizard::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            // Later activations must not refill the list, since that would lose the tick the user
            // has set.
            if (!m_FirstActivation) return;
            m_FirstActivation = false;
            FillDatabases();
            // The busy texts let events run: a Cancel meanwhile has closed the wizard.
            if (!m_Canceled) m_WizardActive = true;
        },
        [] { core::CancelHourglass(); });
}

// The GEM databases without event sources that were never loaded.
void frmRTAWizard::FillDatabases() {
    auto& list = Lists[ListDatabases];
    list.Clear();
    core::Hourglass("Reading Database information...");
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem && db->LogPlatformInstances()->Count() == 0 &&
            db->Status() == vrdeng50::dbsNotLoaded)
            list.AddItem(db->Name());
    core::EndHourglass();
    // The placeholder row is an ordinary list entry that could be ticked, yet it stands for no
    // database. Disabling both buttons keeps it from reaching Finish, where the lookup by name
    // would fail.
    if (list.ListCount() == 0) {
        list.AddItem(kNoDatabases);
        Commands[CommandFlushSchedule].Enabled = false;
        Commands[CommandNext].Enabled = false;
    }
}

void frmRTAWizard::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        m_WorkingFlushSchedule.reset();
        if (m_Canceled) m_WizardActive = false;
    });
}

// At most one database ticked: the others are unticked by code, which raises no ItemCheck.
void frmRTAWizard::Lists_ItemCheck(int, int Item) {
    guard_("Lists_ItemCheck", [&] {
        auto& list = Lists[ListDatabases];
        // Nothing to do after an untick or a first tick. If row 2 is ticked and the user ticks row
        // 5, the count is 2 and the loop clears row 2, keeping the newest choice.
        if (list.SelCount() <= 1) return;
        for (int32_t i = 0; i < list.ListCount(); ++i)
            if (i != Item && list.Selected(i)) list.SetSelected(i, false);
    });
}

void frmRTAWizard::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            switch (Index) {
                case CommandFlushSchedule:
                    SetFlushSchedule();
                    break;
                case CommandNext:
                    Finish();
                    break;
                case CommandCancel:
                    // Set before Unload because Form_Unload reads it, and because Form_Activate
                    // checks it after filling the list.
                    m_Canceled = true;
                    Unload();
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

void frmRTAWizard::SetFlushSchedule() {
    // Classic mode picks the Schedule editor, otherwise Recurrence; both are used through the same
    // interface, so the rest of the method does not depend on the choice.
    const auto editorName =
        core::App().Settings()->ClassicMode() ? frame::wnd::Schedule : frame::wnd::Recurrence;
    auto editor = frame::OpenModal<frame::IScheduleEditor>(
        editorName,
        [&](frame::IScheduleEditor& e) {
            // The working schedule is passed rather than the database's own, as no database may
            // have been chosen yet and the wizard can still be cancelled.
            e.SetSchedule(m_WorkingFlushSchedule);
            e.SetOption(vrdeng50::sptFlush);
        },
        this);
    // The flag is only ever raised here: if no editor comes back or the user cancels it, the
    // earlier state stays, so a schedule accepted before still counts.
    if (editor && !editor->Cancelled()) m_FlushScheduleSet = true;
}

void frmRTAWizard::Finish() {
    auto& list = Lists[ListDatabases];
    // -1 means nothing is ticked, because 0 is a valid row. The loop ends at the first ticked row.
    int32_t checked = -1;
    for (int32_t i = 0; i < list.ListCount() && checked < 0; ++i)
        if (list.Selected(i)) checked = i;
    if (checked < 0) {
        ui::MsgBox("First select a database.", ui::vbOKOnly | ui::vbExclamation, Caption());
        return;
    }
    if (!m_FlushScheduleSet) {
        // Focused first: the focus comes back there when the message closes.
        Commands[CommandFlushSchedule].TrySetFocus();
        ErrorFeedback::ShowFeedback(kMsgDefineFlush, {}, 0, Caption());
        return;
    }
    // The list holds only names, so the database object is found again by comparing its name with
    // the ticked entry.
    const std::string entry = list.List(checked);
    for (auto& db : core::App().Databases()->Items())
        if (db->Name() == entry) {
            m_Database = db;
            break;
        }
    // Reached when no database carries the listed name any more; raising here stops the method
    // before anything is changed.
    if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
    const std::string name = m_Database->Name();
    // The last point at which nothing has been changed: any answer but Yes closes the wizard and
    // leaves the database and its schedule as they were.
    if (ErrorFeedback::ShowFeedback(kMsgExclusive, "((par)" + name + ")", ui::vbYesNo | ui::vbInformation,
                                    "Notification") != ui::vbYes) {
        Unload();
        return;
    }
    core::Hourglass("Setting database " + name + " as Real-time Database...");
    m_Database->SetRealTimeDatabase(0);
    // The audit window may not exist or may not be loaded, so the pointer is tested before it is
    // used. Classic mode redraws the whole window; otherwise only the cells of this database are
    // refreshed.
    if (auto* audit = frame::LoadedAuditWindow(); audit && audit->IsWindowLoaded()) {
        if (core::App().Settings()->ClassicMode())
            audit->RedrawAudit();
        else
            audit->RefreshDatabaseCells(m_Database);
    }
    core::EndHourglass();
    core::Hourglass("Writing Flush schedule...");
    auto flush = m_Database->FlushSchedule();
    // The values are copied into the schedule object the database already has, and Save is then
    // called on that object. Both steps must come before Unload, which releases the working
    // schedule.
    flush->CopyFrom(*m_WorkingFlushSchedule);
    flush->Save();
    core::EndHourglass();
    ui::MsgBox("Finish Real Time Alert wizard.", ui::vbOKOnly | ui::vbInformation, "Notification");
    Unload();
}
