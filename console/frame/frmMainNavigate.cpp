// The frame's navigation and policy panes, their events and the policy commands.
#include "core/clsTreeEx.h"
#include "frame/frmMain.h"

// ---- navigation pane -------------------------------------------------------------------

void frmMain::RedrawNavigatePane() {}

void frmMain::RefreshPoliciesNavigate() {}

void frmMain::RefreshPoliciesExplorer() {}

void frmMain::ResizeNavigate() {}

int16_t frmMain::SelectedTreeIndex() { return -1; }

clsTreeEx* frmMain::SelectedTree(int16_t) { return nullptr; }

bool frmMain::PolicyNew(bool) { return false; }
bool frmMain::PolicyDuplicate(bool) { return false; }
bool frmMain::PolicyRename(bool) { return false; }
bool frmMain::PolicyCommit(bool) { return false; }
bool frmMain::PolicyDelete(bool) { return false; }
bool frmMain::ViewAutomaticPolicy(bool) { return false; }
bool frmMain::PolicyExport(bool) { return false; }
