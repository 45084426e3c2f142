#include "machines/frmAddMachineWizard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/MListViewEx.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "frame/frmResources.h"
#include "machines/CheckPictures.h"
#include "machines/frmDNSReport.h"
#include "machines/frmTestHost.h"
#include "machines/frmTestNetBios.h"
#include "rt/Strings.h"

namespace {

constexpr const char* kName = "frmAddMachineWizard";
constexpr int32_t kMachineImage = 22, kEventSourceImage = 44;
constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005);
constexpr int32_t kBorderBit = 0x800000, kHScrollBit = 0x100000, kVScrollBit = 0x200000;

// The orders in which Next and Back find the current page (Installing is in neither).
const std::vector<int32_t> kNextOrder = {4, 14, 6, 7, 12, 25, 27, 30, 31, 34, 36, 37, 21, 40, 9};
const std::vector<int32_t> kBackOrder = {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40};
// The pages in the order Form_Load moves them into the holder.
const std::vector<int32_t> kPages = {4, 14, 6, 7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43};

std::string Trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IEqual(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A text of decimal digits (and nothing else).
bool IsNumeric(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty() || t.size() > 9) return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "*pattern*" of the language's Like on a message.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives the focus; a control that cannot take it keeps it where it was.
void TryFocus(ui::Control& c) {
    try {
        c.SetFocus();
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
}

// The list's selected entry: its current item when that is selected.
ui::ListItem* SelectedEntry(ui::ListView& list) {
    ui::ListItem* item = list.SelectedItem().get();
    return item && item->Selected() ? item : nullptr;
}

ui::ListItem& AddEntry(ui::ListView& list, const std::string& text, int32_t image) {
    return list.ListItems.Add(-1, {}, text, {}, image);
}

// The "Machine Name" column of the NetBIOS Names and point-of-presence lists.
std::string MachineColumn(const ui::ListItem& item) { return item.SubItems(1); }

}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::AddMachineWizard, [] { return std::shared_ptr<ui::Form>(ui::New<frmAddMachineWizard>()); }};

