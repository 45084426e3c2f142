// Common ground of the alerts window tests: a fresh forms model and the
// engine's unit-test mode on a scenario written for the test.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "engine/Engine.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"

namespace alertstest {

class AlertsTest : public support::ConsoleTest {
  protected:
    void TearDown() override {
        ConsoleTest::TearDown();
        data.reset();
    }

    // A scenario written for the test: the base's data with the overlay merged in.
    vrdeng50::clsApplication& StartWith(const std::string& base, const nlohmann::json& overlay) {
        nlohmann::json doc = overlay;
        doc["description"] = "test scenario";
        doc["base"] = base;
        data.emplace().Write("written", doc.dump());
        return StartScenario("written");
    }

    static void Open(ui::Form& f) {
        f.Show();
        ui::DoEvents();
    }

    // The prompts of the message boxes shown so far.
    static std::vector<std::string> Prompts() {
        std::vector<std::string> out;
        for (auto& b : ui::headless().MsgBoxes()) out.push_back(b.request.prompt);
        return out;
    }

    std::optional<support::ScenarioFolder> data;
};

}  // namespace alertstest
