// Edit Alert Recipient and Protocol Settings: their checks, what OK writes
// into the engine's working copy, and what any other close puts back.
#include "MaintenanceTest.h"

using namespace maintenancetest;
using vrdeng50::altCustom;
using vrdeng50::altSMTP;
using vrdeng50::altSNMP;
using V = std::vector<std::string>;

namespace {

// Every test starts from one stored Email rule with recipient a@x, severity 40 and the single id
// R1. The tests hold on to the rule that the dialog is given, so they see at once what OK writes
// and that a refusal writes nothing.
class RecipientTest : public MaintenanceTest {
  protected:
    std::shared_ptr<vrdeng50::clsAlertRule> rule;
    void SetUp() override {
        MaintenanceTest::SetUp();
        StoreRules({{altSMTP, "a@x", 40, {"R1"}}});
        // The rule is written to the store first and reaches the application only through this
        // reload. Items count from 1.
        app->ReloadAlertRules();
        rule = app->AlertRules()->Item(1);
    }
    // The start field and the rule must be set before Show, and again for each opening, because
    // closing clears both. DoEvents lets the pending window events run before a test touches the
    // controls.
    Recipient& OpenOn(int32_t field = Recipient::FieldSeverity) {
        auto& d = Recipient::instance();
        d.StartUpField = field;
        d.Rule(rule);
        d.Show();
        ui::DoEvents();
        return d;
    }
    static std::vector<std::string> Ids(Recipient& d) {
        std::vector<std::string> out;
        ui::ListView& list = d.ListViews[Recipient::ListRuleIDs];
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) out.push_back(list.ListItems(i).Text());
        return out;
    }
};

// Opens the settings of one protocol at a time. What OK wrote is then read through the engine's
// protocol list and not through the dialog.
class SettingsTest : public MaintenanceTest {
  protected:
    // The code is set before Show, since it decides the tabs and the frame, and is needed at each
    // opening because Cancel puts it back to -1.
    Settings& OpenFor(int32_t code) {
        auto& d = Settings::instance();
        d.AlertType = code;
        d.Show();
        ui::DoEvents();
        return d;
    }
    static V Tabs(Settings& d) {
        V out;
        for (int32_t i = 1; i <= d.TabStrips[0].Tabs.Count(); ++i)
            out.push_back(d.TabStrips[0].Tabs(i).Caption());
        return out;
    }
    // Fetched anew on each call, so a check reads the state after the last OK.
    std::shared_ptr<vrdeng50::clsAlertProtocol> Protocol(int32_t code) {
        return app->AlertRules()->Protocols()->Item(code);
    }
};

}  // namespace

TEST_F(RecipientTest, NewMakesUniqueRuleIds) {
    rule->RuleIDs({});
    auto& d = OpenOn(Recipient::FieldRuleIDs);
    EXPECT_TRUE(d.Commands[Recipient::CommandNew].Enabled());
    for (int i = 0; i < 3; ++i) {
        d.Commands_Click(Recipient::CommandNew);
        // New leaves the label in editing. Ending that without a text keeps the proposed name, so
        // the next New finds it taken and counts on: new, new-2, new-3.
        d.ListViews[Recipient::ListRuleIDs].UserEndLabelEdit(std::nullopt);
    }
    EXPECT_EQ(Ids(d), (V{"new", "new-2", "new-3"}));
    d.Commands_Click(Recipient::CommandCancel);
    rule->RuleIDs({"NEW"});
    auto& again = OpenOn();
    // Ids are compared with regard to case: beside "NEW" the name "new" is still free, while "NEW"
    // itself has to become "NEW-2".
    EXPECT_EQ(again.MakeUniqueRuleID("new"), "new");
    again.Commands_Click(Recipient::CommandNew);
    again.ListViews[Recipient::ListRuleIDs].UserEndLabelEdit(std::nullopt);
    EXPECT_EQ(Ids(again), (V{"NEW", "new"}));
    EXPECT_EQ(again.MakeUniqueRuleID("NEW"), "NEW-2");
}

