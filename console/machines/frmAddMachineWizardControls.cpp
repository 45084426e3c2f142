// The Add Machine Wizard's control events: the command buttons, check boxes,
// combo boxes, option buttons and text boxes, each handing over to the
// procedures of the page its control belongs to.
#include <optional>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"

using namespace addmachinewizard;

// ListItems counts from 1, so the loop includes Count. An empty list just receives the focus.
void frmAddMachineWizard::SelectAllItems(ui::ListView& list, bool selected) {
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) list.ListItems(i).Selected = selected;
    list.TrySetFocus();
}

// Serves two sets of buttons: one works on the text boxes of FrameOneMachine, the other on the
// selected row in FrameSeveral. Commands_Click calls it with its busy guard in place.
void frmAddMachineWizard::PortButton(int Index) {
    switch (Index) {
        case CommandTestPort:
        case CommandTestListPort: {
            bool answered = false;
            TestIPAndPort(Index == CommandTestPort ? FrameOneMachine : FrameSeveral, true, answered);
            break;
        }
        case CommandFindPort: {
            int32_t port = 0;
            bool found = false;
            FindFreePort(FrameOneMachine, port, found);
            // A fruitless search empties the box, a found port fills it, and a port found after
            // Stop Search is dropped, leaving the typed text as it was.
            if (!found)
                Texts[TextPort].Text = "";
            else if (!m_CancelRequested)
                Texts[TextPort].Text = std::to_string(port);
            break;
        }
        case CommandFindListPort: {
            auto* item = SelectedEntry(ListViews[ListPointsOfPresence]);
            // Without a selected row there is nowhere to put a port, so no search is started.
            if (!item) break;
            int32_t port = 0;
            bool found = false;
            FindFreePort(FrameSeveral, port, found);
            if (!found || !m_CancelRequested) item->Text = std::to_string(port);
            break;
        }
        case CommandEditPort:
            EditSelectedItem(ListPointsOfPresence);
            break;
        case CommandStopListSearch:
        case CommandStopSearch:
            // Does no more than raise the flag; the single-machine case above reads it once
            // FindFreePort has returned.
            m_CancelRequested = true;
            break;
        default:
            break;
    }
}

void frmAddMachineWizard::NetBiosButton(int Index) {
    switch (Index) {
        case CommandEditNetBios:
            EditSelectedItem(ListNetBios);
            break;
        case CommandRemoveNetBios:
            RemoveItem(ListNetBios);
            // Recomputed after the removal, since the last name may just have gone and Next needs
            // at least one.
            Commands[CommandNext].Enabled = ListHasItems(ListNetBios);
            break;
        case CommandTestNetBios:
            LookupNetBIOSName(SelectedEntry(ListViews[ListNetBios]));
            break;
        case CommandRemoveConflict:
            RemoveItem(ListConflicts);
            Commands[CommandNext].Enabled = ListHasItems(ListNetBios);
            break;
        default:
            break;
    }
}

// Handles each command button with its own try block instead of guard_, because the busy guard has
// to end before the form unloads and before an error is reported. Both Unload paths return at once
// and skip the clearing of m_LastAddError at the end.
void frmAddMachineWizard::Commands_Click(int Index) {
    // Declared outside the try block so that the catch can release it, and optional so that it can
    // be released early. Resetting it while still empty, after a failure in the preamble, does
    // nothing.
    std::optional<core::WizardPages::BusyGuard> busy;
    try {
        SimulatedErrorPreamble();
        busy.emplace(pages_);
        switch (Index) {
            case CommandBack:
                NavigateBack();
                break;
            case CommandNext:
                // False means that the wizard is done and the form closes. The guard refers to
                // pages_, a member of this form, so it is released before Unload.
                if (!NavigateForward()) {
                    busy.reset();
                    Unload();
                    return;
                }
                break;
            case CommandCancel:
                busy.reset();
                Unload();
                return;
            case CommandTest:
                TestSelectedMachines();
                break;
            case CommandAdd:
            case CommandRemove:
                MoveSelectedMachines(static_cast<int16_t>(Index));
                // Both states depend on the list as the move left it: Next needs at least one
                // machine in it, Test needs a selected one.
                Commands[CommandNext].Enabled = ListHasItems(ListSelected);
                Commands[CommandTest].Enabled = SelectedEntry(ListViews[ListSelected]) != nullptr;
                Texts[TextMachineName].TrySetFocus();
                break;
            case CommandBrowseSelectAll:
            case CommandBrowseDeselectAll:
                // The comparison supplies the flag: true for the select button, false for its
                // counterpart.
                SelectAllItems(ListViews[ListBrowse], Index == CommandBrowseSelectAll);
                break;
            case CommandSelectAll:
            case CommandDeselectAll:
                SelectAllItems(ListViews[ListSelected], Index == CommandSelectAll);
                break;
            case CommandEditNetBios:
            case CommandRemoveNetBios:
            case CommandTestNetBios:
            case CommandRemoveConflict:
                NetBiosButton(Index);
                break;
            case CommandTestPort:
            case CommandFindPort:
            case CommandEditPort:
            case CommandTestListPort:
            case CommandFindListPort:
            case CommandStopListSearch:
            case CommandStopSearch:
                PortButton(Index);
                break;
            case CommandSave: {
                m_SaveConfiguration = true;
                // Clears a stop left over from an earlier port search, which the test after
                // ExecuteAddMachines would otherwise take for a cancelled save.
                m_CancelRequested = false;
                bool ok = false;
                ExecuteAddMachines(ok);
                // Once a save has gone through, Back and Cancel are closed off; a cancelled one
                // leaves both as they were, so the user can still turn back.
                if (!m_CancelRequested) {
                    Commands[CommandBack].Enabled = false;
                    Commands[CommandCancel].Enabled = false;
                }
                break;
            }
            case CommandViewLog:
                ActuatorViewLog();
                break;
            default:
                break;
        }
    } catch (...) {
        // Comes first, while the exception is still the current one; the reporting below follows
        // it.
        rt::CaptureCurrentException();
        busy.reset();
        Commands[CommandCancel].Tag = "";
        // A failed add was reported where it failed: no second dialog.
        if (m_LastAddError.empty())
            guard_.Report("Commands_Click");
        else
            guard_.TraceOnly("Commands_Click");
        // An exception can jump over an EndHourglass, as one from the group check in
        // LeaveActuatorAccount does, so the wait cursor is taken back here.
        core::CancelHourglass();
    }
    // The failed add was reported by this click: a later failure is reported again.
    m_LastAddError.clear();
}

