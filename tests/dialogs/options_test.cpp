// The options dialog: the engine's values shown, the digits-only boxes, the
// accepted ranges and the writes of OK.
#include <gtest/gtest.h>

#include "DialogTest.h"
#include "core/frmOptions.h"

namespace {

using dialogtest::DialogTest;

// Drives the options dialog against an engine logged on as root: box texts and check values are
// compared with the settings, and the settings are read again after OK or Cancel. SetUp gives each
// setting used here a known value before the dialog opens. Open shows the shared instance, so a
// reference kept from one Open still serves after the next. Commands_Click(0) is OK and
// Commands_Click(1) is Cancel. Messages the dialog raises are read back through Boxes().
class Options : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        app->Logon("qorroot", rootPassword);
        settings = app->Settings();
        // The three numbers 7, 15 and 30 differ from each other, so a box tied to the wrong
        // setting shows a wrong text.
        settings->KeepSessionFiles(7);
        settings->ErrorReporting(true);
        settings->AutomaticUpdateInterval(15);
        settings->ThresholdLoadScheduleFrequency(false);
        settings->LogonTimeout(30);
    }
    frmOptions& Open() {
        auto& d = frmOptions::instance();
        d.Show();
        // Lets pending events run before a test looks at the form.
        ui::DoEvents();
        return d;
    }
    std::shared_ptr<vrdeng50::clsSettings> settings;
};

TEST_F(Options, ShowsTheEngineValues) {
    auto& d = Open();
    EXPECT_EQ(d.Caption(), "Options");
    EXPECT_EQ(d.Texts[frmOptions::TextKeepSessionFiles].Text(), "7");
    EXPECT_EQ(d.Texts[frmOptions::TextUpdateInterval].Text(), "15");
    EXPECT_EQ(d.Texts[frmOptions::TextLogonTimeout].Text(), "30");
    EXPECT_EQ(d.Checks[frmOptions::CheckErrorReporting].Value(), ui::vbChecked);
    // The threshold applies (the setting is False): ticked, through grey and the click.
    EXPECT_EQ(d.Checks[frmOptions::CheckThreshold].Value(), ui::vbChecked);
    // Cancel unloads the form, so the Open below loads it again and reads the changed settings.
    d.Commands_Click(1);

    // The threshold box shows the opposite of its setting: True here must give an unticked box,
    // while error reporting is shown as it is.
    settings->ThresholdLoadScheduleFrequency(true);
    settings->ErrorReporting(false);
    Open();
    EXPECT_EQ(d.Checks[frmOptions::CheckThreshold].Value(), ui::vbUnchecked);
    EXPECT_EQ(d.Checks[frmOptions::CheckErrorReporting].Value(), ui::vbUnchecked);
}

TEST_F(Options, BoxesKeepOnlyDigitsWithinTheirLength) {
    // The interval box holds two characters ("123" leaves "12") and the timeout box three ("1234"
    // leaves "123"). In the last but one case both UTF-8 bytes of the accented letter must go,
    // leaving "4".
    const struct {
        int box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {frmOptions::TextUpdateInterval, "1a", "1"},      {frmOptions::TextUpdateInterval, "123", "12"},
        {frmOptions::TextKeepSessionFiles, "a", ""},      {frmOptions::TextKeepSessionFiles, "9-", "9"},
        {frmOptions::TextLogonTimeout, "1234", "123"},    {frmOptions::TextLogonTimeout, "12x", "12"},
        {frmOptions::TextLogonTimeout, "4\xc3\xa9", "4"}, {frmOptions::TextLogonTimeout, "999", "999"},
    };
    auto& d = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto& box = d.Texts[c.box];
        box.Text = "";
        // Typing has to go through UserType, since it is the keystrokes that are filtered here,
        // not a text set from code.
        box.UserType(c.typed);
        EXPECT_EQ(box.Text(), c.kept);
        // The caret must stand after the last kept character: "12x" keeps "12", so it is at 2.
        EXPECT_EQ(box.SelStart(), static_cast<int32_t>(std::string(c.kept).size()));
    }
}

