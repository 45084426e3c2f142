/*
 * Lets the user move event sources between two check-box trees: those available under the agents
 * and those in one database. The first activation fills both trees and, beside them, two lists
 * that pair nodes with objects. No move shortens m_AvailableNodes, while m_DatabaseNodes follows
 * the moves. Buttons, double-clicks and drops change m_DatabaseNodes and then call Redraw, which
 * rebuilds both trees from the lists and strips from the available tree what the database tree
 * shows. Moves leave m_Database itself alone; the OK button goes on to CommitOK.
 */
#include "databases/frmAddEventSourceToDB.h"

#include <algorithm>
#include <map>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Application.h"
#include "frame/frmResources.h"

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsLogPlatformInstance;

constexpr const char* kName = "frmAddEventSourceToDB";
constexpr int kNext = 2, kChild = 4;  // node relationships
constexpr int32_t kMinimum = 200;

// Gives null for an object of another type, so callers test the class name first.
template <class T>
std::shared_ptr<T> As(const rt::ObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}
bool IsSource(const rt::ObjectPtr& o) { return o && o->ClassName() == "clsLogPlatformInstance"; }
bool IsMachine(const rt::ObjectPtr& o) { return o && o->ClassName() == "clsAgent"; }
bool IsGroup(const rt::ObjectPtr& o) { return o && o->ClassName() == "Collection"; }

int32_t Kind(const std::shared_ptr<clsLogPlatformInstance>& source) { return source->PlatformType()->Kind(); }

// Groups keyed by name, in the order a name was met first.
struct KeyedGroups {
    // A vector keeps that order, which becomes the order of the nodes. The search compares names
    // exactly, so "SRV" and "srv" would form two groups.
    std::vector<std::pair<std::string, std::shared_ptr<EventSourceGroup>>> groups;
    std::shared_ptr<EventSourceGroup> Find(const std::string& key) const {
        for (auto& [k, g] : groups)
            if (k == key) return g;
        return nullptr;
    }
    // A new group starts empty, and created tells the caller so that it can add the group's node
    // just once. Callers push a source right after the call, which is why members.front() is valid
    // later on.
    std::shared_ptr<EventSourceGroup> Get(const std::string& key, bool& created) {
        created = false;
        if (auto g = Find(key)) return g;
        created = true;
        groups.emplace_back(key, std::make_shared<EventSourceGroup>());
        return groups.back().second;
    }
};

// A copy of the node pointers, so the list being walked does not change with the tree. The
// pointers own nothing and must not be used once Redraw has replaced the nodes.
std::vector<ui::Node*> AllNodes(ui::TreeView& tree) {
    std::vector<ui::Node*> out;
    for (auto& n : tree.Nodes) out.push_back(n.get());
    return out;
}

}  // namespace

// Registered during static initialization. The factory makes a new form each time it is called,
// not a shared instance.
static const frame::WindowRegistration registration{
    frame::wnd::AddEventSourceToDB,
    [] { return std::shared_ptr<ui::Form>(ui::New<frmAddEventSourceToDB>()); }};

frmAddEventSourceToDB::frmAddEventSourceToDB() : FormClass(kName) {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Commands.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        Commands_MouseDown(i, b, s, x, y);
    };
    auto& on = TreeViews.on;
    on.MouseDown = [this](int i, int b, int s, float x, float y) { TreeViews_MouseDown(i, b, s, x, y); };
    on.MouseUp = [this](int i, int b, int s, float x, float y) { TreeViews_MouseUp(i, b, s, x, y); };
    on.DblClick = [this](int i) { TreeViews_DblClick(i); };
    on.Click = [this](int i) { TreeViews_Click(i); };
    on.NodeClick = [this](int i, ui::Node& n) { TreeViews_NodeClick(i, n); };
    on.NodeCheck = [this](int i, ui::Node& n) { TreeViews_NodeCheck(i, n); };
    on.Collapse = [this](int i, ui::Node& n) { TreeViews_Collapse(i, n); };
    on.GotFocus = [this](int i) { TreeViews_GotFocus(i); };
    on.LostFocus = [this](int i) { TreeViews_LostFocus(i); };
    on.KeyPress = [this](int i, int& k) { TreeViews_KeyPress(i, k); };
    on.OLEStartDrag = [this](int i, ui::DataObject& d, int32_t& e) { TreeViews_OLEStartDrag(i, d, e); };
    on.OLEDragOver = [this](int i, ui::DataObject& d, int32_t& e, int b, int s, float x, float y, int st) {
        TreeViews_OLEDragOver(i, d, e, b, s, x, y, st);
    };
    on.OLEDragDrop = [this](int i, ui::DataObject& d, int32_t& e, int b, int s, float x, float y) {
        TreeViews_OLEDragDrop(i, d, e, b, s, x, y);
    };
    on.OLECompleteDrag = [this](int i, int32_t& e) { TreeViews_OLECompleteDrag(i, e); };
}

