// The Add Event Source Wizard's design: the header band, the pages and their
// controls, the buttons.
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "eventsources/frmAddEventSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

// Builds the wizard's fixed layout and opening state, with no data filled in. Every page is a
// frame stacked in one of two places: the welcome-style frames beside the large picture, or the
// working pages between header band and button bar. Moving between pages is therefore a matter of
// visibility, not of creating controls. Header texts wait in hidden labels with their placeholders
// unfilled, and the recurrence controls are laid out by the shared schedule page object. Default
// choices are set last, once the option buttons shown here have been moved into their frames.
constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005);

}  // namespace

// ====================================================================== design

void frmAddEventSourceWizard::Design() {
    Caption = "Add Event Source Wizard";
    SetFixedDialog();
    // Lets the form see keystrokes before the focused control does, which Form_KeyPress needs in
    // order to work whichever control has the focus.
    KeyPreview = true;
    // The same two numbers are repeated in kWidth and kPageHeight below. Change them together, or
    // the button bar and the frames no longer fit the window.
    SetClientSize(7810, 5595);

    // Pages end where the bar starts: 5595 - 600 gives a page height of 4995.
    constexpr int32_t kWidth = 7810, kHeader = 870, kBar = 600, kPageHeight = 5595 - kBar;
    constexpr int32_t kPicture = 2520;

    // The button bar and the header band.
    auto& bar = Frame0[0];
    bar.BorderStyle = 0;
    bar.Move(0, kPageHeight, kWidth, kBar);
    Commands[CommandBack].Caption = "< &Back";
    Commands[CommandNext].Caption = "&Next >";
    Commands[CommandCancel].Caption = "Cancel";
    // Enter presses Next and Esc presses Cancel, unless the focused control takes the key itself.
    Commands[CommandNext].Default = true;
    Commands[CommandCancel].Cancel = true;
    // The step of 1215 is the button width of 1095 plus a gap of 120, so the buttons start at
    // 4080, 5295 and 6510. The last ends at 7605, inside the width of 7810. The loop relies on
    // Back, Next and Cancel being numbers 1 to 3.
    for (int i = 1; i <= 3; ++i) Commands[i].MoveInto(bar, 4080 + 1215 * (i - 1), 120, 1095, 375);
    auto& header = Frame0[1];
    header.BorderStyle = 0;
    header.BackColor = kWindowBackground;
    header.Move(0, 0, kWidth, kHeader);
    Labels[4].MoveInto(header, 240, 120, 6600, 255);
    // The subtitle is a text box dressed as a label: no border, read-only, out of the tab order
    // and in the header's own colour. MultiLine lets a long question wrap within the 435 of
    // height.
    Texts[TextSubtitle].MoveInto(header, 480, 390, 6360, 435);
    Texts[TextSubtitle].BorderStyle = 0;
    Texts[TextSubtitle].Locked = true;
    Texts[TextSubtitle].MultiLine = true;
    Texts[TextSubtitle].TabStop = false;
    Texts[TextSubtitle].BackColor = kWindowBackground;
    Pictures[1].MoveInto(header, 7020, 120, 600, 600);
    Pictures[1].BorderStyle = 0;

    // The welcome layout: the large picture and frames 10 to 12 beside it.
    Pictures[0].Move(0, 0, kPicture, kPageHeight);
    Pictures[0].BorderStyle = 0;
    for (int f : {FrameWelcome, FrameCompleting, FrameUnsuccessful}) {
        Frames[f].BorderStyle = 0;
        // These frames start at the top of the window, so they share space with the header band,
        // which the other pages leave free. Each is 7810 - 2520 = 5290 wide.
        Frames[f].Move(kPicture, 0, kWidth - kPicture, kPageHeight);
        // All three occupy the same rectangle, so just one may be visible at a time; the welcome
        // frame is the one to begin with.
        Frames[f].Visible = f == FrameWelcome;
    }
    // The page frames under the header.
    for (int f = FrameMachine; f <= FrameSecurityLog; ++f) {
        // Frames 0 to 8 are numbered without a gap, which this loop needs. The array has no frame
        // 9, so the range can't simply be extended to reach the welcome layout.
        Frames[f].BorderStyle = 0;
        // The height is 4995 - 870 = 4125. Controls placed on a page must end above that, as the
        // lists do at 540 + 3300 = 3840.
        Frames[f].Move(0, kHeader, kWidth, kPageHeight - kHeader);
        Frames[f].Visible = false;
    }
    // kInner leaves the same margin on both sides: 7810 - 960 = 6850, so a page's content runs
    // from 480 to 7330.
    constexpr int32_t kLeft = 480, kInner = kWidth - 2 * kLeft;

    // Hidden template labels of the headers.
    const std::pair<int, const char*> templates[] = {
        {29, "Choose a Machine"},
        {28, "On which machine does the application run that you want to audit?"},
        {7, "Choose Event Source Type"},
        {10, "Which event source type do you want to audit on <machine>?"},
        {12, "Define Event Source Properties"},
        {13, "How should the <eventsourcename> event source for <machine> be configured?"},
        {45, "Access to Security Event Log"},
        {46,
         "Do you want Vorlane to give the user account in <domain> under which the actuator on "
         "<point-of-presence> runs permission to access the security event log on <targetmachine>?"},
        {8, "Choose an Audit Policy Profile"},
        {9, "Which security level do you want to apply to the <eventsourcename> event source for <machine>?"},
        {40, "Define Audit Profile Properties"},
        {39,
         "How should the audit profile for the <eventsourcename> event source on <machine> be configured?"},
        {72, "Administrator Account Information"},
        {73,
         "Which account should be used to apply the required audit settings for <eventsourcename> on the "
         "target machine <machine>?"},
        {15, "Choose a Collect Schedule"},
        {16,
         "How frequently do you want to collect data from the <eventsourcename> event source on <machine>?"},
        {30, "Choose a Load Schedule"},
        {31, "How frequently do you want to load data from <eventsourcename> on <machine> into <GEMdb>?"},
        {18, "Choose a GEM Database"},
        {19,
         "Into which database should data from the <eventsourcename> event source on <machine> be loaded?"},
    };
    // The entries run in pairs, a page's title and then its question. Marks such as <machine> are
    // stored literally and need replacing before display. Label numbers have gaps (there is no 5
    // or 38), so a new entry also needs its number in the Labels list of the header.
    for (auto& [index, text] : templates) {
        Labels[index].Caption = text;
        Labels[index].Visible = false;
    }

    // Welcome, completing and unsuccessful pages.
    auto wide = [&](int label, ui::Frame& f, int32_t top, int32_t height, const char* text) {
        // Inside a frame 5290 wide, the width of 4810 leaves 240 free on each side. Only the
        // vertical place differs between these labels.
        Labels[label].Caption = text;
        Labels[label].MoveInto(f, 240, top, kWidth - kPicture - 480, height);
    };
    wide(0, Frames[FrameWelcome], 240, 735, "Welcome to the Add Event Source Wizard");
    Labels[0].FontSize = 14;
    Labels[0].FontBold = true;
    wide(1, Frames[FrameWelcome], 1200, 615,
         "This wizard helps you to configure the retrieval process of audit data.");
    wide(2, Frames[FrameWelcome], 4440, 255, "To continue, click Next.");
    wide(24, Frames[FrameCompleting], 240, 735, "Completing the Add Event Source Wizard");
    Labels[24].FontSize = 14;
    Labels[24].FontBold = true;
    wide(23, Frames[FrameCompleting], 1080, 255, "You have successfully defined an event source.");
    // Ends at 1440 + 2760 = 4200, clear of the closing line at 4440. The error label of the
    // unsuccessful page uses the same area.
    ListBoxs[0].MoveInto(Frames[FrameCompleting], 240, 1440, kWidth - kPicture - 480, 2760);
    wide(17, Frames[FrameCompleting], 4440, 255, "To close this wizard, click Finish.");
    wide(26, Frames[FrameUnsuccessful], 240, 735, "Unsuccessful Ending of the Add Event Source Wizard");
    Labels[26].FontSize = 14;
    Labels[26].FontBold = true;
    wide(25, Frames[FrameUnsuccessful], 1080, 255, "There were error(s):");
    wide(36, Frames[FrameUnsuccessful], 1440, 2760, "");
    wide(27, Frames[FrameUnsuccessful], 4440, 255, "To close this wizard, click Finish.");

    // Machine page.
    auto& machine = Frames[FrameMachine];
    Labels[3].Caption = "Select the machine you want, and then click Next.";
    Labels[3].MoveInto(machine, kLeft, 180, kInner, 255);
    ListViews[ListMachines].MoveInto(machine, kLeft, 540, kInner, 3300);
    ListViews[ListMachines].View = ui::lvwReport;
    // Keeps the chosen machine highlighted when the focus moves to a button, so the user still
    // sees what Next will act on.
    ListViews[ListMachines].HideSelection = false;
    // Stops a click on a selected row from opening its text for editing; the rows here are for
    // choosing only.
    ListViews[ListMachines].LabelEdit = ui::lvwManual;

    // Type page.
    auto& type = Frames[FrameType];
    Labels[6].Caption =
        "Select the type of event source you want to audit, and provide a name for the event source that "
        "will be "
        "created. Each event source on machine should get a different name.";
    Labels[6].MoveInto(type, kLeft, 120, kInner, 495);
    ListViews[ListTypes].MoveInto(type, kLeft, 660, kInner, 2580);
    ListViews[ListTypes].View = ui::lvwReport;
    ListViews[ListTypes].HideSelection = false;
    ListViews[ListTypes].LabelEdit = ui::lvwManual;
    Labels[47].Caption = "&Event Source Name:";
    // Set 45 lower than its text box so that the caption lines up with the text inside the box.
    // The label comes just before the box so its access key can lead there.
    Labels[47].MoveInto(type, kLeft, 3420, 1700, 255);
    Texts[TextName].MoveInto(type, kLeft + 1740, 3375, kInner - 1740, 315);

    // Properties page.
    auto& props = Frames[FrameProperties];
    Labels[11].Caption = "Define the event source properties you want, and then click Next.";
    Labels[11].MoveInto(props, kLeft, 180, kInner, 255);
    // The 1260 taken off the width makes room for the Edit button: the list ends at 6070 and the
    // button runs from 6235 to 7330. Unlike the machine list, no view or label-edit mode is set
    // for it here.
    ListViews[ListProperties].MoveInto(props, kLeft, 540, kInner - 1260, 3300);
    Commands[CommandEditProperty].Caption = "&Edit";
    Commands[CommandEditProperty].MoveInto(props, kLeft + kInner - 1095, 540, 1095, 375);

    // Security log page.
    auto& seclog = Frames[FrameSecurityLog];
    Labels[44].Caption =
        "To read the Windows security event log, the special user right 'Manage auditing and security log' "
        "is "
        "required on the target machine. Vorlane can automatically acquire this user right. Do you want "
        "Vorlane "
        "to do this? If you do, you will be asked to provide Administrator credentials on the target machine "
        "later on.";
    Labels[44].MoveInto(seclog, kLeft, 180, kInner, 1095);
    Options[OptGrantRight].Caption = "&Yes, automatically acquire the necessary user right (recommended).";
    // Both answers go into this page's own frame, which makes them a pair that excludes each other
    // without disturbing the Options buttons on other pages.
    Options[OptGrantRight].MoveInto(seclog, kLeft, 1500, kInner, 375);
    Options[OptNoRight].Caption =
        "N&o, I will provide the necessary user right through some other mechanism.";
    Options[OptNoRight].MoveInto(seclog, kLeft, 1980, kInner, 375);

    // Audit profile page.
    auto& profile = Frames[FrameAuditProfile];
    Labels[21].Caption = "Select the option you want, and then click Next.";
    Labels[21].MoveInto(profile, kLeft, 120, kInner, 255);
    // One row of the page. A picture of -1 means the level has none. The explanation label is held
    // by pointer because Custom uses the single control Label1 while the others come from the
    // Labels array.
    struct Level {
        int option;
        const char* caption;
        int picture;
        ui::Label* text;
        const char* explanation;
    };
    const Level levels[] = {
        {OptHigh, "&High", 6, &Labels[14], "Recommended for systems that contain confidential information."},
        {OptMedium, "&Medium", 5, &Labels[22], "Recommended for most cases."},
        {OptLow, "&Low", 4, &Labels[32],
         "Recommended for production servers where performance and disk space are critical."},
        {OptCustom, "&Custom", 3, &*Label1, "Apply custom audit settings to the machine."},
        {OptNone, "N&one", -1, &Labels[33], "Do not change the current audit settings on the machine."},
    };
    int32_t top = 480;
    // Rows are 660 apart, so the tops are 480, 1140, 1800, 2460 and 3120 in the order of the
    // table.
    for (const auto& l : levels) {
        Options[l.option].Caption = l.caption;
        Options[l.option].MoveInto(profile, kLeft + 600, top, 1335, 255);
        l.text->Caption = l.explanation;
        l.text->MoveInto(profile, kLeft + 2040, top, 3720, 495);
        if (l.picture >= 0) {
            Pictures[l.picture].MoveInto(profile, kLeft, top - 60, 480, 480);
            Pictures[l.picture].BorderStyle = 0;
        }
        top += 660;
    }
    Combos[0].Style = 2;
    // The 3 is Custom's position in the levels table: 480 + 3 * 660 + 300 = 2760, under the Custom
    // button and ending at 3075, before None at 3120. Reordering the table means changing it too.
    Combos[0].MoveInto(profile, kLeft + 2040, 480 + 3 * 660 + 300, 2700, 315);
    // Matches the Medium level preset at the end: the list of custom profiles has no use until
    // Custom is chosen.
    Combos[0].Enabled = false;
    Pictures[7].MoveInto(profile, kLeft + 5880, 480, 960, 960);
    Pictures[7].BorderStyle = 0;
    // Its small shield stood alone at the page's edge, beside the levels' own pictures: not shown.
    Pictures[7].Visible = false;

    // Audit profile properties page.
    auto& profileProps = Frames[FrameProfileProperties];
    Labels[35].Caption = "Define audit profile properties, and then click Next.";
    Labels[35].MoveInto(profileProps, kLeft, 180, kInner, 255);
    ListViews[ListProfileProperties].MoveInto(profileProps, kLeft, 540, kInner - 1260, 3300);
    Commands[CommandEditProfileProperty].Caption = "&Edit";
    Commands[CommandEditProfileProperty].MoveInto(profileProps, kLeft + kInner - 1095, 540, 1095, 375);

    // Administrator page.
    auto& admin = Frames[FrameAdministrator];
    Labels[37].Caption =
        "Please provide Administrator credentials for the target machine. These credentials are needed every "
        "time you choose to apply a different audit profile to the event source. You have the option to let "
        "Vorlane remember the credentials for future use.";
    Labels[42].Caption =
        "Please provide administrator credentials for the target machine. These credentials will be used to "
        "acquire the necessary user right on the target machine. They will not be stored.";
    Labels[43].Caption =
        "Please provide administrator credentials for the target machine. These credentials will be used "
        "initially to acquire the necessary user right on the target machine and to apply the chosen audit "
        "profile. Later, they will be needed every time you choose to apply a different audit profile to the "
        "event source. You have the option to let Vorlane remember the credentials for future use.";
    // Four alternative explanations share one rectangle, so at most one may be shown. By their
    // texts, 37 is for applying a profile, 42 for acquiring the user right, and 43 for both.
    for (int i : {37, 42, 43, 75}) {
        Labels[i].MoveInto(admin, kLeft, 180, kInner, 1095);
        Labels[i].Visible = false;
    }
    Labels[55].Caption = "&Account name:";
    Labels[55].MoveInto(admin, kLeft, 1500, 1500, 255);
    Texts[TextAccount].MoveInto(admin, kLeft + 1560, 1455, 3000, 315);
    Texts[TextAccount].Text = "Administrator";
    Labels[66].Caption = "&Password:";
    Labels[66].MoveInto(admin, kLeft, 1980, 1500, 255);
    Texts[TextPassword].MoveInto(admin, kLeft + 1560, 1935, 3000, 315);
    // Masks only what is displayed; the Text property still holds the password as typed.
    Texts[TextPassword].PasswordChar = "*";
    Checks[0].Caption = "&Remember credentials for future use";
    Checks[0].MoveInto(admin, kLeft + 1560, 2460, 4200, 255);
    Checks[0].Value = ui::vbUnchecked;

    // Collect schedule page: the kinds and their sub-frames in the "Recurrence pattern" frame.
    auto& collect = Frames[FrameCollect];
    Labels[41].MoveInto(collect, kLeft, 120, kInner, 255);
    Label6[7].Caption = "Compose a load schedule, and then click Next.";
    // The collect frame also carries the load schedule's prompt, in the same place as Labels[41].
    // Whoever shows one must hide the other.
    Label6[7].MoveInto(collect, kLeft, 120, kInner, 255);
    Label6[7].Visible = false;
    for (int i : {9, 10}) {
        Frame6[i].Caption = i == 9 ? "Load" : "Collect";
        Frame6[i].BorderStyle = 0;
        // Zero size and hidden, so these two frames are never seen as placed here; what they hold
        // is the pair of captions, Load and Collect.
        Frame6[i].MoveInto(collect, kLeft, 420, 0, 0);
        Frame6[i].Visible = false;
    }
    // Works on the control arrays passed to schedule_ in the class definition. That is why Options
    // 4 to 11, the date pickers and the weekday buttons are not positioned anywhere in this
    // method.
    schedule_.Design(collect, kLeft, 480);
    // Starts the sub-frames with the collect caption, the same word that Frame6[10] holds.
    for (int k = 1; k <= 7; ++k) Frame6[k].Caption = "Collect";

    // GEM database page.
    auto& databases = Frames[FrameDatabases];
    Labels[20].Caption = "Select the database(s) you want, and then click Next.";
    Labels[20].MoveInto(databases, kLeft, 180, kInner, 255);
    ListViews[ListDatabases].MoveInto(databases, kLeft, 540, kInner - 1620, 3300);
    ListViews[ListDatabases].View = ui::lvwReport;
    // Several databases can be chosen, so the check marks carry the choice rather than the
    // highlighted row.
    ListViews[ListDatabases].Checkboxes = true;
    ListViews[ListDatabases].LabelEdit = ui::lvwManual;
    Commands[CommandSelectAll].Caption = "Select &All";
    // The list ends at 5710 and the buttons start at 480 + 6850 - 1455 = 5875, so they share the
    // right edge of 7330 with the Edit buttons of other pages.
    Commands[CommandSelectAll].MoveInto(databases, kLeft + kInner - 1455, 540, 1455, 375);
    Commands[CommandClearAll].Caption = "&Deselect All";
    Commands[CommandClearAll].MoveInto(databases, kLeft + kInner - 1455, 1020, 1455, 375);

    // Chosen when loaded.
    Options[OptMedium].Value = true;
    Options[OptGrantRight].Value = true;
    Options[OptNever].Value = true;
    Frame6[8].Visible = true;
    OptionDaily[2].Value = true;
    OptionDaily[3].Value = true;
    WeekDays[0].Value = true;
}
