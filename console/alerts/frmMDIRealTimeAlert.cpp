/*
 * Lists the alert rules of the engine's working copy and lets the user add, edit, delete and sort
 * them. The first activation reloads the rules and fills the list, where each row carries its rule
 * object. Commands from buttons, keys, double-clicks and frmMain's menu change the working copy at
 * once and set m_Changed; the server gets nothing until SaveRules. OK saves and Cancel does not,
 * and both set m_EditEnded before unloading, so that Form_QueryUnload asks about unsaved changes
 * just when the window is closed another way.
 */
#include "alerts/frmMDIRealTimeAlert.h"

#include <algorithm>
#include <cmath>

#include "alerts/frmAlertSettings.h"
#include "alerts/frmEditAlertRecipients.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Alerts.h"
#include "engine/Application.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "frame/frmResources.h"
#include "rt/AsciiCase.h"
#include "rt/Convert.h"

using PublicsVrdgui::ProtocolToStr;
using PublicsVrdgui::StrToProtocol;
using Rule = std::shared_ptr<vrdeng50::clsAlertRule>;

namespace {
constexpr int32_t kMessageWizardActuator = 8;
constexpr int32_t kImageRule = 37;
constexpr float kHitTop = 300;  // twips below the list's top: the first row

// The rule-ID cell: the IDs joined by ", ".
std::string RuleIDCell(const vrdeng50::clsAlertRule& rule) {
    std::string out;
    for (auto& id : rule.RuleIDs()) out += (out.empty() ? "" : ", ") + id;
    return out;
}

// Asked for anew on each use and not kept in a member, so that after a reload the window works on
// the collection the application then holds.
std::shared_ptr<vrdeng50::clsAlertRules> Rules() { return core::App().AlertRules(); }
}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::RealTimeAlert, [] { return std::shared_ptr<ui::Form>(frmMDIRealTimeAlert::instancePtr()); }};

frmMDIRealTimeAlert::frmMDIRealTimeAlert() : FormClass("frmMDIRealTimeAlert") {
    SetMDIChild();
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    ListViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseDown(i, b, s, x, y);
    };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    ListViews.on.KeyDown = [this](int i, int& key, int shift) { ListViews_KeyDown(i, key, shift); };
}