void frmAddEventSourceToDB::Design() {
    BorderStyle = 2;
    MinButton = true;
    MaxButton = true;
    HelpContextID = helptopic::AddEventSourceToDatabase;
    Width = 8220 + 120;
    Height = 3945 + 420;
    Labels[LabelAvailable].Caption = " Event sources:";
    Labels[LabelAvailable].Move(0, 120, 1110, 195);
    Labels[LabelDatabase].Move(5040, 120, 75, 195);
    TreeViews[TreeAvailable].Move(0, 360, 3135, 2655);
    TreeViews[TreeDatabase].Move(4800, 360, 3135, 2655);
    for (int i : {0, 1}) {
        TreeViews[i].CheckBoxes = true;
        TreeViews[i].OLEDragMode = 1;
        TreeViews[i].OLEDropMode = 1;
        TreeViews[i].LabelEdit = ui::tvwManual;
        TreeViews[i].HideSelection = false;
    }
    Frames[FrameMove].Move(3360, 960, 1215, 975);
    Frames[FrameButtons].Move(1800, 3240, 5895, 615);
    Frames[FrameHelp].Move(0, 3240, 1335, 615);
    for (int f : {0, 1, 2}) Frames[f].BorderStyle = 0;
    Commands[CommandAdd].Caption = "&Add >>";
    Commands[CommandRemove].Caption = "<< &Remove";
    buttons_.Design();
    auto button = [&](int i, int frame, int32_t left, int32_t top) {
        Commands[i].MoveInto(Frames[frame], left, top, 975, 375);
    };
    button(CommandAdd, 0, 120, 0);
    button(CommandRemove, 0, 120, 600);
    button(CommandOK, 1, 3720, 120);
    button(CommandCancel, 1, 4800, 120);
    button(CommandHelp, 2, 120, 120);
    // Nothing is checked at the start; UpdateMoveButton enables a button once its tree has a
    // checked node.
    Commands[CommandAdd].Enabled = false;
    Commands[CommandRemove].Enabled = false;
}

// ====================================================================== load, activate

void frmAddEventSourceToDB::Form_Load() {
    guard_("Form_Load", [&] {
        m_AvailableTree.Tree(&TreeViews[TreeAvailable]);
        m_DatabaseTree.Tree(&TreeViews[TreeDatabase]);
        for (int i : {0, 1}) TreeViews[i].ImageList = frmResources::instance().CurrentImageList();
    });
    // -1 stands for no drag begun in this window; TreeViews_OLEDragDrop refuses a drop in that
    // state.
    m_DragSource = -1;
    m_FirstActivate = true;
}

// The trees are filled at the first activation and not in Form_Load, so m_Database must be set
// before the window is activated. Later activations only reset m_NoNodeCheck and keep the moves
// made so far.
void frmAddEventSourceToDB::Form_Activate() {
    m_NoNodeCheck = true;
    if (!m_FirstActivate) return;
    m_FirstActivate = false;
    auto step = [&](auto&& body) { guard_("Form_Activate", body); };
    step([&] {
        // A saved width of 0 means that no position was saved yet, and the size from Design stays.
        if (m_SavedWidth != 0) Move(m_SavedLeft, m_SavedTop, m_SavedWidth, m_SavedHeight);
    });
    step([&] {
        const std::string name = m_Database->Name();
        Caption = "Add/Remove Audit Platforms to/from Database " + name;
        Labels[LabelDatabase].Caption = " In database " + name + ":";
    });
    step([&] {
        // The order is fixed: filling the database tree takes its sources out of the available
        // tree, and only then can it be told which machines are left empty.
        FillAvailableTree(core::App().AgentsRoot());
        FillDatabaseTree();
        RemoveEmptyMachineNodes();
    });
    step([&] {
        // Nodes are counted from 1, and an empty tree has no first node to show.
        for (int i : {0, 1})
            if (TreeViews[i].Nodes.Count() > 0) TreeViews[i].Nodes(1).EnsureVisible();
    });
}

