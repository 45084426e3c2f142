// The DNS report: for every host of a host collection its machine name and the
// host name or address that name resolved to. The opener sets Hosts before the
// dialog loads (it lists them at load) and shows it modally.
#pragma once

#include <memory>

#include "machines/clsHosts.h"
#include "ui/UI.h"

class frmDNSReport : public ui::FormClass<frmDNSReport> {
  public:
    static constexpr int ListReport = 0;
    static constexpr int CommandOK = 0;
    frmDNSReport();

    void Hosts(std::shared_ptr<clsHosts> hosts) { hosts_ = std::move(hosts); }
    const std::shared_ptr<clsHosts>& Hosts() const { return hosts_; }

    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};

    // A failure (no Hosts) leaves the dialog unloaded and reaches the caller.
    void Form_Load() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    std::shared_ptr<clsHosts> hosts_;
};
