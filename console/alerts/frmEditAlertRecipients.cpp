/*
 * Edits one alert rule that the caller hands over before the dialog is shown. The first activation
 * takes a snapshot of the rule and fills the controls from it; the protocol chosen then decides
 * whether the recipient box and the severity-delay check can be used. OK gathers the controls and
 * writes them to the rule in one go, while the unload writes the snapshot back unless OK has
 * confirmed. New, Edit and Delete of a rule ID arrive from the buttons and from the menu clicks of
 * frmMain, and change just the list until OK.
 */
#include "alerts/frmEditAlertRecipients.h"

#include <cmath>

#include "contracts/Alerts.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "engine/Alerts.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "frame/frmResources.h"
#include "rt/AsciiCase.h"
#include "rt/Convert.h"

using PublicsVrdgui::ProtocolToStr;
using PublicsVrdgui::StrToProtocol;
using vrdeng50::altCustom;

namespace {

// The severity typed, when it is a number that rounds (halves to even) to 1 to 100.
bool SeverityOf(const std::string& text, int32_t& out) {
    // The value is rounded before its range is checked: "0.5" becomes 0 and is refused, "1.5"
    // becomes 2, and "100.5" becomes 100 and is accepted. A refusal leaves out untouched.
    double v = 0;
    if (text.empty() || !rt::ParseNumberText(text, v)) return false;
    v = rt::RoundHalfEven(v);
    // Neither comparison catches a NaN, so the finite test must keep it from the cast.
    if (!std::isfinite(v) || v < 1 || v > 100) return false;
    out = static_cast<int32_t>(v);
    return true;
}
}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::EditAlertRecipients,
    [] { return std::shared_ptr<ui::Form>(frmEditAlertRecipients::instancePtr()); }};

// The combo and the text boxes share one focus handler, which turns the rule ID buttons off; the
// list's own handler turns them on.
frmEditAlertRecipients::frmEditAlertRecipients() : FormClass("frmEditAlertRecipients") {
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Combos.on.GotFocus = [this](int) { Field_GotFocus(); };
    Texts.on.GotFocus = [this](int) { Field_GotFocus(); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViews.on.GotFocus = [this](int i) { ListViews_GotFocus(i); };
    ListViews.on.KeyDown = [this](int i, int& key, int shift) { ListViews_KeyDown(i, key, shift); };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    ListViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseDown(i, b, s, x, y);
    };
}

void frmEditAlertRecipients::Design() {
    Caption = "Edit Alert Recipient";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(5535, 4215);
    // Both arrays go by the label constants, not by screen order: from top to bottom the rows are
    // protocol (180), recipient (600), severity (1020) and rule IDs (1440).
    const char* captions[] = {"&Severity:", "&Recipient:", "&Protocol:", "&Rule ID(s):"};
    const int tops[] = {1020, 600, 180, 1440};
    for (int i : {LabelSeverity, LabelRecipient, LabelProtocol, LabelRuleIDs}) {
        Labels[i].Move(480, tops[i], 1095, 255);
        Labels[i].Caption = captions[i];
        Pictures[i].Move(120, tops[i] - 30, 300, 300);
        Pictures[i].BorderStyle = 0;
    }
    Combos[ComboProtocol].Move(1680, 150, 2175, 315);
    Combos[ComboProtocol].Style = 2;
    Texts[TextRecipient].Move(1680, 570, 3735, 285);
    Texts[TextSeverity].Move(1680, 990, 735, 285);
    Checks[CheckDelays].Move(2640, 990, 2655, 285);
    Checks[CheckDelays].Caption = "Severity-Delay support";
    Frames->Move(1680, 1440, 3735, 2055);
    Frames->Caption = "";
    ui::ListView& list = ListViews[ListRuleIDs];
    list.MoveInto(*Frames, 120, 240, 2295, 1695);
    list.View = ui::lvwList;
    list.LabelEdit = ui::lvwManual;
    list.HideSelection = false;
    const char* buttons[] = {"&New", "&Edit", "&Delete"};
    for (int i : {CommandNew, CommandEdit, CommandDelete}) {
        Commands[i].MoveInto(*Frames, 2520, 240 + 480 * (i - CommandNew), 975, 375);
        Commands[i].Caption = buttons[i - CommandNew];
        Commands[i].Enabled = false;
    }
    buttons_.Design();
    Commands[CommandHelp].Move(120, 3720, 975, 375);
    Commands[CommandOK].Move(3360, 3720, 975, 375);
    Commands[CommandCancel].Move(4440, 3720, 975, 375);
    SetTabOrder({&Labels[LabelProtocol], &Combos[ComboProtocol], &Labels[LabelRecipient],
                 &Texts[TextRecipient], &Labels[LabelSeverity], &Texts[TextSeverity], &Checks[CheckDelays],
                 &Labels[LabelRuleIDs], &ListViews[ListRuleIDs], &Commands[CommandNew],
                 &Commands[CommandEdit], &Commands[CommandDelete], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmEditAlertRecipients::Form_Load() {
    guard_("Form_Load", [&] {
        // A second load with no unload between would otherwise leave two bindings, and one menu
        // click would run its command twice.
        if (menuToken_) frmMain::instance().MenuClickHandlers.Unbind(menuToken_);
        menuToken_ =
            frmMain::instance().MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
        m_FirstActivation = true;
        m_Confirmed = false;
        m_Original = {};
    });
}

void frmEditAlertRecipients::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (m_FirstActivation) FirstActivation();
    });
}

