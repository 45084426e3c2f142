// The System Audit window's two trees (classic layout): the System tree of
// groups, machines and event sources, the Audit tree of databases with the
// machines and event sources loaded into each. Every node is bound to its
// object through the tree's wrapper; the window gives nodes no keys.
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"

namespace {

// Builds the nodes of the System and Audit trees from the engine's objects and finds or changes
// single nodes later. RedrawSysTree and RedrawAudTree each clear their tree, add the root, fill in
// the levels below, expand the root and then initialise the matching status object. Parents are
// looked up by their object, so a parent node has to exist before its children are added.
// RedrawAudTree also rebuilds the blink list and starts the timer for databases that are loading
// or clearing.
constexpr const char* kDemoRoot = "Qor_Server_12";
// The first two are the collapsed images; TreeViews_Expand turns 12 into 13 and 6 into 7 when the
// user opens such a node.
constexpr int32_t kGroupImage = 12, kAuditRootImage = 6, kRealTimeImage = 38;

rt::Variant Img(int32_t image) { return rt::Variant(image); }

// What the tree control answers for an add under a node it does not have.
[[noreturn]] void NoRelative() { rt::Raise(35601, "TreeView", "Element not found"); }

}  // namespace

// The node image of a GEM database by its status; blink direction for the
// loading (0) and clearing (1) frames, -1 for none.
int32_t frmMDIAuditSystem::DatabaseNodeImage(int32_t status, int32_t& blinkDirection) {
    // Set first, so that statuses without frames answer "no blinking". Loading starts at 28
    // because its frames count up, clearing at 32 because they count down. A status without a case
    // of its own gets image 35.
    blinkDirection = -1;
    switch (status) {
        case 1:
        case 3:
            return 27;
        case 4:
            return 23;
        case 5:
            blinkDirection = 0;
            return 28;
        case 6:
            blinkDirection = 1;
            return 32;
        default:
            return 35;
    }
}

void frmMDIAuditSystem::RedrawSysTree() {
    guard_(
        "RedrawSysTree",
        [&] {
            core::Hourglass("Redrawing Vorlane Network pane...");
            clsTreeEx& tree = SystemTree();
            tree.ClearNodes();
            auto root = core::App().AgentsRoot();
            ui::Node& rootNode = tree.AddNode(
                {}, {}, root, PublicsVrdgui::gDemoMode ? kDemoRoot : root->Name(), Img(kGroupImage));
            AddGroupNodes(rootNode, root);
            ExpandRoot(0);
            core::EndHourglass();
            InitStatusObjects(true, false);
        },
        [] { core::CancelHourglass(); });
}

void frmMDIAuditSystem::AddGroupNodes(ui::Node& parent, const Ptr<clsAgentGroup>& group) {
    clsTreeEx& tree = SystemTree();
    // Subgroups are added before machines and so stand above them. The group's own node must
    // already exist, because AddSystemMachineNode finds it through machine->Group() and raises
    // error 35601 if the tree has none.
    for (auto& sub : group->AgentGroups()->Items()) {
        ui::Node& node = tree.AddNode(parent, ui::tvwChild, sub, sub->Name(), Img(kGroupImage));
        AddGroupNodes(node, sub);
    }
    for (auto& machine : group->Agents()->Items()) AddSystemMachineNode(machine);
}

ui::Node* frmMDIAuditSystem::AddSystemMachineNode(const Ptr<clsAgent>& machine) {
    clsTreeEx& tree = SystemTree();
    ui::Node* groupNode = tree.GetNode(machine->Group());
    if (!groupNode) NoRelative();
    ui::Node& node = tree.AddNode(*groupNode, ui::tvwChild, machine, machine->Name(),
                                  Img(PublicsVrdgui::GetAgentImageIndex(machine)));
    for (auto& source : machine->LogPlatformInstances()->Items())
        tree.AddNode(node, ui::tvwChild, source, source->ActivePlatformName(),
                     Img(PublicsVrdgui::GetPlatformImageIndex(source)));
    return &node;
}

