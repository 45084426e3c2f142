// A normal-mode engine store made once per test program (the demo data of a
// new store, with anything a fixture adds) and copied into a folder for each
// test, with the initial password of the root account qorroot.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace vrdeng50 {
class clsApplication;
class clsSettings;
}  // namespace vrdeng50

namespace support {

class StoreTemplate {
  public:
    // fill runs once on a root object logged on as qorroot to the new store.
    using Fill = std::function<void(vrdeng50::clsApplication& root)>;
    // The template of this name, made at its first use and kept for the whole run.
    static StoreTemplate& Get(const std::string& name = "plain", const Fill& fill = {});

    const std::string& RootPassword() const { return rootPassword_; }
    // Copies the store's files into folder; gives the path of the copied store.
    std::string CopyTo(const std::string& folder) const;

  private:
    explicit StoreTemplate(const Fill& fill);
    TempDir dir_{"vorlane-store"};
    std::string rootPassword_;
};

// The initial root password written beside a new store ("qorroot <password>").
std::string InitialPassword(const std::string& storePath);

// Writes store-wide settings as an administrator does: through a connection of
// its own, logged on as qorroot with the initial password (the store is made
// when there is none yet). The engine takes them from nobody else.
void WriteStoreSettings(const std::string& storePath,
                        const std::function<void(vrdeng50::clsSettings& settings)>& write);

}  // namespace support
