/*
 * Shows a machine's properties on two tabs and lets its group be changed. The first activation
 * after a load fills the group list and then the fields, and ShowFields records the group shown as
 * the baseline for a later save. OK compares the choice with that baseline, moves the machine if
 * they differ and brings a loaded audit window up to date. A refused move keeps the dialog open.
 * The password and connection test buttons act at once, without waiting for OK.
 */
#include "machines/frmMachineProperties.h"

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "machines/MachineDialogsCommon.h"
#include "machines/frmTestHost.h"

static const frame::WindowRegistration registration{
    frame::wnd::MachineProperties,
    [] { return std::shared_ptr<ui::Form>(frmMachineProperties::instancePtr()); }};

namespace {

// Makes a box read-only but leaves its text selectable. MultiLine is switched on as well, which a
// masked box has to undo.
void ShowOnFace(ui::TextBox& box) {
    box.MultiLine = true;
    box.Locked = true;
    // The literal is above the range of int32_t, hence the explicit cast.
    box.BackColor = static_cast<int32_t>(0x8000000F);
}

}  // namespace

frmMachineProperties::frmMachineProperties() : FormClass("frmMachineProperties") {
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
}

void frmMachineProperties::Design() {
    Caption = "Machine Properties";
    HelpContextID = helptopic::MachineProperties;
    SetFixedDialog();
    SetClientSize(5535, 3780);

    auto& strip = TabStrips[TabStripPages];
    strip.Move(120, 120, 5295, 3000);
    strip.Tabs.Add(TabGeneral, "", "General");
    strip.Tabs.Add(TabNetwork, "", "Network");
    // Both frames cover the same client area of the strip, so changing tabs only means switching
    // which one is visible.
    for (int f : {FrameGeneral, FrameNetwork}) {
        Frames[f].BorderStyle = 0;
        Frames[f].Move(strip.ClientLeft(), strip.ClientTop(), strip.ClientWidth(), strip.ClientHeight());
    }

    auto& general = Frames[FrameGeneral];
    struct Row {
        int label;
        const char* caption;
    };
    // Pairs label indexes with captions in display order. Rows are 420 apart from 120 on, so
    // "Port:", the fourth, lies at 120 + 3 * 420 = 1380, the top given to LabelPort below.
    // Reordering the rows means moving the value controls too.
    const Row rows[] = {{0, "Name:"}, {1, "&Group:"}, {2, "IP or name:"},
                        {4, "Port:"}, {6, "Type:"},   {10, "Version:"}};
    int32_t top = 120;
    for (const Row& r : rows) {
        Labels[r.label].Caption = r.caption;
        Labels[r.label].MoveInto(general, 120, top, 1200, 255);
        top += 420;
    }
    ShowOnFace(Texts[TextName]);
    Texts[TextName].MoveInto(general, 1380, 75, 3600, 315);
    Combos[ComboGroup].Style = 2;
    Combos[ComboGroup].MoveInto(general, 1380, 495, 3600, 315);
    ShowOnFace(Texts[TextAddress]);
    Texts[TextAddress].MoveInto(general, 1380, 915, 3600, 315);
    Labels[LabelPort].MoveInto(general, 1380, 1380, 3600, 255);
    Labels[LabelType].MoveInto(general, 1380, 1800, 3600, 255);
    Labels[LabelVersion].MoveInto(general, 1380, 2220, 3600, 255);

    auto& network = Frames[FrameNetwork];
    Commands[CommandInstallPassword].Caption = "New &Install password:";
    Commands[CommandInstallPassword].MoveInto(network, 120, 120, 2055, 375);
    // Masked like every password box: shown only while the person asks to see it.
    ShowOnFace(Texts[TextInstallPassword]);
    // Undoes what ShowOnFace set: a multi-line text box ignores its PasswordChar and would show
    // the password in the clear.
    Texts[TextInstallPassword].MultiLine = false;
    Texts[TextInstallPassword].PasswordChar = "*";
    Texts[TextInstallPassword].MoveInto(network, 2295, 150, 2700, 315);
    Checks[CheckShowPassword].Caption = "Sh&ow password";
    Checks[CheckShowPassword].MoveInto(network, 2295, 525, 2700, 255);
    Commands[CommandTest].Caption = "&Test IP and Port";
    Commands[CommandTest].MoveInto(network, 120, 660, 2055, 375);

    buttons_.Design();
    Commands[CommandOK].Move(1620, 3270, 1155, 375);
    Commands[CommandCancel].Move(2940, 3270, 1155, 375);
    Commands[CommandHelp].Move(4260, 3270, 1155, 375);
    SetTabOrder({&TabStrips[TabStripPages], &Texts[TextName], &Labels[1], &Combos[ComboGroup],
                 &Texts[TextAddress], &Commands[CommandInstallPassword], &Texts[TextInstallPassword],
                 &Checks[CheckShowPassword], &Commands[CommandTest], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

// Adds a group and then, depth first, everything below it, so a parent comes directly before its
// subgroups. The list is flat and holds bare names, which is why MoveToChosenGroup looks the group
// up by name.
void frmMachineProperties::FillGroups(const std::shared_ptr<vrdeng50::clsAgentGroup>& group) {
    Combos[ComboGroup].AddItem(group->Name());
    for (auto& sub : group->AgentGroups()->Items()) FillGroups(sub);
}

void frmMachineProperties::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmMachineProperties::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            // Filling happens once per load; a second run would append all the groups again and
            // overwrite a choice not yet saved.
            if (!firstActivation_) return;
            firstActivation_ = false;
            if (!machine_) rt::Raise(rt::errc::ObjectNotSet);
            std::string name = machine_->Name();
            Caption = "Properties of Machine " + name;
            auto& general = Frames[FrameGeneral];
            // Hidden until the fields are filled, so that no half-filled page is seen.
            general.Visible = false;
            Frames[FrameNetwork].Move(general.Left(), general.Top(), general.Width(), general.Height());
            core::Hourglass("Getting properties of machine '" + name + "'...");
            Texts[TextName].Text = name;
            // Comes before ShowFields, which selects the machine's group by name and needs it in
            // the list by then.
            FillGroups(core::App().AgentsRoot());
            ShowFields();
            core::EndHourglass();
            general.Visible = true;
            TabStrips[TabStripPages].SelectedItem = TabStrips[TabStripPages].Tabs(TabGeneral);
        },
        [&] {
            core::CancelHourglass();
            // Without its values the dialog is of no use, so a failure here closes it as well as
            // ending the busy state.
            Unload();
        });
}

