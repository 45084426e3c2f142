// The deletion of one GEM database in its steps, in a fixed order: its load
// schedule to Never, its data processing to Load-time, the clear of a loaded
// database, the removal of each of its event sources, the removal of the
// database. The run stops at the first step that fails and then puts the load
// schedule and the data processing back; data cleared and sources removed stay
// so. The Delete GEM Database Wizard runs it from its progress page:
//
//   GemDatabaseDeletion deletion(m_Database);
//   auto results = deletion.ExecuteDeletion(ProgressBars[0]);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "rt/Variant.h"
#include "ui/UI.h"

// One step's report text (empty when it did not run) and the number of the
// failure it caught (0 when it succeeded or did not run).
struct DeletionStepResult {
    std::string Text;
    int32_t ErrorNumber = 0;
};

class GemDatabaseDeletion {
  public:
    explicit GemDatabaseDeletion(std::shared_ptr<vrdeng50::clsDatabase> database)
        : db_(std::move(database)) {}

    // Plans and runs the steps, one result per planned step, the bar from 0 to
    // their number. A failure outside the steps' own calls is raised, after the
    // load schedule and the data processing were put back.
    std::vector<DeletionStepResult> ExecuteDeletion(ui::ProgressBar& bar);

    // The steps; each catches the failures of its engine calls.
    DeletionStepResult SetLoadScheduleNever();
    DeletionStepResult SetDataProcessingLoadTime();
    DeletionStepResult ClearDatabase();
    DeletionStepResult RemoveEventSource(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source);
    DeletionStepResult DeleteDatabase();

    // How long the clear step waits for the clear to end, on the forms model's clock.
    static constexpr int64_t kClearWaitMs = 10 * 60 * 1000;

  private:
    void Restore();

    std::shared_ptr<vrdeng50::clsDatabase> db_;
    std::map<std::string, rt::Variant> bag_;
    bool processingChanged_ = false;
    int32_t oldProcessing_ = 0;
};
