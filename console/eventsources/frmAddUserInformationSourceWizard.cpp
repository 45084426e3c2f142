#include "eventsources/frmAddUserInformationSourceWizard.h"

#include <set>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Engine.h"
#include "eventsources/CreatedSourceShown.h"
#include "frame/frmResources.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"

using vrdeng50::clsAgent;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

namespace {

const frame::WindowRegistration registration{
    frame::wnd::AddUserInformationSourceWizard,
    [] { return std::shared_ptr<ui::Form>(frmAddUserInformationSourceWizard::instancePtr()); }};

constexpr const char* kModule = "frmAddUserInformationSourceWizard";
constexpr const char* kTypeTemplate =
    "From which application should User Information be collected on <machine> (<operating system>)?";
constexpr const char* kPropertyTemplate =
    "How should the <userinformationsourcename> User Information Source for <machine> be configured?";
constexpr const char* kScheduleTemplate =
    "How frequently do you want to collect User Information from the <userinformationsourcename> User "
    "Information Source on <machine>?";
constexpr int kKeyF2 = 113;
constexpr int32_t kHScrollBit = 1 << 20, kVScrollBit = 1 << 21;

bool IEqual(std::string_view a, std::string_view b) { return rt::LCase(a) == rt::LCase(b); }

void FocusIfAble(ui::Control& c) {
    try {
        c.SetFocus();
    } catch (const rt::Error&) {
        rt::Err().Clear();
    }
}

void SetLabel(ui::Label& l, ui::Control& in, const std::string& caption, int32_t left, int32_t top,
              int32_t width, int32_t height = 255) {
    l.Caption = caption;
    l.Container = ui::Ref<ui::Control>(in);
    l.Move(left, top, width, height);
    if (height > 255) l.WordWrap = true;
}

void PlaceIn(ui::Control& c, ui::Control& in, int32_t left, int32_t top, int32_t width, int32_t height) {
    c.Container = ui::Ref<ui::Control>(in);
    c.Move(left, top, width, height);
}

}  // namespace

frmAddUserInformationSourceWizard::frmAddUserInformationSourceWizard()
    : FormClass("frmAddUserInformationSourceWizard"),
      pages_(*this, Frames, {10, 0, 1, 2, 3, 11, 12}),
      schedule_({Options, 1, Frame6, ComboMinutely, ComboMonthDays, nullptr, 0, Texts, TextHours, DTPickers,
                 OptionDaily, WeekDays, Labels, 100, Commands, CmdNext},
                core::SchedulePage::Features::UserInformation()) {
    static constexpr int32_t kFrameOf[] = {10, 0, 1, 2, 3, 11, 12};
    pages_.SetFrameOf([](int32_t step) { return step >= 0 && step <= 6 ? kFrameOf[step] : step; });
    pages_.SetCurrent([this] { return m_CurrentStep; });
    pages_.SetBusyMarker([this](bool on) {
        if (Commands.Exists(CmdNext)) Commands[CmdNext].Tag = on ? "1" : "";
    });
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, &item); };
    ListViews.on.KeyDown = [this](int i, int& k, int s) { ListViews_KeyDown(i, k, s); };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    ListViews.on.MouseUp = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseUp(i, b, s, x, y);
    };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& c) { ListViews_BeforeLabelEdit(i, c); };
    ListViews.on.AfterLabelEdit = [this](int i, bool& c, std::string& s) {
        ListViews_AfterLabelEdit(i, c, s);
    };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.Click = [this](int i) { Texts_Click(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    DTPickers.on.Change = [this](int i) { DTPickers_Change(i); };
}

// ---- the window protocol ------------------------------------------------------------------

void frmAddUserInformationSourceWizard::MachineName(const std::string& name) {
    m_Machine = core::App().GetAgentByName(name);
    m_MachineName = name;
    if (m_Machine) m_OSType = m_Machine->OSType();
}

void frmAddUserInformationSourceWizard::Init(const std::shared_ptr<clsAgent>& machine) {
    m_Machine = machine;
    m_OSType = machine ? machine->OSType() : nullptr;
}

bool frmAddUserInformationSourceWizard::SimulatedErrorDue() {
    if (!PublicsVrdgui::IsUnitTestMode()) return false;
    auto& app = core::App();
    return app.SimulatedErrorArmed() && app.SimulatedErrorSuppressed() == 0;
}

void frmAddUserInformationSourceWizard::SimulatedErrorPreamble() {
    if (SimulatedErrorDue()) rt::Raise(core::App().SimulatedErrorNumber());
}

// ---- design ----------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Design() {
    Caption = "Add User Information Source Wizard";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    Width = kWidth;
    Height = kHeight;

    auto& side = Pictures[0];
    side.Move(0, 0, 2295, 5040);
    side.BorderStyle = 0;
    auto& header = Frame0[1];
    header.BorderStyle = 0;
    header.Move(0, 0, kWidth - 120, 915);
    SetLabel(Labels[4], header, "", 240, 120, 6495);
    Labels[4].FontBold = true;
    auto& question = Texts[TextQuestion];
    PlaceIn(question, header, 480, 420, 6255, 435);
    question.Locked = true;
    question.BorderStyle = 0;
    question.MultiLine = true;
    PlaceIn(Pictures[1], header, 6840, 120, 735, 675);
    Pictures[1].BorderStyle = 0;

    const int32_t buttonsTop = 5160;
    const char* captions[] = {"", "< &Back", "&Next >", "Cancel"};
    for (int c = CmdBack; c <= CmdCancel; ++c) {
        Commands[c].Caption = captions[c];
        Commands[c].Move(3975 + 1245 * (c - 1), buttonsTop, 1155, 375);
    }
    Commands[CmdNext].Default = true;
    Commands[CmdCancel].Cancel = true;
    DesignPages();
}

