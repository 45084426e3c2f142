// A normal-mode store in a fresh temporary folder, and a root object logged on to it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"

namespace enginetest {

using TempDir = support::TempDir;
using support::InitialPassword;

inline std::shared_ptr<vrdeng50::clsApplication> OpenStore(const std::string& storePath) {
    return vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
}

// Opens (and on first use creates) the store and logs on as qorroot.
inline std::shared_ptr<vrdeng50::clsApplication> LogOnRoot(const std::string& storePath) {
    auto app = OpenStore(storePath);
    app->Settings();  // creates the store on first use
    app->Logon("qorroot", InitialPassword(storePath));
    return app;
}

// The rows a query gives on the store file, one line each, columns separated by "|".
inline std::string Query(const std::string& storePath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* p, int n, char** values, char**) {
                auto& text = *static_cast<std::string*>(p);
                for (int i = 0; i < n; ++i) text += std::string(i ? "|" : "") + (values[i] ? values[i] : "");
                text += "\n";
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

// Runs statements on the store file as another program would.
inline void Exec(const std::string& storePath, const std::string& sql) {
    sqlite3* db = nullptr;
    char* err = nullptr;
    int rc = sqlite3_open(storePath.c_str(), &db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    EXPECT_EQ(rc, SQLITE_OK) << msg;
}

// The engine code of an rt::Error raised by f (0 when nothing is raised).
template <class F>
int32_t EngineCodeOf(F&& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return vrdeng50::EngineCode(e.Number());
    }
    return 0;
}

}  // namespace enginetest
