// The Batch Define Machines dialog (frmBatchDefine, console/machines), which the
// System Audit window's Batch Define command (action 68) shows modally over the
// frame window, setting nothing:
//
//   frame::ShowBatchDefineDialog();
//
// The dialog, once its run has ended, enables the System Audit window and calls
// its RedrawSysTree (IAuditSystemWindow).
#pragma once

#include <string_view>

#include "core/ChildWindows.h"
#include "ui/UI.h"

namespace frame {

class IBatchDefineWindow {
  public:
    static constexpr std::string_view kClassName = "frmBatchDefine";
    virtual ~IBatchDefineWindow() = default;
    virtual ui::Form& Window() = 0;
};

// Shows the dialog modally with the frame as owner; tells the user when it is
// not in this build.
inline void ShowBatchDefineDialog() {
    auto dialog = MakeWindowAs<IBatchDefineWindow>(IBatchDefineWindow::kClassName);
    if (!dialog) {
        TellNotAvailable(IBatchDefineWindow::kClassName);
        return;
    }
    dialog->Window().Show(ui::vbModal, ui::MDIFrame());
}

}  // namespace frame
