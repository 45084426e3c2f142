// The IP-and-port test result: the engine's connection test result with its
// message, an image for the outcome and the details that Details >> shows.
// The opener sets NetworkTestResult (and Left and Top: the dialog does not
// place itself) and shows it modally; every activation shows the result anew.
#pragma once

#include <memory>

#include "ui/UI.h"

namespace vrdeng50 {
class clsNetworkTestResult;
}

class frmTestHost : public ui::FormClass<frmTestHost> {
  public:
    static constexpr int CommandDetails = 0, CommandOK = 1;
    static constexpr int TextDetails = 0, TextMessage = 1;
    // Images(1) shows when something answered, Images(0) when nothing did.
    static constexpr int ImageNoAnswer = 0, ImageAnswered = 1;

    frmTestHost();

    void NetworkTestResult(std::shared_ptr<vrdeng50::clsNetworkTestResult> result) {
        result_ = std::move(result);
    }
    const std::shared_ptr<vrdeng50::clsNetworkTestResult>& NetworkTestResult() const { return result_; }

    ui::ControlArray<ui::Image> Images{this, "Images", {0, 1}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};

    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    std::shared_ptr<vrdeng50::clsNetworkTestResult> result_;
};
