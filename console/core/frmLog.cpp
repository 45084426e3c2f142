/*
 * Shows the text and progress of an operation that runs in the caller's code and polls Cancelled.
 * A disabled Close button doubles as the mark that the operation is still running: EndRun enables
 * it and Form_QueryUnload reads it. Finished then keeps events flowing until closed_, set by
 * Form_Unload, tells it that the window is gone.
 */
#include "core/frmLog.h"

namespace {

constexpr int kCancel = 0, kClose = 1;

}  // namespace

frmLog::frmLog() : FormClass("frmLog") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmLog::Design() {
    Caption = "Log";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    // Client area 5535 x 3345.
    SetClientSize(5535, 3345);

    auto& text = Texts[TextLog];
    text.MultiLine = true;
    text.ScrollBars = 2;
    text.Locked = true;
    text.Move(120, 120, 5295, 2655);
    text.TabIndex = 0;

    auto& bar = ProgressBars[ProgressLog];
    bar.Min = 0.0;
    bar.Max = 100.0;
    bar.Move(120, 2940, 3135, 255);

    Commands[kCancel].Caption = "Cancel";
    Commands[kCancel].Move(3360, 2880, 975, 375);
    Commands[kCancel].TabIndex = 1;
    Commands[kClose].Caption = "Close";
    Commands[kClose].Move(4440, 2880, 975, 375);
    Commands[kClose].Enabled = false;
    Commands[kClose].TabIndex = 2;
}

void frmLog::Form_Load() {
    guard_("Form_Load", [&] {
        Cancelled = false;
        closed_ = false;
    });
}

void frmLog::AddText(const std::string& text) {
    auto& box = Texts[TextLog];
    box.Text = box.Text() + text;
    // Moving the caret behind the last character keeps the newest text in view; the refresh paints
    // it at once, while the caller is still busy.
    box.SelStart = static_cast<int32_t>(box.Text().size());
    box.Refresh();
}

// The value is not limited here. The bar runs from 0 to 100, so the caller scales its count: 30 of
// 120 items is 25.
void frmLog::SetProgress(int32_t value) { ProgressBars[ProgressLog].Value = static_cast<double>(value); }

void frmLog::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        switch (Index) {
            case kCancel:
                Commands[kCancel].Enabled = false;
                Commands[kCancel].Refresh();
                // This is only a request: the operation goes on until it next tests the flag.
                Cancelled = true;
                break;
            case kClose:
                Unload();
                break;
            default:
                break;
        }
    });
}

void frmLog::EndRun() {
    guard_("EndRun", [&] {
        Commands[kCancel].Enabled = false;
        Commands[kClose].Enabled = true;
        MousePointer = ui::vbDefault;
    });
}

void frmLog::Finished() {
    guard_("Finished", [&] {
        // Close has to be enabled before the wait, or the user could not end it.
        EndRun();
        // Wait for the user to close the log: the view delivers input until the
        // window is no longer shown (headless, a test's script closes it). A log
        // hidden by code can no longer be closed by the user: stop waiting then.
        auto self = shared_from_this();
        // The reference taken above keeps the object alive, so closed_ can still be read after the
        // unload.
        for (int round = 0; !closed_ && IsLoaded() && Visible.Raw(); ++round) {
            if (round > 100000) ui::headless().Fail("The log window was never closed");
            if (!ui::CurrentView().RunModal(*this))
                ui::headless().Fail("The log window waits with nobody to close it");
            ui::DoEvents();
        }
    });
}

void frmLog::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    guard_("Form_QueryUnload", [&] {
        // The close box does nothing while the operation runs.
        if (UnloadMode == ui::vbFormControlMenu && !Commands[kClose].Enabled) Cancel = true;
    });
}

void frmLog::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        if (ui::MDIForm* frame = ui::MDIFrame()) frame->Enabled = true;
        closed_ = true;
    });
}
