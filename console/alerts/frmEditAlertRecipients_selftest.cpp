// The Edit Alert Recipient dialog's self-test: test 49 of the catalogue.
#include <string>

#include "alerts/frmEditAlertRecipients.h"
#include "core/PublicsVrdgui.h"
#include "engine/Alerts.h"
#include "engine/Application.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Drives the dialog by calling its events directly, and checks that a severity typed and confirmed
// with OK reaches rule 1 of the engine's collection.
bool frmEditAlertRecipients::unit_testEditAlertRecipientCommands_Click(std::string&) {
    StartUnitTestMode("scenariobig", "", "");
    core::App().ReloadAlertRules();
    struct Pass {
        const char* text;
        int32_t value;
        const char* prefix;
    };
    static constexpr Pass passes[] = {{"99", 99, ""}, {"1", 1, "lower boundary; "}};
    for (const Pass& pass : passes) {
        const std::string prefix = pass.prefix;
        // Handed over in each pass because the dialog drops its rule when it unloads.
        Rule(core::App().AlertRules()->Item(1));
        AssertTrue(AlertRule() == core::App().AlertRules()->Item(1), prefix + "Alert rule init");
        Form_Load();
        Form_Activate();
        Texts[TextSeverity].Text = pass.text;
        // The typed text must not reach the rule before OK, and the old value must differ or the
        // last check would prove nothing. The second pass finds the 99 of the first, which differs
        // from 1.
        AssertTrue(AlertRule()->Severity() != pass.value,
                   prefix + "initial value should be different from " + std::to_string(pass.value));
        Commands_Click(CommandOK);
        AssertTrue(core::App().AlertRules()->Item(1)->Severity() == pass.value,
                   prefix + "expected value after test " + std::to_string(pass.value));
    }
    EndUnitTestMode();
    return true;
}

SELFTEST_PROCEDURE("frmEditAlertRecipients.unit_testEditAlertRecipientCommands_Click", [](std::string& m) {
    return frmEditAlertRecipients::instance().unit_testEditAlertRecipientCommands_Click(m);
});
