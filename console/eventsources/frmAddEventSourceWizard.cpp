#include "eventsources/frmAddEventSourceWizard.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

constexpr const char* kName = "frmAddEventSourceWizard";
constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005);

// Gives the focus; a control that cannot take it (a wizard not shown) keeps it where it was.
void TryFocus(ui::Control& c) {
    try {
        c.SetFocus();
    } catch (...) {
        rt::CaptureCurrentException();
        rt::Err().Clear();
    }
}

struct PageHeader {
    uint8_t frame;
    int title, subtitle;
};

// The header template labels of each page frame.
constexpr PageHeader kHeaders[] = {
    {frmAddEventSourceWizard::FrameMachine, 29, 28},
    {frmAddEventSourceWizard::FrameType, 7, 10},
    {frmAddEventSourceWizard::FrameProperties, 12, 13},
    {frmAddEventSourceWizard::FrameSecurityLog, 45, 46},
    {frmAddEventSourceWizard::FrameAuditProfile, 8, 9},
    {frmAddEventSourceWizard::FrameProfileProperties, 40, 39},
    {frmAddEventSourceWizard::FrameAdministrator, 72, 73},
    {frmAddEventSourceWizard::FrameCollect, 15, 16},
    {frmAddEventSourceWizard::FrameDatabases, 18, 19},
};

}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::AddEventSourceWizard,
    [] { return std::shared_ptr<ui::Form>(ui::New<frmAddEventSourceWizard>()); }};

frmAddEventSourceWizard::frmAddEventSourceWizard() : FormClass(kName) {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    OptionDaily.on.Click = [this](int i) { OptionDaily_Click(i); };
    DTPickers.on.Change = [this](int i) { DTPickers_Change(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    ListViews.on.ItemCheck = [this](int i, ui::ListItem& item) { ListViews_ItemCheck(i, &item); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, &item); };
    ListViews.on.MouseUp = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseUp(i, b, s, x, y);
    };
    ListViews.on.KeyDown = [this](int i, int& k, int s) { ListViews_KeyDown(i, k, s); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
    ListViews.on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        ListViews_AfterLabelEdit(i, cancel, text);
    };

    pages_.SetFrameOf(
        [](int32_t step) { return static_cast<int32_t>(StepToFrame(static_cast<uint8_t>(step))); });
    pages_.SetCurrent([this] { return static_cast<int32_t>(m_Step); });
    pages_.SetLeave([this](int32_t step) { return LeaveStep(step); });
    pages_.SetBack([this](int32_t step) { return BackStep(step); });
    pages_.SetShow([this](int32_t from, int32_t to, core::WizardPages::Direction d) {
        ShowStep(static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                 d == core::WizardPages::Direction::Next ? DirNext : DirBack, false);
    });
}

// ====================================================================== design

