/*
 * Gives a dialog's buttons their standard look and handles their plain clicks from one list of
 * roles, where position i in the list stands for Commands(i). Design and the click handling read
 * the same list, so its order must follow the button indexes.
 */
#include "core/StandardButtons.h"

#include "ui/Form.h"

namespace core {

void StandardButtons::Design() {
    for (size_t i = 0; i < roles_.size(); ++i) {
        auto& button = commands_[static_cast<int32_t>(i)];
        switch (roles_[i]) {
            case OK:
                button.Caption = "OK";
                button.Default = true;
                break;
            case Cancel:
                button.Caption = "Cancel";
                button.Cancel = true;
                break;
            case Help:
                button.Caption = "&Help";
                break;
            case Own:
                break;
        }
    }
}

StandardButton StandardButtons::RoleOf(int32_t Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= roles_.size()) return Own;
    return roles_[static_cast<size_t>(Index)];
}

// With the roles OK, Cancel, Help, Index 1 unloads and gives true, while 0 gives false, as does 7,
// which RoleOf answers with Own. For Cancel, true means the click was taken, not that the form
// really closed.
bool StandardButtons::HandleStandardCommand(int32_t Index) {
    switch (RoleOf(Index)) {
        case Cancel:
            commands_.Owner().Unload();
            return true;
        case Help:
            commands_.Owner().UserHelp();
            return true;
        default:
            return false;
    }
}

}  // namespace core
