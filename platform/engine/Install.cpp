// The automatic install of an Actuator and its install log. The embedded server
// installs nothing on another machine: it registers the machine with its system
// agent at the given port when the name resolves, under the name, in the group and
// with the machine type it is given, and writes the install log into the transfer
// folder. Names, folders and accounts are data: checked, never
// put into a command line; passwords serve the call only and are never kept,
// logged or written.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/Platforms.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/Printable.h"
#include "rt/UserDirs.h"

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::json;

namespace {

constexpr const char* kInstallLogSuffix = "-Install.log";

// A machine name that can stand in a file name: no separators, "..", control characters.
bool IsInstallableName(const std::string& name) {
    return detail::IsSafeFileName(name) && name.find("..") == std::string::npos;
}

using rt::Printable;

std::string EngineText(int32_t code, const std::string& p1 = {}, const std::string& p2 = {}) {
    return clsErrorInfo().GetMessage(code, p1, p2).Text;
}

// The port of its decimal text; 0 when it is not one.
int32_t InstallPort(const std::string& text) {
    if (text.empty() || text.size() > 5) return 0;
    int32_t port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

std::string InstallTimestamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Writes the whole text under another name, 0600, then renames it into place.
void WriteInstallLogFile(const fs::path& target, const std::string& text) {
    rt::MakePrivateFolder(target.parent_path().string());  // the owner's alone, as the store's folder
    std::string tmp = target.string() + ".new." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) rt::Raise(rt::errc::PermissionDenied, "VRDENG50");
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        rt::Raise(rt::errc::PermissionDenied, "VRDENG50");
    }
}

// The scenario's entry of "installs" for the machine (letter case aside), or null.
json ScriptedInstall(detail::Script& sc, const std::string& machine) {
    for (auto& i : sc.Spec().value("installs", json::array()))
        if (detail::IEquals(i.value("machine", ""), machine)) return i;
    return json();
}

}  // namespace

int32_t clsApplication::InstallRemoteActuator(const std::string& machine, const std::string& installAccount,
                                              const std::string& installPassword, const std::string& folder,
                                              const std::string& port, const std::string& /*reserved*/,
                                              const std::string& dnsName, const std::string& actuatorAccount,
                                              std::string& errorText,
                                              const InstallRegistration& registration) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsApplication.InstallRemoteActuator",
              IsInstallableName(machine) ? machine : Printable(machine));
    errorText.clear();
    auto fail = [&](int32_t code, const std::string& text) {
        errorText = text;
        return code;
    };
    const int32_t maxName = s->Limit("MaxMachineNameLength", 31);
    const std::string rule = "a machine name has 1 to " + std::to_string(maxName) +
                             " characters, none of them '/', '\\' or a control character, and no '..'";
    if (!IsInstallableName(machine) || static_cast<int32_t>(machine.size()) > maxName)
        return fail(code::InvalidName, EngineText(code::InvalidName, Printable(machine), rule));
    // The name the server knows the machine by, which also names its install log.
    const std::string name = registration.name.empty() ? machine : registration.name;
    if (!IsInstallableName(name) || static_cast<int32_t>(name.size()) > maxName)
        return fail(code::InvalidName, EngineText(code::InvalidName, Printable(name), rule));
    if (registration.group) detail::RequireOwn(s, registration.group, "machine group");
    if (registration.osType) detail::RequireOwn(s, registration.osType, "OS type");
    if (detail::HasControlChars(folder) || folder.find_first_not_of(' ') == std::string::npos)
        return fail(code::InvalidArgument,
                    "The installation folder '" + Printable(folder) + "' is not valid.");
    const int32_t agentPort = InstallPort(port);
    if (agentPort == 0)
        return fail(code::InvalidArgument, "The port '" + Printable(port) + "' is not valid.");
    // "domain\name/password" or "name/password": account names hold no "/".
    const std::string account = actuatorAccount.substr(0, actuatorAccount.find('/'));
    if (account.empty() || detail::HasControlChars(account) || detail::HasControlChars(installAccount) ||
        detail::HasControlChars(dnsName))
        return fail(code::InvalidArgument,
                    "The accounts or the DNS name given for '" + machine + "' are not valid.");
    // The passwords are only handed on to the install, which here needs none.
    (void)installPassword;

    int32_t result = 0;
    std::string text, scriptLog;
    json scripted = s->script() ? ScriptedInstall(*s->script(), machine) : json();
    if (!scripted.is_null() && scripted.value("result", 0) != 0) {
        result = scripted.value("result", 0);
        text = scripted.value("text", "");
        scriptLog = scripted.value("log", "");
    } else if (GetIPAddress(machine) == "Not resolved") {
        result = code::InstallError;
        text = EngineText(code::InstallError, machine) + " The name does not resolve.";
    } else if (GetAgentByName(name)) {
        result = code::NameExists;
        text = EngineText(code::NameExists, name);
    } else {
        auto group = registration.group ? registration.group : AgentsRoot();
        group->Agents()->Add(name, machine, agentPort, 1, registration.osType, dnsName);
        scriptLog = scripted.is_null() ? std::string() : scripted.value("log", "");
    }

    std::string log = "Vorlane Actuator install on " + machine + (name == machine ? "" : " (" + name + ")") +
                      "\n" + "Started: " + InstallTimestamp() + "\n" + "Installation folder: " + folder +
                      "\n" + "Port: " + std::to_string(agentPort) + "\n" + "Actuator account: " + account +
                      "\n" + "Install account: " + installAccount + "\n";
    if (!scriptLog.empty()) log += scriptLog + (scriptLog.back() == '\n' ? "" : "\n");
    log += result == 0 ? "Result: 0, the machine is registered with its system agent at port " +
                             std::to_string(agentPort) + ".\n"
                       : "Result: " + std::to_string(result) + ", " + Printable(text) + "\n";
    if (!s->transferFolder.empty())
        WriteInstallLogFile(fs::path(s->transferFolder) / (name + kInstallLogSuffix), log);
    return result == 0 ? 0 : fail(result, text);
}

int32_t clsApplication::GetInstallLog(const std::string& machine, const std::string& folder,
                                      const std::string& fileName) {
    auto s = Online();
    s->OnCall("clsApplication.GetInstallLog", IsInstallableName(machine) ? machine : Printable(machine));
    if (!IsInstallableName(machine)) RaiseEngine(code::InvalidName, {Printable(machine)});
    // The log goes into the transfer folder under the machine's name, whatever the caller built.
    if (s->transferFolder.empty()) RaiseEngine(code::NotFound, {"TransferFolder"});
    const fs::path target = fs::path(s->transferFolder) / (machine + kInstallLogSuffix);
    std::error_code ec;
    rt::MakePrivateFolder(s->transferFolder);  // the owner's alone, as the store's folder
    if (fileName != target.filename().string() ||
        !fs::equivalent(fs::path(folder), fs::path(s->transferFolder), ec))
        RaiseInvalid("The install log '" + Printable(folder) + "/" + Printable(fileName) +
                     "' is not the log of '" + machine + "' in the transfer folder.");
    if (fs::is_regular_file(target, ec)) return 0;
    // A scenario's machine whose install ran elsewhere: its log as the scenario gives it.
    json scripted = s->script() ? ScriptedInstall(*s->script(), machine) : json();
    if (scripted.is_null() || !scripted.contains("log"))
        RaiseEngine(code::NotFound, {machine + kInstallLogSuffix});
    WriteInstallLogFile(target, scripted.value("log", "") + "\n");
    return 0;
}

}  // namespace vrdeng50
