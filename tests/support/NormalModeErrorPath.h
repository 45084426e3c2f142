// The error path's engine outside the unit-test mode: no connection lost, a
// logged-on qorroot, nothing known of any error. Tests whose windows ask their
// questions (or read values) only outside the unit-test mode install it.
#pragma once

#include <string>

#include "core/ErrorFeedback.h"

namespace support {

class NormalModeEngine : public ErrorFeedback::ErrorPathEngine {
  public:
    bool IsConnectionLost(int32_t) override { return false; }
    bool IsSessionLost(int32_t) override { return false; }
    ErrorFeedback::MessageRecord GetMessage(int32_t, const std::string&, const std::string&,
                                            const std::string&) override {
        return {};
    }
    std::string GetDescription(int32_t) override { return {}; }
    bool IsKnownError(int32_t) override { return false; }
    void LogError(const std::string&, int32_t, int32_t, int32_t, const std::string&,
                  const std::string&) override {}
    bool ErrorDialogOpen() override { return false; }
    void ErrorDialogOpen(bool) override {}
    bool ReconnectInProgress() override { return false; }
    void ReconnectInProgress(bool) override {}
    bool UnitTestMode() override { return false; }
    int32_t Reconnect() override { return 4; }
    std::string CurrentUserName() override { return "qorroot"; }
    void Logon(const std::string&, const std::string&, bool) override {}
    bool LoggedOn() override { return true; }
    void TryAgain(int32_t) override {}
};

}  // namespace support
