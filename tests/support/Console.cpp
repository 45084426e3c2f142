/*
 * Puts the console's globals back to a known start and builds on that the fixture that plays
 * engine scenarios. ResetConsole runs before and after each test, and StartScenario then installs
 * a new root object.
 */
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/Main.h"
#include "frame/SubclassHooks.h"
#include "os/KeyStore.h"
#include "os/Mail.h"
#include "os/Process.h"
#include "os/Registry.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "rt/Format.h"
#include "support/ConsoleReset.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace support {

void ResetConsole(Settings settings) {
    ui::ResetAll();
    ui::headless().Clear();
    frame::ResetProgram();
    frame::UnhookFocus();
    core::ResetBusyStack();
    // Kept installs the current store again, while Fresh replaces it with a new, empty one.
    os::SetDefaultStore(settings == Settings::Kept ? os::DefaultStore() : std::make_shared<os::KeyStore>());
    os::SetMail(nullptr);
    os::SetProcesses(nullptr);
    vrdeng50::SetEventPoster(nullptr);
    vrdeng50::SetNetworkWaitHook({});
    vrdeng50::SetNetworkConnector(nullptr);
    vrdeng50::SetNetworkLimits({});
    vrdeng50::DeliverPostedEvents();
    ErrorFeedback::SetErrorPathEngine(nullptr);
    ErrorFeedback::SetErrorPathFrame(nullptr);
    ErrorFeedback::gInternalErrors = false;
    PublicsVrdgui::Application.reset();
    PublicsVrdgui::gDemoMode = false;
    rt::SetClock(nullptr);
    rt::SetCurrentLocale(rt::Locale::EnUS());
    // Cleared after the forms and the engine are reset, so an error left by those steps goes too.
    rt::Err().Clear();
    ui::App().Command.clear();
}

ConsoleTest::ConsoleTest(const std::string& tempPrefix) : dir_(tempPrefix) {}

ConsoleTest::~ConsoleTest() = default;

void ConsoleTest::SetUp() { ResetConsole(); }

void ConsoleTest::TearDown() {
    ResetConsole();
    // The old current folder must be back before dir_ is destroyed and its folder removed.
    inFolder_.reset();
}

void ConsoleTest::EnterTempDir() { inFolder_.emplace(dir_.path()); }

vrdeng50::clsApplication& ConsoleTest::StartScenario(const std::string& name, const std::string& user,
                                                     const std::string& password) {
    // The console gets the object only after the scenario has started; if the start throws, app is
    // set but Application is not.
    app = vrdeng50::clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("", name, user, password);
    PublicsVrdgui::Application = app;
    return *app;
}

// Counts on app, not on a root object a test installs itself.
size_t ConsoleTest::Reported() const { return app ? app->ErrorLog().size() : 0; }

}  // namespace support