// ====================================================================== fills

void frmAddEventSourceToDB::FillAvailableTree(const std::shared_ptr<vrdeng50::clsAgentGroup>& group) {
    // Remote sources are gathered under their remote machine's name instead of the agent that
    // lists them. The groups last for one call, and the recursion at the end makes one call per
    // agent group, so a remote machine met in two agent groups shows as two nodes.
    KeyedGroups remote;
    for (auto& machine : group->Agents()->Items()) {
        auto sources = machine->LogPlatformInstances();
        if (sources->Count() <= 0) continue;
        // The machine gets its node before its sources are looked at. One that has only remote
        // sources stays childless, and RemoveEmptyMachineNodes takes it out after the fill.
        auto& machineNode = m_AvailableTree.AddNode({}, kNext, machine, machine->Name(),
                                                    PublicsVrdgui::GetAgentImageIndex(machine));
        m_AvailableNodes.Add(machineNode, machine);
        for (auto& source : sources->Items()) {
            if (source->IsRemote()) {
                bool created = false;
                remote.Get(source->RemoteMachineName(), created)->members.push_back(source);
            } else if (int32_t kind = Kind(source); kind == 0 || kind == 1) {
                // A local source of another kind gets neither a node nor a list entry, so it
                // cannot be added from here. The test does not apply to remote sources.
                auto& node =
                    m_AvailableTree.AddNode(machineNode, kChild, source, source->ActivePlatformName(),
                                            PublicsVrdgui::GetPlatformImageIndex(source));
                m_AvailableNodes.Add(node, source);
            }
        }
        machineNode.Expanded = true;
    }
    for (auto& [name, members] : remote.groups) {
        auto& first = members->members.front();
        auto& groupNode = m_AvailableTree.AddNode({}, kNext, members, first->RemoteMachineName(),
                                                  PublicsVrdgui::GetAgentImageIndex(first));
        // The group is listed together with its members, because RedrawAvailableTree rebuilds the
        // remote part from the group entries alone.
        m_AvailableNodes.Add(groupNode, members);
        for (auto& source : members->members) {
            auto& node = m_AvailableTree.AddNode(groupNode, kChild, source, source->ActivePlatformName(),
                                                 PublicsVrdgui::GetPlatformImageIndex(source));
            m_AvailableNodes.Add(node, source);
        }
        groupNode.Expanded = true;
    }
    for (auto& sub : group->AgentGroups()->Items()) FillAvailableTree(sub);
}

// Needs the available tree to be filled already, as each source shown here loses its node there.
// Its entry in m_AvailableNodes stays, so a source removed from the database later finds its place
// among the available ones again.
void frmAddEventSourceToDB::FillDatabaseTree() {
    KeyedGroups remote;
    for (auto& source : m_Database->LogPlatformInstances()->Items()) {
        if (source->IsRemote()) {
            bool created = false;
            remote.Get(source->RemoteMachineName(), created)->members.push_back(source);
        } else {
            auto machine = source->Agent();
            // Local sources need no grouping pass: the lookup by machine object finds the node
            // made for an earlier source of the same machine.
            ui::Node* machineNode = m_DatabaseTree.GetNode(machine);
            if (!machineNode) {
                machineNode = &m_DatabaseTree.AddNode({}, kNext, machine, machine->Name(),
                                                      PublicsVrdgui::GetAgentImageIndex(machine));
                m_DatabaseNodes.Add(*machineNode, machine);
                machineNode->Expanded = true;
            }
            auto& node = m_DatabaseTree.AddNode(*machineNode, kChild, source, source->ActivePlatformName(),
                                                PublicsVrdgui::GetPlatformImageIndex(source));
            m_DatabaseNodes.Add(node, source);
        }
        RemoveObjectNode(TreeAvailable, source);
    }
    for (auto& [name, members] : remote.groups) {
        auto& first = members->members.front();
        auto& groupNode = m_DatabaseTree.AddNode({}, kNext, members, first->RemoteMachineName(),
                                                 PublicsVrdgui::GetAgentImageIndex(first));
        m_DatabaseNodes.Add(groupNode, members);
        for (auto& source : members->members) {
            auto& node = m_DatabaseTree.AddNode(groupNode, kChild, source, source->ActivePlatformName(),
                                                PublicsVrdgui::GetPlatformImageIndex(source));
            m_DatabaseNodes.Add(node, source);
        }
        groupNode.Expanded = true;
    }
}

