// Opening the frame's child windows and its own dialogs; grid view settings.
#include "frame/frmMain.h"

void frmMain::StoreGridViewSettings() {}

void frmMain::LoadGridViewSettings() {}

void frmMain::OpenChildWindow(std::string_view className, int32_t index) {
    auto window = frame::MakeWindow(className);
    if (!window) return;
    ApplyWindowState(*window, index, true);
    window->Show();
}

bool frmMain::OpenViewByToolId(ui::Tool&, bool, bool) { return false; }

bool frmMain::OpenSystemAuditView(int32_t, bool, bool) { return false; }

bool frmMain::OpenNavigateNode(bool) { return false; }

bool frmMain::SetExportSchedule(bool) { return false; }

bool frmMain::ImportLogData(bool) { return false; }
