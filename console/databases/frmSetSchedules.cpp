/*
 * Lets the user edit a database's schedules on working copies and writes them back on OK. The
 * first activation copies the stored load schedule; the Load and Collect buttons hand a copy to a
 * modal editor and set a changed flag when the editor was not cancelled. OK saves only what is
 * flagged, then marks the dialog saved and unloads it. Unloading without that mark puts back the
 * sliding days, and in either case drops the schedules and the database. The database must
 * therefore be set before each first activation.
 */
#include "databases/frmSetSchedules.h"

#include "contracts/Schedules.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmYesNoYesToAllNoToAll.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "engine/Users.h"

namespace {

const frame::WindowRegistration registration{
    frame::wnd::SetSchedules, [] { return std::shared_ptr<ui::Form>(frmSetSchedules::instancePtr()); }};

// Shows the editor modally on the schedule; true unless it was cancelled.
bool EditSchedule(frame::WindowName editorClass, const std::shared_ptr<vrdeng50::clsSchedule>& schedule,
                  int32_t purpose, ui::Form& owner) {
    auto editor = frame::OpenModal<frame::IScheduleEditor>(
        editorClass,
        [&](frame::IScheduleEditor& e) {
            e.SetSchedule(schedule);
            e.SetOption(purpose);
        },
        &owner);
    // A null editor counts as cancelled, so the caller's changed flag stays as it was.
    return editor && !editor->Cancelled();
}

}  // namespace

frmSetSchedules::frmSetSchedules() : FormClass("frmSetSchedules") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmSetSchedules::Design() {
    Caption = "Set Schedules";
    SetFixedDialog();
    SetClientSize(5655, 2655);

    Labels[0].Caption = "Database:";
    Labels[0].Move(120, 150, 975, 255);
    Labels[LabelDatabase].Move(1140, 150, 4395, 255);
    Frames[0].Caption = "Load Schedule";
    Frames[0].Move(120, 525, 3975, 1455);
    auto& text = Texts[TextLoadSchedule];
    text.MultiLine = true;
    text.Locked = true;
    text.TabStop = false;
    text.BackColor = static_cast<int32_t>(0x8000000F);
    text.MoveInto(Frames[0], 120, 285, 3735, 1035);

    Commands[CommandCollect].Caption = "&Collect...";
    Commands[CommandCollect].ToolTipText =
        "Set Collect Schedules for all Event Sources Connected to the GEM Database.";
    Commands[CommandCollect].Move(4320, 600, 1215, 375);
    Commands[CommandLoad].Caption = "&Load...";
    Commands[CommandLoad].ToolTipText = "Set the Load Schedule for this GEM Database.";
    Commands[CommandLoad].Move(4320, 1080, 1215, 375);
    buttons_.Design();
    Commands[CommandOK].Move(1695, 2160, 1215, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].Move(3007, 2160, 1215, 375);
    Commands[CommandHelp].Move(4320, 2160, 1215, 375);

    // The tab order follows the layout and not the control indexes: Collect (index 1) comes before
    // Load (index 0), then the bottom row from left to right.
    SetTabOrder({&Commands[CommandCollect], &Commands[CommandLoad], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmSetSchedules::Form_Load() {
    // The same instance can be loaded again, so the state of the last run is cleared here.
    // m_Database is left alone because the caller may set it before the dialog loads.
    guard_.Quietly("Form_Load", [&] {
        m_FirstActivation = true;
        m_CollectScheduleChanged = false;
        m_LoadScheduleChanged = false;
        m_Cancelled = false;
        m_Saved = false;
        m_HaveSlidingDays = false;
        m_FirstSlidingDays.clear();
    });
}

void frmSetSchedules::Form_Activate() {
    // Self-tests call it on a dialog that is not loaded yet.
    EnsureLoaded();
    // The dialog can be activated again, for example when a modal editor over it closes. Running
    // the start twice would replace the edited copy with the stored schedule. The flag drops
    // before the work, so a failed start is not repeated.
    if (!m_FirstActivation) return;
    m_FirstActivation = false;
    // FirstActivation can throw between Hourglass and EndHourglass; the failure handler then ends
    // the busy state.
    guard_(
        "Form_Activate", [&] { FirstActivation(); }, [] { core::CancelHourglass(); });
    // The role check goes on after a failure of the steps before it.
    guard_(
        "Form_Activate", [&] { Commands[CommandCollect].Enabled = core::CurrentUserHasRole("QORADSYS"); },
        [] { core::CancelHourglass(); });
}

void frmSetSchedules::FirstActivation() {
    if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
    const std::string name = m_Database->Name();
    core::Hourglass("Loading characteristics of database '" + name + "'...");
    Labels[LabelDatabase].Caption = name;
    // Editing works on this separate object, so a cancelled dialog leaves the database's own load
    // schedule as it was.
    m_LoadSchedule = std::make_shared<vrdeng50::clsSchedule>();
    m_LoadSchedule->Database(m_Database);
    m_LoadSchedule->CopyFrom(m_Database->LoadSchedule());
    m_FirstSlidingDays = m_Database->SlidingDays();
    // Set only after the sliding days were read. If the start fails earlier, unloading does not
    // write an empty value over the database's own.
    m_HaveSlidingDays = true;
    Texts[TextLoadSchedule].Text = PublicsVrdgui::ScheduleToStr(m_LoadSchedule);
    m_LoadScheduleChanged = false;
    core::EndHourglass();
}

void frmSetSchedules::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CommandCollect:
                    EditCollect();
                    break;
                case CommandLoad:
                    EditLoad();
                    break;
                case CommandOK:
                    ClickOK();
                    break;
                case CommandCancel:
                    m_Cancelled = true;
                    Unload();
                    break;
                default:
                    break;
            }
        },
        [&] {
            // A save may have failed with its hourglass still up, so the busy state is cancelled
            // before anything else.
            core::CancelHourglass();
            // A failed save must not leave the database's own schedule holding the unsaved kind.
            if (Index == CommandOK && m_LoadScheduleChanged && m_Database)
                guard_.Quietly("Commands_Click", [&] { m_Database->LoadSchedule()->Refresh(); });
        });
}

