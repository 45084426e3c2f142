// The OK, Cancel and Help buttons of a dialog's Commands array: their captions
// and the Default and Cancel flags, and the plain Cancel and Help arms of the
// dialog's click handler.
//
//   class frmAddThing : public ui::FormClass<frmAddThing> {
//       static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;
//       ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};
//       core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
//       void Design() override { ...; buttons_.Design(); Commands[CommandOK].Move(...); ... }
//       void Commands_Click(int Index) {
//           guard_("Commands_Click", [&] {
//               if (buttons_.HandleStandardCommand(Index)) return;   // Cancel unloads, Help helps
//               if (Index == CommandOK) ClickOK();
//           });
//       }
//   };
//
// The list gives the role of Commands(0), Commands(1), ... in turn; a button of
// the dialog's own is core::Own there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ui/Controls.h"

namespace core {

enum StandardButton : int32_t { Own, OK, Cancel, Help };

class StandardButtons {
  public:
    StandardButtons(ui::ControlArray<ui::CommandButton>& commands,
                    std::initializer_list<StandardButton> roles)
        : commands_(commands), roles_(roles) {}

    // In Design: "OK" is the default button, "Cancel" the cancel button, "&Help".
    void Design();
    // The role of the button at Index (Own for one of the dialog's own).
    StandardButton RoleOf(int32_t Index) const;
    // Cancel unloads the dialog, Help shows its help topic; true when Index was one
    // of them (the click is handled), false for OK and the dialog's own buttons.
    bool HandleStandardCommand(int32_t Index);

  private:
    ui::ControlArray<ui::CommandButton>& commands_;
    std::vector<StandardButton> roles_;
};

}  // namespace core
