/*
 * Carries out the choice between keeping an event source and removing it with its data, and brings
 * the loaded audit window into line. RemoveEventSource puts the source in m_EventSource before it
 * opens the dialog; Form_Activate and the OK button raise an error without it, and Form_Unload
 * lets it go. The two jobs are static, change the engine's objects first and then the tree or the
 * grid, depending on classic mode. Their failures travel up to Commands_Click, which cleans up the
 * hourglass and closes the dialog.
 */
#include "eventsources/frmRemoveEventSourceSelect.h"

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "ui/TreeView.h"

using vrdeng50::clsAgent;
using vrdeng50::clsLogPlatformInstance;

namespace {

const frame::WindowRegistration registration{
    frame::wnd::RemoveEventSourceSelect,
    [] { return std::shared_ptr<ui::Form>(frmRemoveEventSourceSelect::instancePtr()); }};

// Asked anew on each call, so the jobs follow the setting as it stands at that moment.
bool ClassicMode() { return core::App().Settings()->ClassicMode(); }

using rt::IgnoringFailure;

}  // namespace

frmRemoveEventSourceSelect::frmRemoveEventSourceSelect() : FormClass("frmRemoveEventSourceSelect") {
    Labels.on.Click = [this](int i) { Labels_Click(i); };
    Images.on.Click = [this](int i) { Images_Click(i); };
    Options.on.Click = [this](int i) { Options_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmRemoveEventSourceSelect::Design() {
    Caption = "Remove Event Source";
    HelpContextID = kHelpContext;
    SetFixedDialog();
    SetClientSize(7080, 2985);
    Labels[0].Caption = " Event Source:";
    Labels[0].Move(120, 180, 1215, 255);
    auto& name = Texts[TextSource];
    name.MultiLine = true;
    name.Locked = true;
    name.BackColor = static_cast<int32_t>(0x8000000F);
    name.TabStop = false;
    name.Move(1380, 135, 5580, 495);
    const char* texts[] = {
        "Keep Event Source objects. The collect schedule will be set at 'Never' and associated event data "
        "will "
        "not be lost.",
        "Remove Event Source completely. Collected event data that have not been archived, will be lost."};
    // Lays out one row for each option, 840 apart: Keep starts at 780 and Remove at 1620, with the
    // option button 120 lower. Labels[0] is the caption of the name box, so the option texts start
    // at LabelKeep (2).
    for (int o : {OptionKeep, OptionRemove}) {
        int32_t top = 780 + 840 * o;
        Options[o].Move(120, top + 120, 255, 255);
        Labels[LabelKeep + o].Caption = texts[o];
        Labels[LabelKeep + o].WordWrap = true;
        Labels[LabelKeep + o].Move(480, top, 5820, 615);
        Images[o].Move(6420, top, 480, 480);
    }
    // The choice that loses no data is preselected; Form_Activate changes it when keeping is not
    // on offer.
    Options[OptionKeep].Value = true;
    buttons_.Design();
    Commands[CmdHelp].Move(120, 2460, 1095, 375);
    Commands[CmdOK].Move(4680, 2460, 1095, 375);
    Commands[CmdCancel].Move(5880, 2460, 1095, 375);
    SetTabOrder({&Commands[CmdCancel], &Commands[CmdOK], &Options[OptionRemove], &Options[OptionKeep],
                 &Commands[CmdHelp]});
}

// A null source raises an error. A source with no collected events returns at once with nothing
// removed, so the caller has to deal with that case itself.
void frmRemoveEventSourceSelect::RemoveEventSource(Source& source) {
    if (!source) rt::Raise(rt::errc::ObjectNotSet);
    if (source->CollectedEventCount() <= 0) return;
    m_EventSource = source;
    frame::OpenModal(*this, ui::MDIFrame());
}

// ---------------------------------------------------------------- the jobs

void frmRemoveEventSourceSelect::SetCollectScheduleNever(const Source& source) {
    core::Hourglass("Getting collect schedule...");
    if (!source->CollectSchedule()) source->LoadCollectSchedule();
    auto schedule = source->CollectSchedule();
    if (!schedule) rt::Raise(rt::errc::ObjectNotSet);
    schedule->Refresh();
    core::EndHourglass();
    core::Hourglass("Saving collect schedule...");
    schedule->SetNever();
    source->SaveCollectSchedule();
    core::EndHourglass();
}

// The steps run from schedule to audit profile to inactive, and a failure stops the rest: if the
// schedule cannot be saved, the source stays active.
void frmRemoveEventSourceSelect::KeepEventSource(const Source& source) {
    SetCollectScheduleNever(source);
    // Level -1 is the None profile, the same value the properties dialog gives for its None
    // option. Sources without audit profile support skip this step.
    if (source->AuditProfileSupport() != 0) source->ApplyAuditProfile(-1, "", "", "", 1);
    source->Active(false);
    auto* window = frame::LoadedAuditWindow();
    if (!window) return;
    if (ClassicMode()) {
        if (clsTreeEx* tree = window->SystemTreeWrapper()) {
            ui::Node* node = tree->GetNode(source);
            if (ui::TreeView* view = window->SystemTreeView()) view->SelectedItem = node;
            if (node) {
                // The image index is asked for after Active(false), so it is worked out from the
                // source's new state.
                node->Image = PublicsVrdgui::GetPlatformImageIndex(source);
                node->EnsureVisible();
            }
        }
    } else {
        window->UpdatePlatformImageAndAuditProfile(source);
    }
    window->UpdateMenus();
}

// Takes the source out of its agent's collection and then out of the window. In classic mode the
// order matters: the source's node is looked up before the removal, and the node to select next is
// determined while the old one is still in the tree.
void frmRemoveEventSourceSelect::RemoveEventSourceCompletely(const Source& source) {
    core::Hourglass("Removing Event Source '" + source->ActivePlatformName() + "'...");
    auto* window = frame::LoadedAuditWindow();
    if (window && ClassicMode()) {
        clsTreeEx* tree = window->SystemTreeWrapper();
        ui::Node* node = tree ? tree->GetNode(source) : nullptr;
        source->Agent()->LogPlatformInstances()->Remove(source);
        ui::Node* next = tree && node ? tree->SelectedAfterDelete(*node) : nullptr;
        if (tree && node) tree->RemoveNode(*node);
        if (ui::TreeView* view = window->SystemTreeView()) view->SelectedItem = next;
        // The cast succeeds only when the next node stands for a machine; for another kind of node
        // machine is null and the node is just scrolled into view.
        auto machine = next ? std::dynamic_pointer_cast<clsAgent>(tree->GetObject(*next)) : nullptr;
        if (machine && !machine->HasSysAgent()) {
            // The machine went with its last source: no node to show.
            if (next->Children() == 0) tree->RemoveNode(*next);
        } else if (next) {
            next->EnsureVisible();
        }
    } else {
        // This branch also runs when no audit window is loaded, and then only the engine's
        // collection changes. The machine is fetched before the removal because it is needed again
        // afterwards.
        auto machine = source->Agent();
        machine->LogPlatformInstances()->Remove(source);
        if (window) {
            window->DeleteGridRows(source);
            // The machine's own rows go only when it has no HasSysAgent, its last source is gone
            // and grid 0 has the focus.
            if (!machine->HasSysAgent() && machine->LogPlatformInstances()->Count() == 0 &&
                window->IsGridFocused(0))
                window->DeleteGridRows(machine);
        }
    }
    if (window) window->UpdateMenus();
    core::EndHourglass();
}

// ---------------------------------------------------------------- the dialog

void frmRemoveEventSourceSelect::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivate = true;
        auto images = frmResources::instance().CurrentImage32List();
        // The image list counts from 1 and the options from 0, so option 0 takes image 1.
        Images[OptionKeep].Picture = images->ListImages(1).Picture();
        Images[OptionRemove].Picture = images->ListImages(2).Picture();
    });
}

