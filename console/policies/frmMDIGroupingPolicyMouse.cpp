// The policy editor by mouse and keys: the rule lists (focus, clicks, the
// rule editor on the clicked field, the context menu), the rule tabs under a
// drag, and the two splitters.
#include <optional>

#include "core/CommonControlFunc.h"
#include "frame/frmPopup.h"
#include "policies/frmMDIGroupingPolicy.h"

namespace {

// Turns mouse and key events into editor commands, tab changes and pane sizes. In the rule lists a
// press stores the pointer's x, which a following double click uses to open the editor on the
// clicked field; a right click or the menu key opens a menu built from the commands' checkOnly
// answers. A splitter drag runs through press, move and release: a separate bar is shown and
// moved, and the release turns its position into a ratio for ArrangePanes. The bar's visibility is
// the only mark that a drag is running.
constexpr float kMinRatio = 0.1f, kMaxRatio = 0.9f;

// Keeps either pane from being dragged shut: a ratio of 0.98 becomes 0.9 and one of 0.02 becomes
// 0.1.
float Clamped(float ratio) {
    if (ratio < kMinRatio) return kMinRatio;
    if (ratio > kMaxRatio) return kMaxRatio;
    return ratio;
}

}  // namespace

// Connects the control arrays' events to the methods below. The handlers hold a plain pointer to
// this window, so they may run only while it exists.
void frmMDIGroupingPolicy::BindMouseHandlers() {
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    ListViews.on.KeyDown = [this](int i, int& key, int shift) { ListViews_KeyDown(i, key, shift); };
    ListViews.on.MouseDown = [this](int i, int b, int s, float x, float y) {
        ListViews_MouseDown(i, b, s, x, y);
    };
    TabStrips.on.OLEDragOver = [this](int i, ui::DataObject& data, int32_t& effect, int b, int s, float x,
                                      float y, int state) {
        TabStrips_OLEDragOver(i, data, effect, b, s, x, y, state);
    };
    Frames.on.MouseDown = [this](int i, int b, int s, float x, float y) { Frames_MouseDown(i, b, s, x, y); };
    Frames.on.MouseMove = [this](int i, int b, int s, float x, float y) { Frames_MouseMove(i, b, s, x, y); };
    Frames.on.MouseUp = [this](int i, int b, int s, float x, float y) { Frames_MouseUp(i, b, s, x, y); };
}

// ---- the rule lists -----------------------------------------------------------------------

void frmMDIGroupingPolicy::ListViews_DblClick(int) {
    // The event brings no pointer position, so the x stored by the last press stands in for it.
    guard_("ListViews_DblClick", [&] { CmdEditRule(false, ListMouseX, false); });
}

void frmMDIGroupingPolicy::ListViews_KeyDown(int, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        // The keyboard points at no column, hence -1.
        if (KeyCode == ui::vbKeyF2 || KeyCode == ui::vbKeyReturn) CmdEditRule(false, -1, false);
        if (KeyCode == ui::vbKeyApps) PopupRuleMenu();
    });
}

void frmMDIGroupingPolicy::ListViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("ListViews_MouseDown", [&] {
        // Stored before the button is tested, because a double click begins with a left press,
        // which goes no further here.
        ListMouseX = X;
        ui::ListView& list = ListViews[Index];
        ui::ListItem* row = list.HitTest(X, Y);
        if (Button != ui::vbRightButton) return;
        // An empty spot keeps the selection the menu is then built for.
        if (row) list.SelectedItem = ui::Ref<ui::ListItem>(row);
        // The focus has to move before the menu is built: CmdNewRule and CmdDelete work out their
        // list from the active control.
        if (ActiveControl() != &list) list.TrySetFocus();
        PopupRuleMenu();
    });
}

// The rule lists' menu, its entries enabled for the selected rule.
void frmMDIGroupingPolicy::PopupRuleMenu() {
    auto& popup = frmPopup::instance();
    // Stays false when no rule is selected, so the entry is then shown without a tick.
    bool hidden = false;
    popup.mnuPolicyAttentionNewRule->Enabled = CmdNewRule(true, false);
    popup.mnuPolicyAttentionEdit->Enabled = CmdEditRule(true, -1, false);
    popup.mnuPolicyAttentionHidden->Enabled = CmdToggleHidden(hidden, true);
    popup.mnuPolicyAttentionHidden->Checked = hidden;
    // Serves both Cut and Copy; Cut also needs the delete to apply.
    const bool copy = CmdCopy(true);
    popup.mnuPolicyAttentionCut->Enabled = copy && CmdDelete(true);
    popup.mnuPolicyAttentionCopy->Enabled = copy;
    popup.mnuPolicyAttentionPaste->Enabled = CmdPaste(true);
    popup.mnuPolicyAttentionDelete->Enabled = CmdDelete(true);
    popup.mnuPolicyAttentionImportRules->Enabled = CmdImportPolicyRules(true);
    PopupMenu(*popup.mnuPolicyAttention, ui::vbPopupMenuRightButton);
}

// ---- the rule tabs under a drag --------------------------------------------------------------

