#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Engine.h"
#include "support/StoreTemplate.h"

namespace support {

namespace fs = std::filesystem;

std::string InitialPassword(const std::string& storePath) {
    std::ifstream f(storePath + ".initial-password");
    std::string user, password;
    f >> user >> password;
    return password;
}

void WriteStoreSettings(const std::string& storePath,
                        const std::function<void(vrdeng50::clsSettings& settings)>& write) {
    auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath});
    root->Settings();  // makes the store, as a first start does
    root->Logon("qorroot", InitialPassword(storePath));
    write(*root->Settings());
    root->Logoff();
}

StoreTemplate::StoreTemplate(const Fill& fill) {
    const std::string path = dir_.path() + "/server.db";
    auto root = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{path});
    root->Settings();  // creates the store
    rootPassword_ = InitialPassword(path);
    if (fill) {
        root->Logon("qorroot", rootPassword_);
        fill(*root);
        root->Logoff();
    }
}

namespace {

// The run's templates, kept for the whole run and removed with their folders when
// the test program ends, also after a failed test. A child process a test forks
// (a death test) leaves them to the parent that made them.
struct Templates {
    std::map<std::string, std::unique_ptr<StoreTemplate>> byName;
    const pid_t owner = ::getpid();
    ~Templates() {
        if (::getpid() == owner) return;
        for (auto& [name, t] : byName) (void)t.release();
    }
};

}  // namespace

StoreTemplate& StoreTemplate::Get(const std::string& name, const Fill& fill) {
    static Templates templates;
    auto& t = templates.byName[name];
    if (!t) t.reset(new StoreTemplate(fill));
    return *t;
}

std::string StoreTemplate::CopyTo(const std::string& folder) const {
    fs::create_directories(folder);
    for (auto& e : fs::directory_iterator(dir_.path()))
        fs::copy(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::overwrite_existing);
    return folder + "/server.db";
}

}  // namespace support