void frmMDIRealTimeAlert::Design() {
    Caption = "Alert Maintenance";
    HelpContextID = kHelpContext;
    Move(0, 0, 9000, 6000);
    TabStrips[0].Move(100, 100, 8650, 4900);
    Frames[FrameRules].Move(200, 600, 8450, 4300);
    Frames[FrameRules].BorderStyle = 0;
    ui::ListView& list = ListViews[ListRules];
    list.MoveInto(Frames[FrameRules], 60, 120, 8340, 3600);
    list.View = ui::lvwReport;
    list.FullRowSelect = true;
    list.HideSelection = false;
    list.LabelEdit = ui::lvwManual;  // no in-place editing: such an edit would be lost
    const char* captions[] = {"&New", "&Edit", "&Delete"};
    const int lefts[] = {60, 1140, 2220};
    for (int i : {CommandNew, CommandEdit, CommandDelete}) {
        Commands[i].MoveInto(Frames[FrameRules], lefts[i - CommandNew], 3870, 975, 375);
        Commands[i].Caption = captions[i - CommandNew];
        Commands[i].Enabled = false;
    }
    Commands[CommandSettings].MoveInto(Frames[FrameRules], 6945, 3870, 1455, 375);
    Commands[CommandSettings].Caption = "Protocol &Settings";
    Commands[CommandSettings].Enabled = false;
    // A temporary is enough here, as it just sets up the three buttons; their clicks are handled
    // in Commands_Click.
    core::StandardButtons(Commands, {core::OK, core::Cancel, core::Help}).Design();
    Commands[CommandHelp].Move(60, 5150, 975, 375);
    Commands[CommandOK].Move(6725, 5150, 975, 375);
    Commands[CommandCancel].Move(7800, 5150, 975, 375);
    SetTabOrder({&TabStrips[0], &ListViews[ListRules], &Commands[CommandNew], &Commands[CommandEdit],
                 &Commands[CommandDelete], &Commands[CommandSettings], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

// Moves the menu binding to another frame, and nullptr just releases it. The old binding goes
// first, so repeated calls do not leave two handlers that each run a command.
void frmMDIRealTimeAlert::Main(frmMain* frame) {
    if (m_Main && menuToken_) m_Main->MenuClickHandlers.Unbind(menuToken_);
    menuToken_ = 0;
    m_Main = frame;
    if (m_Main)
        menuToken_ = m_Main->MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
}

void frmMDIRealTimeAlert::Form_Load() {
    guard_("Form_Load", [&] {
        m_SortColumn = 1;
        m_SortAscending = false;
        Main(&frmMain::instance());
        frmMain::instance().IncreaseMenuEventEnableCount();
        // Remembers that this window raised the count, so that Form_Unload lowers it once and not
        // after a load that failed earlier.
        counted_ = true;
        m_List.List(&ListViews[ListRules]);
        m_FirstActivation = true;
        m_Changed = false;
        m_EditEnded = false;
    });
}

void frmMDIRealTimeAlert::Form_Activate() {
    if (!m_FirstActivation) return;
    // Cleared before the work starts, so an activation that arrives during the reload, or after a
    // failed one, does not start another.
    m_FirstActivation = false;
    guard_(
        "Form_Activate",
        [&] {
            frmMain::Hourglass("Loading Alert settings from Vorlane Server...");
            core::App().ReloadAlertRules();
            m_Changed = false;
            frmMain::EndHourglass();
        },
        [] { frmMain::CancelHourglass(); });
    // Guarded apart from the reload: the columns, rows and buttons are set up even when the reload
    // has failed.
    guard_("Form_Activate", [&] { FirstActivation(); });
}

void frmMDIRealTimeAlert::FirstActivation() {
    ui::ListView& list = ListViews[ListRules];
    list.SmallIcons = frmResources::instance().CurrentImageList();
    list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
    list.ColumnHeaders.Clear();
    // The shares add up to the whole of w. At the designed width of 8340, w is 8260 and the
    // columns get 1652, 2478, 1652 and 2478. Their order must match ShowRow and the column
    // constants.
    const double w = list.Width() - 80;
    list.ColumnHeaders.Add(-1, {}, "Protocol", static_cast<int32_t>(0.2 * w), ui::lvwColumnLeft, 33);
    list.ColumnHeaders.Add(-1, {}, "Recipient", static_cast<int32_t>(0.3 * w), ui::lvwColumnLeft, 36);
    list.ColumnHeaders.Add(-1, {}, "Severity", static_cast<int32_t>(0.2 * w), ui::lvwColumnLeft, 43);
    list.ColumnHeaders.Add(-1, {}, "Rule ID", static_cast<int32_t>(0.3 * w), ui::lvwColumnLeft, 18);
    FillAlertRules({});
    for (int i : {CommandNew, CommandEdit, CommandDelete}) Commands[i].Enabled = true;
    UpdateCommandStates();
    ui::TabStrip& tabs = TabStrips[0];
    tabs.Tabs.Clear();
    tabs.Tabs.Add(-1, {}, "Alert");
    tabs.Select(tabs.Tabs(TabAlert));
}

// Hides the controls while the window is rearranged; CompleteRedraw is its counterpart. The page
// frame is shown again there through TabStrips_Click, which depends on the selected tab.
void frmMDIRealTimeAlert::PrepareRedraw() {
    TabStrips[0].Visible = false;
    Frames[FrameRules].Visible = false;
    for (int i :
         {CommandOK, CommandCancel, CommandHelp, CommandNew, CommandEdit, CommandDelete, CommandSettings})
        Commands[i].Visible = false;
}

void frmMDIRealTimeAlert::CompleteRedraw() {
    TabStrips[0].Visible = true;
    TabStrips_Click(0);
    for (int i :
         {CommandOK, CommandCancel, CommandHelp, CommandNew, CommandEdit, CommandDelete, CommandSettings})
        Commands[i].Visible = true;
}

void frmMDIRealTimeAlert::TabStrips_Click(int) {
    guard_("TabStrips_Click", [&] {
        ui::TabStrip& tabs = TabStrips[0];
        if (tabs.SelectedItem() && tabs.SelectedItem()->Index() == TabAlert) {
            Frames[FrameRules].Visible = true;
            HelpContextID = kHelpContext;
        }
    });
}

// ---------------------------------------------------------------- the list

void frmMDIRealTimeAlert::ShowRow(ui::ListItem& item, const vrdeng50::clsAlertRule& rule) {
    // The item's own text is column 1, so sub-item n stands in column n + 1.
    item.Text = ProtocolToStr(rule.Protocol());
    item.SetSubItem(1, rule.Recipient());
    item.SetSubItem(2, std::to_string(rule.Severity()));
    item.SetSubItem(3, RuleIDCell(rule));
}

// Rebuilds the rows, keeping the selected rule selected. An empty order means the collection's own
// order; otherwise it holds one 0-based index into Items() for each row, so {2, 0, 1} shows the
// third rule first. It must be as long as the collection, since order[i] is not range-checked.
void frmMDIRealTimeAlert::FillAlertRules(const std::vector<int32_t>& order) {
    // Read before the rows are cleared, because the selection goes with them.
    Rule remembered = SelectedRule();
    ui::ListView& list = ListViews[ListRules];
    auto rules = Rules();
    m_List.ClearListItems();
    const std::vector<Rule> all = rules->Items();
    ui::ListItem* keep = nullptr;
    for (size_t i = 0; i < all.size(); ++i) {
        const Rule& rule = order.empty() ? all[i] : all.at(static_cast<size_t>(order[i]));
        ui::ListItem& item = m_List.AddListItem(rule, -1, {}, {}, kImageRule);
        ShowRow(item, *rule);
        if (rule == remembered) keep = &item;
    }
    // With no earlier selection, or a rule no longer in the collection, the first row is taken. An
    // empty list keeps none.
    if (!keep && list.ListItems.Count() > 0) keep = &list.ListItems(1);
    if (keep) {
        keep->Selected = true;
        keep->EnsureVisible();
    }
    UpdateCommandStates();
}

// Null when the list has no rule to give, so callers must test the result.
Rule frmMDIRealTimeAlert::SelectedRule() const {
    return std::dynamic_pointer_cast<vrdeng50::clsAlertRule>(m_List.SelectedObject());
}

void frmMDIRealTimeAlert::ListViews_ColumnClick(int Index, ui::ColumnHeader* Header) {
    guard_("ListViews_ColumnClick", [&] {
        // In unit test mode the caller passes the column itself as Index. A missing header gives
        // 0, which the range check below turns away.
        int32_t col = PublicsVrdgui::IsUnitTestMode() ? Index : (Header ? Header->Index() : 0);
        auto rules = Rules();
        if (rules->Count() == 0 || col < 1 || col > 4) {
            UpdateCommandStates();
            return;
        }
        // A second click on the same column reverses it. Form_Load starts with column 1 and false,
        // so the first click on Protocol sorts with SortString, while the first click on another
        // column takes the Rev variant.
        if (col == m_SortColumn) {
            m_SortAscending = !m_SortAscending;
        } else {
            m_SortAscending = false;
            m_SortColumn = col;
        }
        std::vector<int32_t> order;
        const auto all = rules->Items();
        // Severities are compared as numbers; as text, "10" would come before "9".
        if (col == ColumnSeverity) {
            std::vector<int32_t> keys;
            for (auto& r : all) keys.push_back(r->Severity());
            order = m_SortAscending ? PublicsVrdgui::SortLong(keys) : PublicsVrdgui::SortLongRev(keys);
        } else {
            // Key i belongs to rule i of Items(), which lets the sorted result serve as the order
            // for FillAlertRules. Upper case makes the sort ignore ASCII case.
            std::vector<std::string> keys;
            for (auto& r : all)
                keys.push_back(rt::AsciiUpper(col == ColumnProtocol    ? ProtocolToStr(r->Protocol())
                                              : col == ColumnRecipient ? r->Recipient()
                                                                       : RuleIDCell(*r)));
            order = m_SortAscending ? PublicsVrdgui::SortString(keys) : PublicsVrdgui::SortStringRev(keys);
        }
        FillAlertRules(order);
        UpdateCommandStates();
    });
}

void frmMDIRealTimeAlert::ListViews_ItemClick(int, ui::ListItem& Item) {
    // EditProtocolSettings turns the row's text into a protocol, which the placeholder text of a
    // new rule is not. UpdateCommandStates keeps the same rule.
    guard_("ListViews_ItemClick",
           [&] { Commands[CommandSettings].Enabled = Item.Text() != kNewProtocolText; });
}

void frmMDIRealTimeAlert::ListViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("ListViews_MouseDown", [&] {
        if (Index != ListRules) return;
        // A double-click brings no position, so the x of its press is kept here for EditAlertRule.
        // It is stored ahead of the button test because a left press returns there.
        m_LastPressX = X;
        if (Button != ui::vbRightButton) return;
        // The menu's commands act on the selection, so the row under the pointer has to be
        // selected before the menu opens.
        if (ui::ListItem* item = ListViews[ListRules].HitTest(X, Y)) item->Selected = true;
        PopupMenu(*frmPopup::instance().mnuRTAMaintenance, ui::vbPopupMenuRightButton);
    });
}

void frmMDIRealTimeAlert::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        if (Index == ListRules) EditAlertRule(m_LastPressX);
    });
}

