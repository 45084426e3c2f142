/*
 * Shows the status and processing choice of one GEM database at a time and runs commands on it.
 * Form_Load takes the engine's collection and binds to its status event; the first activation then
 * builds the tabs and selects one, and that click sets m_Database, which the other methods work
 * on. Tab clicks, status events, the retry timer, Clear and closed child dialogs meet in
 * UpdateFields, which asks the engine and sets label and buttons. The processing choice is written
 * back when the tab changes or Close is pressed, before m_Database moves on. Form_Unload releases
 * the engine objects.
 */
#include "databases/frmDBProperties.h"

#include <algorithm>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "databases/AuditWindow.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Schedule.h"
#include "rt/ScopedFlag.h"

namespace {

const frame::WindowRegistration registration{
    frame::wnd::DBProperties, [] { return std::shared_ptr<ui::Form>(frmDBProperties::instancePtr()); }};

// Compared after the count is raised: failures 1, 2 and 3 arm the timer, the 4th is shown and
// closes the dialog. A successful refresh does not lower the count.
constexpr int kRetriesBeforeReport = 4;

}  // namespace

frmDBProperties::frmDBProperties() : FormClass("frmDBProperties") {
    TabStrips.on.BeforeClick = [this](int i, bool& cancel) { TabStrips_BeforeClick(i, cancel); };
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Timers.on.Timer = [this](int i) { Timers_Timer(i); };
}

// The bound handler holds a plain this, so a binding that outlived the dialog would let
// ChangeStatus call a destroyed object.
frmDBProperties::~frmDBProperties() { UnbindDatabases(); }

// The tops of the three outer frames are provisional: ArrangeControls sets them once the strip's
// client area is known. Labels, options and buttons sit inside frames and move along with them.
void frmDBProperties::Design() {
    Caption = "Database Properties";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(6015, 3570);

    auto& strip = TabStrips[TabStripPages];
    strip.Move(120, 120, 5775, 2775);

    auto& status = Frames[FrameStatus];
    status.Caption = "";
    status.BorderStyle = 0;
    status.Move(240, 480, 3855, 2295);
    Labels[0].Caption = " Status:";
    Labels[0].MoveInto(status, 0, 0, 1095, 255);
    Labels[LabelStatus].WordWrap = true;
    Labels[LabelStatus].MoveInto(status, 0, 300, 3855, 1095);
    Frames[3].Caption = "Process Data";
    Frames[3].MoveInto(status, 0, 1440, 3855, 795);
    Options[OptionCollectTime].Caption = "C&ollect-time";
    Options[OptionCollectTime].MoveInto(Frames[3], 120, 315, 1695, 315);
    Options[OptionLoadTime].Caption = "Loa&d-time";
    Options[OptionLoadTime].MoveInto(Frames[3], 1935, 315, 1695, 315);

    auto& commands = Frames[FrameCommands];
    commands.Caption = "";
    commands.BorderStyle = 0;
    commands.Move(4335, 480, 1455, 1455);
    Commands[CommandLoad].Caption = "&Load...";
    Commands[CommandLoad].MoveInto(commands, 0, 0, 1455, 375);
    Commands[CommandSetSchedules].Caption = "&Set Schedules...";
    Commands[CommandSetSchedules].MoveInto(commands, 0, 480, 1455, 375);
    Commands[CommandClear].Caption = "&Clear";
    Commands[CommandClear].MoveInto(commands, 0, 960, 1455, 375);

    auto& bottom = Frames[FrameBottom];
    bottom.Caption = "";
    bottom.BorderStyle = 0;
    bottom.Move(120, 3000, 5775, 495);
    Commands[CommandClose].Caption = "Close";
    Commands[CommandClose].Default = true;
    // Enter and Esc both press Close, so either way the processing choice is saved before the
    // dialog goes.
    Commands[CommandClose].Cancel = true;
    Commands[CommandClose].MoveInto(bottom, 3240, 60, 1215, 375);
    buttons_.Design();
    Commands[CommandHelp].MoveInto(bottom, 4560, 60, 1215, 375);

    Timers[TimerRetry].Interval = kRetryInterval;
    Timers[TimerRetry].Enabled = false;

    SetTabOrder({&strip, &Options[OptionCollectTime], &Options[OptionLoadTime], &Commands[CommandLoad],
                 &Commands[CommandSetSchedules], &Commands[CommandClear], &Commands[CommandClose],
                 &Commands[CommandHelp]});
}

// ---------------------------------------------------------------- life

