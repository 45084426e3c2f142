/*
 * Shows one event source on up to three tabs, with its name and properties, collect schedule and
 * audit profile, and writes back what was changed. The platform must be set before the load:
 * Form_Load resets the state, and the first Form_Activate reads the platform into member copies
 * and into fields_, which remembers the values as shown. Edits touch the copies and their change
 * flags until OK, where ApplyChanges checks and writes in a fixed order. Form_Unload releases the
 * platform, so code that lets events run checks afterwards that it is still there.
 */
#include "eventsources/frmPlatformProperties.h"

#include <algorithm>

#include "contracts/Audit.h"
#include "contracts/Machines.h"
#include "contracts/Schedules.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "frame/frmResources.h"
#include "rt/AsciiCase.h"

using vrdeng50::clsLogPlatformInstance;

namespace {

// The key of the i-th property among the dialog's read fields.
std::string PropertyKey(size_t i) { return "property " + std::to_string(i); }

// Constructed during static initialization; the factory returns the shared instance, so an opener
// asking by window id gets the same dialog again.
const frame::WindowRegistration registration{
    frame::wnd::PlatformProperties,
    [] { return std::shared_ptr<ui::Form>(frmPlatformProperties::instancePtr()); }};

// Packs the values for a feedback text: "a" and "b" give "((par)a(par)b)", and an empty list gives
// "()".
std::string Par(std::initializer_list<std::string> values) {
    std::string out = "(";
    for (auto& v : values) out += "(par)" + v;
    return out + ")";
}

}  // namespace

// The reference parameters in these lambdas let a handler answer its event, for example by
// cancelling a label edit or replacing its text.
frmPlatformProperties::frmPlatformProperties() : FormClass("frmPlatformProperties") {
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& c) { ListViews_BeforeLabelEdit(i, c); };
    ListViews.on.AfterLabelEdit = [this](int i, bool& c, std::string& s) {
        ListViews_AfterLabelEdit(i, c, s);
    };
    ListViews.on.KeyDown = [this](int i, int& k, int s) { ListViews_KeyDown(i, k, s); };
    ListViews.on.KeyUp = [this](int i, int& k, int s) { ListViews_KeyUp(i, k, s); };
    ListViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseDown(i, b, s, x, y);
    };
    ListViews.on.MouseUp = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseUp(i, b, s, x, y);
    };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmPlatformProperties::Design() {
    Caption = "Properties";
    BorderStyle = 3;
    // Lets the form see keys before the focused control does; Form_KeyDown needs this to catch Esc
    // everywhere.
    KeyPreview = true;
    HelpContextID = kHelpContext;
    SetClientSize(5400, 5520);
    TabStrips[TabStripPages].Move(120, 120, 5175, 4695);
    buttons_.Design();
    Commands[CmdCancel].Caption = "Cancel";
    Commands[CmdCancel].Cancel = true;
    // Indexed by the button constants themselves, so OK, Cancel and Help must keep indexes from 0
    // to 2.
    const int32_t lefts[] = {3240, 4320, 120};
    for (int i : {CmdOK, CmdCancel, CmdHelp}) Commands[i].Move(lefts[i], 5040, 975, 375);

    // General
    Frames[FrameGeneral].Move(240, 600, 4935, 4095);
    Frames[FrameGeneral].BorderStyle = 0;
    Labels[0].MoveInto(Frames[FrameGeneral], 0, 60, 855, 255);
    Labels[0].Caption = "&Name:";
    Texts[TextName].MoveInto(Frames[FrameGeneral], 960, 0, 3975, 315);
    Lines[1].MoveInto(Frames[FrameGeneral], 0, 480, 4935, 15);
    Labels[1].MoveInto(Frames[FrameGeneral], 0, 480 + 60, 1455, 195);
    Labels[1].Caption = "&Properties:";
    ListViews[ListGeneral].MoveInto(Frames[FrameGeneral], 0, 720, 4935, 2655);
    Commands[CmdEdit].MoveInto(Frames[FrameGeneral], 3960, 3600, 975, 375);
    Commands[CmdEdit].Caption = "&Edit";

    // Audit Profile
    Frames[FrameAudit].Move(5760, 480, 4935, 4095);
    Frames[FrameAudit].BorderStyle = 0;
    // Waits hidden at a left of 5760, outside the client width of 5400, until Form_Activate moves
    // it over the General frame. The schedule frame is treated the same way.
    Frames[FrameAudit].Visible = false;
    Frames[FrameProfile].MoveInto(Frames[FrameAudit], 0, 0, 4935, 1935);
    Frames[FrameProfile].Caption = "Profile:";
    const char* levels[] = {"&High", "&Medium", "&Low", "&Custom", "&None"};
    for (int i = OptHigh; i <= OptNone; ++i) {
        // The options must have consecutive indexes in the order of the captions. High is row 0 at
        // 240; Custom is row 3 at 240 + 990 = 1230, which is also the top of the profile combo
        // below.
        int row = i - OptHigh;
        Pictures[row].MoveInto(Frames[FrameProfile], 120, 240 + 330 * row, 240, 240);
        Pictures[row].BorderStyle = 0;
        Options[i].MoveInto(Frames[FrameProfile], 480, 240 + 330 * row, 1335, 255);
        Options[i].Caption = levels[row];
    }
    Combos[ComboProfile].MoveInto(Frames[FrameProfile], 1920, 240 + 330 * 3, 2895, 315);
    Combos[ComboProfile].Style = 2;
    Labels[2].MoveInto(Frames[FrameAudit], 0, 2040 - 240, 1455, 195);
    Labels[2].Caption = "&Properties:";
    ListViews[ListAudit].MoveInto(Frames[FrameAudit], 0, 2040, 4935, 1575);
    Commands[CmdAuditEdit].MoveInto(Frames[FrameAudit], 3960, 3720, 975, 375);
    Commands[CmdAuditEdit].Caption = "&Edit";
    Commands[CmdCredentials].MoveInto(Frames[FrameAudit], 0, 3720, 2175, 375);
    Commands[CmdCredentials].Caption = "A&dministrator Credentials";

    // Schedule
    Frames[FrameSchedule].Move(5760, 5280, 4935, 4095);
    Frames[FrameSchedule].BorderStyle = 0;
    Frames[FrameSchedule].Visible = false;
    Label1->MoveInto(Frames[FrameSchedule], 0, 60, 855, 255);
    Label1->Caption = "Collect:";
    Texts[TextSchedule].MoveInto(Frames[FrameSchedule], 960, 0, 3975, 315);
    // The text is a rendering of m_Schedule and changes through the schedule editor, not by
    // typing.
    Texts[TextSchedule].Locked = true;
    Commands[CmdChange].MoveInto(Frames[FrameSchedule], 3960, 480, 975, 375);
    Commands[CmdChange].Caption = "&Change...";

    for (int i : {ListGeneral, ListAudit}) {
        ListViews[i].View = ui::lvwReport;
        ListViews[i].FullRowSelect = true;
        ListViews[i].HideSelection = false;
    }
    // The profile combo follows the Custom option and not the whole option group, because it
    // belongs to that option.
    SetTabOrder({&TabStrips[TabStripPages], &Texts[TextName], &ListViews[ListGeneral], &Commands[CmdEdit],
                 &Options[OptHigh], &Options[OptMedium], &Options[OptLow], &Options[OptCustom],
                 &Combos[ComboProfile], &Options[OptNone], &ListViews[ListAudit], &Commands[CmdAuditEdit],
                 &Commands[CmdCredentials], &Texts[TextSchedule], &Commands[CmdChange], &Commands[CmdOK],
                 &Commands[CmdCancel], &Commands[CmdHelp]});
}

