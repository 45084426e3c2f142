// The base of a console test: every console global reset before and after
// the test (support::ResetConsole), a scratch folder of its own that can be
// the current folder, and the engine's unit-test mode playing a scenario as
// the console's root object.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "support/ConsoleReset.h"
#include "support/TempDir.h"

namespace vrdeng50 {
class clsApplication;
}

namespace support {

class ConsoleTest : public ::testing::Test {
  protected:
    // tempPrefix names the scratch folder ("<tempPrefix>-XXXXXX").
    explicit ConsoleTest(const std::string& tempPrefix = "vorlane-test");
    ~ConsoleTest() override;

    void SetUp() override;
    void TearDown() override;

    // The current folder is the scratch folder until the test ends.
    void EnterTempDir();

    // A root object in unit-test mode playing the scenario of this name (from
    // the test-data folder, or a support::ScenarioFolder while one lives),
    // logged on as user (qorroot when empty) with password (the test
    // configuration's when empty), and made the console's.
    vrdeng50::clsApplication& StartScenario(const std::string& name, const std::string& user = "",
                                            const std::string& password = "");

    // The failures the console's error path reported (it logs each on the
    // engine); 0 before an engine started.
    size_t Reported() const;

    std::shared_ptr<vrdeng50::clsApplication> app;
    TempDir dir_;

  private:
    std::optional<InFolder> inFolder_;
};

}  // namespace support
