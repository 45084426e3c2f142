/*
 * Edits mail settings under one tab strip: six general texts on the first tab, and on a further
 * tab for each dbtGem database its mail groups with their recipients and experts. Edits in the
 * group pane go at once into the current list entry and the engine's group object, while the
 * general boxes are read when OK saves them. m_GeneralChanged and m_GroupsChanged tell
 * SaveAndClose what to write. m_CurrentGroupItem ties the pane to its list entry; it is null while
 * the code fills the pane, which keeps the change handlers from taking the fill for an edit.
 */
#include "reporting/frmMDIMailExcerpts.h"

#include <algorithm>
#include <cmath>

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Reporting.h"
#include "frame/frmMain.h"
#include "frame/frmPopup.h"
#include "rt/Error.h"
#include "rt/ScopedFlag.h"

using vrdeng50::clsDatabase;
using vrdeng50::clsMailGroup;
using vrdeng50::clsVexilData;

static const frame::WindowRegistration registration{
    frame::wnd::MailExcerpts, [] { return std::shared_ptr<ui::Form>(frmMDIMailExcerpts::instancePtr()); }};

const char* const frmMDIMailExcerpts::kWarning =
    "Important:\r\nEmail excerpt reports are not scoped. This means that recipients of these reports may be "
    "able to see data in the reports that they would not be allowed to see in a normal Vexil scoped report. "
    "Please review carefully who the recipients of this report are and if this represents an acceptable "
    "risk.";

namespace {

// The six general settings: the place of each among the window's values, its
// box, and the engine's member. Load, the first activation and OK all go by it.
struct GeneralSetting {
    // Slot in m_Values, independent of the row's place in the table: the user name is the fourth
    // row and uses slot 4, the password is the fifth and uses slot 3.
    int value;
    int box;
    // Plain function pointers, to which the table's lambdas convert only because they capture
    // nothing.
    std::string (*get)(const clsVexilData&);
    void (*set)(clsVexilData&, const std::string&);
};

// A new row needs a free slot in m_Values and a box within the index range Texts_Change watches;
// otherwise an edit of it would not set m_GeneralChanged. OK calls the setters in row order.
const GeneralSetting kGeneral[] = {
    {0, frmMDIMailExcerpts::TextMailHost, [](const clsVexilData& d) { return d.MailHost(); },
     [](clsVexilData& d, const std::string& v) { d.MailHost(v); }},
    {1, frmMDIMailExcerpts::TextFrom, [](const clsVexilData& d) { return d.MailFrom(); },
     [](clsVexilData& d, const std::string& v) { d.MailFrom(v); }},
    {2, frmMDIMailExcerpts::TextReplyTo, [](const clsVexilData& d) { return d.ReplyTo(); },
     [](clsVexilData& d, const std::string& v) { d.ReplyTo(v); }},
    {4, frmMDIMailExcerpts::TextUserName, [](const clsVexilData& d) { return d.UserName(); },
     [](clsVexilData& d, const std::string& v) { d.UserName(v); }},
    // The engine answers only a mask for a stored password; the mask written back keeps it.
    {3, frmMDIMailExcerpts::TextPassword, [](const clsVexilData& d) { return d.Password(); },
     [](clsVexilData& d, const std::string& v) { d.Password(v); }},
    {5, frmMDIMailExcerpts::TextServerBase, [](const clsVexilData& d) { return d.ServerBase(); },
     [](clsVexilData& d, const std::string& v) { d.ServerBase(v); }},
};

// The literal lies above the int32_t range, so the cast yields a negative number. In OLE colours a
// set high bit names a system colour instead of an RGB value.
constexpr int32_t kActiveBorderColour = static_cast<int32_t>(0x8000000A);

}  // namespace