// Tests the platform first, so the call is also valid with no platform set. ApplyChanges uses the
// same test before it asks for credentials.
bool frmPlatformProperties::AuditTabOffered() const {
    return m_Platform && m_Platform->AuditProfileSupport() && core::CurrentUserHasRole("QORADSYS");
}

// ---------------------------------------------------------------- opening

void frmPlatformProperties::Form_Initialize() { InitRequiredProperties(); }

// The leading space is part of the name: ApplyChanges compares with ==, so without it the property
// would not be recognised as required.
void frmPlatformProperties::InitRequiredProperties() { m_RequiredProperties = {" Domain or Server name"}; }

// Resets what an earlier use of the same instance left behind. The property values are not read
// here but at the first activation.
void frmPlatformProperties::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivation = true;
        frame::MenuClickEvent& menus = frmMain::instance().MenuClickHandlers;
        // A token left from an earlier load is released first, or one menu click would reach this
        // dialog twice.
        if (menuToken_) menus.Unbind(menuToken_);
        menuToken_ = menus.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
        m_Cancelled = false;
        m_PropertiesChanged = m_AuditPropertiesChanged = m_ScheduleChanged = false;
        m_DoubleClicked = false;
        // The old names and values are dropped, so a fill that stops early leaves no rows of
        // another source behind.
        m_PropertyNames.clear();
        m_PropertyValues.clear();
        m_AuditPropertyNames.clear();
        m_AuditPropertyValues.clear();
        // Stored credentials stay with the engine: only the account is preset.
        m_AdminPassword.clear();
        promptAccount_.clear();
        m_AdminAccount.clear();
        m_RememberCredentials = 0;
        // A stored password means that its owner chose to have it remembered, so the prompt starts
        // with that choice and account but gets no password.
        if (m_Platform && !m_Platform->AdministratorPassword().empty()) {
            m_RememberCredentials = 1;
            m_AdminAccount = promptAccount_ = m_Platform->AdministratorName();
        }
        // The 2 matches the two extra rows that FillProperties puts ahead of the properties; the
        // audit list has none. EnableEdit counts on the same 2.
        general_.Bind(ListViews[ListGeneral], 2, core::PropertyList::NiceNames::All);
        audit_.Bind(ListViews[ListAudit], 0, core::PropertyList::NiceNames::PasswordsOnly);
        // One check serves both lists; the captured flag tells the platform which set of
        // properties the name belongs to. The typed text is compared by the platform, so the
        // stored password is not needed here.
        for (auto* list : {&general_, &audit_})
            list->SetStoredPasswordCheck(
                [this, audit = list == &audit_](const std::string& name, const std::string& typed) {
                    return m_Platform && m_Platform->PropertyPasswordMatches(name, typed, audit);
                });
        // Both lists are laid out with the same width, so one measurement serves for both.
        int32_t width = ListViews[ListGeneral].Width();
        general_.SetColumns(width);
        audit_.SetColumns(width);
        auto images = frmResources::instance().CurrentImageList();
        // Positions in the shared image list. A picture is skipped if the list is shorter: 59
        // needs at least 59 images.
        const int32_t pictures[] = {54, 55, 56, 57, 59};
        for (int i = 0; i < 5; ++i)
            if (images && images->ListImages.Count() >= pictures[i])
                Pictures[i].Picture = images->ListImages(pictures[i]).Picture();
    });
}