void frmSetSchedules::EditCollect() {
    // The collect schedule starts as a new object, not as a copy from a source. It is kept until
    // unload, so a second click on Collect shows the earlier edits again.
    if (!m_CollectSchedule) m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
    // Only the collect schedule depends on the mode; EditLoad opens the recurrence editor in both.
    const bool classic = core::App().Settings()->ClassicMode();
    if (EditSchedule(classic ? frame::wnd::Schedule : frame::wnd::Recurrence, m_CollectSchedule,
                     vrdeng50::sptCollect, *this))
        m_CollectScheduleChanged = true;
}

void frmSetSchedules::EditLoad() {
    // The copy is missing when the first activation failed before making it. The error raised here
    // ends up in the guard of Commands_Click.
    if (!m_LoadSchedule) rt::Raise(rt::errc::ObjectNotSet);
    if (EditSchedule(frame::wnd::Recurrence, m_LoadSchedule, vrdeng50::sptLoad, *this)) {
        Texts[TextLoadSchedule].Text = PublicsVrdgui::ScheduleToStr(m_LoadSchedule);
        m_LoadScheduleChanged = true;
    }
}

// An error in either save skips the lines after it, so the dialog stays open. The changed flags
// stay set as well, and the next OK tries the flagged saves again.
void frmSetSchedules::ClickOK() {
    if (m_CollectScheduleChanged) SaveCollectSchedules();
    if (m_LoadScheduleChanged) SaveLoadSchedule();
    // Must be set before Unload, because Form_Unload reads it to decide whether to put back the
    // sliding days.
    m_Saved = true;
    Unload();
}

void frmSetSchedules::SaveCollectSchedules() {
    if (!m_Database) rt::Raise(rt::errc::ObjectNotSet);
    core::App().Databases()->RefreshSchedules();
    // Starting from Yes makes the first shared source ask. Yes and No hold for one source, the two
    // "to All" answers for the remaining shared ones. With three shared sources and the answers
    // No, then Yes to All, the first is skipped, the second is set and the third is set without a
    // question. A source in a single database gets the schedule without being asked about, even
    // after No to All.
    int16_t remembered = frmYesNoYesToAllNoToAll::KeyYes;
    for (auto& source : m_Database->LogPlatformInstances()->Items()) {
        bool give = true;
        if (source->DatabaseCount() > 1) {
            if (remembered == frmYesNoYesToAllNoToAll::KeyYes ||
                remembered == frmYesNoYesToAllNoToAll::KeyNo) {
                auto& question = frmYesNoYesToAllNoToAll::instance();
                question.Caption = "Setting Schedule To Event Sources";
                question.SetLabel(
                    ErrorFeedback::GetHelpMsgAndContextID(77, source->ActivePlatformName()).Text);
                frame::OpenModal(question, this);
                remembered = question.Key();
            }
            give = remembered == frmYesNoYesToAllNoToAll::KeyYes ||
                   remembered == frmYesNoYesToAllNoToAll::KeyYesToAll;
        }
        if (!give) continue;
        core::Hourglass("Saving new Collect schedules...");
        // A source that collects nothing (no collect schedule of its own) is passed over.
        auto collect = source->Active() ? source->CollectSchedule() : nullptr;
        if (collect) {
            collect->CopyFrom(m_CollectSchedule);
            source->SaveCollectSchedule();
        }
        core::EndHourglass();
    }
}

void frmSetSchedules::SaveLoadSchedule() {
    if (!m_Database || !m_LoadSchedule) rt::Raise(rt::errc::ObjectNotSet);
    // This is the database's own object, so CopyFrom changes it before Save has succeeded. That is
    // why Commands_Click refreshes it after a failed OK.
    auto stored = m_Database->LoadSchedule();
    stored->CopyFrom(m_LoadSchedule);
    core::Hourglass("Saving new Load schedule of '" + m_Database->Name() + "'...");
    stored->Save();
    core::EndHourglass();
}

void frmSetSchedules::RestoreSlidingDays() {
    if (!m_HaveSlidingDays || !m_Database) return;
    if (m_Database->SlidingDays() != m_FirstSlidingDays) m_Database->SlidingDays(m_FirstSlidingDays);
}

void frmSetSchedules::Form_Unload(bool&) {
    // Has to come before the block below, which releases the database that the restore writes to.
    // Each block has its own guard, so a failed restore does not keep the references alive.
    if (!m_Saved) guard_.Quietly("Form_Unload", [&] { RestoreSlidingDays(); });
    guard_.Quietly("Form_Unload", [&] {
        m_LoadSchedule.reset();
        m_CollectSchedule.reset();
        m_Database.reset();
    });
}