frmMDIMailExcerpts::frmMDIMailExcerpts() : FormClass("frmMDIMailExcerpts") {
    SetMDIChild();
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    TabStrips.on.BeforeClick = [this](int i, bool& cancel) { TabStrips_BeforeClick(i, cancel); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    ListViews.on.ItemCheck = [this](int i, ui::ListItem& item) { ListViews_ItemCheck(i, item); };
    ListViews.on.KeyDown = [this](int i, int& key, int shift) { ListViews_KeyDown(i, key, shift); };
    ListViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseDown(i, b, s, x, y);
    };
    RichTextBox.on.Change = [this](int i) { RichTextBox_Change(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Split.on.MouseMove = [this](int i, int b, int s, float x, float y) { Split_MouseMove(i, b, s, x, y); };
    Split.on.MouseUp = [this](int i, int b, int s, float x, float y) { Split_MouseUp(i, b, s, x, y); };
}

void frmMDIMailExcerpts::Design() {
    Caption = "Vexil Mail & Excerpt Settings";
    Move(0, 0, 9000, 6500);
    TabStrips[0].Move(100, 100, 8650, 5400);

    // The "General" pane.
    Frames[FrameGeneral].BorderStyle = 0;
    Frames[FrameGeneral].Move(200, 600, 8450, 4800);
    Texts[TextWarningBack].MoveInto(Frames[FrameGeneral], 120, 60, 8200, 1215);
    Texts[TextWarningBack].Locked = true;
    Texts[TextWarningBack].TabStop = false;
    Texts[TextWarningBack].ZOrder(1);  // behind the picture and the warning
    Picture->MoveInto(Frames[FrameGeneral], 240, 180, 480, 480);
    Picture->BorderStyle = 0;
    Texts[TextWarning].MoveInto(Frames[FrameGeneral], 840, 120, 7400, 1095);
    Texts[TextWarning].MultiLine = true;
    Texts[TextWarning].Locked = true;
    Texts[TextWarning].BorderStyle = 0;
    Texts[TextWarning].TabStop = false;
    const char* captions[] = {
        "Ma&il host:", "Fro&m:", "Rep&ly to:", "User&name:", "Server &base:", "Passw&ord:"};
    // Labels and boxes share their indexes here, so the captions must stand in the order of the
    // Text constants. Rows are 420 apart: for i = 2 the label is at 1480 + 840 = 2320 and its box
    // at 2280.
    for (int i = 0; i <= TextPassword; ++i) {
        Labels[i].Caption = captions[i];
        Labels[i].MoveInto(Frames[FrameGeneral], 120, 1480 + 420 * i, 1215, 255);
        Texts[i].MoveInto(Frames[FrameGeneral], 1440, 1440 + 420 * i, 4500, 315);
    }
    Texts[TextPassword].PasswordChar = "*";
    Labels[LabelNote].Caption =
        "NOTE: Username and Password are optional and appear as plain text in the hyperlinks of the e-mail.";
    Labels[LabelNote].WordWrap = true;
    Labels[LabelNote].MoveInto(Frames[FrameGeneral], 120, 4040, 8200, 495);

    // A database's pane: the mail-group list, the splitter, the group's recipients and experts.
    Frames[FrameDatabase].BorderStyle = 0;
    Frames[FrameDatabase].Move(200, 600, 8450, 4800);
    ListViews[ListGroups].Container = Frames[FrameDatabase];
    ListViews[ListGroups].View = ui::lvwReport;
    ListViews[ListGroups].LabelEdit = ui::lvwManual;
    ListViews[ListGroups].HideSelection = false;
    ListViews[ListGroups].FullRowSelect = true;
    ListViews[ListGroups].ColumnHeaders.Add(-1, "", "Mail Groups", 2420);
    // Zero wide, but needed: this column holds the group's expert keys, separated by commas, as
    // sub-item 1. ShowGroup ticks the experts from it and ReadMailGroupList copies it back to the
    // engine.
    ListViews[ListGroups].ColumnHeaders.Add(-1, "", "Experts", 0);
    Split[SplitGroups].Container = Frames[FrameDatabase];
    Split[SplitGroups].BorderStyle = 0;
    Split[SplitGroups].MousePointer = 9;  // west-east
    Split[SplitGroups].Move(2500, 5, 50, 4790);
    Frames[FramePane].Container = Frames[FrameDatabase];
    Frames[FramePane].BorderStyle = 0;
    Labels[LabelTo].Caption = "T&o:";
    Labels[LabelTo].Container = Frames[FramePane];
    RichTextBox[Recipients].Container = Frames[FramePane];
    RichTextBox[Recipients].MultiLine = true;
    RichTextBox[Recipients].ScrollBars = 2;
    Split[SplitRecipients].Container = Frames[FramePane];
    Split[SplitRecipients].BorderStyle = 0;
    Split[SplitRecipients].MousePointer = 7;  // north-south
    Split[SplitRecipients].Move(35, 1800, 5000, 50);
    ListViews[ListExperts].Container = Frames[FramePane];
    ListViews[ListExperts].View = ui::lvwReport;
    ListViews[ListExperts].Checkboxes = true;
    ListViews[ListExperts].LabelEdit = ui::lvwManual;
    ListViews[ListExperts].HideColumnHeaders = true;
    ListViews[ListExperts].ColumnHeaders.Add(-1, "", "Experts", 4000);

    const char* buttons[] = {"&Help", "&Add", "&Delete", "OK", "Cancel"};
    // The buttons all get the same place here; Layout later gives each its own Left.
    for (int i = CommandHelp; i <= CommandCancel; ++i) {
        Commands[i].Caption = buttons[i];
        Commands[i].Move(120, 5650, 975, 375);
    }
    Commands[CommandOK].Default = true;
    Commands[CommandCancel].Cancel = true;
    // Each label stands before its box: its access key takes the focus there.
    SetTabOrder(
        {&TabStrips[0],           &Labels[TextMailHost],   &Texts[TextMailHost],     &Labels[TextFrom],
         &Texts[TextFrom],        &Labels[TextReplyTo],    &Texts[TextReplyTo],      &Labels[TextUserName],
         &Texts[TextUserName],    &Labels[TextServerBase], &Texts[TextServerBase],   &Labels[TextPassword],
         &Texts[TextPassword],    &ListViews[ListGroups],  &Labels[LabelTo],         &RichTextBox[Recipients],
         &ListViews[ListExperts], &Commands[CommandOK],    &Commands[CommandCancel], &Commands[CommandHelp],
         &Commands[CommandAdd],   &Commands[CommandDelete]});
}

// ---- life --------------------------------------------------------------------------

void frmMDIMailExcerpts::Form_Load() {
    // m_VexilData must be set before the window loads. Without it the window unloads, but only
    // after the guarded body has ended. By then the menu event count is raised and the handler
    // bound, and Form_Unload takes both back.
    bool unload = false;
    guard_("Form_Load", [&] {
        frmMain& main = frmMain::instance();
        main.EnsureLoaded();
        main.IncreaseMenuEventEnableCount();
        // A second load without an unload in between would leave two handlers bound and carry out
        // a menu command twice, so the earlier binding goes first.
        if (m_MainBound) main.MenuClickHandlers.Unbind(m_MainToken);
        m_MainToken = main.MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
        m_MainBound = true;
        m_List = std::make_unique<clsListEx>();
        m_List->List(&ListViews[ListGroups]);
        if (!m_VexilData) {
            unload = true;
            return;
        }
        // The engine's values are only kept here; the first activation puts them in the boxes.
        for (const auto& g : kGeneral) m_Values[static_cast<size_t>(g.value)] = g.get(*m_VexilData);
        Texts[TextWarning].Text = kWarning;
        ui::TabStrip& strip = TabStrips[0];
        strip.Tabs.Clear();
        strip.Tabs.Add(-1, "", "General");
        // "General" is tab 1 and the databases follow from 2 on, which is what the tests for
        // Index() < 2 rest on. The caption is the link back to the database, so it must stay equal
        // to the name.
        for (auto& db : core::App().Databases()->Items())
            if (db->DatabaseType() == vrdeng50::dbtGem) strip.Tabs.Add(-1, "", db->Name());
        strip.Refresh();
        // Taken up by CompleteRedraw, which selects tab 1 once and on later redraws just shows the
        // selected tab again.
        m_SelectFirstTab = true;
        for (int i : {SplitRecipients, SplitGroups}) Split[i].BackColor = kActiveBorderColour;
        m_FirstActivation = true;
        RaiseCoverageTestError();
    });
    if (unload) Unload();
}

// Does nothing outside unit test mode. Form_Load calls it as the last step of its guarded body, so
// the error reaches the guard when the window is already set up.
void frmMDIMailExcerpts::RaiseCoverageTestError() {
    if (!PublicsVrdgui::IsUnitTestMode()) return;
    rt::Raise(60000, "clsUnitTestall", "No action needed (coverage test raise).");
}

void frmMDIMailExcerpts::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!m_FirstActivation) return;
        m_FirstActivation = false;
        // Makes the next visit to a database tab fill the expert list again.
        m_ExpertsLoaded = false;
        m_GeneralChanged = false;
        m_GroupsChanged = false;
        // The window's own fill is no edit of the person's.
        {
            // Each assignment can raise Texts_Change, which would set m_GeneralChanged and make OK
            // save settings nobody touched. The inner block ends the flag before the rest of the
            // body runs.
            rt::ScopedFlag filling(m_Filling);
            for (const auto& g : kGeneral) Texts[g.box].Text = m_Values[static_cast<size_t>(g.value)];
        }
        Texts[TextMailHost].SelStart = static_cast<int32_t>(Texts[TextMailHost].Text().size());
        // The box behind the picture and the warning stays behind them once shown.
        Texts[TextWarningBack].ZOrder(1);
    });
}

