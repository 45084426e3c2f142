/*
 * Edits the settings of one alert protocol: mail, SNMP or a custom command. The caller sets
 * AlertType before the form is activated; the first activation copies the protocol's values into
 * the boxes and its delay table into Delays. Edits stay there until OK writes them back, and
 * Cancel just leaves them behind. On the delay page, Delays holds the data and the list is rebuilt
 * from it; choosing a row fills the combos, and each change in them passes their texts back to
 * Delays, which decides what buttons are enabled.
 */
#include "alerts/frmAlertSettings.h"

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Alerts.h"
#include "engine/Application.h"
#include "frame/frmResources.h"

using PublicsVrdgui::ProtocolToStr;
using vrdeng50::altCustom;
using vrdeng50::altSMTP;
using vrdeng50::altSNMP;

namespace {
constexpr int32_t kMessageNoField = 69, kMessageBadAddress = 68;
// Indexed by the text box numbers for host, from and reply-to, so the order must match those
// constants.
constexpr const char* kFieldNames[] = {"Host", "From address", "Reply-To address"};

std::shared_ptr<vrdeng50::clsAlertProtocols> Protocols() { return core::App().AlertRules()->Protocols(); }
}  // namespace

// The controls come in arrays that share one handler each, so a handler gets the index and must
// tell by it which control was meant.
frmAlertSettings::frmAlertSettings() : FormClass("frmAlertSettings") {
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.Click = [this](int i) { Texts_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Combos.on.Change = [this](int i) { Combos_Change(i); };
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
}

void frmAlertSettings::Design() {
    Caption = "Protocol Settings";
    SetFixedDialog();
    HelpContextID = kHelpGeneral;
    SetClientSize(5655, 4455);
    TabStrips[0].Move(120, 120, 5415, 3735);
    Frames[FrameBand].Move(240, 480, 5175, 615);
    Labels[LabelProtocol].MoveInto(Frames[FrameBand], 120, 240, 4800, 255);
    Labels[LabelProtocol].Caption = kProtocolCaption;
    for (int f : {FrameBand, FrameEmail, FrameDelay, FrameSnmp, FrameCustom, FrameButtons})
        Frames[f].BorderStyle = 0;
    Frames[FrameEmail].Move(240, 1080, 5175, 2655);
    Frames[FrameSnmp].Move(240, 1080, 5175, 1000);
    Frames[FrameCustom].Move(240, 1080, 5175, 600);
    Frames[FrameDelay].Move(240, 1080, 5175, 2655);
    const char* emailLabels[] = {"H&ost:", "&From:", "&Reply to:"};
    // The boxes stand 360 apart, at 120, 480 and 840. The labels stand at 120, 495 and 855, so the
    // second and third sit 15 lower than their boxes.
    for (int i : {TextHost, TextFrom, TextReplyTo}) {
        Labels[i].MoveInto(Frames[FrameEmail], 120, 120 + (i == 0 ? 0 : i == 1 ? 375 : 735), 855, 255);
        Labels[i].Caption = emailLabels[i];
        Texts[i].MoveInto(Frames[FrameEmail], 960, 120 + 360 * i, 2535, 285);
    }
    Labels[LabelAddress].MoveInto(Frames[FrameSnmp], 120, 135, 855, 255);
    Labels[LabelAddress].Caption = "&Address:";
    Texts[TextAddress].MoveInto(Frames[FrameSnmp], 960, 120, 2535, 285);
    Labels[LabelPort].MoveInto(Frames[FrameSnmp], 120, 495, 855, 255);
    Labels[LabelPort].Caption = "&Port:";
    Texts[TextPort].MoveInto(Frames[FrameSnmp], 960, 480, 855, 285);
    Labels[LabelCommand].MoveInto(Frames[FrameCustom], 120, 135, 975, 255);
    Labels[LabelCommand].Caption = "&Execute:";
    Texts[TextCommand].MoveInto(Frames[FrameCustom], 1080, 120, 3975, 285);
    // The delay page.
    Labels[LabelDependencies].MoveInto(Frames[FrameDelay], 120, 0, 2000, 255);
    Labels[LabelDependencies].Caption = " Delay dependencies:";
    ui::ListView& list = ListViews[ListDelays];
    list.MoveInto(Frames[FrameDelay], 120, 240, 2895, 1695);
    list.View = ui::lvwReport;
    list.LabelEdit = ui::lvwManual;
    list.FullRowSelect = true;
    list.HideSelection = false;
    Labels[LabelRange].MoveInto(Frames[FrameDelay], 3240, 240, 1500, 255);
    Labels[LabelRange].Caption = " Severity range:";
    Labels[LabelLowerEnd].MoveInto(Frames[FrameDelay], 3240, 480, 735, 315);
    Labels[LabelLowerEnd].BorderStyle = 1;
    // The constant has its top bit set and is therefore unsigned; the cast brings it into the
    // signed colour property.
    Labels[LabelLowerEnd].BackColor = static_cast<int32_t>(0x80000005);
    Labels[LabelLowerEnd].Caption = "";
    Labels[LabelDash].MoveInto(Frames[FrameDelay], 4065, 510, 120, 255);
    Labels[LabelDash].Caption = "-";
    Combos[ComboBound].MoveInto(Frames[FrameDelay], 4200, 480, 975, 315);
    Labels[LabelDelay].MoveInto(Frames[FrameDelay], 3240, 960, 1500, 255);
    Labels[LabelDelay].Caption = " Delay (minutes):";
    Combos[ComboDelay].MoveInto(Frames[FrameDelay], 3240, 1200, 975, 315);
    const char* delayButtons[] = {"Add", "Delete", "Clear", "Replace"};
    // Listed in the order of the button constants, not of the screen. By position the row reads
    // Add at 120, Replace at 1200, Delete at 2280, Clear at 3480. Subtracting CommandAdd works
    // only while the four constants are consecutive.
    const int delayLefts[] = {120, 2280, 3480, 1200};
    for (int i : {CommandAdd, CommandDelete, CommandClear, CommandReplace}) {
        Commands[i].MoveInto(Frames[FrameDelay], delayLefts[i - CommandAdd], 2160, 975, 375);
        Commands[i].Caption = delayButtons[i - CommandAdd];
    }
    // The four pages overlap, so all start hidden and the first activation shows the one that fits
    // the protocol.
    for (int f : {FrameEmail, FrameDelay, FrameSnmp, FrameCustom}) Frames[f].Visible = false;
    // The button row.
    Frames[FrameButtons].Move(120, 3960, 5415, 375);
    buttons_.Design();
    Commands[CommandHelp].MoveInto(Frames[FrameButtons], 0, 0, 975, 375);
    Commands[CommandOK].MoveInto(Frames[FrameButtons], 3360, 0, 975, 375);
    Commands[CommandCancel].MoveInto(Frames[FrameButtons], 4440, 0, 975, 375);
    // Each label stands just before its box, because a label's access key moves the focus to the
    // next control in tab order. The delay buttons follow their order on the screen.
    SetTabOrder(
        {&TabStrips[0],         &Labels[LabelHost],        &Texts[TextHost],         &Labels[LabelFrom],
         &Texts[TextFrom],      &Labels[LabelReplyTo],     &Texts[TextReplyTo],      &Labels[LabelAddress],
         &Texts[TextAddress],   &Labels[LabelPort],        &Texts[TextPort],         &Labels[LabelCommand],
         &Texts[TextCommand],   &ListViews[ListDelays],    &Combos[ComboBound],      &Combos[ComboDelay],
         &Commands[CommandAdd], &Commands[CommandReplace], &Commands[CommandDelete], &Commands[CommandClear],
         &Commands[CommandOK],  &Commands[CommandCancel],  &Commands[CommandHelp]});
}

void frmAlertSettings::Form_Load() {
    // Filling waits for activation, so AlertType can still be set after the form has been loaded.
    guard_("Form_Load", [&] { m_FirstActivation = true; });
}

void frmAlertSettings::Form_Activate() {
    guard_("Form_Activate", [&] {
        // A form is activated again whenever it gets the focus back. Without the flag, that would
        // reload the stored values over the user's edits.
        if (m_FirstActivation) FirstActivation();
    });
}

// Fills the form for the current AlertType. The table has to be loaded before SupportsDelays is
// asked, because for a custom command the answer depends on it.
void frmAlertSettings::FirstActivation() {
    ui::TabStrip& tabs = TabStrips[0];
    tabs.Tabs.Clear();
    tabs.Tabs.Add(TabGeneral, {}, "General");
    tabs.Tabs.Add(TabDelay, {}, "Delay");
    // Built from the constant each time, not from the present caption, so the protocol name is not
    // appended twice.
    Labels[LabelProtocol].Caption = std::string(kProtocolCaption) + ProtocolToStr(AlertType);
    // The settings frames in one place: the left edge of the band, the top of the Email frame.
    Frames[FrameEmail].Left = Frames[FrameBand].Left();
    for (int f : {FrameDelay, FrameSnmp, FrameCustom}) {
        Frames[f].Left = Frames[FrameEmail].Left();
        Frames[f].Top = Frames[FrameEmail].Top();
        Frames[f].Width = Frames[FrameEmail].Width();
    }
    Delays = {};
    if (AlertType == altSMTP || AlertType == altSNMP || AlertType == altCustom) {
        auto p = Protocols()->Item(AlertType);
        if (AlertType == altSMTP) {
            Texts[TextHost].Text = p->Host();
            Texts[TextFrom].Text = p->FromAddress();
            // Written after the From address: should setting that one run the mirroring, the
            // stored Reply-To still wins.
            Texts[TextReplyTo].Text = p->ReplyToAddress();
            Delays.Delays = p->DelayTable();
            // Mirroring is on only when no From address is stored yet, so an existing Reply-To is
            // not overwritten while From is edited.
            MirrorReplyTo = Texts[TextFrom].Text().empty();
        } else if (AlertType == altSNMP) {
            Texts[TextAddress].Text = p->SnmpAddress();
            Texts[TextPort].Text = p->SnmpPort();
        } else {
            Texts[TextCommand].Text = p->ExecuteCommand();
            Delays.Delays = p->DelayTable();
        }
        Frames[ProtocolFrame(AlertType)].Visible = true;
    }
    if (SupportsDelays()) {
        ui::ListView& list = ListViews[ListDelays];
        // With the designed width of 2895, w is 2795 and the columns become 1537 and 1257.
        // Together that is 2794, so they fit within w.
        const int32_t w = list.Width() - 100;
        list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Clear();
        list.ColumnHeaders.Add(-1, {}, "Severity", static_cast<int32_t>(0.55 * w)).Icon = 43;
        list.ColumnHeaders.Add(-1, {}, "Delay", static_cast<int32_t>(0.45 * w)).Icon = 17;
        // The order matters: the first call works on Delays, the second builds the visible list
        // from Delays.Rows.
        Delays.FillDelayList();
        FillDelayList();
        tabs.SelectQuiet(&tabs.Tabs(TabGeneral));
    } else {
        // Leaves a single tab, and TabStrips_Click does nothing unless there are two.
        tabs.Tabs.Remove(TabDelay);
    }
    m_Cancelled = false;
    m_Confirmed = false;
    // Cleared last, so if the filling breaks off with an exception, the next activation starts it
    // again.
    m_FirstActivation = false;
}

// A custom command gets the delay page only if its table has entries. Any type other than SNMP and
// custom gives true.
bool frmAlertSettings::SupportsDelays() const {
    if (AlertType == altSNMP) return false;
    if (AlertType == altCustom) return !Delays.Delays.empty();
    return true;
}

// An unlisted code yields the band frame, so the result is a valid frame index in every case.
int frmAlertSettings::ProtocolFrame(int32_t code) {
    switch (code) {
        case altSMTP:
            return FrameEmail;
        case altSNMP:
            return FrameSnmp;
        case altCustom:
            return FrameCustom;
        default:
            return FrameBand;
    }
}

void frmAlertSettings::TabStrips_Click(int) {
    guard_("TabStrips_Click", [&] {
        ui::TabStrip& tabs = TabStrips[0];
        // With the delay tab removed there is nothing to switch between, and with no selected tab
        // nothing to switch to.
        if (tabs.Tabs.Count() != 2 || !tabs.SelectedItem()) return;
        if (tabs.SelectedItem()->Index() == TabGeneral) {
            Frames[FrameDelay].Visible = false;
            Frames[ProtocolFrame(AlertType)].Visible = true;
            HelpContextID = kHelpGeneral;
        } else {
            Frames[ProtocolFrame(AlertType)].Visible = false;
            Frames[FrameDelay].Visible = true;
            ui::ListView& list = ListViews[ListDelays];
            // Every visit to the delay page starts at the first row. The click handler is called
            // directly so that the combos and buttons match that row.
            if (list.ListItems.Count() >= 1) {
                list.ListItems(1).Selected = true;
                ListViews_ItemClick(ListDelays, list.ListItems(1));
            }
            HelpContextID = kHelpDelay;
        }
    });
}

void frmAlertSettings::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        // While mirroring is on, typing in From copies its whole text to Reply-To at each change.
        // Changes to the other boxes are ignored.
        if (Index != TextFrom || !MirrorReplyTo) return;
        const std::string from = Texts[TextFrom].Text;
        Texts[TextReplyTo].Text = from;
        Texts[TextReplyTo].SelLength = static_cast<int32_t>(from.size());
    });
}