void frmRemoveEventSourceSelect::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!m_EventSource) rt::Raise(rt::errc::ObjectNotSet);
        // The name is filled in once per load; later activations leave it alone.
        if (m_FirstActivate) {
            m_FirstActivate = false;
            Texts[TextSource].Text = m_EventSource->Name();
        }
        // Keeping is offered only for an active source with events. One with 120 events that is
        // already inactive has nothing left to switch off, so Remove is chosen and Keep disabled.
        if (!(m_EventSource->CollectedEventCount() != 0 && m_EventSource->Active())) {
            Options[OptionKeep].Enabled = false;
            Options[OptionRemove].Value = true;
            Options[OptionRemove].TrySetFocus();
        }
    });
}

void frmRemoveEventSourceSelect::Form_Unload(bool&) {
    // Drops the form's reference, so that the form does not hold on to a removed source after
    // closing.
    guard_("Form_Unload", [&] { m_EventSource.reset(); });
}

// The images share the option indexes, so a click on one picks its option unless that is disabled.
void frmRemoveEventSourceSelect::Images_Click(int Index) {
    guard_("Images_Click", [&] {
        if ((Index == OptionKeep || Index == OptionRemove) && Options[Index].Enabled())
            Options[Index].Value = true;
    });
}

void frmRemoveEventSourceSelect::Labels_Click(int Index) {
    guard_("Labels_Click", [&] {
        if (Index != LabelKeep && Index != LabelRemove) return;
        // Maps label to option: LabelRemove (3) gives 0 + 3 - 2 = 1, which is OptionRemove.
        const int option = OptionKeep + Index - LabelKeep;
        if (!Options[option].Enabled()) return;
        Options[option].Value = true;
        Options_Click(option);
    });
}

// Once an option is picked, OK becomes the default button and takes the focus, so Enter confirms
// the choice.
void frmRemoveEventSourceSelect::Options_Click(int) {
    guard_.Quietly("Options_Click", [&] {
        Commands[CmdOK].Enabled = true;
        Commands[CmdOK].Default = true;
        Commands[CmdOK].TrySetFocus();
    });
}

void frmRemoveEventSourceSelect::Texts_Change(int Index) {
    if (Index == TextSource) CommonControlFunc::SetTextBoxScrollBars(Texts[TextSource]);
}

void frmRemoveEventSourceSelect::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CmdOK: {
                    if (!m_EventSource) rt::Raise(rt::errc::ObjectNotSet);
                    // The jobs take the source by reference. This copy keeps it alive until they
                    // finish, even if m_EventSource is reset meanwhile.
                    Source source = m_EventSource;
                    if (Options[OptionKeep].Value())
                        KeepEventSource(source);
                    else
                        RemoveEventSourceCompletely(source);
                    Unload();
                    break;
                }
                default:
                    break;
            }
        },
        [&] {
            // A failed job may have left its hourglass up, so that is cancelled first. The dialog
            // then closes as it does after success, and a second failure while closing is
            // swallowed.
            core::CancelHourglass();
            IgnoringFailure([&] { Unload(); });
        });
}