frmAddMachineWizard::frmAddMachineWizard() : FormClass(kName) {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Commands.on.GotFocus = [this](int i) { Commands_GotFocus(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Checks.on.GotFocus = [this](int i) { Checks_GotFocus(i); };
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Combos.on.Change = [this](int i) { Combos_Change(i); };
    Combos.on.GotFocus = [this](int i) { Combos_GotFocus(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Texts.on.Validate = [this](int i, bool& cancel) { Texts_Validate(i, cancel); };
    ListViews.on.GotFocus = [this](int i) { ListViews_GotFocus(i); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
    ListViews.on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        ListViews_AfterLabelEdit(i, cancel, text);
    };
    ListViews.on.Click = [this](int i) { ListViews_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, &item); };
    ListViews.on.ItemCheck = [this](int i, ui::ListItem& item) { ListViews_ItemCheck(i, &item); };
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };

    pages_.SetLeave([this](int32_t page) { return LeavePage(page); });
    pages_.SetBack([this](int32_t page) { return PageBefore(page); });
    pages_.SetShow([this](int32_t from, int32_t to, core::WizardPages::Direction) { ShowPage(from, to); });
    pages_.SetBusyMarker([this](bool on) { Commands[2].Tag = on ? "1" : ""; });
}

// ====================================================================== design

namespace {

struct PageText {
    int32_t page, header, title, question;  // question < 0: a text box Texts(-question - 1)
    const char* titleText;
    const char* questionText;
};

}  // namespace

void frmAddMachineWizard::Design() {
    Caption = "Add Machine Wizard";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;

    auto& holder = Frames[FrameHolder];
    holder.BorderStyle = 0;
    holder.Move(0, 0, 9600, 5910);
    auto& bar = Frames[FrameButtons];
    bar.BorderStyle = 0;
    bar.MoveInto(holder, 0, 5085, 9500, 615);
    Commands[0].Caption = "< &Back";
    Commands[1].Caption = "&Next >";
    Commands[2].Caption = "Cancel";
    Commands[1].Default = true;
    Commands[2].Cancel = true;
    KeyPreview = true;
    for (int i = 0; i < 3; ++i) Commands[i].MoveInto(bar, 5880 + 1215 * i, 150, 1095, 375);
    Commands[0].Enabled = false;
    Checks[0].Caption = "Sh&ow Available Event Source Types";
    Checks[0].MoveInto(bar, 120, 180, 3615, 255);
    Checks[0].Visible = false;

    auto& panel = Frames[FramePanel];
    panel.Caption = "";
    panel.MoveInto(holder, 9720, 150, 2775, 5655);
    auto& side = ListViews[0];
    side.View = ui::lvwReport;
    side.ColumnHeaders.Add(-1, {}, "Event Source Type", 2280);
    side.MoveInto(panel, 120, 240, 2535, 5280);
    side.LabelEdit = ui::lvwManual;

    // Pages: borderless frames 9500 wide, all at the holder's origin.
    for (int32_t p : kPages) {
        auto& f = Frames[p];
        f.BorderStyle = 0;
        f.MoveInto(holder, 0, 0, 9500, 5085);
        f.Visible = p == PageWelcome;
    }

    // Header bands of the pages but Welcome and Completing.
    const PageText headers[] = {
        {PageMachineType, 60, 6, 23, "Choose Audited Machine Type",
         "What kind of system do you want to audit?"},
        {PageMachines, 61, 3, 4, "Choose Audited Machines", "Which new machines do you want to audit?"},
        {PagePointOfPresence, 62, 5, -2, "Select Point-of-Presence",
         "Which machine should facilitate auditing of <machine>?"},
        {PageNewPointOfPresence, 63, 22, 18, "New Point-of-Presence",
         "How do you want to configure the point-of-presence?"},
        {PageNetBiosNames, 64, 29, 28, "NetBIOS Automatic Install", "Is the resolved NetBIOS name correct?"},
        {PageNetBiosConflicts, 65, 16, 33, "Conflict NetBIOS Lookup",
         "Are all NetBIOS names resolved to valid IP addresses?"},
        {PageInstallationPath, 66, 38, -14, "Installation Path",
         "Where should the Vorlane Actuator software be installed on <machine>?"},
        {PageActuatorAccount, 67, 37, -5, "Vorlane Actuator Account Information",
         "Which account and password should be used to run Vorlane Actuator on <machine>?"},
        {PageAccountCreation, 68, 40, -16, "Create Account",
         "Do you want to use an existing account to run Vorlane Actuator or create a new one on <machine>?"},
        {PageInstallAccount, 69, 48, -15, "Install Account Information",
         "Which account/password combination should be used to install Vorlane Actuator on <machine>?"},
        {PageAccountNotValid, 70, 44, 43, "Account not valid", "Do you wish to continue?"},
        {PageEventSourceTypes, 71, 24, -6, "Choose Event Source Type",
         "Which application(s) do you want to audit on <machine>?"},
        {PageSummary, 72, 57, 59, "Settings", "Are these settings correct?"},
        {PageInstalling, 73, 62, 61, "Installing Vorlane Actuator Software",
         "Vorlane is installing and configuring all necessary components."},
    };
    for (const auto& h : headers) {
        auto& band = Frames[h.header];
        band.BorderStyle = 0;
        band.Caption = "First - caption to be removed/border to be removed";
        band.BackColor = kWindowBackground;
        band.MoveInto(Frames[h.page], 0, 0, 9500, 945);
        auto& title = Labels[h.title];
        title.Caption = h.titleText;
        title.FontBold = true;
        title.BackColor = kWindowBackground;
        title.MoveInto(band, 240, 150, 7800, 255);
        if (h.question >= 0) {
            auto& q = Labels[h.question];
            q.Caption = h.questionText;
            q.BackColor = kWindowBackground;
            q.MoveInto(band, 480, 450, 7560, 435);
        } else {
            auto& q = Texts[-h.question - 1];
            q.Text = h.questionText;
            q.Locked = true;
            q.MultiLine = true;
            q.BorderStyle = 0;
            q.BackColor = kWindowBackground;
            q.MoveInto(band, 480, 450, 7560, 435);
        }
    }
    auto pageLabel = [&](int index, int32_t page, const char* text, int32_t left, int32_t top, int32_t width,
                         int32_t height) -> ui::Label& {
        auto& l = Labels[index];
        l.Caption = text;
        l.MoveInto(Frames[page], left, top, width, height);
        return l;
    };

    // Welcome.
    auto& welcome = Frames[20];
    welcome.BorderStyle = 0;
    welcome.BackColor = kWindowBackground;
    welcome.MoveInto(Frames[PageWelcome], 2520, 0, 6980, 5085);
    Pictures[0].MoveInto(Frames[PageWelcome], 0, 0, 2520, 5085);
    Labels[0].Caption = "Welcome to the Add Machine Wizard";
    Labels[0].FontBold = true;
    Labels[0].FontSize = 12;
    Labels[0].MoveInto(welcome, 240, 240, 6500, 615);
    Labels[1].Caption =
        "In order to audit machines with Vorlane, you have to:\r\n1. Add them to the Vorlane network; \r\n2. "
        "Enable "
        "and configure event sources on each machine.\r\n\r\nThis wizard helps you to add new machines to "
        "the "
        "Vorlane network\r\nand to identify which event sources you want to enable.\r\n\r\nUpon completion "
        "of this "
        "wizard, the Add Event Source\r\nWizard will run once for every selected event source.\r\n";
    Labels[1].MoveInto(welcome, 240, 1080, 6500, 2895);
    Labels[2].Caption = "To continue, click Next.";
    Labels[2].MoveInto(welcome, 240, 4320, 6500, 255);
    for (int i : {0, 1, 2}) Labels[i].BackColor = kWindowBackground;

    // Machine Type.
    pageLabel(10, PageMachineType, "Audited Machine Type:", 720, 1560, 2055, 255);
    Combos[0].Style = 2;
    Combos[0].MoveInto(Frames[PageMachineType], 2880, 1500, 4215, 315);
    pageLabel(21, PageMachineType, "Pick the system type you want to audit, and then click Next.", 240, 4680,
              9015, 255);

    // Machines.
    auto& machine = Frames[FrameMachine];
    machine.Caption = "Machine";
    machine.MoveInto(Frames[PageMachines], 240, 1080, 3735, 795);
    Labels[11].Caption = "N&ame:";
    Labels[11].MoveInto(machine, 120, 360, 615, 255);
    Texts[0].MoveInto(machine, 780, 300, 2835, 315);
    Checks[1].Caption = "Network b&rowse";
    Checks[1].MoveInto(Frames[PageMachines], 240, 2040, 2535, 255);
    auto& moves = Frames[FrameMoveButtons];
    moves.BorderStyle = 0;
    moves.MoveInto(Frames[PageMachines], 4080, 1560, 1335, 1035);
    Commands[4].Caption = "A&dd >>";
    Commands[4].MoveInto(moves, 60, 60, 1215, 375);
    Commands[5].Caption = "<< Re&move";
    Commands[5].MoveInto(moves, 60, 540, 1215, 375);
    for (int i : {3, 4, 5}) Commands[i].Enabled = false;
    auto& selected = Frames[FrameSelected];
    selected.Caption = "Selected";
    selected.MoveInto(Frames[PageMachines], 5520, 1080, 3735, 3435);
    auto& selectedList = ListViews[2];
    selectedList.View = ui::lvwReport;
    selectedList.MultiSelect = true;
    selectedList.HideSelection = false;
    selectedList.LabelEdit = ui::lvwManual;
    selectedList.ColumnHeaders.Add(-1, {}, "Machine Name", 3135);
    selectedList.MoveInto(selected, 120, 300, 3495, 2535);
    Commands[3].Caption = "&Test";
    Commands[8].Caption = "Se&lect All";
    Commands[9].Caption = "D&eselect All";
    Commands[8].MoveInto(selected, 120, 2940, 1095, 375);
    Commands[9].MoveInto(selected, 1320, 2940, 1095, 375);
    Commands[3].MoveInto(selected, 2520, 2940, 1095, 375);
    pageLabel(8, PageMachines, "Add  the machines you want to the Selected section, and then click Next.",
              240, 4680, 9015, 255);
    auto& browse = Frames[FrameBrowse];
    browse.Caption = "Windows";
    browse.Visible = false;
    browse.MoveInto(Frames[PageMachines], 240, 5040, 9015, 3015);
    Labels[9].Caption = "Domain or &Workgroup:";
    Labels[9].MoveInto(browse, 120, 360, 1815, 255);
    Combos[1].Style = 2;
    Combos[1].MoveInto(browse, 1980, 300, 3015, 315);
    auto& browseList = ListViews[1];
    browseList.View = ui::lvwReport;
    browseList.MultiSelect = true;
    browseList.HideSelection = false;
    browseList.LabelEdit = ui::lvwManual;
    browseList.MoveInto(browse, 120, 720, 7455, 2175);
    Commands[6].Caption = "&Select All";
    Commands[7].Caption = "&Deselect All";
    Commands[6].MoveInto(browse, 7680, 720, 1215, 375);
    Commands[7].MoveInto(browse, 7680, 1200, 1215, 375);

    // Point of Presence.
    pageLabel(12, PagePointOfPresence, "Use point-of-presence to collect:", 480, 1140, 3615, 255);
    auto& choices = Frames[42];
    choices.BorderStyle = 0;
    choices.MoveInto(Frames[PagePointOfPresence], 480, 1440, 8775, 2535);
    Labels[65].Caption = "Local:";
    Labels[65].MoveInto(choices, 0, 60, 975, 255);
    Labels[63].Caption = "Remote:";
    Labels[63].MoveInto(choices, 0, 1500, 975, 255);
    Options[7].Caption = "On previously selected &audited machine(s)";
    Options[7].MoveInto(choices, 1080, 0, 5655, 375);
    Options[0].Caption = "Vorlane &Server: <server>";
    Options[0].MoveInto(choices, 1080, 480, 5655, 375);
    Options[1].Caption = "&Existing installed Actuator on machine";
    Options[1].MoveInto(choices, 1080, 960, 3615, 375);
    Combos[2].Style = 2;
    Combos[2].MoveInto(choices, 4800, 990, 3015, 315);
    Options[6].Caption = "Install a ne&w Actuator of type";
    Options[6].MoveInto(choices, 1080, 1440, 3615, 375);
    Combos[3].Style = 2;
    Combos[3].MoveInto(choices, 4800, 1470, 3015, 315);
    Options[0].Value = true;
    pageLabel(7, PagePointOfPresence, "Choose the option you want, and then click Next.", 240, 4680, 9015,
              255);

    // New Point of Presence.
    auto& installType = Frames[FrameInstallType];
    installType.Caption = "Install Type";
    installType.MoveInto(Frames[PageNewPointOfPresence], 240, 1080, 9015, 735);
    Options[5].Caption = "&Manual";
    Options[5].MoveInto(installType, 240, 300, 1815, 315);
    Options[4].Caption = "&Automatic";
    Options[4].MoveInto(installType, 2280, 300, 1815, 315);
    Options[5].Value = true;
    auto& one = Frames[FrameOneMachine];
    one.Caption = "Point-of-Presence";
    one.MoveInto(Frames[PageNewPointOfPresence], 240, 1920, 9015, 2535);
    Labels[19].Caption = "Machine name:";
    Labels[19].MoveInto(one, 240, 420, 1335, 255);
    Texts[3].MoveInto(one, 1680, 360, 3615, 315);
    Labels[17].Caption = "Port:";
    Labels[17].MoveInto(one, 240, 900, 1335, 255);
    Texts[2].Text = "5992";
    Texts[2].MoveInto(one, 1680, 840, 1215, 315);
    Commands[11].Caption = "&Test Port";
    Commands[12].Caption = "&Find free Port";
    Commands[20].Caption = "&Cancel";
    Commands[11].MoveInto(one, 5640, 360, 1455, 375);
    Commands[12].MoveInto(one, 5640, 840, 1455, 375);
    Commands[20].MoveInto(one, 5640, 1320, 1455, 375);
    auto& several = Frames[FrameSeveral];
    several.Caption = "Point-of-Presence";
    several.Visible = false;
    several.MoveInto(Frames[PageNewPointOfPresence], 240, 1920, 9015, 2535);
    auto& popList = ListViews[6];
    popList.View = ui::lvwReport;
    popList.HideSelection = false;
    popList.LabelEdit = ui::lvwManual;
    popList.ColumnHeaders.Add(-1, {}, "Port", 1215);
    popList.ColumnHeaders.Add(-1, {}, "Machine Name", 3615);
    popList.MoveInto(several, 120, 300, 7335, 2115);
    Commands[15].Caption = "&Edit";
    Commands[16].Caption = "&Test Port";
    Commands[17].Caption = "&Find free Port";
    Commands[18].Caption = "&Cancel";
    for (int i = 15; i <= 18; ++i) Commands[i].MoveInto(several, 7560, 300 + 480 * (i - 15), 1335, 375);
    pageLabel(20, PageNewPointOfPresence, "Define the point-of-presence, and then click Next.", 240, 4680,
              9015, 255);

    // NetBIOS Names.
    pageLabel(32, PageNetBiosNames, "", 240, 1080, 9015, 855);
    auto& netbios = ListViews[4];
    netbios.View = ui::lvwReport;
    netbios.HideSelection = false;
    netbios.LabelEdit = ui::lvwManual;
    netbios.ColumnHeaders.Add(-1, {}, "NetBIOS Name", 3015);
    netbios.ColumnHeaders.Add(-1, {}, "Machine Name", 3615);
    netbios.MoveInto(Frames[PageNetBiosNames], 240, 2040, 7455, 2475);
    Commands[10].Caption = "&Edit";
    Commands[14].Caption = "&Test NetBIOS";
    Commands[13].Caption = "&Remove";
    for (int i : {10, 14, 13})
        Commands[i].MoveInto(Frames[PageNetBiosNames], 7800,
                             2040 + 480 * (i == 10   ? 0
                                           : i == 14 ? 1
                                                     : 2),
                             1455, 375);
    pageLabel(31, PageNetBiosNames,
              "Edit the NetBIOS name or remove the entry when needed, and then click Next.", 240, 4680, 9015,
              255);

    // NetBIOS Conflicts.
    pageLabel(34, PageNetBiosConflicts, "", 240, 1080, 9015, 495);
    auto& conflicts = ListViews[5];
    conflicts.View = ui::lvwReport;
    conflicts.MultiSelect = true;
    conflicts.HideSelection = false;
    conflicts.LabelEdit = ui::lvwManual;
    conflicts.ColumnHeaders.Add(-1, {}, "Machine Name", 3015);
    conflicts.ColumnHeaders.Add(-1, {}, "NetBIOS Name", 2415);
    conflicts.ColumnHeaders.Add(-1, {}, "IP", 1815);
    conflicts.MoveInto(Frames[PageNetBiosConflicts], 240, 1680, 7455, 2835);
    Commands[19].Caption = "&Remove";
    Commands[19].MoveInto(Frames[PageNetBiosConflicts], 7800, 1680, 1455, 375);
    pageLabel(35, PageNetBiosConflicts,
              "Click Next if all machines are correctly resolved. If not, remove any machine or click Back "
              "to correct "
              "the NetBIOS name.",
              240, 4560, 9015, 435);

    // Installation Path.
    Texts[6].Text = "c:\\tamsel";
    Texts[6].MoveInto(Frames[PageInstallationPath], 720, 1560, 6015, 315);
    pageLabel(50, PageInstallationPath,
              "Enter the full installation path for the chosen machine(s), and then click Next.", 240, 4680,
              9015, 255);

    // Actuator Account.
    auto& account = Frames[PageActuatorAccount];
    Options[3].Caption = "&Domain Account (Recommended)";
    Options[3].MoveInto(account, 720, 1140, 3615, 315);
    Options[2].Caption = "&Local Account";
    Options[2].MoveInto(account, 4440, 1140, 2415, 315);
    Options[3].Value = true;
    Texts[8].MoveInto(account, 2280, 1680, 1815, 315);
    Labels[84].Caption = "\\";
    Labels[84].MoveInto(account, 4140, 1710, 135, 255);
    pageLabel(52, PageActuatorAccount, "N&ame:", 720, 1740, 1455, 255);
    Texts[10].MoveInto(account, 4320, 1680, 2415, 315);
    pageLabel(53, PageActuatorAccount, "&Password:", 720, 2220, 1455, 255);
    Texts[9].PasswordChar = "*";
    Texts[9].MoveInto(account, 2280, 2160, 2415, 315);
    pageLabel(83, PageActuatorAccount, "Password (&repeat):", 720, 2700, 1455, 255);
    Texts[7].PasswordChar = "*";
    Texts[7].MoveInto(account, 2280, 2640, 2415, 315);
    pageLabel(47, PageActuatorAccount,
              "Specify the name and password, and then click Next.\rYou can use an existing account or a new "
              "account, which will be created for you.",
              240, 4440, 9015, 495);

    // Account Creation.
    Pictures[14].MoveInto(Frames[PageAccountCreation], 480, 1320, 480, 480);
    Pictures[14].BorderStyle = 0;
    Pictures[14].Picture = machines::InformationPicture();
    pageLabel(
        42, PageAccountCreation,
        "The name and password you have provided don't match an existing account.\rIf you intended to use an "
        "existing account, click Back to correct your input.\rIf you want to create a new account, click "
        "Next",
        1200, 1320, 8055, 1095);

    // Install Account.
    auto& install = Frames[PageInstallAccount];
    pageLabel(45, PageInstallAccount,
              "Vorlane Actuator install needs an account to perform the following action(s):", 480, 1080,
              8775, 255);
    pageLabel(88, PageInstallAccount, "- Install the actuator software on the target machine(s).", 720, 1380,
              8535, 255);
    pageLabel(89, PageInstallAccount, "- Create the account.", 720, 1620, 8535, 255);
    pageLabel(90, PageInstallAccount, "- Assign this account to the QorUsers group.", 720, 1860, 8535, 255);
    pageLabel(55, PageInstallAccount, "N&ame:", 720, 2400, 1455, 255);
    Texts[12].Text = "Administrator";
    Texts[12].MoveInto(install, 2280, 2340, 3015, 315);
    pageLabel(66, PageInstallAccount, "&Password:", 720, 2880, 1455, 255);
    Texts[11].PasswordChar = "*";
    Texts[11].MoveInto(install, 2280, 2820, 3015, 315);
    pageLabel(75, PageInstallAccount, "", 240, 4440, 9015, 495);

    // Account Not Valid.
    Pictures[16].MoveInto(Frames[PageAccountNotValid], 480, 1320, 480, 480);
    Pictures[16].BorderStyle = 0;
    Pictures[16].Picture = machines::ExclamationPicture();
    pageLabel(49, PageAccountNotValid,
              "The account you specified exists. However, it does not seem to have Administrator privileges.",
              1200, 1320, 8055, 495);
    pageLabel(54, PageAccountNotValid, "This means remote install will probably not work using this account.",
              1200, 1920, 8055, 255);
    pageLabel(51, PageAccountNotValid,
              "If you like to try the install, using the account credential specified anyway, click "
              "Next\rotherwise, "
              "click Back and specify different credentials.",
              1200, 2400, 8055, 495);

    // Event Source Types.
    auto& types = ListViews[3];
    types.View = ui::lvwReport;
    types.Checkboxes = true;
    types.HideSelection = false;
    types.LabelEdit = ui::lvwManual;
    types.ColumnHeaders.Add(-1, {}, "Event Source Type", 6015);
    types.MoveInto(Frames[PageEventSourceTypes], 720, 1080, 8055, 3375);
    pageLabel(25, PageEventSourceTypes, "Select the Event Sources you want to audit, and then click Next.",
              240, 4680, 9015, 255);

    // Summary.
    pageLabel(56, PageSummary,
              "The Add Machine Wizard has enough information to start adding the machine(s). If you want "
              "to\nchange "
              "settings, click Back. If you are satisfied, click Next.",
              240, 1080, 9015, 495);
    pageLabel(58, PageSummary, "Current settings:", 240, 1680, 3015, 255);
    ListBoxs[0].MoveInto(Frames[PageSummary], 240, 1980, 9015, 2655);

    // Installing.
    ProgressBars[0].MoveInto(Frames[PageInstalling], 720, 2040, 8055, 375);
    pageLabel(64, PageInstalling, "This process may take several minutes.", 720, 2640, 8055, 255);

    // Completing.
    auto& done = Frames[11];
    done.BorderStyle = 0;
    done.BackColor = kWindowBackground;
    done.MoveInto(Frames[PageCompleting], 2520, 0, 6980, 5085);
    Pictures[1].MoveInto(Frames[PageCompleting], 0, 0, 2520, 5085);
    Labels[15].Caption = "Completing the Add Machine Wizard";
    Labels[15].FontBold = true;
    Labels[15].FontSize = 12;
    Labels[15].MoveInto(done, 240, 240, 6500, 495);
    Labels[111].Caption = "You have finished the Add Machine Wizard.";
    Labels[111].MoveInto(done, 240, 780, 6500, 255);
    // A manual install: the text and Save above the settings.
    Labels[14].Caption =
        "You should install Vorlane Actuator on the following machines.\rYou will need the configuration "
        "file created "
        "here.";
    Labels[14].MoveInto(done, 240, 1080, 5280, 435);
    Commands[21].Caption = "&Save";
    Commands[21].MoveInto(done, 5640, 1080, 1095, 375);
    // The settings; beside them the picture of failed installs.
    ListBoxs[1].MoveInto(done, 840, 1620, 5900, 3000);
    Pictures[21].Visible = false;
    Pictures[21].BorderStyle = 0;
    Pictures[21].BackColor = kWindowBackground;
    Pictures[21].MoveInto(done, 240, 1740, 480, 480);
    // Failed installs: their list above the settings, the log's machine below.
    ListViews[7].View = ui::lvwReport;
    ListViews[7].LabelEdit = ui::lvwManual;
    ListViews[7].Visible = false;
    ListViews[7].MoveInto(done, 840, 1620, 5900, 900);
    Labels[60].Caption =
        "To view the installation log associated with the installation \n of a point-of-presence, select the "
        "machine and click View Log.";
    Labels[60].Visible = false;
    Labels[60].MoveInto(done, 240, 3840, 6500, 435);
    Labels[91].Caption = "Machine:";
    Labels[91].Visible = false;
    Labels[91].MoveInto(done, 240, 4380, 855, 255);
    Combos[4].Style = 2;
    Combos[4].Visible = false;
    Combos[4].MoveInto(done, 1140, 4320, 3615, 315);
    Commands[22].Caption = "&View Log";
    Commands[22].Visible = false;
    Commands[22].MoveInto(done, 4920, 4290, 1095, 375);
    CommonDialog1->CancelError = true;
    Labels[13].Caption = "To complete the wizard and proceed with the Add Event Source Wizard, click Finish.";
    Labels[13].MoveInto(done, 240, 4710, 6500, 375);
    for (int i : {15, 111, 13, 14, 91, 60}) Labels[i].BackColor = kWindowBackground;
}

// ====================================================================== set-up and layout

void frmAddMachineWizard::SimulatedErrorPreamble() {
    if (!PublicsVrdgui::IsUnitTestMode()) return;
    auto& app = core::App();
    if (!app.SimulatedErrorArmed()) return;
    if (app.SimulatedErrorSuppressed() != 0) return;
    rt::Raise(app.SimulatedErrorNumber());
}

void frmAddMachineWizard::Form_Load() {
    // Each step reports its own failure; the load goes on with the next.
    auto step = [&](auto&& body) { guard_("Form_Load", body); };
    step([&] { SimulatedErrorPreamble(); });
    pages_.Reset();
    step([&] { Frames[FrameHolder].Move(0, 0, Frames[FrameButtons].Width() + 100); });
    step([&] {
        for (int32_t p : kPages) Frames[p].Container = ui::Ref<ui::Control>(Frames[FrameHolder]);
    });
    step([&] {
        auto& w = Frames[PageWelcome];
        for (int32_t p : {PageWelcome, PageMachineType, PageMachines}) Frames[p].Move(0, 0);
        for (int32_t p : {7, 12, 25, 27, 21, 9, 30, 31, 34, 36, 37, 40, 43})
            Frames[p].Move(w.Left(), w.Top(), w.Width(), w.Height());
    });
    step([&] {
        auto& one = Frames[FrameOneMachine];
        Frames[FrameSeveral].Move(one.Left(), one.Top(), Frames[FrameSeveral].Width(), one.Height());
    });
    step([&] {
        m_DomainMachines.clear();
        m_ExistingActuators.clear();
        m_EventSourceTypeData.clear();
        if (m_SelectedGroupName.empty()) m_SelectedGroupName = core::App().AgentsRoot()->Name();
    });
    step([&] {
        m_InstallAccount.clear();
        m_LastAddError.clear();
        m_MachinesAdded = m_SaveConfiguration = m_CancelRequested = m_AccountExists = m_AccountInGroup =
            false;
        m_PopHosts.reset();
        m_AuditedHosts.reset();
        m_HostInformation.clear();
    });
    step([&] { core::App().OSTypes()->GetOSName("29.1.13", m_DefaultMachineType); });
    step([&] { m_ServerName = core::App().ServerName(); });
    step([&] {
        PublicsVrdgui::MoveListViewColumn(ListViews[4]);
        PublicsVrdgui::MoveListViewColumn(ListViews[6]);
    });
    step([&] { RemoveWindowBorder(ListBoxs[1]); });
    step([&] {
        UpdatePanel(Frames[PageMachineType], true);
        FillDropDown(Combos[0]);
    });
    step([&] {
        Texts[1].Text = "Which machine should facilitate auditing of <machine>?";
        Texts[5].Text = "Which application(s) do you want to audit on <machine>?";
        Labels[32].Caption = ReplaceAll(
            "For an automatic Point-of-Presence install <product> needs a valid NetBIOS "
            "name.\r\n\r\n<product> has "
            "resolved the following NetBIOS name(s):",
            "<product>", "Vorlane");
        Labels[34].Caption =
            ReplaceAll("<product> has detected a NetBIOS conflict for the following machine(s):", "<product>",
                       "Vorlane");
        Commands[1].Caption = "&Next >";
        Texts[2].Text = std::to_string(kDefaultPort);
    });
    step([&] {
        for (int i : {0, 1, 14, 16}) Pictures[i].TabStop = false;
        for (int i : {1, 4, 5, 13, 14, 15}) Texts[i].TabStop = false;
        ListViews[0].TabStop = false;
    });
}

void frmAddMachineWizard::Form_Resize() {
    // Setting the window's size raises Resize again at once.
    if (resizing_) return;
    guard_("Form_Resize", [&] { SimulatedErrorPreamble(); });
    resizing_ = true;
    auto step = [&](auto&& body) { guard_("Form_Resize", body); };
    auto& holder = Frames[FrameHolder];
    auto& bar = Frames[FrameButtons];
    step([&] {
        holder.Height = Frames[PageWelcome].Height() + bar.Height() + 210;
        Frames[PageMachines].Height = 5085;
        Frames[FramePanel].Height = 5655;
        ListViews[0].Height = 5280;
        if (Frames[FrameBrowse].Visible()) {
            holder.Height = 9500;
            Frames[PageMachines].Height = 8175;
            Frames[FramePanel].Height = 9050;
            ListViews[0].Height = 8700;
        }
    });
    step([&] { Height = holder.Height() + 310; });
    step([&] { Width = holder.Width(); });
    step([&] { bar.Move(holder.Left(), holder.Top() + holder.Height() - bar.Height() - 210); });
    resizing_ = false;
}

void frmAddMachineWizard::ArrangeEventSourcePanel() {
    auto& holder = Frames[FrameHolder];
    auto& panel = Frames[FramePanel];
    const int32_t barWidth = Frames[FrameButtons].Width();
    if (Checks[0].Value() == ui::vbChecked) {
        ListViews[0].Width = 2535;
        panel.Width = 2775;
        holder.Width = panel.Width() + barWidth + 400;
    } else if (Checks[0].Value() == ui::vbUnchecked) {
        HideEventSourcePanel();
    }
    Form_Resize();
    if (Width() < holder.Width() && Checks[0].Value() == ui::vbChecked) {
        ListViews[0].Width = 1815;
        panel.Width = 2055;
        holder.Width = panel.Width() + barWidth + 400;
        Form_Resize();
    }
}

void frmAddMachineWizard::HideEventSourcePanel() {
    Frames[FrameHolder].Width = Frames[FrameButtons].Width() + 100;
    Form_Resize();
}

void frmAddMachineWizard::ToggleNetworkBrowse() {
    Frames[FrameBrowse].Visible = Checks[1].Value() != ui::vbUnchecked;
    Form_Resize();
    FillMachines(FrameBrowse, true);
}

void frmAddMachineWizard::RemoveWindowBorder(ui::Control& control) {
    try {
        control.StyleBits = control.StyleBits() & ~kBorderBit;
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
}

// ====================================================================== page flow

bool frmAddMachineWizard::ListHasItems(int16_t index) { return ListViews[index].ListItems.Count() > 0; }

void frmAddMachineWizard::SetFocusControl(ui::Control& control) { TryFocus(control); }

void frmAddMachineWizard::ShowPage(int32_t from, int32_t to) {
    if (from != core::WizardPages::kStay && from != to) Frames[from].Visible = false;
    Frames[to].Visible = true;
    shown_ = to;
}

bool frmAddMachineWizard::NavigateForward() {
    const bool cancelEnabled = Commands[2].Enabled();
    Commands[2].Enabled = false;
    shown_ = 0;
    try {
        const int32_t from = pages_.FirstVisibleOf(kNextOrder);
        if (from == PageCompleting) {
            // Finish: the machines not added yet, then the hand-over.
            if (m_PopHosts && !m_MachinesAdded) {
                m_SaveConfiguration = false;
                m_CancelRequested = false;
                bool ok = false;
                ExecuteAddMachines(ok);
            }
            const bool automatic = (Options[6].Value() || Options[7].Value()) && Options[4].Value();
            if (!automatic || (m_PopHosts && m_PopHosts->Count() >= 1)) ExecuteAddEvtSrc();
            return false;
        }
        if (from != core::WizardPages::kStay) pages_.Next(from);
        if (shown_ == PageEventSourceTypes) Commands[1].Enabled = ListHasCheckedItems(3);
        SetPageTabOrder(shown_);
        Form_Resize();
        Commands[2].Enabled = cancelEnabled;
    } catch (...) {
        rt::CaptureCurrentException();
        Commands[2].Enabled = cancelEnabled;
        // After the account checks a failure goes to the button's error path.
        if (!nextReports_) {
            nextReports_ = true;
            rt::Err().Reraise();
        }
        guard_.Report("NavigateForward");
    }
    nextReports_ = true;
    return true;
}

// ---------------------------------------------------------------- account pages

std::string frmAddMachineWizard::FirstPointOfPresence() {
    auto first = m_PopHosts ? m_PopHosts->FirstItem() : nullptr;
    return first ? first->Name() : std::string();
}

int32_t frmAddMachineWizard::LeaveInstallationPath() {
    if (Trim(Texts[10].Text()).empty()) Texts[10].Text = core::App().DefaultActuatorAccount();
    const bool single = m_PopHosts && m_PopHosts->Count() == 1;
    Options[2].Visible = single;
    Options[3].Visible = single;
    if (!single) Options[3].Value = true;
    Options_Click(3);
    Texts_Change(9);
    UpdatePlaceHolders(Frames[PageActuatorAccount]);
    return PageActuatorAccount;
}

int32_t frmAddMachineWizard::LeaveActuatorAccount() {
    const std::string name = Trim(Texts[10].Text());
    const std::string password = Trim(Texts[9].Text());
    const std::string repeated = Trim(Texts[7].Text());
    // The repetition must match exactly, letter case included.
    if (repeated != password) {
        ui::MsgBox("The passwords you entered do not match. Re-enter the new password in both fields.",
                   ui::vbExclamation, ui::App().Title);
        Texts[9].Text = "";
        Texts[7].Text = "";
        TryFocus(Texts[9]);
        return core::WizardPages::kStay;
    }
    core::Hourglass("Verifying " + name + "...");
    const std::string machine = FirstPointOfPresence();
    const bool local = Options[2].Value();
    const std::string domain = local ? machine : Trim(Texts[8].Text());
    nextReports_ = false;
    m_AccountExists = false;
    try {
        int32_t error = 0;
        m_AccountExists =
            core::App().AccountExists(machine, domain, name, password, error) != 0 && error == 0;
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
        m_AccountExists = false;
    }
    int32_t page = PageAccountCreation;
    if (m_AccountExists) {
        const std::string x = local ? machine : Texts[8].Text();
        m_AccountInGroup = core::App().IsAccountInGroup(x + "\\QorUsers", x + "\\" + name) != 0;
        if (m_AccountInGroup) {
            page = PageInstallAccount;
            UpdatePlaceHolders(Frames[PageInstallAccount]);
            Labels[89].Visible = false;
            Labels[90].Visible = false;
            Texts_Change(11);
        } else {
            Labels[40].Caption = "Create Group assignment";
            Labels[42].Caption =
                "The account you have specified exists.\r\nHowever, it does not seem to be part of the "
                "Vorlane "
                "system, because it is not a member of the QorUsers group.\r\nIf you want to specify another "
                "account, click Back.\r\nIf you want to use the current account and assign it to the "
                "QorUsers "
                "group, click Next";
            UpdatePlaceHolders(Frames[PageAccountCreation]);
        }
    } else {
        Labels[40].Caption = "Create Account";
        Labels[42].Caption =
            "The name and password you have provided don't match an existing account.\r\nIf you intended to "
            "use an "
            "existing account, click Back to correct your input\r\nIf you want to create a new account, "
            "click Next.";
        UpdatePlaceHolders(Frames[PageAccountCreation]);
    }
    core::EndHourglass();
    return page;
}

int32_t frmAddMachineWizard::LeaveInstallAccount() {
    const std::string installName = Trim(Texts[12].Text());
    const std::string password = Trim(Texts[11].Text());
    core::Hourglass("Verifying " + installName + "...");
    const std::string machine = FirstPointOfPresence();
    std::string domain, user;
    nextReports_ = false;
    auto confirm = [&](const std::string& d, bool domainAccount) {
        try {
            int32_t error = 0;
            return core::App().ConfirmCredentials(machine, d, user, password, domainAccount, error) != 0 &&
                   error == 0;
        } catch (...) {
            rt::CaptureCurrentException();
            rt::Err().Clear();
            return false;
        }
    };
    bool valid = false, accepted = false;
    if (auto at = installName.find('\\'); at != std::string::npos) {
        domain = installName.substr(0, at);
        user = installName.substr(at + 1);
    } else {
        user = installName;
        domain = Trim(Texts[8].Text());
        if (Options[2].Value()) {
            accepted = confirm(domain, false);
            if (!accepted) domain = machine;
        }
    }
    valid = accepted || confirm(domain, !Options[2].Value());
    m_InstallAccount = domain + "\\" + user;
    auto& list = ListBoxs[0];
    list.Clear();
    list.AddItem("Machine(s):");
    if (m_PopHosts)
        for (auto& h : *m_PopHosts) list.AddItem("  " + h->Name());
    list.AddItem("Group: " + m_SelectedGroupName);
    list.AddItem("Vorlane Actuator Account: " + Trim(Texts[8].Text()) + "\\" + Trim(Texts[10].Text()));
    list.AddItem("Install Account: " + m_InstallAccount);
    list.AddItem("Platform:");
    list.AddItem("  " + Trim(Combos[0].Text()));
    CommonControlFunc::SetListBoxHorizontalExtent(list);
    const int32_t page = valid ? PageSummary : PageAccountNotValid;
    core::EndHourglass();
    return page;
}

int32_t frmAddMachineWizard::LeavePage(int32_t page) {
    switch (page) {
        case PageWelcome:
            Checks[0].Visible = true;
            Commands[0].Enabled = true;
            ArrangeEventSourcePanel();
            return PageMachineType;
        case PageMachineType:
            SetNetworkBrowseState(Checks[1]);
            Commands[1].Enabled = ListHasItems(2);
            TryFocus(Texts[0]);
            if (Combos[0].Text() == m_DefaultMachineType) FillDropDown(Combos[1]);
            ArrangeEventSourcePanel();
            return PageMachines;
        case PageMachines:
            FillDropDown(Combos[3]);
            FillDropDown(Combos[2]);
            UpdatePlaceHolders(Frames[PagePointOfPresence]);
            UpdatePanel(Frames[PagePointOfPresence], false);
            SetEnabledContainerControls(Frames[PagePointOfPresence]);
            SetValueContainerControls(Frames[PagePointOfPresence]);
            return PagePointOfPresence;
        case PagePointOfPresence: {
            m_AuditedHosts = CreateHostsCollection(ListViews[2], PointOfPresenceName(),
                                                   Options[0].Value() || Options[1].Value());
            FillEventSourceTypes();
            CheckDefaultEventSources();
            if (Options[0].Value() || Options[1].Value()) {
                // The points of presence of an earlier visit to New Point of Presence are not added.
                m_PopHosts.reset();
                UpdatePlaceHolders(Frames[PageEventSourceTypes]);
                return PageEventSourceTypes;
            }
            if (Options[6].Value()) {
                SetInstallTypeOptions(Combos[3].Text());
                Texts[3].Enabled = true;
                Frames[FrameSeveral].Visible = false;
                Frames[FrameOneMachine].Visible = true;
                Commands[1].Enabled = !Trim(Texts[3].Text()).empty() && !Trim(Texts[2].Text()).empty();
                TryFocus(Texts[3]);
                return PageNewPointOfPresence;
            }
            if (Options[7].Value()) {
                SetInstallTypeOptions(Combos[0].Text());
                FillPointOfPresenceList();
                Frames[FrameOneMachine].Visible = false;
                Frames[FrameSeveral].Visible = true;
                Commands[1].Enabled = ListHasItems(6);
                return PageNewPointOfPresence;
            }
            return core::WizardPages::kStay;
        }
        case PageNewPointOfPresence:
            if (Options[6].Value())
                m_PopHosts = CreateHostsCollection(Texts[3], "", Options[4].Value());
            else
                m_PopHosts = CreateHostsCollection(ListViews[6], "", Options[4].Value());
            if (Options[4].Value()) {
                FillNetBIOSList();
                SetFocusControl(ListViews[4]);
                return PageNetBiosNames;
            }
            UpdatePlaceHolders(Frames[PageEventSourceTypes]);
            return PageEventSourceTypes;
        case PageNetBiosNames:
            if (TestNetBIOSNames()) {
                UpdatePlaceHolders(Frames[PageInstallationPath]);
                return PageInstallationPath;
            }
            return PageNetBiosConflicts;
        case PageNetBiosConflicts:
            UpdatePlaceHolders(Frames[PageInstallationPath]);
            return PageInstallationPath;
        case PageSummary:
            UpdatePlaceHolders(Frames[PageEventSourceTypes]);
            return PageEventSourceTypes;
        case PageInstallationPath:
            return LeaveInstallationPath();
        case PageActuatorAccount:
            return LeaveActuatorAccount();
        case PageAccountCreation:
            Labels[90].Visible = true;
            Labels[89].Visible = !m_AccountExists;
            UpdatePlaceHolders(Frames[PageInstallAccount]);
            Texts_Change(11);
            return PageInstallAccount;
        case PageInstallAccount:
            return LeaveInstallAccount();
        case PageAccountNotValid:
            return PageSummary;
        case PageEventSourceTypes:
            m_MachinesAdded = false;
            if ((Options[6].Value() || Options[7].Value()) && Options[4].Value()) {
                Frames[PageEventSourceTypes].Visible = false;
                Frames[PageInstalling].Visible = true;
                InstallRemoteActuator();
                Frames[PageInstalling].Visible = false;
                m_MachinesAdded = true;
            }
            CreateSummary();
            return PageCompleting;
        default:
            return core::WizardPages::kStay;
    }
}

void frmAddMachineWizard::NavigateBack() {
    const int32_t from = pages_.FirstVisibleOf(kBackOrder);
    shown_ = 0;
    if (from != core::WizardPages::kStay) pages_.Back(from);
    if (shown_ != 0) {
        switch (from) {
            case PageMachineType:
                HideEventSourcePanel();
                Checks[0].Visible = false;
                Commands[1].Enabled = true;
                Commands[0].Enabled = false;
                break;
            case PageMachines:
                Commands[1].Enabled = true;
                break;
            case PagePointOfPresence:
                Commands[1].Enabled = ListHasItems(2);
                TryFocus(Texts[0]);
                UpdatePanel(Frames[PageMachines], false);
                break;
            case PageNewPointOfPresence:
                UpdatePanel(Frames[PagePointOfPresence], false);
                Commands[1].Enabled = true;
                break;
            case PageNetBiosNames:
                if (Options[6].Value())
                    Commands[1].Enabled = !Texts[3].Text().empty();
                else if (Options[7].Value())
                    Commands[1].Enabled = ListHasItems(6);
                break;
            case PageInstallationPath:
                Form_Resize();
                break;
            case PageActuatorAccount:
                Texts_Change(6);
                break;
            case PageInstallAccount:
                Texts_Change(9);
                break;
            case PageEventSourceTypes:
                Commands[1].Enabled = true;
                break;
            case PageCompleting:
                Commands[1].Caption = "&Next >";
                break;
            default:
                break;
        }
    }
    SetPageTabOrder(shown_);
    Form_Resize();
}

int32_t frmAddMachineWizard::PageBefore(int32_t page) {
    switch (page) {
        case PageMachineType:
            return PageWelcome;
        case PageMachines:
            return PageMachineType;
        case PagePointOfPresence:
            return PageMachines;
        case PageNewPointOfPresence:
            return PagePointOfPresence;
        case PageNetBiosNames:
            return PageNewPointOfPresence;
        case PageNetBiosConflicts:
            return PageNetBiosNames;
        case PageInstallationPath:
            return PageNetBiosNames;
        case PageActuatorAccount:
            return PageInstallationPath;
        case PageAccountCreation:
            return PageActuatorAccount;
        case PageInstallAccount:
            return PageActuatorAccount;
        case PageAccountNotValid:
            return PageInstallAccount;
        case PageSummary:
            return PageInstallAccount;
        case PageEventSourceTypes:
            if (Options[0].Value() || Options[1].Value()) return PagePointOfPresence;
            return Options[4].Value() ? PageSummary : PageNewPointOfPresence;
        case PageCompleting:
            return PageEventSourceTypes;
        default:
            return core::WizardPages::kStay;
    }
}

void frmAddMachineWizard::Form_QueryUnload(bool& Cancel, int) { pages_.QueryUnload(Cancel); }

void frmAddMachineWizard::Form_Unload(bool&) {
    auto step = [&](auto&& body) { guard_("Form_Unload", body); };
    step([&] { SimulatedErrorPreamble(); });
    for (int i = 0; i <= 7; ++i) step([&] { ListViews[i].ListItems.Clear(); });
    step([&] {
        m_ExistingActuators.clear();
        m_EventSourceTypeData.clear();
    });
    // The passwords are not kept beyond the wizard.
    step([&] {
        for (int i : {7, 9, 11}) Texts[i].Text = "";
    });
}

void frmAddMachineWizard::SetNetworkBrowseState(ui::CheckBox& check) {
    if (check.Index() == 1) {
        const bool browsable = Combos[0].Text() == m_DefaultMachineType;
        if (!browsable) check.Value = ui::vbUnchecked;
        check.Enabled = browsable;
        return;
    }
    check.Enabled = false;
}

std::string frmAddMachineWizard::PointOfPresenceName() {
    if (Options[7].Value()) return {};
    if (Options[0].Value()) return core::App().ServerName();
    if (Options[1].Value()) return Upper(Combos[2].Text());
    if (Options[6].Value()) return Texts[3].Text();
    return {};
}

void frmAddMachineWizard::CheckDefaultEventSources() {
    auto defaults = core::App().DefaultEventSourceTypes(Combos[0].Text());
    auto& list = ListViews[3];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (std::find(defaults.begin(), defaults.end(), item.Text()) == defaults.end()) continue;
        item.Checked = true;
        ListViews_ItemCheck(3, &item);
        item.EnsureVisible();
    }
}

void frmAddMachineWizard::SetInstallTypeOptions(const std::string& machineType) {
    auto types = core::App().AutoInstallMachineTypes();
    const bool available = std::find(types.begin(), types.end(), machineType) != types.end();
    Options[4].Value = available;
    Options[5].Value = !available;
    Options[4].Enabled = available;
    Options[5].Enabled = available;
    Frames[FrameInstallType].Enabled = available;
}

// ====================================================================== machines page

void frmAddMachineWizard::MoveSelectedMachines(int16_t button) {
    auto& selected = ListViews[2];
    selected.SmallIcons = frmResources::instance().CurrentImageList();
    if (button == 4) {
        const std::string name = Upper(Trim(Texts[0].Text()));
        if (!name.empty() && !Texts[0].Tag().empty()) {
            if (!PublicsVrdgui::ListViewHasItemText(name, selected)) {
                AddEntry(selected, name, kMachineImage);
                Texts[0].Text = "";
            }
        } else if (Frames[FrameBrowse].Visible() && ListHasItems(1)) {
            auto& browse = ListViews[1];
            for (int32_t i = 1; i <= browse.ListItems.Count(); ++i) {
                auto& item = browse.ListItems(i);
                if (!item.Selected()) continue;
                const std::string text = Upper(Trim(item.Text()));
                if (!PublicsVrdgui::ListViewHasItemText(text, selected))
                    AddEntry(selected, text, kMachineImage);
                item.Selected = false;
            }
        }
    } else if (button == 5 && ListHasItems(2)) {
        for (;;) {
            int32_t found = 0;
            for (int32_t i = 1; i <= selected.ListItems.Count() && !found; ++i)
                if (selected.ListItems(i).Selected()) found = i;
            if (!found) break;
            selected.ListItems.Remove(found);
        }
    }
    TryFocus(selected);  // the redraw; a failure is ignored
    selected.Refresh();
}

void frmAddMachineWizard::TestSelectedMachines() {
    auto& selected = ListViews[2];
    if (!ListHasItems(2)) return;
    try {
        ui::Screen().MousePointer = ui::vbHourglass;
        auto hosts = std::make_shared<clsHosts>();
        auto& app = core::App();
        for (int32_t i = 1; i <= selected.ListItems.Count(); ++i) {
            auto& item = selected.ListItems(i);
            if (!item.Selected()) continue;
            auto host = std::make_shared<clsHost>();
            host->Name(item.Text());
            if (!PublicsVrdgui::IsValidHostName(item.Text()))
                host->DNS("Invalid name");
            else if (PublicsVrdgui::IsValidIPAddress(item.Text()))
                host->DNS(app.GetDNSName(item.Text()));
            else
                host->DNS(app.GetIPAddress(item.Text()));
            hosts->Add(host);
        }
        ui::Screen().MousePointer = ui::vbDefault;
        if (hosts->Count() >= 1) {
            auto report = ui::New<frmDNSReport>();
            report->Hosts(hosts);
            report->Load();
            report->Show(ui::vbModal, this);
            if (report->IsLoaded()) report->Unload();
        }
        TryFocus(Commands[1]);
    } catch (...) {
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        if (record.Number != 0) ErrorFeedback::RaiseErrInfo(record);
    }
}

void frmAddMachineWizard::EnableControls(int16_t group, bool enabled, bool withNavigation) {
    if (withNavigation)
        for (int i : {2, 0, 1}) Commands[i].Enabled = enabled;
    if (group == FrameBrowse) {
        ListViews[1].Enabled = enabled;
        Commands[6].Enabled = enabled;
        Commands[7].Enabled = enabled;
        if (withNavigation) {
            Combos[1].Enabled = enabled;
            Commands[1].Enabled = ListHasItems(2);
        }
    }
}

void frmAddMachineWizard::FillMachines(int16_t frame, bool) {
    if (frame != FrameBrowse || Checks[1].Value() == ui::vbUnchecked) return;
    try {
        core::Hourglass("Browsing network for Machines...");
        auto& browse = ListViews[1];
        if (browse.ColumnHeaders.Count() == 0) {
            browse.SmallIcons = frmResources::instance().CurrentImageList();
            browse.ColumnHeaders.Add(-1, {}, "Host Name", browse.Width());
        }
        browse.ColumnHeaders(1).Width = browse.Width();
        EnableControls(FrameBrowse, false, true);
        browse.ListItems.Clear();
        const std::string domain = Combos[1].Text();
        std::vector<std::string> names;
        bool found = false;
        for (auto& [key, cached] : m_DomainMachines)
            if (IEqual(key, domain) && !cached.empty()) {
                names = cached;
                found = true;
            }
        if (!found) {
            int32_t status = 0;
            names = core::App().GetDomainMachines(domain, status);
            if (status == 0) {
                names = FilterUnauditedMachines(names);
                std::erase_if(m_DomainMachines, [&](const auto& e) { return IEqual(e.first, domain); });
                m_DomainMachines.emplace_back(domain, names);
            } else {
                ui::MsgBox(domain + " is not accessible. The network path was not found.", ui::vbExclamation,
                           ui::App().Title);
            }
        }
        for (const auto& n : names)
            if (!n.empty()) AddEntry(browse, n, kMachineImage);
        EnableControls(FrameBrowse, true, true);
        if (browse.ListItems.Count() > 0) browse.ListItems(1).Selected = true;
        browse.Refresh();
        KillHorisontalScroll(1);
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.Report("FillMachines");
        core::CancelHourglass();
        // The browse's failure gives the wizard's buttons and the domain box back.
        try {
            EnableControls(FrameBrowse, true, true);
        } catch (...) {
            rt::CaptureCurrentException();
            rt::Err().Clear();
        }
    }
}

std::vector<std::string> frmAddMachineWizard::FilterUnauditedMachines(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    for (const auto& n : names) {
        if (n.empty()) break;
        if (IsUnauditedMachine(n)) kept.push_back(n);
    }
    return kept;
}

bool frmAddMachineWizard::IsUnauditedMachine(const std::string& name) {
    auto root = core::App().AgentsRoot();
    if (GroupAuditsMachine(root, name)) return false;
    for (auto& g : root->AgentGroups()->Items())
        if (GroupAuditsMachine(g, name)) return false;
    return true;
}

bool frmAddMachineWizard::GroupAuditsMachine(const std::shared_ptr<vrdeng50::clsAgentGroup>& group,
                                             const std::string& name) {
    bool audits = false;
    for (auto& machine : group->Agents()->Items())
        for (auto& source : machine->LogPlatformInstances()->Items())
            if (source->IsRemote() && IEqual(source->RemoteMachineName(), name)) {
                audits = true;
                break;
            }
    return audits;
}

void frmAddMachineWizard::KillHorisontalScroll(int16_t list) {
    try {
        auto& l = ListViews[list];
        int32_t style = l.StyleBits();
        if (l.HScrollVisible()) style |= kHScrollBit;
        if (l.VScrollVisible()) style |= kVScrollBit;
        if (style & kHScrollBit) {
            auto& column = l.ColumnHeaders(1);
            column.Width = column.Width() - ((style & kVScrollBit) ? 330 : 90);
        }
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
}

void frmAddMachineWizard::FillDropDown(ui::ComboBox& combo) {
    int32_t position = 0;
    const int index = combo.Index();
    static const char* texts[] = {"Getting audited machine types...", "Browsing all domains...",
                                  "Getting Point-of-presences...", "Getting actuator machine types..."};
    if (index < 0 || index > 3) return;
    try {
        core::Hourglass(texts[index]);
        auto& app = core::App();
        switch (index) {
            case 0:
                for (auto& name : app.AuditedMachineTypes()) {
                    combo.AddItem(name);
                    if (name == m_DefaultMachineType) position = combo.ListCount() - 1;
                }
                break;
            case 1: {
                std::vector<std::string> domains;
                try {
                    domains = app.GetDomains();
                } catch (...) {
                    rt::CaptureCurrentException();
                    rt::Err().Clear();
                }
                combo.Clear();
                int empties = 0;
                for (auto& d : domains) {
                    std::string name = Trim(d);
                    if (name.empty()) {
                        ++empties;
                        continue;
                    }
                    for (; empties > 0; --empties) combo.AddItem("");
                    combo.AddItem(name);
                }
                break;
            }
            case 2: {
                auto types = app.GetActuatorMachineTypes(1, Combos[0].Text());
                const std::string server = Upper(app.ServerName());
                combo.Clear();
                std::vector<std::pair<std::string, std::string>> existing;
                auto root = app.AgentsRoot();
                auto machines = root->Agents()->Items();
                for (auto& g : root->AgentGroups()->Items())
                    for (auto& m : g->Agents()->Items()) machines.push_back(m);
                // Machines with an installed Actuator, by name: several machines can share an
                // address, and the point of presence is looked up by its name.
                for (auto& m : machines) {
                    auto os = m->OSType();
                    const std::string type = os ? os->Name() : std::string();
                    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
                    const std::string name = m->Name();
                    const bool isServer = Upper(name) == server;
                    if (!isServer && (m->AgentType() != 1 || !m->HasSysAgent())) continue;
                    existing.emplace_back(name, type);
                    if (!isServer && combo.FindExact(name) < 0) combo.AddItem(name);
                }
                m_ExistingActuators = std::move(existing);
                break;
            }
            case 3:
                combo.Clear();
                for (auto& name : app.GetActuatorMachineTypes(1, Combos[0].Text())) {
                    combo.AddItem(name);
                    if (name == m_DefaultMachineType) position = combo.ListCount() - 1;
                }
                break;
        }
        if (combo.ListCount() > 0) combo.ListIndex = position;
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("FillDropDown");
    }
}

std::shared_ptr<clsHosts> frmAddMachineWizard::CreateHostsCollection(ui::Control& source,
                                                                     const std::string& popName,
                                                                     bool fetchInformation) {
    try {
        auto& app = core::App();
        std::shared_ptr<vrdeng50::clsAgent> pop;
        if (!popName.empty()) pop = app.GetAgentByName(popName);
        auto result = std::make_shared<clsHosts>();
        const std::string kind = source.TypeName();
        if (kind == "ListView" && source.Index() == 2) {
            auto& list = ListViews[2];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                auto host = std::make_shared<clsHost>();
                host->Name(list.ListItems(i).Text());
                host->AgentMachine(!popName.empty() ? pop : app.GetAgentByName(host->Name()));
                if (!result->Exist(*host)) result->Add(host);
            }
        } else if (kind == "ListView" && source.Index() == 6) {
            auto& list = ListViews[6];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                auto& item = list.ListItems(i);
                auto host = std::make_shared<clsHost>();
                host->Name(MachineColumn(item));
                if (!IsNumeric(item.Text())) rt::Raise(rt::errc::TypeMismatch);
                host->port(std::stoi(Trim(item.Text())));
                host->AgentMachine(app.GetAgentByName(host->Name()));
                result->Add(host);
            }
        } else if (kind == "TextBox" && source.Index() == 3) {
            auto names = PublicsVrdgui::SplitString(Upper(Texts[3].Text()), ", ");
            auto ports = PublicsVrdgui::SplitString(Texts[2].Text(), ", ");
            for (size_t i = 0; i < names.size(); ++i) {
                auto host = std::make_shared<clsHost>();
                host->Name(names[i]);
                const std::string portText = i < ports.size() ? ports[i] : ports.back();
                host->port(IsNumeric(portText) ? std::stoi(Trim(portText)) : 0);
                host->AgentMachine(app.GetAgentByName(host->Name()));
                result->Add(host);
            }
        }
        if (fetchInformation) {
            core::Hourglass("Get machines information...");
            for (auto& host : *result) {
                int32_t status = app.GetHostInformation(host->Name(), m_HostInformation);
                host->DNS(status == 0 && m_HostInformation.size() > 2 ? m_HostInformation[2] : std::string());
            }
            core::EndHourglass();
        }
        return result;
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("CreateHostsCollection");
        return nullptr;
    }
}

void frmAddMachineWizard::RemoveItem(int16_t list) {
    auto& l = ListViews[list];
    if (!ListHasItems(list) || !SelectedEntry(l)) return;
    // Each step's failure is traced and passed over.
    auto step = [&](auto&& body) { guard_.Quietly("RemoveItem", body); };
    std::vector<std::string> names;
    step([&] {
        if (list == 4) {
            if (auto* item = SelectedEntry(l)) names.push_back(Upper(MachineColumn(*item)));
        } else if (list == 5) {
            for (int32_t i = 1; i <= l.ListItems.Count(); ++i)
                if (l.ListItems(i).Selected()) names.push_back(Upper(l.ListItems(i).Text()));
            for (auto& n : names) RemoveItemByValue(4, n);
        }
    });
    for (const auto& n : names) {
        step([&] {
            if (Options[7].Value()) RemoveItemByValue(2, n);
        });
        step([&] { RemoveItemByValue(6, n); });
        step([&] {
            if (!m_PopHosts) return;
            for (auto& h : *m_PopHosts)
                if (Upper(h->Name()) == n) {
                    m_PopHosts->Remove(*h);
                    break;
                }
        });
    }
    step([&] { TryFocus(l); });
    step([&] { RemoveItemsFromList(list); });
    step([&] {
        if (auto* item = l.SelectedItem().get()) item->Selected = true;
    });
}

void frmAddMachineWizard::RemoveItemsFromList(int16_t list) {
    guard_("RemoveItemsFromList", [&] {
        auto& l = ListViews[list];
        for (;;) {
            int32_t found = 0;
            for (int32_t i = 1; i <= l.ListItems.Count() && !found; ++i)
                if (l.ListItems(i).Selected()) found = i;
            if (!found) break;
            l.ListItems.Remove(found);
        }
    });
}

void frmAddMachineWizard::RemoveItemByValue(int16_t list, const std::string& name) {
    guard_("RemoveItemByValue", [&] {
        if (list != 2 && list != 4 && list != 6) return;
        auto& l = ListViews[list];
        for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
            auto& item = l.ListItems(i);
            const std::string value = list == 2 ? item.Text() : MachineColumn(item);
            if (Upper(value) == Upper(name)) {
                l.ListItems.Remove(i);
                return;
            }
        }
    });
}