void frmPlatformProperties::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            // Returning from a prompt or an editor activates the form again; filling it then would
            // throw away the edits.
            if (!m_FirstActivation) return;
            // Makes the first choice of a level other than None fill the audit list, see
            // Options_Click.
            m_AuditListPending = true;
            m_FirstActivation = false;
            // The names once: a later activation (after the prompt) keeps the profile chosen.
            FillAuditProfileNames();
            std::string kindText = PublicsVrdgui::GetPlatformTypeName(m_Platform) + " ";
            Caption = kindText + "Properties";
            // Read once and used for the whole fill, so the layout and the disabling at the end
            // agree.
            bool active = m_Platform->Active();
            if (active) {
                if (core::CurrentUserHasRole("QORADSYS")) {
                    // The hidden frames take the General frame's place and width, so switching
                    // tabs is a matter of visibility.
                    auto& g = Frames[FrameGeneral];
                    Frames[FrameAudit].Move(g.Left(), g.Top(), g.Width());
                    Frames[FrameSchedule].Move(g.Left(), g.Top(), g.Width());
                }
                SetupTabs();
            } else {
                // An inactive source shows the General frame alone, and the block at the end makes
                // it read-only.
                TabStrips[TabStripPages].Visible = false;
            }
            // False means that the dialog was closed, or given another source, during the fill;
            // m_Platform may be null then.
            if (!FillProperties(kindText)) return;
            auto agent = m_Platform->Agent();
            // The audit profile and the schedule are read for an active source whose agent has a
            // system agent; otherwise those pages stay as they are.
            if (agent && agent->HasSysAgent() && active) {
                if (core::CurrentUserHasRole("QORADSYS")) FillAuditProfile(kindText);
                // The fill lets events run: a dialog closed meanwhile stops here.
                if (!m_Platform) return;
                ShowCollectSchedule();
            }
            // Comes last, so that nothing in the fill can enable these controls again.
            if (!active) {
                for (int i : {CmdEdit, CmdChange, CmdOK}) Commands[i].Enabled = false;
                for (int i = OptHigh; i <= OptNone; ++i) Options[i].Enabled = false;
                Texts[TextName].Enabled = false;
                ListViews[ListGeneral].Enabled = false;
            }
        },
        [&] {
            // A failed fill may have left an hourglass running, and a half-filled dialog must not
            // stay open for OK.
            core::CancelHourglass();
            Unload();
        });
}

void frmPlatformProperties::SetupTabs() {
    auto& tabs = TabStrips[TabStripPages].Tabs;
    // The shared instance can be opened again, so the tabs of the previous source go first.
    tabs.Clear();
    tabs.Add(TabGeneral, "", "&General");
    tabs.Add(TabSchedule, "", "&Schedule");
    // Added last, so that leaving it out does not shift the positions of the other two. A start-up
    // tab of 3 without it selects nothing here.
    bool audit = AuditTabOffered();
    if (audit) tabs.Add(TabAudit, "", "&Audit Profile");
    // A start-up tab of 0 is the General tab.
    if (m_StartUpTab == 0 || m_StartUpTab == TabGeneral || m_StartUpTab == TabSchedule ||
        (m_StartUpTab == TabAudit && audit))
        SelectTab(m_StartUpTab == 0 ? TabGeneral : m_StartUpTab);
}

// Tab 1 General, 2 Schedule, 3 Audit Profile (raises TabStrips_Click).
void frmPlatformProperties::SelectTab(int32_t tab) {
    // A tab that is not there is ignored: with two tabs, a request for 3 does nothing.
    if (tab <= TabStrips[TabStripPages].Tabs.Count())
        TabStrips[TabStripPages].SelectedItem = TabStrips[TabStripPages].Tabs(tab);
}

void frmPlatformProperties::TabStrips_Click(int) {
    guard_("TabStrips_Click", [&] {
        // No selected tab counts as the first one, so one frame is visible in that case too.
        auto* tab = TabStrips[TabStripPages].SelectedItem.Raw().get();
        int32_t index = tab ? tab->Index() : 1;
        Frames[FrameGeneral].Visible = index == TabGeneral;
        Frames[FrameSchedule].Visible = index == TabSchedule;
        Frames[FrameAudit].Visible = index == TabAudit;
        // Edit stays off after a switch until a row is chosen and EnableEdit decides about it.
        if (index == TabGeneral) Commands[CmdEdit].Enabled = false;
        if (index == TabAudit) Commands[CmdAuditEdit].Enabled = false;
    });
}

// Reads the source into the dialog, at the first activation and again after a refused save.
// Returns false without touching the stored copies when the dialog has let go of the source
// meanwhile.
bool frmPlatformProperties::FillProperties(const std::string& kindText) {
    // The copies are about to be replaced by the stored values, so edits made before no longer
    // count as changes.
    m_PropertiesChanged = false;
    // The busy text lets events run: a dialog closed meanwhile has let go of its source.
    auto platform = m_Platform;
    std::string name = platform->ActivePlatformName();
    Texts[TextName].Text = name;
    Texts[TextName].SelStart = 0;
    Texts[TextName].SelLength = static_cast<int32_t>(name.size());
    core::Hourglass("Loading properties of " + kindText + "'" + name + "'...");
    // Read into locals, so the members change together and only after the check below.
    auto names = platform->PropertyNames();
    auto values = platform->PropertyValues();
    core::EndHourglass();
    if (!IsLoaded() || m_Platform != platform) return false;
    m_PropertyNames = std::move(names);
    m_PropertyValues = std::move(values);
    // Keeps the two lists parallel: five names with four values get an empty fifth value, so an
    // index valid for names is valid for values.
    m_PropertyValues.resize(m_PropertyNames.size());
    // From here on fields_ knows the values this dialog showed; ApplyChanges compares against them
    // to tell an edit here from a change made elsewhere.
    fields_.Clear();
    fields_.Read("name", name);
    for (size_t i = 0; i < m_PropertyNames.size(); ++i) fields_.Read(PropertyKey(i), m_PropertyValues[i]);
    auto agent = platform->Agent();
    // An agent without a system agent is treated like a missing one.
    std::string pop = agent && agent->HasSysAgent() ? agent->Name() : "None";
    auto type = platform->PlatformType();
    general_.Fill(m_PropertyNames, m_PropertyValues,
                  {{"Point-of-presence", pop}, {"Event source type", type ? type->Name() : std::string()}});
    // The list counts from 1, and its first row is one of the two fixed rows, so this selection
    // does not enable Edit.
    if (ListViews[ListGeneral].ListItems.Count() > 0)
        ListViews[ListGeneral].SelectedItem = ListViews[ListGeneral].ListItems(1);
    // The state is 0 with no stored password, 1 with one, and 2 once AskAdministratorCredentials
    // has taken an entry. A new read thus discards the state 2 of an earlier entry.
    m_CredentialState = platform->AdministratorPassword().empty() ? 0 : 1;
    return true;
}

