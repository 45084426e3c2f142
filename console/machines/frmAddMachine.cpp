/*
 * Collects an address, port, name, operating system and group, then adds a machine with an event
 * source through the engine. Form_Load binds three callbacks: one brings a host picked in the
 * browse dialog, two bring the answers of the detection that starts when the address loses focus.
 * Form_Activate fills the fields once per load, and Form_Unload unbinds the callbacks. The flags
 * fromList_ and nameFollowsAddress_ and the text detectedOS_ carry what typing, picking and
 * detection found to the later steps. Button clicks share one error path, CommandFailed; the other
 * handlers run under guard_ or their own catch.
 */
#include "machines/frmAddMachine.h"

#include <cmath>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "engine/Network.h"
#include "engine/Platforms.h"
#include "engine/Settings.h"
#include "frame/frmResources.h"
#include "machines/MachineDialogsCommon.h"
#include "machines/frmBrowseMachines.h"
#include "machines/frmTestHost.h"
#include "rt/Convert.h"

// The factory hands out the shared instance instead of building a form, which is what lets port_
// carry over from one opening to the next.
static const frame::WindowRegistration registration{
    frame::wnd::AddMachine, [] { return std::shared_ptr<ui::Form>(frmAddMachine::instancePtr()); }};

namespace {

constexpr const char* kName = "frmAddMachine";
// Pointer shown while a detection runs; the two NetworkBrowse handlers set it back.
constexpr int32_t kArrowHourglass = 13;
constexpr int32_t kEventSourceImage = 44;
constexpr int32_t kMachineImage = 22;
// CommandFailed traces an error with this number and clears it instead of reporting it to the
// user.
constexpr int32_t kButtonUnloaded = 364;

}  // namespace