// ====================================================================== point of presence, ports, NetBIOS

void frmAddMachineWizard::SetEnabledContainerControls(ui::Frame& frame, bool enabled) {
    guard_("SetEnabledContainerControls", [&] {
        if (frame.Index() == PagePointOfPresence) {
            const int32_t mask = core::App().GetPointOfPresenceChoices(Combos[0].Text());
            Options[0].Enabled = (mask & 1) != 0;
            Options[1].Enabled = (mask & 2) != 0 && Combos[2].ListCount() > 0;
            Options[6].Enabled = (mask & 4) != 0 && Combos[3].ListCount() > 0;
            Options[7].Enabled = (mask & 8) != 0;
        }
        for (ui::Control* c : Controls()) {
            const std::string kind = c->TypeName();
            if (kind != "CommandButton" && kind != "ListView" && kind != "Label") continue;
            if (c->Container().get() != &frame) continue;
            c->Enabled = enabled;
        }
    });
}

void frmAddMachineWizard::SetValueContainerControls(ui::Frame&) {
    guard_("SetValueContainerControls", [&] {
        bool selectedDisabled = false;
        for (int i : {0, 1, 6, 7})
            if (Options[i].Value() && !Options[i].Enabled()) selectedDisabled = true;
        if (!selectedDisabled) return;
        for (int i : {0, 1, 6})
            if (Options[i].Enabled()) {
                Options[i].Value = true;
                return;
            }
        Options[7].Value = true;
    });
}

