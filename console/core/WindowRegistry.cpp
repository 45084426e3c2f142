/*
 * Keeps one map from window class names to factories, which registrations fill and MakeWindow
 * reads to create a window on request. Names are unique, so registering one again replaces its
 * factory.
 */
#include "core/WindowRegistry.h"

#include <map>

#include "ui/Services.h"

namespace frame {

namespace {

// Built on first use, so registrations made during static initialisation work in whatever order
// the source files run. The map is never destroyed and stays usable during shutdown.
std::map<std::string, WindowFactory, std::less<>>& Factories() {
    static auto* m = new std::map<std::string, WindowFactory, std::less<>>();
    return *m;
}

}  // namespace

void RegisterWindow(std::string_view className, WindowFactory factory) {
    Factories()[std::string(className)] = std::move(factory);
}

void UnregisterWindow(std::string_view className) {
    auto it = Factories().find(className);
    if (it != Factories().end()) Factories().erase(it);
}

WindowFactory ReplaceWindow(std::string_view className, WindowFactory factory) {
    WindowFactory& slot = Factories()[std::string(className)];
    WindowFactory previous = std::move(slot);
    slot = std::move(factory);
    return previous;
}

bool IsWindowAvailable(std::string_view className) {
    return Factories().find(className) != Factories().end();
}

std::shared_ptr<ui::Form> MakeWindow(std::string_view className) {
    auto it = Factories().find(className);
    // An entry may hold an empty factory, and calling one would throw.
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

std::string NotAvailableText(WindowName window) {
    return std::string(window.displayName) + " is not available in this build.";
}

void TellNotAvailable(WindowName window) { ui::MsgBox(NotAvailableText(window), ui::vbInformation); }

}  // namespace frame
