// The console's own read-only window for a text file: every file the console
// opens for reading shows here when the desktop has no graphical program for
// text, or that program cannot be started (PublicsVrdgui::OpenInDefaultTextEditor).
//
//   std::string problem;
//   if (!frmTextFile::instance().ShowFile("/path/POP2-Install.log", owner, problem)) tell(problem);
#pragma once

#include <cstddef>
#include <string>

#include "core/EventGuard.h"
#include "ui/UI.h"

class frmTextFile : public ui::FormClass<frmTextFile> {
  public:
    static constexpr int TextContent = 0;
    static constexpr int CommandClose = 0;
    // The largest file shown; a larger one is refused by name.
    static constexpr size_t kMostShown = 16 << 20;

    frmTextFile();

    // Shows the file's text modally over the owner, and returns once the window
    // is closed. False, and nothing shown, when the file cannot be read: problem
    // says why.
    bool ShowFile(const std::string& path, ui::Form* owner, std::string& problem);

    // The text as the window shows it: UTF-8 with a replacement character for
    // what is not, other control characters than tabs and line ends written out.
    static bool ReadShown(const std::string& path, std::string& text, std::string& problem);

    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0}};

    void Form_Load() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    std::string title_, text_;
    core::EventGuard guard_{"frmTextFile"};
};
