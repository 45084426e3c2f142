// The modeless Find dialog of the policy editor: it collects a search text
// and two options, remembers them between openings, and starts a new search
// in the policy editor that is the frame's active child window, or asks the
// frame for the next match when nothing changed since the last start.
#pragma once

#include <string>

#include "core/EventGuard.h"
#include "ui/UI.h"

// A window the dialog searches (the policy editor): a new search from its start.
class IFindTarget {
  public:
    virtual ~IFindTarget() = default;
    virtual void FindFirst(const std::string& text, bool matchCase, bool wholeWord) = 0;
};

class frmFind : public ui::FormClass<frmFind> {
  public:
    static constexpr int CommandFindNext = 0, CommandHelp = 1, CommandCancel = 2;
    static constexpr int CheckMatchCase = 0, CheckWholeWord = 1;

    frmFind();

    // Whether Find applies now; while the dialog is loaded the Find Next button follows it.
    bool Applicable() const { return applicable_; }
    void Applicable(bool value);

    // Kept while the dialog is unloaded, for the whole run.
    std::string FindText;
    bool FindMatchCase = false;
    bool FindWholeWord = false;
    bool FindChanged = false;
    bool FindLoaded = false;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);
    void Checks_Click(int Index);
    void Texts_Change(int Index);

  protected:
    void Design() override;

  private:
    void FindNext();
    // Reports a failure; it traces nothing.
    core::EventGuard guard_{"frmFind", core::EventGuard::Trace::No};
    bool applicable_ = false;
};
