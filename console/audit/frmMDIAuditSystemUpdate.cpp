// The System Audit window keeps in step with the server: refresh on request,
// the automatic update every N minutes through the status objects, and the
// silent reconnection after a lost connection or session.
#include <algorithm>

#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "rt/ScopedFlag.h"
#include "ui/EventLoop.h"

using PublicsVrdgui::IsUnitTestMode;

namespace {}  // namespace

// Acts on the update timer alone; a call with another index, such as the blink timer's, changes
// nothing.
void frmMDIAuditSystem::ToggleTimer(int32_t index, bool enabled) {
    if (index == TimerUpdate) Timers[TimerUpdate].Enabled = enabled;
}

// Bit 1 of flags asks for the system data and bit 2 for the audit data, so 3 reloads both. Only
// the classic panes look at them: in the grid views each call loads both sets and redraws once.
void frmMDIAuditSystem::ViewRefresh(uint8_t flags) {
    // The update timer is off during the reload, so no tick can start an automatic update in the
    // middle of it.
    ToggleTimer(1, false);
    if (Classic()) {
        if (flags & 1) RefreshSystem();
        if (flags & 2) RefreshAudit();
    } else {
        core::Hourglass("Loading data from Server...");
        core::App().RefreshSystemData();
        core::App().RefreshAuditData();
        RedrawGridView();
        core::EndHourglass();
    }
    InitStatusObjects(false, false);
    UpdateMenus();
    // The count starts again, so the next automatic update comes a full interval after this
    // refresh.
    m_UpdateTicks = 0;
    // In unit test mode the timer stays off, and the tests call AutomaticUpdate themselves.
    ToggleTimer(1, !IsUnitTestMode());
}

// Reloads only the half of the data that the current view belongs to; a view other than these
// three reloads nothing.
void frmMDIAuditSystem::RefreshView() {
    if (view_ == kMachineView || view_ == kEventSourceView)
        RefreshSystem();
    else if (view_ == kDatabaseView)
        RefreshAudit();
}

void frmMDIAuditSystem::RefreshSystem() {
    core::Hourglass("Loading data from Vorlane Server...");
    core::App().RefreshSystemData();
    core::EndHourglass();
    if (Classic()) {
        // The redraw stands between KeepState and RestoreState, so the state must be taken before
        // it and put back after it.
        SystemTree().KeepState();
        RedrawSysTree();
        SystemTree().RestoreState();
    } else {
        RedrawGridView();
    }
}

void frmMDIAuditSystem::RefreshAudit() {
    core::Hourglass("Loading data from Vorlane Server...");
    core::App().RefreshAuditData();
    core::EndHourglass();
    if (Classic()) {
        AuditTree().KeepState();
        RedrawAudTree();
        AuditTree().RestoreState();
    } else {
        RedrawGridView();
    }
}

// Redraws the tree without asking the server for audit data first, as RefreshAudit does, and does
// nothing until the window is loaded.
void frmMDIAuditSystem::RedrawAudit() {
    if (m_Loaded) RedrawAudTree();
}

void frmMDIAuditSystem::AutomaticUpdateNow() {
    ToggleTimer(1, false);
    if (m_UpdateRunning) {
        // The running update is suspended in a yield below us: it cannot end
        // while we wait, so it runs once more when it returns.
        m_UpdateAgain = true;
    } else {
        AutomaticUpdate();
    }
    m_UpdateTicks = 0;
    ToggleTimer(1, !IsUnitTestMode());
}

void frmMDIAuditSystem::AutomaticUpdate() {
    do {
        // Cleared at the start of the pass, not at its end, so that a request arriving while this
        // pass yields is still seen by the loop condition.
        m_UpdateAgain = false;
        // Lives for one pass: the flag is released before the loop condition is tested, and also
        // on the early return.
        rt::ScopedFlag running(m_UpdateRunning);
        vrdeng50::clsApplication& app = core::App();
        // A mark is true while its tree has an in-place update open. When Update throws, the mark
        // tells RecoverUpdate which tree it has to close.
        bool systemMark = false, auditMark = false;
        int32_t number = 0;
        try {
            EnsureStatusObjects();
            // While a reconnection runs nothing is fetched; the pending mark makes a later pass
            // take the full reload instead of the status update.
            if (app.ReconnectInProgress()) {
                app.FullRefreshPending(true);
                return;
            }
            // With a full refresh pending the status update is skipped and number stays 0, which
            // is how RecoverUpdate tells a due retry from a fresh error.
            if (!app.FullRefreshPending()) {
                if (Classic()) {
                    // The changes go to the nodes where they stand.
                    core::Hourglass("Automatic update System pane...");
                    SystemTree().BeginInPlaceUpdate();
                    systemMark = true;
                    m_Status->Update(*m_StatusSystem);
                    SystemTree().EndInPlaceUpdate();
                    core::EndHourglass();
                    systemMark = false;
                    core::Hourglass("Automatic update Audit pane...");
                    AuditTree().BeginInPlaceUpdate();
                    auditMark = true;
                    m_Status->Update(*m_StatusAudit);
                    AuditTree().EndInPlaceUpdate();
                    core::EndHourglass();
                    auditMark = false;
                } else {
                    // An open cell editor finishes first; no grid shown ends the wait.
                    for (bool first = true;; first = false) {
                        // Asked anew in each round, because the events handled below can close the
                        // grid or bring another view to the front. The first round always yields
                        // once, even with no editor open.
                        ui::VSFlexGrid* grid = ShownGrid();
                        if (!first && (!grid || grid->EditWindow() == 0)) break;
                        ui::DoEvents();
                        if (!grid) break;
                    }
                    core::Hourglass("Automatic Status Update...");
                    m_Status->Update(*m_StatusSystem);
                    m_Status->Update(*m_StatusAudit);
                    core::EndHourglass();
                }
                if (frmMain* frame = frmMain::Loaded()) frame->UpdateMenus();
                ResizeControls();
                // Goes to the loop condition, not straight to the top, and so passes over
                // RecoverUpdate: a finished update repeats only if m_UpdateAgain was set
                // meanwhile.
                continue;
            }
        } catch (...) {
            rt::CaptureCurrentException();
            // Kept in a local, since RecoverUpdate clears the shared error object before it
            // reconnects.
            number = rt::Err().Number;
        }
        RecoverUpdate(number, systemMark, auditMark);
    } while (m_UpdateAgain);
}

