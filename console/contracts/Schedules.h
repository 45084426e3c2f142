// The schedule editors as the windows that own a schedule open them: the
// recurrence editor (wnd::Recurrence) and the older list-driven dialog
// (wnd::Schedule), both implementing IScheduleEditor.
//
//   auto editor = frame::OpenModal<frame::IScheduleEditor>(
//       classic ? frame::wnd::Schedule : frame::wnd::Recurrence, [&](frame::IScheduleEditor& e) {
//           e.SetSchedule(workingCopy);          // first the schedule,
//           e.SetOption(vrdeng50::sptCollect);   // then the purpose (before anything loads it),
//           e.Window().Caption = "...";          // then, if wanted, the caption (this loads it)
//       }, &owner);
//   if (editor && !editor->Cancelled()) { owner's schedule CopyFrom workingCopy; Save; }
//
// An editor writes the schedule it was given only on OK; Cancel and the close
// box leave it as it was. It never stores it on the server: that is the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/WindowRegistry.h"

namespace vrdeng50 {
class clsSchedule;
}

namespace frame {

namespace wnd {
inline constexpr WindowName Recurrence{"frmRecurrence", "The schedule editor"};
inline constexpr WindowName Schedule{"frmSchedule", "The schedule dialog"};
inline constexpr WindowName ExportSchedule{"frmExportSchedule", "The Export Schedule dialog"};
}  // namespace wnd

class IScheduleEditor {
  public:
    virtual ~IScheduleEditor() = default;
    virtual ui::Form& Window() = 0;
    // The schedule the editor works on; kept after the editor unloaded.
    virtual std::shared_ptr<vrdeng50::clsSchedule> Schedule() = 0;
    virtual void SetSchedule(std::shared_ptr<vrdeng50::clsSchedule> schedule) = 0;
    // The purpose (vrdeng50::sptCollect, sptLoad, sptExport, sptFlush): the editor
    // lays itself out for it when it loads; back to -1 when it unloads, so each
    // showing sets it again. Does not load the editor.
    virtual void SetOption(int32_t purpose) = 0;
    // True only after Cancel; read after the modal showing returned.
    virtual bool Cancelled() = 0;
    // Self-test on a loaded editor whose schedule and purpose are set: the
    // recurrence editor's kinds for the purpose. False for an editor without it.
    virtual bool testSetSchedules(std::string& message) { return false; }
};

}  // namespace frame