void frmAlertSettings::Texts_Click(int Index) {
    guard_("Texts_Click", [&] {
        // A click in the Reply-To box ends the mirroring, and nothing but a new first activation
        // turns it on again.
        if (Index == TextReplyTo) MirrorReplyTo = false;
    });
}

void frmAlertSettings::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        // Recorded before the standard handling, which may finish the command and make this method
        // return.
        if (Index == CommandCancel) m_Cancelled = true;
        if (buttons_.HandleStandardCommand(Index)) return;
        switch (Index) {
            case CommandOK:
                ClickOK();
                break;
            case CommandAdd:
                // False carries the action out; UpdateDelayButtons passes true to ask only whether
                // it is possible. The list is rebuilt afterwards because it does not follow Delays
                // by itself.
                Delays.AddDelayRow(false);
                FillDelayList();
                break;
            case CommandDelete:
                Delays.DeleteDelayRow(false);
                FillDelayList();
                break;
            case CommandReplace:
                Delays.ReplaceDelayRow(false);
                FillDelayList();
                break;
            case CommandClear: {
                // The other three buttons rely on the row that Delays has selected. After a clear,
                // the first row is chosen here if there is one.
                Delays.ClearDelayTable();
                FillDelayList();
                ui::ListView& list = ListViews[ListDelays];
                if (list.ListItems.Count() >= 1) {
                    list.ListItems(1).Selected = true;
                    ListViews_ItemClick(ListDelays, list.ListItems(1));
                }
                break;
            }
            default:
                break;
        }
    });
}

