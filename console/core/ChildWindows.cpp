/*
 * Maps window class names to factories, so callers can open a window without knowing its class.
 * Registrations fill a shared map, MakeWindow looks a name up and runs its factory, and a null
 * result is the caller's cue for TellNotAvailable. Display names come from a separate fixed table,
 * because they are needed just when nothing is registered.
 */
#include "core/ChildWindows.h"

#include <map>

#include "ui/Services.h"

namespace frame {

namespace {

// Built on first use, because WindowRegistration objects call in from static initialisers of other
// source files, whose order is not fixed. The transparent comparator lets find take a string_view
// without building a string.
std::map<std::string, WindowFactory, std::less<>>& Factories() {
    static auto* m = new std::map<std::string, WindowFactory, std::less<>>();
    return *m;
}

}  // namespace

void RegisterWindow(std::string_view className, WindowFactory factory) {
    // A second registration under the same name replaces the first.
    Factories()[std::string(className)] = std::move(factory);
}

void UnregisterWindow(std::string_view className) {
    auto it = Factories().find(className);
    if (it != Factories().end()) Factories().erase(it);
}

bool IsWindowAvailable(std::string_view className) {
    return Factories().find(className) != Factories().end();
}

std::shared_ptr<ui::Form> MakeWindow(std::string_view className) {
    auto it = Factories().find(className);
    // An empty factory counts as no window; calling it would throw std::bad_function_call.
    if (it == Factories().end() || !it->second) return nullptr;
    return it->second();
}

std::string WindowDisplayName(std::string_view className) {
    static const std::map<std::string_view, std::string_view> names{
        {wnd::AuditSystem, "The System Audit window"},
        {wnd::PolicyExplorer, "The Policy Explorer"},
        {wnd::GroupingPolicy, "The policy editor"},
        {wnd::UserManagement, "The user management window"},
        {wnd::RealTimeAlert, "The Alert Maintenance window"},
        {wnd::MailExcerpts, "The mail settings window"},
        {wnd::EditAlertRecipients, "The alert recipients dialog"},
        {wnd::PlatformProperties, "The event source properties dialog"},
        {wnd::ExportSchedule, "The Export Schedule dialog"},
        {wnd::Recurrence, "The schedule editor"},
        {wnd::Schedule, "The schedule dialog"},
        {wnd::ImportLogs, "The Import Log Data dialog"},
        {wnd::Upgrade, "The Suggested Modifications window"},
        {wnd::GetUrl, "The Define Url dialog"},
        {wnd::NewPolicy, "The New Policy dialog"},
        {wnd::SelectAutoPolicy, "The Select Automatic Policy dialog"},
        {wnd::PasswordProperty, "The password dialog"},
        {"frmUserPassword", "The credential prompt"},
        {wnd::AddGemDb, "The Add GEM Database dialog"},
        {wnd::SetSchedules, "The Set Schedules dialog"},
        {wnd::DBProperties, "The Database Properties dialog"},
        {wnd::LoadDBWizard, "The Load Database Wizard"},
    };
    // A class without an entry still gets a name to show: "frmDelGEMDBWizard" becomes "The window
    // frmDelGEMDBWizard".
    auto it = names.find(className);
    if (it != names.end()) return std::string(it->second);
    return "The window " + std::string(className);
}

std::string NotAvailableText(std::string_view className) {
    return WindowDisplayName(className) + " is not available in this build.";
}

void TellNotAvailable(std::string_view className) {
    ui::MsgBox(NotAvailableText(className), ui::vbInformation);
}

}  // namespace frame
