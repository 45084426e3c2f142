// The user's work in the two trees: renaming in place, keys, the expanded and
// collapsed images, the help context, the context menus with the entries the
// user's roles allow, and the modified click that opens a loaded database's
// report.
#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "frame/frmPopup.h"
#include "rt/ScopedFlag.h"
#include "ui/EventLoop.h"

namespace {

using vrdeng50::clsAgent;
using vrdeng50::clsAgentGroup;
using vrdeng50::clsDatabase;
using vrdeng50::clsLogPlatformInstance;

// Answers what the user does with keyboard and mouse in the System and Audit trees. BindTreeEvents
// routes the control's events to handlers that receive the index of the tree. A right-click or the
// menu key ends in ShowTreeMenu, which picks a popup by the type of the selected object and asks
// the commands themselves whether they apply. Moving over a node with image 23 prepares the
// hotlink that a left click then opens. The handlers share the remembered nodes, pressedNode_ and
// lastAuditNode_, and the m_MenuClicked mark, which decides whether a click updates the menus.
constexpr const char* kLinkTip = "<Shift> Vexil Hotlink";
constexpr int32_t kMachineGoneMessage = 56;

using audit::As;

// An empty image value counts as 0, which matches none of the images compared here, so such a node
// is left alone.
int32_t ImageOf(const ui::Node& node) {
    const rt::Variant& image = node.Image.Raw();
    return image.IsEmpty() ? 0 : image.ToLong();
}

// The node still stands in that tree.
bool Live(const std::shared_ptr<ui::Node>& node, const ui::TreeView& tree) {
    return node && node->IsAlive() && node->Tree() == &tree;
}

}  // namespace

// Arguments taken by reference, such as cancel, key and effect, are passed on as references, so
// what a handler writes to them gets back to the control that raised the event. The lambdas
// capture this, so the window has to outlive the bindings.
void frmMDIAuditSystem::BindTreeEvents() {
    auto& on = TreeViews.on;
    on.BeforeLabelEdit = [this](int i, bool& cancel) { TreeViews_BeforeLabelEdit(i, cancel); };
    on.AfterLabelEdit = [this](int i, bool& cancel, std::string& text) {
        TreeViews_AfterLabelEdit(i, cancel, text);
    };
    on.Collapse = [this](int i, ui::Node& n) { TreeViews_Collapse(i, n); };
    on.Expand = [this](int i, ui::Node& n) { TreeViews_Expand(i, n); };
    on.GotFocus = [this](int i) { TreeViews_GotFocus(i); };
    on.KeyDown = [this](int i, int& key, int shift) { TreeViews_KeyDown(i, key, shift); };
    on.KeyPress = [this](int i, int& ascii) { TreeViews_KeyPress(i, ascii); };
    on.MouseMove = [this](int i, int b, int s, float x, float y) { TreeViews_MouseMove(i, b, s, x, y); };
    on.MouseDown = [this](int i, int b, int s, float x, float y) { TreeViews_MouseDown(i, b, s, x, y); };
    on.NodeClick = [this](int i, ui::Node& n) { TreeViews_NodeClick(i, n); };
    on.OLEStartDrag = [this](int i, ui::DataObject& data, int32_t& allowed) {
        TreeViews_OLEStartDrag(i, data, allowed);
    };
    on.OLEDragOver = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x, float y,
                            int state) { TreeViews_OLEDragOver(i, data, effect, b, s, x, y, state); };
    on.OLEDragDrop = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x, float y) {
        TreeViews_OLEDragDrop(i, data, effect, b, s, x, y);
    };
    on.OLECompleteDrag = [this](int i, int32_t& effect) { TreeViews_OLECompleteDrag(i, effect); };
}

// The shared pointer can outlast the node's place in the tree, so the pressed node counts only
// while it is alive and belongs to one of the two trees. Callers must expect null.
ui::Node* frmMDIAuditSystem::PressedNode() {
    if (!pressedNode_ || !pressedNode_->IsAlive()) return nullptr;
    ui::TreeView* tree = pressedNode_->Tree();
    if (tree != &TreeViews[TreeSystem] && tree != &TreeViews[TreeAudit]) return nullptr;
    return pressedNode_.get();
}

