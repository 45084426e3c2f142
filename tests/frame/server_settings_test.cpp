// `vrdgui50 --server-setting NAME=VALUE` and `--server-settings`: the store-wide
// settings set and listed from a terminal, after a logon.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frame/ServerSettings.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"

namespace {

using frame::ParseServerSettingRequest;
using frame::ServerSettingRequest;

// A request goes through two stages, both tested here: ParseServerSettingRequest turns the
// arguments into a request or a refusal, and RunServerSettingRequest asks for the logon and then
// sets or lists. Parse puts the program name in front, since the parser takes an argument list as
// main gets it. The command tests run against a private copy of a template store, with a Typed
// object in the place of the terminal, and then read the result over a second connection. The last
// test runs the real program on a pseudo-terminal to see what is echoed.
ServerSettingRequest Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vrdgui50");
    return ParseServerSettingRequest(static_cast<int>(args.size()), args.data());
}

TEST(ServerSettingCommandLine, ReadsTheOptionsAndRefusesWhatItCannotUse) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<const char*> args;
        bool requested;
        bool list;
        Pairs assignments;
        std::string store;
        std::string error;  // a part of the refusal, empty when none
    };
    // Refusals are matched by a part of their text. KeepSessionFiles=9999999999 does not fit a
    // 32-bit integer and must be refused, not cut down to some other number.
    const std::vector<Case> cases = {
        {{}, false, false, {}, "", ""},
        {{"--store", "/tmp/s.db", "/DEMO"}, false, false, {}, "/tmp/s.db", ""},
        {{"--server-settings"}, true, true, {}, "", ""},
        {{"--store=/tmp/s.db", "--server-settings"}, true, true, {}, "/tmp/s.db", ""},
        {{"--server-setting", "ClassicMode=True"}, true, false, {{"ClassicMode", "True"}}, "", ""},
        // Names in any case, the table's spelling kept; several in their order.
        {{"--server-setting=classicmode=false", "--server-setting", "KeepSessionFiles=7", "--store", "a.db"},
         true,
         false,
         {{"ClassicMode", "false"}, {"KeepSessionFiles", "7"}},
         "a.db",
         ""},
        {{"--server-setting"}, true, false, {}, "", "NAME=VALUE"},
        {{"--server-setting", "ClassicMode"}, true, false, {}, "", "NAME=VALUE"},
        {{"--server-setting", "=True"}, true, false, {}, "", "NAME=VALUE"},
        {{"--server-setting", "Trace=True"}, true, false, {}, "", "there is no server setting 'Trace'"},
        {{"--server-setting", "ClassicMode=yes"},
         true,
         false,
         {},
         "",
         "ClassicMode takes True or False, not 'yes'"},
        {{"--server-setting", "KeepSessionFiles=-1"}, true, false, {}, "", "a whole number from 0 to 20"},
        {{"--server-setting", "KeepSessionFiles=9999999999"}, true, false, {}, "", "a whole number"},
        {{"--server-settings", "--server-setting", "DetectOS=1"}, true, true, {}, "", "sets none"},
        {{"--server-settings", "/DEMO"}, true, true, {}, "", "not '/DEMO'"},
        {{"--server-settings", "--store"}, true, true, {}, "", "--store needs the path"},
    };
    for (const Case& c : cases) {
        const ServerSettingRequest r = Parse(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(r.requested, c.requested);
        if (!c.error.empty()) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            // For a refused command line only requested and the message are compared; the list,
            // assignments and store of such a row are not checked.
            continue;
        }
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.list, c.list);
        EXPECT_EQ(r.assignments, c.assignments);
        EXPECT_EQ(r.storePath, c.store);
    }
}