void frmMDIRealTimeAlert::ListViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        // The -1 says that there is no pointer position, and StartFieldFor then picks the field
        // from the row's contents.
        if (Index == ListRules && KeyCode == ui::vbKeyF2) EditAlertRule(-1);
        // The selected rule's menu, as a right-click on it opens it.
        if (Index == ListRules && KeyCode == ui::vbKeyApps)
            PopupMenu(*frmPopup::instance().mnuRTAMaintenance, ui::vbPopupMenuRightButton);
    });
}

void frmMDIRealTimeAlert::Main_MenuClick(int32_t& id) {
    guard_("Main_MenuClick", [&] {
        if (id == frame::act::AlertRuleNew) NewAlertRule();
        if (id == frame::act::AlertRuleEdit) EditAlertRule(-1);
        if (id == frame::act::AlertRuleDelete) DeleteAlertRule();
    });
}

void frmMDIRealTimeAlert::UpdateCommandStates() {
    guard_("UpdateCommandStates", [&] {
        ui::ListView& list = ListViews[ListRules];
        ui::ListItem* item = list.SelectedItem().get();
        Commands[CommandSettings].Enabled =
            list.ListItems.Count() > 0 && item && item->Text() != kNewProtocolText;
    });
}

// ---------------------------------------------------------------- commands

