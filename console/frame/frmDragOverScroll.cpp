/*
 * Turns drag-over positions into timed one-line scrolls. An event in an edge zone sets
 * scrollPending_ and starts the timer; a tick uses the mark up, and a tick that finds it cleared
 * stops the timer, so scrolling ends even if no event reports the pointer leaving.
 */
#include "frame/frmDragOverScroll.h"

frmDragOverScroll::frmDragOverScroll() : FormClass("frmDragOverScroll") {
    Timers.on.Timer = [this](int i) { Timers_Timer(i); };
}

void frmDragOverScroll::Design() {
    Visible = false;
    ShowInTaskbar = false;
    Timers[TimerScroll].Interval = kInterval;
}

void frmDragOverScroll::TreeView_OLEDragOver(ui::TreeView& tree, float Y) {
    float height = static_cast<float>(tree.Height());
    // With a height of 3000, Y 100 scrolls up, 2900 scrolls down and 1500 stops; the limits
    // themselves, such as 175, also stop.
    if (Y > 0 && Y < kZone)
        StartScrollUp(tree);
    else if (Y > height - kZone && Y < height)
        StartScrollDown(tree);
    else
        StopScroll();
}

void frmDragOverScroll::StartScrollUp(ui::TreeView& tree) {
    scrollWindow_ = tree.shared_from_this();
    scrollDirection_ = SB_LINEUP;
    scrollPending_ = true;
    Timers[TimerScroll].Enabled = true;
}

void frmDragOverScroll::StartScrollDown(ui::TreeView& tree) {
    scrollWindow_ = tree.shared_from_this();
    scrollDirection_ = SB_LINEDOWN;
    scrollPending_ = true;
    Timers[TimerScroll].Enabled = true;
}

void frmDragOverScroll::StopScroll() {
    scrollPending_ = false;
    Timers[TimerScroll].Enabled = false;
}

void frmDragOverScroll::Timers_Timer(int) {
    if (!scrollPending_) {
        Timers[TimerScroll].Enabled = false;
        return;
    }
    // The weak reference does not keep the tree alive, so a tree destroyed between ticks is simply
    // skipped.
    auto o = scrollWindow_.lock();
    if (auto* tree = dynamic_cast<ui::TreeView*>(o.get()); tree && tree->IsAlive())
        tree->ScrollLines(scrollDirection_ == SB_LINEUP ? -1 : 1);
    scrollPending_ = false;
}
