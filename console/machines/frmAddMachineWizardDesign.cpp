// The Add Machine Wizard's controls as designed: the pages, their fixed texts
// and places, and the bar of Back, Next and Cancel below them.
#include "machines/CheckPictures.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"

using namespace addmachinewizard;

namespace {

// One row of the header table: the page's frame, the frame of its band, the label of its title and
// the place of its question, followed by the two texts. The first four are indexes into the
// control arrays, so a renumbered control must be changed here too.
struct PageText {
    int32_t page, header, title, question;  // question < 0: the text box QuestionBox(question)
    const char* titleText;
    const char* questionText;
};

// A question in a text box, told apart from a label's index; the mapping is its own inverse.
constexpr int32_t QuestionBox(int32_t text) { return -text - 1; }

}  // namespace

// Places each control in its container with positions relative to that container, and sets the
// state the wizard starts in. Several texts are starting values that other methods overwrite or
// fill in before their page is shown. The event handlers rely on settings made here, such as
// KeyPreview, MultiSelect and the order of list columns.
void frmAddMachineWizard::Design() {
    Caption = "Add Machine Wizard";
    SetFixedDialog();

    auto& holder = Frames[FrameHolder];
    holder.BorderStyle = 0;
    // The root of the layout: pages, button bar and side panel all sit in this frame.
    holder.Move(0, 0, 9600, 5910);
    auto& bar = Frames[FrameButtons];
    bar.BorderStyle = 0;
    // The bar starts at 5085, exactly where the pages, 5085 high, end. Making a page taller would
    // cover the buttons.
    bar.MoveInto(holder, 0, 5085, 9500, 615);
    Commands[CommandBack].Caption = "< &Back";
    Commands[CommandNext].Caption = "&Next >";
    Commands[CommandCancel].Caption = "Cancel";
    // Enter presses Next unless Form_KeyPress uses the key for Add; Esc presses Cancel.
    Commands[CommandNext].Default = true;
    Commands[CommandCancel].Cancel = true;
    // Without this the form would not receive keys typed in a text box, and Form_KeyPress could
    // not turn Enter into Add.
    KeyPreview = true;
    // The step of 1215 is the button's width of 1095 plus a gap of 120, which gives 5880, 7095 and
    // 8310. The last button ends at 9405, within the bar's 9500.
    int32_t left = 5880;
    for (int i : {CommandBack, CommandNext, CommandCancel}) {
        Commands[i].MoveInto(bar, left, 150, 1095, 375);
        left += 1215;
    }
    // The wizard opens on Welcome, which has no page before it.
    Commands[CommandBack].Enabled = false;
    Checks[CheckEventSourcePanel].Caption = "Sh&ow Available Event Source Types";
    Checks[CheckEventSourcePanel].MoveInto(bar, 120, 180, 3615, 255);
    Checks[CheckEventSourcePanel].Visible = false;

    auto& panel = Frames[FramePanel];
    panel.Caption = "";
    // Starts at 9720, to the right of the holder's width of 9600, so the panel stays out of sight
    // until the layout is widened. Checks_Click leaves that to ArrangeEventSourcePanel.
    panel.MoveInto(holder, 9720, 150, 2775, 5655);
    auto& side = ListViews[ListPanel];
    side.View = ui::lvwReport;
    side.ColumnHeaders.Add(-1, {}, "Event Source Type", 2280);
    side.MoveInto(panel, 120, 240, 2535, 5280);
    side.LabelEdit = ui::lvwManual;

    // Pages: borderless frames 9500 wide, all at the holder's origin.
    for (int32_t p : kPageFrames) {
        auto& f = Frames[p];
        f.BorderStyle = 0;
        f.MoveInto(holder, 0, 0, 9500, 5085);
        // The pages lie on top of each other, so one at a time may be visible; the wizard starts
        // with Welcome.
        f.Visible = p == PageWelcome;
    }

    // Header bands of the pages but Welcome and Completing.
    const PageText headers[] = {
        {PageMachineType, 60, 6, 23, "Choose Audited Machine Type",
         "What kind of system do you want to audit?"},
        {PageMachines, 61, 3, 4, "Choose Audited Machines", "Which new machines do you want to audit?"},
        {PagePointOfPresence, 62, 5, QuestionBox(TextPresenceQuestion), "Select Point-of-Presence",
         "Which machine should facilitate auditing of <machine>?"},
        {PageNewPointOfPresence, 63, 22, 18, "New Point-of-Presence",
         "How do you want to configure the point-of-presence?"},
        {PageNetBiosNames, 64, 29, 28, "NetBIOS Automatic Install", "Is the resolved NetBIOS name correct?"},
        {PageNetBiosConflicts, 65, 16, 33, "Conflict NetBIOS Lookup",
         "Are all NetBIOS names resolved to valid IP addresses?"},
        {PageInstallationPath, 66, 38, QuestionBox(TextPathQuestion), "Installation Path",
         "Where should the Vorlane Actuator software be installed on <machine>?"},
        {PageActuatorAccount, 67, 37, QuestionBox(TextAccountQuestion),
         "Vorlane Actuator Account Information",
         "Which account and password should be used to run Vorlane Actuator on <machine>?"},
        {PageAccountCreation, 68, LabelCreationTitle, QuestionBox(TextCreationQuestion), "Create Account",
         "Do you want to use an existing account to run Vorlane Actuator or create a new one on <machine>?"},
        {PageInstallAccount, 69, 48, QuestionBox(TextInstallQuestion), "Install Account Information",
         "Which account/password combination should be used to install Vorlane Actuator on <machine>?"},
        {PageAccountNotValid, 70, 44, 43, "Account not valid", "Do you wish to continue?"},
        {PageEventSourceTypes, 71, 24, QuestionBox(TextSourcesQuestion), "Choose Event Source Type",
         "Which application(s) do you want to audit on <machine>?"},
        {PageSummary, 72, 57, 59, "Settings", "Are these settings correct?"},
        {PageInstalling, 73, 62, 61, "Installing Vorlane Actuator Software",
         "Vorlane is installing and configuring all necessary components."},
    };
    // Gives each page in the table the same band: a bold title above a question. Welcome and
    // Completing are laid out by themselves further down. Tokens such as <machine> stay literal
    // here; the methods that leave a page call UpdatePlaceHolders for the frame that comes next.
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
        // Zero and above is a label's index, below zero a text box. Text box 0 is stored as -1 and
        // text box 3 as -4; the extra 1 keeps text box 0 apart from label 0. Applying QuestionBox
        // again turns -4 back into 3.
        if (h.question >= 0) {
            auto& q = Labels[h.question];
            q.Caption = h.questionText;
            q.BackColor = kWindowBackground;
            q.MoveInto(band, 480, 450, 7560, 435);
        } else {
            auto& q = Texts[QuestionBox(h.question)];
            q.Text = h.questionText;
            // Locked, borderless and in the band's colour, the text box passes for a label, while
            // MultiLine lets a long question wrap.
            q.Locked = true;
            q.MultiLine = true;
            q.BorderStyle = 0;
            q.BackColor = kWindowBackground;
            q.MoveInto(band, 480, 450, 7560, 435);
        }
    }
    // Puts a label straight on a page and returns it, so that a caller can set more. It leaves the
    // background alone, so it suits the plain pages and not the window-coloured bands and frames.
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
    // The picture takes the left 2520 and this frame the other 6980, together the page's width of
    // 9500.
    welcome.MoveInto(Frames[PageWelcome], 2520, 0, 6980, 5085);
    Pictures[PictureWelcome].MoveInto(Frames[PageWelcome], 0, 0, 2520, 5085);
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
    // A label paints its own background, so each one on this frame needs the frame's colour to
    // blend in.
    for (int i : {0, 1, 2}) Labels[i].BackColor = kWindowBackground;

    // Machine Type.
    pageLabel(10, PageMachineType, "Audited Machine Type:", 720, 1560, 2055, 255);
    Combos[ComboMachineType].Style = 2;
    Combos[ComboMachineType].MoveInto(Frames[PageMachineType], 2880, 1500, 4215, 315);
    pageLabel(21, PageMachineType, "Pick the system type you want to audit, and then click Next.", 240, 4680,
              9015, 255);

    // Machines.
    auto& machine = Frames[FrameMachine];
    machine.Caption = "Machine";
    machine.MoveInto(Frames[PageMachines], 240, 1080, 3735, 1515);
    Labels[11].Caption = "N&ame:";
    Labels[11].MoveInto(machine, 120, 360, 615, 255);
    Texts[TextMachineName].MoveInto(machine, 780, 300, 2835, 315);
    // Says why a typed name cannot be added, while it cannot.
    Labels[LabelMachineNameRule].Caption = "";
    // The rule shown here can be longer than the 3495 available, so it wraps. The label ends at
    // 720 + 675 = 1395, inside the frame's 1515.
    Labels[LabelMachineNameRule].WordWrap = true;
    Labels[LabelMachineNameRule].MoveInto(machine, 120, 720, 3495, 675);
    Checks[CheckNetworkBrowse].Caption = "Network b&rowse";
    Checks[CheckNetworkBrowse].MoveInto(Frames[PageMachines], 240, 2760, 2535, 255);
    auto& moves = Frames[FrameMoveButtons];
    moves.BorderStyle = 0;
    moves.MoveInto(Frames[PageMachines], 4080, 1560, 1335, 1035);
    Commands[CommandAdd].Caption = "A&dd >>";
    Commands[CommandAdd].MoveInto(moves, 60, 60, 1215, 375);
    Commands[CommandRemove].Caption = "<< Re&move";
    Commands[CommandRemove].MoveInto(moves, 60, 540, 1215, 375);
    // Nothing has been typed or selected yet. Texts_Change enables Add for a valid name, and
    // Commands_Click enables Test once a row is selected.
    for (int i : {CommandTest, CommandAdd, CommandRemove}) Commands[i].Enabled = false;
    auto& selected = Frames[FrameSelected];
    selected.Caption = "Selected";
    selected.MoveInto(Frames[PageMachines], 5520, 1080, 3735, 3435);
    auto& selectedList = ListViews[ListSelected];
    selectedList.View = ui::lvwReport;
    // SelectAllItems marks one row after another and needs this; in a single-selection list each
    // row would replace the one before.
    selectedList.MultiSelect = true;
    // Keeps the marked rows visible when the focus moves to a button that works on them, such as
    // Remove or Test.
    selectedList.HideSelection = false;
    selectedList.LabelEdit = ui::lvwManual;
    selectedList.ColumnHeaders.Add(-1, {}, "Machine Name", 3135);
    selectedList.MoveInto(selected, 120, 300, 3495, 2535);
    Commands[CommandTest].Caption = "&Test";
    Commands[CommandSelectAll].Caption = "Se&lect All";
    Commands[CommandDeselectAll].Caption = "D&eselect All";
    Commands[CommandSelectAll].MoveInto(selected, 120, 2940, 1095, 375);
    Commands[CommandDeselectAll].MoveInto(selected, 1320, 2940, 1095, 375);
    Commands[CommandTest].MoveInto(selected, 2520, 2940, 1095, 375);
    pageLabel(8, PageMachines, "Add  the machines you want to the Selected section, and then click Next.",
              240, 4680, 9015, 255);
    auto& browse = Frames[FrameBrowse];
    browse.Caption = "Windows";
    browse.Visible = false;
    // Reaches from 5040 to 8055, past the page's height of 5085, so showing it also takes a taller
    // page. Checks_Click leaves both to ToggleNetworkBrowse.
    browse.MoveInto(Frames[PageMachines], 240, 5040, 9015, 3015);
    Labels[9].Caption = "Domain or &Workgroup:";
    Labels[9].MoveInto(browse, 120, 360, 1815, 255);
    Combos[ComboDomain].Style = 2;
    Combos[ComboDomain].MoveInto(browse, 1980, 300, 3015, 315);
    auto& browseList = ListViews[ListBrowse];
    browseList.View = ui::lvwReport;
    browseList.MultiSelect = true;
    browseList.HideSelection = false;
    browseList.LabelEdit = ui::lvwManual;
    browseList.MoveInto(browse, 120, 720, 7455, 2175);
    Commands[CommandBrowseSelectAll].Caption = "&Select All";
    Commands[CommandBrowseDeselectAll].Caption = "&Deselect All";
    Commands[CommandBrowseSelectAll].MoveInto(browse, 7680, 720, 1215, 375);
    Commands[CommandBrowseDeselectAll].MoveInto(browse, 7680, 1200, 1215, 375);

    // Point of Presence.
    pageLabel(12, PagePointOfPresence, "Use point-of-presence to collect:", 480, 1140, 3615, 255);
    // Option buttons exclude one another within their container. This frame makes the four choices
    // one group, apart from the install type's options, which have a frame of their own.
    auto& choices = Frames[42];
    choices.BorderStyle = 0;
    choices.MoveInto(Frames[PagePointOfPresence], 480, 1440, 8775, 2535);
    Labels[65].Caption = "Local:";
    Labels[65].MoveInto(choices, 0, 60, 975, 255);
    Labels[63].Caption = "Remote:";
    Labels[63].MoveInto(choices, 0, 1500, 975, 255);
    Options[OptionOnAuditedMachines].Caption = "On previously selected &audited machine(s)";
    Options[OptionOnAuditedMachines].MoveInto(choices, 1080, 0, 5655, 375);
    // The token in angle brackets is a placeholder for the server's name and not text meant for
    // the user.
    Options[OptionServer].Caption = "Vorlane &Server: <server>";
    Options[OptionServer].MoveInto(choices, 1080, 480, 5655, 375);
    Options[OptionExistingActuator].Caption = "&Existing installed Actuator on machine";
    Options[OptionExistingActuator].MoveInto(choices, 1080, 960, 3615, 375);
    Combos[ComboExistingActuator].Style = 2;
    // The combo box is 315 high and its option 375, so it sits 30 lower, at 990 against 960, to
    // share the same middle line. The pair below does the same with 1470 and 1440.
    Combos[ComboExistingActuator].MoveInto(choices, 4800, 990, 3015, 315);
    Options[OptionNewActuator].Caption = "Install a ne&w Actuator of type";
    Options[OptionNewActuator].MoveInto(choices, 1080, 1440, 3615, 375);
    Combos[ComboActuatorType].Style = 2;
    Combos[ComboActuatorType].MoveInto(choices, 4800, 1470, 3015, 315);
    // One choice is set from the start, so the page cannot be left without any.
    Options[OptionServer].Value = true;
    pageLabel(7, PagePointOfPresence, "Choose the option you want, and then click Next.", 240, 4680, 9015,
              255);

    // New Point of Presence.
    auto& installType = Frames[FrameInstallType];
    installType.Caption = "Install Type";
    installType.MoveInto(Frames[PageNewPointOfPresence], 240, 1080, 9015, 735);
    Options[OptionManual].Caption = "&Manual";
    Options[OptionManual].MoveInto(installType, 240, 300, 1815, 315);
    Options[OptionAutomatic].Caption = "&Automatic";
    Options[OptionAutomatic].MoveInto(installType, 2280, 300, 1815, 315);
    Options[OptionManual].Value = true;
    auto& one = Frames[FrameOneMachine];
    one.Caption = "Point-of-Presence";
    // Occupies the same place as FrameSeveral below. They are two forms of one page, for a single
    // machine or for a list, and must not be visible together.
    one.MoveInto(Frames[PageNewPointOfPresence], 240, 1920, 9015, 2535);
    Labels[19].Caption = "Machine name:";
    Labels[19].MoveInto(one, 240, 420, 1335, 255);
    Texts[TextPresenceName].MoveInto(one, 1680, 360, 3615, 315);
    Labels[17].Caption = "Port:";
    Labels[17].MoveInto(one, 240, 900, 1335, 255);
    // A starting value: the user may type over it, and Find free Port replaces it or, if nothing
    // is found, empties it.
    Texts[TextPort].Text = "5992";
    Texts[TextPort].MoveInto(one, 1680, 840, 1215, 315);
    Commands[CommandTestPort].Caption = "&Test Port";
    Commands[CommandFindPort].Caption = "&Find free Port";
    // Not a second "Cancel" beside the wizard's own: it stops the search only.
    Commands[CommandStopSearch].Caption = "&Stop Search";
    Commands[CommandTestPort].MoveInto(one, 5640, 360, 1455, 375);
    Commands[CommandFindPort].MoveInto(one, 5640, 840, 1455, 375);
    Commands[CommandStopSearch].MoveInto(one, 5640, 1320, 1455, 375);
    auto& several = Frames[FrameSeveral];
    several.Caption = "Point-of-Presence";
    // Hidden at first, since FrameOneMachine lies at the same place and is the form the page
    // starts with.
    several.Visible = false;
    several.MoveInto(Frames[PageNewPointOfPresence], 240, 1920, 9015, 2535);
    auto& popList = ListViews[ListPointsOfPresence];
    popList.View = ui::lvwReport;
    popList.HideSelection = false;
    // A click on a selected row does not begin an edit; the Edit button does so through
    // EditSelectedItem.
    popList.LabelEdit = ui::lvwManual;
    // Port has to stay the first column: an item's Text is its first column, and PortButton writes
    // the port that was found there. The machine name follows as a further column.
    popList.ColumnHeaders.Add(-1, {}, "Port", 1215);
    popList.ColumnHeaders.Add(-1, {}, "Machine Name", 3615);
    popList.MoveInto(several, 120, 300, 7335, 2115);
    Commands[CommandEditPort].Caption = "&Edit";
    Commands[CommandTestListPort].Caption = "&Test Port";
    Commands[CommandFindListPort].Caption = "&Find free Port";
    Commands[CommandStopListSearch].Caption = "&Stop Search";
    // Counts through the indexes from CommandEditPort to CommandStopListSearch, so these must stay
    // contiguous and in this order. A button two places after CommandEditPort lands at 300 + 480 *
    // 2 = 1260.
    for (int i = CommandEditPort; i <= CommandStopListSearch; ++i)
        Commands[i].MoveInto(several, 7560, 300 + 480 * (i - CommandEditPort), 1335, 375);
    pageLabel(20, PageNewPointOfPresence, "Define the point-of-presence, and then click Next.", 240, 4680,
              9015, 255);

    // NetBIOS Names.
    pageLabel(LabelNetBiosIntro, PageNetBiosNames, "", 240, 1080, 9015, 855);
    auto& netbios = ListViews[ListNetBios];
    netbios.View = ui::lvwReport;
    netbios.HideSelection = false;
    netbios.LabelEdit = ui::lvwManual;
    // Comes first because label editing changes an item's first column, and the NetBIOS name is
    // what the Edit button is there to correct.
    netbios.ColumnHeaders.Add(-1, {}, "NetBIOS Name", 3015);
    netbios.ColumnHeaders.Add(-1, {}, "Machine Name", 3615);
    netbios.MoveInto(Frames[PageNetBiosNames], 240, 2040, 7455, 2475);
    Commands[CommandEditNetBios].Caption = "&Edit";
    Commands[CommandTestNetBios].Caption = "&Test NetBIOS";
    Commands[CommandRemoveNetBios].Caption = "&Remove";
    int32_t netbiosTop = 2040;
    // Names the buttons one by one, so their indexes need not be contiguous; the order here is the
    // order on the page, at 2040, 2520 and 3000. The first lines up with the top of the list.
    for (int i : {CommandEditNetBios, CommandTestNetBios, CommandRemoveNetBios}) {
        Commands[i].MoveInto(Frames[PageNetBiosNames], 7800, netbiosTop, 1455, 375);
        netbiosTop += 480;
    }
    pageLabel(31, PageNetBiosNames,
              "Edit the NetBIOS name or remove the entry when needed, and then click Next.", 240, 4680, 9015,
              255);

    // NetBIOS Conflicts.
    pageLabel(LabelConflictIntro, PageNetBiosConflicts, "", 240, 1080, 9015, 495);
    auto& conflicts = ListViews[ListConflicts];
    conflicts.View = ui::lvwReport;
    // Lets the user mark several conflicts before pressing Remove, unlike the NetBIOS list, where
    // one row is edited or tested at a time.
    conflicts.MultiSelect = true;
    conflicts.HideSelection = false;
    conflicts.LabelEdit = ui::lvwManual;
    conflicts.ColumnHeaders.Add(-1, {}, "Machine Name", 3015);
    conflicts.ColumnHeaders.Add(-1, {}, "NetBIOS Name", 2415);
    conflicts.ColumnHeaders.Add(-1, {}, "IP", 1815);
    conflicts.MoveInto(Frames[PageNetBiosConflicts], 240, 1680, 7455, 2835);
    Commands[CommandRemoveConflict].Caption = "&Remove";
    Commands[CommandRemoveConflict].MoveInto(Frames[PageNetBiosConflicts], 7800, 1680, 1455, 375);
    // Starts at 4560 instead of the usual 4680 and is taller, since the text needs more than one
    // line; it ends at 4995, just above the button bar.
    pageLabel(35, PageNetBiosConflicts,
              "Click Next if all machines are correctly resolved. If not, remove any machine or click Back "
              "to correct "
              "the NetBIOS name.",
              240, 4560, 9015, 435);

    // Installation Path.
    Texts[TextInstallPath].Text = "c:\\tamsel";
    Texts[TextInstallPath].MoveInto(Frames[PageInstallationPath], 720, 1560, 6015, 315);
    pageLabel(50, PageInstallationPath,
              "Enter the full installation path for the chosen machine(s), and then click Next.", 240, 4680,
              9015, 255);

    // Actuator Account.
    auto& account = Frames[PageActuatorAccount];
    Options[OptionDomainAccount].Caption = "&Domain Account (Recommended)";
    // Both account options sit directly on the page and so form one group. LeaveInstallationPath
    // hides the pair unless there is exactly one point of presence.
    Options[OptionDomainAccount].MoveInto(account, 720, 1140, 3615, 315);
    Options[OptionLocalAccount].Caption = "&Local Account";
    Options[OptionLocalAccount].MoveInto(account, 4440, 1140, 2415, 315);
    Options[OptionDomainAccount].Value = true;
    // Domain box, backslash label and name box stand in one row and read as DOMAIN\name, the form
    // in which LeaveActuatorAccount puts the two parts together. The domain box ends at 4095, the
    // backslash fills 4140 to 4275 and the name begins at 4320.
    Texts[TextDomain].MoveInto(account, 2280, 1680, 1815, 315);
    Labels[84].Caption = "\\";
    Labels[84].MoveInto(account, 4140, 1710, 135, 255);
    pageLabel(52, PageActuatorAccount, "N&ame:", 720, 1740, 1455, 255);
    Texts[TextAccountName].MoveInto(account, 4320, 1680, 2415, 315);
    pageLabel(53, PageActuatorAccount, "&Password:", 720, 2220, 1455, 255);
    // Masks the display only; Text still returns what was typed, which is how LeaveActuatorAccount
    // compares the two boxes.
    Texts[TextPassword].PasswordChar = "*";
    Texts[TextPassword].MoveInto(account, 2280, 2160, 2415, 315);
    pageLabel(83, PageActuatorAccount, "Password (&repeat):", 720, 2700, 1455, 255);
    Texts[TextPasswordRepeat].PasswordChar = "*";
    Texts[TextPasswordRepeat].MoveInto(account, 2280, 2640, 2415, 315);
    pageLabel(47, PageActuatorAccount,
              "Specify the name and password, and then click Next.\rYou can use an existing account or a new "
              "account, which will be created for you.",
              240, 4440, 9015, 495);

    // Account Creation.
    Pictures[PictureInformation].MoveInto(Frames[PageAccountCreation], 480, 1320, 480, 480);
    Pictures[PictureInformation].BorderStyle = 0;
    Pictures[PictureInformation].Picture = machines::InformationPicture();
    // A first wording: LeaveActuatorAccount sets this label and the title anew each time it leads
    // here, for an account that is missing, not checked or outside the group.
    pageLabel(
        LabelCreationText, PageAccountCreation,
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
    // This line and the next have named indexes because LeaveActuatorAccount hides both when the
    // account already exists and belongs to the group. The install task above them applies in
    // either case.
    pageLabel(LabelCreateAccount, PageInstallAccount, "- Create the account.", 720, 1620, 8535, 255);
    pageLabel(LabelAssignGroup, PageInstallAccount, "- Assign this account to the QorUsers group.", 720, 1860,
              8535, 255);
    pageLabel(55, PageInstallAccount, "N&ame:", 720, 2400, 1455, 255);
    // Without a backslash the name takes its domain from the actuator's account page; the user can
    // type DOMAIN\name to choose another.
    Texts[TextInstallName].Text = "Administrator";
    Texts[TextInstallName].MoveInto(install, 2280, 2340, 3015, 315);
    pageLabel(66, PageInstallAccount, "&Password:", 720, 2880, 1455, 255);
    Texts[TextInstallPassword].PasswordChar = "*";
    Texts[TextInstallPassword].MoveInto(install, 2280, 2820, 3015, 315);
    pageLabel(LabelInstallHint, PageInstallAccount, "", 240, 4440, 9015, 495);

    // Account Not Valid.
    Pictures[PictureExclamation].MoveInto(Frames[PageAccountNotValid], 480, 1320, 480, 480);
    Pictures[PictureExclamation].BorderStyle = 0;
    Pictures[PictureExclamation].Picture = machines::ExclamationPicture();
    // This text and the next are the ones TellInstallAccountCheck sets for refused credentials, so
    // a change of wording belongs in both places. For an account that could not be checked it puts
    // others in their place.
    pageLabel(49, PageAccountNotValid,
              "The account you specified exists. However, it does not seem to have Administrator privileges.",
              1200, 1320, 8055, 495);
    pageLabel(54, PageAccountNotValid, "This means remote install will probably not work using this account.",
              1200, 1920, 8055, 255);
    // The failed check warns and does not block: Next goes on with the same account, and
    // LeaveInstallAccount has filled the summary by then.
    pageLabel(51, PageAccountNotValid,
              "If you like to try the install, using the account credential specified anyway, click "
              "Next\rotherwise, "
              "click Back and specify different credentials.",
              1200, 2400, 8055, 495);

    // Event Source Types.
    auto& types = ListViews[ListEventSourceTypes];
    types.View = ui::lvwReport;
    // The ticks carry the choice; the highlighted row is independent of them, so moving through
    // the list does not change what will be audited.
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
    // Stays empty here; LeaveInstallAccount writes the settings each time the install account is
    // left, and widens the scroll range to suit long lines.
    ListBoxs[ListBoxSummary].MoveInto(Frames[PageSummary], 240, 1980, 9015, 2655);

    // Installing.
    ProgressBars[ProgressInstall].MoveInto(Frames[PageInstalling], 720, 2040, 8055, 375);
    pageLabel(64, PageInstalling, "This process may take several minutes.", 720, 2640, 8055, 255);

    // Completing.
    auto& done = Frames[11];
    done.BorderStyle = 0;
    done.BackColor = kWindowBackground;
    // Divides the page as Welcome does: 2520 for the picture and 6980 for the text.
    done.MoveInto(Frames[PageCompleting], 2520, 0, 6980, 5085);
    Pictures[PictureCompleting].MoveInto(Frames[PageCompleting], 0, 0, 2520, 5085);
    Labels[15].Caption = "Completing the Add Machine Wizard";
    Labels[15].FontBold = true;
    Labels[15].FontSize = 12;
    Labels[15].MoveInto(done, 240, 240, 6500, 495);
    Labels[111].Caption = "You have finished the Add Machine Wizard.";
    Labels[111].MoveInto(done, 240, 780, 6500, 255);
    // A manual install: the text and Save above the settings.
    Labels[LabelManualInstall].Caption =
        "You should install Vorlane Actuator on the following machines.\rYou will need the configuration "
        "file created "
        "here.";
    // Ends at 240 + 5280 = 5520, leaving a gap of 120 before the Save button on the same line.
    Labels[LabelManualInstall].MoveInto(done, 240, 1080, 5280, 435);
    Commands[CommandSave].Caption = "&Save";
    Commands[CommandSave].MoveInto(done, 5640, 1080, 1095, 375);
    // The settings; beside them the picture of failed installs.
    ListBoxs[ListBoxSettings].MoveInto(done, 840, 1620, 5900, 3000);
    Pictures[PictureFailedInstalls].Visible = false;
    Pictures[PictureFailedInstalls].BorderStyle = 0;
    Pictures[PictureFailedInstalls].BackColor = kWindowBackground;
    Pictures[PictureFailedInstalls].MoveInto(done, 240, 1740, 480, 480);
    // Failed installs: their list above the settings, the log's machine below.
    ListViews[ListFailedInstalls].View = ui::lvwReport;
    ListViews[ListFailedInstalls].LabelEdit = ui::lvwManual;
    ListViews[ListFailedInstalls].Visible = false;
    // Shares its left, top and width with ListBoxSettings, so it starts hidden; whoever shows it
    // has to move the settings down by more than its height of 900.
    ListViews[ListFailedInstalls].MoveInto(done, 840, 1620, 5900, 900);
    Labels[LabelLogHint].Caption =
        "To view the installation log associated with the installation of a point-of-presence, select the "
        "machine and click View Log.";
    Labels[LabelLogHint].Visible = false;
    // From here to View Log the controls lie between 3840 and 4695, while ListBoxSettings reaches
    // from 1620 to 4620. They start hidden for that reason, and the list has to be shortened
    // before they are shown.
    Labels[LabelLogHint].MoveInto(done, 240, 3840, 6500, 435);
    Labels[LabelLogMachine].Caption = "Machine:";
    Labels[LabelLogMachine].Visible = false;
    Labels[LabelLogMachine].MoveInto(done, 240, 4380, 855, 255);
    Combos[ComboLogMachine].Style = 2;
    Combos[ComboLogMachine].Visible = false;
    Combos[ComboLogMachine].MoveInto(done, 1140, 4320, 3615, 315);
    Commands[CommandViewLog].Caption = "&View Log";
    Commands[CommandViewLog].Visible = false;
    Commands[CommandViewLog].MoveInto(done, 4920, 4290, 1095, 375);
    // Makes the dialog raise an error when the user cancels it, so that a cancelled save is not
    // mistaken for one with a chosen file.
    CommonDialog1->CancelError = true;
    Labels[LabelFinish].Caption =
        "To complete the wizard and proceed with the Add Event Source Wizard, click Finish.";
    // Ends at 4710 + 375 = 5085, the very bottom of the page, so the text cannot grow downwards.
    Labels[LabelFinish].MoveInto(done, 240, 4710, 6500, 375);
    // The labels on this frame must match its window colour; a label added to it has to be listed
    // here as well.
    for (int i : {15, 111, LabelFinish, LabelManualInstall, LabelLogMachine, LabelLogHint})
        Labels[i].BackColor = kWindowBackground;
}