void frmPlatformProperties::FillAuditProfile(const std::string& kindText) {
    core::Hourglass("Loading Audit Profile properties of " + kindText + "'" +
                    m_Platform->ActivePlatformName() + "'...");
    // The level is translated to an option: 0, 1 and 2 are High, Medium and Low, 3 and 4 both show
    // as Custom, -1 is None, and another value selects nothing.
    int32_t level = m_Platform->AuditProfile();
    int option = level == -1                ? OptNone
                 : level == 0               ? OptHigh
                 : level == 1               ? OptMedium
                 : level == 2               ? OptLow
                 : level == 3 || level == 4 ? OptCustom
                                            : -1;
    if (option >= 0) {
        // The handler is also called outright, so the controls are set even if the assignment
        // raises no click. A second run does not fill the list again, since the pending flag is
        // off by then.
        Options[option].Value = true;
        Options_Click(option);
    }
    // With None the list is not filled here and stays pending, so the properties are read once
    // another level is clicked.
    if (level == -1) {
        ListViews[ListAudit].Enabled = false;
        Commands[CmdAuditEdit].Enabled = false;
    } else {
        FillAuditProfileProperties();
    }
    core::EndHourglass();
}

void frmPlatformProperties::FillAuditProfileProperties() {
    m_AuditPropertyNames = m_Platform->AuditProfilePropertyNames();
    m_AuditPropertyValues = m_Platform->AuditProfilePropertyValues();
    // Keeps names and values parallel, as in FillProperties.
    m_AuditPropertyValues.resize(m_AuditPropertyNames.size());
    audit_.Fill(m_AuditPropertyNames, m_AuditPropertyValues);
}

void frmPlatformProperties::ShowCollectSchedule() {
    // The dialog works on a copy, so editing the schedule and then cancelling leaves the
    // platform's own untouched. Without a stored schedule the copy is a fresh one.
    m_Schedule = std::make_shared<vrdeng50::clsSchedule>();
    if (auto collect = m_Platform->CollectSchedule()) m_Schedule->CopyFrom(collect);
    Texts[TextSchedule].Text = PublicsVrdgui::ScheduleToStr(m_Schedule);
}

void frmPlatformProperties::FillAuditProfileNames() {
    auto& combo = Combos[ComboProfile];
    // The combo keeps its items between openings, so the names of the previous source's type are
    // removed.
    combo.Clear();
    auto type = m_Platform->PlatformType();
    if (type)
        for (auto& n : type->AuditProfileNames()) combo.AddItem(n);
    // Custom needs a profile to name; a type that offers none, or a missing type, disables the
    // option.
    if (combo.ListCount() > 0) {
        // Level 4 means that a named profile is in use; for another level the first name is
        // preset.
        std::string name = m_Platform->AuditProfile() == 4 ? m_Platform->AuditProfileName() : combo.List(0);
        bool listed = false;
        for (int32_t i = 0; i < combo.ListCount(); ++i) listed = listed || combo.List(i) == name;
        // The combo is a pure drop-down list, so its text has to be one of its items; a profile
        // name that is no longer offered falls back to the first.
        combo.Text = listed ? name : combo.List(0);
        Options[OptCustom].Enabled = true;
    } else {
        Options[OptCustom].Enabled = false;
    }
}

// Brings the audit page in line with the chosen level. It changes controls alone; the level itself
// is read from the options when OK is pressed.
void frmPlatformProperties::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        // Without a profile there are no properties to edit and no account is needed.
        if (Index == OptNone) {
            ListViews[ListAudit].Enabled = false;
            Commands[CmdAuditEdit].Enabled = false;
            Commands[CmdCredentials].Enabled = false;
            Combos[ComboProfile].Enabled = false;
            return;
        }
        Commands[CmdCredentials].Enabled = true;
        // The properties are read once per opening, so switching between levels does not overwrite
        // values edited in the list.
        if (m_AuditListPending) {
            FillAuditProfileProperties();
            m_AuditListPending = false;
        }
        ListViews[ListAudit].Enabled = true;
        Commands[CmdAuditEdit].Enabled = true;
        // The combo needs both conditions: High with five names leaves it off, and so does Custom
        // with an empty list.
        Combos[ComboProfile].Enabled = Index == OptCustom && Combos[ComboProfile].ListCount() > 0;
    });
}

// ---------------------------------------------------------------- rows and editing

void frmPlatformProperties::EnableEdit(int Index) {
    auto& list = ListViews[Index];
    // The pointer is null when no row is selected; the button then keeps its state.
    auto* item = list.SelectedItem.Raw().get();
    if (list.ListItems.Count() == 0 || !item) return;
    // Rows count from 1 and the first two are fixed: row 2 cannot be edited, and row 3 shows the
    // property at index 0.
    if (Index == ListGeneral)
        Commands[CmdEdit].Enabled = list.ListItems.Count() > 2 && item->Index() > 2;
    else
        Commands[CmdAuditEdit].Enabled = true;
}

