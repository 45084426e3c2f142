// The network and mask dialog, opened by the browse dialog's Advanced >>: one of
// the networks the engine's browser has detected, or one typed by hand, with a
// deep scan when the opener allows it. Rebrowse writes the choice into the
// browse dialog (frmBrowseMachines: CurrentNetwork, DeepScan); Cancel writes
// nothing and sets Cancelled.
#pragma once

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmSetNetworkMask : public ui::FormClass<frmSetNetworkMask> {
  public:
    static constexpr int CommandRebrowse = 0, CommandCancel = 1, CommandHelp = 2;
    static constexpr int ListNetworks = 0;
    static constexpr int TextCustom = 0;
    static constexpr int CheckDeepScan = 0;

    frmSetNetworkMask();

    // Set before the showing it is for: the deep-scan box is enabled then; false again at unload.
    bool DeepScan = false;
    // The dialog was closed with Cancel; false at load.
    bool Cancelled = false;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void ListViews_BeforeLabelEdit(int Index, bool& Cancel);
    void ListViews_ItemClick(int Index, ui::ListItem& item);
    void Texts_Change(int Index);
    void Texts_Click(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    core::StandardButtons buttons_{Commands, {core::Own, core::Own, core::Help}};
    core::EventGuard guard_{"frmSetNetworkMask"};
    ui::Ref<ui::ListItem> initialItem_;  // the row of the browse's network at the first activation
    bool copyFromList_ = true;
    bool firstActivation_ = false;
};