void frmMDIMailExcerpts::PrepareRedraw() {
    TabStrips[0].Visible = false;
    for (auto& c : Commands) c.Visible = false;
    for (auto& f : Frames) f.Visible = false;
}

// The counterpart of PrepareRedraw, though it leaves the frames hidden: ShowSelectedTab turns on
// those that the selected tab needs. After the first redraw the tab does not change, so the click
// handler is called directly.
void frmMDIMailExcerpts::CompleteRedraw() {
    TabStrips[0].Visible = true;
    for (auto& c : Commands) c.Visible = true;
    if (m_SelectFirstTab) {
        m_SelectFirstTab = false;
        TabStrips[0].SelectedItem = TabStrips[0].Tabs(1);
    } else {
        TabStrips_Click(0);
    }
}

// Runs after OK and Cancel alike, so SaveAndClose must have finished its saves before it unloads:
// the database refresh and the release of the mail data happen here. The frame may already be
// gone; the steps that need it are then skipped and the engine's data is still released.
void frmMDIMailExcerpts::Form_Unload(bool&) {
    // Stops at its first failure, without a report.
    guard_.Quietly("Form_Unload", [&] {
        frmMain* main = frmMain::Loaded(true);
        if (main) {
            main->DecreaseMenuEventEnableCount();
            main->SaveWindowState(kWindowRecord, WindowState(), Left(), Top(), Width(), Height(), -1, -1);
        }
        if (PublicsVrdgui::Application) {
            core::App().Databases()->Refresh();
            core::App().ReleaseVexilData();
        }
        m_Values = {};
        if (main && m_MainBound) main->MenuClickHandlers.Unbind(m_MainToken);
        m_MainBound = false;
        m_List.reset();
        m_CurrentGroupItem = nullptr;
        m_VexilData.reset();
        if (main) {
            main->UpdateMainToolbar("ID_MAINEMAILEXCERPT", 0);
            main->UpdateMainToolbar("ID_VIEW_MAILVIEW", 0);
            if (ui::Tool* t = main->SSActiveToolBars->Tools.Find("ID_WINDOW_EMAILEXCERPT"))
                t->Visible = false;
        }
    });
    // A failure above skips the rest of the guarded body, so these releases are repeated. On the
    // normal path they find nothing left and do no harm.
    m_List.reset();
    m_CurrentGroupItem = nullptr;
    m_VexilData.reset();
}