void frmAddEventSourceWizard::Design() {
    Caption = "Add Event Source Wizard";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    KeyPreview = true;
    SetClientSize(7810, 5595);

    constexpr int32_t kWidth = 7810, kHeader = 870, kBar = 600, kPageHeight = 5595 - kBar;
    constexpr int32_t kPicture = 2520;

    // The button bar and the header band.
    auto& bar = Frame0[0];
    bar.BorderStyle = 0;
    bar.Move(0, kPageHeight, kWidth, kBar);
    Commands[1].Caption = "< &Back";
    Commands[2].Caption = "&Next >";
    Commands[3].Caption = "Cancel";
    Commands[2].Default = true;
    Commands[3].Cancel = true;
    for (int i = 1; i <= 3; ++i) Commands[i].MoveInto(bar, 4080 + 1215 * (i - 1), 120, 1095, 375);
    auto& header = Frame0[1];
    header.BorderStyle = 0;
    header.BackColor = kWindowBackground;
    header.Move(0, 0, kWidth, kHeader);
    Labels[4].MoveInto(header, 240, 120, 6600, 255);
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
        Frames[f].Move(kPicture, 0, kWidth - kPicture, kPageHeight);
        Frames[f].Visible = f == FrameWelcome;
    }
    // The page frames under the header.
    for (int f = FrameMachine; f <= FrameSecurityLog; ++f) {
        Frames[f].BorderStyle = 0;
        Frames[f].Move(0, kHeader, kWidth, kPageHeight - kHeader);
        Frames[f].Visible = false;
    }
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
    for (auto& [index, text] : templates) {
        Labels[index].Caption = text;
        Labels[index].Visible = false;
    }

    // Welcome, completing and unsuccessful pages.
    auto wide = [&](int label, ui::Frame& f, int32_t top, int32_t height, const char* text) {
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
    ListViews[0].MoveInto(machine, kLeft, 540, kInner, 3300);
    ListViews[0].View = ui::lvwReport;
    ListViews[0].HideSelection = false;
    ListViews[0].LabelEdit = ui::lvwManual;

    // Type page.
    auto& type = Frames[FrameType];
    Labels[6].Caption =
        "Select the type of event source you want to audit, and provide a name for the event source that "
        "will be "
        "created. Each event source on machine should get a different name.";
    Labels[6].MoveInto(type, kLeft, 120, kInner, 495);
    ListViews[4].MoveInto(type, kLeft, 660, kInner, 2580);
    ListViews[4].View = ui::lvwReport;
    ListViews[4].HideSelection = false;
    ListViews[4].LabelEdit = ui::lvwManual;
    Labels[47].Caption = "&Event Source Name:";
    Labels[47].MoveInto(type, kLeft, 3420, 1700, 255);
    Texts[TextName].MoveInto(type, kLeft + 1740, 3375, kInner - 1740, 315);

    // Properties page.
    auto& props = Frames[FrameProperties];
    Labels[11].Caption = "Define the event source properties you want, and then click Next.";
    Labels[11].MoveInto(props, kLeft, 180, kInner, 255);
    ListViews[1].MoveInto(props, kLeft, 540, kInner - 1260, 3300);
    Commands[6].Caption = "&Edit";
    Commands[6].MoveInto(props, kLeft + kInner - 1095, 540, 1095, 375);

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
    Options[OptGrantRight].MoveInto(seclog, kLeft, 1500, kInner, 375);
    Options[OptNoRight].Caption =
        "N&o, I will provide the necessary user right through some other mechanism.";
    Options[OptNoRight].MoveInto(seclog, kLeft, 1980, kInner, 375);

    // Audit profile page.
    auto& profile = Frames[FrameAuditProfile];
    Labels[21].Caption = "Select the option you want, and then click Next.";
    Labels[21].MoveInto(profile, kLeft, 120, kInner, 255);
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
    Combos[0].MoveInto(profile, kLeft + 2040, 480 + 3 * 660 + 300, 2700, 315);
    Combos[0].Enabled = false;
    Pictures[7].MoveInto(profile, kLeft + 5880, 480, 960, 960);
    Pictures[7].BorderStyle = 0;

    // Audit profile properties page.
    auto& profileProps = Frames[FrameProfileProperties];
    Labels[35].Caption = "Define audit profile properties, and then click Next.";
    Labels[35].MoveInto(profileProps, kLeft, 180, kInner, 255);
    ListViews[2].MoveInto(profileProps, kLeft, 540, kInner - 1260, 3300);
    Commands[7].Caption = "&Edit";
    Commands[7].MoveInto(profileProps, kLeft + kInner - 1095, 540, 1095, 375);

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
    Texts[TextPassword].PasswordChar = "*";
    Checks[0].Caption = "&Remember credentials for future use";
    Checks[0].MoveInto(admin, kLeft + 1560, 2460, 4200, 255);
    Checks[0].Value = ui::vbUnchecked;

    // Collect schedule page: the kinds and their sub-frames in the "Recurrence pattern" frame.
    auto& collect = Frames[FrameCollect];
    Labels[41].MoveInto(collect, kLeft, 120, kInner, 255);
    Label6[7].Caption = "Compose a load schedule, and then click Next.";
    Label6[7].MoveInto(collect, kLeft, 120, kInner, 255);
    Label6[7].Visible = false;
    for (int i : {9, 10}) {
        Frame6[i].Caption = i == 9 ? "Load" : "Collect";
        Frame6[i].BorderStyle = 0;
        Frame6[i].MoveInto(collect, kLeft, 420, 0, 0);
        Frame6[i].Visible = false;
    }
    schedule_.Design(collect, kLeft, 480);
    for (int k = 1; k <= 7; ++k) Frame6[k].Caption = "Collect";

    // GEM database page.
    auto& databases = Frames[FrameDatabases];
    Labels[20].Caption = "Select the database(s) you want, and then click Next.";
    Labels[20].MoveInto(databases, kLeft, 180, kInner, 255);
    ListViews[3].MoveInto(databases, kLeft, 540, kInner - 1620, 3300);
    ListViews[3].View = ui::lvwReport;
    ListViews[3].Checkboxes = true;
    ListViews[3].LabelEdit = ui::lvwManual;
    Commands[4].Caption = "Select &All";
    Commands[4].MoveInto(databases, kLeft + kInner - 1455, 540, 1455, 375);
    Commands[5].Caption = "&Deselect All";
    Commands[5].MoveInto(databases, kLeft + kInner - 1455, 1020, 1455, 375);

    // Chosen when loaded.
    Options[OptMedium].Value = true;
    Options[OptGrantRight].Value = true;
    Options[OptNever].Value = true;
    Frame6[8].Visible = true;
    OptionDaily[2].Value = true;
    OptionDaily[3].Value = true;
    WeekDays[0].Value = true;
}