// A terminal whose person types the given lines; it keeps which prompts hid the input.
struct Typed {
    explicit Typed(std::deque<std::string> typed) : lines(std::move(typed)) {}
    std::deque<std::string> lines;
    std::vector<std::pair<std::string, bool>> prompts;  // prompt, echoed
    std::ostringstream out, err;
    // The function captures this and the streams are the object's own, so the Typed object has to
    // outlive the terminal and stay where it is.
    frame::SettingTerminal Terminal() {
        return {[this](const std::string& prompt, bool echo, std::string& line) {
                    // Recorded before the check for an empty queue, so a prompt that gets no
                    // answer is kept too. False stands for the end of input: with only "qorroot"
                    // queued the user name is read and the password prompt fails.
                    prompts.emplace_back(prompt, echo);
                    if (lines.empty()) return false;
                    line = lines.front();
                    lines.pop_front();
                    return true;
                },
                out, err};
    }
};

class ServerSettingCommand : public ::testing::Test {
  protected:
    std::shared_ptr<vrdeng50::clsApplication> Store() {
        auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store_});
        // Opens a connection of its own, so the values it reads come from the store and not from
        // objects the command used.
        app->Logon("qorroot", password_);
        return app;
    }
    int Run(std::vector<const char*> args, Typed& person) {
        // The store goes in front, so that the arguments of the test, even an incomplete option,
        // stay last. The pointer is good for the call because store_ does not change.
        args.insert(args.begin(), {"--store", store_.c_str()});
        return frame::RunServerSettingRequest(Parse(args), person.Terminal());
    }

    // The order of these members matters: dir_ is built first because store_ is copied into it.
    // Each test gets its own copy, so settings changed in one do not reach the next.
    support::TempDir dir_{"vorlane-settings"};
    std::string store_ = support::StoreTemplate::Get().CopyTo(dir_.path());
    std::string password_ = support::StoreTemplate::Get().RootPassword();
};

TEST_F(ServerSettingCommand, SetsAfterALogonWithTheHiddenPasswordAndAnotherConnectionReadsThem) {
    Typed person({"qorroot", password_});
    EXPECT_EQ(Run({"--server-setting", "ClassicMode=True", "--server-setting", "KeepSessionFiles=7"}, person),
              0)
        << person.err.str();
    using Prompts = std::vector<std::pair<std::string, bool>>;
    // The second value is the echo flag: the user name may be seen, the password may not.
    EXPECT_EQ(person.prompts, (Prompts{{"User name: ", true}, {"Password: ", false}}));
    EXPECT_NE(person.out.str().find("ClassicMode=True\nKeepSessionFiles=7\n"), std::string::npos)
        << person.out.str();
    auto store = Store();
    auto settings = store->Settings();
    EXPECT_TRUE(settings->ClassicMode());
    EXPECT_EQ(settings->KeepSessionFiles(), 7);
}

TEST_F(ServerSettingCommand, ListsEverySettingItKnows) {
    auto store = Store();
    // Set over another connection and away from its default, so the listing has to read the store
    // to print DetectOS=True.
    store->Settings()->DetectOS(true);
    Typed person({"qorroot", password_});
    ASSERT_EQ(Run({"--server-settings"}, person), 0) << person.err.str();
    const std::string out = person.out.str();
    EXPECT_NE(out.find("ClassicMode=False\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DetectOS=True\n"), std::string::npos) << out;
    EXPECT_NE(out.find("KeepSessionFiles=5\n"), std::string::npos) << out;
    // One line for each known setting and nothing else: a heading or a prompt written to the same
    // stream would break the count.
    EXPECT_EQ(static_cast<size_t>(std::count(out.begin(), out.end(), '\n')),
              frame::ServerSettingNames().size());
}