// ---- tabs ----------------------------------------------------------------------------

std::shared_ptr<clsDatabase> frmMDIMailExcerpts::FindDatabaseByName(const std::string& name) {
    // The type is tested as well as the name, so that a database of another kind with the same
    // name is not taken for the tab's. The result is null when none matches, and callers have to
    // allow for that.
    for (auto& db : core::App().Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem && db->Name() == name) return db;
    return nullptr;
}

// The database of the selected tab; nullptr on the "General" tab.
std::shared_ptr<clsDatabase> frmMDIMailExcerpts::SelectedTabDatabase() {
    ui::Tab* tab = TabStrips[0].SelectedItem().get();
    if (!tab || tab->Index() < 2) return nullptr;
    return FindDatabaseByName(tab->Caption());
}

void frmMDIMailExcerpts::TabStrips_Click(int) {
    guard_("TabStrips_Click", [&] { ShowSelectedTab(); });
}

// Shows the general pane or a database's pane. A database's mail settings are loaded on the first
// visit to its tab; later visits fill the list from the engine's objects as they stand, so edits
// not yet saved survive a change of tab.
void frmMDIMailExcerpts::ShowSelectedTab() {
    // Cleared before anything else, because the pane is about to be emptied and refilled and the
    // entry may go with the old list.
    m_CurrentGroupItem = nullptr;
    ui::Ref<ui::Tab> tab = TabStrips[0].SelectedItem();
    if (!tab) return;
    if (tab->Index() == 1) {
        Commands[CommandAdd].Enabled = false;
        Commands[CommandDelete].Enabled = false;
        Frames[FrameDatabase].Visible = false;
        Frames[FramePane].Visible = false;
        Frames[FrameGeneral].Visible = true;
        return;
    }
    Frames[FrameGeneral].Visible = false;
    Frames[FrameDatabase].Visible = true;
    Frames[FramePane].Visible = true;
    ClearGroupPane();
    if (auto db = FindDatabaseByName(tab->Caption())) {
        // The tag marks the settings as loaded. It prevents a second Load, which could replace
        // unsaved edits, and tells SaveAndClose which databases have something to save.
        if (tab->Tag().empty()) {
            db->MailSettings()->Load();
            tab->Tag = kLoadedTag;
        }
        FillMailGroupList(db);
        Frames[FrameDatabase].Visible = true;
        ui::DoEvents();
        // Other handlers may have run meanwhile: another tab, or the window gone.
        if (!IsLoaded() || TabStrips[0].SelectedItem().get() != tab.get()) return;
        // One expert list serves all database tabs, so it is filled once. This has to come before
        // ShowGroup, which ticks the entries of that list.
        if (!m_ExpertsLoaded) {
            FillExperts();
            m_ExpertsLoaded = true;
        }
        if (ListViews[ListGroups].ListItems.Count() > 0) ShowGroup(&ListViews[ListGroups].ListItems(1));
        ListViews[ListGroups].TrySetFocus();
    }
    Commands[CommandAdd].Enabled = true;
    Commands[CommandDelete].Enabled = ListViews[ListGroups].ListItems.Count() > 0;
}