// ====================================================================== life cycle

void frmAddEventSourceWizard::Form_Load() {
    guard_("Form_Load", [&] { InitVariables(); });
    guard_("Form_Load", [&] {
        properties_.Bind(ListViews[1], 0, core::PropertyList::NiceNames::All);
        profileProperties_.Bind(ListViews[2], 0, core::PropertyList::NiceNames::All);
        pages_.Reset();
        KillBorder(ListBoxs[0]);
        m_Step = 1;
        m_ErrorText.clear();
        m_CreatedType.clear();
        m_CreatedName.clear();
        m_LastMachine.clear();
        m_Domain.clear();
        m_InSchedulePages = false;
        m_RefillTypes = m_CreateNeeded = m_NoProfileProperties = true;
        m_ReshowCollect = m_OnFinalPage = false;
        m_LoadSchedules.clear();
        m_HasLoadSchedules = false;
        Commands[1].Enabled = false;
    });
    guard_("Form_Load", [&] {
        auto images = frmResources::instance().CurrentImageList();
        const std::pair<int, int> pictures[] = {{6, 54}, {5, 55}, {4, 56}, {3, 57}, {7, 59}};
        for (auto [picture, image] : pictures)
            if (images && images->ListImages.Count() >= image)
                Pictures[picture].Picture = images->ListImages(image).Picture();
    });
    guard_("Form_Load", [&] { RaiseCoverageTestError(); });
}

void frmAddEventSourceWizard::Form_Activate() {
    bool unloaded = false;
    guard_("Form_Activate", [&] {
        if (!m_IsMachineWizard) return;
        if (!m_Hosts) {
            unloaded = true;
            Unload();
            return;
        }
        // The start runs once: a later activation (after a message box) finds the source made.
        if (m_EvtSrc || m_CreateState != 0) return;
        if (m_Hosts->empty()) {
            unloaded = true;
            Unload();
            return;
        }
        const auto& first = m_Hosts->front();
        m_AgentMachine = first.AgentMachine;
        m_PlatformType.reset();
        SelectPlatformType(m_EvtSrcType);
        if (!m_PlatformType) {
            unloaded = true;
            Unload();
            return;
        }
        m_MachineNameProp = first.Name;
        bool exists = false;
        m_EvtSrcName = UniqueEventSourceName(m_EvtSrcType, exists);
        m_MachineCaption.clear();
        for (const auto& h : *m_Hosts)
            m_MachineCaption = PublicsVrdgui::AppendToList(m_MachineCaption, h.Name);
        AddEventSource();
    });
    if (unloaded || !IsLoaded()) return;
    guard_("Form_Activate", [&] {
        if (!m_IsMachineWizard) m_MachineCaption = m_MachineNameProp;
    });
    guard_("Form_Activate", [&] {
        if (m_Step != 1) return;
        uint8_t ignored = 0;
        GoToPage(0, DirNext, -1, ignored);
    });
}

void frmAddEventSourceWizard::Form_KeyPress(int& KeyAscii) {
    guard_("Form_KeyPress", [&] {
        if (KeyAscii == 27) {
            KeyAscii = 0;
            CancelWizard();
        }
        RaiseCoverageTestError();
    });
}

void frmAddEventSourceWizard::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        for (int i : {0, 1, 3}) ListViews[i].ListItems.Clear();
    });
    guard_.Quietly("Form_Unload", [&] { RollBack(); });
    m_EvtSrc.reset();
    m_Hosts.reset();
    m_CollectSchedule.reset();
    m_LoadSchedule.reset();
    m_LoadScheduleTemplate.reset();
    m_LoadSchedules.clear();
    m_HasLoadSchedules = false;
    ResetProperties();
}

void frmAddEventSourceWizard::CancelWizard() { Unload(); }

// ====================================================================== buttons

