#include "databases/GemDatabaseDeletion.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "rt/Error.h"

namespace {

const core::EventGuard kGuard{"GemDatabaseDeletion"};

constexpr const char* kBackupKey = "LoadScheduleBackup";

// Runs f; a failure leaves its number in number (the last one wins) and is not raised.
template <class F>
void Caught(F&& f, int32_t& number) {
    try {
        f();
    } catch (...) {
        rt::CaptureCurrentException();
        number = rt::Err().Number;
        rt::Err().Clear();
    }
}

bool Loaded(int32_t status) { return status == vrdeng50::dbsLoaded; }
bool LoadedOrClearing(int32_t status) {
    return status == vrdeng50::dbsLoaded || status == vrdeng50::dbsClearing;
}

// One pass through the event loop inside a wait (ui::BeginWait): headless, what
// is posted runs, else the clock moves on to the next timer due (at most to the
// bound); with a view, a turn and a short rest.
void WaitPass(int64_t bound) {
    if (ui::HasRealView()) {
        ui::WaitTurn();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return;
    }
    if (ui::PendingEvents() > 0) {
        ui::DoEvents();
        return;
    }
    const int64_t now = ui::Now();
    int64_t due = ui::NextTimerDue();
    if (due < 0 || due > bound) due = bound;
    if (due > now)
        ui::AdvanceTime(due - now);
    else
        ui::DoEvents();
}

}  // namespace

std::vector<DeletionStepResult> GemDatabaseDeletion::ExecuteDeletion(ui::ProgressBar& bar) {
    bag_.clear();
    processingChanged_ = false;
    // Plan: each source, the database, and the clear, schedule and processing steps when due.
    auto sources = db_->LogPlatformInstances()->Items();
    const bool clear = Loaded(db_->Status());
    const bool schedule = !db_->LoadSchedule()->IsNever();
    const bool processing = db_->ProcessData() != 0;
    const size_t planned = sources.size() + 1 + (clear ? 1 : 0) + (schedule ? 1 : 0) + (processing ? 1 : 0);
    std::vector<DeletionStepResult> results(planned);
    size_t ran = 0;
    bool ok = true;
    auto run = [&](DeletionStepResult result) {
        ok = result.ErrorNumber == 0;
        // A source attached while the clear was awaited gets an entry of its own.
        if (ran == results.size()) results.emplace_back();
        results[ran++] = std::move(result);
    };
    bool restored = false;
    bar.Min = 0;
    bar.Max = static_cast<double>(planned);
    bar.Value = 0;
    try {
        if (schedule) {
            db_->LoadSchedule()->Backup(bag_);
            bag_[kBackupKey] = rt::Variant(true);
            run(SetLoadScheduleNever());
        }
        bar.Value = static_cast<double>(ran);
        if (processing && ok) {
            oldProcessing_ = db_->ProcessData();
            processingChanged_ = true;
            run(SetDataProcessingLoadTime());
        }
        bar.Value = static_cast<double>(ran);
        if (clear && ok) run(ClearDatabase());
        bar.Value = static_cast<double>(ran);
        double value = bar.Value();
        for (auto& source : db_->LogPlatformInstances()->Items()) {
            if (ok) run(RemoveEventSource(source));
            value = std::min(value + 1, bar.Max());
            bar.Value = value;
        }
        if (ok) run(DeleteDatabase());
        bar.Value = std::min(bar.Value() + 1, bar.Max());
        if (ok) {
            if (auto* audit = frame::LoadedAuditWindow()) audit->DeleteDatabaseRow(db_->Name());
        } else {
            restored = true;
            Restore();
        }
    } catch (...) {
        // Settings changed by the steps that ran are put back before the failure is reported
        // (once: a failed restore is not tried again).
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        if (!restored) rt::IgnoringFailure([&] { Restore(); });
        ErrorFeedback::RaiseErrInfo(record);
    }
    return results;
}

void GemDatabaseDeletion::Restore() {
    auto backup = bag_.find(kBackupKey);
    if (backup != bag_.end() && backup->second.ToBool()) {
        auto schedule = db_->LoadSchedule();
        schedule->Restore(bag_);
        schedule->Save();
    }
    if (processingChanged_) db_->ProcessData(oldProcessing_);
}

DeletionStepResult GemDatabaseDeletion::SetLoadScheduleNever() {
    int32_t number = 0;
    Caught([&] { db_->LoadSchedule()->SetNever(); }, number);
    Caught([&] { db_->LoadSchedule()->Save(); }, number);
    const std::string text = "Database load schedule to never";
    return {text + (number == 0 ? " was set." : " wasn't set."), number};
}

DeletionStepResult GemDatabaseDeletion::SetDataProcessingLoadTime() {
    int32_t number = 0;
    Caught([&] { db_->ProcessData(0); }, number);
    const std::string text = "Set Database property Data Processing to Load-time";
    return {text + (number == 0 ? " was set." : " wasn't set."), number};
}

DeletionStepResult GemDatabaseDeletion::ClearDatabase() {
    int32_t number = 0;
    Caught([&] { db_->Clear(); }, number);
    DeletionStepResult result{"Database '" + db_->Name() + (number == 0 ? "' cleared." : "' not cleared."),
                              number};
    if (number != 0 || PublicsVrdgui::IsUnitTestMode()) return result;
    // The clear is the server's work: the update passes tell when it has ended,
    // every minute meanwhile (for this session only, never stored).
    auto settings = core::App().Settings();
    // A person's input waits until the clear has ended (the busy stack shows meanwhile).
    ui::BeginWait();
    // A failure of the wait ends it; the clear itself went through.
    kGuard.Quietly("ClearDatabase", [&] {
        settings->OverrideAutomaticUpdateInterval(1);
        const int64_t bound = ui::Now() + kClearWaitMs;
        while (LoadedOrClearing(db_->Status())) {
            if (ui::Now() >= bound) {
                result = {"Database '" + db_->Name() + "' not cleared.",
                          rt::vbObjectError + vrdeng50::code::DatabaseBusy};
                break;
            }
            WaitPass(bound);
        }
    });
    ui::EndWait();
    rt::IgnoringFailure([&] { settings->OverrideAutomaticUpdateInterval(0); });
    return result;
}

DeletionStepResult GemDatabaseDeletion::RemoveEventSource(
    const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    int32_t number = 0;
    Caught([&] { db_->LogPlatformInstances()->Remove(source); }, number);
    return {"Event Source '" + source->Name() + (number == 0 ? "' removed." : "' not removed."), number};
}

DeletionStepResult GemDatabaseDeletion::DeleteDatabase() {
    auto* audit = frame::LoadedAuditWindow();
    if (audit) audit->ToggleTimer(1, false);
    int32_t number = 0;
    Caught([&] { core::App().Databases()->Remove(db_->Name()); }, number);
    if (audit) audit->ToggleTimer(1, !PublicsVrdgui::IsUnitTestMode());
    return {"Database '" + db_->Name() + (number == 0 ? "' deleted." : "' not deleted."), number};
}