// Returns the first empty box in the order host, from, reply-to, or -1 if all are filled. The
// number also picks the name from kFieldNames. A text of blanks counts as filled.
int32_t frmAlertSettings::FirstEmptyMailField() {
    for (int i : {TextHost, TextFrom, TextReplyTo})
        if (Texts[i].Text().empty()) return i;
    return -1;
}

// Counts the @ signs and wants exactly one: "a@b" passes, "a@b@c" and an empty text do not.
// Nothing else in the text is looked at.
bool frmAlertSettings::IsValidAddress(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) ++count;
    return count == 1;
}

// After the message, the whole text is selected and focused, so typing replaces the rejected
// address.
void frmAlertSettings::ReportBadAddress(int index) {
    ErrorFeedback::ShowFeedback(kMessageBadAddress, {}, 0, Caption());
    Texts[index].SelStart = 0;
    Texts[index].SelLength = static_cast<int32_t>(Texts[index].Text().size());
    Texts[index].TrySetFocus();
}

// Writes the form's values to the protocol and closes. For mail, a failed check returns with the
// form still open; for an unlisted type nothing happens at all.
void frmAlertSettings::ClickOK() {
    if (AlertType == altSMTP) {
        if (int32_t empty = FirstEmptyMailField(); empty >= 0) {
            Texts[empty].TrySetFocus();
            // For an empty host the text passed along is "((par)Host)".
            ErrorFeedback::ShowFeedback(kMessageNoField, std::string("((par)") + kFieldNames[empty] + ")", 0,
                                        Caption());
            return;
        }
        if (!IsValidAddress(Texts[TextFrom].Text)) return ReportBadAddress(TextFrom);
        if (!IsValidAddress(Texts[TextReplyTo].Text)) return ReportBadAddress(TextReplyTo);
        // Fetched for editing only after all checks have passed, so a rejected input leaves the
        // protocol as it was.
        auto p = Protocols()->EditItem(altSMTP);
        p->Host(Texts[TextHost].Text);
        p->FromAddress(Texts[TextFrom].Text);
        p->ReplyToAddress(Texts[TextReplyTo].Text);
        p->DelayTable(Delays.Delays);
        // Set before Unload, and after the values are stored: Form_Unload empties Delays and
        // resets AlertType, but leaves this flag for the caller to read.
        m_Confirmed = true;
        Unload();
    } else if (AlertType == altSNMP) {
        auto p = Protocols()->EditItem(altSNMP);
        p->SnmpAddress(Texts[TextAddress].Text);
        p->SnmpPort(Texts[TextPort].Text);
        m_Confirmed = true;
        Unload();
    } else if (AlertType == altCustom) {
        auto p = Protocols()->EditItem(altCustom);
        p->ExecuteCommand(Texts[TextCommand].Text);
        // The table is handed over only if the protocol itself reports delay support.
        if (p->SeverityDelaySupport()) p->DelayTable(Delays.Delays);
        m_Confirmed = true;
        Unload();
    }
}