// The handlers are wired once here and not in Form_Load, so loading the same object again does not
// wire them twice. Each receives the index of the control within its array.
frmAddMachine::frmAddMachine() : FormClass(kName) {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Texts.on.LostFocus = [this](int i) { Texts_LostFocus(i); };
    Images.on.Click = [this](int i) { Images_Click(i); };
    Commands.on.KeyDown = [this](int i, int& key, int shift) { Commands_KeyDown(i, key, shift); };
    Commands.on.KeyUp = [this](int i, int& key, int shift) { Commands_KeyUp(i, key, shift); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddMachine::Design() {
    Caption = "Add Machine";
    SetFixedDialog();
    SetClientSize(6255, 2955);
    const char* labels[] = {
        "&IP address:", "&Port to use:", "&Logical name:", "&Operating system:", "&Group of machine:"};
    // Each label sits 45 below the top of the field beside it: for i = 2 the label is at 165 + 840
    // = 1005 and its text box at 960.
    for (int i = 0; i < 5; ++i) {
        Labels[i].Caption = labels[i];
        Labels[i].Move(120, 165 + 420 * i, 1575, 255);
    }
    Texts[TextAddress].Move(1740, 120, 2895, 315);
    Texts[TextPort].Move(1740, 540, 1095, 315);
    Texts[TextName].Move(1740, 960, 2895, 315);
    Combos[ComboOS].Move(1740, 1380, 2895, 315);
    Combos[ComboGroup].Style = 2;
    Combos[ComboGroup].Move(1740, 1800, 2895, 315);
    Images[ImageBrowse].ToolTipText = "Browse Network";
    Images[ImageBrowse].Move(3000, 540, 375, 375);

    const char* captions[] = {"&Test IP and port", "OK", "&Browse...", "&Help", "Cancel"};
    // Indexed by the command constants. The entries for Test and Help do not last: both buttons
    // are moved again after the loop, Help to 2280 - 480 = 1800.
    const int32_t tops[] = {1800, 120, 1320, 2280, 600};
    for (int i = CommandTest; i <= CommandCancel; ++i) {
        Commands[i].Caption = captions[i];
        Commands[i].Move(4800, tops[i], 1335, 375);
    }
    Commands[CommandTest].Move(120, 2280, 1815, 375);
    Commands[CommandHelp].Move(4800, 2280 - 480, 1335, 375);
    Commands[CommandOK].Default = true;
    Commands[CommandCancel].Cancel = true;

    auto& bar = *StatusBar1;
    bar.Align = 2;
    bar.Move(0, 2655, 6255, 300);
    bar.Panels(1).Width = 6000;
    CommonDialog1->Filter = "Configuration files (*.cfg)|*.cfg|All files (*.*)|*.*";
    CommonDialog1->DefaultExt = "cfg";
    CommonDialog1->DialogTitle = "Save Machine Configuration";

    // Each label stands directly before its field, because a label's access key passes the focus
    // to the next control in the tab order.
    SetTabOrder({&Labels[0], &Texts[TextAddress], &Labels[1], &Texts[TextPort], &Labels[2], &Texts[TextName],
                 &Labels[3], &Combos[ComboOS], &Labels[4], &Combos[ComboGroup], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandBrowse], &Commands[CommandHelp],
                 &Commands[CommandTest]});
}

// ---------------------------------------------------------------- helpers

void frmAddMachine::Status(const std::string& text) { StatusBar1->Panels(1).Text = text; }

// For catch blocks outside guard_; it has to be called while the exception is still being handled.
void frmAddMachine::Failed(const char* procedure) { guard_.Report(procedure); }

// Looks up the type whose name equals the combo's text exactly, including case. Text that is no
// known name, typed or detected, gives null: AddMachine then refuses to go on, while TestIPAndPort
// hands the null to the connection test.
std::shared_ptr<vrdeng50::clsOSType> frmAddMachine::ChosenOSType() {
    std::string text = Combos[ComboOS].Text();
    for (auto& type : core::App().OSTypes()->Items())
        if (type->Name() == text) return type;
    return nullptr;
}

int32_t frmAddMachine::PortValue() {
    double v = rt::Val(Texts[TextPort].Text());
    // The range is checked before the cast because converting a double outside int32_t is
    // undefined in C++. An entry of 3000000000 raises Overflow here; a fraction is simply cut off,
    // so 5992.7 gives 5992.
    if (!std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) rt::Raise(rt::errc::Overflow);
    return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------- life cycle

void frmAddMachine::Form_Load() {
    try {
        // The object outlives each opening, so the machine of the previous one is dropped first.
        // Otherwise NewMachine() would still return it after a cancelled dialog.
        newMachine_.reset();
        auto& browseDialog = frmBrowseMachines::instance();
        // The lambda holds this, so the token is kept and ReleaseBrowsers unbinds it when the form
        // unloads.
        hostToken_ =
            browseDialog.WriteHostAndOS.Bind([this](std::string host, std::string ip, std::string os) {
                BrowseMachines_WriteHostAndOS(host, ip, os);
            });
        browseDialogBound_ = true;
        firstActivation_ = true;
        Images[ImageBrowse].Picture =
            frmResources::instance().CurrentImageList()->ListImages(kMachineImage).Picture();
        // Errors 429 and 430 are tolerated: the user is told, browse_ stays empty and the dialog
        // works without detection. Every other error goes on to the outer catch. Code that uses
        // browse_ must therefore test it first.
        try {
            browse_ = core::App().NetworkBrowse();
        } catch (...) {
            rt::CaptureCurrentException();
            int32_t number = rt::Err().Number;
            if (number != 429 && number != 430) throw;
            rt::Err().Clear();
            browse_.reset();
            ErrorFeedback::ShowFeedback(30, "", ui::vbOKOnly, Caption());
        }
        if (browse_) {
            detectToken_ = browse_->ItemDetect.Bind([this](int32_t code) { NetworkBrowse_ItemDetect(code); });
            resultToken_ = browse_->BrowseResult.Bind([this](int32_t r) { NetworkBrowse_BrowseResult(r); });
        }
    } catch (...) {
        Failed("Form_Load");
    }
}

void frmAddMachine::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Activation comes again whenever the window regains focus, for example after a modal
        // dialog closes. A key released elsewhere is not seen here, so the shift state is cleared
        // each time; the fields are filled just once, or the user's entries would be lost.
        shift_ = 0;
        if (!firstActivation_) return;
        auto& groups = Combos[ComboGroup];
        groups.Clear();
        machines::AddGroupNames(groups, core::App().AgentsRoot());
        if (groups.ListCount() > 0) groups.ListIndex = 0;
        rt::ObjectPtr selected;
        // Proposes the group selected in the audit window, if a group is selected there; otherwise
        // the first group stays chosen. The selection comes from the tree in classic mode and from
        // the active cell in the other mode.
        if (auto* window = frame::LoadedAuditWindow()) {
            if (machines::ClassicMode()) {
                if (auto* tree = window->SystemTreeWrapper()) selected = tree->SelectedObject();
            } else {
                selected = window->GetActiveCellObject(0);
            }
        }
        // The class name check is what makes the static cast valid, as the cast itself tests
        // nothing.
        if (selected && selected->ClassName() == "clsAgentGroup")
            groups.Text = std::static_pointer_cast<vrdeng50::clsAgentGroup>(selected)->Name();
        auto& systems = Combos[ComboOS];
        systems.Clear();
        for (auto& type : core::App().OSTypes()->Items()) systems.AddItem(type->Name());
        detectedOS_.clear();
        if (port_ != 0) {
            auto& port = Texts[TextPort];
            port.Text = std::to_string(port_);
            port.SelStart = 0;
            port.SelLength = static_cast<int32_t>(port.Text().size());
        }
        fromList_ = false;
        addressFilled_ = false;
        // From here the name copies the address until the user edits the name or picks a host in
        // the browse dialog.
        nameFollowsAddress_ = true;
        firstActivation_ = false;
    });
}