TEST_F(RecipientTest, SnmpEmptiesTheRecipientAndAnotherProtocolBringsItBack) {
    auto& d = OpenOn();
    ui::TextBox& box = d.Texts[Recipient::TextRecipient];
    ui::ComboBox& protocol = d.Combos[Recipient::ComboProtocol];
    // The protocol box counts from 0: 0 is Email, 1 SNMP and 2 Custom.
    protocol.UserSelect(1);
    EXPECT_EQ(box.Text(), "");
    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(d.Checks[Recipient::CheckDelays].Visible());
    // Nothing is written before OK.
    EXPECT_EQ(rule->Recipient(), "a@x");
    protocol.UserSelect(0);
    EXPECT_EQ(box.Text(), "a@x");
    EXPECT_TRUE(box.Enabled());
    // For Email the delays box is ticked and locked, so it cannot be turned off here. For SNMP it
    // is hidden.
    EXPECT_EQ(d.Checks[Recipient::CheckDelays].Value(), ui::vbChecked);
    EXPECT_FALSE(d.Checks[Recipient::CheckDelays].Enabled());
    protocol.UserSelect(1);
    d.Commands_Click(Recipient::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(rule->Protocol(), altSNMP);
    // The emptied box is written as it stands, so the rule loses the address it had under Email.
    EXPECT_EQ(rule->Recipient(), "");
}

TEST_F(RecipientTest, SeveritiesFromOneToOneHundredAreAccepted) {
    // The large numbers guard the conversion: 4294967297 is 2^32 + 1 and would become 1, an
    // accepted severity, if it were cut to 32 bits before the range check. 99.5 is rounded to 100,
    // which is still in range.
    struct Case {
        const char* text;
        bool accepted;
        int32_t value;
    } const cases[] = {{"0", false, 0},     {"101", false, 0},        {"abc", false, 0},
                       {"", false, 0},      {"1", true, 1},           {"100", true, 100},
                       {"99.5", true, 100}, {"4294967297", false, 0}, {"1e12", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::headless().Clear();
        auto& d = OpenOn();
        d.Texts[Recipient::TextSeverity].Text = c.text;
        d.Commands_Click(Recipient::CommandOK);
        EXPECT_EQ(!d.IsLoaded(), c.accepted);
        // After a refusal the rule still has the 40 it was opened with.
        EXPECT_EQ(rule->Severity(), c.accepted ? c.value : 40);
        if (!c.accepted) {
            EXPECT_EQ(Prompts(), (V{"Severity must be a whole number from 1 to 100."}));
            // Text that is no number, or too large a number, must end in the prompt and not in a
            // reported error.
            EXPECT_EQ(Reported(), 0u);
            d.Commands_Click(Recipient::CommandCancel);
        }
        // An accepted case has written 1 or 100. The next one needs 40 again, since that is the
        // value a refusal is measured against.
        rule->Severity(40);
    }
}

// Protocol, recipient and ids are all changed to acceptable values and only the severity is wrong.
// OK therefore has to check everything before its first write, or the rule would be left half
// changed.
TEST_F(RecipientTest, ARefusedOkWritesNothingAndCancelPutsBackTheRule) {
    auto& d = OpenOn();
    d.Combos[Recipient::ComboProtocol].UserSelect(2);  // Custom
    d.Texts[Recipient::TextRecipient].Text = "b@x";
    d.Texts[Recipient::TextSeverity].Text = "abc";
    d.ListViews[Recipient::ListRuleIDs].ListItems.Clear();
    d.Commands_Click(Recipient::CommandOK);
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(rule->Protocol(), altSMTP);
    EXPECT_EQ(rule->Recipient(), "a@x");
    d.Commands_Click(Recipient::CommandCancel);
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(rule->Protocol(), altSMTP);
    EXPECT_EQ(rule->Recipient(), "a@x");
    EXPECT_EQ(rule->Severity(), 40);
    EXPECT_EQ(rule->RuleIDs(), (V{"R1"}));
    // Closing also lets go of the rule and clears the start field, so neither carries over to the
    // next opening.
    EXPECT_EQ(d.StartUpField, -1);
    EXPECT_EQ(d.AlertRule(), nullptr);
}

TEST_F(RecipientTest, TheDefaultDelayTableGoesOnlyToACheckedCustomRuleWithoutOne) {
    // Asks the engine again on every call, so the result follows each OK and each EditItem.
    auto custom = [&] { return app->AlertRules()->Protocols()->Item(altCustom)->DelayTable(); };
    using T = std::vector<vrdeng50::AlertSeverityDelay>;
    // An Email rule's OK leaves the Custom table alone.
    OpenOn().Commands_Click(Recipient::CommandOK);
    EXPECT_EQ(custom(), T{});
    // A Custom rule with the box left clear writes nothing; checked, the default.
    auto& clear = OpenOn();
    clear.Combos[Recipient::ComboProtocol].UserSelect(2);
    // The box opens unticked because the Custom table is empty. Once the table has records,
    // further down, it opens ticked.
    EXPECT_EQ(clear.Checks[Recipient::CheckDelays].Value(), ui::vbUnchecked);
    clear.Commands_Click(Recipient::CommandOK);
    EXPECT_EQ(custom(), T{});
    // No protocol is chosen this time: the OK before has already made the rule a Custom one.
    auto& checked = OpenOn();
    checked.Checks[Recipient::CheckDelays].Value = ui::vbChecked;
    checked.Commands_Click(Recipient::CommandOK);
    EXPECT_EQ(custom(), (T{{99, 1}}));
    // A filled table stays as it is.
    app->AlertRules()->Protocols()->EditItem(altCustom)->DelayTable({{99, 1}, {50, 8}});
    auto& filled = OpenOn();
    EXPECT_EQ(filled.Checks[Recipient::CheckDelays].Value(), ui::vbChecked);
    filled.Commands_Click(Recipient::CommandOK);
    EXPECT_EQ(custom(), (T{{99, 1}, {50, 8}}));
}

TEST_F(SettingsTest, TheDelayTabDependsOnTheProtocol) {
    // Starts the Custom protocol without delays. Its Delay tab depends on the table having
    // records, whereas Email has the tab in any case and SNMP does not have it.
    app->AlertRules()->Protocols()->EditItem(altCustom)->DelayTable({});
    struct Case {
        int32_t code;
        V tabs;
        int frame;
    } const cases[] = {{altSMTP, {"General", "Delay"}, Settings::FrameEmail},
                       {altSNMP, {"General"}, Settings::FrameSnmp},
                       {altCustom, {"General"}, Settings::FrameCustom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto& d = OpenFor(c.code);
        EXPECT_EQ(Tabs(d), c.tabs);
        EXPECT_TRUE(d.Frames[c.frame].Visible());
        // Each case has to close the dialog, as the next one opens the same instance with another
        // code.
        d.Commands_Click(Settings::CommandCancel);
        EXPECT_TRUE(d.Cancelled());
        EXPECT_EQ(d.AlertType, -1);
    }
    app->AlertRules()->Protocols()->EditItem(altCustom)->DelayTable({{99, 1}, {40, 3}});
    auto& d = OpenFor(altCustom);
    EXPECT_EQ(Tabs(d), (V{"General", "Delay"}));
    EXPECT_EQ(d.Labels[Settings::LabelProtocol].Caption(), "Protocol:   Custom");
}

TEST_F(SettingsTest, TheReplyToFollowsTheSenderUntilItIsClicked) {
    auto& d = OpenFor(altSMTP);
    // Mirroring is decided at the opening and is on when the sender is empty, so a reply address
    // that differs from an existing sender is not overwritten.
    EXPECT_TRUE(d.MirrorReplyTo);
    d.Texts[Settings::TextFrom].UserSetText("me@lab");
    EXPECT_EQ(d.Texts[Settings::TextReplyTo].Text(), "me@lab");
    // The click alone ends the mirroring, without any typing. The next sender no longer reaches
    // the reply box, which keeps "me@lab".
    d.Texts_Click(Settings::TextReplyTo);
    d.Texts[Settings::TextFrom].UserSetText("you@lab");
    EXPECT_EQ(d.Texts[Settings::TextReplyTo].Text(), "me@lab");
    d.Commands_Click(Settings::CommandCancel);
    // A sender there at the opening: no mirroring.
    app->AlertRules()->Protocols()->EditItem(altSMTP)->FromAddress("x@lab");
    EXPECT_FALSE(OpenFor(altSMTP).MirrorReplyTo);
}

// OK first looks for empty fields, in the order host, sender, reply address, and only then at the
// form of the two addresses. It stops at the first failure: with "a@@b" and "c" both wrong, there
// is one prompt and the focus goes to the sender.
TEST_F(SettingsTest, OkRefusesEmptyFieldsAndAddressesInOrder) {
    struct Case {
        const char *host, *from, *replyTo, *prompt;
        int focused;
    } const cases[] = {
        {"", "", "", "No Host defined.", Settings::TextHost},
        {"h", "", "", "No From address defined.", Settings::TextFrom},
        {"h", "a@b", "", "No Reply-To address defined.", Settings::TextReplyTo},
        {"h", "a@@b", "c", "Not a correct address.", Settings::TextFrom},
        {"h", "a@b", "c", "Not a correct address.", Settings::TextReplyTo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        ui::headless().Clear();
        auto& d = OpenFor(altSMTP);
        // With mirroring off, setting the sender leaves the reply address to the case's own value.
        d.MirrorReplyTo = false;
        d.Texts[Settings::TextHost].Text = c.host;
        d.Texts[Settings::TextFrom].Text = c.from;
        d.Texts[Settings::TextReplyTo].Text = c.replyTo;
        d.Commands_Click(Settings::CommandOK);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(Prompts(), (V{c.prompt}));
        EXPECT_TRUE(d.Texts[c.focused].HasFocus());
        d.Commands_Click(Settings::CommandCancel);
    }
    // None of the refused attempts above wrote its host.
    EXPECT_EQ(Protocol(altSMTP)->Host(), "");
    auto& d = OpenFor(altSMTP);
    d.Texts[Settings::TextHost].Text = "mail";
    d.Texts[Settings::TextFrom].Text = "a@b";
    // The smallest text that passes as an address: one at sign with nothing around it.
    d.Texts[Settings::TextReplyTo].Text = "@";
    d.Commands_Click(Settings::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Confirmed());
    EXPECT_EQ(Protocol(altSMTP)->Host(), "mail");
    EXPECT_EQ(Protocol(altSMTP)->ReplyToAddress(), "@");
}

// The check only counts at signs. It asks for no text on either side, so "@" passes and a second
// sign fails wherever it stands.
TEST_F(SettingsTest, IsValidAddressWantsExactlyOneAtSign) {
    EXPECT_TRUE(Settings::IsValidAddress("@"));
    EXPECT_TRUE(Settings::IsValidAddress("a@b"));
    EXPECT_FALSE(Settings::IsValidAddress("a"));
    EXPECT_FALSE(Settings::IsValidAddress("a@@b"));
    EXPECT_FALSE(Settings::IsValidAddress("a@b@c"));
}

// SNMP has no checks on OK: the emptied address and port are written as empty texts and replace
// what was there.
TEST_F(SettingsTest, SnmpWritesWhatWasTypedAndAnotherCodeStaysOpen) {
    app->AlertRules()->Protocols()->EditItem(altSNMP)->SnmpAddress("10.0.0.1");
    auto& d = OpenFor(altSNMP);
    EXPECT_EQ(d.Texts[Settings::TextAddress].Text(), "10.0.0.1");
    d.Texts[Settings::TextAddress].Text = "";
    d.Texts[Settings::TextPort].Text = "";
    d.Commands_Click(Settings::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Protocol(altSNMP)->SnmpAddress(), "");
    EXPECT_EQ(Protocol(altSNMP)->SnmpPort(), "");
    // A code without a frame of its own still gets both tabs, but OK has nothing to write for it
    // and leaves the dialog open. It has to be closed as a window, and that does not count as
    // cancelled here.
    auto& other = OpenFor(2);
    EXPECT_EQ(Tabs(other), (V{"General", "Delay"}));
    for (int f : {Settings::FrameEmail, Settings::FrameSnmp, Settings::FrameCustom})
        EXPECT_FALSE(other.Frames[f].Visible());
    other.Commands_Click(Settings::CommandOK);
    EXPECT_TRUE(other.IsLoaded());
    EXPECT_TRUE(other.UserClose());
    EXPECT_FALSE(other.Cancelled());
}

TEST_F(SettingsTest, TheDelayTabSplitsAndClearsTheEmailTable) {
    auto& d = OpenFor(altSMTP);
    ui::TabStrip& tabs = d.TabStrips[0];
    tabs.UserClickTab(tabs.Tabs(Settings::TabDelay));
    EXPECT_TRUE(d.Frames[Settings::FrameDelay].Visible());
    EXPECT_FALSE(d.Frames[Settings::FrameEmail].Visible());
    EXPECT_EQ(d.HelpContextID(), Settings::kHelpDelay);
    ui::ListView& list = d.ListViews[Settings::ListDelays];
    // Asserted, not just expected, because the lines below reach into the list by index.
    ASSERT_EQ(list.ListItems.Count(), 1);
    EXPECT_EQ(list.ListItems(1).Text(), " 1 - 99");
    // The only row is also the top row, so its delay cannot be changed and it cannot be deleted:
    // both controls are off while the bound reads 99.
    EXPECT_EQ(d.Combos[Settings::ComboBound].Text(), "99");
    EXPECT_FALSE(d.Combos[Settings::ComboDelay].Enabled());
    EXPECT_FALSE(d.Commands[Settings::CommandDelete].Enabled());
    // Typed values are clamped; "12x" follows its leading number.
    d.Combos[Settings::ComboBound].UserSetText("150");
    EXPECT_EQ(d.Combos[Settings::ComboBound].Text(), "99");
    d.Combos[Settings::ComboBound].UserSetText("12x");
    // The leading number, 12, is below 99, and that is enough to enable the delay box.
    EXPECT_TRUE(d.Combos[Settings::ComboDelay].Enabled());
    EXPECT_EQ(Reported(), 0u);
    d.Combos[Settings::ComboDelay].UserSetText("0");
    EXPECT_EQ(d.Combos[Settings::ComboDelay].Text(), "1");
    d.Combos[Settings::ComboBound].UserSetText("50");
    d.Combos[Settings::ComboDelay].UserSetText("8");
    EXPECT_TRUE(d.Commands[Settings::CommandAdd].Enabled());
    // Adding 50 with a delay of 8 splits 1 - 99 in two. The upper part keeps its delay, and the
    // selection returns to the top row.
    d.Commands_Click(Settings::CommandAdd);
    ASSERT_EQ(list.ListItems.Count(), 2);
    EXPECT_EQ(list.ListItems(1).Text(), "51 - 99");
    EXPECT_EQ(list.ListItems(2).Text(), " 1 - 50");
    EXPECT_EQ(list.ListItems(2).ListSubItems(1).Text(), "8");
    EXPECT_TRUE(list.ListItems(1).Selected());
    d.Commands_Click(Settings::CommandClear);
    EXPECT_EQ(list.ListItems(1).Text(), "1 - 100");
    EXPECT_EQ(d.Labels[Settings::LabelLowerEnd].Caption(), "1");
    d.Texts[Settings::TextHost].Text = "mail";
    // The reply address is not typed. It follows the sender, which was empty at the opening, and
    // OK would refuse it if it were empty.
    d.Texts[Settings::TextFrom].Text = "a@b";
    d.Commands_Click(Settings::CommandOK);
    EXPECT_FALSE(d.IsLoaded());
    // The list showed 1 - 100 after the clear, but OK writes the record behind it, (99, 1). The
    // row added at 50 is gone.
    EXPECT_EQ(Protocol(altSMTP)->DelayTable(), (std::vector<vrdeng50::AlertSeverityDelay>{{99, 1}}));
}