void frmAddMachineWizard::PointOfPresenceEvent(int Index) {
    Combos[2].Enabled = Options[1].Value();
    Combos[3].Enabled = Options[6].Value();
    Texts[2].Enabled = true;
    UpdatePanel(Frames[PagePointOfPresence], false);
    (void)Index;
}

void frmAddMachineWizard::ComboTooltip(int Index) {
    auto& combo = Combos[Index];
    if (Index == 2 && TextWidth(combo.Text()) > combo.Width())
        combo.ToolTipText = combo.Text();
    else
        combo.ToolTipText = "";
}

void frmAddMachineWizard::FillPointOfPresenceList() {
    auto hosts = CreateHostsCollection(ListViews[2], "", false);
    auto& list = ListViews[6];
    list.SmallIcons = frmResources::instance().CurrentImageList();
    if (!hosts) return;
    for (auto& h : *hosts) {
        bool listed = false;
        for (int32_t i = 1; i <= list.ListItems.Count() && !listed; ++i)
            listed = MachineColumn(list.ListItems(i)) == h->Name();
        if (listed) continue;
        auto& item = AddEntry(list, std::to_string(kDefaultPort), 0);
        item.SetSubItem(1, h->Name());
        item.ListSubItems(1).ReportIcon = kMachineImage;
    }
    std::vector<int32_t> gone;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        const std::string name = MachineColumn(list.ListItems(i));
        bool kept = false;
        for (auto& h : *hosts) kept = kept || h->Name() == name;
        if (!kept) gone.push_back(i);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) list.ListItems.Remove(*it);
    list.Refresh();
}

