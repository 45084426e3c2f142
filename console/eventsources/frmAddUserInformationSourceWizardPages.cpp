// The Add User Information Source Wizard's design, its pages (texts, the
// page shown, Tab order, the failure page) and the moves between them.
#include <set>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "eventsources/CreatedSourceShown.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"
#include "eventsources/frmAddUserInformationSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"

using uiswizard::IEqual;
using vrdeng50::clsAgent;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

namespace {

// These texts also serve as keys: SetPageTexts compares its argument with them to decide which
// placeholders to fill. The spelling in angle brackets must match its Replace calls.
constexpr const char* kTypeTemplate =
    "From which application should User Information be collected on <machine> (<operating system>)?";
constexpr const char* kPropertyTemplate =
    "How should the <userinformationsourcename> User Information Source for <machine> be configured?";
constexpr const char* kScheduleTemplate =
    "How frequently do you want to collect User Information from the <userinformationsourcename> User "
    "Information Source on <machine>?";

void SetLabel(ui::Label& l, ui::Control& in, const std::string& caption, int32_t left, int32_t top,
              int32_t width, int32_t height = 255) {
    l.Caption = caption;
    // The container is set before the move because positions are relative to it. A height above
    // 255, the one-line default, turns wrapping on, as for the titles at 615.
    l.Container = ui::Ref<ui::Control>(in);
    l.Move(left, top, width, height);
    if (height > 255) l.WordWrap = true;
}

void PlaceIn(ui::Control& c, ui::Control& in, int32_t left, int32_t top, int32_t width, int32_t height) {
    c.Container = ui::Ref<ui::Control>(in);
    c.Move(left, top, width, height);
}

}  // namespace

// ---- design ----------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Design() {
    Caption = "Add User Information Source Wizard";
    SetFixedDialog();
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
    // Back, Next and Cancel must keep consecutive numbers from 1, which is also why captions
    // starts with an unused entry. Edit has number 6 and is placed on the property page.
    for (int c = CmdBack; c <= CmdCancel; ++c) {
        Commands[c].Caption = captions[c];
        // The lefts come to 3975, 5220 and 6465; with a width of 1155 that leaves 90 between
        // neighbours.
        Commands[c].Move(3975 + 1245 * (c - 1), buttonsTop, 1155, 375);
    }
    // Enter now presses Next and Esc presses Cancel from controls that do not use those keys
    // themselves.
    Commands[CmdNext].Default = true;
    Commands[CmdCancel].Cancel = true;
    DesignPages();
}

