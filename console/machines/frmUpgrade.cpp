/*
 * Keeps the user's choice in the node images of a tree: there is no separate flag that says
 * whether a modification is selected. Form_Load resets the state, the first Form_Activate builds
 * the tree through Fill, mouse and keyboard events change images through ToggleSelected, and OK
 * reads the images back in ExecuteSelected. nodeOf_ runs parallel to actions_ and links the two,
 * so both must keep the same order. Unloading empties both.
 */
#include "machines/frmUpgrade.h"

#include <algorithm>

#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
#include "frame/frmResources.h"
#include "rt/Error.h"

static const frame::WindowRegistration registration{
    frame::wnd::Upgrade, [] { return std::shared_ptr<ui::Form>(frmUpgrade::instancePtr()); }};

namespace {

// ToggleSelected tells group nodes from modification nodes by these tags. The server node at the
// root gets neither, so toggling it changes nothing.
const std::string kGroupTag = "G", kActionTag = "A";

}  // namespace

frmUpgrade::frmUpgrade() : FormClass("frmUpgrade") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    TreeViews.on.MouseDown = [this](int i, int button, int shift, float x, float y) {
        TreeViews_MouseDown(i, button, shift, x, y);
    };
    TreeViews.on.DblClick = [this](int i) { TreeViews_DblClick(i); };
    TreeViews.on.KeyDown = [this](int i, int& keyCode, int shift) { TreeViews_KeyDown(i, keyCode, shift); };
    TreeViews.on.KeyPress = [this](int i, int& keyAscii) { TreeViews_KeyPress(i, keyAscii); };
}

void frmUpgrade::Design() {
    Caption = "Suggested Modifications";
    BorderStyle = 2;
    MinButton = false;
    ShowInTaskbar = false;
    HelpContextID = kHelpContext;
    // The tree's 4020 and the 540 of the two button frames make up the height of 4560; Form_Resize
    // keeps the same split.
    SetClientSize(6015, 4560);

    TreeViews[TreeMachines].Move(0, 0, 6015, 4020);
    TreeViews[TreeMachines].LabelEdit = ui::tvwManual;
    TreeViews[TreeMachines].HideSelection = false;
    TreeViews[TreeMachines].LineStyle = 1;

    Frames[FrameHelp].BorderStyle = 0;
    Frames[FrameHelp].Move(0, 4020, 1335, 540);
    Commands[CommandHelp].MoveInto(Frames[FrameHelp], 120, 60, 1095, 375);

    Frames[FrameButtons].BorderStyle = 0;
    Frames[FrameButtons].Move(3480, 4020, 2535, 540);
    Commands[CommandOK].MoveInto(Frames[FrameButtons], 120, 60, 1095, 375);
    Commands[CommandCancel].MoveInto(Frames[FrameButtons], 1320, 60, 1095, 375);
    buttons_.Design();
    SetTabOrder(
        {&TreeViews[TreeMachines], &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

// The result also indexes the groups vector in Fill, so it must stay within 0 to 5. Type 21 gives
// 0 and type 20 gives 1, apart from their neighbours in number; a type with no case, such as 22,
// lands in 5 (Misc) and is still shown.
int frmUpgrade::GroupOf(int32_t actionType) {
    switch (actionType) {
        case 1:
        case 2:
        case 3:
        case 21:
            return 0;
        case 4:
        case 5:
        case 6:
        case 20:
            return 1;
        case 7:
        case 8:
        case 9:
        case 10:
            return 2;
        case 16:
        case 17:
        case 18:
        case 19:
            return 3;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return 4;
        default:
            return 5;
    }
}

int32_t frmUpgrade::ImageOf(const ui::Node& node) {
    return TreeViews[TreeMachines].ResolveImage(node.Image.Raw());
}

ui::Node* frmUpgrade::NodeOf(size_t action) {
    // nodeOf_ is empty from loading until Fill runs and again after unloading, so at those times
    // each index gives nullptr.
    if (action >= nodeOf_.size()) return nullptr;
    return TreeViews[TreeMachines].NodeFromHandle(nodeOf_[action]);
}

void frmUpgrade::Form_Load() {
    guard_("Form_Load", [&] {
        // Clearing the flag makes the next activation build the tree again. actions_ is left
        // alone, since Fill still needs what the opener put there.
        filled_ = false;
        nodeOf_.clear();
        TreeViews[TreeMachines].ImageList = frmResources::instance().CurrentImageList();
    });
}

// The modifications go with the window; the opener sets them for each showing.
void frmUpgrade::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        actions_.clear();
        nodeOf_.clear();
    });
}