std::shared_ptr<vrdeng50::clsOSType> frmAddMachineWizard::PortTestOSType() {
    const std::string type = Options[6].Value() ? Combos[3].Text() : Combos[0].Text();
    if (type == m_DefaultMachineType) return nullptr;
    for (auto& t : core::App().OSTypes()->Items())
        if (t->Name() == type) return t;
    return nullptr;
}

void frmAddMachineWizard::PortTestHost(int16_t frame, std::string& host, std::string& portText) {
    host.clear();
    portText.clear();
    if (frame == FrameOneMachine) {
        host = Texts[3].Text();
        portText = Texts[2].Text();
    } else if (frame == FrameSeveral) {
        if (auto* item = SelectedEntry(ListViews[6])) {
            host = MachineColumn(*item);
            portText = IsNumeric(item->Text()) ? std::to_string(std::stoi(Trim(item->Text()))) : item->Text();
        }
    }
}

bool frmAddMachineWizard::ShowNetworkTestResult(const std::string& host, int32_t port,
                                                const std::shared_ptr<vrdeng50::clsOSType>& osType,
                                                bool& reachable, bool showIfUnreachable, bool showIfConnected,
                                                bool alwaysShow) {
    reachable = true;
    const uint64_t cancels = vrdeng50::NetworkCancelCount();
    auto result = core::App().AgentsRoot()->Agents()->TestConnection(host, port, osType);
    if (searchCancel_ >= 0 && vrdeng50::NetworkCancelCount() != cancels) {
        // Esc during a free-port search: the test ended unanswered; the search stops.
        m_CancelRequested = true;
        return false;
    }
    const std::string message = result->Message();
    if (Contains(message, "could not be reached") || Contains(message, "Unknown machine")) reachable = false;
    if (alwaysShow || (showIfUnreachable && !reachable) || (showIfConnected && result->Succeeded())) {
        auto dialog = ui::New<frmTestHost>();
        dialog->NetworkTestResult(result);
        dialog->Left = static_cast<int32_t>(Left() + Width() / 4.0);
        dialog->Top = static_cast<int32_t>(Top() + Height() / 4.0);
        core::EndHourglass();
        if (!PublicsVrdgui::IsUnitTestMode()) dialog->Show(ui::vbModal, this);
        if (dialog->IsLoaded()) dialog->Unload();
    }
    return !result->Succeeded();
}