void frmPlatformProperties::StartEdit(int Index) { ListViews[Index].StartLabelEdit(); }

void frmPlatformProperties::ListViews_KeyUp(int Index, int&, int) {
    guard_("ListViews_KeyUp", [&] { EnableEdit(Index); });
}

void frmPlatformProperties::ListViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        // Opens the label for editing without looking at the Edit button; whether the row may be
        // edited is decided in ListViews_BeforeLabelEdit.
        if (KeyCode == ui::vbKeyF2) StartEdit(Index);
        // The properties' menu, as a right-click on the selected one opens it.
        if (KeyCode == ui::vbKeyApps && Index == ListGeneral)
            PopupMenu(*frmPopup::instance().mnuPlatformProperties, ui::vbPopupMenuRightButton);
    });
}

void frmPlatformProperties::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        // Just notes the double-click. The second release of the mouse button follows this event,
        // and ListViews_MouseUp starts the edit there, when the click sequence is over.
        m_DoubleClicked = true;
        m_EditList = Index;
    });
}

void frmPlatformProperties::ListViews_MouseUp(int Index, int Button, int, float, float) {
    guard_("ListViews_MouseUp", [&] {
        // An inactive source is shown for reading, and after an unload there is no source at all.
        if (!m_Platform || !m_Platform->Active()) return;
        EnableEdit(Index);
        // The double-click must have been in this same list and made with the left button; the
        // flag is cleared so that the next single click does not start an edit.
        if (m_EditList == Index && Button == ui::vbLeftButton && m_DoubleClicked) {
            m_DoubleClicked = false;
            StartEdit(m_EditList);
        }
    });
}

void frmPlatformProperties::ListViews_MouseDown(int Index, int Button, int, float x, float y) {
    guard_("ListViews_MouseDown", [&] {
        if (Index != ListGeneral) return;
        auto* item = ListViews[ListGeneral].HitTest(x, y);
        // Other buttons are left to the list itself and to ListViews_MouseUp.
        if (Button != ui::vbRightButton) return;
        // The row under the pointer is selected first, because the menu's edit command works on
        // the selection. Beside the rows the old selection stays.
        if (item) ListViews[ListGeneral].SelectedItem = ListViews[ListGeneral].ListItems(item->Index());
        PopupMenu(*frmPopup::instance().mnuPlatformProperties, ui::vbPopupMenuRightButton);
    });
}

void frmPlatformProperties::Main_MenuClick(int32_t& ActionId) {
    guard_("Main_MenuClick", [&] {
        // The handler receives the frame's menu clicks for other commands too and ignores those.
        // Going through Commands_Click makes the menu and the Edit button do the same.
        if (ActionId == frame::act::PlatformPropertyEdit) Commands_Click(CmdEdit);
    });
}

void frmPlatformProperties::ListViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("ListViews_BeforeLabelEdit", [&] {
        auto& list = Index == ListGeneral ? general_ : audit_;
        auto& names = Index == ListGeneral ? m_PropertyNames : m_AuditPropertyNames;
        auto& values = Index == ListGeneral ? m_PropertyValues : m_AuditPropertyValues;
        auto& changed = Index == ListGeneral ? m_PropertiesChanged : m_AuditPropertiesChanged;
        // The index found here is kept for ListViews_AfterLabelEdit, which gets just the list and
        // the new text and could not tell which property was edited.
        m_EditIndex = list.BeforeLabelEdit(Cancel, names, values, changed, *this);
        if (!Cancel) m_EditList = Index;
    });
}

void frmPlatformProperties::ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    guard_("ListViews_AfterLabelEdit", [&] {
        // Both branches store the text in the dialog's copy and raise that list's change flag; the
        // platform gets it at OK.
        if (Index == ListGeneral)
            general_.AfterLabelEdit(m_EditIndex, Cancel, NewString, m_PropertyValues, m_PropertiesChanged);
        else
            audit_.AfterLabelEdit(m_EditIndex, Cancel, NewString, m_AuditPropertyValues,
                                  m_AuditPropertiesChanged);
    });
}

// ---------------------------------------------------------------- closing

void frmPlatformProperties::Form_KeyDown(int& KeyCode, int) {
    // Esc is Cancel, wherever it is pressed.
    guard_("Form_KeyDown", [&] {
        // Goes through the Cancel button's path, so m_Cancelled is set as with a click.
        if (KeyCode == ui::vbKeyEscape) Commands_Click(CmdCancel);
    });
}

void frmPlatformProperties::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        // A password property window belongs to an edit in this dialog and must not outlive it.
        for (auto& f : ui::Forms())
            if (f->Name() == frame::wnd::PasswordProperty && f->IsLoaded()) f->Unload();
        // The instance is reused; without this the next opening would start on the tab asked for
        // this time.
        m_StartUpTab = 0;
        m_Schedule.reset();
        // The null pointer is also the sign by which interrupted fills and late mouse events
        // notice that the dialog has closed.
        m_Platform.reset();
        // The menu handler holds this form, so it is unbound before the form can go away; the zero
        // token tells the next load that nothing is bound.
        if (menuToken_) frmMain::instance().MenuClickHandlers.Unbind(menuToken_);
        menuToken_ = 0;
    });
}

// ---------------------------------------------------------------- buttons

int32_t frmPlatformProperties::GetAuditProfileTypeFromSelectedOption() {
    // The counterpart of the translation in FillAuditProfile: Custom is written as 4 and None as
    // -1.
    const std::pair<int, int32_t> levels[] = {
        {OptHigh, 0}, {OptMedium, 1}, {OptLow, 2}, {OptCustom, 4}, {OptNone, -1}};
    for (auto [option, level] : levels)
        if (Options[option].Value()) return level;
    return 0;
}

