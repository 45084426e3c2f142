// The demo store in a test's folder with a root password that is quick to
// check, and root objects logged on to it: the ground of the tests where
// several consoles (engine roots) work on one store.
#pragma once

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Server.h"
#include "engine/detail/Util.h"
#include "support/TempDir.h"

namespace support {

inline constexpr const char* kQuickRootPassword = "Quick-Root-Password-1";

// The store's path in dir.
inline std::string QuickStore(const TempDir& dir) {
    namespace detail = vrdeng50::detail;
    std::string path = dir.path() + "/server.db";
    detail::Server(path, [](detail::Server& fresh) {
        fresh.Seed([](detail::Change& c) {
            detail::Populate(
                c, detail::DemoData(), [](const std::string&, const std::string&) { return ""; }, true);
            c.SetCredential("qorroot", detail::HashPassword(kQuickRootPassword, true));
        });
    });
    return path;
}

// A root object of its own on the store, logged on as qorroot.
inline std::shared_ptr<vrdeng50::clsApplication> QuickLogOn(const std::string& path) {
    auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{path});
    app->Logon("qorroot", kQuickRootPassword);
    return app;
}

}  // namespace support
