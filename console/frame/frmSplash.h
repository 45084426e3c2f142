// The splash: shown by Main, it loads the frame before it is painted, shows
// the version and build year, and hands over to the frame at its timer's
// tick (3500 ms), a click or a key press. The frame's first activation
// unloads it.
#pragma once

#include "core/EventGuard.h"
#include "ui/UI.h"

class frmSplash : public ui::FormClass<frmSplash> {
  public:
    static constexpr int32_t kInterval = 3500;
    static constexpr int FrameBody = 0;
    static constexpr int ImageSplash = 0;
    static constexpr int LabelVersion = 0, LabelCopyright = 2;
    static constexpr int TimerClose = 0;

    frmSplash();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 2}};
    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0}};

    // Set by the load, cleared by the first activation.
    bool FirstActivation = false;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Click() override;
    void Form_KeyPress(int& KeyAscii) override;
    void Timers_Timer(int Index);

    // The console's version without its first "v" and first "V".
    static std::string VersionText();

  protected:
    void Design() override;

  private:
    void CloseSplash();

    core::EventGuard guard_{"frmSplash"};
};
