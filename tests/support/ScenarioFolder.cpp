/*
 * Copies the engine's test data into a scratch folder and points the environment at the copy.
 */
#include "support/ScenarioFolder.h"

namespace support {

// Relies on the declaration order dir_, data_, env_: each initialiser uses the one before.
ScenarioFolder::ScenarioFolder()
    : data_([this] {
          auto data = std::filesystem::path(dir_.path()) / "testdata";
          std::filesystem::copy(ENGINE_TESTDATA_DIR, data, std::filesystem::copy_options::recursive);
          return data;
      }()),
      env_{{"VORLANE_ENGINE_TESTDATA", data_.c_str()}} {}

void ScenarioFolder::Write(const std::string& name, const std::string& text) const {
    TempDir::Write(data_ / "scenarios" / (name + ".json"), text);
}

}  // namespace support