void frmAlertSettings::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        // No protocol is chosen any more, so the caller must set AlertType again before the next
        // use.
        AlertType = -1;
        Delays = {};
    });
}

// ---------------------------------------------------------------- the delay page

void frmAlertSettings::FillDelayList() {
    // Rebuilds the list from Delays.Rows, with the range as the item's text and the delay as its
    // first sub-item.
    ui::ListView& list = ListViews[ListDelays];
    list.ListItems.Clear();
    for (auto& row : Delays.Rows) {
        ui::ListItem& item = list.ListItems.Add(-1, {}, row.Range);
        item.SetSubItem(1, row.Delay);
    }
    // Selected counts from 1. If it is 0 or past the end, for instance because the list is empty,
    // no row is chosen and the combos and buttons are left alone here.
    if (Delays.Selected >= 1 && Delays.Selected <= list.ListItems.Count()) {
        list.ListItems(Delays.Selected).Selected = true;
        RowChoice();
    }
}

void frmAlertSettings::SetComboText(int box, const std::string& text) {
    Combos[box].Text = text;  // runs the change handling (the clamps)
}

// Shows the selected row in the combos: the choices come from Delays.Select, the texts from the
// row itself.
void frmAlertSettings::RowChoice() {
    ui::ListView& list = ListViews[ListDelays];
    ui::ListItem* item = list.SelectedItem().get();
    if (!item) return;
    alerts::DelayChoice choice = Delays.Select(item->Index());
    for (int box : {ComboBound, ComboDelay}) {
        Combos[box].Clear();
        for (auto& v : box == ComboBound ? choice.Bounds : choice.DelayValues) Combos[box].AddItem(v);
    }
    Labels[LabelLowerEnd].Caption = choice.LowerEnd;
    // The bound goes first, since its change handling decides whether the delay box is enabled.
    SetComboText(ComboBound, std::to_string(alerts::RangeUpperBound(item->Text())));
    SetComboText(ComboDelay, item->ListSubItems(1).Text());
    // While the bound was being set, the delay box did not yet hold this row's value. This call
    // settles the buttons with both texts in place.
    UpdateDelayButtons();
    list.TrySetFocus();
    item->EnsureVisible();
}