// Works while the tab being left is still the selected one and the list still holds its groups.
// After the switch FillMailGroupList replaces the entries, so this is the last moment to copy them
// to the engine.
void frmMDIMailExcerpts::TabStrips_BeforeClick(int, bool&) {
    guard_("TabStrips_BeforeClick", [&] {
        ui::Tab* tab = TabStrips[0].SelectedItem().get();
        if (!tab || tab->Index() < 2) return;
        ReadMailGroupList(FindDatabaseByName(tab->Caption()));
    });
}

// Entries are added in the order of the engine's collection, and ReadMailGroupList depends on it,
// as it pairs the two by index. Handing the group to m_List is what lets GroupOf get from an entry
// back to its object.
void frmMDIMailExcerpts::FillMailGroupList(const std::shared_ptr<clsDatabase>& database) {
    m_List->ClearListItems();
    for (auto& group : database->MailSettings()->Items()) {
        ui::ListItem& item = m_List->AddListItem(group, -1, group->Address());
        item.SetSubItem(1, group->Experts());
    }
}

void frmMDIMailExcerpts::FillExperts() {
    auto& list = ListViews[ListExperts].ListItems;
    list.Clear();
    // The key is the expert's name, which is what a group stores; the description is only the text
    // shown.
    for (auto& expert : core::App().Experts()) list.Add(-1, expert->Name(), expert->Description());
}

// Set m_CurrentGroupItem to null before calling this. Emptying the box can raise its change event,
// and with an entry still current the handler would store an empty address in that group.
void frmMDIMailExcerpts::ClearGroupPane() {
    RichTextBox[Recipients].Enabled = false;
    RichTextBox[Recipients].Text = "";
    for (auto& e : ListViews[ListExperts].ListItems) e.Checked = false;
}

// ---- groups --------------------------------------------------------------------------

std::string frmMDIMailExcerpts::AddressText(const std::string& boxText) {
    // Turns the box's lines into one comma-separated address. Line feeds become commas, while
    // blanks, carriage returns and other control characters are dropped. For example
    // "a\r\n\r\nb\r\n" grows to "a,", has its second comma removed, and ends as "a,b". The
    // unsigned cast keeps characters from 0x80 up, which could otherwise compare as negative.
    std::string out;
    for (char ch : boxText) {
        if (ch == '\n')
            out += ',';
        else if (static_cast<unsigned char>(ch) > ' ' && ch != '\x7f')
            out += ch;
        if (out.size() >= 2 && out[out.size() - 1] == ',' && out[out.size() - 2] == ',') out.pop_back();
    }
    // The loop has reduced runs of commas to one, so removing a single comma at each end is
    // enough. A lone "," is empty after the first step, which is why the second tests for empty
    // again.
    if (!out.empty() && out.front() == ',') out.erase(0, 1);
    if (!out.empty() && out.back() == ',') out.pop_back();
    return out;
}

std::string frmMDIMailExcerpts::RecipientLines(const std::string& address) {
    std::string out, piece;
    // The added comma closes the last piece, which would otherwise be lost. Empty pieces are
    // skipped: "a,,b" gives "a\r\nb\r\n", and an empty address gives no lines. AddressText turns
    // the result back into "a,b", so a fill compares equal to an address already in that form.
    for (char ch : address + ",") {
        if (ch != ',') {
            piece += ch;
        } else if (!piece.empty()) {
            out += piece + "\r\n";
            piece.clear();
        }
    }
    return out;
}

// Null when the list helper has been released or the entry's object is no mail group.
std::shared_ptr<clsMailGroup> frmMDIMailExcerpts::GroupOf(const ui::ListItem& item) const {
    return m_List ? std::dynamic_pointer_cast<clsMailGroup>(m_List->GetObject(item)) : nullptr;
}

void frmMDIMailExcerpts::ShowGroup(ui::ListItem* item) {
    m_CurrentGroupItem = nullptr;  // what follows is no edit of the group
    ClearGroupPane();
    if (item) {
        RichTextBox[Recipients].Text = RecipientLines(item->Text());
        // Commas around both the list and the key make sure that whole keys match: in ",A12,B,"
        // the search for ",A1," finds nothing, whereas a bare "A1" would be found inside "A12".
        const std::string experts = "," + item->SubItems(1) + ",";
        for (auto& e : ListViews[ListExperts].ListItems)
            e.Checked = experts.find("," + e.Key() + ",") != std::string::npos;
        // The entry shown is the selected one, so that Delete acts on it.
        if (ListViews[ListGroups].SelectedItem().get() != item) ListViews[ListGroups].SelectedItem = item;
        // Set last: from here on the change and check handlers write what they see into this
        // entry.
        m_CurrentGroupItem = item;
    }
    const bool any = ListViews[ListGroups].ListItems.Count() > 0;
    Commands[CommandDelete].Enabled = any;
    RichTextBox[Recipients].Enabled = any;
}