bool frmMDIGroupingPolicy::TabHitTest(float stripTop, const ui::Tab& tab, float x, float y) {
    // The tab's top is counted from the strip's top before the comparison, and the edges belong to
    // the tab. With a strip at 300 and a tab at 320 that is 250 high, y hits from 20 to 270.
    const float left = static_cast<float>(tab.Left()), top = static_cast<float>(tab.Top()) - stripTop;
    return x >= left && x <= left + static_cast<float>(tab.Width()) && y >= top &&
           y <= top + static_cast<float>(tab.Height());
}

void frmMDIGroupingPolicy::TabStrips_OLEDragOver(int Index, ui::DataObject&, int32_t& Effect, int, int,
                                                 float X, float Y, int) {
    // Set ahead of the guarded part, so the tabs refuse the drop whatever happens below.
    Effect = ui::vbDropEffectNone;
    guard_("TabStrips_OLEDragOver", [&] {
        ui::TabStrip& strip = TabStrips[Index];
        const float top = static_cast<float>(strip.Top());
        ui::Tab* selected = strip.SelectedItem().get();
        // Drag events keep coming while the pointer rests, and this keeps them from selecting the
        // same tab again and again.
        if (selected && TabHitTest(top, *selected, X, Y)) return;
        // The tabs count from 1, and the first one under the pointer wins.
        for (int32_t i = 1; i <= strip.Tabs.Count(); ++i) {
            ui::Tab& tab = strip.Tabs(i);
            if (!TabHitTest(top, tab, X, Y)) continue;
            // Its Click shows the other list, which can then take the drop.
            strip.SelectedItem = ui::Ref<ui::Tab>(&tab);
            return;
        }
    });
}

// ---- the splitters ---------------------------------------------------------------------------

void frmMDIGroupingPolicy::Frames_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("Frames_MouseDown", [&] {
        if (Button != ui::vbLeftButton) return;
        if (Index == FrameTreeSplitter) {
            ui::Frame& bar = Frames[FrameTreeSplitter];
            // The bar is laid exactly over the splitter, so the drag starts without a jump.
            Frames[FrameTreeBar].Move(bar.Left(), bar.Top(), bar.Width(), bar.Height());
            Frames[FrameTreeBar].Visible = true;
            Frames[FrameTreeBar].ZOrder(0);
            // Where in the splitter it was gripped; each move subtracts this, so the bar keeps its
            // distance to the pointer.
            SplitterStartX = X;
        } else if (Index == FramePaneSplitter) {
            ui::Frame& bar = Frames[FramePaneSplitter];
            Frames[FramePaneBar].Move(bar.Left(), bar.Top(), bar.Width(), bar.Height());
            Frames[FramePaneBar].Visible = true;
            Frames[FramePaneBar].ZOrder(0);
            SplitterStartY = Y;
        }
    });
}

void frmMDIGroupingPolicy::Frames_MouseMove(int Index, int Button, int, float X, float Y) {
    guard_("Frames_MouseMove", [&] {
        // Only the left button on its own drags; with another one held as well the value differs
        // and the bar stays put.
        if (Button != ui::vbLeftButton) return;
        // The drag bar follows the pointer; the splitter itself stays until the release.
        if (Index == FrameTreeSplitter && Frames[FrameTreeBar].Visible())
            Frames[FrameTreeBar].Left = static_cast<int32_t>(
                static_cast<float>(Frames[FrameTreeSplitter].Left()) - SplitterStartX + X);
        else if (Index == FramePaneSplitter && Frames[FramePaneBar].Visible())
            Frames[FramePaneBar].Top = static_cast<int32_t>(
                static_cast<float>(Frames[FramePaneSplitter].Top()) - SplitterStartY + Y);
    });
}

// Ends a drag and stores the new ratio, measured at the middle of the splitter. With the bar at
// 3500, a splitter 60 wide and a window 10000 wide, it is 3530 / 10000 = 0.353. A release without
// a visible bar changes nothing.
void frmMDIGroupingPolicy::Frames_MouseUp(int Index, int Button, int, float, float) {
    guard_("Frames_MouseUp", [&] {
        if (Button != ui::vbLeftButton) return;
        if (Index == FrameTreeSplitter && Frames[FrameTreeBar].Visible()) {
            Frames[FrameTreeBar].Visible = false;
            const float width = static_cast<float>(ScaleWidth());
            // Guards the division; the old ratio and layout then stay.
            if (width <= 0) return;
            SplitRatioX = Clamped((static_cast<float>(Frames[FrameTreeBar].Left()) +
                                   static_cast<float>(Frames[FrameTreeSplitter].Width()) / 2) /
                                  width);
        } else if (Index == FramePaneSplitter && Frames[FramePaneBar].Visible()) {
            Frames[FramePaneBar].Visible = false;
            // The area ArrangePanes lays out: from the top of the client area, its whole height.
            const float height = static_cast<float>(ScaleHeight());
            if (height <= 0) return;
            // The same sum as for the width, with top and height.
            SplitRatioY = Clamped((static_cast<float>(Frames[FramePaneBar].Top()) +
                                   static_cast<float>(Frames[FramePaneSplitter].Height()) / 2) /
                                  height);
        } else {
            return;
        }
        // Reached only when a ratio was set, since the other paths return before it.
        ArrangePanes();
    });
}