void frmAddUserInformationSourceWizard::DesignPages() {
    // The welcome, completion and failure pages beside the side picture.
    for (int f : {10, 11, 12}) {
        Frames[f].BorderStyle = 0;
        Frames[f].Move(2415, 120, 5295, 4920);
        Frames[f].Visible = f == 10;
    }
    auto& welcome = Frames[10];
    SetLabel(Labels[0], welcome, "Welcome to the Add User Information Source Wizard", 120, 120, 5055, 615);
    Labels[0].FontBold = true;
    SetLabel(Labels[1], welcome,
             "This wizard helps you to configure the retrieval of user information to enhance audit reports.",
             120, 960, 5055, 615);
    SetLabel(Labels[2], welcome, "To continue, click Next.", 120, 4440, 5055);

    auto& done = Frames[11];
    SetLabel(Labels[18], done, "Completing the Add User Information Source Wizard", 120, 120, 5055, 615);
    Labels[18].FontBold = true;
    SetLabel(Labels[19], done, "You have successfully defined a User Information Source.", 120, 960, 5055);
    PlaceIn(Texts[TextSummary], done, 120, 1440, 5055, 315);
    Texts[TextSummary].Locked = true;
    Texts[TextSummary].BorderStyle = 0;
    SetLabel(Labels[17], done, "", 120, 1800, 5055);
    SetLabel(Labels[33], done, "", 120, 2160, 5055, 495);
    SetLabel(Labels[20], done, "To close this wizard, click Finish.", 120, 4440, 5055);

    auto& failed = Frames[12];
    SetLabel(Labels[21], failed, "Could not Create a User Information Source", 120, 120, 5055, 615);
    Labels[21].FontBold = true;
    SetLabel(Labels[22], failed, "There were error(s):", 120, 960, 5055);
    SetLabel(Labels[36], failed, "", 120, 1320, 5055, 2895);
    SetLabel(Labels[23], failed, "To close this wizard, click Finish.", 120, 4440, 5055);

    // The inner pages under the header band.
    for (int f : {0, 1, 2, 3}) {
        Frames[f].BorderStyle = 0;
        Frames[f].Move(120, 1035, kWidth - 360, 3975);
        Frames[f].Visible = false;
    }
    // The hidden templates of the header texts.
    struct Template {
        int title, question;
        const char* titleText;
        const char* questionText;
    };
    for (auto t :
         {Template{3, 9, "Choose a Machine", "From which machine should user information be collected?"},
          Template{6, 7, "Choose a User Information Source", kTypeTemplate},
          Template{10, 11, "Define User Information Source Properties", kPropertyTemplate},
          Template{12, 13, "Choose a Collect Schedule", kScheduleTemplate}}) {
        Labels[t.title].Caption = t.titleText;
        Labels[t.title].Visible = false;
        Labels[t.question].Caption = t.questionText;
        Labels[t.question].Visible = false;
    }
    auto report = [&](ui::ListView& list, ui::Frame& in, int32_t top, int32_t width, int32_t height) {
        PlaceIn(list, in, 120, top, width, height);
        list.View = ui::lvwReport;
        list.HideSelection = false;
        list.FullRowSelect = true;
        list.LabelEdit = ui::lvwManual;
    };
    auto& machines = Frames[0];
    report(ListViews[ListMachines], machines, 120, 7200, 3135);
    SetLabel(Labels[5], machines, "Select the machine you want, then click Next.", 120, 3480, 7200);

    auto& types = Frames[1];
    report(ListViews[ListTypes], types, 120, 7200, 2535);
    SetLabel(Labels[8], types, "N&ame:", 120, 2895, 735);
    PlaceIn(Texts[TextName], types, 960, 2835, 6360, 315);
    SetLabel(Labels[14], types, "Select the type of user information source you want, then click Next.", 120,
             3480, 7200);

    auto& props = Frames[2];
    report(ListViews[ListProperties], props, 120, 6000, 3135);
    PlaceIn(Commands[CmdEdit], props, 6240, 120, 1095, 375);
    Commands[CmdEdit].Caption = "&Edit";
    SetLabel(Labels[15], props, "To define properties select an item and click Edit, and then click Next.",
             120, 3480, 7200);

    auto& collect = Frames[3];
    schedule_.Design(collect, 120, 120);
    SetLabel(Labels[16], collect, "Compose a user information source collect schedule, then click Next.", 120,
             3480, 7200);
}

