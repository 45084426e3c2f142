// Common ground of the GEM database dialog tests: a fresh forms model, the
// engine in its unit-test mode on a scenario (or on a scenario written for the
// test with a script of later answers), and a stand-in System Audit window
// that notes what the dialogs tell it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "support/AuditWindowStub.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"

namespace databasetest {

namespace fs = std::filesystem;

// What the dialogs tell the System Audit window: "ToggleTimer 1 off", "Cells GEM1".
class FakeAudit : public support::AuditWindowStub<FakeAudit> {
  public:
    FakeAudit() : AuditWindowStub(2) { sortOrder = 1; }
    void ToggleTimer(int32_t index, bool on) override {
        calls.push_back("ToggleTimer " + std::to_string(index) + (on ? " on" : " off"));
    }
    void RefreshDatabaseCells(const std::shared_ptr<vrdeng50::clsDatabase>& db) override {
        calls.push_back("Cells " + (db ? db->Name() : std::string("-")));
    }
    void DeleteDatabaseRow(const std::string& name) override { calls.push_back("DeleteRow " + name); }

    std::vector<std::string> calls;
};

class DatabasesTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        FakeAudit::instance().calls.clear();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        data.reset();
    }

    // A scenario written for the test: the base's data, the overlay's additions.
    void StartWith(const std::string& base, const nlohmann::json& overlay) {
        nlohmann::json doc = overlay;
        doc["description"] = "test scenario";
        doc["base"] = base;
        data.emplace().Write("written", doc.dump());
        StartScenario("written");
    }

    std::shared_ptr<vrdeng50::clsDatabase> Db(const std::string& name) {
        return app->Databases()->Item(name);
    }
    // Shows the stand-in System Audit window (loaded, so the dialogs talk to it).
    FakeAudit& Audit() {
        auto& audit = FakeAudit::instance();
        audit.Show();
        return audit;
    }
    static void Open(ui::Form& f) {
        f.Show();
        ui::DoEvents();
    }

    std::optional<support::ScenarioFolder> data;
};

}  // namespace databasetest