void frmUpgrade::Form_Activate() {
    // A later activation (after a window shown over this one closed) keeps the tree.
    guard_("Form_Activate", [&] {
        if (filled_) return;
        // Set before Fill, so that an activation arriving during the fill does not start a second
        // one. If Fill fails, the flag stays set until the window is loaded again.
        filled_ = true;
        Fill();
    });
}

void frmUpgrade::Fill() {
    auto& tree = TreeViews[TreeMachines];
    tree.Nodes.Clear();
    nodeOf_.clear();
    ui::Node& server = tree.Nodes.Add(nullptr, std::nullopt, "", core::App().ServerName(), ImageGroup);
    std::vector<ui::Node*> groups;
    for (const char* name : kGroups) {
        ui::Node& g = tree.Nodes.Add(server, ui::tvwChild, "", name, ImageGroup);
        g.Tag = rt::Variant(kGroupTag);
        groups.push_back(&g);
    }
    for (auto& action : actions_) {
        ui::Node& n =
            tree.Nodes.Add(*groups[static_cast<size_t>(GroupOf(action->ActionType()))], ui::tvwChild, "",
                           action->Description(), action->Recommended() ? ImageSelected : ImageNotSelected);
        n.Tag = rt::Variant(kActionTag);
        // Added once per modification in the order of actions_, so entry i stands for actions_[i].
        // ExecuteSelected depends on this to match a node's image with its action.
        nodeOf_.push_back(n.Handle());
    }
    // Must come after the modifications are in: UpdateGroupNode removes a group without children,
    // which would leave a dangling pointer in groups for the loop above.
    for (ui::Node* g : groups) UpdateGroupNode(*g);
}

void frmUpgrade::UpdateGroupNode(ui::Node& group) {
    if (group.Children() == 0) {
        TreeViews[TreeMachines].Nodes.Remove(group.Index());
        return;
    }
    SetGroupImage(group);
}

void frmUpgrade::SetGroupImage(ui::Node& group) {
    bool someSelected = false, someNotSelected = false;
    // Stops as soon as both states are seen. Children with images 41, 39, 41 end the loop after
    // the second one and give the group 40. A group without children would come out as selected,
    // but UpdateGroupNode removes such a group before it gets here.
    for (ui::Node* c = group.Child(); c && !(someSelected && someNotSelected); c = c->Next()) {
        int32_t image = ImageOf(*c);
        if (image == ImageSelected) someSelected = true;
        if (image == ImageNotSelected) someNotSelected = true;
    }
    group.Image = rt::Variant(!someNotSelected ? ImageSelected
                              : !someSelected  ? ImageNotSelected
                                               : ImageMixed);
}

void frmUpgrade::ToggleSelected(int shift) {
    ui::Node* node = TreeViews[TreeMachines].SelectedItem().get();
    if (!node) return;
    std::string tag = core::TagOf(*node);
    if (tag != kGroupTag && tag != kActionTag) return;
    int32_t image = ImageOf(*node);
    // A mixed group is cleared first: 40 becomes 39, and a second toggle gives 41. An image
    // outside these three stays as it is.
    int32_t next = image == ImageSelected || image == ImageMixed ? ImageNotSelected
                   : image == ImageNotSelected                   ? ImageSelected
                                                                 : image;
    node->Image = rt::Variant(next);
    if (tag == kActionTag) {
        // The walk upwards ends at the first modification that already has the new image. With
        // images 41, 39, 39, 39 and Shift on the fourth, the fourth, third and second become 41
        // and the walk ends at the first.
        if (shift & ui::vbShiftMask)
            for (ui::Node* p = node->Previous(); p && ImageOf(*p) != next; p = p->Previous())
                p->Image = rt::Variant(next);
        // Comes after the Shift walk, because the group's image is worked out from the final
        // images of its children.
        if (ui::Node* group = node->Parent()) SetGroupImage(*group);
    } else {
        // The children simply take the group's new image, so group and children agree without a
        // call to SetGroupImage.
        for (ui::Node* c = node->Child(); c; c = c->Next()) c->Image = rt::Variant(next);
    }
}