void frmAddEventSourceWizard::Commands_Click(int Index) {
    try {
        {
            switch (Index) {
                case 2:
                    if (m_OnFinalPage) {
                        Unload();
                    } else if (m_InSchedulePages) {
                        GoToSchedulePage(DirNext, false);
                    } else {
                        uint8_t step = m_Step;
                        GoToPage(m_Step, DirNext, -1, step);
                        if (IsLoaded()) m_Step = step;
                    }
                    break;
                case 1:
                    if (m_InSchedulePages) {
                        GoToSchedulePage(DirBack, false);
                    } else {
                        uint8_t step = m_Step;
                        GoToPage(m_Step, DirBack, -1, step);
                        if (IsLoaded()) m_Step = step;
                    }
                    break;
                case 3:
                    CancelWizard();
                    break;
                case 4:
                case 5:
                    SetAllItems(3, Index == 4, false, true);
                    m_LoadSchedules.clear();
                    m_HasLoadSchedules = false;
                    break;
                case 6:
                case 7:
                    TryFocus(ListViews[Index == 6 ? 1 : 2]);
                    StartEdit(Index == 6 ? 1 : 2);
                    break;
                default:
                    break;
            }
        }
    } catch (...) {
        rt::CaptureCurrentException();
        // An error text ends on the unsuccessful page; anything else is reported.
        if (!m_ErrorText.empty()) {
            guard_.TraceOnly("Commands_Click");
            rt::Err().Clear();
            core::CancelHourglass();
            guard_("Commands_Click", [&] { ShowErrorPage(m_ErrorText); });
        } else {
            guard_.Report("Commands_Click");
            core::CancelHourglass();
        }
    }
}

// ====================================================================== page engine

uint8_t frmAddEventSourceWizard::StepToFrame(uint8_t step) {
    static constexpr uint8_t frames[] = {0, 10, 0, 1, 2, 8, 3, 4, 7, 6, 5, 11, 12};
    return step >= 1 && step <= 12 ? frames[step] : 0;
}

frmAddEventSourceWizard::PageMove frmAddEventSourceWizard::NextPage(uint8_t step, uint8_t direction,
                                                                    const PageFlags& f) {
    const uint8_t frame = StepToFrame(step);
    const bool q = f.securityLogQuestion;
    // After the properties (or the start of a machine wizard without them).
    auto afterProperties = [&]() -> uint8_t {
        if (f.hasAuditProfile) return q ? StepSecurityLog : StepAuditProfile;
        return StepCollect;
    };
    auto afterType = [&]() -> uint8_t { return f.hasProperties ? StepProperties : afterProperties(); };
    auto welcomeLeft = [&]() -> uint8_t { return f.machineWizard ? afterType() : StepMachine; };
    // Back to the page before the properties' place.
    auto beforeProperties = [&]() -> uint8_t {
        if (f.hasProperties) return StepProperties;
        return f.machineWizard ? StepWelcome : StepType;
    };

    PageMove move;
    if (direction == DirNext) {
        move.step = static_cast<uint8_t>(step + 1);
        switch (frame) {
            case FrameWelcome:
                move.step = welcomeLeft();
                break;
            case FrameType:
                move.step = afterType();
                break;
            case FrameProperties:
                move.step = afterProperties();
                break;
            case FrameAuditProfile:
                if (!f.hasAuditProfile)
                    move.step = StepProfileProperties;
                else if (q)
                    move.step = f.noRightChosen && f.noneChosen && f.noProfileProperties ? StepCollect
                                                                                         : StepAdministrator;
                else if (f.noneChosen)
                    move.step = StepCollect;
                else
                    move.step = f.noProfileProperties ? StepAdministrator : StepProfileProperties;
                break;
            case FrameProfileProperties:
                move.step = q && f.noRightChosen ? StepCollect : StepAdministrator;
                break;
            default:
                if (f.currentStep == StepWelcome && f.machineWizard && !f.showWelcome) {
                    move.step = afterType();
                    move.firstPage = true;
                }
                break;
        }
        return move;
    }
    move.step = static_cast<uint8_t>(step - 1);
    switch (frame) {
        case FrameProperties:
            move.step = f.machineWizard ? StepWelcome : StepType;
            break;
        case FrameAuditProfile:
            move.step = q ? static_cast<uint8_t>(step - 1) : beforeProperties();
            break;
        case FrameAdministrator:
            move.step = f.noProfileProperties ? StepAuditProfile : StepProfileProperties;
            break;
        case FrameSecurityLog:
            move.step = beforeProperties();
            break;
        case FrameCollect:
            if (f.hasAuditProfile)
                move.step = f.noneChosen ? StepAuditProfile : static_cast<uint8_t>(step - 1);
            else
                move.step = beforeProperties();
            break;
        default:
            break;
    }
    return move;
}

bool frmAddEventSourceWizard::SecurityLogQuestion() const {
    return !m_Domain.empty() && m_IsRemoteEvtSrc && m_SecurityLogKind == 1;
}