TEST_F(ServerSettingCommand, RefusalsSayWhyAndChangeNothing) {
    struct Case {
        std::vector<const char*> args;
        std::deque<std::string> typed;
        int status;
        std::string said;  // a part of the error output
    };
    // Status 2 is for a command line that cannot be used, refused before anything is typed; status
    // 1 is for a failure later on. KeepSessionFiles=21 gets past the parser and fails only after
    // the logon.
    const std::vector<Case> cases = {
        {{"--server-setting", "ClassicMode=True"},
         {"qorroot", "not the password"},
         1,
         "the logon was refused"},
        {{"--server-setting", "ClassicMode=True"}, {"qorroot"}, 1, "no password was given"},
        {{"--server-setting", "ClassicMode=True"}, {""}, 1, "no user name was given"},
        {{"--server-setting", "ClassicMode=maybe"}, {}, 2, "ClassicMode takes True or False"},
        // The engine's own range check, named with the setting.
        {{"--server-setting", "KeepSessionFiles=21"},
         {"qorroot", password_},
         1,
         "KeepSessionFiles was not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Typed person(c.typed);
        EXPECT_EQ(Run(c.args, person), c.status);
        EXPECT_NE(person.err.str().find(c.said), std::string::npos) << person.err.str();
        // The password must not appear in the error text, neither for the wrong logon nor where
        // the right one was typed.
        EXPECT_EQ(person.err.str().find(password_), std::string::npos);
        auto store = Store();
        auto settings = store->Settings();
        EXPECT_FALSE(settings->ClassicMode());
        EXPECT_EQ(settings->KeepSessionFiles(), 5);
    }
}

TEST_F(ServerSettingCommand, MakesNoStoreWhereThereIsNone) {
    const std::string missing = dir_.path() + "/elsewhere/server.db";
    Typed person({"qorroot", password_});
    // Does not go through Run, which would put the path of the existing store in front.
    EXPECT_EQ(frame::RunServerSettingRequest(Parse({"--store", missing.c_str(), "--server-settings"}),
                                             person.Terminal()),
              1);
    EXPECT_NE(person.err.str().find("there is no server store at " + missing), std::string::npos);
    // The missing store is noticed before the logon, so nobody is asked for a password in vain,
    // and not even the directory is made.
    EXPECT_TRUE(person.prompts.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/elsewhere"));
}

#ifdef VORLANE_CONSOLE_PATH
// What a terminal shows while the program runs with it as its input: the
// typed password is not among it, the user name and the answer are.
std::string RunAtATerminal(const std::vector<std::string>& args, const std::vector<std::string>& typed,
                           int& status) {
    int master = -1;
    // The child gets the new terminal as its input, output and error output, while the parent
    // reads and writes through master. The call returns 0 in the child, which goes on to start the
    // program.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // The pointers lead into args, and execv needs the closing null pointer. It returns only
        // when the start fails; _exit(127) then ends the child without running the test program's
        // exit handlers.
        std::vector<char*> argv{const_cast<char*>(VORLANE_CONSOLE_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string shown;
    char buf[512];
    size_t next = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        // A line is typed once its prompt shows, as a person does.
        if (next < typed.size() &&
            shown.find(next == 0 ? "User name: " : "Password: ") != std::string::npos) {
            // The index picks the prompt to wait for: 0 the user name, 1 the password. Typing the
            // password before its prompt could have it echoed, because the terminal might not have
            // been switched yet.
            const std::string line = typed[next++] + "\n";
            if (::write(master, line.data(), line.size()) < 0) break;
        }
        fd_set in;
        FD_ZERO(&in);
        FD_SET(master, &in);
        // Waits at most 50 milliseconds, so that the deadline and the prompts are looked at again
        // while the program is silent. The time and the descriptor set are built anew on each pass
        // because select may change both.
        timeval tick{0, 50000};
        if (::select(master + 1, &in, nullptr, nullptr, &tick) > 0) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;  // the program has ended
            shown.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(master);
    ::waitpid(pid, &status, 0);
    return shown;
}

TEST_F(ServerSettingCommand, TheProgramReadsThePasswordWithoutEcho) {
    int status = -1;
    const std::string shown = RunAtATerminal({"--store", store_, "--server-setting", "ClassicMode=True"},
                                             {"qorroot", password_}, status);
    // The exit status has a meaning only if the program ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_NE(shown.find("qorroot"), std::string::npos) << shown;
    // Both lines were typed the same way, so the user name found above shows that the terminal
    // does echo and that the password was held back.
    EXPECT_EQ(shown.find(password_), std::string::npos) << shown;
    EXPECT_NE(shown.find("ClassicMode=True"), std::string::npos) << shown;
    auto store = Store();
    EXPECT_TRUE(store->Settings()->ClassicMode());
}
#endif

}  // namespace
