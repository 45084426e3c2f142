// The policy editor's menu and tool states and the dispatch of the frame's
// commands while the window is active.
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"

// Steps 1 and 2 so far: every frame command and every tool of the window disabled.
void frmMDIGroupingPolicy::UpdateMenus() {
    if (!activated_ || unloading_ || !IsLoaded()) return;
    frmMain* frame = Frame();
    if (!frame) return;
    frame->DisableAllMenus();
    DisableWindowTools();
}

// Bound at each activation; the commands come with the later work on the editor.
void frmMDIGroupingPolicy::Main_MenuClick(int32_t&) {}
