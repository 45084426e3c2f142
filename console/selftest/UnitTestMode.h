// Entering and leaving the engine's unit-test mode from a self-test, and the
// simulated-error preamble of the product handlers the self-tests make fail.
//
//   StartUnitTestMode("scenario1", "", "");   // fresh root object, scenario as qorroot
//   ... AssertTrue / AssertEquals ...
//   EndUnitTestMode();                         // every window unloaded, no root object
#pragma once

#include <string>

// Set by a self-test right before StartUnitTestMode when the scenario must be
// reset once after it starts; StartUnitTestMode clears it.
extern bool gLogoffAtNextTestStart;

// Re-creates the engine root object in unit-test mode and starts the named
// scenario as the given user (empty user name: qorroot; empty password: the
// self-tests' root password of the test set-up). Every failure reaches the
// caller; a root object that cannot be made raises 60000 + the current error
// number, "StartUnitTestMode failed.".
void StartUnitTestMode(const std::string& scenario, const std::string& user, const std::string& password);
// Unloads every loaded window (failures ignored), then releases the engine root object.
void EndUnitTestMode();
// Sets the engine's unit-test flag, creating a root object first when there is none.
void SetUnitTestMode(bool mode);

// The first step of a product handler that carries the simulated-error
// preamble, inside its own error trap: in the unit-test mode, while the engine
// has an error armed and not suppressed, raises the engine's simulated error
// number (no source or description of the handler's own).
void SimulatedErrorPreamble();
// The condition of the preamble without the raise, for the step that reacts
// to it otherwise.
bool SimulatedErrorPending();

namespace PublicsVrdgui {
using ::EndUnitTestMode;
using ::gLogoffAtNextTestStart;
using ::SetUnitTestMode;
using ::StartUnitTestMode;
}  // namespace PublicsVrdgui
