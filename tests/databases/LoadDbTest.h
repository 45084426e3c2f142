// Common ground of the load wizard and automatic-policy tests: a fresh forms
// model, the engine's unit-test mode on a scenario, bound to the forms model's
// event loop as at start-up, and a clock that stands still.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/BusyStack.h"
#include "core/EngineEvents.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace loaddbtest {

class LoadDbTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        rt::SetClock(clock);
        core::BindEngineToEventLoop();
        StartScenario(Scenario());
    }
    virtual std::string Scenario() const { return "scenariobig"; }

    // Thursday 17 December 2026, 14:35:20.
    std::shared_ptr<rt::ManualClock> clock =
        std::make_shared<rt::ManualClock>(rt::MakeDate(2026, 12, 17, 14, 35, 20));
};

}  // namespace loaddbtest