void frmDBProperties::Form_Load() {
    // m_Database is left alone here because SetDatabase may have filled it before the load;
    // FirstActivation uses it to pick the tab.
    guard_("Form_Load", [&] {
        m_FirstActivation = true;
        m_FirstTabChange = true;
        m_Updating = false;
        m_UpdateAgain = false;
        m_Databases = core::App().Databases();
        BindDatabases();
    });
}

void frmDBProperties::BindDatabases() {
    // A repeated load must not leave two handlers bound, which would refresh twice per event.
    // Token 0 means nothing is bound.
    UnbindDatabases();
    if (!m_Databases) return;
    m_ChangeStatusToken = m_Databases->ChangeStatus.Bind(
        [this](vrdeng50::Ptr<vrdeng50::clsDatabase> db) { m_Databases_ChangeStatus(db); });
}

void frmDBProperties::UnbindDatabases() {
    if (m_Databases && m_ChangeStatusToken) m_Databases->ChangeStatus.Unbind(m_ChangeStatusToken);
    m_ChangeStatusToken = 0;
}

void frmDBProperties::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        // The timer stops first, so no tick refreshes an unloaded dialog. UnbindDatabases needs
        // the collection to hand its token back, hence the reset after it.
        Timers[TimerRetry].Enabled = false;
        UnbindDatabases();
        m_Databases.reset();
        m_Database.reset();
    });
}

void frmDBProperties::Form_Activate() {
    // Self-tests call it on a dialog that is not loaded yet.
    EnsureLoaded();
    // Later activations, such as the return from a child dialog, must not rebuild the tabs. The
    // flag is cleared before the work, so an activation during it does not start a second build.
    // EnsureLoaded has to come earlier, as Form_Load sets the flag again.
    if (!m_FirstActivation) return;
    m_FirstActivation = false;
    guard_(
        "Form_Activate", [&] { FirstActivation(); }, [] { core::CancelHourglass(); });
}

void frmDBProperties::FirstActivation() {
    if (!m_Databases) {
        Unload();
        return;
    }
    if (m_Databases->Count() == 0) {
        ErrorFeedback::ShowFeedback(24, {}, 0, "Database Properties");
        Unload();
        return;
    }
    auto& strip = TabStrips[TabStripPages];
    int32_t remembered = 1;
    guard_(
        "Form_Activate",
        [&] {
            strip.Tabs.Clear();
            core::Hourglass("Getting Database status...");
            for (auto& db : m_Databases->Items()) {
                // Other database types get no tab, so tab positions and collection positions can
                // differ. That is why TabStrips_Click looks the database up by its caption.
                if (db->DatabaseType() != vrdeng50::dbtGem) continue;
                auto& tab = strip.Tabs.Add(-1, {}, db->Name());
                // Compares objects, not names. Without a match the first tab is chosen.
                if (db == m_Database) remembered = tab.Index();
            }
            core::EndHourglass();
        },
        [] { core::CancelHourglass(); });
    guard_(
        "Form_Activate", [&] { ArrangeControls(); }, [] { core::CancelHourglass(); });
    // The count check above covers databases of any type, so a server without GEM databases gets
    // this far with an empty strip.
    if (!IsLoaded() || strip.Tabs.Count() == 0) return;
    // Selecting the tab raises the strip's click events, and through them m_Database, the options
    // and the status are filled.
    strip.Tabs.Item(std::min(remembered, strip.Tabs.Count())).Selected = true;
}

void frmDBProperties::ArrangeControls() {
    auto& strip = TabStrips[TabStripPages];
    const int32_t clientTop = strip.ClientTop();
    Frames[FrameStatus].Top = clientTop;
    Frames[FrameCommands].Top = clientTop;
    // The strip grows until its client area is as high as the status frame.
    strip.Height = strip.Height() + (Frames[FrameStatus].Height() - strip.ClientHeight());
    Frames[FrameBottom].Top = strip.Top() + strip.Height();
    const int32_t wanted = strip.Height() + Frames[FrameBottom].Height() + 500;
    Height = std::min(wanted, ui::Screen().Height() - 500);
}

// ---------------------------------------------------------------- tabs

void frmDBProperties::TabStrips_BeforeClick(int, bool&) {
    guard_("TabStrips_BeforeClick", [&] {
        // The first change comes from FirstActivation, when no option has been read for m_Database
        // yet, so there is nothing to save. On later changes m_Database is still the database of
        // the tab being left, and its choice is saved to it.
        if (m_FirstTabChange) {
            m_FirstTabChange = false;
            return;
        }
        SetProcessData();
    });
}

