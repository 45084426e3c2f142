// The module Test: self-tests of the console as a whole (catalogue tests 26 to 32).
#pragma once

#include <string>

namespace Test {

// The error report and options dialogs load and unload cleanly in the unit-test mode.
bool testErrorReport(std::string& message);
bool testOptions(std::string& message);
// The shared scenario "scenariobig" holds the GEM database "GEM1".
bool testScenariobig(std::string& message);
// The status refresh of every GEM database runs without error.
bool testRefreshStatus(std::string& message);
// The lab machine's "Grouping Novell" event source can be removed.
bool testLogPlatformInstancesRemove(std::string& message);
// The scenario "test" starts and ends.
bool testTest(std::string& message);
// No label of the main wizards and dialogs shows a retired product word.
bool testAllLabelCaptions(std::string& message);

}  // namespace Test