// Runs at the first activation and again when the person agrees to a fresh read after a refused
// save. Clearing the recorded fields first makes the values now shown the new baseline.
void frmMachineProperties::ShowFields() {
    fields_.Clear();
    Combos[ComboGroup].Text = machine_->Group()->Name();
    // The baseline is the combo's own text, read back, so it compares like with like when
    // MoveToChosenGroup passes the combo's text to Changed. The group is the only field recorded
    // because it is the only one saved.
    fields_.Read("group", Combos[ComboGroup].Text());
    Texts[TextAddress].Text = machine_->Address();
    Labels[LabelPort].Caption = std::to_string(machine_->Port());
    Labels[LabelType].Caption = PublicsVrdgui::AgentTypeToStr(machine_->AgentType());
    Labels[LabelVersion].Caption = machine_->Version();
}

void frmMachineProperties::Form_Unload(bool&) {
    // The form is reached through a shared instance, so the machine is let go here and each
    // opening needs its own SetMachine.
    guard_("Form_Unload", [&] { machine_.reset(); });
}

void frmMachineProperties::TabStrips_Click(int) {
    guard_("TabStrips_Click", [&] {
        auto tab = TabStrips[TabStripPages].SelectedItem();
        if (!tab) return;
        int32_t index = tab->Index();
        // An unknown tab leaves the frames as they are; otherwise both would be hidden.
        if (index != TabGeneral && index != TabNetwork) return;
        Frames[FrameGeneral].Visible = index == TabGeneral;
        Frames[FrameNetwork].Visible = index == TabNetwork;
    });
}