void frmDBProperties::TabStrips_Click(int) {
    // Tells the catch whether Hourglass was reached, so that it ends just what this click began.
    bool pushed = false;
    try {
        auto selected = TabStrips[TabStripPages].SelectedItem();
        if (!selected || !m_Databases) return;
        m_Database = m_Databases->Item(selected->Caption());
        if (!m_Database) return;
        // Comes before the status refresh: if that fails and is retried, the options and the
        // stored reading already belong to the new database, and a later save compares the right
        // values.
        ShowProcessData();
        core::Hourglass("Refreshing status " + m_Database->Name() + "...");
        pushed = true;
        UpdateFields();
        core::EndHourglass();
    } catch (...) {
        // Fills the current error that IsRetryCode reads, so it must come first.
        rt::CaptureCurrentException();
        if (pushed) core::EndHourglass();
        if (IsRetryCode()) {
            guard_.TraceOnly("TabStrips_Click");
            RetryRefresh();
            return;
        }
        guard_.Report("TabStrips_Click");
        core::CancelHourglass();
        Unload();
    }
}

// ---------------------------------------------------------------- status

std::string frmDBProperties::ComposeStatusStr(bool loaded, bool loadedViaSchedule, bool busy, bool inError,
                                              int32_t status,
                                              const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    // The order of the tests sets the priority: loaded and inError both true with status 55 gives
    // the error text, not "Loaded.". Busy with a status other than clearing or loading gives an
    // empty line.
    if (inError) return "In error: " + (database ? database->GetErrorText(status) : std::string());
    if (loaded) return "Loaded.";
    if (loadedViaSchedule) return "Loaded via schedule.";
    if (busy) {
        if (status == vrdeng50::dbsClearing) return "Clearing...";
        if (status == vrdeng50::dbsLoading) return "Loading...";
        return {};
    }
    if (status == vrdeng50::dbsNotLoaded) return "Not Loaded.";
    return {};
}

void frmDBProperties::UpdateFields() {
    if (m_Updating) {
        // ChangeStatus raised inside an engine call of this refresh: once more afterwards.
        m_UpdateAgain = true;
        return;
    }
    // Reset on leaving by return or exception too; a flag left set would turn later refreshes into
    // mere requests.
    rt::ScopedFlag updating(m_Updating);
    do {
        m_UpdateAgain = false;
        // A copy of the pointer keeps the database alive if m_Database changes during the engine
        // calls.
        auto db = m_Database;
        if (!db) return;
        bool loaded = false, viaSchedule = false, scheduled = false, busy = false, inError = false;
        db->RefreshStatus(loaded, viaSchedule, scheduled, busy, inError);
        databases::RefreshAuditDatabaseCells(db);
        const int32_t status = db->Status();
        std::string text = ComposeStatusStr(loaded, viaSchedule, busy, inError, status, db);
        if (scheduled) text += "\r\nScheduled loading: " + PublicsVrdgui::ScheduleToStr(db->LoadSchedule());
        // The dialog may have been unloaded while the engine worked; its controls must not be
        // touched then.
        if (!IsLoaded()) return;
        Labels[LabelStatus].Caption = text;
        SetCommandButtonEnabling(busy);
    } while (m_UpdateAgain && IsLoaded());
}

void frmDBProperties::SetCommandButtonEnabling(bool busy) {
    if (!m_Database) return;
    // Load and Set Schedules depend on event sources, Clear on the loaded status. A loaded, idle
    // database without sources thus has Clear on and the other two off.
    const int32_t sources = m_Database->LogPlatformInstances()->Count();
    const bool withSources = sources >= 1 && !busy;
    Commands[CommandLoad].Enabled = withSources;
    Commands[CommandSetSchedules].Enabled = withSources;
    Commands[CommandClear].Enabled = m_Database->Status() == vrdeng50::dbsLoaded && !busy;
}

void frmDBProperties::ShowProcessData() {
    const int32_t processData = m_Database->ProcessData();
    // A value other than 0 or 1 leaves the options as they stand. The value read is kept in
    // fields_ as the base for SetProcessData.
    if (processData == 0) Options[OptionLoadTime].Value = true;
    if (processData == 1) Options[OptionCollectTime].Value = true;
    fields_.Clear();
    fields_.Read("process data", std::to_string(processData));
}