void frmAddUserInformationSourceWizard::DesignPages() {
    // The welcome, completion and failure pages beside the side picture.
    for (int f : {10, 11, 12}) {
        Frames[f].BorderStyle = 0;
        // The left edge is the side picture's width of 2295 plus a gap of 120.
        Frames[f].Move(2415, 120, 5295, 4920);
        Frames[f].Visible = f == 10;
    }
    auto& welcome = Frames[FrameWelcome];
    SetLabel(Labels[0], welcome, "Welcome to the Add User Information Source Wizard", 120, 120, 5055, 615);
    Labels[0].FontBold = true;
    SetLabel(Labels[1], welcome,
             "This wizard helps you to configure the retrieval of user information to enhance audit reports.",
             120, 960, 5055, 615);
    SetLabel(Labels[2], welcome, "To continue, click Next.", 120, 4440, 5055);

    auto& done = Frames[FrameCompletion];
    SetLabel(Labels[18], done, "Completing the Add User Information Source Wizard", 120, 120, 5055, 615);
    Labels[18].FontBold = true;
    SetLabel(Labels[19], done, "You have successfully defined a User Information Source.", 120, 960, 5055);
    PlaceIn(Texts[TextSummary], done, 120, 1440, 5055, 315);
    Texts[TextSummary].Locked = true;
    Texts[TextSummary].BorderStyle = 0;
    // This label and the next one stay empty until ShowPage fills in the source's name and the
    // schedule.
    SetLabel(Labels[17], done, "", 120, 1800, 5055);
    SetLabel(Labels[33], done, "", 120, 2160, 5055, 495);
    SetLabel(Labels[20], done, "To close this wizard, click Finish.", 120, 4440, 5055);

    auto& failed = Frames[FrameFailure];
    SetLabel(Labels[21], failed, "Could not Create a User Information Source", 120, 120, 5055, 615);
    Labels[21].FontBold = true;
    SetLabel(Labels[22], failed, "There were error(s):", 120, 960, 5055);
    // The tall box wraps, giving room for a long error text; ShowPage copies m_ErrorText into it.
    SetLabel(Labels[36], failed, "", 120, 1320, 5055, 2895);
    SetLabel(Labels[23], failed, "To close this wizard, click Finish.", 120, 4440, 5055);

    // The inner pages under the header band.
    for (int f : {0, 1, 2, 3}) {
        Frames[f].BorderStyle = 0;
        // The band above ends at 915, so 1035 leaves a gap of 120. The page ends at 1035 + 3975 =
        // 5010, just above the buttons at 5160.
        Frames[f].Move(120, 1035, kWidth - 360, 3975);
        Frames[f].Visible = false;
    }
    // The hidden templates of the header texts.
    struct Template {
        int title, question;
        const char* titleText;
        const char* questionText;
    };
    // The label numbers are a contract with ShowPage, which passes the same pairs to SetPageTexts:
    // 6 and 7 for the type step, for example. Change them in both places.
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
        // The chosen row stays marked after the focus moves to Next. Manual label editing means
        // that an edit opens only through StartLabelEdit.
        list.HideSelection = false;
        list.FullRowSelect = true;
        list.LabelEdit = ui::lvwManual;
    };
    auto& machines = Frames[FrameMachine];
    report(ListViews[ListMachines], machines, 120, 7200, 3135);
    SetLabel(Labels[5], machines, "Select the machine you want, then click Next.", 120, 3480, 7200);

    auto& types = Frames[FrameType];
    report(ListViews[ListTypes], types, 120, 7200, 2535);
    SetLabel(Labels[8], types, "N&ame:", 120, 2895, 735);
    PlaceIn(Texts[TextName], types, 960, 2835, 6360, 315);
    SetLabel(Labels[14], types, "Select the type of user information source you want, then click Next.", 120,
             3480, 7200);

    auto& props = Frames[FrameProperties];
    report(ListViews[ListProperties], props, 120, 6000, 3135);
    PlaceIn(Commands[CmdEdit], props, 6240, 120, 1095, 375);
    Commands[CmdEdit].Caption = "&Edit";
    SetLabel(Labels[15], props, "To define properties select an item and click Edit, and then click Next.",
             120, 3480, 7200);

    auto& collect = Frames[FrameSchedule];
    // The schedule's own controls are laid out by schedule_ inside this frame; only the hint below
    // them is placed here.
    schedule_.Design(collect, 120, 120);
    SetLabel(Labels[16], collect, "Compose a user information source collect schedule, then click Next.", 120,
             3480, 7200);
}

// ---- pages ---------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::ShowPageHeader(bool show) {
    // The header band and the side picture exclude each other: inner pages use the band, while the
    // welcome, completion and failure pages use the picture. The picture is disabled so that it
    // cannot take the focus.
    Frame0[1].Visible = show;
    Pictures[0].Visible = !show;
    Pictures[0].Enabled = false;
}

void frmAddUserInformationSourceWizard::SetPageTexts(int32_t titleLabel, int32_t questionLabel,
                                                     const std::string& text) {
    Labels[4].Caption = Labels[titleLabel].Caption();
    // The plain caption goes in first and is replaced only when text equals a template. The
    // machine step passes no template, so its question stays as designed.
    Texts[TextQuestion].Text = Labels[questionLabel].Caption();
    if (text == kTypeTemplate) {
        if (m_Machine) {
            // The type is needed for its name below. Raising here sends the step to the failure
            // page instead of using a null pointer.
            if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
            std::string s = rt::Replace(text, "<machine>", m_MachineName);
            Texts[TextQuestion].Text = rt::Replace(s, "<operating system>", m_OSType->Name());
        }
    } else if (text == kPropertyTemplate || text == kScheduleTemplate) {
        std::string s = text;
        // Each replacement stands alone: without a source or a machine its placeholder simply
        // stays in the text.
        if (m_Source) s = rt::Replace(s, "<userinformationsourcename>", m_Source->ActivePlatformName());
        if (m_Machine) s = rt::Replace(s, "<machine>", m_MachineName);
        Texts[TextQuestion].Text = s;
    }
}

