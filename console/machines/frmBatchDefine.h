// Batch Define Machines: hands a machine definition file to the engine, which
// defines the machines listed in it (testing each one's IP and port on request)
// or removes them, and shows the engine's reports in the log window. The last
// file name and test choice stay in the dialog object until the console ends.
// Shown modally over the frame window (frame::ShowBatchDefineDialog).
#pragma once

#include <memory>
#include <string>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsBatchDefine;
}

class frmBatchDefine : public ui::FormClass<frmBatchDefine>, public frame::IBatchDefineWindow {
  public:
    static constexpr int CommandBrowse = 0, CommandOK = 1, CommandCancel = 2, CommandHelp = 3;
    static constexpr int CheckTest = 0, CheckRemove = 1;
    static constexpr int32_t kHelpContext = helptopic::BatchDefine;
    static constexpr int TextFile = 0;
    static constexpr int DialogOpen = 0;

    frmBatchDefine();
    ui::Form& Window() override { return *this; }

    // What the next showing starts with.
    const std::string& LastFileName() const { return lastFileName_; }
    bool LastTest() const { return lastTest_; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    ui::ControlArray<ui::CommonDialog> CommonDialogs{this, "CommonDialogs", {0}};

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

    // The events of the engine's batch-define object.
    void BatchDefine_Log(std::string& text, bool& cancel);
    void BatchDefine_Progress(int32_t value, bool& cancel);
    void BatchDefine_Err(std::string& message, std::string& title, int32_t unused);

  protected:
    void Design() override;

  private:
    void Browse();
    void Run();
    void Release();

    core::StandardButtons buttons_{Commands, {core::Own, core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmBatchDefine"};
    std::shared_ptr<vrdeng50::clsBatchDefine> batchDefine_;
    int logToken_ = 0, progressToken_ = 0, errToken_ = 0;
    std::string lastFileName_;
    bool lastTest_ = false;
};