// The texts are handed to Delays before it is asked, as its answers depend on them. Add and
// Replace later work with the texts stored here.
void frmAlertSettings::UpdateDelayButtons() {
    Delays.BoundText = Combos[ComboBound].Text;
    Delays.DelayText = Combos[ComboDelay].Text;
    Commands[CommandAdd].Enabled = Delays.AddDelayRow(true);
    Commands[CommandReplace].Enabled = Delays.ReplaceDelayRow(true);
    Commands[CommandDelete].Enabled = Delays.DeleteDelayRow(true);
}

void frmAlertSettings::ListViews_ItemClick(int Index, ui::ListItem&) {
    guard_("ListViews_ItemClick", [&] {
        if (Index != ListDelays || ListViews[ListDelays].ListItems.Count() == 0) return;
        RowChoice();
    });
}

// Rows change only through Delays; a label edited in the list would not reach the table.
void frmAlertSettings::ListViews_BeforeLabelEdit(int, bool& Cancel) { Cancel = true; }

// "12x" in the bound box follows its leading number: the clamp, then the delay box's state.
void frmAlertSettings::Combos_Change(int Index) {
    guard_("Combos_Change", [&] {
        // Writing the clamped text below runs this handler again. The flag stops that inner call,
        // and the outer one does the remaining steps once.
        if (m_SettingText) return;
        ui::ComboBox& box = Combos[Index];
        const std::string text = box.Text;
        const std::string clamped =
            Index == ComboBound ? alerts::ClampBoundText(text) : alerts::ClampDelayText(text);
        if (clamped != text) {
            m_SettingText = true;
            box.Text = clamped;
            m_SettingText = false;
        }
        // Puts the caret behind the text, so that typing goes on at the end after a replacement.
        box.SelStart = static_cast<int32_t>(clamped.size());
        if (Index == ComboBound) Combos[ComboDelay].Enabled = alerts::DelayBoxEnabled(clamped);
        UpdateDelayButtons();
    });
}

void frmAlertSettings::Combos_Click(int) {
    guard_("Combos_Click", [&] {
        // No clamping here, as a clicked value comes from the choices RowChoice put in. Whichever
        // box was clicked, the bound decides the delay box's state.
        Combos[ComboDelay].Enabled = alerts::DelayBoxEnabled(Combos[ComboBound].Text);
        UpdateDelayButtons();
    });
}
