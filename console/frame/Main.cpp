#include "frame/Main.h"

#include "engine/Application.h"
#include "frame/frmSplash.h"
#include "rt/Strings.h"
#include "ui/UI.h"

namespace frame {

namespace {

bool& Ended() {
    static bool ended = false;
    return ended;
}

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

void EndProgram() {
    Ended() = true;
    for (auto& f : ui::Forms()) {
        try {
            f->Unload();
        } catch (const rt::Error&) {
        }
    }
}

bool ProgramEnded() { return Ended(); }

void ResetProgram() { Ended() = false; }

void SetEngineFactory(EngineFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<vrdeng50::clsApplication> CreateEngine() {
    if (Factory()) return Factory()();
    return vrdeng50::clsApplication::Create();
}

bool RunHeadless(int64_t tickMs, int maxTurns) {
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (ProgramEnded() || ui::Forms().empty()) return true;
        ui::DoEvents();
        if (ProgramEnded() || ui::Forms().empty()) return true;
        ui::AdvanceTime(tickMs);
    }
    return ProgramEnded() || ui::Forms().empty();
}

}  // namespace frame
