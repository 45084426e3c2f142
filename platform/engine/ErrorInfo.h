// clsErrorInfo: the engine's message catalogue. Every code (engine codes and
// the console's own run-time numbers alike) has a severity kind 1 to 5 and a text.
#pragma once

#include "engine/Base.h"

namespace vrdeng50 {

// Kind 1 error shown, 2 internal error, 3 retry, 4 restart the console, 5 reconfigure.
struct MessageRecord {
    int32_t Kind = 0;
    int32_t HelpContextID = 0;
    std::string Text;
};

class clsErrorInfo : public rt::Object {
  public:
    std::string ClassName() const override { return "clsErrorInfo"; }

    // The message of a code with up to three parameters put in.
    MessageRecord GetMessage(int32_t code, const std::string& p1 = {}, const std::string& p2 = {},
                             const std::string& p3 = {}) const;
    // The text of a code without parameters (empty parameters put in).
    std::string GetDescription(int32_t code) const;
    // True for the engine's documented, expected errors (refused logon, a name in use ...).
    bool IsKnownError(int32_t code) const;
    bool IsConnectionLost(int32_t code) const;
    bool IsSessionLost(int32_t code) const;
    // A refused user name, password or account (takes a raw number or an engine code).
    bool IsCredentialError(int32_t number) const;

    // Every engine code of the catalogue (for tests and tools).
    static std::vector<int32_t> CatalogueCodes();
};

// The engine code of an error number (the number less the object-error base when
// it lies between the base and 0; the number itself otherwise).
int32_t EngineCode(int32_t number);

}  // namespace vrdeng50
