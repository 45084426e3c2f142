// The policy editor's self-tests: a new editor window takes the hidden-rules
// view from the frame's menu at its first activation.
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

namespace {

constexpr frame::ActionId kHiddenRulesAction = 33;

void UnloadQuietly(ui::Form& form) {
    rt::IgnoringFailure([&] {
        if (form.IsLoaded()) form.Unload();
    });
}

void UnloadFrame() {
    rt::IgnoringFailure([] {
        if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
    });
}

// The description of the error being handled.
std::string FailureText() {
    try {
        throw;
    } catch (const rt::Error& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace

// Loads and shows the window on the policy, reads the view of hidden rules
// taken at the first activation and unloads the window again; uncheck also
// clears the frame's Hidden Rules item for the next window.
static rt::Variant PolicyViewLoad(frmMDIGroupingPolicy& w, const std::shared_ptr<vrdeng50::clsPolicy>& policy,
                                  bool uncheck, bool expected, const std::string& failure) {
    try {
        w.SetPolicy(policy);
        w.Load();
        w.Show();
        w.Form_Activate();
        const bool viewHiddenRules = w.ViewHiddenRules();
        if (uncheck) frmMain::instance().SetMenuState(kHiddenRulesAction, true, false);
        w.Form_Deactivate();
        AssertTrue(viewHiddenRules == expected, failure);
        w.Unload();
        return rt::Variant(true);
    } catch (...) {
        UnloadQuietly(w);
        return rt::Variant(false);
    }
}

rt::Variant frmMDIGroupingPolicy::testFirstPolicyViewLoad(const Ptr<clsPolicy>& policy) {
    return PolicyViewLoad(*this, policy, true, true,
                          "unit_testPolicyViewHiddenRules: starting state of ViewHiddenRules is False");
}

rt::Variant frmMDIGroupingPolicy::testSecondPolicyViewLoad(const Ptr<clsPolicy>& policy) {
    return PolicyViewLoad(*this, policy, false, false,
                          "unit_testPolicyViewHiddenRules: resulting state of ViewHiddenRules is True");
}

bool frmMDIGroupingPolicy::unit_testPolicyViewHiddenRules(std::string& message) {
    try {
        StartUnitTestMode("viewhiddenrules", "", "");
        frmMain::instance().Show();
        auto section = core::App().PolicySection(vrdeng50::pstWork);
        AssertTrue(section != nullptr, "unit_testPolicyViewHiddenRules: Work policy section wasn't found");
        auto policy = section->Count() >= 1 ? section->Item(1) : nullptr;
        AssertTrue(policy != nullptr, "unit_testPolicyViewHiddenRules: Test policy wasn't found");
        AssertTrue(testFirstPolicyViewLoad(policy).ToBool(),
                   "unit_testPolicyViewHiddenRules: first load check failed");
        AssertTrue(testSecondPolicyViewLoad(policy).ToBool(),
                   "unit_testPolicyViewHiddenRules: second load check failed");
        UnloadFrame();
        EndUnitTestMode();
        return true;
    } catch (...) {
        message = FailureText();
        UnloadFrame();
        rt::IgnoringFailure([] { EndUnitTestMode(); });
        return false;
    }
}

SELFTEST_PROCEDURE("frmMDIGroupingPolicy.unit_testPolicyViewHiddenRules", [](std::string& message) {
    return frmMDIGroupingPolicy::instance().unit_testPolicyViewHiddenRules(message);
});