void frmMachineProperties::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextName) CommonControlFunc::SetTextBoxScrollBars(Texts[TextName]);
    });
}

// The group chosen here, unless it is the one shown: another console's move
// since is neither undone nor overwritten (the OK is refused).
void frmMachineProperties::MoveToChosenGroup() {
    std::string chosen = Combos[ComboGroup].Text();
    // With the group unchanged, neither the server nor the audit window is touched and OK merely
    // closes the dialog.
    if (fields_.Changed("group", chosen)) {
        auto group = core::App().GetAgentGroupByName(chosen);
        // A name that no longer finds a group raises an error, which Commands_Click handles like a
        // refused move.
        if (!group) rt::Raise(rt::errc::ObjectNotSet);
        core::Hourglass("Moving Machine to System group '" + group->Name() + "'...");
        // Write gets a way to read the machine's present group as well as the move itself, so it
        // can detect a change made elsewhere before it moves anything.
        fields_.Write(machine_->Name(), {{"group", chosen, [&] { return machine_->Group()->Name(); },
                                          [&](const std::string&) { machine_->MoveToGroup(group); }}});
        core::EndHourglass();
        // Null when no audit window is loaded; the move is done by then and only the display
        // update is skipped.
        if (auto* window = frame::LoadedAuditWindow()) {
            if (machines::ClassicMode()) {
                if (auto* tree = window->SystemTreeWrapper()) {
                    // The old node goes before the new one is added, so the machine does not stand
                    // in the tree twice. The new node is built after the move and therefore
                    // reflects the new group.
                    if (ui::Node* node = tree->GetNode(machine_)) tree->RemoveNode(*node);
                    if (ui::Node* node = window->AddSystemMachineNode(machine_)) {
                        node->Selected = true;
                        node->EnsureVisible();
                    }
                }
            } else {
                window->MoveToGroup(machine_, group);
            }
        }
    }
    // Reached only if nothing above threw, so a refused move leaves the dialog open.
    Unload();
}

void frmMachineProperties::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        if (Index == CheckShowPassword)
            Texts[TextInstallPassword].PasswordChar = Checks[Index].Value == ui::vbChecked ? "" : "*";
    });
}

void frmMachineProperties::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CommandOK:
                    // This inner handler keeps a refused move away from the outer guard, because
                    // it calls for a question rather than a plain report. Agreeing to it runs
                    // ShowFields, which replaces the person's choice with the server's group.
                    try {
                        MoveToChosenGroup();
                    } catch (...) {
                        // Recorded first, so that the report below still has the failure after the
                        // busy state is cancelled.
                        rt::CaptureCurrentException();
                        core::CancelHourglass();
                        // Refused: the dialog stays open with the person's choice, or reads the machine
                        // again.
                        if (guard_.ReportRefusedSave("Commands_Click",
                                                     "Read the properties of Machine '" + machine_->Name() +
                                                         "' again as Vorlane Server has them?",
                                                     Caption()))
                            ShowFields();
                    }
                    break;
                case CommandInstallPassword:
                    // Emptied before the request, so that if it fails no earlier password is left
                    // looking like the new one.
                    Texts[TextInstallPassword].Text = "";
                    core::Hourglass("Getting new Install password...");
                    Texts[TextInstallPassword].Text = machine_->NewInstallPassword();
                    core::EndHourglass();
                    break;
                case CommandTest: {
                    core::Hourglass("Testing IP and port...");
                    auto& result = frmTestHost::instance();
                    // The test runs to its end before the result dialog opens, and the busy state
                    // is ended first so that it does not last while the dialog waits for the
                    // person.
                    result.NetworkTestResult(machine_->TestIPAndPort());
                    core::EndHourglass();
                    auto& button = Commands[CommandTest];
                    // Places the result near the button: with the button at 120, 660 it opens 20
                    // to the right of and 360 below this form's corner.
                    result.Left = Left() + button.Left() - 100;
                    result.Top = Top() + button.Top() - 300;
                    frame::OpenModal(result, this);
                    break;
                }
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}