// Can be called more than once: browseDialogBound_ and browse_ record what is still bound, and
// both are reset, so a second call finds nothing to do.
void frmAddMachine::ReleaseBrowsers() {
    if (browseDialogBound_) {
        frmBrowseMachines::instance().WriteHostAndOS.Unbind(hostToken_);
        browseDialogBound_ = false;
    }
    if (browse_) {
        // The local pointer keeps the object alive until both handlers are unbound, while browse_
        // already reads as empty to anything that runs meanwhile.
        auto browse = std::move(browse_);
        browse_.reset();
        browse->ItemDetect.Unbind(detectToken_);
        browse->BrowseResult.Unbind(resultToken_);
    }
}

void frmAddMachine::Form_Unload(bool&) {
    guard_("Form_Unload", [&] { ReleaseBrowsers(); });
}

// ---------------------------------------------------------------- typing

void frmAddMachine::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextAddress) {
            std::string address = Texts[TextAddress].Text();
            if (nameFollowsAddress_) {
                // Writing the name raises Change for TextName, and that nested call clears the
                // flag. Typing "10" copies "10" and drops the flag; setting it again afterwards
                // lets the next character be copied as well.
                Texts[TextName].Text = address;
                nameFollowsAddress_ = true;  // the copy does not count as the user's own name
            }
            addressFilled_ = !address.empty();
        } else if (Index == TextName) {
            int32_t limit = core::App().InputCheck()->MaxMachineNameLength();
            auto& name = Texts[TextName];
            // Cutting the text raises Change once more, but the recursion ends there: with a limit
            // of 15, a name of 16 characters becomes 15 and the second pass finds 15 > 15 false. A
            // negative limit leaves the name uncut.
            if (limit >= 0 && static_cast<int32_t>(name.Text().size()) > limit)
                name.Text = name.Text().substr(0, static_cast<size_t>(limit));
            nameFollowsAddress_ = false;
        }
    });
}

void frmAddMachine::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        // The whole name is selected so that typing replaces the copy of the address at once.
        if (Index != TextName) return;
        auto& name = Texts[TextName];
        name.SelStart = 0;
        name.SelLength = static_cast<int32_t>(name.Text().size());
    });
}

