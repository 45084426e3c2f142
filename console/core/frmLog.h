// The progress log of a long operation: its messages in a text box, its
// progress in a bar, a Cancel button the operation reads through Cancelled,
// and a Close button that Finished enables once the operation has ended.
//
//   auto& log = frmLog::instance();
//   log.Caption = "...";
//   log.Show(ui::vbModeless, &frame);   // the caller disables what it must
//   for (...) { log.AddText("...\r\n"); log.SetProgress(n); if (log.Cancelled) break; }
//   log.Finished();                     // returns once the user has closed the log
//
// The window enables the frame window again when it unloads.
#pragma once

#include <cstdint>
#include <string>

#include "core/EventGuard.h"
#include "ui/UI.h"

class frmLog : public ui::FormClass<frmLog> {
  public:
    static constexpr int TextLog = 0;
    static constexpr int ProgressLog = 0;
    frmLog();

    // Appends the text as given (the caller adds its own line breaks).
    void AddText(const std::string& text);
    void SetProgress(int32_t value);
    // Ends the running state and waits, keeping the event loop running,
    // until the user has closed the log.
    void Finished();
    // Ends the running state without waiting (an operation that failed): Cancel
    // disabled, Close enabled, so that the user can close the log.
    void EndRun();

    // Set when the user pressed Cancel.
    bool Cancelled = false;

    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::ProgressBar> ProgressBars{this, "ProgressBars", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};

    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    // Reports a failure; it traces nothing.
    core::EventGuard guard_{"frmLog", core::EventGuard::Trace::No};
    bool closed_ = false;
};