// ---- loading ------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Form_Load() {
    // Each step goes on after a failure of the one before.
    guard_("Form_Load", [&] { SimulatedErrorPreamble(); });
    guard_("Form_Load", [&] {
        pages_.Reset();
        InitWizardObjects();
    });
    guard_("Form_Load", [&] {
        Width = kWidth;
        Height = kHeight;
        Frame0[1].Move(Pictures[0].Left(), 0);
        for (int f : {11, 12})
            Frames[f].Move(Frames[10].Left(), Frames[10].Top(), Frames[10].Width(), Frames[10].Height());
        for (int f : {1, 2, 3}) {
            Frames[f].Move(Frames[0].Left(), Frames[0].Top(), Frames[0].Width(), Frames[0].Height());
            Frames[f].Visible = false;
        }
        schedule_.PlaceKindFramesAt(core::SchedulePage::KindFrequently);
    });
    guard_("Form_Load", [&] { ShowPageHeader(false); });
    guard_("Form_Load", [&] {
        FillMinutesCombo(*ComboMinutely, 60, 5, 30);
        ComboMinutely->Text = "30";
        FillMonthDays();
        DTPickers[core::SchedulePage::PickAnnualDate].Value = rt::Now();
        DTPickers[core::SchedulePage::PickOnceDate].Value = rt::Now();
    });
    guard_("Form_Load", [&] {
        properties_.Bind(ListViews[ListProperties], 0, core::PropertyList::NiceNames::All);
        m_Source = nullptr;
        m_CollectSchedule = nullptr;
        m_CurrentStep = m_PreviousStep = StepWelcome;
        m_MachinesListed = false;
        m_RequiredPropertyNames = {kDomainOrServerName};
        m_RequiredPropertyRules = {0};
    });
    guard_("Form_Load", [&] { ShowPage(StepWelcome, true); });
}

void frmAddUserInformationSourceWizard::Form_Activate() {
    guard_("Form_Activate", [&] {
        SimulatedErrorPreamble();
        if (Frames[10].Visible()) FocusIfAble(Commands[CmdNext]);
    });
}

void frmAddUserInformationSourceWizard::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    pages_.QueryUnload(Cancel);
    // The close box is Cancel: the source created on the way goes again.
    if (!Cancel && UnloadMode == ui::vbFormControlMenu && !m_Finished) {
        m_RollBackOnUnload = true;
        m_Cancelled = true;
    }
}

void frmAddUserInformationSourceWizard::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        if (m_RollBackOnUnload) {
            // The created source goes again; a failing removal is reported there.
            pages_.OnRollBack("source", [this] { RemoveCreatedSource(true); });
            pages_.RollBack();
        }
    });
    m_CollectSchedule = nullptr;
    m_Machine = nullptr;
    m_Source = nullptr;
    ClearMachineInfo();
}

void frmAddUserInformationSourceWizard::InitWizardObjects() {
    m_CurrentStep = m_PreviousStep = StepWelcome;
    m_RemoteMachine = false;
    m_MachinesListed = false;
    m_TypesListedFor.clear();
    m_SelectedTypeName.clear();
    m_SourceName.clear();
    m_Source = nullptr;
    m_CreatedSourceName.clear();
    m_CreatedTypeName.clear();
    m_RecreateSource = false;
    m_PropertyNames.clear();
    m_PropertyValues.clear();
    m_ErrorText.clear();
    m_RollBackOnUnload = false;
    m_Finished = false;
    m_Cancelled = false;
    m_LastClickedProperty = 0;
    m_ClickedAgain = m_DoubleClicked = false;
    m_CollectSchedule = nullptr;
    editIndex_ = -1;
    propertyChanged_ = false;
}

void frmAddUserInformationSourceWizard::ClearMachineInfo() {
    m_MachineName.clear();
    m_OSType = nullptr;
}

// ---- pages ---------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::ShowPageHeader(bool show) {
    Frame0[1].Visible = show;
    Pictures[0].Visible = !show;
    Pictures[0].Enabled = false;
}

void frmAddUserInformationSourceWizard::SetPageTexts(int32_t titleLabel, int32_t questionLabel,
                                                     const std::string& text) {
    Labels[4].Caption = Labels[titleLabel].Caption();
    Texts[TextQuestion].Text = Labels[questionLabel].Caption();
    if (text == kTypeTemplate) {
        if (m_Machine) {
            if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
            std::string s = rt::Replace(text, "<machine>", m_MachineName);
            Texts[TextQuestion].Text = rt::Replace(s, "<operating system>", m_OSType->Name());
        }
    } else if (text == kPropertyTemplate || text == kScheduleTemplate) {
        std::string s = text;
        if (m_Source) s = rt::Replace(s, "<userinformationsourcename>", m_Source->ActivePlatformName());
        if (m_Machine) s = rt::Replace(s, "<machine>", m_MachineName);
        Texts[TextQuestion].Text = s;
    }
}

void frmAddUserInformationSourceWizard::ShowPage(int32_t step, bool show) {
    Commands[CmdBack].Enabled = show;
    switch (step) {
        case StepWelcome:
            Frames[10].Visible = show;
            ShowPageHeader(!show);
            Commands[CmdBack].Enabled = false;
            break;
        case StepMachine:
            Frames[0].Visible = show;
            if (show) {
                SetPageTexts(3, 9, "");
                if (!m_MachinesListed) {
                    FillMachines();
                    m_MachinesListed = true;
                }
                KillHorisontalScroll(ListMachines);
            }
            break;
        case StepType:
            Frames[1].Visible = show;
            if (show) {
                SetPageTexts(6, 7, kTypeTemplate);
                FillUisTypes();
            }
            break;
        case StepProperties:
            Frames[2].Visible = show;
            if (show) {
                SetPageTexts(10, 11, kPropertyTemplate);
                ShowPropertyList();
            }
            break;
        case StepSchedule:
            Frames[3].Visible = show;
            if (show) {
                SetPageTexts(12, 13, kScheduleTemplate);
                PrepareSchedulePage();
            }
            break;
        case StepCompletion:
            Frames[11].Visible = show;
            ShowPageHeader(!show);
            if (show) {
                Texts[TextSummary].Text = "Machine: " + m_MachineName;
                Labels[17].Caption =
                    "User Information Source: " + (m_Source ? m_Source->ActivePlatformName() : std::string());
                Labels[33].Caption = "Collect schedule: " + PublicsVrdgui::ScheduleToStr(m_CollectSchedule);
                Commands[CmdNext].Caption = "&Finish";
            } else {
                Commands[CmdNext].Caption = "&Next>";
            }
            break;
        case StepFailure:
            Frames[12].Visible = show;
            ShowPageHeader(!show);
            Commands[CmdBack].Enabled = false;
            if (show) {
                Labels[36].Caption = m_ErrorText;
                m_ErrorText.clear();
                Commands[CmdNext].Caption = "&Finish";
            } else {
                Commands[CmdNext].Caption = "&Next>";
            }
            break;
        default:
            break;
    }
    Commands[CmdNext].Enabled = CommandEnabled(Commands[CmdNext], step);
    if (show) SetTabIndexes(step);
}