ui::Node* frmMDIAuditSystem::LastAuditNode() {
    return Live(lastAuditNode_, TreeViews[TreeAudit]) ? lastAuditNode_.get() : nullptr;
}

// ---- label editing ---------------------------------------------------------------------------------

void frmMDIAuditSystem::TreeViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("TreeViews_BeforeLabelEdit", [&] {
        // Refusal is the default, and it stands for the Audit tree, for a root node and for
        // objects of other types. A group needs a parent, a machine needs HasSysAgent, and an
        // event source needs nothing more.
        bool allowed = false;
        if (Index == TreeSystem) {
            ui::Node* selected = TreeViews[TreeSystem].SelectedItem().get();
            if (selected && selected->Parent()) {
                rt::ObjectPtr object = SystemTree().SelectedObject();
                if (auto group = As<clsAgentGroup>(object))
                    allowed = group->Parent() != nullptr;
                else if (auto machine = As<clsAgent>(object))
                    allowed = machine->HasSysAgent();
                else
                    allowed = As<clsLogPlatformInstance>(object) != nullptr;
            }
        }
        if (!allowed) Cancel = true;
    });
}

void frmMDIAuditSystem::TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    if (Index != TreeSystem) return;
    // Esc ends an edit with no text: nothing to rename.
    if (NewString.empty()) return;
    guard_(
        "TreeViews_AfterLabelEdit",
        [&] {
            rt::ObjectPtr object = SystemTree().SelectedObject();
            std::string oldName;
            if (auto group = As<clsAgentGroup>(object)) {
                oldName = group->Name();
                core::Hourglass("Renaming group '" + oldName + "' to '" + NewString + "'...");
                group->Rename(NewString);
            } else if (auto machine = As<clsAgent>(object)) {
                oldName = machine->Name();
                core::Hourglass("Renaming machine '" + oldName + "' to '" + NewString + "'...");
                machine->Rename(NewString);
            } else if (auto source = As<clsLogPlatformInstance>(object)) {
                oldName = source->ActivePlatformName();
                core::Hourglass("Renaming Event Source '" + oldName + "' to '" + NewString + "...");
                source->Rename(NewString);
            } else {
                // No hourglass has been started on this path, so leaving without ending one keeps
                // the calls paired.
                return;
            }
            // Comes after Rename on purpose: a rename that throws goes straight to the failure
            // handler, and the cell keeps the old name.
            RenameCell(object, oldName, NewString);
            core::EndHourglass();
        },
        [&] {
            // The server kept the old name: so does the node.
            Cancel = true;
            core::CancelHourglass();
        });
}

// ---- images, focus and keys ------------------------------------------------------------------------

void frmMDIAuditSystem::ExpandRoot(int Index) {
    ui::TreeView& tree = TreeViews[Index];
    if (tree.Nodes.Count() == 0) return;
    // TreeViews_Expand returns early while this flag is up, so opening the root here swaps no
    // image: the System root keeps 12 instead of turning to 13. Nodes are counted from 1, which is
    // why an empty tree is ruled out first.
    rt::ScopedFlag expanding(expandingRoot_);
    tree.Nodes(1).Expanded = true;
}

void frmMDIAuditSystem::TreeViews_Collapse(int Index, ui::Node& node) {
    guard_("TreeViews_Collapse", [&] {
        const int32_t image = ImageOf(node);
        // Only the expanded image is exchanged, 13 for 12 in the System tree and 7 for 6 in the
        // Audit tree. A node with another image keeps it, and TreeViews_Expand makes the reverse
        // swap.
        if (Index == TreeSystem && image == 13)
            node.Image = rt::Variant(int32_t{12});
        else if (Index == TreeAudit && image == 7)
            node.Image = rt::Variant(int32_t{6});
    });
}

void frmMDIAuditSystem::TreeViews_Expand(int Index, ui::Node& node) {
    guard_("TreeViews_Expand", [&] {
        if (expandingRoot_) return;
        const int32_t image = ImageOf(node);
        if (Index == TreeSystem && image == 12)
            node.Image = rt::Variant(int32_t{13});
        else if (Index == TreeAudit && image == 6)
            node.Image = rt::Variant(int32_t{7});
    });
}

