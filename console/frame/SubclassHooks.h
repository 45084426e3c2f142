// The frame's two window hooks: the navigation tree's focus (the pane's active
// mark follows it, set before the tree's own GotFocus runs) and the frame's
// size (the navigation pane is laid out after the frame's own Resize).
#pragma once

namespace ui {
class Control;
class Form;
}  // namespace ui

class frmMain;

namespace frame {

// Messages the hooks act on.
constexpr int WM_SIZE = 5, WM_SETFOCUS = 7, WM_KILLFOCUS = 8;

void HookFocus(ui::Control& tree);
// Puts the tree's own handling back (nothing when it was never hooked).
void UnhookFocus();
bool FocusHooked();
// The hooked tree's message: the focus messages set frmMain.NavigateActive.
void FocusWindowProc(int message);

void HookSize(frmMain& frame);
void UnhookSize(frmMain& frame);
bool SizeHooked();
// After the frame has handled a size change: WM_SIZE lays the navigation pane out.
void SizeWindowProc(int message);

}  // namespace frame
