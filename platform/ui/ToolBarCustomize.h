// The tool-ID manager's customizing dialog: each bar shown or hidden, each
// tool of the chosen bar put on or taken off it, and every bar back to the
// layout the program designed. A view renders it as any other form.
//
//   if (ui::CustomizeToolBars(*SSActiveToolBars, this))   // modal; true: something changed
//       SSActiveToolBars->SaveLayout(file);
//
// Bars whose tools are all menus (a menu bar) are not offered: hidden, they
// would take the way back to this dialog with them. Headless, a test drives
// the modal form "frmCustomizeToolBars" (ui::headless().ScriptModal).
#pragma once

#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/ToolBarManager.h"

namespace ui {

class frmCustomizeToolBars : public FormClass<frmCustomizeToolBars> {
  public:
    static constexpr int ListBars = 0, ListTools = 1;
    static constexpr int CommandReset = 0, CommandClose = 1;

    frmCustomizeToolBars();

    // The manager to customize; set before the dialog is shown.
    ToolBarManager* Manager = nullptr;
    // Something was changed while the dialog was up.
    bool Changed = false;
    // The bars offered, in the order of the list.
    const std::vector<std::string>& BarNames() const { return bars_; }

    ControlArray<Label> Labels{this, "Labels", {ListBars, ListTools}};
    ControlArray<ListBox> Lists{this, "Lists", {ListBars, ListTools}};
    ControlArray<CommandButton> Commands{this, "Commands", {CommandReset, CommandClose}};

    void Form_Load() override;
    void Lists_Click(int Index);
    void Lists_ItemCheck(int Index, int Item);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void FillBars();
    void FillTools();
    Bar* ChosenBar();

    std::vector<std::string> bars_;   // by entry of the bars list
    std::vector<std::string> tools_;  // by entry of the tools list: the chosen bar's designed tools
    bool filling_ = false;
};

// Shows the dialog modally for the manager's bars; true when the person changed something.
bool CustomizeToolBars(ToolBarManager& manager, Form* owner);

}  // namespace ui