// Compares the objects behind the nodes, not their texts, and ends at the first match. An object
// without a node, such as a source the available tree never offered, changes nothing.
void frmAddEventSourceToDB::RemoveObjectNode(int index, const rt::ObjectPtr& object) {
    auto& wrapper = Tree(index);
    for (ui::Node* node : AllNodes(TreeViews[index])) {
        if (wrapper.GetObject(*node) == object) {
            wrapper.RemoveNode(*node);
            return;
        }
    }
}

// ====================================================================== redraws

void frmAddEventSourceToDB::Redraw() {
    // The order matters. After AddChecked, m_DatabaseNodes holds nodes of the available tree, so
    // the database tree has to copy their text and image and put its own nodes in their place
    // before the available tree is cleared. It must also be complete before duplicates are looked
    // up in it, and a machine shows as empty only after its duplicates are gone.
    RedrawDatabaseTree();
    RedrawAvailableTree();
    RemoveDuplicateNodes(TreeAvailable, m_AvailableTree);
    RemoveEmptyMachineNodes();
}

// Rebuilds the tree from the source entries of m_DatabaseNodes. Machine and group entries are
// passed over, because the parent nodes are worked out again from the sources.
void frmAddEventSourceToDB::RedrawDatabaseTree() {
    m_DatabaseTree.ClearNodes();
    // Two sets of groups, so a local machine and a remote one of the same name get separate nodes.
    KeyedGroups remote, machines;
    clsNodeObjects fresh;
    for (int32_t i = 0; i < m_DatabaseNodes.Count(); ++i) {
        auto object = m_DatabaseNodes.Object(i);
        // An entry without a node has no text or image to copy. It is not added to fresh either
        // and so drops out of the list.
        if (!IsSource(object) || !m_DatabaseNodes.HasNode(i)) continue;
        auto source = As<clsLogPlatformInstance>(object);
        const bool isRemote = source->IsRemote();
        std::shared_ptr<clsAgent> machine;
        if (!isRemote) machine = source->Agent();
        const std::string key = isRemote ? source->RemoteMachineName() : machine->Name();
        bool created = false;
        auto group = (isRemote ? remote : machines).Get(key, created);
        if (created) {
            m_DatabaseTree.AddNode({}, kNext, group, key,
                                   isRemote ? PublicsVrdgui::GetAgentImageIndex(source)
                                            : PublicsVrdgui::GetAgentImageIndex(machine));
        }
        group->members.push_back(source);
        // The group object was stored with its node, so this lookup finds the parent for the first
        // source of a machine and for those that follow.
        ui::Node* groupNode = m_DatabaseTree.GetNode(group);
        const ui::Node& entry = m_DatabaseNodes.Node(i);
        auto& node = m_DatabaseTree.AddNode(*groupNode, kChild, source, entry.Text.Raw(), entry.Image.Raw());
        fresh.Add(node, source);
        groupNode->Expanded = true;
    }
    std::vector<ui::Node*> empty;
    for (ui::Node* node : AllNodes(TreeViews[TreeDatabase]))
        if (!node->Parent() && node->Children() == 0) empty.push_back(node);
    for (ui::Node* node : empty) m_DatabaseTree.RemoveNode(*node);
    // From here on the list holds only sources, each paired with its node in the rebuilt tree.
    // RemoveChecked depends on this, as it removes entries by node.
    m_DatabaseNodes = std::move(fresh);
}