void frmAddMachine::Texts_LostFocus(int Index) {
    if (Index != TextAddress) return;
    guard_(
        "Texts_LostFocus",
        [&] {
            // Lets waiting events run first, such as the click on Cancel that took the focus away.
            // That click may unload the form, hence the IsLoaded test that follows.
            ui::DoEvents();
            if (!IsLoaded() || !browse_) return;
            // No detection when the setting is off, when the operating system came with a host
            // from the browse dialog, or while an earlier browse is still running.
            if (!core::App().Settings()->DetectOS() || fromList_ || browse_->Browsing()) return;
            std::string address = Texts[TextAddress].Text();
            if (address.empty()) return;
            Status("Detecting Operating system...");
            // Forgets the answer for the previous address, which AddMachine would otherwise
            // compare with the new choice. The buttons and pointer are changed before DetectOS is
            // called, so that an answer arriving during the call is not undone by them.
            detectedOS_.clear();
            Commands[CommandOK].Enabled = false;
            Commands[CommandBrowse].Enabled = false;
            MousePointer = kArrowHourglass;
            browse_->DetectOS(address);
        },
        [&] {
            if (!IsLoaded()) return;
            MousePointer = ui::vbDefault;
            Status("Ready");
        });
}

// ---------------------------------------------------------------- detection answers

void frmAddMachine::NetworkBrowse_ItemDetect(int32_t code) {
    guard_("NetworkBrowse_ItemDetect", [&] {
        if (!IsLoaded()) return;
        detectedOS_ = frmBrowseMachines::OSTypeToOSstr(code);
        Combos[ComboOS].Text = detectedOS_;
        Commands[CommandOK].Enabled = true;
        Commands[CommandBrowse].Enabled = true;
        MousePointer = ui::vbDefault;
    });
}

void frmAddMachine::NetworkBrowse_BrowseResult(int32_t result) {
    guard_("NetworkBrowse_Status", [&] {
        if (!IsLoaded()) return;
        const char* text = nullptr;
        // Result 1 changes just the status text, because NetworkBrowse_ItemDetect restores the
        // buttons and pointer. Results 2 and 3 restore them here. Other codes are ignored.
        switch (result) {
            case 1:
                Status("Operating system automatically detected");
                return;
            case 2:
                text = "Operating system could not be detected";
                break;
            case 3:
                text = "Ready";
                break;
            default:
                return;
        }
        Status(text);
        MousePointer = ui::vbDefault;
        Commands[CommandBrowse].Enabled = true;
        Commands[CommandOK].Enabled = true;
    });
}

// ---------------------------------------------------------------- browse

void frmAddMachine::BrowseMachines_WriteHostAndOS(const std::string& host, const std::string& ip,
                                                  const std::string& os) {
    guard_("BrowseMachines_WriteHostAndOS", [&] {
        nameFollowsAddress_ = false;
        Texts[TextName].Text = host;
        nameFollowsAddress_ = false;
        auto& address = Texts[TextAddress];
        address.Text = ip;
        address.SelStart = static_cast<int32_t>(ip.size());
        // Without an operating system from the list a default is filled in and fromList_ is not
        // set, so leaving the address field can still start a detection.
        if (os.empty()) {
            Combos[ComboOS].Text = "Microsoft Windows";
        } else {
            Combos[ComboOS].Text = os;
            fromList_ = true;
        }
    });
}

void frmAddMachine::Browse() {
    core::Hourglass("Browsing network for Machines...");
    Status("Ready");
    auto& browseDialog = frmBrowseMachines::instance();
    auto& button = Commands[CommandBrowse];
    // Puts the dialog's lower edge 280 below that of the button, or starts it 280 below the
    // button's top if it would stick out above the screen. With the form at 3000, the button at
    // 1320 and 375 high, and a dialog of 6000, the first try is -1025, so 4600 is used.
    int32_t top = Top() + button.Top() + button.Height() - browseDialog.Height() + 280;
    if (top < 0) top = Top() + button.Top() + 280;
    browseDialog.Top = top;
    browseDialog.Left = Left() + button.Left() + 80;
    // An earlier pick no longer counts; a new one sets the flag again through
    // BrowseMachines_WriteHostAndOS.
    fromList_ = false;
    browseDialog.ParentForm(*this);
    frame::OpenModal(browseDialog, this);
    core::EndHourglass();
    Commands[CommandOK].TrySetFocus();
}

