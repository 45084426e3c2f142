// The dialogs and wizards the System Audit window's commands open (windows of
// other folders, made through frame::MakeWindow under their class names). The
// window sets the dialog's properties by name, shows it and reads its results
// by name:
//
//   auto dialog = frame::MakeWindowAs<frame::IAuditDialog>("frmDBProperties");
//   if (!dialog) { frame::TellNotAvailable("frmDBProperties"); return; }
//   dialog->SetProperty("Database", database);
//   dialog->Window().Show(ui::vbModal, ui::MDIFrame());
//   bool cancelled = dialog->GetProperty("Cancelled").ToBool();
//
// Used for the dialogs without an interface of their own (the event source
// wizards and dialogs, the add-platform dialog, the GEM database deletion
// wizard): properties "Machine", "Kind", "MachineName", "Platform",
// "StartUpTab", "LogPlatform", "GEMDatabase", "Database"; result "Cancelled".
// frmRemoveEventSourceSelect answers RemoveEventSource through Invoke.
#pragma once

#include <string_view>

#include "core/ChildWindows.h"
#include "rt/Variant.h"
#include "ui/UI.h"

namespace frame {

class IAuditDialog {
  public:
    virtual ~IAuditDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual void SetProperty(std::string_view name, const rt::Variant& value) = 0;
    virtual rt::Variant GetProperty(std::string_view name) = 0;
    // A procedure of the dialog with one argument (RemoveAgent, RemoveEventSource).
    virtual rt::Variant Invoke(std::string_view procedure, const rt::Variant& argument) {
        (void)procedure;
        (void)argument;
        return {};
    }
};

}  // namespace frame
