#include "selftest/HostStartUp.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/frmMain.h"
#include "rt/Error.h"
#include "rt/Printable.h"
#include "ui/UI.h"

namespace selftest {

namespace {

// The console program takes every object of the library and so installs its
// start-up; a host that links only what it calls (the driver's stand-in)
// leaves this file out and serves without one. Nothing may call into this file.
const struct Install {
    Install() { SetHostStartUp(ConsoleHostStartUp); }
} install;

}  // namespace

void ConsoleHostStartUp() {
    if (ui::App().Path.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) ui::App().Path = exe.parent_path().string();
    }
    try {
        frmMain::instance().Load();
    } catch (...) {
        rt::CaptureCurrentException();
        std::cerr << "vrdgui50: the frame did not start: " << rt::Err().Number << " "
                  << rt::Printable(rt::Err().Description) << std::endl;
        rt::Err().Clear();
    }
}

}  // namespace selftest