// The option chosen here, unless it is the one shown: another console's choice
// since is neither undone nor overwritten (refused).
void frmDBProperties::SetProcessData() {
    if (!m_Database) return;
    const std::string shown = Options[OptionLoadTime].Value()      ? "0"
                              : Options[OptionCollectTime].Value() ? "1"
                                                                   : std::string();
    if (shown.empty()) return;
    // If "0" was read and Load-time is still selected, nothing is written, even if the server
    // holds "1" by now. The name "process data" and the texts "0" and "1" must match those
    // ShowProcessData stores.
    fields_.Write(m_Database->Name(),
                  {{"process data", shown, [&] { return std::to_string(m_Database->ProcessData()); },
                    [&](const std::string& v) { m_Database->ProcessData(v == "1" ? 1 : 0); }}});
    databases::RefreshAuditDatabaseCells(m_Database);
}

void frmDBProperties::m_Databases_ChangeStatus(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    guard_("m_Databases_ChangeStatus", [&] {
        if (IsLoaded() && database && database == m_Database) UpdateFields();
    });
}

// ---------------------------------------------------------------- retry

bool frmDBProperties::IsRetryCode() {
    return ErrorFeedback::EngineErrorCode(rt::Err().Number) == vrdeng50::code::StatusRetry;
}

void frmDBProperties::RetryRefresh() {
    ++m_FailureCount;
    if (m_FailureCount >= kRetriesBeforeReport) {
        // Shows the current error, so Err is cleared on the retry path alone.
        guard_.ShowOnly();  // traced by the caller
        core::CancelHourglass();
        Unload();
        return;
    }
    rt::Err().Clear();
    Timers[TimerRetry].Enabled = true;
}

void frmDBProperties::Timers_Timer(int) {
    try {
        // One tick per arming: otherwise ticks would go on during a slow refresh or an open
        // message. RetryRefresh arms the timer again if needed.
        Timers[TimerRetry].Enabled = false;
        UpdateFields();
    } catch (...) {
        rt::CaptureCurrentException();
        if (IsRetryCode()) {
            guard_.TraceOnly("Timers_Timer");
            RetryRefresh();
            return;
        }
        guard_.Report("Timers_Timer");
        core::CancelHourglass();
        Unload();
    }
}

// ---------------------------------------------------------------- commands

void frmDBProperties::Commands_Click(int Index) {
    try {
        ClickCommand(Index);
    } catch (...) {
        rt::CaptureCurrentException();
        // A command that meets the retry code is traced and dropped without arming the timer.
        // Whatever the error, the dialog stays open here, unlike after a failed tab click.
        if (IsRetryCode()) {
            guard_.TraceOnly("Commands_Click");
            rt::Err().Clear();
        } else if (guard_.ReportRefusedSave("Commands_Click",
                                            "Read the properties of GEM database '" +
                                                (m_Database ? m_Database->Name() : std::string()) +
                                                "' again as Vorlane Server has them?",
                                            Caption()) &&
                   m_Database) {
            ShowProcessData();
        }
        // An error in Clear can skip EndHourglass, so the hourglass is taken down here.
        core::CancelHourglass();
    }
}

void frmDBProperties::ClickCommand(int Index) {
    if (buttons_.HandleStandardCommand(Index)) return;
    switch (Index) {
        case CommandLoad:
            OpenChild(frame::wnd::LoadDBWizard);
            break;
        case CommandSetSchedules:
            OpenChild(frame::wnd::SetSchedules);
            break;
        case CommandClear: {
            auto db = m_Database;
            if (!db) rt::Raise(rt::errc::ObjectNotSet);
            const std::string name = db->Name();
            core::Hourglass("Clearing database '" + name + "'...");
            db->Clear();
            core::EndHourglass();
            core::Hourglass("Getting status of database '" + name + "' from Vorlane Server...");
            UpdateFields();
            core::EndHourglass();
            break;
        }
        case CommandClose:
            // Must precede Unload, which drops m_Database. An error raised by the save skips
            // Unload, so the dialog stays open with the choice still visible.
            SetProcessData();
            Unload();
            break;
        default:
            break;
    }
}

void frmDBProperties::OpenChild(frame::WindowName name) {
    auto window = frame::OpenModal<ui::Form>(
        name,
        [&](ui::Form& w) {
            // One function serves both children: the cast that succeeds tells which interface the
            // window has, and so how it receives the database.
            if (auto* dlg = dynamic_cast<frame::ISetSchedulesDialog*>(&w)) dlg->SetDatabase(m_Database);
            if (auto* wizard = dynamic_cast<frame::ILoadDatabaseWizard*>(&w)) wizard->Database(m_Database);
            w.Top = Top() + kChildOffsetTop;
            w.Left = Left() + kChildOffsetLeft;
        },
        this);
    if (!window) return;
    // The child may have started a load or changed the schedule, so the status is read again,
    // provided this dialog is still loaded.
    if (IsLoaded()) UpdateFields();
}
