// The network browse dialog: the machines the engine's network browser finds on
// the current network (host name in lower case, address, operating system),
// with the elapsed time of the browse. A click on a row of a supported system
// hands it to the opener through WriteHostAndOS; Cancel hands three empty
// texts; Advanced >> lets the user choose another network and mask
// (frmSetNetworkMask) and browse again.
//
//   auto& browse = frmBrowseMachines::instance();     // the opener holds it from its own load
//   token = browse.WriteHostAndOS.Bind([this](std::string host, std::string ip, std::string os) {...});
//   browse.ParentForm(*this);
//   browse.Left = ...; browse.Top = ...;
//   frame::OpenModal(browse, this);                    // the event arrives while this runs
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "engine/Base.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsNetworkBrowse;
}

class frmBrowseMachines : public ui::FormClass<frmBrowseMachines>, public frame::IBrowseMachines {
  public:
    static constexpr int ListMachines = 0;
    static constexpr int TimerBrowse = 0;
    // frame::IBrowseMachines
    ui::Form& Window() override { return *this; }
    vrdeng50::Event<std::string, std::string, std::string>& HostAndOS() override { return WriteHostAndOS; }
    void SetParentForm(const ui::Form& opener) override { ParentForm(opener); }

    static constexpr int CommandOK = 0, CommandHelp = 1, CommandCancel = 2, CommandAdvanced = 3;
    static constexpr int PanelStatus = 1, PanelNetwork = 2, PanelElapsed = 3;

    frmBrowseMachines();

    // The opening window; only its class name is kept.
    void ParentForm(const ui::Form& opener) { parentClass_ = opener.Name(); }
    const std::string& ParentFormName() const { return parentClass_; }
    // The network browser's current network; setting it also shows it in panel 2.
    std::string CurrentNetwork() const;
    void CurrentNetwork(const std::string& network);
    void DeepScan(bool value);
    bool IsWin2000() const;
    const std::shared_ptr<vrdeng50::clsNetworkBrowse>& NetworkBrowse() const { return browse_; }

    // The name of an operating-system code of the engine.
    static std::string OSTypeToOSstr(int32_t code);
    // The four systems a row can be handed over for.
    static bool SupportedOSName(const std::string& name);
    // The sort key of an IP text ("10.1.2.3" -> "010.001.002.003"); raises 9 for
    // a text of fewer than four dot-separated parts.
    static std::string IPSortKey(const std::string& ip);
    // Panel 3's text for an elapsed time: seconds while under 3 minutes, else "h:mm:ss".
    static std::string ElapsedText(int64_t seconds);

    // host name, IP address, operating-system name
    vrdeng50::Event<std::string, std::string, std::string> WriteHostAndOS;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0}};
    ui::Ctl<ui::StatusBar> StatusBar1{this, "StatusBar1"};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void ListViews_ColumnClick(int Index, ui::ColumnHeader* header);
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_ItemClick(int Index, ui::ListItem& item);
    void ListViews_DblClick(int Index);
    void Timers_Timer(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void MachineDetect(const std::string& host, const std::string& ip, int32_t code);
    void BrowseResult(int32_t result);
    void HandOver(ui::ListItem& item);
    void EndBrowse();
    void RestartBrowse();
    void EnableControls(bool enabled);
    void SortByIP();
    void ReorderRows(const std::vector<int32_t>& order);
    void ReleaseBrowse();
    void Failed(const char* procedure);
    void Panel(int index, const std::string& text);

    std::string parentClass_;
    std::shared_ptr<vrdeng50::clsNetworkBrowse> browse_;
    int detectToken_ = 0, resultToken_ = 0;
    int64_t startTime_ = 0;  // the forms model's clock, in ms
    bool firstActivation_ = false;
    core::EventGuard guard_{"frmBrowseMachines"};
};
