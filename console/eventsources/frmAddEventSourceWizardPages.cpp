// The Add Event Source Wizard's page engine (the skip rules, the page shown,
// Tab order, the failure page) and the checks and fills of the pages.
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "engine/Schedule.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "eventsources/frmAddEventSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

// Pairs a page frame with the indexes of two entries in Labels whose captions serve as templates.
// ShowFrame copies the captions out and fills the placeholders in the copy, so the templates stay
// intact and can be reused after the machine or the source name changes.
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

// ====================================================================== page engine

uint8_t frmAddEventSourceWizard::StepToFrame(uint8_t step) {
    // Steps are the order of the pages and frames are the control indexes, so the two numberings
    // differ: step 5 gives frame 8 and step 6 gives frame 3. Entry 0 pads the table. Frame 0 is
    // the answer both for step 2 and for a step outside 1 to 12, so a result of 0 does not prove
    // that the step was bad.
    static constexpr uint8_t frames[] = {0, 10, 0, 1, 2, 8, 3, 4, 7, 6, 5, 11, 12};
    return step >= 1 && step <= 12 ? frames[step] : 0;
}

// Decides the move from its arguments alone and changes no wizard state; GetNextPage applies the
// result. Example: in a wizard that is not a machine wizard, with no properties, an audit profile
// and no security log question, going forward from the type page runs afterType, then
// afterProperties, and gives StepAuditProfile.
frmAddEventSourceWizard::PageMove frmAddEventSourceWizard::NextPage(uint8_t step, uint8_t direction,
                                                                    const PageFlags& f) {
    const uint8_t frame = StepToFrame(step);
    const bool q = f.securityLogQuestion;
    // After the properties (or the start of a machine wizard without them).
    auto afterProperties = [&]() -> uint8_t {
        if (f.hasAuditProfile) return q ? StepSecurityLog : StepAuditProfile;
        return StepCollect;
    };
    // The lambdas chain: each optional page that does not apply hands over to the rule for the
    // page after it. A new optional page has to be added to this chain and to the backward rules
    // below.
    auto afterType = [&]() -> uint8_t { return f.hasProperties ? StepProperties : afterProperties(); };
    auto welcomeLeft = [&]() -> uint8_t { return f.machineWizard ? afterType() : StepMachine; };
    // Back to the page before the properties' place.
    auto beforeProperties = [&]() -> uint8_t {
        if (f.hasProperties) return StepProperties;
        return f.machineWizard ? StepWelcome : StepType;
    };

    PageMove move;
    if (direction == DirNext) {
        // The default is the neighbouring step, so the step numbers must stay in page order. The
        // cases below cover the pages where a neighbour may have to be skipped.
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
                // Without the security log question, None leads straight to the collect page, and
                // a profile without properties skips the page that would list them. With the
                // question, the administrator page is passed over when all three hold: no right
                // wanted, None chosen and no profile properties.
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
                // A machine wizard with its welcome page turned off starts at the page that would
                // follow the type page. The test reads currentStep, which is m_Step, and not the
                // step argument; GetNextPage then moves m_Step on, so the jump is not taken again
                // from the new step.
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
            // beforeProperties cannot be used here: with properties present it returns
            // StepProperties, which is the page being left, and Back would go nowhere.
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
            // Mirrors the forward jump: when None was chosen, the pages between the audit profile
            // and the schedule are passed over on the way back too. Without an audit profile, the
            // page before is the properties page or whatever stands in its place.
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

// All three must hold: the machine has a domain, the source is remote and the security log kind is
// 1. The answer can change when those fields do, so it is worked out anew for each move through
// Flags.
bool frmAddEventSourceWizard::SecurityLogQuestion() const {
    return !m_Domain.empty() && m_IsRemoteEvtSrc && m_SecurityLogKind == 1;
}

frmAddEventSourceWizard::PageFlags frmAddEventSourceWizard::Flags() const {
    // The cast is there to read the option buttons from a const method; nothing is written through
    // it.
    auto& self = const_cast<frmAddEventSourceWizard&>(*this);
    PageFlags f;
    // m_Step is not the page on screen at all times. ShowFrame updates it for the type and
    // properties pages, and GetNextPage for the first page of a wizard without a welcome page,
    // while moveStep_ follows the moves made through ShowStep.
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
    // Remembering the first frame lets ShowFrame turn Back off there, since the welcome page
    // before it is not shown.
    if (move.firstPage) {
        m_Step = newStep;
        m_FirstFrame = newFrame;
    }
    // The page being left may have turned Next off for its own missing input, which must not block
    // the earlier page.
    if (direction == DirBack) Commands[CommandNext].Enabled = true;
}

// Checks the page being left and returns the step to show, or kStay to remain. Step 0 has no page
// to check and goes straight to the skip rules.
int32_t frmAddEventSourceWizard::LeaveStep(int32_t from) {
    const auto step = static_cast<uint8_t>(from);
    const uint8_t frame = StepToFrame(step);
    if (step > 0) {
        // This test must come before ProcessPage, which clears m_ErrorText. ShowErrorPage depends
        // on that order to reach the unsuccessful page without running the page's checks.
        if (!m_ErrorText.empty()) return StepUnsuccessful;
        bool ok = true;
        ProcessPage(frame, ok);
        // Two cases stay: the page refused its input, or the databases page handed over to the
        // schedule pages, in which case ProcessPage has already called GoToSchedulePage and a
        // further move here would leave them again.
        if (!ok || m_InSchedulePages) {
            moveStep_ = step;
            return core::WizardPages::kStay;
        }
        // A check that ran but failed, such as the finish from the databases page, reports through
        // the error text and not through ok.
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
    // A target frame of 0 or more is shown directly, without the page checks or the skip rules. A
    // negative one means an ordinary move forward or back.
    if (targetFrame >= 0) {
        uint8_t s = step;
        ShowFrame(step, static_cast<uint8_t>(targetFrame), s, direction);
        newStep = s;
        return;
    }
    const int32_t to = direction == DirNext ? pages_.Next(step) : pages_.Back(step);
    // moveStep_ is used and not the returned step, because ShowFrame may have put the unsuccessful
    // page in place of the one asked for, and ShowStep stores the step that was really shown.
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
    // The first pass shows the page asked for. A second pass runs when an error text is set, and
    // it ends the loop because its frame is FrameUnsuccessful, so two passes are enough.
    for (int pass = 0; pass < 2; ++pass) {
        // Show.
        if (newFrame == FrameCompleting || newFrame == FrameUnsuccessful) m_OnFinalPage = true;
        for (int32_t f : pages_.PageFrames())
            if (f != newFrame) Frames[f].Visible = false;
        Frames[newFrame].Visible = true;
        // Has to follow the line that makes the frame visible, since it also tries to put the
        // focus on one of the page's controls.
        SetTabIndexes(newFrame);

        // Layout.
        if (newFrame == FrameWelcome || newFrame == FrameCompleting || newFrame == FrameUnsuccessful) {
            ShowWelcome(true);
            // Nothing lies before the welcome page.
            if (newFrame == FrameWelcome) Commands[CommandBack].Enabled = false;
        } else {
            ShowWelcome(false);
            // Must come after ShowWelcome(false), which turns Back on.
            if (newFrame == m_FirstFrame && !m_IsShowWelcome) Commands[CommandBack].Enabled = false;
        }

        // Header and buttons.
        for (const auto& h : kHeaders) {
            // The welcome, completing and unsuccessful pages have no entry, so the title and
            // subtitle keep their last text there.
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
            // If Next is off on arrival, the cleared flag makes the collect page turn it off again
            // at the next visit, while the page shown now gets it on. If it is on, the flag leaves
            // the collect page's Next alone.
            if (Commands[CommandNext].Enabled()) {
                m_CollectNextSet = true;
            } else {
                m_CollectNextSet = false;
                Commands[CommandNext].Enabled = true;
            }
        };
        switch (newFrame) {
            case FrameType:
                // An empty name blocks Next on the way forward; coming back, the button keeps the
                // state that the move gave it.
                if (Texts[TextName].Text().empty() && direction == DirNext)
                    Commands[CommandNext].Enabled = false;
                m_Step = newStep;
                break;
            case FrameProperties:
                // Without an audit profile the collect page directly follows the properties, so
                // arriving here by Back means coming from the collect page.
                if (!m_HasAuditProfile && direction == DirBack) collectNextFromBack();
                m_Step = newStep;
                break;
            case FrameAuditProfile:
                Commands[CommandNext].Enabled = true;
                break;
            case FrameProfileProperties:
                if (direction == DirBack) collectNextFromBack();
                break;
            case FrameCollect:
                Labels[41].Caption = "Compose an event source collect schedule, and then click Next.";
                // With the flag false, Next is turned off once and the flag set, so later visits
                // keep the button as it is.
                if (!m_CollectNextSet) {
                    Commands[CommandNext].Enabled = false;
                    m_CollectNextSet = true;
                }
                schedule_.ShowLoadPart(false);
                if (m_ReshowCollect) {
                    ShowSchedule(false, direction == DirNext);
                    m_ReshowCollect = false;
                }
                break;
            case FrameDatabases:
                if (m_IsMachineWizard) Commands[CommandBack].Enabled = true;
                break;
            case FrameCompleting:
                Commands[CommandNext].Caption = "&Finish";
                Commands[CommandCancel].Enabled = false;
                Commands[CommandBack].Enabled = false;
                break;
            case FrameUnsuccessful:
                Commands[CommandNext].Caption = "&Finish";
                // Nothing lies behind the unsuccessful page.
                Commands[CommandBack].Enabled = false;
                Labels[36].Caption = m_ErrorText;
                // An earlier page may have left Next off, and here it is the Finish button and the
                // way out. The step is overwritten below so that the caller records the failure
                // page whatever step it asked for.
                Commands[CommandNext].Enabled = true;
                newStep = StepUnsuccessful;
                break;
            default:
                break;
        }

        // Filling happens on the way forward and after the page is visible. Going back skips it,
        // so what the user entered or selected there is not replaced.
        if (direction == DirNext) FillFrame(newFrame);

        // A fill that set an error text: the unsuccessful page replaces the page just shown.
        if (m_ErrorText.empty() || newFrame == FrameUnsuccessful) return;
        newFrame = FrameUnsuccessful;
        newStep = StepUnsuccessful;
        direction = DirNext;
    }
}

// Showing the welcome layout leaves Back as it was, while hiding it turns Back on. A caller that
// wants Back off must say so after this call.
void frmAddEventSourceWizard::ShowWelcome(bool show) {
    Pictures[0].Visible = show;
    Frame0[1].Visible = !show;
    if (!show) Commands[CommandBack].Enabled = true;
}

void frmAddEventSourceWizard::SetScheduleCaption(const std::string& caption) {
    for (int k = 1; k <= 7; ++k) Frame6[k].Caption = caption;
}

// Numbers the page's controls from 0 in list order, with command buttons 1, 2 and 3 last. On the
// collect page options 4 to 11 get 0 to 7, the combo, hours box and picker get 8 to 10, and the
// buttons 11 to 13. Frames without a case number just the three buttons and put the focus on Next.
void frmAddEventSourceWizard::SetTabIndexes(uint8_t frame) {
    std::vector<ui::Control*> order;
    ui::Control* focus = &Commands[CommandNext];
    switch (frame) {
        case FrameMachine:
            order = {&Labels[3], &ListViews[ListMachines]};
            focus = &ListViews[ListMachines];
            break;
        case FrameType:
            order = {&ListViews[ListTypes], &Labels[47], &Texts[TextName]};
            focus = &ListViews[ListTypes];
            break;
        case FrameProperties:
            order = {&ListViews[ListProperties], &Commands[CommandEditProperty]};
            focus = &ListViews[ListProperties];
            break;
        case FrameSecurityLog:
            order = {&Options[OptGrantRight], &Options[OptNoRight]};
            break;
        case FrameAuditProfile: {
            order = {&Options[OptHigh],   &Options[OptMedium], &Options[OptLow],
                     &Options[OptCustom], &Combos[0],          &Options[OptNone]};
            focus = nullptr;
            // The focus goes to the chosen option. If none is set, focus stays null and is left
            // where it is.
            for (int o : {OptHigh, OptMedium, OptLow, OptNone, OptCustom})
                if (!focus && Options[o].Value()) focus = &Options[o];
            break;
        }
        case FrameProfileProperties:
            order = {&ListViews[ListProfileProperties], &Commands[CommandEditProfileProperty]};
            focus = &ListViews[ListProfileProperties];
            break;
        case FrameAdministrator:
            order = {&Labels[55], &Texts[TextAccount], &Labels[66], &Texts[TextPassword], &Checks[0]};
            // The focus goes to the first box still empty, the account before the password, and to
            // Next once both are filled. A value of blanks counts as empty.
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
            order = {&ListViews[ListDatabases], &Commands[CommandSelectAll], &Commands[CommandClearAll]};
            focus = &ListViews[ListDatabases];
            break;
        default:
            break;
    }
    for (int i : {1, 2, 3}) order.push_back(&Commands[i]);
    for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex = static_cast<int32_t>(i);
    if (focus) focus->TrySetFocus();
}

void frmAddEventSourceWizard::ShowErrorPage(const std::string& text) {
    m_ErrorText = text;
    uint8_t step = m_Step;
    // The text has to be set before this move: LeaveStep tests it first and answers
    // StepUnsuccessful. An empty text would not trigger that.
    GoToPage(m_Step, DirNext, -1, step);
    // The form may be gone once the move returns, so the step is recorded only while it is still
    // loaded.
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
            // Case is ignored, so "srv1" after "SRV1" is no change. A real change refills the type
            // list on its next showing and sets m_CreateNeeded, without which LeaveTypePage would
            // take the same type and name on another machine as already created.
            if (rt::UCase(name) != rt::UCase(m_LastMachine)) {
                // A remote source keeps the agent it has, because there the chosen machine is not
                // the agent's own.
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
            // The schedule object is made on the first leave and reused, so a later visit
            // overwrites its fields.
            if (!m_CollectSchedule) m_CollectSchedule = std::make_shared<vrdeng50::clsSchedule>();
            CopyFieldsToSchedule(*m_CollectSchedule, core::SchedulePage::Collect);
            break;
        case FrameDatabases:
            GetCheckedValues(3, m_DatabaseNames, m_DatabaseCount, true);
            // Choosing never drops load schedules from an earlier visit and finishes the wizard at
            // once. With another kind, schedules already made are kept, and the defaults are built
            // just when there are none.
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
                // The state moves on only if finishing set no error text; otherwise LeaveStep
                // finds the text and shows the unsuccessful page.
                if (m_ErrorText.empty()) m_CreateState = 3;
            } else {
                // Set before the schedule page is shown; LeaveStep reads it afterwards to stay out
                // of the ordinary page order.
                m_InSchedulePages = true;
                GoToSchedulePage(DirNext, true);
            }
            break;
        default:
            break;
    }
}

void frmAddEventSourceWizard::LeaveTypePage(bool& ok) {
    auto* item = ListViews[ListTypes].SelectedItem.Raw().get();
    m_EvtSrcType = item ? item->Text() : std::string();
    m_EvtSrcName = rt::Trim(Texts[TextName].Text());
    // Runs before the early return below, so the platform type is selected even when nothing has
    // to be created.
    SelectPlatformType(m_EvtSrcType);
    // Going back and then forward with the same type and name, case ignored, must not create the
    // source a second time. m_CreateNeeded overrides this after a change of machine.
    if (rt::UCase(m_CreatedType) == rt::UCase(m_EvtSrcType) &&
        rt::UCase(m_CreatedName) == rt::UCase(m_EvtSrcName) && !m_CreateNeeded)
        return;
    bool taken = false;
    UniqueEventSourceName(m_EvtSrcType, taken);
    auto refuse = [&] {
        ok = false;
        Texts[TextName].TrySetFocus();
    };
    vrdeng50::clsNameCheck lengthCheck;
    // The length is checked before the name is looked up or the source added, so a name that is
    // too long is refused with nothing created.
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
    // Unit test mode leaves out the dialog, but the name is still refused and ok still becomes
    // false.
    if (!PublicsVrdgui::IsUnitTestMode())
        ErrorFeedback::ShowFeedback(88, "((par)" + m_EvtSrcName + "(par)" + m_MachineCaption + ")", 0,
                                    "Event Source name");
    SelectTextBox(TextName);
    refuse();
}

void frmAddEventSourceWizard::LeaveAdministratorPage() {
    // The grant is requested when the user chose it, it is still pending in m_GrantRight, and the
    // source is remote with security log kind 1. In other cases the page is left without any call.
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
    // Cleared whatever the answer, so leaving the page again does not repeat the request. A
    // refusal adds a warning and sets no error text, so the wizard goes on.
    m_GrantRight = false;
    core::EndHourglass();
}

void frmAddEventSourceWizard::FillFrame(uint8_t frame) {
    guard_.Quietly("FillFrame", [&] {
        switch (frame) {
            case FrameMachine:
                // The missing column header marks the first visit. Later visits keep the list and
                // its selection.
                if (ListViews[ListMachines].ColumnHeaders.Count() == 0) {
                    ListViews[ListMachines].ColumnHeaders.Add(-1, {}, "Host Name",
                                                              ListViews[ListMachines].Width() - 60);
                    ListViews[ListMachines].SmallIcons = frmResources::instance().CurrentImageList();
                    FillMachines(0);
                }
                break;
            case FrameType:
                if (m_RefillTypes) {
                    // LeaveStep's machine check sets this flag again when another machine is
                    // picked, so the types are reloaded then and not on every visit.
                    m_RefillTypes = false;
                    FillEvtSrcTypes();
                }
                break;
            case FrameProperties:
                FillProperties(m_EvtSrcType, m_EvtSrcName);
                break;
            case FrameAuditProfile:
                // With the custom option chosen, the profile list is left alone so that the
                // selection in it is not lost.
                if (!Options[OptCustom].Value()) FillCustomProfiles(false);
                break;
            case FrameProfileProperties:
                FillAuditProfileProperties();
                break;
            case FrameAdministrator:
                FillAdministratorPage();
                break;
            case FrameCollect:
                // An empty month day list marks the first visit; afterwards the schedule fields
                // keep what the user set.
                if (ComboMonthDays->ListCount() == 0) {
                    schedule_.FillLists();
                    schedule_.SetLastHoursText(rt::Trim(Texts[TextHours].Text()));
                    ShowSchedule(false, true);
                }
                break;
            case FrameDatabases:
                if (ListViews[ListDatabases].ListItems.Count() == 0)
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
    // All four labels are hidden first because the choices may have changed since the last visit.
    // One is then shown: 42 for a grant with None chosen, 43 for a grant with a profile, 37 when
    // no grant is wanted.
    for (int i : {75, 42, 43, 37}) Labels[i].Visible = false;
    const bool none = Options[OptNone].Value();
    if (Options[OptGrantRight].Value())
        Labels[none ? 42 : 43].Visible = true;
    else
        Labels[37].Visible = true;
    // The change handler is called by hand, since entering the page does not edit the text and
    // would not bring the dependent controls up to date.
    Texts_Change(TextAccount);
    Checks[0].Visible = !none && m_HasAuditProfile;
}
