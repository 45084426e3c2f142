// The Alert Maintenance window's self-test: test 169 of the catalogue.
#include <filesystem>
#include <string>

#include "alerts/frmMDIRealTimeAlert.h"
#include "core/PublicsVrdgui.h"
#include "engine/Alerts.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"
#include "selftest/UnitTestMode.h"

// Passes only when the whole sequence inside the guarded block completes: result turns true as its
// last step, so a failure raised earlier is swallowed there and leaves false as the answer.
bool frmMDIRealTimeAlert::unit_testSortColumn(std::string&) {
    namespace fs = std::filesystem;
    SetUnitTestMode(true);
    frmMain::instance().Load();
    StartUnitTestMode("rtalertsort", "", "");
    // With an error code passed in, a failed copy does not throw; it shows up as copied being
    // false. An Alert.ini already in the transfer folder is overwritten.
    std::error_code failed;
    const fs::path from = fs::path(core::App().TestDataFolder()) / "rtalertsort" / "Alert.ini";
    const fs::path to = fs::path(core::App().ServerTransferFolder()) / "Alert.ini";
    const bool copied = fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed) && !failed;
    AssertTrue(copied, "unit_testSortColumn: Cannot copy  file Alert.ini to transfer directory ");
    bool result = false;
    rt::IgnoringFailure([&] {
        Main(&frmMain::instance());
        Show();
        Form_Activate();
        rt::IgnoringFailure([&] { ListViews[ListRules].SetFocus(); });
        ui::ListView& list = ListViews[ListRules];
        // Reads the first row afresh at each call, so it shows the current sort order. Column 1 is
        // the item's own text and later columns are sub-items counted from 1: column 3 reads
        // ListSubItems(2).
        auto cell = [&](int column) {
            ui::ListItem& first = list.ListItems(1);
            return column == 1 ? std::string(first.Text())
                               : std::string(first.ListSubItems(column - 1).Text());
        };
        // Taken from the engine's first rule, so the expected recipient follows the test data
        // instead of a literal.
        const std::string recipient = core::App().AlertRules()->Item(1)->Recipient();
        const char* columns[] = {"first", "second", "third", "fourth"};
        const std::string expected[] = {"Email", recipient, "30", "First"};
        for (int c = 1; c <= 4; ++c)
            AssertTrue(cell(c) == expected[c - 1],
                       std::string("Precondition for sorting ") + columns[c - 1] + " column");
        struct Click {
            int column;
            std::string text;
        };
        // Each column comes up twice in a row, with the text expected at the top after each step:
        // "Email" then "SNMP" for column 1. The empty text for column 2 expects a rule without a
        // recipient on top.
        const Click clicks[] = {{1, "Email"}, {1, "SNMP"}, {2, recipient}, {2, ""},
                                {3, "30"},    {3, "30"},   {4, "Four"},    {4, "First"}};
        for (const Click& click : clicks) {
            ListViews_ColumnClick(click.column, nullptr);
            AssertTrue(cell(click.column) == click.text,
                       std::string("Incorect sorting ") + columns[click.column - 1] + " column");
        }
        result = true;
    });
    // Cleanup stands outside the block above so that it also follows a failed check, and each step
    // is wrapped separately so that one failing does not skip the next.
    rt::IgnoringFailure([&] { Main(nullptr); });
    rt::IgnoringFailure([&] { Unload(); });
    EndUnitTestMode();
    return result;
}

SELFTEST_PROCEDURE("frmMDIRealTimeAlert.unit_testSortColumn",
                   [](std::string& m) { return frmMDIRealTimeAlert::instance().unit_testSortColumn(m); });