// Works in two passes over the list, so remote groups come first and local machines after them.
// Sources that the database tree holds come back here too; Redraw strips them afterwards.
void frmAddEventSourceToDB::RedrawAvailableTree() {
    m_AvailableTree.ClearNodes();
    for (int32_t i = 0; i < m_AvailableNodes.Count(); ++i) {
        auto object = m_AvailableNodes.Object(i);
        if (!IsGroup(object)) continue;
        const ui::Node& entry = m_AvailableNodes.Node(i);
        auto group = As<EventSourceGroup>(object);
        auto& groupNode = m_AvailableTree.AddNode({}, kNext, group, entry.Text.Raw(), entry.Image.Raw());
        for (auto& member : group->members)
            m_AvailableTree.AddNode(groupNode, kChild, member, member->ActivePlatformName(),
                                    PublicsVrdgui::GetPlatformImageIndex(member));
        groupNode.Expanded = true;
    }
    // The machine node that takes the local sources. The fill lists a machine just before its own
    // sources, so with the entries A, A1, A2, B, B1 the sources A1 and A2 go under A, and B1 goes
    // under B.
    ui::Node* last = nullptr;
    for (int32_t i = 0; i < m_AvailableNodes.Count(); ++i) {
        auto object = m_AvailableNodes.Object(i);
        const ui::Node& entry = m_AvailableNodes.Node(i);
        if (IsMachine(object)) {
            last = &m_AvailableTree.AddNode({}, kNext, object, entry.Text.Raw(), entry.Image.Raw());
        } else if (IsSource(object)) {
            auto source = As<clsLogPlatformInstance>(object);
            // Remote sources were already placed with their groups in the first pass.
            if (!source->IsRemote()) {
                auto machine = source->Agent();
                ui::Node* machineNode = m_AvailableTree.GetNode(machine);
                if (!machineNode || machineNode != last) {
                    last = &m_AvailableTree.AddNode({}, kNext, machine, machine->Name(),
                                                    PublicsVrdgui::GetAgentImageIndex(machine));
                }
                m_AvailableTree.AddNode(*last, kChild, source, entry.Text.Raw(), entry.Image.Raw());
            }
        }
        if (last) last->Expanded = true;
    }
}

// The index and the wrapper must belong to the same tree; 1 - index gives the other one, as the
// trees are numbered 0 and 1. A node is a duplicate when the other tree has a node for the same
// source object.
void frmAddEventSourceToDB::RemoveDuplicateNodes(int index, clsTreeEx& wrapper) {
    clsTreeEx& other = Tree(1 - index);
    std::vector<ui::Node*> marked;
    for (ui::Node* node : AllNodes(TreeViews[index])) {
        auto object = wrapper.GetObject(*node);
        if (IsSource(object) && other.GetNode(object)) marked.push_back(node);
    }
    // Nodes are removed after the walk. One may have gone with an earlier removal, hence the
    // IsAlive test.
    for (ui::Node* node : marked)
        if (node->IsAlive()) wrapper.RemoveNode(*node);
}

// A source node has a parent, so a childless node at the root is a machine or group with nothing
// left to offer. Its list entry stays, and the node returns with a later redraw once one of its
// sources is available again.
void frmAddEventSourceToDB::RemoveEmptyMachineNodes() {
    std::vector<ui::Node*> empty;
    for (ui::Node* node : AllNodes(TreeViews[TreeAvailable]))
        if (!node->Parent() && node->Children() == 0) empty.push_back(node);
    for (ui::Node* node : empty) m_AvailableTree.RemoveNode(*node);
}

// ====================================================================== moves

void frmAddEventSourceToDB::AddChecked() {
    // Checked machines are passed over, since their sources carry check marks of their own. Redraw
    // must wait until the walk is over, because it replaces the nodes being walked.
    for (ui::Node* node : AllNodes(TreeViews[TreeAvailable])) {
        if (!node->Checked()) continue;
        auto object = m_AvailableTree.GetObject(*node);
        if (IsSource(object)) m_DatabaseNodes.Add(*node, object);
    }
    Redraw();
}