void frmAddMachineWizard::TestIPAndPort(int16_t frame, bool showDialog, bool& allAnswered) {
    auto os = PortTestOSType();
    std::string host, portText;
    PortTestHost(frame, host, portText);
    if (!PublicsVrdgui::IsValidPort(portText)) {
        if (showDialog) ui::MsgBox("Not valid port was specified.", ui::vbOKOnly, "Error");
        allAnswered = false;
        return;
    }
    core::Hourglass("Testing IP and Port number...");
    allAnswered = !host.empty();
    std::vector<std::string> hosts;
    if (!host.empty()) hosts.push_back(host);
    for (const auto& h : hosts) {
        bool reachable = true;
        if (ShowNetworkTestResult(h, std::stoi(portText), os, reachable, showDialog, showDialog,
                                  showDialog)) {
            allAnswered = false;
            break;
        }
    }
    core::EndHourglass();
}

bool frmAddMachineWizard::LeavesCancelButton(const ui::Control& c) {
    return searchCancel_ >= 0 && &c == &Commands[searchCancel_];
}

void frmAddMachineWizard::FindFreePort(int16_t frame, int32_t& port, bool& found) {
    m_CancelRequested = false;
    core::Hourglass("Finding free port");
    // The search can be stopped: the window stays enabled with only the shown
    // group's Cancel (also Esc), which sets the request a test looks at when it ends.
    searchCancel_ = frame == FrameOneMachine ? 20 : 18;
    searchDisabled_.clear();
    Enabled = true;
    for (ui::Control* c : Controls()) {
        const std::string kind = c->TypeName();
        if (kind == "Frame" || LeavesCancelButton(*c) || !c->Enabled.Raw()) continue;
        c->Enabled = false;
        searchDisabled_.push_back(c);
    }
    Commands[searchCancel_].Enabled = true;
    // Esc stops the search; afterwards it is the wizard's Cancel again.
    ui::CommandButton* cancelBefore = nullptr;
    for (ui::Control* c : Controls())
        if (auto* b = dynamic_cast<ui::CommandButton*>(c); b && b->Cancel()) cancelBefore = b;
    Commands[searchCancel_].Cancel = true;
    auto restore = [&] {
        if (cancelBefore && cancelBefore->IsAlive())
            cancelBefore->Cancel = true;
        else
            Commands[searchCancel_].Cancel = false;
        for (ui::Control* c : searchDisabled_)
            if (c->IsAlive()) c->Enabled = true;
        searchDisabled_.clear();
        searchCancel_ = -1;
    };
    try {
        auto os = PortTestOSType();
        std::string host, portText;
        PortTestHost(frame, host, portText);
        int32_t candidate = PublicsVrdgui::IsValidPort(portText) ? std::stoi(portText) : 23000;
        bool reachable = true;
        ui::DoEvents();
        // A port is found only on a machine that is there.
        found = ShowNetworkTestResult(host, candidate, os, reachable, true, false, false) && reachable;
        port = candidate;
        bool cancelled = false;
        if (reachable && !found) {
            for (int32_t p = 23000; p <= 23999; ++p) {
                ui::DoEvents();
                if (m_CancelRequested) {
                    cancelled = true;
                    break;
                }
                port = p;
                found = ShowNetworkTestResult(host, p, os, reachable, true, false, false) && reachable;
                if (found || !reachable) break;
            }
        }
        if (!found && !cancelled) {
            port = 0;
            if (reachable && !PublicsVrdgui::IsUnitTestMode())
                ui::MsgBox("No free ports or the machine is unreachable!", ui::vbOKOnly, "Find port");
        }
        restore();
        core::EndHourglass();
    } catch (...) {
        restore();
        throw;
    }
}

void frmAddMachineWizard::FillNetBIOSList() {
    try {
        auto& list = ListViews[4];
        list.ListItems.Clear();
        list.SmallIcons = frmResources::instance().CurrentImageList();
        std::vector<std::string> names;
        if (Options[6].Value()) {
            names.push_back(Texts[3].Text());
        } else if (Options[7].Value()) {
            for (int32_t i = 1; i <= ListViews[6].ListItems.Count(); ++i)
                names.push_back(MachineColumn(ListViews[6].ListItems(i)));
        }
        ui::Screen().MousePointer = ui::vbHourglass;
        for (const auto& n : names) {
            auto& item = AddEntry(list, PublicsVrdgui::ResolveNetBiosName(n), 0);
            item.SetSubItem(1, n);
            item.ListSubItems(1).ReportIcon = kMachineImage;
        }
        ui::Screen().MousePointer = ui::vbDefault;
        list.Refresh();
    } catch (...) {
        rt::CaptureCurrentException();
        ErrorFeedback::RaiseErrInfo(ErrorFeedback::GetErrInfo());
    }
}

bool frmAddMachineWizard::TestNetBIOSNames() {
    try {
        core::Hourglass("Test NetBIOS names...");
        auto& conflicts = ListViews[5];
        conflicts.ListItems.Clear();
        conflicts.SmallIcons = frmResources::instance().CurrentImageList();
        clsHosts local;
        auto& app = core::App();
        auto& names = ListViews[4];
        for (int32_t i = 1; i <= names.ListItems.Count(); ++i) {
            auto& item = names.ListItems(i);
            const std::string machine = MachineColumn(item);
            if (!app.TestNetBios(item.Text())) {
                auto host = std::make_shared<clsHost>();
                host->Name(machine);
                host->NETBIOS(item.Text());
                host->DNS(app.GetIPAddress(machine));
                local.Add(host);
            }
            if (m_PopHosts)
                for (auto& h : *m_PopHosts)
                    if (Upper(Trim(h->Name())) == Upper(Trim(machine))) {
                        h->NETBIOS(item.Text() == PublicsVrdgui::kNotResolved ? Upper(Trim(h->Name()))
                                                                              : item.Text());
                        break;
                    }
        }
        for (auto& h : local) {
            auto& entry = AddEntry(conflicts, h->Name(), kMachineImage);
            entry.SetSubItem(1, h->NETBIOS());
            entry.SetSubItem(2, h->DNS());
        }
        conflicts.Refresh();
        core::EndHourglass();
        return conflicts.ListItems.Count() == 0;
    } catch (...) {
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        core::EndHourglass();
        ErrorFeedback::RaiseErrInfo(record);
    }
}

void frmAddMachineWizard::LookupNetBIOSName(ui::ListItem* item) {
    if (!item) return;
    try {
        auto host = std::make_shared<clsHost>();
        host->NETBIOS(item->Text());
        auto dialog = ui::New<frmTestNetBios>();
        dialog->Host(host);
        core::Hourglass("Lookup NetBIOS name...");
        dialog->Load();
        core::EndHourglass();
        dialog->Show(ui::vbModal, this);
        if (dialog->IsLoaded()) dialog->Unload();
    } catch (...) {
        rt::CaptureCurrentException();
        auto record = ErrorFeedback::GetErrInfo();
        core::EndHourglass();
        ErrorFeedback::RaiseErrInfo(record);
    }
}

