// The frame the System Audit window's self-tests share: the course of a test,
// the look-ups, the guarded step, the role checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audit/frmMDIAuditSystem.h"
#include "core/ErrorFeedback.h"
#include "selftest/UnitTest.h"

namespace audittest {

// A value of the self-tests' set-up (the test user and its password, the lab machine).
std::string TestSetting(const char* key);
// The mode with its scenario (the test user for a role-set scenario), the frame
// loaded, the window in the view and shown.
frmMDIAuditSystem& OpenWindow(const std::string& scenario, int32_t view, bool asTestUser = false);
// The window unloaded, the mode ended.
void CloseWindow();
// Look-ups: the first match in the window's own order, nullptr when none.
std::shared_ptr<vrdeng50::clsAgent> MachineByName(frmMDIAuditSystem& w, const std::string& name);
std::shared_ptr<vrdeng50::clsLogPlatformInstance> EventSourceByName(frmMDIAuditSystem& w,
                                                                    const std::string& name);
std::shared_ptr<vrdeng50::clsLogPlatformInstance> EventSourceByKind(frmMDIAuditSystem& w, int32_t kind);
std::shared_ptr<vrdeng50::clsDatabase> DatabaseByName(const std::string& name);
// The grid row search of the shown view: -1 when no row matches.
int32_t FindGridRow(frmMDIAuditSystem& w, const std::string& text, int32_t col, int32_t startRow = -1,
                    bool fullMatch = true);

// A window under test for the span of a guarded step: a failure of a
// statement is kept (a later one replaces it) and the step goes on; the end
// unloads and releases the window, also when something escaped, and raises
// the kept failure unchanged.
class GuardedStep {
  public:
    explicit GuardedStep(std::shared_ptr<ui::Form> window) : window_(std::move(window)) {}
    ~GuardedStep() { Close(); }
    GuardedStep(const GuardedStep&) = delete;
    GuardedStep& operator=(const GuardedStep&) = delete;

    template <class F>
    void Try(F&& statement) {
        try {
            statement();
        } catch (...) {
            Keep();
        }
    }
    void End() {
        Close();
        if (kept_.Number != 0) ErrorFeedback::RaiseErrInfo(kept_);
    }

  private:
    void Keep() {
        rt::CaptureCurrentException();
        kept_ = ErrorFeedback::GetErrInfo();
        rt::Err().Clear();
    }
    void Close() {
        if (!window_) return;
        try {
            if (window_->IsLoaded()) window_->Unload();
        } catch (...) {
            Keep();
        }
        window_.reset();
    }
    std::shared_ptr<ui::Form> window_;
    ErrorFeedback::ErrorRecord kept_;
};

// The role-check pattern: the command disabled for the test user of a
// role-set scenario, enabled for the default user of "allroles".
template <class Check>
void CheckRole(const std::string& scenario, int32_t view, const std::string& role, const std::string& item,
               Check&& enabled) {
    frmMDIAuditSystem& without = OpenWindow(scenario, view, true);
    AssertTrue(!enabled(without), "Assure " + item + " is disabled without " + role + " role");
    CloseWindow();
    frmMDIAuditSystem& with = OpenWindow("allroles", view);
    AssertTrue(enabled(with), "Assure " + item + " is enabled with " + role + " role");
    CloseWindow();
}

}  // namespace audittest