void frmMDIRealTimeAlert::NewAlertRule() {
    // The rule joins the working copy here, not when it is edited or saved. The row is filled by
    // hand and not by ShowRow, so that it shows the placeholder where the protocol will stand.
    auto rule = Rules()->Add();
    rule->Severity(kNewSeverity);
    rule->Recipient(kNewRecipient);
    ui::ListItem& item = m_List.AddListItem(rule, -1, kNewProtocolText, {}, kImageRule);
    item.SetSubItem(1, rule->Recipient());
    item.SetSubItem(2, std::to_string(rule->Severity()));
    item.SetSubItem(3, "");
    item.Selected = true;
    item.EnsureVisible();
    ListViews[ListRules].TrySetFocus();
    m_Changed = true;
}

int32_t frmMDIRealTimeAlert::StartFieldFor(float x) {
    ui::ListView& list = ListViews[ListRules];
    ui::ListItem* item = list.SelectedItem().get();
    if (!item) return -1;
    // Without a position, the first field still at its starting value is chosen, in the order
    // protocol, recipient, severity, rule IDs. A new row gives the protocol; once that is set, an
    // untouched recipient comes next. A row with none of these gives -1.
    if (x == -1) {
        if (item->Text() == kNewProtocolText) return frmEditAlertRecipients::FieldProtocol;
        if (item->ListSubItems(1).Text() == kNewRecipient) return frmEditAlertRecipients::FieldRecipient;
        if (rt::Val(item->ListSubItems(2).Text()) == kNewSeverity)
            return frmEditAlertRecipients::FieldSeverity;
        if (item->ListSubItems(3).Text().empty()) return frmEditAlertRecipients::FieldRuleIDs;
        return -1;
    }
    // Just the column matters, so the height is fixed at the first row whatever row was clicked.
    // Sub-items count from 0: a hit on 2 is column 3, the severity. A miss counts as column 1, the
    // protocol.
    float hx = x, hy = kHitTop;
    int32_t row = 0, sub = 0;
    const int32_t column =
        CommonControlFunc::ListViewSubItemHitTest(list, hx, hy, row, sub) == 0 ? sub + 1 : 1;
    switch (column) {
        case ColumnRecipient:
            return frmEditAlertRecipients::FieldRecipient;
        case ColumnSeverity:
            return frmEditAlertRecipients::FieldSeverity;
        case ColumnRuleID:
            return frmEditAlertRecipients::FieldRuleIDs;
        default:
            return frmEditAlertRecipients::FieldProtocol;
    }
}

