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
#include "ui/UI.h"

namespace loaddbtest {

class LoadDbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        rt::SetClock(clock);
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        core::ResetBusyStack();
        core::BindEngineToEventLoop();
        app = vrdeng50::clsApplication::Create();
        app->UnitTestMode(true);
        app->StartUnitTestScenario("/opt/vorlane", Scenario(), "", "");
        PublicsVrdgui::Application = app;
    }
    void TearDown() override {
        ui::ResetAll();
        PublicsVrdgui::Application.reset();
        vrdeng50::SetEventPoster(nullptr);
        vrdeng50::DeliverPostedEvents();
        core::ResetBusyStack();
        os::SetDefaultStore(nullptr);
        rt::SetClock(nullptr);
    }
    virtual std::string Scenario() const { return "scenariobig"; }
    // The failures the error path reported (logged on the engine).
    size_t Reported() const { return app->ErrorLog().size(); }

    // Thursday 17 December 2026, 14:35:20.
    std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>(rt::MakeDate(2026, 12, 17, 14, 35, 20));
    std::shared_ptr<vrdeng50::clsApplication> app;
};

}  // namespace loaddbtest