// Removing the entry is enough: Redraw leaves the source out of the database tree, and so no
// longer strips it from the available one.
void frmAddEventSourceToDB::RemoveChecked() {
    for (ui::Node* node : AllNodes(TreeViews[TreeDatabase])) {
        if (!node->Checked()) continue;
        if (IsSource(m_DatabaseTree.GetObject(*node))) m_DatabaseNodes.Remove(*node);
    }
    Redraw();
}

// One checked node is enough, be it a machine or a source. Redraw carries no check marks over, so
// a call after a move turns the button off until something is checked again.
void frmAddEventSourceToDB::UpdateMoveButton(int index) {
    auto& button = Commands[MoveButtonOf(index)];
    button.Enabled = false;
    for (ui::Node* node : AllNodes(TreeViews[index])) {
        if (node->Checked()) {
            button.Enabled = true;
            return;
        }
    }
}

void frmAddEventSourceToDB::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CommandAdd:
                    AddChecked();
                    break;
                case CommandRemove:
                    RemoveChecked();
                    break;
                case CommandOK:
                    CommitOK();
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

// The move is made on the press, as TreeViews_LostFocus disables the button when the focus leaves
// the tree. If Click arrives as well, it repeats the move on redrawn trees, where no check mark
// was carried over.
void frmAddEventSourceToDB::Commands_MouseDown(int Index, int Button, int, float, float) {
    if (Button != ui::vbLeftButton || (Index != CommandAdd && Index != CommandRemove)) return;
    guard_("Commands_MouseDown", [&] {
        if (Index == CommandAdd)
            AddChecked();
        else
            RemoveChecked();
    });
}

// The left button notes where a drag may start, for TreeViews_OLEStartDrag; the right button only
// selects the node.
void frmAddEventSourceToDB::TreeViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("TreeViews_MouseDown", [&] {
        ui::Node* node = TreeViews[Index].HitTest(X, Y);
        if (!node) return;
        if (Button == ui::vbLeftButton)
            m_MouseDownNode = node;
        else if (Button == ui::vbRightButton)
            TreeViews[Index].SelectedItem = node;
    });
}

// The event brings no position, so the move is left to TreeViews_MouseUp, which can look up the
// node under the mouse.
void frmAddEventSourceToDB::TreeViews_DblClick(int) { m_DblClicked = true; }

void frmAddEventSourceToDB::TreeViews_MouseUp(int Index, int, int, float X, float Y) {
    guard_("TreeViews_MouseUp", [&] {
        if (m_DblClicked) {
            m_DblClicked = false;
            if (ui::Node* node = TreeViews[Index].HitTest(X, Y)) {
                std::vector<ui::Node*> targets;
                if (node->Parent()) {
                    targets.push_back(node);
                } else {
                    // A double-click on a machine or group stands for all its sources: one with
                    // three children moves three, whatever their check marks say.
                    for (ui::Node* child = node->Child(); child; child = child->Next())
                        targets.push_back(child);
                }
                // Each object is read from the tree before Redraw, which replaces the nodes that
                // targets points to.
                for (ui::Node* target : targets) {
                    auto object = Tree(Index).GetObject(*target);
                    if (Index == TreeAvailable)
                        m_DatabaseNodes.Add(*target, object);
                    else
                        m_DatabaseNodes.Remove(*target);
                }
                Redraw();
            }
        }
        UpdateMoveButton(Index);
    });
}

// ====================================================================== checks, clicks

void frmAddEventSourceToDB::TreeViews_NodeCheck(int Index, ui::Node& node) {
    // Keeps the rule that a parent is checked exactly when all its children are. Clearing
    // m_NoNodeCheck tells the Click that follows that this change is done, so that it does not
    // toggle a node a second time.
    guard_("TreeViews_NodeCheck", [&] {
        m_NoNodeCheck = false;
        if (!node.Parent()) {
            if (node.Children() == 0) return;
            for (ui::Node* child = node.Child(); child; child = child->Next())
                child->Checked = node.Checked();
        } else {
            ui::Node* parent = node.Parent();
            // A checked parent means that all children were checked, so the change can only have
            // been an unchecking. Otherwise the parent is checked once the last child is: with two
            // of three checked, checking the third checks the parent too.
            if (parent->Checked()) {
                parent->Checked = false;
            } else {
                bool all = true;
                for (ui::Node* child = parent->Child(); child; child = child->Next())
                    all = all && child->Checked();
                if (all) parent->Checked = true;
            }
        }
        UpdateMoveButton(Index);
    });
}

