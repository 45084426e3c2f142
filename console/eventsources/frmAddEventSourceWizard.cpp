/*
 * Connects the add-event-source wizard's controls to their handlers and drives it from load to
 * unload. Loading resets the state; activation shows the first page, and in machine mode first
 * creates the source for the given hosts. Next and Back then move through the ordinary steps or,
 * once m_InSchedulePages is set, through the schedule pages, until Next on the final page closes
 * the wizard. Event handlers run their work under guard_, while button failures go to pages_,
 * which can show an error page. Unloading calls RollBack before the references are dropped.
 */
#include "eventsources/frmAddEventSourceWizard.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "eventsources/frmAddEventSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

using eswizard::kName;

// The factory makes a new wizard at every call, so two openings do not share state.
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

    // pages_ passes steps as int32_t while the wizard keeps them as uint8_t, hence the conversions
    // in these callbacks.
    pages_.SetFrameOf(
        [](int32_t step) { return static_cast<int32_t>(StepToFrame(static_cast<uint8_t>(step))); });
    pages_.SetCurrent([this] { return static_cast<int32_t>(m_Step); });
    pages_.SetLeave([this](int32_t step) { return LeaveStep(step); });
    pages_.SetBack([this](int32_t step) { return BackStep(step); });
    // Every direction other than Next is shown as a move back.
    pages_.SetShow([this](int32_t from, int32_t to, core::WizardPages::Direction d) {
        ShowStep(static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                 d == core::WizardPages::Direction::Next ? DirNext : DirBack, false);
    });
    pages_.SetFailurePage(guard_, m_ErrorText, [this](const std::string& text) { ShowErrorPage(text); });
}

// ====================================================================== life cycle

void frmAddEventSourceWizard::Form_Load() {
    // Each part of the load has its own guard, so a failure in one, such as the pictures, does not
    // keep the later parts from running.
    guard_("Form_Load", [&] { InitVariables(); });
    guard_("Form_Load", [&] {
        properties_.Bind(ListViews[ListProperties], 0, core::PropertyList::NiceNames::All);
        profileProperties_.Bind(ListViews[ListProfileProperties], 0, core::PropertyList::NiceNames::All);
        pages_.Reset();
        KillBorder(ListBoxs[0]);
        // Form_Activate shows the first page only while the step is 1, so a reload has to start
        // from here.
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
        Commands[CommandBack].Enabled = false;
    });
    guard_("Form_Load", [&] {
        auto images = frmResources::instance().CurrentImageList();
        // Each pair is a picture control and its image number. An image beyond the end of the list
        // is skipped: with 56 images, pictures 6, 5 and 4 are set while 3 and 7 stay as they are.
        const std::pair<int, int> pictures[] = {{6, 54}, {5, 55}, {4, 56}, {3, 57}, {7, 59}};
        for (auto [picture, image] : pictures)
            if (images && images->ListImages.Count() >= image)
                Pictures[picture].Picture = images->ListImages(image).Picture();
    });
    guard_("Form_Load", [&] { RaiseCoverageTestError(); });
}

void frmAddEventSourceWizard::Form_Activate() {
    // A return inside the guarded block leaves only that block. This flag carries the news that
    // the form was closed, so the steps below do not work on an unloaded form.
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
        // The first host supplies the machine and the name property, while the caption set below
        // lists the names of all hosts.
        const auto& first = m_Hosts->front();
        m_AgentMachine = first.AgentMachine;
        // Cleared first so that a type left from before cannot pass for a successful selection. If
        // it is still null afterwards, the wizard closes.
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
        // In machine mode the source is created here, before the first page is shown.
        AddEventSource();
    });
    if (unloaded || !IsLoaded()) return;
    guard_("Form_Activate", [&] {
        if (!m_IsMachineWizard) m_MachineCaption = m_MachineNameProp;
    });
    guard_("Form_Activate", [&] {
        // Once the wizard has moved on, a later activation must not throw the user back to the
        // first page.
        if (m_Step != 1) return;
        uint8_t ignored = 0;
        // Moving Next from step 0 leads to the first page. The step handed back is dropped here,
        // unlike in Commands_Click.
        GoToPage(0, DirNext, -1, ignored);
    });
}

void frmAddEventSourceWizard::Form_KeyPress(int& KeyAscii) {
    guard_("Form_KeyPress", [&] {
        // 27 is the Escape character. Zeroing KeyAscii swallows the key before the wizard closes.
        if (KeyAscii == 27) {
            KeyAscii = 0;
            CancelWizard();
        }
        RaiseCoverageTestError();
    });
}