void frmMDIMailExcerpts::ListViews_ItemClick(int Index, ui::ListItem& Item) {
    guard_("ListViews_ItemClick", [&] {
        if (Index == ListGroups) ShowGroup(&Item);
    });
}

void frmMDIMailExcerpts::RichTextBox_Change(int) {
    guard_("RichTextBox_Change", [&] {
        // The comparison uses the cleaned text, so a typed blank or an extra empty line is no
        // change and does not mark the groups as edited. A real change goes into the list entry
        // first, because ReadMailGroupList reads the entries to update the engine.
        const std::string text = AddressText(RichTextBox[Recipients].Text);
        if (!m_CurrentGroupItem || m_CurrentGroupItem->Text() == text) return;
        m_CurrentGroupItem->Text = text;
        ReadMailGroupList(SelectedTabDatabase());
        m_GroupsChanged = true;
    });
}

void frmMDIMailExcerpts::ListViews_ItemCheck(int Index, ui::ListItem&) {
    guard_("ListViews_ItemCheck", [&] {
        if (Index != ListExperts || !m_CurrentGroupItem) return;
        // The text is rebuilt from all ticks in list order: ticks on A and C give "A,C,", and the
        // last comma is then removed. With no tick it stays empty, hence the test before pop_back.
        std::string experts;
        for (auto& e : ListViews[ListExperts].ListItems)
            if (e.Checked()) experts += e.Key() + ",";
        if (!experts.empty()) experts.pop_back();
        m_CurrentGroupItem->SetSubItem(1, experts);
        if (auto group = GroupOf(*m_CurrentGroupItem)) group->Experts(experts);
        m_GroupsChanged = true;
    });
}

// Copies the whole list into the engine's groups, pairing entry i with item i, so both must hold
// the same groups in the same order. Position becomes the entry's number counted from 1, as text.
// A null database, as on the "General" tab, leaves everything as it is.
void frmMDIMailExcerpts::ReadMailGroupList(const std::shared_ptr<clsDatabase>& database) {
    if (!database) return;
    auto settings = database->MailSettings();
    auto& items = ListViews[ListGroups].ListItems;
    for (int32_t i = 1; i <= items.Count(); ++i) {
        auto group = settings->Item(i);
        if (!group) continue;
        group->Position(std::to_string(i));
        group->Address(items(i).Text());
        group->Experts(items(i).SubItems(1));
    }
}

// The one path for adding and deleting, shared by the buttons, the keys and the frame's menu. The
// list entry and the engine's group are changed together, since ReadMailGroupList pairs them by
// index.
void frmMDIMailExcerpts::MailGroupCommand(int32_t code) {
    auto db = SelectedTabDatabase();
    auto& list = ListViews[ListGroups];
    if (code == CodeAdd) {
        if (db) {
            if (auto group = db->MailSettings()->AddMailGroup()) {
                // A group confirmed before its recipients are typed keeps the placeholder.
                group->Address(kPlaceholder);
                ui::ListItem& item = m_List->AddListItem(group, -1, kPlaceholder);
                item.SetSubItem(1, "");
                item.EnsureVisible();
                list.SelectedItem = &item;
                ShowGroup(&item);
            }
        }
        m_GroupsChanged = true;
    } else if (code == CodeDelete && list.ListItems.Count() > 0) {
        ui::Ref<ui::ListItem> selected = list.SelectedItem();
        auto group = selected ? GroupOf(*selected) : nullptr;
        if (group) {
            if (db) {
                // Asked for before the removal, because the neighbour is worked out from the entry
                // about to go.
                ui::Ref<ui::ListItem> next = m_List->SelectedAfterDelete(*selected);
                m_List->RemoveListItem(*selected);
                // The group's shared pointer was taken before the entry was removed, so the id can
                // still be read here.
                int32_t id = group->Id();
                db->MailSettings()->RemoveMailGroup(id);
                // The removed entry must not stay current, or the next change in the pane would be
                // written to it.
                m_CurrentGroupItem = nullptr;
                if (next) {
                    list.SelectedItem = next;
                    next->EnsureVisible();
                    ShowGroup(next.get());
                }
            }
            m_GroupsChanged = true;
        }
        // With no entry left there is no ShowGroup call to refresh the pane, so it is emptied and
        // its recipients box disabled here.
        if (list.ListItems.Count() == 0) ClearGroupPane();
    }
    Commands[CommandDelete].Enabled = list.ListItems.Count() > 0;
}

