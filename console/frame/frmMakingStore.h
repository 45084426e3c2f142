// The first start's small window while the engine makes a new server store
// (the frame loads on the store before the splash is painted): which store,
// what is being made, and how many of the sample machines. It shows at the
// engine's first word and goes once the store is open.
#pragma once

#include "engine/Application.h"
#include "ui/UI.h"

class frmMakingStore : public ui::FormClass<frmMakingStore> {
  public:
    static constexpr int LabelStore = 0, LabelStep = 1;

    frmMakingStore() : FormClass("frmMakingStore") {}

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::Ctl<ui::ProgressBar> Progress{this, "Progress"};

    // Shown at the first word, then updated; each word is painted (a person's input waits).
    void Tell(const vrdeng50::StoreMaking& making);
    // Gone, once the store is open (or cannot be).
    static void Done();

    // The line under the store's: the step, with the count of sample machines.
    static std::string StepText(const vrdeng50::StoreMaking& making);

  protected:
    void Design() override;

  private:
    bool waiting_ = false;
};
