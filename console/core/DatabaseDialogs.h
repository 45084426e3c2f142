// What the System Audit window and the database dialogs read of each other:
// the GEM database dialogs register through frame::RegisterWindow under
// frame::wnd::AddGemDb, SetSchedules, DBProperties and LoadDBWizard and
// implement these.
//
//   auto dlg = frame::MakeWindowAs<frame::ISetSchedulesDialog>(frame::wnd::SetSchedules);
//   if (!dlg) { frame::TellNotAvailable(frame::wnd::SetSchedules); return; }
//   dlg->SetDatabase(db);
//   dlg->Window().Show(ui::vbModal, &owner);
//   if (!dlg->Cancelled()) ...
#pragma once

#include <memory>

#include "core/ChildWindows.h"

namespace frame {

// "Add GEM Database": shown modally; no Cancelled flag.
class IAddGemDbDialog {
  public:
    virtual ~IAddGemDbDialog() = default;
    virtual ui::Form& Window() = 0;
    // The database created, or nullptr after Cancel or a failed creation.
    virtual std::shared_ptr<vrdeng50::clsDatabase> Database() = 0;
};

// "Set Schedules": the load schedule and one collect schedule of a database.
class ISetSchedulesDialog {
  public:
    virtual ~ISetSchedulesDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual std::shared_ptr<vrdeng50::clsDatabase> Database() = 0;
    virtual void SetDatabase(std::shared_ptr<vrdeng50::clsDatabase> database) = 0;
    // True only when the dialog was left with Cancel.
    virtual bool Cancelled() = 0;
};

// "Database Properties": the database whose tab is chosen first; no result.
class IDBPropertiesDialog {
  public:
    virtual ~IDBPropertiesDialog() = default;
    virtual ui::Form& Window() = 0;
    virtual std::shared_ptr<vrdeng50::clsDatabase> Database() = 0;
    virtual void SetDatabase(std::shared_ptr<vrdeng50::clsDatabase> database) = 0;
};

// The Load Database Wizard: frame::ILoadDatabaseWizard in core/LoadDatabaseDialog.h.

}  // namespace frame