// Called with true from the credentials button and with false while OK is running. Returns false,
// with the earlier entry unchanged, when the prompt is missing or was cancelled.
bool frmPlatformProperties::AskAdministratorCredentials(bool ask) {
    auto prompt = frame::OpenModal<frame::IUserPasswordDialog>(
        frame::wnd::UserPassword,
        [&](frame::IUserPasswordDialog& p) {
            if (ask)
                p.FixSaveUPVal(true);
            else
                p.SetSaveUPVal(m_RememberCredentials);
            // An entry made in this dialog is offered again with its password; otherwise the
            // prompt gets the known account and an empty password.
            p.SetUsername(m_CredentialState == 2 ? m_AdminAccount : promptAccount_);
            p.SetPassword(m_CredentialState == 2 ? m_AdminPassword : std::string());
        },
        this);
    if (!prompt || prompt->Cancelled()) return false;
    m_AdminAccount = promptAccount_ = prompt->Username();
    m_AdminPassword = prompt->Password();
    // Narrowed to 0 or 1, because ApplyChanges tests for 1 and passes the value on to the engine.
    m_RememberCredentials = prompt->GetSaveUPVal() == 1 ? 1 : 0;
    m_CredentialState = 2;
    return true;
}

void frmPlatformProperties::Commands_Click(int Index) {
    switch (Index) {
        case CmdOK:
            // OK has its own handler instead of guard_, because a refused save offers a choice
            // between keeping the typed values and reading the source again.
            try {
                ApplyChanges();
            } catch (...) {
                rt::CaptureCurrentException();
                // The steps of ApplyChanges start and end their own hourglass; a throw between the
                // two leaves one open.
                core::CancelHourglass();
                // Refused: the dialog stays open with the person's values, or reads the source again.
                if (guard_.ReportRefusedSave("Commands_Click",
                                             "Read the properties of '" + m_Platform->ActivePlatformName() +
                                                 "' again as Vorlane Server has them?",
                                             Caption()))
                    FillProperties(PublicsVrdgui::GetPlatformTypeName(m_Platform) + " ");
            }
            return;
        case CmdCancel:
            guard_("Commands_Click", [&] {
                // Set before Unload, so that a caller waiting for the dialog to close already sees
                // the answer.
                m_Cancelled = true;
                Unload();
            });
            return;
        case CmdHelp:
            guard_("Commands_Click", [&] { buttons_.HandleStandardCommand(Index); });
            return;
        case CmdEdit:
        case CmdAuditEdit:
            guard_("Commands_Click", [&] {
                int list = Index == CmdEdit ? ListGeneral : ListAudit;
                // The list needs the focus before its label edit starts, since the click has just
                // moved it to the button.
                ListViews[list].TrySetFocus();
                StartEdit(list);
            });
            return;
        case CmdChange:
            guard_("Commands_Click", [&] {
                bool classic = core::App().Settings()->ClassicMode();
                auto editor = frame::OpenModal<frame::IScheduleEditor>(
                    classic ? frame::wnd::Schedule : frame::wnd::Recurrence,
                    [&](frame::IScheduleEditor& e) {
                        // The editor works on the dialog's copy and not on the platform's
                        // schedule. A copy is created here when the first activation did not make
                        // one.
                        if (!m_Schedule) m_Schedule = std::make_shared<vrdeng50::clsSchedule>();
                        e.SetSchedule(m_Schedule);
                        e.SetOption(vrdeng50::sptCollect);
                    },
                    this);
                if (!editor) return;
                if (!editor->Cancelled()) {
                    // Without this flag step 6 writes nothing, so a cancelled editor causes no
                    // save.
                    m_ScheduleChanged = true;
                    Texts[TextSchedule].Text = PublicsVrdgui::ScheduleToStr(m_Schedule);
                }
                // Lets the editor drop its reference to the schedule, after a cancel as well.
                editor->SetSchedule(nullptr);
            });
            return;
        case CmdCredentials:
            guard_("Commands_Click", [&] { AskAdministratorCredentials(true); });
            return;
        default:
            return;
    }
}