frmAddEventSourceWizard::PageFlags frmAddEventSourceWizard::Flags() const {
    auto& self = const_cast<frmAddEventSourceWizard&>(*this);
    PageFlags f;
    f.currentStep = m_Step;
    f.machineWizard = m_IsMachineWizard;
    f.showWelcome = m_IsShowWelcome;
    f.hasProperties = m_HasProperties;
    f.hasAuditProfile = m_HasAuditProfile;
    f.securityLogQuestion = SecurityLogQuestion();
    f.noneChosen = self.Options[OptNone].Value();
    f.noRightChosen = self.Options[OptNoRight].Value();
    f.noProfileProperties = m_NoProfileProperties;
    return f;
}

void frmAddEventSourceWizard::GetNextPage(uint8_t step, uint8_t direction, uint8_t, uint8_t& newStep,
                                          uint8_t& newFrame) {
    PageMove move = NextPage(step, direction, Flags());
    newStep = move.step;
    newFrame = StepToFrame(newStep);
    if (move.firstPage) {
        m_Step = newStep;
        m_FirstFrame = newFrame;
    }
    if (direction == DirBack) Commands[2].Enabled = true;
}

int32_t frmAddEventSourceWizard::LeaveStep(int32_t from) {
    const auto step = static_cast<uint8_t>(from);
    const uint8_t frame = StepToFrame(step);
    if (step > 0) {
        if (!m_ErrorText.empty()) return StepUnsuccessful;
        bool ok = true;
        ProcessPage(frame, ok);
        if (!ok || m_InSchedulePages) {
            moveStep_ = step;
            return core::WizardPages::kStay;
        }
        if (!m_ErrorText.empty()) return StepUnsuccessful;
    }
    uint8_t newStep = 0, newFrame = 0;
    GetNextPage(step, DirNext, frame, newStep, newFrame);
    return newStep;
}

int32_t frmAddEventSourceWizard::BackStep(int32_t from) {
    const auto step = static_cast<uint8_t>(from);
    uint8_t newStep = 0, newFrame = 0;
    GetNextPage(step, DirBack, StepToFrame(step), newStep, newFrame);
    return newStep;
}

void frmAddEventSourceWizard::GoToPage(uint8_t step, uint8_t direction, int32_t targetFrame,
                                       uint8_t& newStep) {
    moveStep_ = step;
    if (targetFrame >= 0) {
        uint8_t s = step;
        ShowFrame(step, static_cast<uint8_t>(targetFrame), s, direction);
        newStep = s;
        return;
    }
    const int32_t to = direction == DirNext ? pages_.Next(step) : pages_.Back(step);
    newStep = to == core::WizardPages::kStay ? step : moveStep_;
}

void frmAddEventSourceWizard::ShowStep(uint8_t fromStep, uint8_t newStep, uint8_t direction, bool) {
    uint8_t s = newStep;
    ShowFrame(fromStep, StepToFrame(newStep), s, direction);
    moveStep_ = s;
}

std::string frmAddEventSourceWizard::Placeholders(std::string text) const {
    text = rt::Replace(text, "<machine>", m_MachineCaption);
    text = rt::Replace(text, "<targetmachine>", m_MachineCaption);
    return rt::Replace(text, "<eventsourcename>", m_EvtSrcName);
}