// Lets TreeViews_Click tell a click on a node from one on the empty part of the tree, which must
// not toggle the selected node.
void frmAddEventSourceToDB::TreeViews_NodeClick(int, ui::Node&) { m_NodeClicked = true; }

// Makes a click on a node's text work like one on its check box, with the same rule for parents
// and children. A click that TreeViews_NodeCheck has handled only sets m_NoNodeCheck back for the
// next one.
void frmAddEventSourceToDB::TreeViews_Click(int Index) {
    guard_("TreeViews_Click", [&] {
        if (!m_NoNodeCheck) {
            m_NoNodeCheck = true;
            return;
        }
        if (!m_NodeClicked) return;
        m_NodeClicked = false;
        ui::Node* node = TreeViews[Index].SelectedItem().get();
        if (node) {
            if (!node->Parent()) {
                if (node->Children() > 0) {
                    node->Checked = !node->Checked();
                    for (ui::Node* child = node->Child(); child; child = child->Next())
                        child->Checked = node->Checked();
                }
            } else {
                node->Checked = !node->Checked();
                ui::Node* parent = node->Parent();
                if (node->Checked()) {
                    bool all = true;
                    // The parent is worked out again from all children; when one is unchecked, the
                    // answer is known without looking at the others.
                    for (ui::Node* child = parent->Child(); child; child = child->Next())
                        all = all && child->Checked();
                    parent->Checked = all;
                } else {
                    parent->Checked = false;
                }
            }
        }
        UpdateMoveButton(Index);
    });
}

// Opens the node again at once, so checked sources cannot be hidden under a closed machine.
void frmAddEventSourceToDB::TreeViews_Collapse(int, ui::Node& node) { node.Expanded = true; }

// Together with TreeViews_LostFocus this ties each move button to its tree: it is enabled while
// that tree has the focus and a checked node.
void frmAddEventSourceToDB::TreeViews_GotFocus(int Index) {
    guard_.Quietly("TreeViews_GotFocus", [&] { UpdateMoveButton(Index); });
}

void frmAddEventSourceToDB::TreeViews_LostFocus(int Index) {
    guard_.Quietly("TreeViews_LostFocus", [&] { Commands[MoveButtonOf(Index)].Enabled = false; });
}

// A KeyAscii of 0 cancels the keystroke, so typed characters do not reach the tree.
void frmAddEventSourceToDB::TreeViews_KeyPress(int, int& KeyAscii) { KeyAscii = 0; }

// ====================================================================== drag and drop

void frmAddEventSourceToDB::TreeViews_OLEStartDrag(int Index, ui::DataObject& Data, int32_t& AllowedEffects) {
    guard_("TreeViews_OLEStartDrag", [&] {
        AllowedEffects = 0;
        // The pressed node may have been replaced by a redraw since, or may belong to the other
        // tree. AllowedEffects then stays 0 and no drag starts.
        if (!m_MouseDownNode || !m_MouseDownNode->IsAlive() || m_MouseDownNode->Tree() != &TreeViews[Index])
            return;
        ui::Node& start = *m_MouseDownNode;
        auto object = Tree(Index).GetObject(start);
        bool allowed = false;
        // A source must be checked itself; for a machine, one checked child is enough. The drop
        // moves all checked sources, not just the node that was dragged.
        if (IsSource(object)) {
            allowed = start.Checked();
        } else if (IsMachine(object)) {
            allowed = start.Checked();
            for (ui::Node* child = start.Child(); child && !allowed; child = child->Next())
                allowed = child->Checked();
        }
        if (!allowed) return;
        m_DragSource = Index;
        std::string text;
        // Each checked leaf adds its key between semicolons, so the keys a and b give ";a;;b;".
        // TreeViews_OLEDragOver only looks for a semicolon, and the drop goes by the check marks
        // instead of this text.
        for (ui::Node* node : AllNodes(TreeViews[Index]))
            if (node->Children() == 0 && node->Checked()) text += ";" + node->Key.Raw() + ";";
        Data.SetText(text);
        AllowedEffects = ui::vbDropEffectMove;
    });
}

