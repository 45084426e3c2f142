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
#include "ui/UI.h"

namespace support {

void ResetConsole(Settings settings) {
    ui::ResetAll();
    ui::headless().Clear();
    frame::ResetProgram();
    frame::UnhookFocus();
    core::ResetBusyStack();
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
    rt::Err().Clear();
    ui::App().Command.clear();
}

}  // namespace support