void frmMDIMailExcerpts::ListViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        // Both list views share this handler; Insert or Delete pressed among the experts must not
        // touch the groups.
        if (Index != ListGroups) return;
        if (KeyCode == ui::vbKeyInsert) MailGroupCommand(CodeAdd);
        if (KeyCode == ui::vbKeyDelete) MailGroupCommand(CodeDelete);
        // The mail groups' menu, as a right-click opens it.
        if (KeyCode == ui::vbKeyApps)
            PopupMenu(*frmPopup::instance().mnuMailExcerpts, ui::vbPopupMenuRightButton);
    });
}

void frmMDIMailExcerpts::ListViews_MouseDown(int Index, int Button, int, float, float) {
    guard_("ListViews_MouseDown", [&] {
        if (Index == ListGroups && Button == ui::vbRightButton)
            PopupMenu(*frmPopup::instance().mnuMailExcerpts, ui::vbPopupMenuRightButton);
    });
}

// Ids other than these two are ignored, since the handler is bound to the frame's menu clicks as a
// whole. ActionId is left unchanged.
void frmMDIMailExcerpts::Main_MenuClick(int32_t& ActionId) {
    guard_("Main_MenuClick", [&] {
        if (ActionId == frame::act::MailExcerptAdd) MailGroupCommand(CodeAdd);
        if (ActionId == frame::act::MailExcerptDelete) MailGroupCommand(CodeDelete);
    });
}

// ---- general settings, buttons ---------------------------------------------------------

void frmMDIMailExcerpts::Texts_Change(int Index) {
    // Any edit of the six boxes counts; the first activation's fill does not.
    if (Index >= TextMailHost && Index <= TextPassword && !m_Filling) m_GeneralChanged = true;
}

void frmMDIMailExcerpts::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        // Events still waiting are handled before the command, which then acts on the state they
        // leave.
        ui::DoEvents();
        switch (Index) {
            case CommandAdd:
                MailGroupCommand(CodeAdd);
                break;
            case CommandDelete:
                MailGroupCommand(CodeDelete);
                break;
            case CommandOK:
                SaveAndClose();
                break;
            case CommandCancel:
                Unload();
                break;
            case CommandHelp:
                UserHelp();
                break;
            default:
                break;
        }
    });
}

// The list needs no reading here, because the handlers have already put each group edit into the
// engine's objects. Group settings and general settings are saved independently, each only when
// its flag is set.
void frmMDIMailExcerpts::SaveAndClose() {
    if (m_GroupsChanged) {
        auto& tabs = TabStrips[0].Tabs;
        for (auto& db : core::App().Databases()->Items()) {
            if (db->DatabaseType() != vrdeng50::dbtGem) continue;
            ui::Tab* last = nullptr;
            for (auto& tab : tabs)
                if (tab.Caption() == db->Name()) last = &tab;
            // A database whose tab was not opened has no tag; its mail settings were not loaded by
            // this window and are left alone.
            if (last && last->Tag() == kLoadedTag) db->MailSettings()->Save();
        }
    }
    if (m_GeneralChanged) {
        auto data = core::App().VexilData();
        // All six values are written even if a single box was edited.
        for (const auto& g : kGeneral) g.set(*data, Texts[g.box].Text);
        data->Save();
    }
    // An error in a save leaves through the guard of Commands_Click and does not get here.
    Unload();
}

// ---- layout ----------------------------------------------------------------------------

void frmMDIMailExcerpts::Form_Resize() {
    guard_("Form_Resize", [&] { Layout(); });
}

// Keeps both splitters at least 1000 from the edges of the database pane. With a height of 4800
// the horizontal one may stand from 1000 to 3800: 900 becomes 1000, and 4000 becomes 3800.
void frmMDIMailExcerpts::SplittersInRange() {
    const int32_t height = Frames[FrameDatabase].Height(), width = Frames[FrameDatabase].Width();
    ui::Frame& rows = Split[SplitRecipients];
    if (rows.Top() < 1000)
        rows.Top = 1000;
    else if (rows.Top() > height - 1000)
        rows.Top = height - 1000;
    ui::Frame& columns = Split[SplitGroups];
    if (columns.Left() < 1000)
        columns.Left = 1000;
    else if (columns.Left() > width - 1000)
        columns.Left = width - 1000;
}

