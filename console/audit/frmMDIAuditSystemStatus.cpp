// The System Audit window's answers to the engine's status events: machine
// images, database images and cells, and the blinking of loading or clearing
// GEM databases in the Audit tree.
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "frame/frmResources.h"

// Turns status changes of machines and databases into images and keeps the list of blinking Audit
// tree nodes. Engine events reach m_AgentsRoot_ChangeAgentStatus and m_Databases_ChangeStatus,
// which update tree nodes in the classic layout and cells otherwise. ShowDatabaseStatusInTree
// picks the image, changes m_BlinkList through UpdateAnimationNodeList and switches the timer;
// BlinkStep then moves the listed nodes on by one frame. Action 0 lists a node with its direction,
// 1 removes it and draws its Image property again, 2 empties the list. A new Image must therefore
// be set before action 1.
void frmMDIAuditSystem::UpdateAnimationNodeList(int32_t action, int32_t value, ui::Node* node) {
    guard_("UpdateAnimationNodeList", [&] {
        switch (action) {
            case 0:
                if (!node) return;
                m_BlinkList.push_back({ui::Ref<ui::Node>(node), AuditTree().GetNodeHandle(*node), value});
                break;
            case 1: {
                if (m_BlinkList.empty() || !node) return;
                for (auto it = m_BlinkList.begin(); it != m_BlinkList.end(); ++it) {
                    if (it->node.get() != node) continue;
                    // A node no longer in the tree has no item to draw on, but its entry must
                    // still go.
                    if (node->IsAlive())
                        AuditTree().SetNodeImage(it->handle, static_cast<int32_t>(node->Image().ToLong()));
                    // Erasing invalidates the iterator, so the loop has to end here.
                    m_BlinkList.erase(it);
                    break;
                }
                break;
            }
            case 2:
                m_BlinkList.clear();
                break;
            default:
                break;
        }
    });
}

void frmMDIAuditSystem::EnsureStatusObjects() {
    if (!m_Status) m_Status = std::make_unique<clsStatus>();
    if (!m_StatusSystem) {
        m_StatusSystem = std::make_unique<clsStatusSystem>();
        m_StatusSystem->Window(this);
    }
    if (!m_StatusAudit) {
        m_StatusAudit = std::make_unique<clsStatusAudit>();
        m_StatusAudit->Window(this);
    }
}

// With neither flag set both parts are initialised, so (false, false) means the same as (true,
// true). The status objects are created on first use and kept, so later calls initialise the same
// ones again.
void frmMDIAuditSystem::InitStatusObjects(bool system, bool audit) {
    EnsureStatusObjects();
    if (!system && !audit) system = audit = true;
    if (system) m_Status->Init(*m_StatusSystem);
    if (audit) m_Status->Init(*m_StatusAudit);
}

void frmMDIAuditSystem::BindDatabases() {
    m_Databases = core::App().Databases();
    databasesToken_ =
        m_Databases->ChangeStatus.Bind([this](Ptr<clsDatabase> db) { m_Databases_ChangeStatus(db); });
}

void frmMDIAuditSystem::BindAgentsRoot() {
    // The old root has to be unbound before m_AgentsRoot and the token are overwritten; otherwise
    // its events could still reach this window and nothing would hold the token needed to stop
    // them.
    if (m_AgentsRoot) m_AgentsRoot->ChangeAgentStatus.Unbind(agentsToken_);
    m_AgentsRoot = core::App().AgentsRoot();
    agentsToken_ = m_AgentsRoot->ChangeAgentStatus.Bind(
        [this](Ptr<clsAgent> machine) { m_AgentsRoot_ChangeAgentStatus(machine); });
}

void frmMDIAuditSystem::m_AgentsRoot_ChangeAgentStatus(const Ptr<clsAgent>& machine) {
    guard_(
        "m_AgentsRoot_ChangeAgentStatus",
        [&] {
            if (!machine) return;
            if (Classic()) {
                for (clsTreeEx* tree : {&SystemTree(), &AuditTree()}) {
                    ui::Node* node = tree->GetNode(machine);
                    if (!node) continue;
                    core::Hourglass("Updating Machines...");
                    node->Image = rt::Variant(PublicsVrdgui::GetAgentImageIndex(machine));
                    core::EndHourglass();
                }
                return;
            }
            ui::VSFlexGrid* grid = ShownGrid();
            const int32_t col = MachineColumn();
            if (!grid || col < 0) return;
            ui::Picture picture = frmResources::instance()
                                      .CurrentImageList()
                                      ->ListImages(PublicsVrdgui::GetAgentImageIndex(machine))
                                      .Picture();
            const std::string name = machine->Name();
            // Cells are matched by the machine's name, and each search resumes at r + 1, so a
            // machine shown in several rows gets the picture in each; -1 ends the walk.
            for (int32_t r = grid->FindRow(name, -1, col); r != -1; r = grid->FindRow(name, r + 1, col))
                grid->SetCellPictureAt(r, col, picture);
        },
        [] { core::CancelHourglass(); });
}

