// Entering and leaving the engine's unit-test mode from a self-test.
#pragma once

#include <string>

// Set by a self-test right before StartUnitTestMode when the scenario must be
// reset once after it starts; StartUnitTestMode clears it.
extern bool gLogoffAtNextTestStart;

// Re-creates the engine root object in unit-test mode and starts the named
// scenario as the given user (empty user name or password: the root account).
void StartUnitTestMode(const std::string& scenario, const std::string& user, const std::string& password);
// Unloads every loaded window and releases the engine root object.
void EndUnitTestMode();
// Sets the engine's unit-test flag, creating a root object first when there is none.
void SetUnitTestMode(bool mode);
