/*
 * Lists the machine groups below the root, preselects the one selected in the audit window and
 * gives the chosen group a new name. Loading fills the list and groups_ in step, and from then on
 * the list position is the only link between a shown name and its engine object. A click in the
 * list copies the name into the text box, and OK compares the box with the list entry to see
 * whether there is anything to do. The engine group is renamed first, then the window's tree or
 * grid is brought up to date, and the dialog closes last.
 */
#include "machines/frmRenameGroup.h"

#include "contracts/Audit.h"
#include "contracts/Machines.h"
#include "core/BusyStack.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "machines/MachineDialogsCommon.h"

// Registered during static initialization, so the dialog can be obtained by its window identifier.
static const frame::WindowRegistration registration{
    frame::wnd::RenameGroup, [] { return std::shared_ptr<ui::Form>(frmRenameGroup::instancePtr()); }};

frmRenameGroup::frmRenameGroup() : FormClass("frmRenameGroup") {
    Lists.on.Click = [this](int i) { Lists_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmRenameGroup::Design() {
    Caption = "Rename Machine Group";
    HelpContextID = helptopic::RenameGroup;
    SetFixedDialog();
    SetClientSize(4695, 3135);
    Labels[0].Caption = " &Group to rename:";
    Labels[0].Move(120, 120, 3135, 255);
    Lists[ListGroups].Move(120, 390, 3135, 1815);
    Labels[1].Caption = " &New name:";
    Labels[1].Move(120, 2310, 3135, 255);
    Texts[TextNewName].Move(120, 2580, 3135, 315);
    buttons_.Design();
    // Indexed by command, not by position on the screen: OK (1) is at 120, Cancel (0) below it at
    // 600 and Help (2) at 1080.
    const int32_t tops[] = {600, 120, 1080};
    for (int i = CommandCancel; i <= CommandHelp; ++i) Commands[i].Move(3420, tops[i], 1155, 375);
    SetTabOrder({&Labels[0], &Lists[ListGroups], &Labels[1], &Texts[TextNewName], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

// Walks depth first and lists a group before its subgroups; the group passed in is not listed
// itself. A root holding A (with subgroup A1) and B gives A, A1, B. The push and AddItem must stay
// paired, and the list must stay in insertion order, or positions would point to other groups.
void frmRenameGroup::FillGroups(const std::shared_ptr<vrdeng50::clsAgentGroup>& group) {
    for (auto& sub : group->AgentGroups()->Items()) {
        groups_.push_back(sub);
        Lists[ListGroups].AddItem(sub->Name());
        FillGroups(sub);
    }
}

// Compares object identity, not names, so groups of the same name stay distinct. The root, which
// is not listed, and an unknown group both give 0, the first entry.
int32_t frmRenameGroup::GroupListIndex(const std::shared_ptr<vrdeng50::clsAgentGroup>& group) const {
    if (!group->Parent()) return 0;
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i] == group) return static_cast<int32_t>(i);
    return 0;
}

void frmRenameGroup::Form_Load() {
    guard_("Form_Load", [&] {
        groups_.clear();
        FillGroups(core::App().AgentsRoot());
        rt::ObjectPtr selected;
        if (auto* window = frame::LoadedAuditWindow()) {
            // Classic mode takes the selection from the system tree, otherwise from the active
            // cell of the current view. Without a loaded audit window nothing is selected and
            // position 0 is used.
            if (machines::ClassicMode()) {
                if (auto* tree = window->SystemTreeWrapper()) selected = tree->SelectedObject();
            } else {
                selected = window->GetActiveCellObject(window->View());
            }
        }
        int32_t position = 0;
        // The class name is tested first because the static cast checks nothing; a selected
        // machine, for instance, leaves position at 0.
        if (selected && selected->ClassName() == "clsAgentGroup")
            position = GroupListIndex(std::static_pointer_cast<vrdeng50::clsAgentGroup>(selected));
        // An empty list has no entry 0 to select.
        if (Lists[ListGroups].ListCount() > 0) Lists[ListGroups].ListIndex = position;
    });
}

void frmRenameGroup::Form_Unload(bool&) { groups_.clear(); }

void frmRenameGroup::SelectNewName() {
    auto& box = Texts[TextNewName];
    box.TrySetFocus();
    // The whole name is selected, so typing replaces it.
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

void frmRenameGroup::Lists_Click(int) {
    guard_("Lists_Click", [&] {
        auto& list = Lists[ListGroups];
        if (list.ListCount() == 0 || list.ListIndex() < 0) return;
        Texts[TextNewName].Text = list.List(list.ListIndex());
        SelectNewName();
    });
}

void frmRenameGroup::Rename() {
    auto& list = Lists[ListGroups];
    int32_t position = list.ListIndex();
    if (position < 0) return;
    std::string newName = Texts[TextNewName].Text();
    // An unchanged name closes the dialog without touching the engine or the window.
    if (newName == list.List(position)) {
        Unload();
        return;
    }
    core::Hourglass("Renaming group...");
    auto group =
        static_cast<size_t>(position) < groups_.size() ? groups_[static_cast<size_t>(position)] : nullptr;
    std::string oldName;
    if (group) {
        // Read before the group is renamed, because RenameCell below needs the old name as well as
        // the new one.
        oldName = group->Name();
        group->Name(newName);
    }
    core::EndHourglass();
    if (auto* window = frame::LoadedAuditWindow(); window && group) {
        if (machines::ClassicMode()) {
            // The engine already has the new name here, so a failure in the tree is dropped and
            // the dialog still closes.
            rt::IgnoringFailure([&] {
                if (auto* tree = window->SystemTreeWrapper()) {
                    if (ui::Node* node = tree->GetNode(group)) node->Text = newName;
                    if (ui::TreeView* view = tree->Tree())
                        if (auto selectedNode = view->SelectedItem()) selectedNode->EnsureVisible();
                }
            });
        } else {
            rt::ObjectPtr object = group;
            window->RenameCell(object, oldName, newName);
        }
    }
    Unload();
}

void frmRenameGroup::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CommandOK) Rename();
        },
        [&] {
            // Rename unloads only at its end, so after a failed rename the dialog is still open:
            // the busy state is taken back and the name selected for another try.
            core::CancelHourglass();
            SelectNewName();
        });
}
