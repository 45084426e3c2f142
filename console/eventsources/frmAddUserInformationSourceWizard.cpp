/*
 * Runs the wizard's life cycle and turns control events into page moves and field checks. A click
 * on Next or Back lands in Commands_Click, which lets NextPage change m_CurrentStep and then has
 * ShowPage hide the old page and show the new one. Other handlers run inside guard_ and leave what
 * they learn, such as the chosen type, the proposed name and edited property values, in members
 * that the moves read later. Form_Load must come first because it resets that state. Cancelling
 * only sets m_RollBackOnUnload; the removal itself waits for Form_Unload.
 */
#include "eventsources/frmAddUserInformationSourceWizard.h"

#include <set>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "eventsources/CreatedSourceShown.h"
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

const frame::WindowRegistration registration{
    frame::wnd::AddUserInformationSourceWizard,
    [] { return std::shared_ptr<ui::Form>(frmAddUserInformationSourceWizard::instancePtr()); }};

}  // namespace

frmAddUserInformationSourceWizard::frmAddUserInformationSourceWizard()
    : FormClass("frmAddUserInformationSourceWizard"),
      pages_(*this, Frames,
             {FrameWelcome, FrameMachine, FrameType, FrameProperties, FrameSchedule, FrameCompletion,
              FrameFailure}),
      schedule_({Options, 1, Frame6, ComboMinutely, ComboMonthDays, nullptr, 0, Texts, TextHours, DTPickers,
                 OptionDaily, WeekDays, Labels, 100, Commands, CmdNext},
                core::SchedulePage::Features::UserInformation()) {
    // Indexed by step, so the entries must stay in the order of the Step constants: StepWelcome
    // (0) gives frame 10, StepProperties (3) gives frame 2. A number outside 0 to 6 is passed
    // through unchanged.
    static constexpr int32_t kFrameOf[] = {FrameWelcome,  FrameMachine,    FrameType,   FrameProperties,
                                           FrameSchedule, FrameCompletion, FrameFailure};
    pages_.SetFrameOf([](int32_t step) { return step >= 0 && step <= 6 ? kFrameOf[step] : step; });
    pages_.SetCurrent([this] { return m_CurrentStep; });
    // While a click is being handled the Next button carries the tag "1"; the Exists test covers a
    // form whose button is not there.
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
    pages_.SetFailurePage(guard_, m_ErrorText, [this](const std::string& text) { ShowFailurePage(text); });
}

// ---- the window protocol ------------------------------------------------------------------

void frmAddUserInformationSourceWizard::MachineName(const std::string& name) {
    // The name is stored whether or not an agent was found, but m_OSType is replaced only when
    // there is one to take it from.
    m_Machine = core::App().GetAgentByName(name);
    m_MachineName = name;
    if (m_Machine) m_OSType = m_Machine->OSType();
}

void frmAddUserInformationSourceWizard::Init(const std::shared_ptr<clsAgent>& machine) {
    // Unlike MachineName, this leaves m_MachineName as it is, and a null machine also clears
    // m_OSType.
    m_Machine = machine;
    m_OSType = machine ? machine->OSType() : nullptr;
}

bool frmAddUserInformationSourceWizard::SimulatedErrorDue() {
    if (!PublicsVrdgui::IsUnitTestMode()) return false;
    auto& app = core::App();
    return app.SimulatedErrorArmed() && app.SimulatedErrorSuppressed() == 0;
}

void frmAddUserInformationSourceWizard::SimulatedErrorPreamble() {
    // Handlers call this at their start, so that an armed error takes the same route as a real
    // one: through guard_ in the event handlers, through pages_.Fail in Commands_Click.
    if (SimulatedErrorDue()) rt::Raise(core::App().SimulatedErrorNumber());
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
        // The outer pages share the welcome frame's rectangle and the inner ones the machine
        // frame's. ShowPage can therefore switch pages by visibility alone, without moving
        // anything.
        for (int f : {11, 12})
            Frames[f].Move(Frames[FrameWelcome].Left(), Frames[FrameWelcome].Top(),
                           Frames[FrameWelcome].Width(), Frames[FrameWelcome].Height());
        for (int f : {1, 2, 3}) {
            Frames[f].Move(Frames[FrameMachine].Left(), Frames[FrameMachine].Top(),
                           Frames[FrameMachine].Width(), Frames[FrameMachine].Height());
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
        // NextPage passes both vectors to MatchArrayValues together, so entry 0 of the names
        // belongs to entry 0 of the rules. A new required property needs an entry in each.
        m_RequiredPropertyNames = {kDomainOrServerName};
        m_RequiredPropertyRules = {0};
    });
    guard_("Form_Load", [&] { ShowPage(StepWelcome, true); });
}

void frmAddUserInformationSourceWizard::Form_Activate() {
    guard_("Form_Activate", [&] {
        SimulatedErrorPreamble();
        // Next takes the focus only on the welcome page. On later pages, coming back to the window
        // leaves the focus where the user was working.
        if (Frames[FrameWelcome].Visible()) Commands[CmdNext].TrySetFocus();
    });
}

void frmAddUserInformationSourceWizard::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    // pages_ is asked first: if it sets Cancel the window stays open, and a wizard still in use
    // must not be marked for roll-back.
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
    // The references are dropped after the roll-back, so that the removal still finds the machine
    // and the source in these members.
    m_CollectSchedule = nullptr;
    m_Machine = nullptr;
    m_Source = nullptr;
    ClearMachineInfo();
}