void frmEditAlertRecipients::FirstActivation() {
    // The snapshot is taken before the controls are touched. Its taken flag tells Form_Unload that
    // there is something to put back; without it an unload before the first activation would write
    // blank values into the rule.
    if (m_Rule) {
        m_Original = {true, m_Rule->Protocol(), m_Rule->Severity(), m_Rule->Recipient(), m_Rule->RuleIDs()};
    }
    ui::ComboBox& protocol = Combos[ComboProtocol];
    protocol.Clear();
    for (const char* p : {"Email", "SNMP", "Custom"}) protocol.AddItem(p);
    // A failure to show the protocol is swallowed, so that the other fields are still filled. If
    // the box stays empty, ClickOK refuses it.
    rt::IgnoringFailure([&] { protocol.Text = ProtocolToStr(m_Rule->Protocol()); });
    Texts[TextRecipient].Text = m_Rule->Recipient();
    Texts[TextSeverity].Text = std::to_string(m_Rule->Severity());
    ui::ListView& list = ListViews[ListRuleIDs];
    list.ListItems.Clear();
    for (auto& id : m_Rule->RuleIDs()) list.ListItems.Add(-1, {}, id);
    switch (StartUpField) {
        case FieldSeverity:
        case FieldRecipient: {
            ui::TextBox& box = Texts[StartUpField == FieldSeverity ? TextSeverity : TextRecipient];
            box.SelStart = 0;
            box.SelLength = static_cast<int32_t>(box.Text().size());
            box.TrySetFocus();
            break;
        }
        case FieldProtocol:
            protocol.TrySetFocus();
            break;
        case FieldRuleIDs:
            list.TrySetFocus();
            // Called directly as well, so that the first row is selected and the buttons are
            // enabled even if no focus event comes.
            ListViews_GotFocus(ListRuleIDs);
            break;
        default:
            break;
    }
    UpdateRecipientField();
    UpdateSeverityDelayCheck();
    m_Cancelled = false;
    // Cleared last: a fill that fails part way is tried again at the next activation.
    m_FirstActivation = false;
}

void frmEditAlertRecipients::Combos_Click(int) {
    guard_("Combos_Click", [&] {
        const std::string text = Combos[ComboProtocol].Text;
        if (text == "Email") HelpContextID = helptopic::EmailRecipient;
        if (text == "SNMP") HelpContextID = helptopic::SnmpRecipient;
        if (text == "Custom") HelpContextID = helptopic::CustomRecipient;
        UpdateSeverityDelayCheck();
        UpdateRecipientField();
    });
}

// The recipient box of an SNMP rule stays empty; the text typed comes back with another protocol.
void frmEditAlertRecipients::UpdateRecipientField() {
    ui::TextBox& box = Texts[TextRecipient];
    if (Combos[ComboProtocol].Text() != "SNMP") {
        // Empty means that nothing was put aside, and the text in the box stands.
        if (!SavedRecipient.empty()) box.Text = SavedRecipient;
        box.Enabled = true;
        box.BackColor = static_cast<int32_t>(0x80000005);
        // Emptied once used; otherwise a later change from Email to Custom would overwrite what
        // has been typed since.
        SavedRecipient.clear();
    } else {
        // Put aside before the box is cleared. The disabled state set below also tells ClickOK
        // that no recipient is needed.
        SavedRecipient = box.Text;
        box.Text = "";
        box.Enabled = false;
        box.BackColor = static_cast<int32_t>(0x8000000F);
    }
}