void frmMDIAuditSystem::RedrawAudTree() {
    guard_(
        "RedrawAudTree",
        [&] {
            core::Hourglass("Redrawing Audit pane...");
            clsTreeEx& tree = AuditTree();
            tree.ClearNodes();
            auto databases = core::App().Databases();
            ui::Node& root = tree.AddNode({}, {}, databases,
                                          PublicsVrdgui::gDemoMode ? kDemoRoot : core::App().ServerName(),
                                          Img(kAuditRootImage));
            if (PublicsVrdgui::gDemoMode) {
                tree.AddNode(root, ui::tvwChild, nullptr, "DemoDatabase_1", Img(23));
                tree.AddNode(root, ui::tvwChild, nullptr, "DemoDatabase_2", Img(27));
                tree.AddNode(root, ui::tvwChild, nullptr, "DemoDatabase_3", Img(kRealTimeImage));
            }
            // The old entries hold handles of the nodes just cleared, so the list has to be
            // emptied before the loop adds new ones.
            UpdateAnimationNodeList(2, 0, nullptr);
            for (auto& db : databases->Items()) {
                const int32_t type = db->DatabaseType();
                if (type == 1) {
                    int32_t direction = -1;
                    const int32_t image = DatabaseNodeImage(db->Status(), direction);
                    ui::Node& node = tree.AddNode(root, ui::tvwChild, db, db->Name(), Img(image));
                    // Status 6, for example, gives image 32 and direction 1, so the node is listed
                    // and the timer runs; status 4 gives image 23 and direction -1, and the node
                    // rests.
                    if (direction >= 0) {
                        UpdateAnimationNodeList(0, direction, &node);
                        if (!Timers[TimerBlink].Enabled()) Timers[TimerBlink].Enabled = true;
                    }
                    // Machine nodes come into being only through event sources, so a database
                    // without sources gets no children.
                    for (auto& source : db->LogPlatformInstances()->Items())
                        AddDatabasePlatformNode(db, source);
                } else if (type == 2) {
                    tree.AddNode(root, ui::tvwChild, db, db->Name(), Img(kRealTimeImage));
                }
            }
            ExpandRoot(1);
            core::EndHourglass();
            InitStatusObjects(false, true);
        },
        [] { core::CancelHourglass(); });
}

ui::Node* frmMDIAuditSystem::GetDatabaseMachineNode(const Ptr<clsDatabase>& database,
                                                    const rt::ObjectPtr& machine) {
    clsTreeEx& tree = AuditTree();
    ui::Node* dbNode = tree.GetNode(database);
    // The search is limited to the children of this database because the same machine can stand
    // under several databases.
    return dbNode ? tree.GetChildNode(*dbNode, machine) : nullptr;
}

ui::Node* frmMDIAuditSystem::AddDatabasePlatformNode(const Ptr<clsDatabase>& database,
                                                     const Ptr<clsLogPlatformInstance>& source) {
    clsTreeEx& tree = AuditTree();
    auto machine = source->Agent();
    ui::Node* machineNode = GetDatabaseMachineNode(database, machine);
    // The first source of a machine creates the machine node and later ones reuse it: three
    // sources on one machine give one machine node with three children.
    if (!machineNode) {
        ui::Node* dbNode = tree.GetNode(database);
        if (!dbNode) NoRelative();
        machineNode = &tree.AddNode(*dbNode, ui::tvwChild, machine, machine->Name(),
                                    Img(PublicsVrdgui::GetAgentImageIndex(machine)));
    }
    return &tree.AddNode(*machineNode, ui::tvwChild, source, source->ActivePlatformName(),
                         Img(PublicsVrdgui::GetPlatformImageIndex(source)));
}

// ---- what the machine and event source dialogs reach -------------------------------

clsTreeEx* frmMDIAuditSystem::SystemTreeWrapper() {
    // Answers null until the wrapper exists and has a tree. SystemTreeView and
    // SetPlatformNodeImage rely on this test, so callers must expect null here and from
    // SystemTreeView.
    return systemTree_ && systemTree_->Tree() ? systemTree_.get() : nullptr;
}

ui::TreeView* frmMDIAuditSystem::SystemTreeView() {
    return SystemTreeWrapper() ? &TreeViews[TreeSystem] : nullptr;
}

void frmMDIAuditSystem::SetPlatformNodeImage(const Ptr<clsLogPlatformInstance>& source, int32_t image) {
    clsTreeEx* tree = SystemTreeWrapper();
    // Without a System tree, or for a source that has no node in it, the call does nothing and
    // raises no error.
    if (!tree || !source) return;
    if (ui::Node* node = tree->GetNode(source)) node->Image = Img(image);
}