void frmAddUserInformationSourceWizard::ShowPage(int32_t step, bool show) {
    // Callers hide the old page before showing the new one, and the order counts because the last
    // call decides the buttons. From welcome to machine, hiding step 0 brings up the header band,
    // which showing step 1 does not touch, and showing step 1 enables Back.
    Commands[CmdBack].Enabled = show;
    switch (step) {
        case StepWelcome:
            Frames[FrameWelcome].Visible = show;
            ShowPageHeader(!show);
            Commands[CmdBack].Enabled = false;
            break;
        case StepMachine:
            Frames[FrameMachine].Visible = show;
            if (show) {
                SetPageTexts(3, 9, "");
                // The machines are fetched once per load. The flag is set after FillMachines, so
                // if that raises, the next showing tries again.
                if (!m_MachinesListed) {
                    FillMachines();
                    m_MachinesListed = true;
                }
                KillHorisontalScroll(ListMachines);
            }
            break;
        case StepType:
            Frames[FrameType].Visible = show;
            if (show) {
                SetPageTexts(6, 7, kTypeTemplate);
                // Asked for on each showing, since the user may have gone back and chosen another
                // machine.
                FillUisTypes();
            }
            break;
        case StepProperties:
            Frames[FrameProperties].Visible = show;
            if (show) {
                SetPageTexts(10, 11, kPropertyTemplate);
                ShowPropertyList();
            }
            break;
        case StepSchedule:
            Frames[FrameSchedule].Visible = show;
            if (show) {
                SetPageTexts(12, 13, kScheduleTemplate);
                PrepareSchedulePage();
            }
            break;
        case StepCompletion:
            Frames[FrameCompletion].Visible = show;
            ShowPageHeader(!show);
            if (show) {
                Texts[TextSummary].Text = "Machine: " + m_MachineName;
                Labels[17].Caption =
                    "User Information Source: " + (m_Source ? m_Source->ActivePlatformName() : std::string());
                Labels[33].Caption = "Collect schedule: " + PublicsVrdgui::ScheduleToStr(m_CollectSchedule);
                Commands[CmdNext].Caption = "&Finish";
            } else {
                // Hiding the page gives the button its Next caption back, which matters when Back
                // leads from here to the schedule step.
                Commands[CmdNext].Caption = "&Next>";
            }
            break;
        case StepFailure:
            Frames[FrameFailure].Visible = show;
            ShowPageHeader(!show);
            Commands[CmdBack].Enabled = false;
            if (show) {
                Labels[36].Caption = m_ErrorText;
                // The text now lives in the label, so the member is emptied and cannot turn up
                // again with a later failure.
                m_ErrorText.clear();
                Commands[CmdNext].Caption = "&Finish";
            } else {
                Commands[CmdNext].Caption = "&Next>";
            }
            break;
        default:
            break;
    }
    // This has to follow the switch: for the property step the answer is read from the rows that
    // ShowPropertyList has just filled.
    Commands[CmdNext].Enabled = CommandEnabled(Commands[CmdNext], step);
    if (show) SetTabIndexes(step);
}

bool frmAddUserInformationSourceWizard::CommandEnabled(ui::CommandButton& button, int32_t step) {
    // The button is recognised by its address. Next on the property step is the one case with a
    // condition; everything else is enabled.
    if (&button == &Commands[CmdNext] && step == StepProperties) return DomainOrServerNameGiven();
    return true;
}