void frmMDIAuditSystem::TreeViews_GotFocus(int Index) {
    guard_("TreeViews_GotFocus", [&] {
        if (Index == TreeSystem)
            HelpContextID = helptopic::Machines;
        else if (Index == TreeAudit)
            HelpContextID = helptopic::Databases;
    });
}

void frmMDIAuditSystem::TreeViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("TreeViews_KeyDown", [&] {
        if (Index != TreeSystem && Index != TreeAudit) return;
        switch (KeyCode) {
            case ui::vbKeyF5:
                // ViewRefresh takes 1 for the System tree and 2 for the Audit tree. These are not
                // the tree indexes, which ExpandRoot receives as 0 and 1.
                ViewRefresh(Index == TreeSystem ? 1 : 2);
                break;
            case ui::vbKeyDelete:
                // False asks for the deletion itself; ShowTreeMenu passes true to the same method
                // and uses only its answer.
                Delete(false);
                break;
            case ui::vbKeyF2:
                // Starting the edit does not yet allow it: TreeViews_BeforeLabelEdit can still
                // cancel it, as it does throughout the Audit tree.
                if (TreeViews[Index].SelectedItem().get()) TreeViews[Index].StartLabelEdit();
                break;
            case ui::vbKeyApps:
                // The selected node's menu, as a right-click on it opens it.
                FocusWindow();
                ShowTreeMenu(Index);
                break;
            default:
                break;
        }
    });
}

void frmMDIAuditSystem::TreeViews_KeyPress(int, int& KeyAscii) {
    // Zeroing the code discards the typed character, so the tree does not act on it.
    guard_("TreeViews_KeyPress", [&] { KeyAscii = 0; });
}

// ---- the pointer -----------------------------------------------------------------------------------

void frmMDIAuditSystem::TreeViews_MouseMove(int Index, int, int Shift, float x, float y) {
    guard_("TreeViews_MouseMove", [&] {
        if (Index != TreeSystem && Index != TreeAudit) return;
        ui::TreeView& tree = TreeViews[Index];
        ui::Node* node = tree.HitTest(x, y);
        if (!node) return;
        if (ImageOf(*node) == 23) {
            tree.ToolTipText = kLinkTip;
            // Shift is a bit mask of Shift 1, Ctrl 2 and Alt 4, so 1 to 7 means at least one of
            // them is held. HotTracking doubles as the signal for TreeViews_MouseDown, which opens
            // the report only while it is on.
            if (Shift >= 1 && Shift <= 7) tree.HotTracking = true;
        } else {
            tree.ToolTipText = "";
            tree.HotTracking = false;
        }
    });
}

void frmMDIAuditSystem::TreeViews_MouseDown(int Index, int Button, int, float x, float y) {
    try {
        if (Index != TreeSystem && Index != TreeAudit) return;
        ui::TreeView& tree = TreeViews[Index];
        ui::Node* node = tree.HitTest(x, y);
        if (node) pressedNode_ = tree.Nodes.Shared(*node);
        if (Button == ui::vbLeftButton) {
            if (!node || !tree.HotTracking()) return;
            // A hot-tracked click that does not hit a database in the Audit tree opens no report
            // and only activates the window.
            auto database = Index == TreeAudit ? As<clsDatabase>(AuditTree().GetObject(*node)) : nullptr;
            if (!database) {
                FocusWindow();
                return;
            }
            OpenVexilHotlink(VexilCatalogQuery(database->Name()));
            return;
        }
        if (Button != ui::vbRightButton) return;
        FocusWindow();
        // The node has to be selected before the menu is built, since ShowTreeMenu chooses by the
        // selected object. A right-click on empty space works with the selection as it stands.
        if (node) tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        ShowTreeMenu(Index);
    } catch (...) {
        // This handler catches for itself because m_MenuClicked has to be set before the error is
        // reported. The exception is captured first, while it is still the current one.
        rt::CaptureCurrentException();
        m_MenuClicked = true;
        guard_.Report("TreeViews_MouseDown");
    }
}

void frmMDIAuditSystem::FocusWindow() {
    if (ui::MDIForm* frame = MDIParent(); frame && frame->ActiveForm() != this && Visible())
        frame->ActivateChild(*this);
}

