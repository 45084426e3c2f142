// Common ground of the schedule editor tests: a fresh forms model, a fixed
// clock (Tuesday 3 June 2025, 14:35), the engine in its unit-test mode on a
// scenario, and schedules to hand the editors.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"

namespace scheduletest {

namespace fs = std::filesystem;
using vrdeng50::clsSchedule;

inline rt::Date Time(int h, int m) { return rt::TimeSerial(h, m, 0); }

// A free schedule set by fn.
inline std::shared_ptr<clsSchedule> Make(const std::function<void(clsSchedule&)>& fn = {}) {
    auto s = std::make_shared<clsSchedule>();
    if (fn) fn(*s);
    return s;
}

inline std::shared_ptr<clsSchedule> CopyOf(const clsSchedule& s) {
    auto c = std::make_shared<clsSchedule>();
    c->CopyFrom(s);
    return c;
}

class ScheduleTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        rt::SetClock(clock);
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        data.reset();
    }

    // The engine in its unit-test mode on a scenario of the test-data folder.
    void Start(const std::string& scenario = "setschedules") { StartScenario(scenario); }
    // The same on scenario1 with a script of later answers (failures, ...).
    void StartScripted(const std::string& script) {
        nlohmann::json doc = {{"description", "test script"}, {"base", "scenario1"}};
        doc["script"] = nlohmann::json::parse(script);
        data.emplace().Write("scripted", doc.dump());
        Start("scripted");
    }

    // The export schedule the server holds, read anew (the server's object takes it too).
    std::shared_ptr<clsSchedule> Stored() {
        auto s = app->ExportSchedule();
        s->Refresh();
        return CopyOf(*s);
    }
    std::shared_ptr<vrdeng50::clsDatabase> Gem1() { return app->Databases()->Item("GEM1"); }

    // Shows the form modeless and lets its activation run.
    static void Open(ui::Form& f) {
        f.Show();
        ui::DoEvents();
    }

    std::shared_ptr<rt::ManualClock> clock =
        std::make_shared<rt::ManualClock>(rt::MakeDate(2025, 6, 3, 14, 35, 0));
    std::optional<support::ScenarioFolder> data;
};

}  // namespace scheduletest
