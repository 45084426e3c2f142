/*
 * Lists or changes the store-wide settings from a terminal, without a window. The parser turns the
 * arguments into a request and checks each NAME=VALUE against one table of settings, so an unknown
 * name or a malformed value is found before a store is opened or a password asked for. The run
 * step then logs on, reads or writes through the table's functions, and logs off. Names in a
 * parsed request are the table's own, which the run step relies on when it looks them up again.
 */
#include "frame/ServerSettings.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

#include "engine/Application.h"
#include "engine/Settings.h"
#include "rt/AsciiCase.h"
#include "rt/Error.h"
#include "rt/Printable.h"

namespace frame {

namespace {

using vrdeng50::clsSettings;

// This is a prefix of kList, so the parser compares whole arguments and takes a joined value only
// after '='; --server-settings is then not read as this option with an extra s.
constexpr std::string_view kSet = "--server-setting";
constexpr std::string_view kList = "--server-settings";

// One store-wide setting: how it reads, which texts are its values, how one is written.
struct Setting {
    const char* name;
    const char* rule;  // what a value must be
    bool (*accepts)(const std::string& text);
    std::function<std::string(clsSettings&)> get;
    std::function<void(clsSettings&, const std::string&)>
        set;  // an accepted text; the engine checks the rest
};

bool IsBoolean(const std::string& text) {
    const std::string t = rt::AsciiLower(text);
    return t == "true" || t == "1" || t == "false" || t == "0";
}

bool IsWhole(const std::string& text) {
    // Nine digits at most keep the largest value, 999999999, inside int32_t, so std::stoi in the
    // setter cannot overflow. A sign is refused, but the range in the rule text is not tested
    // here: 21 passes and goes on to the engine.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The parameter types pick the getter and the setter out of the overloads of one name, which is
// why the table can pass the same member twice.
Setting Boolean(const char* name, bool (clsSettings::*get)() const, void (clsSettings::*set)(bool)) {
    return {name, "True or False", IsBoolean,
            [get](clsSettings& s) { return std::string((s.*get)() ? "True" : "False"); },
            [set](clsSettings& s, const std::string& text) {
                const std::string t = rt::AsciiLower(text);
                (s.*set)(t == "true" || t == "1");
            }};
}

Setting Whole(const char* name, const char* rule, int32_t (clsSettings::*get)() const,
              void (clsSettings::*set)(int32_t)) {
    return {name, rule, IsWhole, [get](clsSettings& s) { return std::to_string((s.*get)()); },
            [set](clsSettings& s, const std::string& text) { (s.*set)(std::stoi(text)); }};
}

// Built at the first call and not changed after it, so the pointers Find gives out stay valid
// while the program runs.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> table = {
        Boolean("ClassicMode", &clsSettings::ClassicMode, &clsSettings::ClassicMode),
        Boolean("DetectOS", &clsSettings::DetectOS, &clsSettings::DetectOS),
        Whole("KeepSessionFiles", "a whole number from 0 to 20", &clsSettings::KeepSessionFiles,
              &clsSettings::KeepSessionFiles),
        Boolean("ErrorReporting", &clsSettings::ErrorReporting, &clsSettings::ErrorReporting),
        Boolean("ErrorReportingAsked", &clsSettings::ErrorReportingAsked, &clsSettings::ErrorReportingAsked),
        Boolean("ThresholdLoadScheduleFrequency", &clsSettings::ThresholdLoadScheduleFrequency,
                &clsSettings::ThresholdLoadScheduleFrequency),
    };
    return table;
}

const Setting* Find(const std::string& name) {
    for (const Setting& s : Settings())
        if (rt::AsciiLower(s.name) == rt::AsciiLower(name)) return &s;
    return nullptr;
}

std::string KnownNames() {
    std::string names;
    for (const Setting& s : Settings()) names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

// "NAME=VALUE" of one --server-setting, into the request (or its error).
void AddAssignment(ServerSettingRequest& r, std::string_view text) {
    // Splits at the first '=', so a later one belongs to the value: "ClassicMode=a=b" gives "a=b",
    // which IsBoolean refuses. An empty value is refused by accepts as well.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        r.error = "--server-setting needs NAME=VALUE, for example ClassicMode=True";
        return;
    }
    std::string name(text.substr(0, eq));
    const Setting* s = Find(name);
    if (!s) {
        r.error =
            "there is no server setting '" + rt::Printable(name) + "'; the settings are " + KnownNames();
        return;
    }
    std::string value(text.substr(eq + 1));
    if (!s->accepts(value)) {
        r.error = std::string(s->name) + " takes " + s->rule + ", not '" + rt::Printable(value) + "'";
        return;
    }
    // Keeps the table's spelling of the name but the value as typed: "classicmode=1" becomes
    // ClassicMode with "1".
    r.assignments.emplace_back(s->name, value);
}

// The terminal's echo off for one line, and on again also when Ctrl+C ends the program.
struct termios g_saved {};
volatile sig_atomic_t g_echoOff = 0;

// Puts the default action back and raises the signal again, so the process still ends by that
// signal and its parent can see it. The signal is blocked while this handler runs, so the raised
// one takes effect on return.
extern "C" void RestoreEchoAndStop(int signal) {
    if (g_echoOff) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The saved terminal state is global because the signal handler needs it, so only one HiddenInput
// may exist at a time.
class HiddenInput {
  public:
    HiddenInput() {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
        struct sigaction sa {};
        sa.sa_handler = RestoreEchoAndStop;
        ::sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &oldInt_);
        ::sigaction(SIGTERM, &sa, &oldTerm_);
        struct termios quiet = g_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Still echoes the newline, so output after Enter starts on a fresh line although the
        // typed text stays hidden.
        quiet.c_lflag |= ECHONL;
        g_echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        // Set even when the echo could not be turned off, because the signal handlers are already
        // replaced and the destructor must put the old ones back.
        active_ = true;
    }
    ~HiddenInput() {
        if (!active_) return;
        // The echo comes back while the handlers are still in place, so a Ctrl+C during this step
        // does not leave it off.
        if (g_echoOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
        g_echoOff = 0;
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

  private:
    bool active_ = false;
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

std::string Described(const std::exception& e) {
    const auto* engine = dynamic_cast<const rt::Error*>(&e);
    return rt::Printable(engine && !engine->Description().empty() ? engine->Description()
                                                                  : std::string(e.what()));
}

}  // namespace

ServerSettingRequest ParseServerSettingRequest(int argc, const char* const* argv) {
    ServerSettingRequest r;
    // Only collected at first: without one of the two options they belong to the normal start, and
    // such an option may still follow them.
    std::vector<std::string_view> others;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i] ? argv[i] : "";
        if (a == kList) {
            r.requested = r.list = true;
        } else if (a == kSet) {
            r.requested = true;
            if (i + 1 >= argc) {
                r.error = "--server-setting needs NAME=VALUE, for example ClassicMode=True";
                return r;
            }
            AddAssignment(r, argv[++i]);
        } else if (a.size() > kSet.size() && a.substr(0, kSet.size() + 1) == std::string(kSet) + "=") {
            r.requested = true;
            AddAssignment(r, a.substr(kSet.size() + 1));
        } else if (a == "--store" || a.rfind("--store=", 0) == 0) {
            if (a == "--store" && i + 1 < argc)
                r.storePath = argv[++i];
            else if (a != "--store")
                r.storePath = std::string(a.substr(8));
            // An empty path must not pass, since an empty storePath stands for no --store and
            // would select the engine's own store.
            if (r.storePath.empty()) r.error = "--store needs the path of a store file";
        } else {
            others.push_back(a);
        }
        if (!r.error.empty()) return r;
    }
    if (!r.requested) return r;
    if (r.list && !r.assignments.empty())
        r.error = "--server-settings lists the settings and sets none";
    else if (!others.empty())
        r.error = "--server-setting and --server-settings take only --store beside them, not '" +
                  rt::Printable(std::string(others.front())) + "'";
    return r;
}

std::vector<std::string> ServerSettingNames() {
    std::vector<std::string> names;
    for (const Setting& s : Settings()) names.emplace_back(s.name);
    return names;
}

SettingTerminal ProcessTerminal() {
    auto ask = [](const std::string& prompt, bool echo, std::string& line) {
        // The echo goes off before the prompt shows: what is typed after it is kept
        // (turning it off drops what was typed before).
        std::optional<HiddenInput> hidden;
        // Lives until the lambda returns, so the echo is restored after the line is read and also
        // when the input ends early.
        if (!echo) hidden.emplace();
        std::cerr << prompt << std::flush;
        if (!std::getline(std::cin, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    return SettingTerminal{ask, std::cout, std::cerr};
}

int RunServerSettingRequest(const ServerSettingRequest& request, const SettingTerminal& terminal) {
    if (!request.error.empty()) {
        terminal.err << "vrdgui50: " << request.error << "\n";
        return 2;
    }
    auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{request.storePath});
    const std::string store = app->StorePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(store, ec)) {
        // A person who mistyped the path gets no new store with a new root password.
        terminal.err << "vrdgui50: there is no server store at " << rt::Printable(store)
                     << " (the console makes it at its first start)\n";
        return 1;
    }
    std::string user, password;
    if (!terminal.ask("User name: ", true, user) || user.empty()) {
        terminal.err << "vrdgui50: no user name was given\n";
        return 1;
    }
    // An empty password goes on to Logon; only the end of the input counts as none.
    if (!terminal.ask("Password: ", false, password)) {
        terminal.err << "vrdgui50: no password was given\n";
        return 1;
    }
    try {
        app->Logon(user, password);
    } catch (const std::exception& e) {
        terminal.err << "vrdgui50: the logon was refused: " << Described(e) << "\n";
        return 1;
    }
    int status = 0;
    const char* current = nullptr;  // the setting being written
    try {
        auto settings = app->Settings();
        if (request.list)
            for (const Setting& s : Settings()) terminal.out << s.name << "=" << s.get(*settings) << "\n";
        // Each value is written on its own and the first failure ends the loop. With
        // ClassicMode=True and then KeepSessionFiles=99, a refusal of 99 leaves ClassicMode
        // already written and the status at 1.
        for (const auto& [name, value] : request.assignments) {
            // Find's result is used unchecked, so a request must carry only names the table knows,
            // as AddAssignment ensures.
            const Setting& s = *Find(name);
            current = s.name;
            s.set(*settings, value);
            // Shows the value read back from the engine, not the typed text, so "1" appears as
            // "True".
            terminal.out << s.name << "=" << s.get(*settings) << "\n";
        }
    } catch (const std::exception& e) {
        terminal.err << "vrdgui50: " << (current ? std::string(current) + " was not set: " : std::string())
                     << Described(e) << "\n";
        status = 1;
    }
    if (status == 0 && !request.assignments.empty())
        terminal.out << "Every console of this store takes the new settings at its next start.\n";
    // The settings are stored; an ended session has nothing left to end.
    rt::IgnoringFailure([&] { app->Logoff(); });
    return status;
}

}  // namespace frame
