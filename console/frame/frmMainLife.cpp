// The frame's life cycle and its session commands.
#include "frame/frmMain.h"

void frmMain::MDIForm_Initialize() { ResetBusyStack(); }

void frmMain::MDIForm_Load() { FirstActivation = true; }

void frmMain::MDIForm_Activate() {}

void frmMain::MDIForm_QueryUnload(bool&, int) {}

void frmMain::MDIForm_Unload(bool&) {}

void frmMain::MDIForm_Resize() {}

void frmMain::MDIForm_Terminate() {}

void frmMain::LoadToolbarLayout() {}

bool frmMain::Logon(bool) { return false; }

bool frmMain::Logoff(bool) { return false; }

bool frmMain::Options(bool) { return false; }