void frmAddMachine::Images_Click(int) {
    guard_(
        "Images_Click",
        [&] {
            // The picture is not disabled during a detection but the Browse button is, so the
            // button's state decides for both.
            if (Commands[CommandBrowse].Enabled()) Browse();
        },
        [] { core::CancelHourglass(); });
}

// ---------------------------------------------------------------- buttons

void frmAddMachine::Commands_KeyDown(int, int&, int Shift) {
    // A click carries no modifier keys, so the state is remembered from the key events of the
    // buttons for AddMachine to read.
    guard_("Commands_KeyDown", [&] { shift_ = static_cast<int16_t>(Shift); });
}

void frmAddMachine::Commands_KeyUp(int, int&, int Shift) {
    guard_("Commands_KeyUp", [&] { shift_ = static_cast<int16_t>(Shift); });
}

void frmAddMachine::TestIPAndPort() {
    core::Hourglass("Testing IP and port...");
    auto type = ChosenOSType();
    // The port is converted while the arguments are built, so an overflow raises before any
    // connection is tried. The result is handed to the dialog before it opens, and the hourglass
    // ends first so that the dialog does not appear in the busy state.
    auto result =
        core::App().AgentsRoot()->Agents()->TestConnection(Texts[TextAddress].Text(), PortValue(), type);
    auto& dialog = frmTestHost::instance();
    dialog.NetworkTestResult(result);
    core::EndHourglass();
    auto& button = Commands[CommandTest];
    dialog.Left = Left() + button.Left() - 300;
    dialog.Top = Top() + button.Top() - 300;
    frame::OpenModal(dialog, this);
}

// Checks the choices, adds the machine, gives it an event source, updates the audit window, offers
// to save the configuration and closes. The early returns leave the dialog open and come before
// the first hourglass, so they have nothing to end.
void frmAddMachine::AddMachine() {
    int32_t agentType = vrdeng50::agtActuator;
    // Bit 1 is the Shift key. The question appears only when Shift was held; any answer but Yes
    // keeps the actuator.
    if ((shift_ & 1) != 0 && ui::MsgBox("Install Console instead of Actuator?", ui::vbYesNo | ui::vbQuestion,
                                        "Add Machine") == ui::vbYes)
        agentType = vrdeng50::agtConsole;
    auto type = ChosenOSType();
    if (!type) {
        ErrorFeedback::ShowFeedback(20, "", ui::vbOKOnly, Caption());
        Combos[ComboOS].TrySetFocus();
        return;
    }
    // Asks when the choice differs from a detected system. Any answer but Yes puts the detected
    // name back and returns to the combo; with nothing detected the check is skipped.
    if (!detectedOS_.empty() && detectedOS_ != type->Name()) {
        if (ErrorFeedback::ShowFeedback(19, "", ui::vbYesNo | ui::vbInformation, "Automatic OS Detection") !=
            ui::vbYes) {
            Combos[ComboOS].Text = detectedOS_;
            Combos[ComboOS].TrySetFocus();
            return;
        }
    }
    core::Hourglass("Adding Machine...");
    auto group = core::App().GetAgentGroupByName(Combos[ComboGroup].Text());
    if (!group) rt::Raise(rt::errc::ObjectNotSet);
    std::string address = Texts[TextAddress].Text();
    // Converted before Add, so that a port out of range raises while no machine has been added
    // yet.
    int32_t port = PortValue();
    newMachine_ = group->Agents()->Add(Texts[TextName].Text(), address, port, agentType, type, "");
    core::EndHourglass();

    auto* window = frame::LoadedAuditWindow();
    const bool classic = machines::ClassicMode();
    // Null without an audit window or outside classic mode; the tree update further down is then
    // skipped.
    ui::Node* machineNode = window && classic ? window->AddSystemMachineNode(newMachine_) : nullptr;

    core::Hourglass("Adding default Event Source...");
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> source;
    auto platformType = PublicsVrdgui::FindPlatformTypeForOS(newMachine_);
    // The machine is already added at this point and stays so; without a matching platform type it
    // just gets no event source.
    if (!platformType) {
        ErrorFeedback::ShowFeedback(37, "", ui::vbOKOnly, Caption());
    } else {
        source = newMachine_->LogPlatformInstances()->Add(platformType, platformType->Name(),
                                                          newMachine_->Name(), false, "");
    }
    core::EndHourglass();

    core::Hourglass("Updating System pane...");
    if (window) {
        if (source && classic && machineNode) {
            if (auto* tree = window->SystemTreeWrapper()) {
                ui::Node& node = tree->AddNode(*machineNode, ui::tvwChild, source,
                                               source->ActivePlatformName(), kEventSourceImage);
                node.Expanded = true;
                node.Selected = true;
                node.EnsureVisible();
            }
        }
        window->UpdateMenus();
    }
    core::EndHourglass();

    // Set after the machine is added, so a failed attempt does not change the port proposed next
    // time.
    port_ = port;

    auto sysAgent = newMachine_->SysAgent();
    std::string proposal =
        address + "-" + (sysAgent ? sysAgent->ConfigurationName() : std::string()) + ".cfg";
    if (ErrorFeedback::ShowFeedback(14, "", ui::vbYesNo | ui::vbQuestion, "Save Machine Configuration") ==
        ui::vbYes) {
        auto& save = *CommonDialog1;
        save.FileName = proposal;
        save.Flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly;
        save.ShowSave();
        std::string chosen = save.FileName();
        if (!chosen.empty() && sysAgent) sysAgent->SaveConfigurationFile(chosen);
    }
    // newMachine_ survives the unload, so that the opener can still fetch it through NewMachine().
    Unload();
}