// Keeps Add, Remove and Test exclusive on the machines page: the one that gets the focus disables
// the other two, and the navigation and selection buttons disable all three. The page is tested
// first because Back and Next serve other pages too.
void frmAddMachineWizard::Commands_GotFocus(int Index) {
    guard_("Commands_GotFocus", [&] {
        if (!Frames[PageMachines].Visible()) return;
        switch (Index) {
            case CommandTest:
                Commands[CommandAdd].Enabled = false;
                Commands[CommandRemove].Enabled = false;
                break;
            case CommandAdd:
                Commands[CommandRemove].Enabled = false;
                Commands[CommandTest].Enabled = false;
                break;
            case CommandRemove:
                Commands[CommandAdd].Enabled = false;
                Commands[CommandTest].Enabled = false;
                break;
            case CommandBack:
            case CommandNext:
            case CommandBrowseSelectAll:
            case CommandBrowseDeselectAll:
            case CommandSelectAll:
            case CommandDeselectAll:
                for (int i : {CommandAdd, CommandRemove, CommandTest}) Commands[i].Enabled = false;
                break;
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        SimulatedErrorPreamble();
        if (Index == CheckEventSourcePanel) ArrangeEventSourcePanel();
        if (Index == CheckNetworkBrowse) ToggleNetworkBrowse();
    });
}

void frmAddMachineWizard::Checks_GotFocus(int) {
    guard_("Checks_GotFocus", [&] {
        for (int i : {CommandAdd, CommandRemove, CommandTest}) Commands[i].Enabled = false;
    });
}

void frmAddMachineWizard::Combos_Click(int Index) {
    guard_("Combos_Click", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case ComboMachineType:
                // Browsing is offered for the default machine type alone. The frame and the
                // controls in it are switched together, so neither is left in the other's state.
                if (Combos[ComboMachineType].Text() != m_DefaultMachineType) {
                    SetEnabledContainerControls(Frames[FrameBrowse], false);
                    Frames[FrameBrowse].Enabled = false;
                } else {
                    Frames[FrameBrowse].Enabled = true;
                    SetEnabledContainerControls(Frames[FrameBrowse], true);
                }
                // Runs at every click in this combo box, even if the same type is picked again:
                // the machines chosen so far are dropped.
                ListViews[ListSelected].ListItems.Clear();
                Texts[TextMachineName].Text = "";
                UpdatePanel(Frames[PageMachineType], false);
                break;
            case ComboDomain:
                FillMachines(FrameBrowse, true);
                break;
            case ComboExistingActuator:
            case ComboActuatorType:
                UpdatePanel(Frames[PagePointOfPresence], false);
                ComboTooltip(Index);
                break;
            default:
                break;
        }
    });
}

void frmAddMachineWizard::Combos_Change(int Index) {
    // Relies on the combo boxes from ComboMachineType to ComboLogMachine having contiguous
    // indexes; one numbered outside that range gets no tooltip here.
    if (Index >= ComboMachineType && Index <= ComboLogMachine) ComboTooltip(Index);
}