// Checks, then writes every change in a fixed order; a stop leaves the dialog open.
void frmPlatformProperties::ApplyChanges() {
    const bool unitTest = PublicsVrdgui::IsUnitTestMode();
    const std::string kindText = PublicsVrdgui::GetPlatformTypeName(m_Platform);
    const size_t count = m_PropertyValues.size();
    // Brings the person to the offending value: General tab, row, focus, label open for typing.
    // The order matters, as the list must be visible before it can take the focus.
    auto openRow = [&](size_t i) {
        SelectTab(1);
        general_.SelectPosition(i);
        ListViews[ListGeneral].TrySetFocus();
        StartEdit(ListGeneral);
    };
    auto focusName = [&] { Texts[TextName].TrySetFocus(); };

    // 1. Required values.
    for (size_t i = 0; i < count && i < m_PropertyNames.size(); ++i)
        for (auto& required : m_RequiredProperties)
            if (m_PropertyNames[i] == required && m_PropertyValues[i].empty()) {
                SelectTab(1);
                general_.SelectPosition(i);
                // The message comes before openRow, so the label is opened for editing after it
                // has been answered.
                ErrorFeedback::ShowFeedback(76, Par({m_PropertyNames[i]}), 0, "Invalid Property Value");
                openRow(i);
                return;
            }
    // 2. Lengths.
    for (size_t i = 0; i < count; ++i)
        if (m_PropertyValues[i].size() > kMaxValueLength) {
            // The number of the offending length is shown together with the limit; the index check
            // covers a value that has no name.
            SelectTab(1);
            general_.SelectPosition(i);
            if (!unitTest)
                ErrorFeedback::ShowFeedback(
                    11,
                    Par({i < m_PropertyNames.size() ? m_PropertyNames[i] : std::string(), "255",
                         std::to_string(m_PropertyValues[i].size())}),
                    0, "Invalid Property");
            openRow(i);
            return;
        }
    // 3. Credentials.
    if (!unitTest && !Options[OptNone].Value() && m_CredentialState == 0 &&
        m_Platform->AuditProfileSupport() && AuditTabOffered()) {
        // Asked before the first write, so cancelling the prompt leaves the source as it was.
        if (!AskAdministratorCredentials(false)) return;
    }
    // 4. Rename.
    fields_.ReadIfNew("name", m_Platform->ActivePlatformName());
    const auto onServer = m_Platform->PropertyValues();
    for (size_t i = 0; i < onServer.size(); ++i) fields_.ReadIfNew(PropertyKey(i), onServer[i]);
    const std::string typed = Texts[TextName].Text();
    // Compared with the name as it was read and not with the present stored one, so a rename made
    // elsewhere does not look like an edit here.
    const bool rename = fields_.Changed("name", typed);
    if (rename) {
        auto agent = m_Platform->Agent();
        // Names are checked per machine: the remote machine for a remote source, else the agent's,
        // or an empty name without an agent.
        m_MachineName = m_Platform->IsRemote() ? m_Platform->RemoteMachineName() : agent ? agent->Name() : "";
        vrdeng50::clsNameCheck check;
        if (check.IsNameInUse(agent, typed, m_MachineName)) {
            if (!unitTest)
                ErrorFeedback::ShowFeedback(88, Par({typed, m_MachineName}), 0, "Event Source name");
            focusName();
            return;
        }
        // Tested after the clash, so a name that is both taken and too long is reported as taken.
        if (!check.IsValidLength(typed)) {
            if (!unitTest) ui::MsgBox("Event Source name too long.", ui::vbExclamation);
            focusName();
            return;
        }
    }
    // 5. The name and the properties changed here, in one change, each as it was shown: another
    // console's change of one of them since refuses both; what nobody changed here is not written.
    const std::string oldName = m_Platform->ActivePlatformName();
    // A snapshot from before the write; UpdateSyslog compares it with the new values at the end.
    std::vector<std::string> oldValues = m_Platform->PropertyValues();
    // A field is its key, the wanted value, a reader for the stored value and a writer. The name
    // goes into the list even when it was not edited.
    std::vector<core::ReadFields::Field> fields{{"name", typed,
                                                 [&] { return m_Platform->ActivePlatformName(); },
                                                 [&](const std::string& v) { m_Platform->Rename(v); }}};
    if (m_PropertiesChanged)
        for (size_t i = 0; i < m_PropertyValues.size(); ++i)
            fields.push_back({PropertyKey(i), m_PropertyValues[i],
                              [&, i] {
                                  // The index is captured by value because these lambdas run after
                                  // the loop has ended. A stored list that is too short reads as
                                  // an empty value.
                                  auto stored = m_Platform->PropertyValues();
                                  return i < stored.size() ? stored[i] : std::string();
                              },
                              [&, i](const std::string& v) {
                                  // The platform takes its values as a whole list, so the present
                                  // list is read and one place replaced; the other values stay as
                                  // they are stored now.
                                  auto stored = m_Platform->PropertyValues();
                                  // With three stored values and five in the dialog the list grows
                                  // to five, so index 4 can be assigned.
                                  stored.resize(std::max(stored.size(), m_PropertyValues.size()));
                                  stored[i] = v;
                                  m_Platform->PropertyValues(stored);
                              }});
    core::Hourglass(rename ? "Renaming " + kindText + "..."
                           : "Setting Properties of " + kindText + " '" + oldName + "'...");
    fields_.Write(oldName, fields);
    core::EndHourglass();
    if (rename && core::App().Settings()->ClassicMode())
        if (auto* audit = frame::LoadedAuditWindow()) {
            // RenameCell takes the object by reference and may hand back another one. The cast
            // below adopts it if it is a platform and otherwise keeps the present one.
            std::shared_ptr<rt::Object> object = m_Platform;
            audit->RenameCell(object, oldName, m_Platform->ActivePlatformName());
            if (auto back = std::dynamic_pointer_cast<clsLogPlatformInstance>(object)) m_Platform = back;
        }
    // 6. Collect schedule.
    auto agent = m_Platform->Agent();
    if (agent && agent->HasSysAgent()) {
        if (m_ScheduleChanged && m_Schedule) {
            core::Hourglass("Setting Collect schedule of " + kindText + " '" + m_Platform->Name() + "'...");
            // The schedule may not have been loaded yet, and the next line dereferences it.
            if (!m_Platform->CollectSchedule()) m_Platform->LoadCollectSchedule();
            m_Platform->CollectSchedule()->CopyFrom(m_Schedule);
            m_Platform->SaveCollectSchedule();
            // A schedule that does run makes the source active; one set to never leaves the active
            // state alone.
            if (!m_Platform->CollectSchedule()->IsNever()) {
                m_Platform->Active(true);
                if (core::App().Settings()->ClassicMode())
                    if (auto* audit = frame::LoadedAuditWindow())
                        audit->SetPlatformNodeImage(m_Platform,
                                                    PublicsVrdgui::GetPlatformImageIndex(m_Platform));
            }
            core::EndHourglass();
        }
        auto type = m_Platform->PlatformType();
        auto collect = m_Platform->CollectSchedule();
        // A user information source has to be collected on a schedule. The dialog stays open on
        // the Schedule tab, with the name and properties from step 5 already written.
        if (type && type->Kind() == vrdeng50::pkUserInformation && (!collect || collect->IsNever())) {
            ErrorFeedback::ShowFeedback(18, {}, 0, Caption());
            SelectTab(2);
            return;
        }
    }
    // 7. Audit profile.
    if (m_Platform->AuditProfileSupport()) {
        int32_t level = GetAuditProfileTypeFromSelectedOption();
        int32_t lastError = 0;
        // The profile's properties go first, so a level applied just after finds the new values
        // stored.
        if (m_AuditPropertiesChanged) {
            core::Hourglass("Saving Audit Profile properties...");
            m_Platform->AuditProfilePropertyValues(std::vector<std::string>(m_AuditPropertyValues));
            core::EndHourglass();
        }
        // An unchanged level is not applied again, but credentials entered in this dialog are
        // still dealt with below.
        if (m_Platform->AuditProfile() != level) {
            if (m_CredentialState == 2) {
                if (!ApplyWithCredentials(level, lastError)) return;
            } else {
                // Stored credentials (or none) stay with the engine.
                core::Hourglass("Updating Audit Profile...");
                // Empty strings and the -1 stand for no entry in this dialog, so nothing typed
                // here is passed along.
                m_Platform->ApplyAuditProfile(level, "", "", Combos[ComboProfile].Text(), -1);
                core::EndHourglass();
            }
        }
        if (m_CredentialState == 2) {
            // Entered credentials are stored if they are to be remembered; otherwise the stored
            // pair is overwritten with empty strings. In states 0 and 1 neither happens.
            if (m_RememberCredentials == 1) {
                if (!StoreEnteredCredentials(lastError)) return;
            } else {
                m_Platform->StoreCredentials("", "");
            }
        }
        if (!unitTest && !core::App().Settings()->ClassicMode())
            if (auto* audit = frame::LoadedAuditWindow()) audit->UpdatePlatformCells(m_Platform);
    }
    // 8. Syslog configuration.
    if (m_PropertiesChanged) UpdateSyslog(oldValues);
    // 9.
    Unload();
}