void frmUpgrade::ToggleAtMouse(int shift) {
    auto& tree = TreeViews[TreeMachines];
    ui::Node* node = tree.HitTest(mouseX_, mouseY_);
    if (!node) return;
    // ToggleSelected works on the selected item, so the node under the mouse has to be selected
    // first.
    tree.SelectedItem = tree.Nodes.Shared(*node);
    float left = 0, top = 0, width = 0, height = 0;
    // A click selects the node anywhere on it, but toggles only when it lies more than 75 units
    // left of the returned left edge. With left at 600, x = 524 toggles and x = 525 does not.
    if (CommonControlFunc::TreeViewHitTest(tree, left, top, width, height) == 0 && mouseX_ < left - 75)
        ToggleSelected(shift);
}

void frmUpgrade::TreeViews_MouseDown(int, int, int Shift, float X, float Y) {
    guard_("TreeViews_MouseDown", [&] {
        mouseX_ = X;
        mouseY_ = Y;
        ToggleAtMouse(Shift);
    });
}

void frmUpgrade::TreeViews_DblClick(int) {
    // The event brings neither a position nor the Shift state, so the point stored by the last
    // MouseDown is used and Shift counts as not pressed.
    guard_("TreeViews_DblClick", [&] { ToggleAtMouse(0); });
}

void frmUpgrade::TreeViews_KeyDown(int, int& KeyCode, int Shift) {
    guard_("TreeViews_KeyDown", [&] {
        if (KeyCode != ui::vbKeySpace) return;
        ToggleSelected(Shift);
        // Zero marks the key as handled, which keeps the control from acting on the space bar as
        // well.
        KeyCode = 0;
    });
}

void frmUpgrade::TreeViews_KeyPress(int, int& KeyAscii) {
    // Typing never searches the tree.
    guard_("TreeViews_KeyPress", [&] { KeyAscii = 0; });
}

void frmUpgrade::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CommandOK) ExecuteSelected();
        },
        [&] { Unload(); });
}

// Exactly the modifications whose nodes are selected, in the collection's order.
void frmUpgrade::ExecuteSelected() {
    auto& tree = TreeViews[TreeMachines];
    for (size_t i = 0; i < actions_.size(); ++i) {
        ui::Node* node = NodeOf(i);
        if (!node || ImageOf(*node) != ImageSelected) continue;
        // Selecting the node and scrolling to it shows the user which modification is running, and
        // which one an error question is about.
        tree.SelectedItem = tree.Nodes.Shared(*node);
        node->EnsureVisible();
        try {
            actions_[i]->Execute();
        } catch (...) {
            // One failed modification does not end the run. The error is captured before the
            // question and cleared after it, so the next modification starts without it. Cancel
            // stops the loop, but what has already been executed is not rolled back here.
            rt::CaptureCurrentException();
            int32_t answer = ErrorFeedback::AskContinueAfterError();
            rt::Err().Clear();
            if (answer == ui::vbCancel) {
                // Unloading empties actions_ and nodeOf_, so the loop must be left at once.
                Unload();
                return;
            }
        }
    }
    Unload();
}

void frmUpgrade::Form_Resize() {
    guard_("Form_Resize", [&] {
        if (WindowState() == ui::vbMinimized) return;
        int32_t width = ScaleWidth(), height = ScaleHeight();
        auto& help = Frames[FrameHelp];
        auto& buttons = Frames[FrameButtons];
        // Keeps the height positive in a very low window: 500 - 540 would be -40, and the tree
        // gets 10 instead.
        int32_t treeHeight = std::max<int32_t>(height - help.Height(), 10);
        TreeViews[TreeMachines].Move(0, 0, width, treeHeight);
        help.Top = height - help.Height();
        buttons.Move(width - buttons.Width(), help.Top(), buttons.Width(), buttons.Height());
    });
}
