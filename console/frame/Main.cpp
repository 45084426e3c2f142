/*
 * Starts the program, creates its engine and ends it. PrepareProgram has to come before Main,
 * since it sets the command line, the frame class and the engine factory. The end is recorded in
 * flags that the loop and other code poll through ProgramEnded and SessionEnding.
 */
#include "frame/Main.h"

#include "core/HelpTopics.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "os/Help.h"
#include "rt/Strings.h"
#include "ui/UI.h"

namespace frame {

namespace {

bool& Ended() {
    static bool ended = false;
    return ended;
}

int& Exit() {
    static int code = 0;
    return code;
}

bool& Ending() {
    static bool ending = false;
    return ending;
}

// Never deleted, so the factory stays usable while other statics are destroyed at exit.
EngineFactory& Factory() {
    static auto* f = new EngineFactory();
    return *f;
}

}  // namespace

void Main() {
    try {
        frmSplash::instance().Show();
    } catch (const rt::Error&) {
        // The splash may end the program inside its load (command-line help, no engine).
        if (!ProgramEnded()) throw;
    }
}

bool CommandLineHas(std::string_view upperCaseSwitch) {
    std::string line = rt::UCase(ui::App().Command);
    return line.find(upperCaseSwitch) != std::string::npos;
}

void EndProgram(int exitCode) {
    // The first exit code wins: EndProgram(2) followed by EndProgram(0) still gives 2.
    if (!Ended()) Exit() = exitCode;
    // Set before the windows unload, so their handlers already see the program as ended.
    Ended() = true;
    for (auto& f : ui::Forms()) {
        rt::IgnoringFailure([&] { f->Unload(); });
    }
}

bool ProgramEnded() { return Ended(); }

int ExitCode() { return Exit(); }

void ResetProgram() {
    Ended() = false;
    Exit() = 0;
    Ending() = false;
}

void EndSession() {
    // Set first, so that code run by the main window's unload can see that the session is ending.
    Ending() = true;
    if (frmMain::hasInstance() && frmMain::instance().IsLoaded())
        rt::IgnoringFailure([] { frmMain::instance().Unload(); });
    if (!ui::Forms().empty()) EndProgram();
}

bool SessionEnding() { return Ending(); }

void PrepareProgram(const StartOptions& options, const std::string& programFolder) {
    ui::App().Command = options.commandLine;
    ui::App().Path = programFolder;
    ui::App().Title = std::string(kFrameCaption);
    ui::UseMDIFrame<frmMain>();
    // The help pages installed with the program (or laid out in its build tree).
    os::HelpFiles help{os::InstalledHelpFolder(), {}, helptopic::kErrorsPage, helptopic::kContentsPage};
    for (const auto& topic : helptopic::kTopics) help.topics.emplace_back(topic.context, topic.page);
    os::Help().SetFiles(std::move(help));
    std::string store = options.storePath;
    // The path is captured by value because the factory may run after options is gone.
    SetEngineFactory([store] { return vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{store}); });
}

void SetEngineFactory(EngineFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<vrdeng50::clsApplication> CreateEngine() {
    // Setting an empty factory brings back the default engine.
    if (Factory()) return Factory()();
    return vrdeng50::clsApplication::Create();
}

bool RunHeadless(int64_t tickMs, int maxTurns) {
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (ProgramEnded() || ui::Forms().empty()) return true;
        ui::DoEvents();
        // Checked again because the events just handled may have ended the program; the clock then
        // stays put.
        if (ProgramEnded() || ui::Forms().empty()) return true;
        ui::AdvanceTime(tickMs);
    }
    return ProgramEnded() || ui::Forms().empty();
}

}  // namespace frame