void frmAddEventSourceWizard::Form_Unload(bool&) {
    // Guarded apart from the rollback, so an error while clearing the lists cannot prevent it.
    guard_.Quietly("Form_Unload", [&] {
        for (int i : {ListMachines, ListProperties, ListDatabases}) ListViews[i].ListItems.Clear();
    });
    // Runs at every unload, including Next on the final page, and while m_EvtSrc and the schedules
    // are still held. Moving the resets above it would take those objects away from RollBack.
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
                case CommandNext:
                    // The final page is tested first, so Next closes the wizard there even if
                    // m_InSchedulePages is still set.
                    if (m_OnFinalPage) {
                        Unload();
                    } else if (m_InSchedulePages) {
                        GoToSchedulePage(DirNext, false);
                    } else {
                        // GoToPage reports the new step through this local. It is copied to m_Step
                        // only if the form is still loaded, since the move may have closed it;
                        // when the move throws, the copy is skipped.
                        uint8_t step = m_Step;
                        GoToPage(m_Step, DirNext, -1, step);
                        if (IsLoaded()) m_Step = step;
                    }
                    break;
                case CommandBack:
                    if (m_InSchedulePages) {
                        GoToSchedulePage(DirBack, false);
                    } else {
                        uint8_t step = m_Step;
                        GoToPage(m_Step, DirBack, -1, step);
                        if (IsLoaded()) m_Step = step;
                    }
                    break;
                case CommandCancel:
                    CancelWizard();
                    break;
                case CommandSelectAll:
                case CommandClearAll:
                    // Both buttons change which databases are checked, so the load schedules
                    // gathered for the previous choice are discarded.
                    SetAllItems(ListDatabases, Index == CommandSelectAll, false, true);
                    m_LoadSchedules.clear();
                    m_HasLoadSchedules = false;
                    break;
                case CommandEditProperty:
                case CommandEditProfileProperty:
                    // Clicking the button took the focus from the list, so it is given back before
                    // the label edit starts.
                    ListViews[Index == CommandEditProperty ? ListProperties : ListProfileProperties]
                        .TrySetFocus();
                    StartEdit(Index == CommandEditProperty ? ListProperties : ListProfileProperties);
                    break;
                default:
                    break;
            }
        }
    } catch (...) {
        // An error text ends on the unsuccessful page; anything else is reported.
        pages_.Fail("Commands_Click");
    }
}

// ====================================================================== control events

void frmAddEventSourceWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        if (Index == OptCustom) {
            // The profiles are filled in on the first choice and kept afterwards. If none are
            // found, the combo box stays disabled.
            if (Combos[0].ListCount() == 0) FillCustomProfiles(true);
            Combos[0].Enabled = Combos[0].ListCount() > 0;
        } else if (Index == OptHigh || Index == OptMedium || Index == OptLow || Index == OptNone) {
            // A fixed level needs no profile name, so the combo box is switched off but keeps its
            // contents.
            Combos[0].Enabled = false;
        } else if (Index >= 4 && Index <= 11) {
            // The named options are tested first, so an index from 4 to 11 arrives here only if it
            // is none of them.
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
        // List 1 keeps its row order whatever column is clicked. The other lists flip their
        // direction at each click, so an ascending list turns descending at the first one.
        if (Index == 1) return;
        auto& l = ListViews[Index];
        l.SortOrder = l.SortOrder() == ui::lvwAscending ? ui::lvwDescending : ui::lvwAscending;
        l.Sorted = true;
    });
}

void frmAddEventSourceWizard::ListViews_DblClick(int Index) {
    guard_("ListViews_DblClick", [&] {
        // Only notes the wish to edit; the edit itself starts in ListViews_MouseUp, when the
        // button is released.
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
            // Picking another type replaces the name in the text box, including one the user has
            // typed, with a name made from the row's text.
            Texts[TextName].Text = UniqueEventSourceName(Item->Text(), exists);
        } else if (Index == 1 || Index == 2) {
            // The first click on a row only remembers it, and a second click on the same row asks
            // for an edit. Clicking row 2, then row 3, then row 3 again starts one edit, on row 3.
            // Each of the two lists has its own memory.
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
            // Cleared before the edit starts, so one request gives one edit even if StartEdit
            // fails.
            m_EditOnMouseUp = false;
            StartEdit(Index);
        }
    });
}