void frmMDIAuditSystem::m_Databases_ChangeStatus(const Ptr<clsDatabase>& database) {
    guard_("m_Databases_ChangeStatus", [&] {
        if (!database) return;
        if (Classic())
            ShowDatabaseStatusInTree(database);
        else
            RefreshDatabaseCells(database);
        // The commands follow the new state at once (Load and Clear after a clear has ended).
        ui::MDIForm* frame = ui::MDIFrame();
        if (frame && frame->ActiveForm() == this) UpdateMenus();
    });
}

void frmMDIAuditSystem::ShowDatabaseStatusInTree(const Ptr<clsDatabase>& database) {
    clsTreeEx& tree = AuditTree();
    ui::Node* node = tree.GetNode(database);
    if (!node) return;
    const int32_t status = database->Status();
    const int32_t image = static_cast<int32_t>(node->Image().ToLong());
    auto stopWhenEmpty = [&] {
        if (m_BlinkList.empty() && Timers[TimerBlink].Enabled()) Timers[TimerBlink].Enabled = false;
    };
    auto startBlinking = [&](int32_t frame, int32_t direction) {
        // Blinking starts only from a resting image, which keeps a repeated status from listing
        // the node twice: status 5 at image 23 sets 28 and adds the node, and a second status 5
        // finds 28 and returns.
        if (image != 23 && image != 27 && image != 35) return;
        node->Image = rt::Variant(frame);
        UpdateAnimationNodeList(0, direction, node);
        if (!m_BlinkList.empty() && !Timers[TimerBlink].Enabled()) Timers[TimerBlink].Enabled = true;
    };
    if (status == 4) {
        if (image < 28 || image > 32) return;
        node->Image = rt::Variant(23);
        UpdateAnimationNodeList(1, 0, node);
        stopWhenEmpty();
    } else if (status == 1 || status == 3) {
        node->Image = rt::Variant(27);
        // BlinkStep may have drawn a frame on the tree item without touching the Image property,
        // so the item is set as well, whether or not the node is listed.
        tree.SetNodeImage(tree.GetNodeHandle(*node), 27);
        UpdateAnimationNodeList(1, 0, node);
        stopWhenEmpty();
    } else if (status == 5) {
        startBlinking(28, 0);
    } else if (status == 6) {
        startBlinking(32, 1);
    } else if (status == 2 || (status >= 40 && status <= 60)) {
        node->Image = rt::Variant(35);
        UpdateAnimationNodeList(1, 0, node);
        stopWhenEmpty();
    }
}

// One blink frame for every listed node: the selected node through its image,
// the others through the image their tree item shows.
void frmMDIAuditSystem::BlinkStep() {
    if (m_BlinkList.empty()) return;
    clsTreeEx& tree = AuditTree();
    ui::Node* selected = TreeViews[TreeAudit].SelectedItem().get();
    // The copy keeps the entries and their node references steady during the loop, whatever
    // happens to m_BlinkList while images are being set.
    const std::vector<BlinkEntry> entries = m_BlinkList;
    for (const BlinkEntry& e : entries) {
        ui::Node* node = e.node.get();
        if (!node || !node->IsAlive()) continue;
        const bool isSelected = node == selected;
        int32_t image =
            isSelected ? static_cast<int32_t>(node->Image().ToLong()) : tree.GetNodeImage(e.handle);
        // Direction 0 counts up and wraps: 31, 32, 28. Direction 1 counts down and wraps: 29, 28,
        // 32. An image outside 28 to 32 is written back unchanged.
        if (e.direction == 0 && image >= 28 && image <= 32)
            image = image == 32 ? 28 : image + 1;
        else if (e.direction == 1 && image >= 28 && image <= 32)
            image = image == 28 ? 32 : image - 1;
        if (isSelected)
            node->Image = rt::Variant(image);
        else
            tree.SetNodeImage(e.handle, image);
    }
}