void frmAddEventSourceWizard::ShowFrame(uint8_t, uint8_t newFrame, uint8_t& newStep, uint8_t direction) {
    for (int pass = 0; pass < 2; ++pass) {
        // Show.
        if (newFrame == FrameCompleting || newFrame == FrameUnsuccessful) m_OnFinalPage = true;
        for (int32_t f : pages_.PageFrames())
            if (f != newFrame) Frames[f].Visible = false;
        Frames[newFrame].Visible = true;
        SetTabIndexes(newFrame);

        // Layout.
        if (newFrame == FrameWelcome || newFrame == FrameCompleting || newFrame == FrameUnsuccessful) {
            ShowWelcome(true);
            // Nothing lies before the welcome page.
            if (newFrame == FrameWelcome) Commands[1].Enabled = false;
        } else {
            ShowWelcome(false);
            if (newFrame == m_FirstFrame && !m_IsShowWelcome) Commands[1].Enabled = false;
        }

        // Header and buttons.
        for (const auto& h : kHeaders) {
            if (h.frame != newFrame) continue;
            Labels[4].Caption = Labels[h.title].Caption();
            std::string subtitle = Labels[h.subtitle].Caption();
            if (newFrame == FrameSecurityLog) {
                subtitle = rt::Replace(subtitle, "<domain>", Get_MachineDomainCaption());
                subtitle = rt::Replace(
                    subtitle, "<point-of-presence>",
                    m_IsRemoteEvtSrc && m_AgentMachine ? m_AgentMachine->Name() : m_MachineCaption);
            }
            Texts[TextSubtitle].Text = Placeholders(subtitle);
        }
        auto collectNextFromBack = [&] {
            if (Commands[2].Enabled()) {
                m_CollectNextSet = true;
            } else {
                m_CollectNextSet = false;
                Commands[2].Enabled = true;
            }
        };
        switch (newFrame) {
            case FrameType:
                if (Texts[TextName].Text().empty() && direction == DirNext) Commands[2].Enabled = false;
                m_Step = newStep;
                break;
            case FrameProperties:
                if (!m_HasAuditProfile && direction == DirBack) collectNextFromBack();
                m_Step = newStep;
                break;
            case FrameAuditProfile:
                Commands[2].Enabled = true;
                break;
            case FrameProfileProperties:
                if (direction == DirBack) collectNextFromBack();
                break;
            case FrameCollect:
                Labels[41].Caption = "Compose an event source collect schedule, and then click Next.";
                if (!m_CollectNextSet) {
                    Commands[2].Enabled = false;
                    m_CollectNextSet = true;
                }
                schedule_.ShowLoadPart(false);
                if (m_ReshowCollect) {
                    ShowSchedule(false, direction == DirNext);
                    m_ReshowCollect = false;
                }
                break;
            case FrameDatabases:
                if (m_IsMachineWizard) Commands[1].Enabled = true;
                break;
            case FrameCompleting:
                Commands[2].Caption = "&Finish";
                Commands[3].Enabled = false;
                Commands[1].Enabled = false;
                break;
            case FrameUnsuccessful:
                Commands[2].Caption = "&Finish";
                // Nothing lies behind the unsuccessful page.
                Commands[1].Enabled = false;
                Labels[36].Caption = m_ErrorText;
                Commands[2].Enabled = true;
                newStep = StepUnsuccessful;
                break;
            default:
                break;
        }

        if (direction == DirNext) FillFrame(newFrame);

        // A fill that set an error text: the unsuccessful page replaces the page just shown.
        if (m_ErrorText.empty() || newFrame == FrameUnsuccessful) return;
        newFrame = FrameUnsuccessful;
        newStep = StepUnsuccessful;
        direction = DirNext;
    }
}

void frmAddEventSourceWizard::ShowWelcome(bool show) {
    Pictures[0].Visible = show;
    Frame0[1].Visible = !show;
    if (!show) Commands[1].Enabled = true;
}

void frmAddEventSourceWizard::SetScheduleCaption(const std::string& caption) {
    for (int k = 1; k <= 7; ++k) Frame6[k].Caption = caption;
}

void frmAddEventSourceWizard::SetTabIndexes(uint8_t frame) {
    std::vector<ui::Control*> order;
    ui::Control* focus = &Commands[2];
    switch (frame) {
        case FrameMachine:
            order = {&Labels[3], &ListViews[0]};
            focus = &ListViews[0];
            break;
        case FrameType:
            order = {&ListViews[4], &Labels[47], &Texts[TextName]};
            focus = &ListViews[4];
            break;
        case FrameProperties:
            order = {&ListViews[1], &Commands[6]};
            focus = &ListViews[1];
            break;
        case FrameSecurityLog:
            order = {&Options[OptGrantRight], &Options[OptNoRight]};
            break;
        case FrameAuditProfile: {
            order = {&Options[OptHigh],   &Options[OptMedium], &Options[OptLow],
                     &Options[OptCustom], &Combos[0],          &Options[OptNone]};
            focus = nullptr;
            for (int o : {OptHigh, OptMedium, OptLow, OptNone, OptCustom})
                if (!focus && Options[o].Value()) focus = &Options[o];
            break;
        }
        case FrameProfileProperties:
            order = {&ListViews[2], &Commands[7]};
            focus = &ListViews[2];
            break;
        case FrameAdministrator:
            order = {&Labels[55], &Texts[TextAccount], &Labels[66], &Texts[TextPassword], &Checks[0]};
            if (rt::Trim(Texts[TextAccount].Text()).empty())
                focus = &Texts[TextAccount];
            else if (rt::Trim(Texts[TextPassword].Text()).empty())
                focus = &Texts[TextPassword];
            break;
        case FrameCollect:
            for (int k = 4; k <= 11; ++k) order.push_back(&Options[k]);
            order.push_back(&ComboMinutely.get());
            order.push_back(&Texts[TextHours]);
            order.push_back(&DTPickers[0]);
            focus = nullptr;
            break;
        case FrameDatabases:
            order = {&ListViews[3], &Commands[4], &Commands[5]};
            focus = &ListViews[3];
            break;
        default:
            break;
    }
    for (int i : {1, 2, 3}) order.push_back(&Commands[i]);
    for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex = static_cast<int32_t>(i);
    if (focus) TryFocus(*focus);
}

