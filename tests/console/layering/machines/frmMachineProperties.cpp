// The form before: OK compares the shown group with the server's, and moves the
// machine back when another console moved it since.
#include "machines/frmMachineProperties.h"

void frmMachineProperties::MoveToChosenGroup() {
    std::string chosen = Combos[ComboGroup].Text();
    if (chosen != machine_->Group()->Name()) machine_->MoveToGroup(core::App().GetAgentGroupByName(chosen));
}