void frmAddMachine::CancelDialog() {
    if (browse_) {
        core::Hourglass("Closing " + Caption() + "...");
        Status("Cancelling all operations...");
        // Disabled so that no further click starts work while StopBrowse runs. A control that does
        // not accept the change is passed over.
        for (ui::Control* c : Controls()) {
            rt::IgnoringFailure([&] { c->Enabled = false; });
        }
        MousePointer = ui::vbHourglass;
        browse_->StopBrowse();
        MousePointer = ui::vbDefault;
        core::EndHourglass();
    }
    Unload();
}

void frmAddMachine::CommandFailed() {
    rt::CaptureCurrentException();
    // Kept in a local because the error is cleared below, while the number is still needed to find
    // the engine's code.
    int32_t number = rt::Err().Number;
    if (number == kButtonUnloaded) {
        guard_.TraceOnly("Commands_Click");
        rt::Err().Clear();
    } else {
        guard_.Report("Commands_Click");
    }
    // The exception skipped the matching EndHourglass calls, so the busy state is dropped as a
    // whole.
    core::CancelHourglass();
    int32_t code = ErrorFeedback::EngineErrorCode(number);
    // Both codes concern the address, so it is selected for correction, provided the form is still
    // loaded.
    if ((code == vrdeng50::code::InvalidAddress || code == vrdeng50::code::AddressInUse) && IsLoaded()) {
        auto& address = Texts[TextAddress];
        if (address.TrySetFocus()) {
            address.SelStart = 0;
            address.SelLength = static_cast<int32_t>(address.Text().size());
        }
    }
}

void frmAddMachine::Commands_Click(int Index) {
    try {
        switch (Index) {
            case CommandTest:
                TestIPAndPort();
                break;
            case CommandOK:
                AddMachine();
                break;
            case CommandBrowse:
                Browse();
                break;
            case CommandHelp:
                UserHelp();
                break;
            case CommandCancel:
                CancelDialog();
                break;
            default:
                break;
        }
    } catch (...) {
        CommandFailed();
    }
}
