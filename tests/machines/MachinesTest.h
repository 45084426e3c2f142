// Common ground of the machine dialog tests: a fresh forms model and the
// engine's unit-test mode playing a scenario ("scenariobig": the network of
// the machine dialogs), bound to the forms model's event loop as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BusyStack.h"
#include "core/EngineEvents.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "rt/Error.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace machinestest {

class MachinesTest : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        core::BindEngineToEventLoop();
        StartScenario(Scenario());
    }
    virtual std::string Scenario() const { return "scenariobig"; }

    // The engine's later events are kept back instead of reaching the loop
    // (a browse that goes on); Release hands them over.
    void HoldEngineEvents() {
        vrdeng50::SetEventPoster([this](std::function<void()> f) { held.push_back(std::move(f)); });
    }
    // All but the last keep of them.
    void ReleaseEngineEvents(size_t keep = 0) {
        auto events = std::move(held);
        held.clear();
        for (size_t i = 0; i < events.size(); ++i) {
            if (i + keep >= events.size())
                held.push_back(std::move(events[i]));
            else
                events[i]();
        }
    }
    static void Pump(int turns = 3) {
        for (int i = 0; i < turns; ++i) ui::DoEvents();
    }
    std::vector<std::function<void()>> held;
};

// The number of the error f raises (0 when none).
template <class F>
int32_t ErrorNumberOf(F&& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

// A window that opens the browse dialog, by the name it gives.
class Opener : public ui::FormClass<Opener> {
  public:
    Opener() : FormClass("frmAddMachine") {}
};

class OtherOpener : public ui::FormClass<OtherOpener> {
  public:
    OtherOpener() : FormClass("frmAddRemoteEventSource") {}
};

}  // namespace machinestest