void frmMDIRealTimeAlert::EditAlertRule(float x) {
    Rule rule = SelectedRule();
    if (!rule) return;
    const int32_t field = StartFieldFor(x);
    auto& dialog = frmEditAlertRecipients::instance();
    // With -1 the dialog keeps its own StartUpField. The field and the rule must both be set
    // before it is shown, as its first activation reads them.
    if (field >= 0) dialog.StartUpField = field;
    dialog.Rule(rule);
    frame::OpenModal(dialog, &frmMain::instance());
    if (!dialog.Cancelled()) {
        // The dialog has written to the same rule object the row stands for, so the row is redrawn
        // from it.
        if (ui::ListItem* item = ListViews[ListRules].SelectedItem().get()) ShowRow(*item, *rule);
        m_Changed = true;
    }
}

void frmMDIRealTimeAlert::DeleteAlertRule() {
    Rule rule = SelectedRule();
    if (!rule) return;
    ui::ListView& list = ListViews[ListRules];
    ui::ListItem* selected = list.SelectedItem().get();
    // The neighbour and the rule's index are both read before anything is removed, while the
    // selected row and the rule are still in place.
    ui::ListItem* next = m_List.SelectedAfterDelete(*selected);
    const int32_t index = rule->Index();
    m_List.RemoveListItem(*selected);
    Rules()->Remove(index);
    if (next) {
        next->Selected = true;
        next->EnsureVisible();
    }
    list.TrySetFocus();
    m_Changed = true;
}

// The working copy saved; a save refused is reported, and one another console's
// save refused offers to read the rules again, dropping what was not saved.
bool frmMDIRealTimeAlert::SaveRules() {
    try {
        Rules()->Save();
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        // The error is captured first so that the guard can report it. A true result leads to a
        // reload, which replaces the edits; m_Changed is therefore cleared and the list filled
        // again.
        if (guard_.ReportRefusedSave("Commands_Click",
                                     "Load the alert rules again as Vorlane Server has them?", Caption())) {
            core::App().ReloadAlertRules();
            m_Changed = false;
            FillAlertRules({});
        }
        // False even after a reload, so the window stays open and the user sees the rules before
        // trying again.
        return false;
    }
}