bool frmAddUserInformationSourceWizard::CommandEnabled(ui::CommandButton& button, int32_t step) {
    if (&button == &Commands[CmdNext] && step == StepProperties) return DomainOrServerNameGiven();
    return true;
}

bool frmAddUserInformationSourceWizard::DomainOrServerNameGiven() {
    if (!m_Source) return false;
    auto type = m_Source->PlatformType();
    if (!type || type->Name() != kGroupingWindows) return true;
    const std::string shown = PublicsVrdgui::MakeNice(kDomainOrServerName);
    auto& list = ListViews[ListProperties];
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (item.SubItems(1) == shown) return !item.Text().empty();
    }
    return true;
}

void frmAddUserInformationSourceWizard::SetTabIndexes(int32_t step) {
    int32_t base = 0;
    if (step == StepSchedule) {
        int32_t tab = 0;
        for (ui::Control* c : schedule_.TabOrder()) c->TabIndex = tab++;
        base = 37;
    }
    Commands[CmdNext].TabIndex = base + 1;
    Commands[CmdCancel].TabIndex = base + 2;
    Commands[CmdBack].TabIndex = base + 4;
}

void frmAddUserInformationSourceWizard::ShowFailurePage(const std::string& text) {
    m_RollBackOnUnload = true;
    m_ErrorText = text;
    m_PreviousStep = m_CurrentStep;
    m_CurrentStep = StepFailure;
    NextPage(true);
    ShowPage(m_PreviousStep, false);
    ShowPage(StepFailure, true);
}

bool frmAddUserInformationSourceWizard::EnableNextByText(const std::string& text) {
    return schedule_.EnableNextByText(text);
}

bool frmAddUserInformationSourceWizard::AnyItemChecked(int32_t list, bool checked) {
    auto& l = ListViews[list];
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i)
        if (checked ? l.ListItems(i).Checked() : l.ListItems(i).Selected()) return true;
    return false;
}

// ---- moving -------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::NextPage(bool forward, bool& moved) {
    moved = true;
    auto& next = Commands[CmdNext];
    switch (m_CurrentStep) {
        case StepWelcome:
            if (!forward) rt::Raise(-1, kModule, "There is no step before the welcome step.");
            m_CurrentStep = StepMachine;
            break;
        case StepMachine:
            if (!forward) {
                m_CurrentStep = StepWelcome;
                break;
            }
            {
                std::string name;
                GetSelectedMachineName(ListMachines, name, 0, true);
                if (name.empty()) {
                    ui::MsgBox("The machine should be selected from the list.", ui::vbOKOnly);
                    next.Enabled = false;
                    FocusIfAble(next);
                    m_CurrentStep = StepMachine;
                    m_PreviousStep = StepWelcome;
                } else {
                    m_CurrentStep = StepType;
                    GetMachineOSType(name);
                    m_MachineName = name;
                }
            }
            break;
        case StepType: {
            const std::string name = Texts[TextName].Text();
            EnableNextByText(name);
            if (!forward) {
                m_CurrentStep = StepMachine;
                break;
            }
            if (SourceNameExists(name) && name != m_CreatedSourceName) {
                ui::MsgBox("User Information Source '" + name +
                               "' for the chosen User Information Source type '" + m_SelectedTypeName +
                               "'\r\n is already in use and one should be changed.",
                           ui::vbExclamation);
                return;  // the type step shows again
            }
            if (next.Enabled()) {
                core::Hourglass("Adding User Information Source...");
                AddLogPlatform();
                core::EndHourglass();
                if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
                const bool none = PublicsVrdgui::ArrayCount(m_Source->PropertyNames()) == 0 &&
                                  PublicsVrdgui::ArrayCount(m_Source->PropertyValues()) == 0;
                m_CurrentStep = none ? StepSchedule : StepProperties;
            } else {
                ui::MsgBox("User Information Source name should be specified.", ui::vbOKOnly);
            }
            break;
        }
        case StepProperties:
            if (!forward) {
                m_CurrentStep = StepType;
                break;
            }
            {
                int32_t index = -1, rule = 0;
                if (PublicsVrdgui::MatchArrayValues(m_PropertyNames, m_PropertyValues,
                                                    m_RequiredPropertyNames, m_RequiredPropertyRules, index,
                                                    rule)) {
                    core::Hourglass("Applying Property changes...");
                    next.Enabled = false;
                    ApplyPropertyValues();
                    core::EndHourglass();
                    m_CurrentStep = StepSchedule;
                } else if (rule == 0) {
                    auto& list = ListViews[ListProperties];
                    list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems(index + 1));
                    ErrorFeedback::ShowFeedback(
                        76, "((par)" + m_PropertyNames.at(static_cast<size_t>(index)) + ")", 0,
                        "Invalid Property Value");
                    FocusIfAble(list);
                    list.StartLabelEdit();
                    moved = false;
                }
            }
            break;
        case StepSchedule:
            if (forward) {
                SaveCollectSchedule();
                m_CurrentStep = StepCompletion;
            } else {
                if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
                const bool none = PublicsVrdgui::ArrayCount(m_Source->PropertyNames()) == 0 &&
                                  PublicsVrdgui::ArrayCount(m_Source->PropertyValues()) == 0;
                m_CurrentStep = none ? StepType : StepProperties;
            }
            break;
        case StepCompletion:
            if (forward) {
                FinishWizard();
            } else {
                m_CurrentStep = StepSchedule;
            }
            break;
        case StepFailure:
            next.Caption = "&Finish";
            next.Enabled = true;
            Commands[CmdBack].Enabled = false;
            break;
        default:
            break;
    }
    core::EndHourglass();
}