void frmAddMachineWizard::EditSelectedItem(int16_t list) {
    try {
        auto& l = ListViews[list];
        if (l.ListItems.Count() == 0) return;
        TryFocus(l);
        if (auto* item = l.SelectedItem().get()) item->EnsureVisible();
        l.StartLabelEdit();
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
}

// ====================================================================== event source types

void frmAddMachineWizard::UpdatePanel(ui::Frame& page, bool clear) {
    guard_("UpdatePanel", [&] {
        if (clear) {
            panelType_.clear();
            panelPopType_.clear();
            panelRemote_ = 0;
            return;
        }
        const std::string type = Combos[0].Text();
        int32_t remote = 0;
        std::string popType;
        if (page.Index() == PagePointOfPresence) {
            remote = Options[7].Value() ? 0 : 1;
            if (Options[1].Value()) {
                for (auto& [address, t] : m_ExistingActuators)
                    if (address == Combos[2].Text()) {
                        popType = t;
                        break;
                    }
            } else if (Options[0].Value()) {
                popType = m_DefaultMachineType;
            } else if (Options[6].Value()) {
                popType = Combos[3].Text();
            } else if (Options[7].Value()) {
                popType = type;
            }
        }
        if (type == panelType_ && popType == panelPopType_ && remote == panelRemote_) return;
        panelType_ = type;
        panelPopType_ = popType;
        panelRemote_ = remote;
        ListViews[0].ListItems.Clear();
        FillListView(ListViews[0], GetEventSourcesByMachineType(remote, 1, type, popType));
    });
}

void frmAddMachineWizard::FillEventSourceTypes() {
    ListViews[3].ListItems.Clear();
    const std::string type = Combos[0].Text();
    std::vector<std::string> texts;
    if (Options[0].Value()) {
        texts = GetEventSourcesByMachineType(1, 1, type, m_DefaultMachineType);
    } else if (Options[1].Value()) {
        std::string popType = m_DefaultMachineType;
        for (auto& [address, t] : m_ExistingActuators)
            if (address == Combos[2].Text()) {
                popType = t;
                break;
            }
        texts = GetEventSourcesByMachineType(1, 1, type, popType);
    } else if (Options[6].Value()) {
        texts = GetEventSourcesByMachineType(1, 1, type, Combos[3].Text());
    } else if (Options[7].Value()) {
        texts = GetEventSourcesByMachineType(0, 1, type, type);
    } else {
        return;
    }
    FillListView(ListViews[3], texts);
}

std::vector<std::string> frmAddMachineWizard::GetEventSourcesByMachineType(int32_t remote, int32_t typeClass,
                                                                           const std::string& machineType,
                                                                           const std::string& popType) {
    std::vector<std::string> names;
    try {
        core::Hourglass("Getting available event sources...");
        m_EventSourceTypeData.clear();
        for (auto& entry : core::App().GetEventSourceTypes(remote, typeClass, machineType, popType)) {
            m_EventSourceTypeData.push_back(entry.size() > 2 ? entry[2] : std::string());
            names.push_back(m_EventSourceTypeData.back());
        }
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("GetEventSourcesByMachineType");
        names.clear();
    }
    return names;
}

void frmAddMachineWizard::FillListView(ui::ListView& list, const std::vector<std::string>& texts) {
    list.SmallIcons = frmResources::instance().CurrentImageList();
    for (const auto& t : texts)
        if (!PublicsVrdgui::ListViewHasItemText(t, list)) AddEntry(list, t, kEventSourceImage);
    list.Refresh();
}

void frmAddMachineWizard::GetSelectedListItems(int16_t index, std::vector<std::string>& items, int32_t& count,
                                               bool checkedOnly) {
    auto& list = ListViews[index];
    count = 0;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (checkedOnly ? item.Checked() : item.Selected()) {
            items.push_back(item.Text());
            ++count;
        }
    }
}

// ====================================================================== placeholders, tab order, list
// buttons

std::string frmAddMachineWizard::GetListItemsText(ui::ListView& list) {
    std::string text;
    const bool checks = list.Checkboxes();
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (checks && !item.Checked()) continue;
        text = PublicsVrdgui::AppendToList(text, item.Text());
    }
    return text;
}

void frmAddMachineWizard::UpdatePlaceHolders(ui::Frame& page) {
    guard_("UpdatePlaceHolders", [&] {
        const std::string machines = GetListItemsText(ListViews[2]);
        auto set = [&](ui::TextBox& box, const char* templ) {
            box.Text = ReplaceAll(templ, "<machine>", machines);
        };
        switch (page.Index()) {
            case PagePointOfPresence:
                set(Texts[1], "Which machine should facilitate auditing of <machine>?");
                Options[0].Caption = ReplaceAll("Vorlane &Server: <server>", "<server>", m_ServerName);
                break;
            case PageEventSourceTypes:
                set(Texts[5], "Which application(s) do you want to audit on <machine>?");
                break;
            case PageInstallationPath:
                set(Texts[13], "Where should the Vorlane Actuator software be installed on <machine>?");
                break;
            case PageActuatorAccount:
                set(Texts[4],
                    "Which account and password should be used to run Vorlane Actuator on <machine>?");
                break;
            case PageAccountCreation:
                set(Texts[15],
                    "Do you want to use an existing account to run Vorlane Actuator or create a new one on "
                    "<machine>?");
                break;
            case PageInstallAccount: {
                set(Texts[14],
                    "Which account/password combination should be used to install Vorlane Actuator on "
                    "<machine>?");
                std::string pops;
                if (m_PopHosts)
                    for (auto& h : *m_PopHosts) pops = PublicsVrdgui::AppendToList(pops, h->Name());
                Labels[75].Caption = ReplaceAll(
                    "Specify name and password for an account with local administrator permissions on "
                    "<machine> and "
                    "then click Next.",
                    "<machine>", pops);
                break;
            }
            default:
                break;
        }
    });
}

void frmAddMachineWizard::SetPageTabOrder(int32_t page) {
    std::vector<ui::Control*> order;
    ui::Control* first = nullptr;
    switch (page) {
        case PageWelcome:
            order = {&Commands[1], &Commands[2]};
            first = &Commands[1];
            break;
        case PageMachineType:
            order = {&Combos[0]};
            first = &Commands[1];
            break;
        case PageMachines:
            order = {&Texts[0],    &Commands[4], &ListViews[2], &Commands[8],  &Commands[9], &Commands[3],
                     &Commands[5], &Checks[1],   &Combos[1],    &ListViews[1], &Commands[6], &Commands[7]};
            first = &Texts[0];
            break;
        case PagePointOfPresence:
            order = {&Options[0], &Options[1], &Combos[2], &Options[6], &Combos[3], &Options[7]};
            first = &Commands[1];
            break;
        case PageEventSourceTypes:
            order = {&ListViews[3]};
            first = &Commands[1];
            break;
        case PageNewPointOfPresence:
            order = {&Texts[3],     &Texts[2],     &Commands[11], &Commands[12], &Commands[20], &ListViews[6],
                     &Commands[15], &Commands[16], &Commands[17], &Commands[18], &Options[4],   &Options[5]};
            first = Frames[FrameOneMachine].Visible() ? static_cast<ui::Control*>(&Texts[3]) : &ListViews[6];
            break;
        case PageNetBiosNames:
            ListViews_GotFocus(4);
            order = {&ListViews[4], &Commands[10], &Commands[14], &Commands[13]};
            first = &Commands[1];
            break;
        case PageNetBiosConflicts:
            ListViews_GotFocus(5);
            order = {&ListViews[5], &Commands[19]};
            first = &Commands[1];
            break;
        case PageInstallationPath:
            order = {&Texts[6]};
            first = &Texts[6];
            break;
        case PageActuatorAccount:
            order = {&Texts[8], &Texts[10], &Texts[9], &Texts[7], &Options[3], &Options[2]};
            first = &Texts[9];
            break;
        case PageInstallAccount:
            order = {&Texts[12], &Texts[11]};
            first = &Texts[11];
            break;
        case PageAccountCreation:
        case PageAccountNotValid:
            first = &Commands[1];
            break;
        case PageSummary:
            order = {&ListBoxs[0]};
            first = &Commands[1];
            break;
        default:
            break;
    }
    const int32_t n = order.empty() ? 0 : static_cast<int32_t>(order.size()) - 1;
    for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex = static_cast<int32_t>(i);
    Commands[1].TabIndex = n + 2;
    Commands[0].TabIndex = n + 3;
    Commands[2].TabIndex = n + 4;
    Checks[0].TabIndex = n + 5;
    if (first) TryFocus(*first);
}

void frmAddMachineWizard::ListViews_GotFocus(int Index) {
    guard_("ListViews_GotFocus", [&] {
        SimulatedErrorPreamble();
        FollowListSelection(Index);
    });
}

void frmAddMachineWizard::FollowListSelection(int Index) {
    if (Index < 0 || Index > 7) return;
    const bool selected = SelectedEntry(ListViews[Index]) != nullptr;
    switch (Index) {
        case 1:
            Commands[4].Enabled = selected;
            Commands[5].Enabled = false;
            Commands[3].Enabled = false;
            Texts[0].Tag = "";
            break;
        case 2:
            Commands[5].Enabled = selected;
            Commands[3].Enabled = selected;
            Commands[4].Enabled = false;
            break;
        case 4:
            for (int i : {10, 14, 13}) Commands[i].Enabled = selected;
            break;
        case 5:
            Commands[19].Enabled = selected;
            break;
        default:
            break;
    }
}

// ====================================================================== list view events

void frmAddMachineWizard::ListViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("ListViews_BeforeLabelEdit", [&] {
        SimulatedErrorPreamble();
        if (Index != 4 && Index != 6) Cancel = true;
    });
}

void frmAddMachineWizard::ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    guard_("ListViews_AfterLabelEdit", [&] {
        SimulatedErrorPreamble();
        if (Index == 4) Cancel = !PublicsVrdgui::IsValidNetBiosName(NewString);
        if (Index == 6) Cancel = !PublicsVrdgui::IsValidPort(NewString);
    });
}

void frmAddMachineWizard::ListViews_Click(int Index) {
    guard_("ListViews_Click", [&] {
        SimulatedErrorPreamble();
        if (Index != 0) return;
        if (auto* item = SelectedEntry(ListViews[0])) item->Selected = false;
        // The Tab key: the focus moves on to the next control, once the click is handled.
        std::weak_ptr<rt::Object> self = shared_from_this();
        ui::Post([self] {
            auto o = self.lock();
            auto* w = dynamic_cast<frmAddMachineWizard*>(o.get());
            if (!w || !w->IsLoaded()) return;
            const int32_t from = w->ListViews[0].TabIndex();
            ui::Control* next = nullptr;
            ui::Control* lowest = nullptr;
            for (ui::Control* c : w->Controls()) {
                if (!c->CanFocus() || !c->TabStop() || !c->EffectiveVisible() || !c->EffectiveEnabled())
                    continue;
                if (c->TabIndex() > from && (!next || c->TabIndex() < next->TabIndex())) next = c;
                if (!lowest || c->TabIndex() < lowest->TabIndex()) lowest = c;
            }
            if (!next) next = lowest;
            if (next) TryFocus(*next);
        });
    });
}

void frmAddMachineWizard::ListViews_ItemClick(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemClick", [&] {
        SimulatedErrorPreamble();
        if (Index == 0 && Item) Item->Selected = false;
        // A click on an entry of a list that has the focus already: its buttons follow.
        if (Index != 0) FollowListSelection(Index);
    });
}

void frmAddMachineWizard::ListViews_ItemCheck(int Index, ui::ListItem*) {
    guard_("ListViews_ItemCheck", [&] {
        SimulatedErrorPreamble();
        if (Index == 3) Commands[1].Enabled = ListHasCheckedItems(3);
    });
}

bool frmAddMachineWizard::ListHasCheckedItems(int16_t index) {
    return guard_(
        "ListHasCheckedItems",
        [&] {
            if (index != 3) return false;
            auto& list = ListViews[3];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
                if (list.ListItems(i).Checked()) return true;
            return false;
        },
        [] { return false; });
}

std::string frmAddMachineWizard::MakeIPString(const std::string& text) {
    return guard_(
        "MakeIPString",
        [&] {
            if (!PublicsVrdgui::IsValidIPAddress(text)) return text;
            std::string key;
            for (auto& piece : PublicsVrdgui::SplitString(text, ".")) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%03d", IsNumeric(piece) ? std::stoi(piece) : 0);
                key += buf;
            }
            return key;
        },
        [] { return std::string(); });
}

void frmAddMachineWizard::ListViews_ColumnClick(int Index, ui::ColumnHeader* ColumnHeader) {
    // The keys put in for a Port or IP sort; put back on every path.
    auto& list = ListViews[Index];
    const int32_t c = ColumnHeader ? ColumnHeader->Index() : 0;
    const bool portKeys = Index == 6 && c == 1, ipKeys = Index == 5 && c == 3;
    bool keyed = false;
    auto restore = [&] {
        if (!keyed) return;
        keyed = false;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
            auto& item = list.ListItems(i);
            auto split = [](const std::string& tag, std::string& text, std::string& rest) {
                auto nul = tag.find('\0');
                text = tag.substr(0, nul);
                rest = nul == std::string::npos ? std::string() : tag.substr(nul + 1);
            };
            std::string text, rest;
            if (portKeys) {
                split(item.Tag(), text, rest);
                item.Text = text;
                item.Tag = rest;
            } else {
                auto& sub = item.ListSubItems(2);
                split(sub.Tag(), text, rest);
                sub.Text = text;
                sub.Tag = rest;
            }
        }
    };
    guard_(
        "ListViews_ColumnClick",
        [&] {
            SimulatedErrorPreamble();
            if (Index < 0 || Index > 7) return;
            if (portKeys || ipKeys) {
                keyed = true;
                for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                    auto& item = list.ListItems(i);
                    if (portKeys) {
                        const std::string text = item.Text();
                        item.Tag = text + std::string(1, '\0') + item.Tag();
                        char buf[16];
                        std::snprintf(buf, sizeof buf, "%05d", IsNumeric(text) ? std::stoi(Trim(text)) : 0);
                        item.Text = IsNumeric(text) ? std::string(buf) : std::string();
                    } else {
                        auto& sub = item.ListSubItems(2);
                        const std::string text = sub.Text();
                        sub.Tag = text + std::string(1, '\0') + sub.Tag();
                        sub.Text = MakeIPString(text);
                    }
                }
            }
            if (Index <= 6 && c >= 1) {
                if (list.Sorted() && list.SortKey() == c - 1) {
                    list.SortOrder = 1 - list.SortOrder();
                } else {
                    list.SortOrder = ui::lvwAscending;
                    list.SortKey = c - 1;
                }
                list.Sorted = true;
                list.Sort();
                if (auto* item = SelectedEntry(list)) item->EnsureVisible();
            }
            restore();
            if (portKeys)
                if (auto* item = SelectedEntry(list)) item->EnsureVisible();
        },
        [&] {
            // A failure in the middle of a sort puts the texts and tags back.
            try {
                restore();
            } catch (...) {
                rt::CaptureCurrentException();
                rt::Err().Clear();
            }
        });
}

