// Add Machine: adds one machine to a machine group with its default event
// source, detecting its operating system as the address is left, and offers a
// local copy of its configuration file. One object for the console's run: the
// port proposed is 5992 at first, then that of the last machine added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsNetworkBrowse;
class clsOSType;
}  // namespace vrdeng50

class frmAddMachine : public ui::FormClass<frmAddMachine>, public frame::IAddMachineDialog {
  public:
    static constexpr int TextAddress = 0, TextPort = 1, TextName = 2;
    static constexpr int ComboOS = 0, ComboGroup = 1;
    static constexpr int CommandTest = 0, CommandOK = 1, CommandBrowse = 2, CommandHelp = 3,
                         CommandCancel = 4;
    static constexpr int32_t kDefaultPort = 5992;

    frmAddMachine();

    // frame::IAddMachineDialog
    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsAgent> NewMachine() override { return newMachine_; }

    // The port the next opening proposes.
    int32_t Port() const { return port_; }
    const std::string& DetectedOS() const { return detectedOS_; }
    const std::shared_ptr<vrdeng50::clsNetworkBrowse>& NetworkBrowse() const { return browse_; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0}};
    ui::Ctl<ui::StatusBar> StatusBar1{this, "StatusBar1"};
    ui::Ctl<ui::CommonDialog> CommonDialog1{this, "CommonDialog1"};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Texts_GotFocus(int Index);
    void Texts_LostFocus(int Index);
    void Images_Click(int Index);
    void Commands_KeyDown(int Index, int& KeyCode, int Shift);
    void Commands_KeyUp(int Index, int& KeyCode, int Shift);
    void Commands_Click(int Index);
    void BrowseMachines_WriteHostAndOS(const std::string& host, const std::string& ip, const std::string& os);
    void NetworkBrowse_ItemDetect(int32_t code);
    void NetworkBrowse_BrowseResult(int32_t result);

  protected:
    void Design() override;

  private:
    void Status(const std::string& text);
    void Failed(const char* procedure);
    void CommandFailed();
    std::shared_ptr<vrdeng50::clsOSType> ChosenOSType();
    int32_t PortValue();
    void Browse();
    void TestIPAndPort();
    void AddMachine();
    void CancelDialog();
    void ReleaseBrowsers();

    core::EventGuard guard_{"frmAddMachine"};
    int32_t port_ = kDefaultPort;
    std::string detectedOS_;
    bool fromList_ = false, addressFilled_ = false, nameFollowsAddress_ = false, firstActivation_ = false;
    int16_t shift_ = 0;
    std::shared_ptr<vrdeng50::clsAgent> newMachine_;
    std::shared_ptr<vrdeng50::clsNetworkBrowse> browse_;
    int detectToken_ = 0, resultToken_ = 0, hostToken_ = 0;
    bool browseDialogBound_ = false;
};
