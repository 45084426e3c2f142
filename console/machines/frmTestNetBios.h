// The NetBIOS look-up: the engine's NetBIOS test of one host's NETBIOS name,
// made while the dialog loads. The opener sets Host before the dialog loads
// and shows it modally; a failure of the look-up reaches the opener unchanged
// and the dialog is not shown.
#pragma once

#include <memory>

#include "core/EventGuard.h"
#include "machines/clsHosts.h"
#include "ui/UI.h"

class frmTestNetBios : public ui::FormClass<frmTestNetBios> {
  public:
    static constexpr int ImageFound = 0, ImageNotFound = 1;
    static constexpr int CommandOK = 0;
    static constexpr int LabelResult = 0;

    frmTestNetBios();

    void Host(std::shared_ptr<clsHost> host) { host_ = std::move(host); }
    const std::shared_ptr<clsHost>& Host() const { return host_; }

    ui::ControlArray<ui::Image> Images{this, "Images", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    // Passes a failed step of the load over, untraced.
    core::EventGuard guard_{"frmTestNetBios", core::EventGuard::Trace::No};
    std::shared_ptr<clsHost> host_;
};