void frmMDIAuditSystem::ReconnectFailed(int32_t message) {
    core::CancelHourglass();
    if (frmMain::Loaded()) frmMain::SetStatusText(1, "Reconnect failed");
    // Pending plus a stored message is what makes the next AutomaticUpdate try again: it skips the
    // status update, and RecoverUpdate finds number 0 with TryAgain not 0. A message of 0 leaves
    // the stored one as it was.
    core::App().FullRefreshPending(true);
    if (message != 0) core::App().TryAgain(message);
}

// Recovery after a failed or pending update: reconnect silently when the
// connection or the session was lost (or a retry is due), then reload.
void frmMDIAuditSystem::RecoverUpdate(int32_t number, bool systemMark, bool auditMark) {
    vrdeng50::clsApplication& app = core::App();
    guard_.TraceOnly("AutomaticUpdate");
    int32_t message = 0;
    try {
        const int32_t code = ErrorFeedback::EngineErrorCode(number);
        auto info = app.ErrorInfo();
        if (number != 0 && info->IsConnectionLost(code))
            message = 82;
        else if (number != 0 && info->IsSessionLost(code))
            message = 83;
        else if (number == 0 && app.TryAgain() != 0)
            message = app.TryAgain();
        rt::Err().Clear();
        // A lost session gives 83 and a retry gives the stored number; another error leaves 0,
        // skips the reconnection and goes on to the reload.
        if (message != 0) {
            // RestoreSession is not called while another reconnection is in progress; that case
            // counts as failed and stays pending.
            const bool back = !app.ReconnectInProgress() && PublicsVrdgui::RestoreSession(true, message);
            if (!back) {
                ReconnectFailed(message);
                return;
            }
        }
    } catch (...) {
        // A failure of the reconnection itself: traced, and the window stays pending.
        rt::CaptureCurrentException();
        guard_.TraceOnly("AutomaticUpdate");
        rt::Err().Clear();
        ReconnectFailed(message != 0 ? message : app.TryAgain());
        return;
    }
    try {
        if (Classic()) {
            // The in-place update left open by the error is ended before its tree is reloaded and
            // redrawn.
            if (systemMark) {
                SystemTree().EndInPlaceUpdate();
                RefreshSystem();
            } else if (auditMark) {
                AuditTree().EndInPlaceUpdate();
                RefreshAudit();
            }
        } else {
            core::Hourglass("Loading System data from Server...");
            app.RefreshSystemData();
            core::EndHourglass();
            core::Hourglass("Loading Audit data from Server...");
            app.RefreshAuditData();
            core::EndHourglass();
            RedrawGridView();
        }
        ResizeControls();
    } catch (...) {
        // Fallback: every step on its own, failures ignored; the reload stays pending.
        rt::Err().Clear();
        auto quiet = [](auto&& step) { rt::IgnoringFailure([&] { step(); }); };
        quiet([&] { RefreshSystem(); });
        quiet([&] { RefreshAudit(); });
        quiet([&] {
            if (WindowState() != ui::vbMinimized) ResizeControls();
        });
        quiet([] { core::CancelHourglass(); });
        return;
    }
    core::CancelHourglass();
    // Reached only when the reload went through, so the next pass can use the status update again.
    app.FullRefreshPending(false);
}

void frmMDIAuditSystem::Timers_Timer(int Index) {
    if (Index == TimerBlink) {
        guard_("Timers_Timer", [&] { BlinkStep(); });
        return;
    }
    if (Index != TimerUpdate) return;
    const int32_t interval = core::App().Settings()->AutomaticUpdateInterval();
    // A changed setting starts a new count, so ticks gathered under the old interval do not
    // shorten the new one.
    if (interval != m_LastUpdateInterval) m_UpdateTicks = 0;
    ++m_UpdateTicks;
    // An interval of 0 means no automatic update, and must leave here because the remainder below
    // would divide by zero.
    if (interval == 0) return;
    // The interval is in minutes and a tick counts as a second: with 5, the update is due at tick
    // 300.
    if (m_UpdateTicks % (interval * 60) == 0) {
        m_UpdateTicks = 0;
        // A tick inside a suspended update asks for one more run after it.
        if (m_UpdateRunning)
            m_UpdateAgain = true;
        else
            AutomaticUpdate();
    }
    m_LastUpdateInterval = interval;
}