void frmMDIMailExcerpts::Layout() {
    // Setting Width or Height below can raise Form_Resize, which calls Layout again; the flag ends
    // that inner call at once.
    if (m_LayingOut) return;
    frmMain* main = frmMain::Loaded();
    if (!main) return;
    const int32_t frameWidth = main->Width(), frameHeight = main->Height();
    // Below this size the window is left as it is. The limit also keeps the minimum sizes worked
    // out below positive, at least 4760 by 2820.
    if (frameWidth < 6000 || frameHeight < 4500) return;
    if (WindowState() == ui::vbMinimized) {
        TabStrips[0].Refresh();
        return;
    }
    rt::ScopedFlag layingOut(m_LayingOut);
    // The minimum follows a small frame and stops growing at 9000: a frame 8000 wide gives 6760,
    // and at 10240 both branches agree on 9000. The height does the same, reaching 6000 at 7680.
    const int32_t minWidth = frameWidth < 10240 ? frameWidth - 1240 : 9000;
    const int32_t minHeight = frameHeight < 7680 ? frameHeight - 1680 : 6000;
    if (Width() < minWidth) Width = minWidth;
    if (Height() < minHeight) Height = minHeight;
    // Read after the window was brought up to its minimum, so that the controls are placed for the
    // final size.
    const int32_t width = ShownWidth(), height = ShownHeight();
    for (auto& c : Commands) c.Move(c.Left(), height - 850, 975, 375);
    Commands[CommandCancel].Left = width - 1200;
    // Uses Cancel's new place and width, so it must follow both. With a width of 9000, Cancel
    // stands at 7800 and OK at 7800 - 975 - 100 = 6725.
    Commands[CommandOK].Left = Commands[CommandCancel].Left() - Commands[CommandCancel].Width() - 100;
    Commands[CommandHelp].Left = 120;
    Commands[CommandAdd].Left = 1200;
    Commands[CommandDelete].Left = 2280;

    ui::TabStrip& strip = TabStrips[0];
    strip.Move(100, 100, width - 350, height - 1100);
    for (int f : {FrameGeneral, FrameDatabase})
        Frames[f].Move(strip.Left() + 100, strip.Top() + 500, strip.Width() - 200, strip.Height() - 600);
    // Comes after the frames are resized, since the limits depend on their size, and before the
    // lists and boxes are placed from the splitters' positions.
    SplittersInRange();
    ui::Frame& pane = Frames[FrameDatabase];
    ui::Frame& columns = Split[SplitGroups];
    columns.Move(columns.Left(), 5, 50, pane.Height() - 10);
    ui::ListView& groups = ListViews[ListGroups];
    groups.Move(0, 0, columns.Left(), pane.Height());
    ui::Frame& right = Frames[FramePane];
    // The pane starts 70 above its container and is 70 higher, so its lower edge still meets the
    // container's.
    right.Move(groups.Width() + 100, -70, pane.Width() - groups.Width() - 100, pane.Height() + 70);
    groups.ColumnHeaders(1).Width = groups.Width() - 80;
    groups.ColumnHeaders(2).Width = 0;

    ui::Frame& rows = Split[SplitRecipients];
    rows.Move(35, rows.Top(), right.Width() - 70, 50);
    Labels[LabelTo].Move(100, 180);
    ui::TextBox& recipients = RichTextBox[Recipients];
    recipients.Move(100, 380, right.Width() - 200, rows.Top() - 380);
    // Starts just below the splitter: with that at 1800 the recipients box is 1420 high and the
    // list begins at 380 + 1420 + 50 = 1850. The 570 taken off the height leaves 140 free at the
    // bottom.
    ListViews[ListExperts].Move(100, recipients.Top() + recipients.Height() + 50, right.Width() - 200,
                                right.Height() - recipients.Height() - 570);
    ListViews[ListExperts].ColumnHeaders(1).Width = std::max(0, right.Width() - 500);
    strip.Refresh();
}

void frmMDIMailExcerpts::Split_MouseMove(int Index, int Button, int, float X, float Y) {
    guard_("Split_MouseMove", [&] {
        if (Button != ui::vbLeftButton) return;
        ui::DoEvents();
        // DoEvents may have let the window be closed, and its controls must not be moved after
        // that.
        if (!IsLoaded()) return;
        if (Index == SplitRecipients)
            Split[SplitRecipients].Top = Split[SplitRecipients].Top() + static_cast<int32_t>(std::lround(Y));
        else if (Index == SplitGroups)
            Split[SplitGroups].Left = Split[SplitGroups].Left() + static_cast<int32_t>(std::lround(X));
    });
}

// Dragging moves only the bar, without limits. On release it is brought back into range and the
// panes are laid out around it.
void frmMDIMailExcerpts::Split_MouseUp(int Index, int, int, float, float) {
    guard_("Split_MouseUp", [&] {
        Split[Index].ZOrder(0);
        SplittersInRange();
        Layout();
    });
}