void frmAddUserInformationSourceWizard::FinishWizard() {
    eventsources::ShowCreatedSource(m_Machine, m_Source, ImageType);
    m_Finished = true;
    pages_.Finish();
}

// ---- the buttons --------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Commands_Click(int Index) {
    auto busy = pages_.Busy();
    bool unload = false;
    try {
        SimulatedErrorPreamble();
        switch (Index) {
            case CmdBack:
                if (Frames[12].Visible()) {
                    ShowPage(m_CurrentStep, false);
                    ShowPage(m_PreviousStep, true);
                    m_CurrentStep = m_PreviousStep;
                } else {
                    m_PreviousStep = m_CurrentStep;
                    NextPage(false);
                    ShowPage(m_PreviousStep, false);
                    ShowPage(m_CurrentStep, true);
                }
                break;
            case CmdNext:
                if (Frames[12].Visible()) {
                    unload = true;
                } else {
                    FocusIfAble(Commands[CmdNext]);
                    if (!Commands[CmdNext].Enabled()) break;
                    m_PreviousStep = m_CurrentStep;
                    bool moved = true;
                    NextPage(true, moved);
                    if (moved) {
                        ShowPage(m_PreviousStep, false);
                        ShowPage(m_CurrentStep, true);
                    }
                }
                if (m_Finished) unload = true;
                break;
            case CmdCancel:
                m_RollBackOnUnload = true;
                m_Cancelled = true;
                unload = true;
                break;
            case CmdEdit:
                StartPropertyEdit();
                break;
            default:
                break;
        }
    } catch (...) {
        rt::CaptureCurrentException();
        ErrorFeedback::TraceError(kModule, "Commands_Click");
        if (!m_ErrorText.empty()) {
            core::CancelHourglass();
            try {
                ShowFailurePage(m_ErrorText);
            } catch (...) {
                rt::CaptureCurrentException();
                ErrorFeedback::HandleError();
            }
        } else {
            ErrorFeedback::HandleError();
            core::CancelHourglass();
        }
    }
    if (unload && IsLoaded()) {
        busy.Release();
        Unload();
    }
}

void frmAddUserInformationSourceWizard::StartPropertyEdit() {
    auto& list = ListViews[ListProperties];
    FocusIfAble(list);
    list.StartLabelEdit();
}

// ---- the machine list -----------------------------------------------------------------------

void frmAddUserInformationSourceWizard::FillMachines() {
    core::Hourglass("Browsing Vorlane network for Machines...");
    auto& list = ListViews[ListMachines];
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Machine", list.Width());
    }
    list.ListItems.Clear();
    auto& app = core::App();
    auto root = app.AgentsRoot();
    auto add = [&](const std::shared_ptr<clsAgent>& machine, int32_t image, bool select) {
        auto& item = list.ListItems.Add(-1, {}, machine->Name(), {}, rt::Variant(image));
        if (select) item.Selected = true;
    };
    std::vector<std::shared_ptr<clsAgent>> rootMachines = root->Agents()->Items();
    for (auto& machine : rootMachines) {
        if (!machine->HasSysAgent()) continue;
        add(machine, IEqual(machine->Name(), root->Name()) ? ImageRootMachine : ImageMachine,
            IEqual(machine->Name(), m_MachineName));
    }
    auto groups = root->AgentGroups()->Items();
    for (auto& group : groups)
        for (auto& machine : group->Agents()->Items())
            if (machine->HasSysAgent())
                add(machine, ImageMachine, m_Machine && IEqual(machine->Name(), m_MachineName));
    AddRemoteMachines(rootMachines);
    for (auto& group : groups) AddRemoteMachines(group->Agents()->Items());
    if (SimulatedErrorDue()) list.ListItems.Clear();
    if (list.ListItems.Count() == 0) {
        m_ErrorText = kNoMachines;
        rt::Raise(rt::errc::InvalidProcedureCall);
    }
    // No row of the machine asked for: the first row is the selection.
    if (!list.SelectedItem.Raw()) list.ListItems(1).Selected = true;
    KillHorisontalScroll(ListMachines);
    core::EndHourglass();
}