TEST_F(Options, OKAcceptsEachValueOnlyWithinItsRange) {
    // The cases sit on both sides of the limits, such as 20 and 21. An empty box is refused even
    // where 0 is allowed, so it does not count as zero.
    const struct {
        int box;
        const char* text;
        bool accepted;
        const char* range;
    } cases[] = {
        {frmOptions::TextKeepSessionFiles, "0", true, "0 and 20"},
        {frmOptions::TextKeepSessionFiles, "", false, "0 and 20"},
        {frmOptions::TextKeepSessionFiles, "20", true, "0 and 20"},
        {frmOptions::TextKeepSessionFiles, "21", false, "0 and 20"},
        {frmOptions::TextUpdateInterval, "", false, "0 and 60"},
        {frmOptions::TextUpdateInterval, "abc", false, "0 and 60"},
        {frmOptions::TextUpdateInterval, "0", true, "0 and 60"},
        {frmOptions::TextUpdateInterval, "60", true, "0 and 60"},
        {frmOptions::TextUpdateInterval, "61", false, "0 and 60"},
        {frmOptions::TextLogonTimeout, "", false, "1 and 999"},
        {frmOptions::TextLogonTimeout, "0", false, "1 and 999"},
        {frmOptions::TextLogonTimeout, "1", true, "1 and 999"},
        {frmOptions::TextLogonTimeout, "999", true, "1 and 999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + ": '" + c.text + "'");
        // Drops the messages of the earlier cases, since the refusal branch expects exactly one.
        ui::headless().Clear();
        // An accepted case has changed a setting, so the starting values are put back; otherwise
        // the numbers in before would no longer hold.
        settings->KeepSessionFiles(7);
        settings->AutomaticUpdateInterval(15);
        settings->LogonTimeout(30);
        auto& d = Open();
        d.Texts[c.box].Text = c.text;
        d.Commands_Click(0);
        // Both arrays are indexed by the box constant, so their order must follow those constants:
        // interval, session files, timeout.
        int32_t stored[] = {settings->AutomaticUpdateInterval(), settings->KeepSessionFiles(),
                            settings->LogonTimeout()};
        int32_t before[] = {15, 7, 30};
        if (c.accepted) {
            EXPECT_FALSE(d.IsLoaded());
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(stored[c.box], std::atoi(c.text));
        } else {
            // These two are assertions because the lines below read Boxes()[0] and a loaded form.
            ASSERT_TRUE(d.IsLoaded());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].request.prompt, std::string("Enter a value between ") + c.range + ".");
            EXPECT_EQ(Boxes()[0].request.title, "Invalid Value");
            // The box shows the stored value again, focused, the caret at the end.
            EXPECT_EQ(d.Texts[c.box].Text(), std::to_string(before[c.box]));
            EXPECT_TRUE(d.Texts[c.box].HasFocus());
            EXPECT_EQ(d.Texts[c.box].SelStart(), static_cast<int32_t>(d.Texts[c.box].Text().size()));
            EXPECT_EQ(stored[c.box], before[c.box]);
            // The refused dialog is still open; Cancel closes it so that the next case starts from
            // a newly loaded form.
            d.Commands_Click(1);
        }
    }
}

TEST_F(Options, OKStopsAtTheFirstBadValueKeepingTheWritesBeforeIt) {
    auto& d = Open();
    d.Texts[frmOptions::TextKeepSessionFiles].Text = "5";
    d.Checks[frmOptions::CheckErrorReporting].Value = ui::vbUnchecked;
    d.Texts[frmOptions::TextUpdateInterval].Text = "75";
    d.Checks[frmOptions::CheckThreshold].Value = ui::vbUnchecked;
    // Also out of range, yet only one message may appear, because OK has already stopped at the 75
    // minutes.
    d.Texts[frmOptions::TextLogonTimeout].Text = "";
    d.Commands_Click(0);
    EXPECT_TRUE(d.IsLoaded());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].request.prompt, "Enter a value between 0 and 60.");
    // Written before the minutes:
    EXPECT_EQ(settings->KeepSessionFiles(), 5);
    EXPECT_FALSE(settings->ErrorReporting());
    // Not written from the minutes on:
    EXPECT_EQ(settings->AutomaticUpdateInterval(), 15);
    EXPECT_FALSE(settings->ThresholdLoadScheduleFrequency());
    EXPECT_EQ(settings->LogonTimeout(), 30);
}

TEST_F(Options, OKWritesTheCheckBoxesAndCancelWritesNothing) {
    auto& d = Open();
    d.Checks[frmOptions::CheckThreshold].Value = ui::vbUnchecked;
    d.Checks[frmOptions::CheckErrorReporting].Value = ui::vbUnchecked;
    d.Texts[frmOptions::TextLogonTimeout].Text = "228";
    // The same three edits are made twice, first ended by Cancel and then by OK, so only the
    // button explains the different outcome.
    d.Commands_Click(1);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_FALSE(settings->ThresholdLoadScheduleFrequency());
    EXPECT_TRUE(settings->ErrorReporting());
    EXPECT_EQ(settings->LogonTimeout(), 30);

    Open();
    d.Checks[frmOptions::CheckThreshold].Value = ui::vbUnchecked;
    d.Checks[frmOptions::CheckErrorReporting].Value = ui::vbUnchecked;
    d.Texts[frmOptions::TextLogonTimeout].Text = "228";
    d.Commands_Click(0);
    EXPECT_FALSE(d.IsLoaded());
    // The unticked threshold box is stored as True, the reverse of what the box shows.
    EXPECT_TRUE(settings->ThresholdLoadScheduleFrequency());
    EXPECT_FALSE(settings->ErrorReporting());
    EXPECT_EQ(settings->LogonTimeout(), 228);
}

TEST_F(Options, OnlyAGreyThresholdBoxIsTurnedIntoTicked) {
    auto& d = Open();
    // Setting the value is enough to have grey replaced by ticked; the test does not call the
    // click handler itself.
    d.Checks[frmOptions::CheckThreshold].Value = ui::vbGrayed;
    EXPECT_EQ(d.Checks[frmOptions::CheckThreshold].Value(), ui::vbChecked);
    d.Checks[frmOptions::CheckErrorReporting].Value = ui::vbGrayed;
    EXPECT_EQ(d.Checks[frmOptions::CheckErrorReporting].Value(), ui::vbGrayed);
    // Calls the handler directly for the other box, to show that it leaves a grey value alone for
    // this index.
    d.Checks_Click(frmOptions::CheckErrorReporting);
    EXPECT_EQ(d.Checks[frmOptions::CheckErrorReporting].Value(), ui::vbGrayed);
}

TEST_F(Options, InTheUnitTestModeABadValueIsResetWithoutAMessage) {
    app->UnitTestMode(true);
    auto& d = Open();
    // The expected text is read after the mode switch instead of relying on the 30 from SetUp.
    std::string stored = std::to_string(app->Settings()->LogonTimeout());
    d.Texts[frmOptions::TextLogonTimeout].Text = "0";
    d.Commands_Click(0);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.Texts[frmOptions::TextLogonTimeout].Text(), stored);
}

}  // namespace