void frmAddEventSourceWizard::ShowErrorPage(const std::string& text) {
    m_ErrorText = text;
    uint8_t step = m_Step;
    GoToPage(m_Step, DirNext, -1, step);
    if (IsLoaded()) m_Step = step;
}

// ====================================================================== page checks

void frmAddEventSourceWizard::ProcessPage(uint8_t frame, bool& ok) {
    ok = true;
    m_ErrorText.clear();
    switch (frame) {
        case FrameMachine: {
            std::string name;
            GetSelectedValue(0, name, false, true);
            if (rt::UCase(name) != rt::UCase(m_LastMachine)) {
                if (!m_IsRemoteEvtSrc) m_AgentMachine = core::App().GetAgentByName(name);
                m_MachineNameProp = m_MachineCaption = m_LastMachine = name;
                m_RefillTypes = m_CreateNeeded = true;
            }
            break;
        }
        case FrameType:
            LeaveTypePage(ok);
            break;
        case FrameAdministrator:
            LeaveAdministratorPage();
            break;
        case FrameCollect:
            if (!m_CollectSchedule) m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
            CopyFieldsToSchedule(*m_CollectSchedule, core::SchedulePage::Collect);
            break;
        case FrameDatabases:
            GetCheckedValues(3, m_DatabaseNames, m_DatabaseCount, true);
            if (schedule_.SelectedKind() == core::SchedulePage::KindNever) {
                m_InSchedulePages = false;
                m_LoadSchedules.clear();
                m_HasLoadSchedules = false;
            } else if (!m_HasLoadSchedules) {
                InitLoadSchedules();
                core::SchedulePage::NewDefaultLoadSchedule(m_LoadScheduleTemplate);
            }
            if (!m_HasLoadSchedules) {
                FinishWizard();
                if (m_ErrorText.empty()) m_CreateState = 3;
            } else {
                m_InSchedulePages = true;
                GoToSchedulePage(DirNext, true);
            }
            break;
        default:
            break;
    }
}

void frmAddEventSourceWizard::LeaveTypePage(bool& ok) {
    auto* item = ListViews[4].SelectedItem.Raw().get();
    m_EvtSrcType = item ? item->Text() : std::string();
    m_EvtSrcName = rt::Trim(Texts[TextName].Text());
    SelectPlatformType(m_EvtSrcType);
    if (rt::UCase(m_CreatedType) == rt::UCase(m_EvtSrcType) &&
        rt::UCase(m_CreatedName) == rt::UCase(m_EvtSrcName) && !m_CreateNeeded)
        return;
    bool taken = false;
    UniqueEventSourceName(m_EvtSrcType, taken);
    auto refuse = [&] {
        ok = false;
        TryFocus(Texts[TextName]);
    };
    vrdeng50::clsNameCheck lengthCheck;
    if (!lengthCheck.IsValidLength(m_EvtSrcName)) {
        ui::MsgBox("Event Source name too long.", ui::vbExclamation);
        refuse();
        return;
    }
    vrdeng50::clsNameCheck useCheck;
    if (useCheck.IsNameInUse(m_AgentMachine, m_EvtSrcName, m_MachineNameProp))
        taken = true;
    else
        AddEventSource();
    if (!taken) return;
    if (!PublicsVrdgui::IsUnitTestMode())
        ErrorFeedback::ShowFeedback(88, "((par)" + m_EvtSrcName + "(par)" + m_MachineCaption + ")", 0,
                                    "Event Source name");
    SelectTextBox(TextName);
    refuse();
}

void frmAddEventSourceWizard::LeaveAdministratorPage() {
    if (!(Options[OptGrantRight].Value() && m_GrantRight && m_IsRemoteEvtSrc && m_SecurityLogKind == 1))
        return;
    core::Hourglass("Adding user permission on '" + m_MachineNameProp + "'...");
    // The account is trimmed, the password goes as typed.
    const std::string machine = m_AgentMachine ? m_AgentMachine->Name() : std::string();
    m_GrantAnswer = core::App().GrantSecurityLogRight(machine, rt::Trim(Texts[TextAccount].Text()),
                                                      Texts[TextPassword].Text());
    // Kept for the completing page: a grant the server did not give is no success.
    if (!*m_GrantAnswer)
        m_Warnings.push_back("The security event log right was not granted on '" + machine + "'.");
    m_GrantRight = false;
    core::EndHourglass();
}

