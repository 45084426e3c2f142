/*
 * Shows the engine's progress while it makes a server store. The first Tell names the store, shows
 * the window and begins the wait; waiting_ records this, so later calls only update the step and
 * the bar. Done ends both, and does nothing if no wait was begun.
 */
#include "frame/frmMakingStore.h"

#include "frame/frmMain.h"
#include "rt/Format.h"
#include "rt/Printable.h"

void frmMakingStore::Design() {
    Caption = std::string(frame::kFrameCaption);
    BorderStyle = 3;
    ControlBox = false;
    ShowInTaskbar = true;
    SetClientSize(5400, 1560);
    for (int i : {LabelStore, LabelStep}) Labels[i].WordWrap = true;
    Labels[LabelStore].Move(240, 180, 4920, 480);
    Labels[LabelStep].Move(240, 720, 4920, 255);
    Progress->Move(240, 1080, 4920, 255);
    Progress->Visible = false;
}

// Raises a first letter from a to z and leaves others alone. Step "adding" with 1200 done of 5000
// gives "Adding: 1,200 of 5,000 sample machines..."; with 0 done it gives "Adding...".
std::string frmMakingStore::StepText(const vrdeng50::StoreMaking& making) {
    std::string step = making.step;
    if (!step.empty() && step[0] >= 'a' && step[0] <= 'z') step[0] = static_cast<char>(step[0] - 'a' + 'A');
    if (making.done > 0)
        step += ": " + rt::FormatNumber(making.done, "#,##0") + " of " +
                rt::FormatNumber(making.total, "#,##0") + " sample machines";
    return step + "...";
}

void frmMakingStore::Tell(const vrdeng50::StoreMaking& making) {
    if (!waiting_) {
        Labels[LabelStore].Caption = "Making the server store " + rt::Printable(making.path) + ".";
        Show();
        ui::BeginWait();
        waiting_ = true;
    }
    Labels[LabelStep].Caption = StepText(making);
    if (making.done > 0 && making.total > 0) {
        Progress->Max = making.total;
        // Capped at Max, so 12 done of 10 shows as 10.
        Progress->Value = std::min(making.done, making.total);
        Progress->Visible = true;
    }
    ui::WaitTurn();
}

void frmMakingStore::Done() {
    // hasInstance comes first, so that no window is created just to be closed.
    if (!hasInstance() || !instance().waiting_) return;
    // Cleared before the unload, so a repeated call returns early. A failing unload is ignored so
    // that EndWait still matches BeginWait.
    instance().waiting_ = false;
    rt::IgnoringFailure([] { instance().Unload(); });
    ui::EndWait();
}
