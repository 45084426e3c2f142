/*
 * Decides how a machine is removed and carries it out. RemoveAgent is the way in: depending on
 * collected events and a system agent it asks a simple question or opens this form as a modal
 * dialog. The dialog's OK then leads to RemoveSysAgentKeepData or RemoveMachineCompletely. Both
 * change the machine and update the audit window if one is loaded, by tree node in classic mode
 * and by grid otherwise.
 */
#include "machines/frmRemoveMachineSelect.h"

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "frame/frmResources.h"
#include "machines/MachineDialogsCommon.h"

static const frame::WindowRegistration registration{
    frame::wnd::RemoveMachineSelect,
    [] { return std::shared_ptr<ui::Form>(frmRemoveMachineSelect::instancePtr()); }};

namespace {
constexpr int32_t kKeepImage = 3, kRemoveImage = 2;
}

frmRemoveMachineSelect::frmRemoveMachineSelect() : FormClass("frmRemoveMachineSelect") {
    Labels.on.Click = [this](int i) { Labels_Click(i); };
    Images.on.Click = [this](int i) { Images_Click(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmRemoveMachineSelect::Design() {
    Caption = "Remove Machine";
    HelpContextID = helptopic::RemoveMachine;
    SetFixedDialog();
    SetClientSize(6135, 3135);
    Labels[0].Caption = " Machine:";
    Labels[0].Move(120, 180, 975, 255);
    auto& name = Texts[TextMachine];
    name.MultiLine = true;
    name.Locked = true;
    name.BackColor = static_cast<int32_t>(0x8000000F);
    name.TabStop = false;
    name.Move(1140, 135, 3480, 315);
    // Indexed by option number, so the two options must be 0 and 1, in this order.
    const char* texts[] = {
        "Keep active Event Source(s). Associated event data will not be lost. (In order to access the event "
        "data, the Machine remains visible.)",
        "Remove Machine completely. Associated event data that have not been archived, will be lost."};
    for (int o : {OptionKeep, OptionRemove}) {
        // Gives tops of 720 and 1800 for options 0 and 1. The sums ImageKeep + o and LabelKeep + o
        // rely on the image and label for removal being numbered directly after those for keeping.
        int32_t top = 720 + 1080 * o;
        Options[o].Move(120, top + 120, 255, 255);
        Images[ImageKeep + o].Move(480, top, 480, 480);
        Labels[LabelKeep + o].Caption = texts[o];
        Labels[LabelKeep + o].WordWrap = true;
        Labels[LabelKeep + o].Move(1140, top, 3480, 855);
    }
    // Preselected, so that a plain OK takes the choice that keeps the event data.
    Options[OptionKeep].Value = true;
    buttons_.Design();
    for (int i = CommandOK; i <= CommandHelp; ++i) Commands[i].Move(4860, 120 + 480 * i, 1155, 375);
    SetTabOrder({&Options[OptionKeep], &Options[OptionRemove], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

// ---------------------------------------------------------------- the decision

bool frmRemoveMachineSelect::MachineHasCollectedEvents(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    core::Hourglass("Getting amount of collected events of Machine '" + machine->Name() + "'...");
    bool events = false;
    // Stops at the first source with events, since only whether there are some matters and each
    // further count would be wasted. A machine without sources counts as having none.
    for (auto& source : machine->LogPlatformInstances()->Items())
        if (source->CollectedEventCount() > 0) {
            events = true;
            break;
        }
    core::EndHourglass();
    return events;
}

// Chooses between three ways: no events, a yes/no question; events and a system agent, this dialog
// with both options; events but no agent, a warning with complete removal as the only option. The
// result is false just when a source no longer exists. True also covers a person who declined, so
// it does not prove that the machine is gone.
bool frmRemoveMachineSelect::RemoveAgent(std::shared_ptr<vrdeng50::clsAgent>& machine) {
    if (!machine) rt::Raise(rt::errc::ObjectNotSet);
    std::string name = machine->Name();
    // Checks the sources before anything is asked or removed; a single missing one ends the
    // attempt.
    for (auto& source : machine->LogPlatformInstances()->Items())
        if (!source->Exists()) {
            ErrorFeedback::ShowFeedback(61, "((par)" + name + ")", ui::vbOKOnly, "Delete Machine");
            return false;
        }
    if (!MachineHasCollectedEvents(machine)) {
        // Nothing to keep, yet the machine goes only on the administrator's word.
        if (PublicsVrdgui::IsUnitTestMode() ||
            ui::MsgBox("Are you sure you want to delete machine '" + name + "'?", ui::vbYesNo,
                       "Delete Machine") == ui::vbYes)
            RemoveMachineCompletely(machine);
    } else if (machine->HasSysAgent()) {
        // Set before the dialog opens, because Form_Activate and OK both raise ObjectNotSet
        // without it; Form_Unload releases it again.
        machine_ = machine;
        frame::OpenModal(*this, ui::MDIFrame());
    } else if (ErrorFeedback::ShowFeedback(60, "((par)" + name + ")", 305, "Remove Machine") == ui::vbOK) {
        RemoveMachineCompletely(machine);
    }
    return true;
}

void frmRemoveMachineSelect::RemoveMachineCompletely(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    auto* window = frame::LoadedAuditWindow();
    const bool classic = machines::ClassicMode();
    clsTreeEx* tree = window && classic ? window->SystemTreeWrapper() : nullptr;
    // Looked up while the machine is still in its group; after the removal only this saved pointer
    // is used.
    ui::Node* node = tree ? tree->GetNode(machine) : nullptr;
    core::Hourglass("Removing Machine '" + machine->Name() + "'...");
    // The result matters only outside classic mode, where it decides whether the grid is redrawn.
    bool redraw = machine->Group()->Agents()->Remove(machine);
    core::EndHourglass();
    if (!window) return;
    if (classic) {
        if (tree && node) {
            // Asked for before the node is removed, since the answer is worked out from that node.
            // Null means there is nothing to select.
            ui::Node* next = tree->SelectedAfterDelete(*node);
            tree->RemoveNode(*node);
            if (next) {
                next->Selected = true;
                next->EnsureVisible();
            }
        }
    } else if (redraw) {
        window->RedrawGridView();
    }
    window->UpdateMenus();
}

// Removes the system agent but leaves the machine and its event data. Classic mode removes the
// agent first and then corrects the tree; the other mode moves the machine to the root and shuts
// down every source before the agent goes.
void frmRemoveMachineSelect::RemoveSysAgentKeepData(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    auto* window = frame::LoadedAuditWindow();
    const std::string busy = "Removing SysAgent from machine '" + machine->Name() + "'...";
    if (machines::ClassicMode()) {
        core::Hourglass(busy);
        machine->RemoveSysAgent();
        core::EndHourglass();
        if (clsTreeEx* tree = window ? window->SystemTreeWrapper() : nullptr) {
            ui::Node* groupNode = tree->GetNode(machine->Group());
            ui::Node* machineNode = tree->GetNode(machine);
            // The group is read after the agent's removal. Only if the node no longer hangs under
            // that group's node is it replaced by a new one, which also takes the selection.
            if (machineNode && machineNode->Parent() != groupNode) {
                tree->RemoveNode(*machineNode);
                if (ui::Node* added = window->AddSystemMachineNode(machine)) {
                    added->Selected = true;
                    added->EnsureVisible();
                }
            }
        }
    } else {
        if (window) window->MoveToRoot(machine);
        core::Hourglass(busy);
        for (auto& source : machine->LogPlatformInstances()->Items()) {
            auto schedule = source->CollectSchedule();
            // The schedule may not be loaded yet, so it is fetched on demand; if it is still
            // missing after that, the removal stops with an error.
            if (!schedule) {
                source->LoadCollectSchedule();
                schedule = source->CollectSchedule();
            }
            if (!schedule) rt::Raise(rt::errc::ObjectNotSet);
            // SetNever alone changes the schedule object; Save has to follow for it to be kept.
            schedule->SetNever();
            schedule->Save();
            // Sources that report no audit profile support are left out of this step.
            if (source->AuditProfileSupport() != 0) source->ApplyAuditProfile(-1, "", "", "", 1);
            source->Active(false);
            if (window) window->UpdatePlatformCells(source);
        }
        // Comes after the loop, so an error in any source ends the method with the agent still in
        // place.
        machine->RemoveSysAgent();
        if (window) window->RedrawGridView();
        core::EndHourglass();
    }
    if (window) {
        // Done last, because the image index is derived from the machine's state without its
        // agent.
        window->ChangeObjectImage(machine, PublicsVrdgui::GetAgentImageIndex(machine));
        window->UpdateMenus();
    }
}

// ---------------------------------------------------------------- the dialog

void frmRemoveMachineSelect::Form_Load() {
    guard_("Form_Load", [&] {
        firstActivation_ = true;
        auto images = frmResources::instance().CurrentImage32List();
        Images[OptionKeep].Picture = images->ListImages(kKeepImage).Picture();
        Images[OptionRemove].Picture = images->ListImages(kRemoveImage).Picture();
    });
}

void frmRemoveMachineSelect::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!firstActivation_) return;
        firstActivation_ = false;
        if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
        Texts[TextMachine].Text = machine_->Name();
    });
}

void frmRemoveMachineSelect::Form_Unload(bool&) {
    // Drops the reference at each close, so a later opening cannot act on the previous machine.
    guard_("Form_Unload", [&] { machine_.reset(); });
}

// Lets a click on the long description choose its option, as a click on the option button would.
void frmRemoveMachineSelect::Labels_Click(int Index) {
    guard_("Labels_Click", [&] {
        if (Index == LabelKeep) Options[OptionKeep].Value = true;
        if (Index == LabelRemove) Options[OptionRemove].Value = true;
    });
}

void frmRemoveMachineSelect::Images_Click(int Index) {
    guard_("Images_Click", [&] {
        // Passed on to Labels_Click, so picture and text share one rule for choosing an option.
        if (Index == ImageKeep) Labels_Click(LabelKeep);
        if (Index == ImageRemove) Labels_Click(LabelRemove);
    });
}

void frmRemoveMachineSelect::Options_Click(int) {
    guard_("Options_Click", [] {});
}

void frmRemoveMachineSelect::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextMachine) CommonControlFunc::SetTextBoxScrollBars(Texts[TextMachine]);
    });
}

void frmRemoveMachineSelect::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CommandOK: {
                    if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
                    // A copy of its own keeps the machine alive through the removal and through
                    // Unload, whose Form_Unload resets machine_.
                    auto machine = machine_;
                    if (Options[OptionKeep].Value())
                        RemoveSysAgentKeepData(machine);
                    else
                        RemoveMachineCompletely(machine);
                    // Skipped when the removal throws: the guard then ends the busy state and the
                    // dialog stays open.
                    Unload();
                    break;
                }
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}