void frmAddUserInformationSourceWizard::InitWizardObjects() {
    // m_Machine, m_MachineName and m_OSType are deliberately not reset here: the caller sets them
    // before the wizard shows, and clearing them during Form_Load would lose that choice.
    // Form_Unload clears them instead.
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
    // -1 means that no label edit has recorded its position; ListViews_AfterLabelEdit then falls
    // back on the selected row.
    editIndex_ = -1;
    propertyChanged_ = false;
}

void frmAddUserInformationSourceWizard::ClearMachineInfo() {
    m_MachineName.clear();
    m_OSType = nullptr;
}

// ---- the buttons --------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Commands_Click(int Index) {
    // The busy marker covers the whole click. Closing is only noted in unload and done at the very
    // end, so no case goes on working in a form that has already been unloaded.
    auto busy = pages_.Busy();
    bool unload = false;
    try {
        SimulatedErrorPreamble();
        switch (Index) {
            case CmdBack:
                // NextPage chooses no step for the failure page, so this branch goes straight to
                // m_PreviousStep, where ShowFailurePage stored the step that failed.
                if (Frames[FrameFailure].Visible()) {
                    ShowPage(m_CurrentStep, false);
                    ShowPage(m_PreviousStep, true);
                    m_CurrentStep = m_PreviousStep;
                } else {
                    // The step being left is saved first because NextPage overwrites
                    // m_CurrentStep, and ShowPage needs both numbers afterwards.
                    m_PreviousStep = m_CurrentStep;
                    NextPage(false);
                    ShowPage(m_PreviousStep, false);
                    ShowPage(m_CurrentStep, true);
                }
                break;
            case CmdNext:
                if (Frames[FrameFailure].Visible()) {
                    // Here the button reads Finish and only closes the window. ShowFailurePage has
                    // already set m_RollBackOnUnload, so the created source is removed on the way
                    // out.
                    unload = true;
                } else {
                    // Moving the focus first lets an open label edit end. ListViews_AfterLabelEdit
                    // disables Next when the new value is empty, which is why Enabled is tested
                    // only after this.
                    Commands[CmdNext].TrySetFocus();
                    if (!Commands[CmdNext].Enabled()) break;
                    m_PreviousStep = m_CurrentStep;
                    // moved turns false when the property step has opened a label edit on a
                    // rejected value. Showing the page again would run ShowPropertyList while that
                    // edit is open.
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
        // Called inside the handler, while the exception is still current and can be examined.
        pages_.Fail("Commands_Click");
    }
    if (unload && IsLoaded()) {
        // The marker is released before Unload, because Form_QueryUnload lets pages_ decide about
        // closing and this click should no longer count as running.
        busy.Release();
        Unload();
    }
}

void frmAddUserInformationSourceWizard::StartPropertyEdit() {
    auto& list = ListViews[ListProperties];
    // A list view needs the focus before it can open a label edit, so the order matters. The Edit
    // button, F2, a double click and a second click on the same row all end up here.
    list.TrySetFocus();
    list.StartLabelEdit();
}

// ---- control events ---------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        SimulatedErrorPreamble();
        schedule_.ChooseKind(Index);
    });
}

void frmAddUserInformationSourceWizard::DTPickers_Change(int Index) {
    guard_("DTPickers_Change", [&] {
        // The index passed on is that of the hours box, not of the picker, because the hourly
        // start is checked together with that box. Other pickers leave Next alone.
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
    // The text is trimmed first, so a box holding only blanks disables Next. A name that is not
    // blank leaves the button as it stands; Texts_Change has already judged it.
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
        // SelStart counts from 0, so the text's length puts the caret behind the last character: 8
        // for a name of eight characters.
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
            // Returning to the type already created offers that source's own name again. Asking
            // for a unique name would have to avoid it, since the source is already in place.
            const std::string proposal = type != m_CreatedTypeName
                                             ? PublicsVrdgui::GetUniquePlatformName(m_Machine, type)
                                             : m_CreatedSourceName;
            // The box is overwritten only when the proposal changes. If "A" was proposed and the
            // user typed "B", clicking the same type proposes "A" again and "B" stays.
            if (!IEqual(proposal, m_SourceName)) {
                Texts[TextName].Text = proposal;
                m_SourceName = proposal;
            }
            Commands[CmdNext].Enabled = true;
        } else if (Index == ListProperties) {
            ui::ListItem* row = Item ? Item : list.SelectedItem.Raw().get();
            // Rows count from 1, so 0 stands for no row. The comparison must precede the
            // assignment: a first click on row 2 compares 2 with 0, the next one 2 with 2 and sets
            // m_ClickedAgain.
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
        if (KeyCode == ui::vbKeyF2 && Index == ListProperties) StartPropertyEdit();
    });
}

void frmAddUserInformationSourceWizard::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        (void)ListViews[Index];
        // Only a note is made here. The mouse button's release follows this event and could
        // disturb an edit opened now, so ListViews_MouseUp starts it.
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
        // A second click on the same row opens the edit, as long as that row is still the selected
        // one when the button comes up.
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
        // The position is kept from here until ListViews_AfterLabelEdit, so the new value goes to
        // the property whose edit began even if the selection has changed.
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
        // An empty value for any property disables Next here, while DomainOrServerNameGiven looks
        // at one property when the page is shown.
        Commands[CmdNext].Enabled = !NewString.empty();
    });
}