bool frmMDIAuditSystem::SelectedMachineExists() {
    // False has one meaning: the System tree is the active control, a machine is selected and its
    // Exists() says no. Every other case answers true.
    if (ActiveControl() != &TreeViews[TreeSystem]) return true;
    auto machine = As<clsAgent>(SystemTree().SelectedObject());
    return !machine || machine->Exists();
}

void frmMDIAuditSystem::ShowTreeMenu(int Index) {
    frmPopup& popup = frmPopup::instance();
    // Runs a command in its check-only form: the first argument asks for the test alone, the
    // second brings back whether the command applies now. The menu entries thus follow the
    // commands' own tests.
    auto check = [this](void (frmMDIAuditSystem::*command)(bool&, bool&)) {
        bool checkOnly = true, answer = false;
        (this->*command)(checkOnly, answer);
        return answer;
    };
    auto paste = [this] {
        bool checkOnly = true, answer = false;
        EditPaste(checkOnly, answer);
        return answer;
    };
    ui::Menu* menu = nullptr;
    if (Index == TreeSystem) {
        rt::ObjectPtr object = SystemTree().SelectedObject();
        if (auto group = As<clsAgentGroup>(object)) {
            if (!group->Parent()) {
                menu = &*popup.mnuAgentsRoot;
            } else {
                menu = &*popup.mnuAgentGroup;
                // A group can be deleted from the menu only when it is empty; a single machine or
                // subgroup disables the entry.
                popup.mnuAgentGroupDelete->Enabled =
                    group->Agents()->Count() == 0 && group->AgentGroups()->Count() == 0;
            }
        } else if (As<clsAgent>(object)) {
            if (!SelectedMachineExists()) {
                ui::Node* selected = TreeViews[TreeSystem].SelectedItem().get();
                const std::string text = selected ? selected->Text() : std::string();
                ErrorFeedback::ShowFeedback(kMachineGoneMessage, "((par) " + text + ")", ui::vbOKOnly,
                                            Caption());
                return;
            }
            menu = &*popup.mnuSystemAgent;
            if (core::CurrentUserHasRole("QORADSYS")) {
                popup.mnuSystemAgentAddMachineAgent->Enabled =
                    check(&frmMDIAuditSystem::SystemAddMachineAgent);
                popup.mnuSystemAgentAdd->Enabled = check(&frmMDIAuditSystem::SystemAddEventSource) ||
                                                   check(&frmMDIAuditSystem::SystemAddRealTimeEventSource) ||
                                                   check(&frmMDIAuditSystem::SystemAddUserInformationSource);
                popup.mnuSystemAgentAddEventSource->Enabled = check(&frmMDIAuditSystem::SystemAddEventSource);
            } else {
                // Without the role, the entries for machines and event sources are off unasked,
                // yet the Add entry stays enabled if a real-time or a user information source can
                // be added.
                popup.mnuSystemAgentAddMachineAgent->Enabled = false;
                popup.mnuSystemAgentAdd->Enabled = check(&frmMDIAuditSystem::SystemAddRealTimeEventSource) ||
                                                   check(&frmMDIAuditSystem::SystemAddUserInformationSource);
                popup.mnuSystemAgentAddEventSource->Enabled = false;
            }
            popup.mnuSystemAgentAddPolicySource->Enabled =
                check(&frmMDIAuditSystem::SystemAddUserInformationSource);
            popup.mnuSystemAgentDelete->Enabled = Delete(true);
        } else if (As<clsLogPlatformInstance>(object)) {
            menu = &*popup.mnuSystemPlatform;
            popup.mnuSystemPlatformDelete->Enabled = core::CurrentUserHasRole("QORADSYS") && Delete(true);
        }
    } else {
        rt::ObjectPtr object = AuditTree().SelectedObject();
        ui::Node* selected = TreeViews[TreeAudit].SelectedItem().get();
        auto databaseOf = [this](ui::Node* node) {
            return node ? As<clsDatabase>(AuditTree().GetObject(*node)) : nullptr;
        };
        if (auto database = As<clsDatabase>(object)) {
            // Only type 1 databases have a menu. Those of type 2 stand in the tree as well but
            // open none.
            if (database->DatabaseType() != 1) return;
            menu = &*popup.mnuDatabase;
            if (core::CurrentUserHasRole("QORADAUD")) {
                popup.mnuDatabaseSetSchedules->Enabled = check(&frmMDIAuditSystem::AuditSetSchedules);
                popup.mnuDatabaseAddRemoveEventSources->Enabled =
                    check(&frmMDIAuditSystem::AuditAddRemovePlatforms);
                popup.mnuDatabaseLoadNow->Enabled = check(&frmMDIAuditSystem::AuditLoadNow);
                popup.mnuDatabaseUnload->Enabled = check(&frmMDIAuditSystem::AuditUnload);
                popup.mnuDatabaseDelete->Enabled = Delete(true);
            } else {
                for (ui::Menu* entry :
                     {&*popup.mnuDatabaseSetSchedules, &*popup.mnuDatabaseAddRemoveEventSources,
                      &*popup.mnuDatabaseLoadNow, &*popup.mnuDatabaseUnload, &*popup.mnuDatabaseDelete})
                    entry->Enabled = false;
            }
            // Stands outside the role test, so the command's own check alone decides, whatever
            // roles the user has.
            popup.mnuDatabasePolicy->Enabled = check(&frmMDIAuditSystem::ShowDatabasePolicy);
        } else if (As<clsAgent>(object)) {
            menu = &*popup.mnuDatabaseMachine;
            popup.mnuDatabaseMachinePaste->Enabled = paste();
            // A machine node's parent is its database. Status 5 is the one shown with the loading
            // frames, and Remove is disabled while it lasts.
            if (auto database = databaseOf(selected ? selected->Parent() : nullptr))
                popup.mnuDatabaseMachineRemove->Enabled = database->Status() != 5;
        } else if (As<clsLogPlatformInstance>(object)) {
            menu = &*popup.mnuAuditPlatform;
            // An event source stands two levels below its database, so the lookup climbs from the
            // source to the machine and from there to the database.
            ui::Node* parent = selected ? selected->Parent() : nullptr;
            if (auto database = databaseOf(parent ? parent->Parent() : nullptr))
                popup.mnuAuditPlatformRemove->Enabled = database->Status() != 5;
        } else if (check(&frmMDIAuditSystem::AuditAddGemDatabase)) {
            menu = &*popup.mnuGEMDBs;
        }
    }
    if (menu) PopupMenu(*menu, ui::vbPopupMenuRightButton);
}