// The apply with entered credentials; a refusal of them asks again.
bool frmPlatformProperties::ApplyWithCredentials(int32_t level, int32_t& lastError) {
    core::Hourglass("Applying Audit Profile...");
    // Repeats until the apply succeeds, the prompt is cancelled or another kind of error occurs.
    // The error number stays in lastError after a later success and goes on to
    // StoreEnteredCredentials.
    for (bool first = true;; first = false) {
        try {
            m_Platform->ApplyAuditProfile(level, m_AdminAccount, m_AdminPassword, Combos[ComboProfile].Text(),
                                          m_RememberCredentials);
            // A failed try has cancelled the hourglass, and a retry starts no new one, so there is
            // one to end on the first pass alone.
            if (first) core::EndHourglass();
            return true;
        } catch (...) {
            rt::CaptureCurrentException();
            lastError = rt::Err().Number;
            guard_.Report("Commands_Click");
            core::CancelHourglass();
            // Other errors would come back with a new password too, so they stop here with the
            // dialog open.
            if (!core::App().ErrorInfo()->IsCredentialError(lastError)) return false;
            if (!AskAdministratorCredentials(false)) return false;
        }
    }
}

bool frmPlatformProperties::StoreEnteredCredentials(int32_t lastError) {
    core::Hourglass("Storing Audit Profile Credentials...");
    std::string domain, user;
    bool hadDomain = false;
    // "LAB\admin" gives the domain LAB and the user admin; plain "admin" takes the remote
    // machine's name as its domain, and hadDomain stays false.
    auto slash = m_AdminAccount.find('\\');
    if (slash != std::string::npos) {
        domain = m_AdminAccount.substr(0, slash);
        user = m_AdminAccount.substr(slash + 1);
        hadDomain = true;
    } else {
        domain = m_Platform->RemoteMachineName();
        user = m_AdminAccount;
    }
    bool confirmed = false;
    core::App().ConfirmCredentials(m_Platform->RemoteMachineName(), domain, user, m_AdminPassword, hadDomain,
                                   lastError, confirmed);
    // Unconfirmed credentials may still be stored, but the person has to say Yes. Another answer
    // returns false, which keeps the dialog open; in test mode the question is left out.
    if (!confirmed && !PublicsVrdgui::IsUnitTestMode()) {
        if (ErrorFeedback::ShowFeedback(80, {}, ui::vbYesNo, "Credentials not confirmed") != ui::vbYes) {
            core::EndHourglass();
            return false;
        }
    }
    // The account is stored as it was typed, with its domain part; the split above served the
    // confirmation.
    m_Platform->StoreCredentials(m_AdminAccount, m_AdminPassword);
    core::EndHourglass();
    return true;
}

void frmPlatformProperties::UpdateSyslog(const std::vector<std::string>& oldValues) {
    // The property named "syslog host", in whatever letter case, marks a source that takes part in
    // the syslog configuration; without it the rest is skipped.
    bool syslog = std::any_of(m_PropertyNames.begin(), m_PropertyNames.end(),
                              [](const std::string& n) { return rt::AsciiLower(n) == "syslog host"; });
    if (!syslog) return;
    for (size_t i = 0; i < m_PropertyNames.size(); ++i) {
        std::string n = rt::AsciiLower(m_PropertyNames[i]);
        if (n != "syslog host" && n != "ssh port" && n != "ssh user" && n != "ssh keyfile") continue;
        // A property beyond the old list counts as empty before, so a value given to it now is a
        // change.
        std::string before = i < oldValues.size() ? oldValues[i] : std::string();
        if (i < m_PropertyValues.size() && m_PropertyValues[i] != before) {
            core::Hourglass("Updating Syslog ESs configuration..");
            // One update is enough however many of the four properties differ, so the function
            // returns after the first difference.
            core::App().UpdateSyslogConfiguration();
            core::EndHourglass();
            return;
        }
    }
}