void frmAddMachineWizard::Combos_GotFocus(int) {
    guard_("Combos_GotFocus", [&] {
        for (int i : {CommandAdd, CommandRemove, CommandTest}) Commands[i].Enabled = false;
    });
}

// Also called directly by LeaveInstallationPath, so the account case reads the buttons' values and
// not the index. With a first host PC1 whose DNS() is corp.local, a local account puts PC1 in the
// domain box and a domain account corp.local; if DNS() is empty, the text of ComboDomain is used.
void frmAddMachineWizard::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case OptionServer:
            case OptionExistingActuator:
            case OptionNewActuator:
            case OptionOnAuditedMachines:
                PointOfPresenceEvent(Index);
                break;
            case OptionLocalAccount:
            case OptionDomainAccount: {
                auto first = m_PopHosts ? m_PopHosts->FirstItem() : nullptr;
                if (!first) break;
                if (Options[OptionLocalAccount].Value())
                    Texts[TextDomain].Text = first->Name();
                else
                    Texts[TextDomain].Text =
                        !first->DNS().empty() ? first->DNS() : Combos[ComboDomain].Text();
                break;
            }
            default:
                break;
        }
    });
}

// Derives the buttons' states from the texts as they stand. LeaveInstallationPath,
// LeaveActuatorAccount and Texts_GotFocus call it without any change of text, so a case must not
// assume that something was typed.
void frmAddMachineWizard::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        SimulatedErrorPreamble();
        switch (Index) {
            case TextMachineName: {
                const std::string name = TrimText(Texts[TextMachineName].Text());
                // An empty box disables Add but shows no rule, as nothing wrong has been typed
                // yet.
                const std::string problem =
                    name.empty() ? std::string() : PublicsVrdgui::HostNameProblem(name);
                Commands[CommandAdd].Enabled = !name.empty() && problem.empty();
                Labels[LabelMachineNameRule].Caption = problem;
                Commands[CommandRemove].Enabled = false;
                Commands[CommandTest].Enabled = false;
                break;
            }
            case TextPort:
            case TextPresenceName: {
                const std::string name = TrimText(Texts[TextPresenceName].Text());
                // A search for a free port needs just a machine name, while testing and Next also
                // need a valid port. Each change in either box therefore judges both.
                Commands[CommandFindPort].Enabled = !name.empty();
                const bool ok = PublicsVrdgui::IsValidPort(TrimText(Texts[TextPort].Text())) &&
                                PublicsVrdgui::IsValidHostName(name);
                Commands[CommandNext].Enabled = ok;
                Commands[CommandTestPort].Enabled = ok;
                break;
            }
            case TextInstallPath:
                Commands[CommandNext].Enabled = !Texts[TextInstallPath].Text().empty();
                break;
            case TextPasswordRepeat:
            case TextPassword:
                // Tests for presence only; LeaveActuatorAccount compares the two, so the user can
                // finish typing the second undisturbed.
                Commands[CommandNext].Enabled = !TrimText(Texts[TextPassword].Text()).empty() &&
                                                !TrimText(Texts[TextPasswordRepeat].Text()).empty();
                break;
            case TextInstallPassword:
                Commands[CommandNext].Enabled = !TrimText(Texts[TextInstallPassword].Text()).empty();
                break;
            default:
                break;
        }
    });
}

// Sees the key before the text box does, because Design sets KeyPreview.
void frmAddMachineWizard::Form_KeyPress(int& KeyAscii) {
    guard_("Form_KeyPress", [&] {
        // Enter in the name box adds the name, as "A&dd >>" does; with nothing to add it is Next's.
        if (KeyAscii != 13 || ActiveControl() != &Texts[TextMachineName] || !Frames[PageMachines].Visible())
            return;
        if (!Commands[CommandAdd].Enabled() || !Commands[CommandAdd].EffectiveVisible()) return;
        // Marks the key as used before the click is carried out, so Enter does not act a second
        // time.
        KeyAscii = 0;
        Commands_Click(CommandAdd);
    });
}

void frmAddMachineWizard::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        SimulatedErrorPreamble();
        if (Index != TextMachineName) return;
        Texts[TextMachineName].Tag = "1";
        // The focus handlers of the other controls may have disabled Add; running the change
        // handler again restores it if the box still holds a valid name.
        Texts_Change(TextMachineName);
    });
}

// Trims when the box is left and not while typing, where it would swallow a blank just entered.
// The cancel argument has no name and stays untouched, so the focus is free to move on.
void frmAddMachineWizard::Texts_Validate(int Index, bool&) {
    guard_("Texts_Validate", [&] {
        SimulatedErrorPreamble();
        if (Index == TextPort || Index == TextPresenceName) Texts[Index].Text = TrimText(Texts[Index].Text());
    });
}
