// The server's export schedule: when the export runs, the path below the
// server's export folder it writes to and the age of the data it exports.
// Opened modally by the frame's export-schedule command; works on a working
// copy and stores it on OK when it differs from the server's schedule.
#pragma once

#include <memory>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsSchedule;
}

class frmExportSchedule : public ui::FormClass<frmExportSchedule> {
  public:
    static constexpr int TextSchedule = 0, TextPath = 1, TextAge = 2;
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdHelp = 2, CmdSetSchedule = 3;

    frmExportSchedule();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void SetSchedule();
    void Save();

    std::shared_ptr<vrdeng50::clsSchedule> working_;
    bool firstActivation_ = false;
    // Every handler reports a failure without a trace; load and activation go
    // on with their next step.
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help, core::Own}};
    core::EventGuard guard_{"frmExportSchedule", core::EventGuard::Trace::No};
};