// ====================================================================== command buttons and control events

void frmAddMachineWizard::SelectAllItems(ui::ListView& list, bool selected) {
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = selected;
    TryFocus(list);
}

void frmAddMachineWizard::PortButton(int Index) {
    switch (Index) {
        case 11:
        case 16: {
            bool answered = false;
            TestIPAndPort(Index == 11 ? FrameOneMachine : FrameSeveral, true, answered);
            break;
        }
        case 12: {
            int32_t port = 0;
            bool found = false;
            FindFreePort(FrameOneMachine, port, found);
            if (!found)
                Texts[2].Text = "";
            else if (!m_CancelRequested)
                Texts[2].Text = std::to_string(port);
            break;
        }
        case 17: {
            auto* item = SelectedEntry(ListViews[6]);
            if (!item) break;
            int32_t port = 0;
            bool found = false;
            FindFreePort(FrameSeveral, port, found);
            if (!found || !m_CancelRequested) item->Text = std::to_string(port);
            break;
        }
        case 15:
            EditSelectedItem(6);
            break;
        case 18:
        case 20:
            m_CancelRequested = true;
            break;
        default:
            break;
    }
}

void frmAddMachineWizard::NetBiosButton(int Index) {
    switch (Index) {
        case 10:
            EditSelectedItem(4);
            break;
        case 13:
            RemoveItem(4);
            Commands[1].Enabled = ListHasItems(4);
            break;
        case 14:
            LookupNetBIOSName(SelectedEntry(ListViews[4]));
            break;
        case 19:
            RemoveItem(5);
            Commands[1].Enabled = ListHasItems(4);
            break;
        default:
            break;
    }
}

void frmAddMachineWizard::Commands_Click(int Index) {
    std::optional<core::WizardPages::BusyGuard> busy;
    try {
        SimulatedErrorPreamble();
        busy.emplace(pages_);
        switch (Index) {
            case 0:
                NavigateBack();
                break;
            case 1:
                if (!NavigateForward()) {
                    busy.reset();
                    Unload();
                    return;
                }
                break;
            case 2:
                busy.reset();
                Unload();
                return;
            case 3:
                TestSelectedMachines();
                break;
            case 4:
            case 5:
                MoveSelectedMachines(static_cast<int16_t>(Index));
                Commands[1].Enabled = ListHasItems(2);
                Commands[3].Enabled = SelectedEntry(ListViews[2]) != nullptr;
                TryFocus(Texts[0]);
                break;
            case 6:
            case 7:
                SelectAllItems(ListViews[1], Index == 6);
                break;
            case 8:
            case 9:
                SelectAllItems(ListViews[2], Index == 8);
                break;
            case 10:
            case 13:
            case 14:
            case 19:
                NetBiosButton(Index);
                break;
            case 11:
            case 12:
            case 15:
            case 16:
            case 17:
            case 18:
            case 20:
                PortButton(Index);
                break;
            case 21: {
                m_SaveConfiguration = true;
                m_CancelRequested = false;
                bool ok = false;
                ExecuteAddMachines(ok);
                if (!m_CancelRequested) {
                    Commands[0].Enabled = false;
                    Commands[2].Enabled = false;
                }
                break;
            }
            case 22:
                ActuatorViewLog();
                break;
            default:
                break;
        }
    } catch (...) {
        rt::CaptureCurrentException();
        busy.reset();
        Commands[2].Tag = "";
        ErrorFeedback::TraceError(kName, "Commands_Click");
        if (m_LastAddError.empty()) ErrorFeedback::HandleError("", ui::vbExclamation, false, "");
        core::CancelHourglass();
    }
    // The failed add was reported by this click: a later failure is reported again.
    m_LastAddError.clear();
}

void frmAddMachineWizard::Commands_GotFocus(int Index) {
    guard_("Commands_GotFocus", [&] {
        if (!Frames[PageMachines].Visible()) return;
        switch (Index) {
            case 3:
                Commands[4].Enabled = false;
                Commands[5].Enabled = false;
                break;
            case 4:
                Commands[5].Enabled = false;
                Commands[3].Enabled = false;
                break;
            case 5:
                Commands[4].Enabled = false;
                Commands[3].Enabled = false;
                break;
            case 0:
            case 1:
            case 6:
            case 7:
            case 8:
            case 9:
                for (int i : {4, 5, 3}) Commands[i].Enabled = false;
                break;
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        SimulatedErrorPreamble();
        if (Index == 0) ArrangeEventSourcePanel();
        if (Index == 1) ToggleNetworkBrowse();
    });
}

void frmAddMachineWizard::Checks_GotFocus(int) {
    guard_("Checks_GotFocus", [&] {
        for (int i : {4, 5, 3}) Commands[i].Enabled = false;
    });
}

void frmAddMachineWizard::Combos_Click(int Index) {
    guard_("Combos_Click", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case 0:
                if (Combos[0].Text() != m_DefaultMachineType) {
                    SetEnabledContainerControls(Frames[FrameBrowse], false);
                    Frames[FrameBrowse].Enabled = false;
                } else {
                    Frames[FrameBrowse].Enabled = true;
                    SetEnabledContainerControls(Frames[FrameBrowse], true);
                }
                ListViews[2].ListItems.Clear();
                Texts[0].Text = "";
                UpdatePanel(Frames[PageMachineType], false);
                break;
            case 1:
                FillMachines(FrameBrowse, true);
                break;
            case 2:
            case 3:
                UpdatePanel(Frames[PagePointOfPresence], false);
                ComboTooltip(Index);
                break;
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Combos_Change(int Index) {
    if (Index >= 0 && Index <= 4) ComboTooltip(Index);
}

void frmAddMachineWizard::Combos_GotFocus(int) {
    guard_("Combos_GotFocus", [&] {
        for (int i : {4, 5, 3}) Commands[i].Enabled = false;
    });
}

void frmAddMachineWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case 0:
            case 1:
            case 6:
            case 7:
                PointOfPresenceEvent(Index);
                break;
            case 2:
            case 3: {
                auto first = m_PopHosts ? m_PopHosts->FirstItem() : nullptr;
                if (!first) break;
                if (Options[2].Value())
                    Texts[8].Text = first->Name();
                else
                    Texts[8].Text = !first->DNS().empty() ? first->DNS() : Combos[1].Text();
                break;
            }
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case 0:
                Commands[4].Enabled = PublicsVrdgui::IsValidHostName(Trim(Texts[0].Text()));
                Commands[5].Enabled = false;
                Commands[3].Enabled = false;
                break;
            case 2:
            case 3: {
                const std::string name = Trim(Texts[3].Text());
                Commands[12].Enabled = !name.empty();
                const bool ok =
                    PublicsVrdgui::IsValidPort(Trim(Texts[2].Text())) && PublicsVrdgui::IsValidHostName(name);
                Commands[1].Enabled = ok;
                Commands[11].Enabled = ok;
                break;
            }
            case 6:
                Commands[1].Enabled = !Texts[6].Text().empty();
                break;
            case 7:
            case 9:
                Commands[1].Enabled = !Trim(Texts[9].Text()).empty() && !Trim(Texts[7].Text()).empty();
                break;
            case 11:
                Commands[1].Enabled = !Trim(Texts[11].Text()).empty();
                break;
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Form_KeyPress(int& KeyAscii) {
    guard_("Form_KeyPress", [&] {
        // Enter in the name box adds the name, as "A&dd >>" does; with nothing to add it is Next's.
        if (KeyAscii != 13 || ActiveControl() != &Texts[0] || !Frames[PageMachines].Visible()) return;
        if (!Commands[4].Enabled() || !Commands[4].EffectiveVisible()) return;
        KeyAscii = 0;
        Commands_Click(4);
    });
}

void frmAddMachineWizard::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        SimulatedErrorPreamble();
        if (Index != 0) return;
        Texts[0].Tag = "1";
        Texts_Change(0);
    });
}

void frmAddMachineWizard::Texts_Validate(int Index, bool&) {
    guard_("Texts_Validate", [&] {
        SimulatedErrorPreamble();
        if (Index == 2 || Index == 3) Texts[Index].Text = Trim(Texts[Index].Text());
    });
}

// ====================================================================== adding machines, hand-over,
// Completing

void frmAddMachineWizard::ExecuteAddMachines(bool& ok) {
    ok = false;
    if (!m_PopHosts) return;
    try {
        core::Hourglass("Adding new machines...");
        for (auto& host : *m_PopHosts) {
            // A machine added by an earlier run stays with its host and is not added again.
            if (host->AgentMachine() && !m_SaveConfiguration) continue;
            ExecuteAddMachine(host->Name(), 1, host->port(), host->DNS());
            if (m_LastAgent && m_LastAgent->Name() == host->Name()) host->AgentMachine(m_LastAgent);
        }
        m_MachinesAdded = true;
        ok = true;
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        core::EndHourglass();
        guard_.Report("ExecuteAddMachines");
    }
}

void frmAddMachineWizard::ExecuteAddMachine(const std::string& name, int32_t agentType, int32_t port,
                                            const std::string& dns) {
    try {
        SimulatedErrorPreamble();
        m_LastAddError.clear();
        if (m_SaveConfiguration) {
            m_CancelRequested = false;
            bool ok = true;
            SaveMachineConfiguration(name, ok);
            if (!ok) {
                m_CancelRequested = true;
                return;
            }
        }
        auto& app = core::App();
        auto type = MachineOSType();
        auto group = app.GetAgentGroupByName(m_SelectedGroupName);
        // The host's machine when an earlier run added it.
        std::shared_ptr<vrdeng50::clsAgent> earlier;
        if (m_PopHosts)
            for (auto& h : *m_PopHosts)
                if (h->Name() == name && h->AgentMachine() && h->AgentMachine()->Name() == name)
                    earlier = h->AgentMachine();
        std::shared_ptr<vrdeng50::clsAgent> machine = earlier;
        bool created = false;
        if (!m_MachinesAdded && !earlier) {
            if (!group) rt::Raise(rt::errc::ObjectNotSet);
            m_LastAgent = group->Agents()->Add(name, name, port, agentType, type, dns);
            machine = m_LastAgent;
            created = true;
        }
        if (m_SaveConfiguration && machine) SaveSysAgentConfiguration(machine);
        if (!created) return;
        TellAuditWindow(m_LastAgent);
    } catch (...) {
        rt::CaptureCurrentException();
        ErrorFeedback::TraceError(kName, "ExecuteAddMachine");
        m_LastAddError = ErrorFeedback::GetErrorDetailsText();
        core::CancelHourglass();
        rt::Err().Reraise();
    }
}

std::shared_ptr<vrdeng50::clsOSType> frmAddMachineWizard::MachineOSType() {
    const std::string typeName = Options[6].Value() ? Combos[3].Text() : Combos[0].Text();
    for (auto& t : core::App().OSTypes()->Items())
        if (t->Name() == typeName) return t;
    return nullptr;
}

void frmAddMachineWizard::SaveMachineConfiguration(const std::string& name, bool& ok) {
    ok = true;
    auto& dialog = *CommonDialog1;
    dialog.FileName = name + "-" + core::App().ServerName() + ".cfg";
    dialog.Flags = 6;
    dialog.CancelError = true;
    try {
        dialog.ShowSave();
    } catch (...) {
        rt::CaptureCurrentException();
        if (rt::Err().Number == 32755) ok = false;
        rt::Err().Clear();
        if (!ok) return;
    }
    m_ConfigFile = dialog.FileName();
}

void frmAddMachineWizard::SaveSysAgentConfiguration(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    if (m_CancelRequested) return;
    machine->SysAgent()->SaveConfigurationFile(m_ConfigFile);
}