void frmMDIAuditSystem::TreeViews_NodeClick(int Index, ui::Node& node) {
    guard_("TreeViews_NodeClick", [&] {
        // DoEvents can run other handlers that remove the node, so a shared reference is taken
        // first and IsAlive is asked again afterwards.
        auto clicked = node.IsAlive() && node.Tree() ? node.Tree()->Nodes.Shared(node) : nullptr;
        ui::DoEvents();
        if (Index == TreeAudit && clicked && clicked->IsAlive()) {
            // A blinking node shows its frames apart from its image property: the
            // node left gets its shown frame back, the node clicked keeps the frame it shows.
            ui::Node* previous = LastAuditNode();
            const std::vector<BlinkEntry> entries = BlinkList();
            for (const auto& entry : entries) {
                ui::Node* blinking = entry.node.get();
                if (!blinking || !blinking->IsAlive()) continue;
                if (previous == blinking) AuditTree().SetNodeImage(entry.handle, ImageOf(*blinking));
                if (clicked.get() == blinking) {
                    // BlinkStep reads the selected node's frame from Image and the others' from
                    // the tree item. Copying the shown frame lets the blinking go on without a
                    // jump: a selected node showing 30 gets Image 30, and the next step, counting
                    // up, makes it 31.
                    clicked->Image = rt::Variant(AuditTree().GetNodeImage(entry.handle));
                    break;
                }
            }
            lastAuditNode_ = clicked;
        }
        // The mark spares the update only on the node the last command left
        // selected: after a click on another one its menus would be stale.
        const bool other = (Index == TreeSystem || Index == TreeAudit) && &node != menuClickedNode_[Index];
        if (!m_MenuClicked || other) UpdateMenus();
        // The mark is used up by one click, so it cannot hold back the menu update of a later one.
        m_MenuClicked = false;
    });
}