void frmAddUserInformationSourceWizard::AddRemoteMachines(
    const std::vector<std::shared_ptr<clsAgent>>& agents) {
    auto& list = ListViews[ListMachines];
    std::set<std::string> listed;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) listed.insert(rt::LCase(list.ListItems(i).Text()));
    for (auto& machine : agents)
        for (auto& source : machine->LogPlatformInstances()->Items()) {
            if (!source->IsRemote()) continue;
            const std::string text = source->RemoteMachineName() + " (via " + machine->Name() + ")";
            if (!source->IsUserInformationSource() || listed.count(rt::LCase(text))) continue;
            auto& item = list.ListItems.Add(-1, {}, text, {}, rt::Variant(ImageRemoteMachine));
            item.Tag = machine->Name();
            if (IEqual(source->RemoteMachineName(), m_MachineName)) item.Selected = true;
            listed.insert(rt::LCase(text));
        }
}

void frmAddUserInformationSourceWizard::GetSelectedMachineName(int32_t list, std::string& text, int32_t,
                                                               bool resolve) {
    auto& l = ListViews[list];
    ui::ListItem* selected = nullptr;
    for (int32_t i = 1; i <= l.ListItems.Count() && !selected; ++i)
        if (l.ListItems(i).Selected()) selected = &l.ListItems(i);
    if (!selected) return;
    text = selected->Text();
    if (!resolve) return;
    const std::string tag = selected->Tag();
    if (tag.empty()) {
        m_RemoteMachine = false;
        return;
    }
    m_RemoteMachine = true;
    m_Machine = core::App().GetAgentByName(tag);
    const std::string suffix = " (via " + tag + ")";
    text = rt::Left(text, std::max<int32_t>(0, rt::Len(text) - rt::Len(suffix)));
}

void frmAddUserInformationSourceWizard::GetMachineOSType(const std::string& name) {
    if (m_RemoteMachine) {
        if (!m_Machine) return;
        for (auto& source : m_Machine->LogPlatformInstances()->Items())
            if (source->RemoteMachineName() == name) {
                auto type = source->PlatformType();
                if (type) m_OSType = type->OSType();
            }
    } else if (!m_Machine || !IEqual(name, m_MachineName)) {
        m_Machine = core::App().GetAgentByName(name);
        m_OSType = m_Machine ? m_Machine->OSType() : nullptr;
    }
}

void frmAddUserInformationSourceWizard::KillHorisontalScroll(int32_t list) {
    auto& l = ListViews[list];
    int32_t style = l.StyleBits();
    if (l.HScrollVisible()) style |= kHScrollBit;
    if (l.VScrollVisible()) style |= kVScrollBit;
    if ((style & kHScrollBit) && l.ColumnHeaders.Count() > 0) {
        auto& column = l.ColumnHeaders(1);
        column.Width = column.Width() - ((style & kVScrollBit) ? 300 : 60);
    }
}

// ---- types and the source ---------------------------------------------------------------------

void frmAddUserInformationSourceWizard::FillUisTypes() {
    if (m_MachineName == m_TypesListedFor) return;
    m_RecreateSource = true;
    core::Hourglass("Read all machine's platform types...");
    if (m_Machine) m_TypesListedFor = m_MachineName;
    auto& list = ListViews[ListTypes];
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Platform Types", list.Width());
    }
    if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
    std::vector<std::string> names;
    auto& app = core::App();
    if (m_RemoteMachine) {
        core::Hourglass("Getting remote user information sources...");
        std::string osName;
        app.OSTypes()->GetOSName(app.GetMachineOSID(m_MachineName), osName);
        names = GetUisTypeNames(1, osName, m_OSType->Name());
    } else {
        core::Hourglass("Getting user information sources...");
        names = GetUisTypeNames(0, m_OSType->Name(), m_OSType->Name());
    }
    core::EndHourglass();
    list.ListItems.Clear();
    for (auto& name : names) list.ListItems.Add(-1, {}, name, {}, rt::Variant(ImageType));
    if (list.ListItems.Count() > 0) {
        auto& first = list.ListItems(1);
        first.Selected = true;
        ListViews_ItemClick(ListTypes, &first);
    }
    core::EndHourglass();
    if (names.empty()) Texts[TextName].Text = "";
}

std::vector<std::string> frmAddUserInformationSourceWizard::GetUisTypeNames(int32_t remote,
                                                                            const std::string& osName,
                                                                            const std::string& agentOSName) {
    std::vector<std::string> names;
    for (auto& record : core::App().GetEventSourceTypes(remote, 2, osName, agentOSName))
        if (record.size() > 2) names.push_back(record[2]);
    return names;
}

bool frmAddUserInformationSourceWizard::SourceNameExists(const std::string& name) {
    if (!m_Machine) return false;  // no machine chosen: no name in use
    for (auto& source : m_Machine->LogPlatformInstances()->Items())
        if (source->ActivePlatformName() == name) return true;
    return false;
}

