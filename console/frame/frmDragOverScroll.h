// Scrolls a tree by itself while something is dragged near its top or bottom
// edge: one line per 100 ms tick while drag-over events keep arriving in a
// zone. A hidden window that exists for its timer.
#pragma once

#include <memory>

#include "ui/UI.h"

class frmDragOverScroll : public ui::FormClass<frmDragOverScroll> {
  public:
    static constexpr int32_t kInterval = 100;
    static constexpr float kZone = 175.0f;  // twips
    static constexpr int32_t SB_LINEUP = 0, SB_LINEDOWN = 1;
    static constexpr int TimerScroll = 0;

    frmDragOverScroll();

    ui::ControlArray<ui::Timer> Timers{this, "Timers", {0}};

    // To be called from a tree's drag-over event with the pointer's vertical
    // position in the tree (twips).
    void TreeView_OLEDragOver(ui::TreeView& tree, float Y);
    void Timers_Timer(int Index);

    int32_t ScrollDirection() const { return scrollDirection_; }
    bool ScrollPending() const { return scrollPending_; }

  protected:
    void Design() override;

  private:
    void StartScrollUp(ui::TreeView& tree);
    void StartScrollDown(ui::TreeView& tree);
    void StopScroll();

    std::weak_ptr<rt::Object> scrollWindow_;
    int32_t scrollDirection_ = SB_LINEUP;
    bool scrollPending_ = false;
};
