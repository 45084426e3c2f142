// The error object every procedure reports through: a numbered failure with
// source, description and help reference, raised as an exception and kept as
// the "current error" once a handler has caught it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

// Base of the numbers engines and components raise (0x80040000 as a signed 32-bit value).
constexpr int32_t vbObjectError = static_cast<int32_t>(0x80040000u);

// Run-time error numbers the console meets by name.
namespace errc {
constexpr int32_t InvalidProcedureCall = 5;
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t BadFileNameOrNumber = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t FileAlreadyExists = 58;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccessError = 75;
constexpr int32_t PathNotFound = 76;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t InvalidPatternString = 93;
constexpr int32_t InvalidUseOfNull = 94;
constexpr int32_t ControlArrayElementMissing = 340;
constexpr int32_t InvalidControlArrayIndex = 341;
constexpr int32_t ObjectAlreadyLoaded = 360;
constexpr int32_t DesignTimeControl = 362;  // a control made at design time cannot be unloaded
constexpr int32_t ObjectUnloaded = 364;
constexpr int32_t InvalidPropertyValue = 380;
constexpr int32_t CantCreateObject = 429;
constexpr int32_t ClassNotFound = 432;
constexpr int32_t NotSupported = 438;
constexpr int32_t KeyNotUnique = 457;
constexpr int32_t IndexOutOfBounds = 35600;
constexpr int32_t ElementNotFound = 35601;
constexpr int32_t KeyNotUniqueInCollection = 35602;
}  // namespace errc

// The standard text of a run-time error number ("Subscript out of range"), or
// "Application-defined or object-defined error" for numbers without one.
std::string DefaultDescription(int32_t number);

class Error : public std::runtime_error {
  public:
    Error(int32_t number, std::string source = {}, std::string description = {}, std::string helpFile = {},
          int32_t helpContext = 0);

    int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }
    const std::string& HelpFile() const { return helpFile_; }
    int32_t HelpContext() const { return helpContext_; }

  private:
    int32_t number_;
    std::string source_;
    std::string description_;
    std::string helpFile_;
    int32_t helpContext_;
};

// The current error (one user-interface thread, so one per process).
struct ErrObject {
    int32_t Number = 0;
    std::string Source;
    std::string Description;
    std::string HelpFile;
    int32_t HelpContext = 0;

    void Clear();
    void Set(const Error& e);
    // Raises an Error; an empty description takes the number's standard text; number 0 raises 5.
    [[noreturn]] void Raise(int32_t number, std::string source = {}, std::string description = {},
                            std::string helpFile = {}, int32_t helpContext = 0);
    // Raises the current error again (a handler passing it on to its caller).
    [[noreturn]] void Reraise() const;
    Error AsError() const;
};

ErrObject& Err();

[[noreturn]] void Raise(int32_t number, std::string source = {}, std::string description = {});

// For use in catch (...): stores the exception being handled as the current error
// (an rt::Error as it is; anything else as a run-time error with its what()).
void CaptureCurrentException();

// Runs f; a failure of it is dropped and the current error cleared (one
// statement under "resume next").
template <class F>
void IgnoringFailure(F&& f) {
    try {
        f();
    } catch (...) {
        Err().Clear();
    }
}

}  // namespace rt