// Sets the check from the protocol shown: hidden for SNMP, ticked and locked for Email, free for
// Custom. For Custom it starts ticked if the Custom table already has rows. Each change of
// protocol works this out anew, so a tick set by hand does not last through one.
void frmEditAlertRecipients::UpdateSeverityDelayCheck() {
    ui::CheckBox& check = Checks[CheckDelays];
    const std::string text = Combos[ComboProtocol].Text;
    check.Visible = text != "SNMP";
    if (text == "SNMP") return;
    check.Value = ui::vbUnchecked;
    if (text != "Custom") {
        check.Value = ui::vbChecked;
        check.Enabled = false;
        return;
    }
    check.Enabled = true;
    auto custom = m_Rule->AlertRules()->Protocols()->Item(altCustom);
    if (custom && !custom->DelayTable().empty()) check.Value = ui::vbChecked;
}

// The rule ID buttons act on the list's selection, so they go off when another field takes the
// focus. A click on a button itself does not come here, and the buttons stay enabled.
void frmEditAlertRecipients::Field_GotFocus() { SetRuleIDButtons(false); }

void frmEditAlertRecipients::SetRuleIDButtons(bool enabled) {
    for (int i : {CommandNew, CommandEdit, CommandDelete}) Commands[i].Enabled = enabled;
}

void frmEditAlertRecipients::ListViews_GotFocus(int) {
    guard_("ListViews_GotFocus", [&] {
        ui::ListView& list = ListViews[ListRuleIDs];
        // Edit and Delete need a selected entry, so the first one is taken when none is; the list
        // counts from 1.
        if (!list.SelectedItem() && list.ListItems.Count() > 0) list.ListItems(1).Selected = true;
        SetRuleIDButtons(true);
    });
}

void frmEditAlertRecipients::ListViews_KeyDown(int, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        if (KeyCode == ui::vbKeyF2) EditRuleID();
        // The selected entry's menu, as a right-click on it opens it.
        if (KeyCode == ui::vbKeyApps)
            PopupMenu(*frmPopup::instance().mnuEditRecipient, ui::vbPopupMenuRightButton);
    });
}

void frmEditAlertRecipients::ListViews_DblClick(int) {
    guard_("ListViews_DblClick", [&] { EditRuleID(); });
}

void frmEditAlertRecipients::ListViews_MouseDown(int, int Button, int, float X, float Y) {
    guard_("ListViews_MouseDown", [&] {
        if (Button != ui::vbRightButton) return;
        ui::ListView& list = ListViews[ListRuleIDs];
        // The entry under the pointer is selected first because the menu's commands act on the
        // selection. A click beside the entries keeps the selection as it was.
        if (ui::ListItem* item = list.HitTest(X, Y)) item->Selected = true;
        PopupMenu(*frmPopup::instance().mnuEditRecipient, ui::vbPopupMenuRightButton);
    });
}

void frmEditAlertRecipients::Main_MenuClick(int32_t& id) {
    guard_("Main_MenuClick", [&] {
        if (id == frame::act::RecipientNew) NewRuleID();
        if (id == frame::act::RecipientEdit) EditRuleID();
        if (id == frame::act::RecipientDelete) DeleteRuleID();
    });
}

// Returns the text itself if no entry equals it exactly, else the first free "-n" from 2 up. The
// numbered names are compared without regard to ASCII case: with "new" and "NEW-2" in the list,
// "new" gives "new-3". The loop ends because the list is finite.
std::string frmEditAlertRecipients::MakeUniqueRuleID(const std::string& text) const {
    ui::ListView& list = const_cast<frmEditAlertRecipients*>(this)->ListViews[ListRuleIDs];
    auto has = [&](const std::string& candidate, bool ignoreCase) {
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
            const std::string t = list.ListItems(i).Text;
            if (ignoreCase ? rt::AsciiUpper(t) == rt::AsciiUpper(candidate) : t == candidate) return true;
        }
        return false;
    };
    if (!has(text, false)) return text;
    for (int n = 2;; ++n) {
        std::string candidate = text + "-" + std::to_string(n);
        if (!has(candidate, true)) return candidate;
    }
}

void frmEditAlertRecipients::NewRuleID() {
    ui::ListView& list = ListViews[ListRuleIDs];
    list.TrySetFocus();
    // The entry exists before its name is typed, so it needs a unique one from the start. The rule
    // does not get it until OK.
    ui::ListItem& item = list.ListItems.Add(-1, {}, MakeUniqueRuleID("new"));
    item.Selected = true;
    item.EnsureVisible();
    list.StartLabelEdit();
}

void frmEditAlertRecipients::EditRuleID() {
    ui::ListView& list = ListViews[ListRuleIDs];
    list.TrySetFocus();
    list.StartLabelEdit();
}