void frmAddEventSourceWizard::FillFrame(uint8_t frame) {
    guard_.Quietly("FillFrame", [&] {
        switch (frame) {
            case FrameMachine:
                if (ListViews[0].ColumnHeaders.Count() == 0) {
                    ListViews[0].ColumnHeaders.Add(-1, {}, "Host Name", ListViews[0].Width() - 60);
                    ListViews[0].SmallIcons = frmResources::instance().CurrentImageList();
                    FillMachines(0);
                }
                break;
            case FrameType:
                if (m_RefillTypes) {
                    m_RefillTypes = false;
                    FillEvtSrcTypes();
                }
                break;
            case FrameProperties:
                FillProperties(m_EvtSrcType, m_EvtSrcName);
                break;
            case FrameAuditProfile:
                if (!Options[OptCustom].Value()) FillCustomProfiles(false);
                break;
            case FrameProfileProperties:
                FillAuditProfileProperties();
                break;
            case FrameAdministrator:
                FillAdministratorPage();
                break;
            case FrameCollect:
                if (ComboMonthDays->ListCount() == 0) {
                    schedule_.FillLists();
                    schedule_.SetLastHoursText(rt::Trim(Texts[TextHours].Text()));
                    ShowSchedule(false, true);
                }
                break;
            case FrameDatabases:
                if (ListViews[3].ListItems.Count() == 0)
                    FillDatabases();
                else
                    UpdateDatabaseNext(3, nullptr, false);
                break;
            case FrameCompleting:
                FillSummary();
                break;
            default:
                break;
        }
    });
}

void frmAddEventSourceWizard::FillAdministratorPage() {
    for (int i : {75, 42, 43, 37}) Labels[i].Visible = false;
    const bool none = Options[OptNone].Value();
    if (Options[OptGrantRight].Value())
        Labels[none ? 42 : 43].Visible = true;
    else
        Labels[37].Visible = true;
    Texts_Change(TextAccount);
    Checks[0].Visible = !none && m_HasAuditProfile;
}

// ====================================================================== control events

void frmAddEventSourceWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        if (Index == OptCustom) {
            if (Combos[0].ListCount() == 0) FillCustomProfiles(true);
            Combos[0].Enabled = Combos[0].ListCount() > 0;
        } else if (Index == OptHigh || Index == OptMedium || Index == OptLow || Index == OptNone) {
            Combos[0].Enabled = false;
        } else if (Index >= 4 && Index <= 11) {
            schedule_.ChooseKind(Index);
        }
    });
}

void frmAddEventSourceWizard::OptionDaily_Click(int Index) {
    guard_.Quietly("OptionDaily_Click", [&] {
        if (Index == 3) Combos[1].Enabled = false;
        if (Index == 4) Combos[1].Enabled = true;
    });
}

void frmAddEventSourceWizard::DTPickers_Change(int Index) {
    guard_("DTPickers_Change", [&] {
        if (Index == 0) schedule_.ValidateScheduleFields(TextHours);
        RaiseCoverageTestError();
    });
}

void frmAddEventSourceWizard::ListViews_ColumnClick(int Index, ui::ColumnHeader*) {
    guard_("ListViews_ColumnClick", [&] {
        if (Index == 1) return;
        auto& l = ListViews[Index];
        l.SortOrder = l.SortOrder() == ui::lvwAscending ? ui::lvwDescending : ui::lvwAscending;
        l.Sorted = true;
    });
}

void frmAddEventSourceWizard::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        if (Index == 1 || Index == 2) m_EditOnMouseUp = true;
    });
}

void frmAddEventSourceWizard::ListViews_ItemCheck(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemCheck", [&] { UpdateDatabaseNext(static_cast<uint8_t>(Index), Item, true); });
}

void frmAddEventSourceWizard::ListViews_ItemClick(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemClick", [&] {
        if (!Item) return;
        if (Index == 4) {
            bool exists = false;
            Texts[TextName].Text = UniqueEventSourceName(Item->Text(), exists);
        } else if (Index == 1 || Index == 2) {
            int32_t& last = Index == 1 ? m_LastPropertyItem : m_LastProfileItem;
            if (Item->Index() != last)
                last = Item->Index();
            else
                m_EditOnMouseUp = true;
        }
    });
}

void frmAddEventSourceWizard::ListViews_MouseUp(int Index, int Button, int, float, float) {
    guard_("ListViews_MouseUp", [&] {
        if ((Index == 1 || Index == 2) && Button == ui::vbLeftButton && m_EditOnMouseUp) {
            m_EditOnMouseUp = false;
            StartEdit(Index);
        }
    });
}
