// The GEM database dialogs and wizards as the System Audit window and the
// other database dialogs open them:
//
//   auto dialog = frame::OpenModal<frame::ISetSchedulesDialog>(frame::wnd::SetSchedules,
//       [&](frame::ISetSchedulesDialog& d) { d.SetDatabase(db); }, ui::MDIFrame());
//   if (dialog && !dialog->Cancelled()) ...
#pragma once

#include <memory>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsDatabase;
}

namespace frame {

namespace wnd {
inline constexpr WindowName AddGemDb{"frmAddGemDb", "The Add GEM Database dialog"};
inline constexpr WindowName SetSchedules{"frmSetSchedules", "The Set Schedules dialog"};
inline constexpr WindowName DBProperties{"frmDBProperties", "The Database Properties dialog"};
inline constexpr WindowName LoadDBWizard{"frmLoadDBWizard", "The Load Database Wizard"};
inline constexpr WindowName DelGEMDBWizard{"frmDelGEMDBWizard", "The window frmDelGEMDBWizard"};
inline constexpr WindowName AddEventSourceToDB{"frmAddEventSourceToDB", "The window frmAddEventSourceToDB"};
}  // namespace wnd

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

// The Load Database Wizard; it has no result.
class ILoadDatabaseWizard {
  public:
    virtual ~ILoadDatabaseWizard() = default;
    virtual ui::Form& Window() = 0;
    // The GEM database to preselect; only stored, the wizard is not loaded.
    virtual void Database(std::shared_ptr<vrdeng50::clsDatabase> database) = 0;
};

// The dialog that moves event sources into and out of a database.
class IAddEventSourceToDB {
  public:
    virtual ~IAddEventSourceToDB() = default;
    virtual ui::Form& Window() = 0;
    virtual void Database(const std::shared_ptr<vrdeng50::clsDatabase>& database) = 0;
};

// The Delete GEM Database Wizard: the database preselected (it loads the wizard).
class IDelGemDbWizard {
  public:
    virtual ~IDelGemDbWizard() = default;
    virtual ui::Form& Window() = 0;
    virtual void GEMDatabase(const std::shared_ptr<vrdeng50::clsDatabase>& database) = 0;
};

}  // namespace frame