void frmEditAlertRecipients::DeleteRuleID() {
    ui::ListView& list = ListViews[ListRuleIDs];
    if (ui::ListItem* item = list.SelectedItem().get()) list.ListItems.Remove(item->Index());
}

void frmEditAlertRecipients::ShowInvalidFieldValue(const std::string& text) {
    ErrorFeedback::ShowFieldRefusal(0, text, 0, Caption());
}

void frmEditAlertRecipients::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            // Set ahead of the standard handling, which may return from here. The caller reads the
            // flag after the dialog has closed, so the unload leaves it alone.
            if (Index == CommandCancel) m_Cancelled = true;
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CommandOK) ClickOK();
            if (Index == CommandNew) NewRuleID();
            if (Index == CommandEdit) EditRuleID();
            if (Index == CommandDelete) DeleteRuleID();
        },
        [&] { Unload(); });
}

// Every field is checked before any is written: a refused OK leaves the rule as it was.
void frmEditAlertRecipients::ClickOK() {
    const std::string protocolText = Combos[ComboProtocol].Text;
    if (protocolText.empty()) {
        ShowInvalidFieldValue("Choose the protocol by which the alert is sent.");
        Combos[ComboProtocol].TrySetFocus();
        return;
    }
    ui::TextBox& recipient = Texts[TextRecipient];
    // UpdateRecipientField disables the box for SNMP, and an empty recipient is then accepted and
    // written.
    const bool withRecipient = recipient.Enabled();
    if (withRecipient && recipient.Text().empty()) {
        ShowInvalidFieldValue("Enter the recipient of the alert.");
        recipient.SelStart = 0;
        recipient.SelLength = 0;
        recipient.TrySetFocus();
        return;
    }
    ui::TextBox& severityBox = Texts[TextSeverity];
    int32_t severity = 0;
    if (!SeverityOf(severityBox.Text, severity)) {
        ShowInvalidFieldValue(ErrorFeedback::WholeNumberRange("Severity", 1, 100));
        severityBox.SelStart = 0;
        severityBox.SelLength = static_cast<int32_t>(severityBox.Text().size());
        severityBox.TrySetFocus();
        return;
    }
    const int32_t protocol = StrToProtocol(protocolText);
    std::vector<std::string> ids;
    ui::ListView& list = ListViews[ListRuleIDs];
    // The IDs are copied out before the first write to the rule, so a failure while reading the
    // list leaves the rule unchanged.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) ids.push_back(list.ListItems(i).Text);
    m_Rule->Protocol(protocol);
    m_Rule->Recipient(withRecipient ? recipient.Text() : std::string());
    m_Rule->Severity(severity);
    // A checked Custom rule whose Custom table has no rows gets the default table.
    if (protocol == altCustom && Checks[CheckDelays].Visible() &&
        Checks[CheckDelays].Value() == ui::vbChecked) {
        // The table belongs to the Custom protocol, not to this rule, so other Custom rules share
        // the row added here. Item is used to look and EditItem to change.
        auto protocols = m_Rule->AlertRules()->Protocols();
        if (protocols->Item(altCustom)->DelayTable().empty())
            protocols->EditItem(altCustom)->DelayTable({{99, 1}});
    }
    m_Rule->RuleIDs(ids);
    // Must be set before Unload, or Form_Unload would put the old values back over those just
    // written.
    m_Confirmed = true;
    Unload();
}

void frmEditAlertRecipients::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        // Each value is compared first, so that a setter is not called for something unchanged.
        // This has to run before the block below lets go of the rule and the snapshot.
        if (m_Rule && m_Original.taken && !m_Confirmed) {
            if (m_Rule->Protocol() != m_Original.protocol) m_Rule->Protocol(m_Original.protocol);
            if (m_Rule->Recipient() != m_Original.recipient) m_Rule->Recipient(m_Original.recipient);
            if (m_Rule->Severity() != m_Original.severity) m_Rule->Severity(m_Original.severity);
            if (m_Rule->RuleIDs() != m_Original.ruleIds) m_Rule->RuleIDs(m_Original.ruleIds);
        }
    });
    // A guard of its own, so that a failure while putting values back does not keep the menu
    // binding or the rule alive. hasInstance is asked first to avoid creating frmMain just to
    // unbind from it.
    guard_("Form_Unload", [&] {
        if (menuToken_ && frmMain::hasInstance()) frmMain::instance().MenuClickHandlers.Unbind(menuToken_);
        menuToken_ = 0;
        m_Rule = nullptr;
        StartUpField = -1;
        m_Original = {};
    });
}