bool frmAddUserInformationSourceWizard::DomainOrServerNameGiven() {
    if (!m_Source) return false;
    auto type = m_Source->PlatformType();
    // Only the Grouping Windows type needs the domain or server name. A source without a type
    // counts as needing nothing.
    if (!type || type->Name() != kGroupingWindows) return true;
    // The list shows the friendly form of property names, so the name is converted before
    // comparing. The name is in the first subitem and the editable value is the row's own text. If
    // no row matches, Next is allowed.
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
        // The schedule's controls are numbered from 0 and the buttons follow with Next 38, Cancel
        // 39 and Back 41; that works while TabOrder has at most 38 entries. On other steps the
        // buttons get 1, 2 and 4.
        int32_t tab = 0;
        for (ui::Control* c : schedule_.TabOrder()) c->TabIndex = tab++;
        base = 37;
    }
    Commands[CmdNext].TabIndex = base + 1;
    Commands[CmdCancel].TabIndex = base + 2;
    Commands[CmdBack].TabIndex = base + 4;
}

void frmAddUserInformationSourceWizard::ShowFailurePage(const std::string& text) {
    // The roll-back is requested first, so it holds even if showing the page fails. The failed
    // step is then kept in m_PreviousStep, and NextPage, now on StepFailure, merely sets up the
    // buttons.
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
    // Changes the step and commits its data but shows nothing; that is the caller's part. moved
    // stays true even when a message keeps the step, so the same page is shown again. An exception
    // leads Commands_Click to the failure page.
    moved = true;
    auto& next = Commands[CmdNext];
    switch (m_CurrentStep) {
        case StepWelcome:
            if (!forward) rt::Raise(-1, uiswizard::kModule, "There is no step before the welcome step.");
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
                    next.TrySetFocus();
                    m_CurrentStep = StepMachine;
                    // The caller hides m_PreviousStep next. Naming the welcome step makes that hit
                    // a page already hidden, while the machine page stays up.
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
            // This sets the Next button from the name, and the result is read back further down to
            // decide whether a source may be added.
            EnableNextByText(name);
            if (!forward) {
                m_CurrentStep = StepMachine;
                break;
            }
            // A name in use is accepted if this wizard created it. After going back from the
            // property step, Next finds the wizard's own source under that name and must not
            // reject it.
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
                // m_Source is how AddLogPlatform hands over its result; without one the later
                // steps have nothing to configure, so the step fails here.
                if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
                // A source with neither property names nor values skips the property page. Back on
                // the schedule step makes the same test, so it retraces the same path.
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
                    // Next is off while the values are written, so a second click cannot start
                    // another write; ShowPage sets it again. The step advances only after
                    // ApplyPropertyValues returns, so on a failure m_CurrentStep still names this
                    // step.
                    next.Enabled = false;
                    ApplyPropertyValues();
                    core::EndHourglass();
                    m_CurrentStep = StepSchedule;
                } else if (rule == 0) {
                    auto& list = ListViews[ListProperties];
                    // index counts from 0 and the rows from 1, so index 2 selects row 3. That row
                    // is then opened for editing, leaving the user at the value to correct.
                    list.SelectedItem = ui::Ref<ui::ListItem>(list.ListItems(index + 1));
                    ErrorFeedback::ShowFeedback(
                        76, "((par)" + m_PropertyNames.at(static_cast<size_t>(index)) + ")", 0,
                        "Invalid Property Value");
                    list.TrySetFocus();
                    list.StartLabelEdit();
                    moved = false;
                }
            }
            break;
        case StepSchedule:
            if (forward) {
                // Saved before the step changes, so a failing save is recorded against the
                // schedule step. Going back saves nothing.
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
                // The step stays at completion; Commands_Click sees m_Finished after this call and
                // closes the window.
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
    // The display comes first: if it raises, m_Finished is still false and the failure page rolls
    // the source back. Once m_Finished is set, Form_QueryUnload no longer marks the wizard for
    // roll-back.
    eventsources::ShowCreatedSource(m_Machine, m_Source, ImageType);
    m_Finished = true;
    pages_.Finish();
}
