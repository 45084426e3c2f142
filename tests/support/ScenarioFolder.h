// A copy of the engine's test-data folder, read by the engine's unit-test mode
// (VORLANE_ENGINE_TESTDATA) while this lives, so a test can add scenarios of its own.
#pragma once

#include <filesystem>
#include <string>

#include "support/Environment.h"
#include "support/TempDir.h"

namespace support {

class ScenarioFolder {
  public:
    ScenarioFolder();
    const std::filesystem::path& path() const { return data_; }
    // Writes the scenario file scenarios/<name>.json.
    void Write(const std::string& name, const std::string& text) const;

  private:
    TempDir dir_{"vorlane-testdata"};
    std::filesystem::path data_;
    ScopedEnv env_;
};

}  // namespace support
