// The recurrence editor's self-tests: the kinds each purpose offers and the
// pattern frame each kind shows, and the pattern frames' titles.
#include <vector>

#include "schedules/frmRecurrence.h"
#include "selftest/Registry.h"
#include "selftest/UnitTest.h"

namespace {

const char* KindWord(int kind) {
    static const char* words[] = {"Frequently", "Hourly",   "Daily", "Weekly",
                                  "Monthly",    "Annually", "Once",  "Never"};
    // No range check: kind has to be 0 to 7, as all values listed in ChecksOf are.
    return words[kind];
}

struct PurposeChecks {
    std::vector<int> hidden;    // options asserted hidden
    std::vector<int> selected;  // kinds chosen in turn
};

// The checks by purpose; none for a purpose other than 0 to 3.
bool ChecksOf(int32_t purpose, PurposeChecks& checks) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    switch (purpose) {
        case vrdeng50::sptCollect:
        case vrdeng50::sptLoad:
            // Nothing is hidden for these two purposes, so all eight kinds are tried.
            checks = {{}, all};
            return true;
        case vrdeng50::sptExport:
            checks = {{0, 1, 2}, {3, 4, 6, 5, 7}};
            return true;
        case vrdeng50::sptFlush:
            checks = {{0, 1}, {2, 3, 4, 6, 5, 7}};
            return true;
        default:
            return false;
    }
}

}  // namespace

bool frmRecurrence::testSetSchedules(std::string&) {
    Show();
    // Called directly so that the fields are filled even if Show did not activate the form. If it
    // did, firstActivation_ is already false and the schedule is not read again.
    Form_Activate();
    PurposeChecks checks;
    if (ChecksOf(purpose_, checks)) {
        const std::string prefix = "testSetSchedules " + schedules::PurposeName(purpose_) + ": ";
        for (int k : checks.hidden)
            AssertTrue(!Options[k].Visible(), prefix + KindWord(k) + " option not visible");
        for (int k : checks.selected) {
            const std::string selected = prefix + KindWord(k) + " option selected";
            auto assertFrames = [&](int from, int to) {
                // Exactly frame k may be visible. For Never, k = 7, no j matches, so all seven
                // pattern frames have to be hidden.
                for (int j = from; j <= to; ++j) AssertTrue(Frames[j].Visible() == (j == k), selected);
            };
            Options[k].Value = true;
            // Runs the handler itself, so the check does not depend on the assignment raising a
            // click; running it twice gives the same state.
            Options_Click(k);
            if (k == KindDaily) {
                // The check is split around the clicks on the daily options: frames 0 to 2 before
                // them, 3 to 6 after, so the clicks must not bring up another pattern.
                assertFrames(0, 2);
                OptionDaily[DailyEveryDay].Value = true;
                OptionDaily_Click(DailyEveryDay);
                OptionDaily[DailyWorkingDay].Value = true;
                OptionDaily_Click(DailyWorkingDay);
                assertFrames(3, 6);
            } else {
                assertFrames(0, 6);
            }
            AssertTrue(Frames[FrameCommands].Visible(), selected + ", assure Commands are visible");
        }
    }
    Hide();
    return true;
}

bool frmRecurrence::unit_testSetOptionToBorderTitle(std::string&) {
    struct Case {
        int32_t purpose;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {vrdeng50::sptCollect, "Collect", "unit_testSetOptionToBorderTitle: sptCollect"},
        {vrdeng50::sptLoad, "Load", "unit_testSetOptionToBorderTitle: sptLoad"},
        {vrdeng50::sptExport, "Export", "unit_testSetOptionToBorderTitle: sptExport"},
        {vrdeng50::sptFlush, "Flush", "unit_testSetOptionToBorderTitle: sptFlush"},
        {vrdeng50::sptNone, "", "unit_testSetOptionToBorderTitle: sptClear"},
    };
    // Compares the whole title, so a change to the wording of PurposeName has to be made in this
    // table too.
    for (const auto& c : cases)
        AssertEquals(SetOptionToBorderTitle(c.purpose), std::string(c.title), c.message);
    return true;
}

// Needs no loaded form, because SetOptionToBorderTitle uses only its argument.
SELFTEST_PROCEDURE("frmRecurrence.unit_testSetOptionToBorderTitle", [](std::string& message) {
    return frmRecurrence::instance().unit_testSetOptionToBorderTitle(message);
});