void frmAddEventSourceToDB::TreeViews_OLEDragOver(int Index, ui::DataObject& Data, int32_t& Effect, int, int,
                                                  float, float, int) {
    guard_("TreeViews_OLEDragOver", [&] {
        // A tree does not accept its own drag. Text from elsewhere that contains a semicolon
        // passes here and is refused at the drop.
        if (Index != m_DragSource && Data.GetText().find(';') != std::string::npos)
            Effect &= ui::vbDropEffectMove;
        else
            Effect = 0;
    });
}

// The tree dropped on is not looked at: TreeViews_OLEDragOver turns down the source tree, so the
// source alone decides whether sources are added or removed.
void frmAddEventSourceToDB::TreeViews_OLEDragDrop(int, ui::DataObject&, int32_t& Effect, int, int, float,
                                                  float) {
    guard_("TreeViews_OLEDragDrop", [&] {
        // Text dropped from outside moves nothing: its source is not told it moved.
        if (m_DragSource != 0 && m_DragSource != 1) {
            Effect = ui::vbDropEffectNone;
            return;
        }
        Effect &= ui::vbDropEffectMove;
        if (m_DragSource == TreeAvailable)
            AddChecked();
        else
            RemoveChecked();
    });
}

// Once a move is complete, the source goes back to -1, so a later drop of text from outside is
// refused.
void frmAddEventSourceToDB::TreeViews_OLECompleteDrag(int, int32_t& Effect) {
    if (Effect & ui::vbDropEffectMove) m_DragSource = -1;
}

// ====================================================================== layout, unload

void frmAddEventSourceToDB::Form_Resize() {
    guard_.Quietly("Form_Resize", [&] {
        const int32_t buttonsWidth = Frames[FrameMove].Width();
        // The trees share the width left beside the move buttons. With a client width of 8115 and
        // 1215 for the buttons, each gets 3450; the second starts at 4665 and ends at 8115. The
        // lower bound keeps the sizes positive in a very small window.
        const int32_t w = std::max(kMinimum, (ScaleWidth() - buttonsWidth) / 2);
        const int32_t top = TreeViews[TreeAvailable].Top();
        const int32_t h = std::max(kMinimum, ScaleHeight() - Frames[FrameButtons].Height() - top);
        TreeViews[TreeAvailable].Width = w;
        TreeViews[TreeAvailable].Height = h;
        Labels[LabelAvailable].Width = w + buttonsWidth;
        TreeViews[TreeDatabase].Move(w + buttonsWidth, top, w, h);
        Labels[LabelDatabase].Move(TreeViews[TreeDatabase].Left(), Labels[LabelAvailable].Top(), w,
                                   Labels[LabelAvailable].Height());
        // Centres the move buttons on the trees' height.
        Frames[FrameMove].Move(w, top + (h - Frames[FrameMove].Height()) / 2, Frames[FrameMove].Width(),
                               Frames[FrameMove].Height());
        Frames[FrameButtons].Move(ScaleWidth() - Frames[FrameButtons].Width(), top + h,
                                  Frames[FrameButtons].Width(), Frames[FrameButtons].Height());
        Frames[FrameHelp].Move(TreeViews[TreeAvailable].Left(), top + h, Frames[FrameHelp].Width(),
                               Frames[FrameHelp].Height());
    });
}

// The lists are torn down and the trees cleared together, and the remembered node is dropped
// because it points into one of those trees.
void frmAddEventSourceToDB::Form_Unload(bool&) {
    guard_.Quietly("Form_Unload", [&] {
        m_AvailableNodes.TearDown();
        m_DatabaseNodes.TearDown();
        m_AvailableTree.ClearNodes();
        m_DatabaseTree.ClearNodes();
        m_MouseDownNode = nullptr;
        // A maximized window's bounds are not saved, as Form_Activate would give them to a window
        // in its normal state.
        if (WindowState() != ui::vbMaximized) {
            m_SavedLeft = Left();
            m_SavedTop = Top();
            m_SavedWidth = Width();
            m_SavedHeight = Height();
        }
    });
}