void frmAddUserInformationSourceWizard::AddLogPlatform() {
    const std::string typed = Texts[TextName].Text();
    if (typed.empty()) return;
    m_SourceName = typed;
    if (m_SelectedTypeName == m_CreatedTypeName && m_SourceName == m_CreatedSourceName && !m_RecreateSource)
        return;
    m_RecreateSource = false;
    if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
    std::shared_ptr<vrdeng50::clsPlatformType> type;
    for (auto& t : m_OSType->PlatformTypes()->Items())
        if (t->Name() == m_SelectedTypeName) {
            type = t;
            break;
        }
    if (!type) return;
    if (m_Source) RemoveCreatedSource();
    core::Hourglass("Adding User Information Source");
    auto* audit = frame::LoadedAuditWindow();
    try {
        SimulatedErrorPreamble();
        auto& app = core::App();
        const std::string osId =
            m_RemoteMachine ? app.GetMachineOSID(m_MachineName) : app.OSTypes()->GetOSID(m_OSType->Name());
        if (audit) audit->ToggleTimer(1, false);
        if (!m_Machine) rt::Raise(rt::errc::ObjectNotSet);
        m_Source =
            m_Machine->LogPlatformInstances()->Add(type, m_SourceName, m_MachineName, m_RemoteMachine, osId);
    } catch (...) {
        rt::CaptureCurrentException();
        const rt::ErrObject kept = rt::Err();
        ErrorFeedback::TraceError(kModule, "AddLogPlatform");
        if (audit) audit->ToggleTimer(1, !PublicsVrdgui::IsUnitTestMode());
        rt::Err() = kept;
        m_ErrorText = ErrorFeedback::GetErrorDetailsText();
        kept.Reraise();
    }
    if (audit) audit->ToggleTimer(1, !PublicsVrdgui::IsUnitTestMode());
    core::EndHourglass();
    m_CreatedSourceName = m_SourceName;
    m_CreatedTypeName = m_SelectedTypeName;
    pages_.OnRollBack("source", [this] { RemoveCreatedSource(true); });
}

void frmAddUserInformationSourceWizard::RemoveCreatedSource() { RemoveCreatedSource(false); }

void frmAddUserInformationSourceWizard::RemoveCreatedSource(bool report) {
    if (!m_Machine || !m_Source) return;
    core::Hourglass("Removing User Information Source...");
    auto source = m_Source;
    try {
        // Through the source's own machine: another machine may be chosen since.
        auto owner = source->Agent();
        (owner ? owner : m_Machine)->LogPlatformInstances()->Remove(source);
    } catch (...) {
        rt::CaptureCurrentException();
        if (report) {
            const rt::ErrObject failed = rt::Err();
            try {
                rt::Raise(failed.Number, failed.Source,
                          failed.Description + "\r\nThe User Information Source '" +
                              source->ActivePlatformName() + "' is still on the server.");
            } catch (...) {
                rt::CaptureCurrentException();
            }
            ErrorFeedback::TraceError(kModule, "RemoveCreatedSource");
            ErrorFeedback::HandleError();
        } else {
            rt::Err().Clear();
        }
    }
    m_Source = nullptr;
    pages_.DropRollBack("source");
    core::EndHourglass();
}

// ---- properties ------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::ShowPropertyList() {
    if (ListViews[ListProperties].ColumnHeaders.Count() == 0)
        properties_.SetColumns(ListViews[ListProperties].Width());
    core::Hourglass("Creating User Information Source...");
    ListViews[ListProperties].ListItems.Clear();
    if (m_Source) FillPropertyList();
    core::EndHourglass();
}

void frmAddUserInformationSourceWizard::FillPropertyList() {
    if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
    m_PropertyNames = m_Source->PropertyNames();
    m_PropertyValues = m_Source->PropertyValues();
    m_PropertyValues.resize(m_PropertyNames.size());
    if (ListViews[ListProperties].ColumnHeaders.Count() == 0)
        properties_.SetColumns(ListViews[ListProperties].Width());
    properties_.Fill(m_PropertyNames, m_PropertyValues);
    if (!m_PropertyNames.empty()) properties_.SelectPosition(0);
}

void frmAddUserInformationSourceWizard::ApplyPropertyValues() {
    if (m_Source) m_Source->PropertyValues(m_PropertyValues);
}

// ---- the collect schedule ---------------------------------------------------------------------

void frmAddUserInformationSourceWizard::PrepareSchedulePage() {
    using core::SchedulePage;
    if (!m_CollectSchedule) {
        m_CollectSchedule = std::make_shared<clsSchedule>();
        Options_Click(schedule_.OptionOf(SchedulePage::KindDaily));
        Options[schedule_.OptionOf(SchedulePage::KindHourly)].Value = true;
        FocusIfAble(Options[schedule_.OptionOf(SchedulePage::KindHourly)]);
    } else {
        CopyScheduleToFields(*m_CollectSchedule);
    }
    if (Options[schedule_.OptionOf(SchedulePage::KindHourly)].Value()) ValidateScheduleFields(TextHours);
}

void frmAddUserInformationSourceWizard::SaveCollectSchedule() {
    if (!m_CollectSchedule || !m_Source) return;
    CopyFieldsToSchedule(*m_CollectSchedule);
    core::Hourglass("Saving Collect schedule of '" + m_Source->ActivePlatformName() + "'...");
    if (!m_Source->CollectSchedule()) m_Source->LoadCollectSchedule();
    auto collect = m_Source->CollectSchedule();
    if (!collect) rt::Raise(rt::errc::ObjectNotSet);
    collect->CopyFrom(*m_CollectSchedule);
    collect->Save();
    core::EndHourglass();
    if (!collect->IsNever()) {
        m_Source->Active(true);
        if (core::App().Settings()->ClassicMode()) {
            auto* audit = frame::LoadedAuditWindow();
            clsTreeEx* tree = audit ? audit->SystemTreeWrapper() : nullptr;
            if (ui::Node* node = tree ? tree->GetNode(m_Source) : nullptr)
                node->Image = rt::Variant(PublicsVrdgui::GetPlatformImageIndex(m_Source));
        }
    }
}

void frmAddUserInformationSourceWizard::CopyFieldsToSchedule(clsSchedule& schedule) {
    schedule_.CopyFieldsToSchedule(schedule, core::SchedulePage::Collect);
}

bool frmAddUserInformationSourceWizard::CopyScheduleToFields(clsSchedule& schedule) {
    schedule_.CopyScheduleToFields(schedule, core::SchedulePage::Collect);
    return true;
}

