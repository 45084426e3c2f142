/*
 * Installs two engine callbacks, one that posts events to the forms loop and one that maps the
 * steps of a network wait to loop calls.
 */
#include "core/EngineEvents.h"

#include "engine/Network.h"
#include "ui/UI.h"

namespace core {

void BindEngineToEventLoop() {
    vrdeng50::SetEventPoster([](std::function<void()> event) { ui::Post(std::move(event)); });
    vrdeng50::SetNetworkWaitHook([](vrdeng50::NetworkWaitStep step) {
        switch (step) {
            case vrdeng50::NetworkWaitStep::Begin:
                ui::BeginWait();
                break;
            case vrdeng50::NetworkWaitStep::Turn:
                // Cancelling does not close the wait here; EndWait still belongs to the End step.
                if (ui::WaitTurn()) vrdeng50::CancelNetworkCalls();
                break;
            case vrdeng50::NetworkWaitStep::End:
                ui::EndWait();
                break;
        }
    });
}

}  // namespace core