// A Protocol Settings dialog left with OK has changed the configuration: the changed mark.
void frmMDIRealTimeAlert::EditProtocolSettings() {
    ui::ListItem* item = ListViews[ListRules].SelectedItem().get();
    if (!item) return;
    auto& dialog = frmAlertSettings::instance();
    // Set before showing, as the dialog picks its page by it.
    dialog.AlertType = StrToProtocol(item->Text());
    frame::OpenModal(dialog, &frmMain::instance());
    if (dialog.Confirmed()) m_Changed = true;
}

void frmMDIRealTimeAlert::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            switch (Index) {
                case CommandOK:
                    // The save is skipped just when the settings dialog reports Cancelled and
                    // nothing has changed. If that dialog was never opened, Cancelled is false and
                    // OK saves even without changes.
                    if (!(frmAlertSettings::instance().Cancelled() && !m_Changed)) {
                        if (!SaveRules()) break;  // refused: the window keeps what it holds
                        m_Changed = false;
                    }
                    core::App().EndAlertEdit();
                    // Set before Unload, or Form_QueryUnload could ask about changes that OK or
                    // Cancel has already settled.
                    m_EditEnded = true;
                    Unload();
                    break;
                case CommandCancel:
                    core::App().EndAlertEdit();
                    m_EditEnded = true;
                    Unload();
                    break;
                case CommandHelp:
                    UserHelp();
                    break;
                case CommandNew:
                    NewAlertRule();
                    UpdateCommandStates();
                    break;
                case CommandEdit:
                    EditAlertRule(-1);
                    UpdateCommandStates();
                    break;
                case CommandDelete:
                    DeleteAlertRule();
                    UpdateCommandStates();
                    break;
                case CommandSettings:
                    EditProtocolSettings();
                    break;
                default:
                    break;
            }
        },
        [] { frmMain::CancelHourglass(); });
}

// ---------------------------------------------------------------- layout and unload

void frmMDIRealTimeAlert::Form_Resize() {
    // Taken outside the guard so that the failure handler can put the size back.
    const int32_t startWidth = Width(), startHeight = Height();
    guard_(
        "Form_Resize",
        [&] {
            frmMain* frame = frmMain::Loaded();
            if (!frame) return;
            const int32_t fw = frame->Width(), fh = frame->Height();
            if (fw < 6000 || fh < 4500) return;
            if (WindowState() == ui::vbMinimized) {
                TabStrips[0].Refresh();
                return;
            }
            // The smallest size follows a small frame and joins the fixed limit without a jump: a
            // frame 9000 wide gives 7760, and one of 10240 gives 9000 either way. For the height,
            // 7680 less 1680 is 6000.
            const int32_t minWidth = fw < 10240 ? fw - 1240 : 9000;
            const int32_t minHeight = fh < 7680 ? fh - 1680 : 6000;
            if (Height() < minHeight) Height = minHeight;
            if (Width() < minWidth) Width = minWidth;
            // Read after the minimum has been applied, since all positions below derive from it.
            const int32_t W = ShownWidth(), H = ShownHeight();
            ui::TabStrip& tabs = TabStrips[0];
            // Laid out from the outside in: tabs, then page, then list, each measured from the one
            // before. A shown size of 9000 by 6000 gives tabs of 8650 by 4900 and a page of 8450
            // by 4300, as in Design.
            tabs.Move(100, 100, W - 350, H - 1100);
            for (int i : {CommandOK, CommandCancel, CommandHelp}) Commands[i].Top = H - 850;
            Commands[CommandCancel].Left = W - 1200;
            // Placed from Cancel, which must be moved first: 7800 less 975 less 100 gives 6725.
            Commands[CommandOK].Left = Commands[CommandCancel].Left() - Commands[CommandCancel].Width() - 100;
            ui::Frame& page = Frames[FrameRules];
            page.Move(tabs.Left() + 100, tabs.Top() + 500, tabs.Width() - 200, tabs.Height() - 600);
            const int32_t top = page.Height() - Commands[CommandNew].Height() - 50;
            for (int i : {CommandNew, CommandEdit, CommandDelete, CommandSettings}) Commands[i].Top = top;
            Commands[CommandSettings].Left = page.Width() - Commands[CommandSettings].Width() - 50;
            ui::ListView& list = ListViews[ListRules];
            list.Height = page.Height() - list.Top() - Commands[CommandNew].Height() - 100;
            list.Width = page.Width() - list.Left() - 50;
            tabs.Refresh();
        },
        [&] {
            Width = startWidth;
            Height = startHeight;
        });
}