void frmAddUserInformationSourceWizard::ValidateHourlyFields(int32_t optionIndex) {
    schedule_.CheckHourlyOption(optionIndex);
}

void frmAddUserInformationSourceWizard::ValidateScheduleFields(int32_t index) {
    schedule_.ValidateScheduleFields(index);
}

void frmAddUserInformationSourceWizard::ValidateHourField() { schedule_.ValidateHourField(); }

void frmAddUserInformationSourceWizard::FillMinutesCombo(ui::ComboBox& combo, int32_t base, int32_t first,
                                                         int32_t last) {
    if (&combo == &*ComboMinutely) schedule_.FillNumberCombo(combo, base, first, last);
}

void frmAddUserInformationSourceWizard::FillMonthDays() { schedule_.FillMonthDays(); }

// ---- control events ---------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        SimulatedErrorPreamble();
        schedule_.ChooseKind(Index);
    });
}

void frmAddUserInformationSourceWizard::DTPickers_Change(int Index) {
    guard_("DTPickers_Change", [&] {
        if (Index == core::SchedulePage::PickHourlyStart) ValidateScheduleFields(TextHours);
    });
}

void frmAddUserInformationSourceWizard::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        auto& box = Texts[Index];
        if (Index == TextHours) {
            ValidateScheduleFields(TextHours);
        } else {
            EnableNextByText(box.Text());
        }
    });
}

void frmAddUserInformationSourceWizard::Texts_Click(int Index) {
    guard_("Texts_Click", [&] { ValidateTextField(Index); });
}

void frmAddUserInformationSourceWizard::ValidateTextField(int32_t index) {
    const std::string text = rt::Trim(Texts[index].Text());
    if (text.empty()) {
        Commands[CmdNext].Enabled = false;
    } else if (index == TextHours) {
        ValidateScheduleFields(TextHours);
    } else if (index != TextName) {
        Commands[CmdNext].Enabled = true;
    }
}

void frmAddUserInformationSourceWizard::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        SimulatedErrorPreamble();
        if (Index == TextName) Texts[TextName].SelStart = rt::Len(Texts[TextName].Text());
    });
}

void frmAddUserInformationSourceWizard::ListViews_ItemClick(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemClick", [&] {
        SimulatedErrorPreamble();
        auto& list = ListViews[Index];
        if (Index == ListTypes) {
            std::string type;
            GetSelectedMachineName(ListTypes, type, 0, false);
            if (type.empty()) {
                ui::MsgBox("Platform type should be selected.", ui::vbOKOnly);
                Commands[CmdNext].Enabled = false;
                return;
            }
            m_SelectedTypeName = type;
            const std::string proposal = type != m_CreatedTypeName
                                             ? PublicsVrdgui::GetUniquePlatformName(m_Machine, type)
                                             : m_CreatedSourceName;
            if (!IEqual(proposal, m_SourceName)) {
                Texts[TextName].Text = proposal;
                m_SourceName = proposal;
            }
            Commands[CmdNext].Enabled = true;
        } else if (Index == ListProperties) {
            ui::ListItem* row = Item ? Item : list.SelectedItem.Raw().get();
            const int32_t index = row ? row->Index() : 0;
            m_ClickedAgain = index == m_LastClickedProperty;
            m_LastClickedProperty = index;
        }
    });
}

void frmAddUserInformationSourceWizard::ListViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        SimulatedErrorPreamble();
        (void)ListViews[Index];
        if (KeyCode == kKeyF2 && Index == ListProperties) StartPropertyEdit();
    });
}

void frmAddUserInformationSourceWizard::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        (void)ListViews[Index];
        if (Index == ListProperties) m_DoubleClicked = true;
    });
}

void frmAddUserInformationSourceWizard::ListViews_MouseUp(int Index, int Button, int, float, float) {
    guard_("ListViews_MouseUp", [&] {
        auto& list = ListViews[Index];
        if (Index != ListProperties || Button != 1) return;
        if (m_DoubleClicked) {
            m_DoubleClicked = false;
            StartPropertyEdit();
            return;
        }
        auto* selected = list.SelectedItem.Raw().get();
        if (selected && selected->Index() == m_LastClickedProperty && m_ClickedAgain) {
            m_ClickedAgain = false;
            StartPropertyEdit();
        }
    });
}

void frmAddUserInformationSourceWizard::ListViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("ListViews_BeforeLabelEdit", [&] {
        (void)ListViews[Index];
        if (Index != ListProperties) {
            Cancel = true;
            return;
        }
        editIndex_ =
            properties_.BeforeLabelEdit(Cancel, m_PropertyNames, m_PropertyValues, propertyChanged_, *this);
    });
}

void frmAddUserInformationSourceWizard::ListViews_AfterLabelEdit(int Index, bool& Cancel,
                                                                 std::string& NewString) {
    guard_("ListViews_AfterLabelEdit", [&] {
        auto& list = ListViews[Index];
        if (Index != ListProperties) {
            Cancel = true;
            return;
        }
        if (list.LabelEditAbandoned()) {
            Cancel = true;  // Esc: the value stays as it was
            return;
        }
        int32_t position = editIndex_;
        if (position < 0) position = properties_.SelectedPosition();
        editIndex_ = -1;
        properties_.AfterLabelEdit(position, Cancel, NewString, m_PropertyValues, propertyChanged_);
        Commands[CmdNext].Enabled = !NewString.empty();
    });
}
