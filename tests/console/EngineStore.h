// A normal-mode engine store with the demo data in a fresh temporary folder,
// made once per test program, and the root object logged on to it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"

namespace enginestore {

class Store {
  public:
    static Store& Get() {
        static Store store;
        return store;
    }
    const std::string& Path() const { return path_; }
    // A new root object on the store, logged on as qorroot.
    std::shared_ptr<vrdeng50::clsApplication> LogOn() const {
        auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{path_});
        app->Settings();
        app->Logon("qorroot", support::InitialPassword(path_));
        return app;
    }

  private:
    Store() = default;
    support::TempDir dir_{"vorlane-console"};
    std::string path_ = dir_.path() + "/server.db";
};

// The machine, event source or database of the demo data by name.
inline std::shared_ptr<vrdeng50::clsAgent> Machine(vrdeng50::clsApplication& app, const std::string& name) {
    return app.GetAgentByName(name);
}

inline std::shared_ptr<vrdeng50::clsLogPlatformInstance> Source(vrdeng50::clsApplication& app,
                                                                const std::string& machine,
                                                                const std::string& sourceName) {
    for (const auto& s : Machine(app, machine)->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == sourceName) return s;
    return nullptr;
}

inline std::shared_ptr<vrdeng50::clsDatabase> Database(vrdeng50::clsApplication& app,
                                                       const std::string& name) {
    return app.Databases()->Item(name);
}

}  // namespace enginestore