// Closed any other way than OK or Cancel (its close box, Ctrl+F4, a logoff, the
// frame's exit): unsaved changes are not dropped without a question.
void frmMDIRealTimeAlert::Form_QueryUnload(bool& Cancel, int) {
    guard_(
        "Form_QueryUnload",
        [&] {
            // OK and Cancel have already settled the edit, and an unchanged window has nothing to
            // ask about.
            if (m_EditEnded || !m_Changed) return;
            const int32_t answer = ui::MsgBox("Save the changes to the alert rules?",
                                              ui::vbYesNoCancel + ui::vbQuestion, "Save Changes");
            if (answer == ui::vbCancel) {
                Cancel = true;
                return;
            }
            if (answer == ui::vbYes) {
                // Saved as OK saves: a refused save keeps the window and what it holds.
                if (!SaveRules()) {
                    Cancel = true;
                    return;
                }
                m_Changed = false;
            }
            // Reached by No and by a successful Yes alike; a cancelled question or a refused save
            // has returned above, with the edit still open.
            core::App().EndAlertEdit();
            m_EditEnded = true;
        },
        [&] {
            // A save that failed keeps the window and its changes.
            Cancel = true;
            frmMain::CancelHourglass();
        });
}

void frmMDIRealTimeAlert::Form_Unload(bool&) {
    // The frame may already be gone, so each use tests it. The steps below have a guard each, so
    // that a failure in one does not skip the rest.
    frmMain* frame = frmMain::Loaded(true);
    guard_("Form_Unload", [&] {
        if (frame && counted_) frame->DecreaseMenuEventEnableCount();
        counted_ = false;
    });
    guard_("Form_Unload", [&] {
        if (frame)
            frame->SaveWindowState(kStateIndex, WindowState(), static_cast<int32_t>(std::lround(Left())),
                                   static_cast<int32_t>(std::lround(Top())),
                                   static_cast<int32_t>(std::lround(Width())),
                                   static_cast<int32_t>(std::lround(Height())), -1, -1);
    });
    guard_("Form_Unload", [&] {
        // The wizard's flag, read without loading the wizard (nothing to read until it is built).
        auto wizard = frame::MakeWindowAs<frame::IRTAWizardActive>(frame::wnd::RTAWizard);
        // The flag is cleared once the notice has been shown, so that the next unload does not
        // repeat it.
        if (wizard && wizard->WizardActive()) {
            ErrorFeedback::ShowFeedback(kMessageWizardActuator, {}, ui::vbInformation, "Notification");
            wizard->WizardActive(false);
        }
    });
    guard_("Form_Unload", [&] {
        // Releases the menu binding first. The rows are cleared while m_List still has its
        // control, and then the control is let go.
        Main(nullptr);
        m_List.ClearListItems();
        m_List.List(nullptr);
    });
    guard_("Form_Unload", [&] {
        if (!frame) return;
        frame->UpdateMainToolbar("ID_MAINREALTIMEALERT", 0);
        frame->UpdateMainToolbar("ID_VIEW_RTAVIEW", 0);
        if (ui::Tool* t = frame->SSActiveToolBars->Tools.Find("ID_WINDOW_REALTIMEALERTMAINTENANCE"))
            t->Visible = false;
    });
}
