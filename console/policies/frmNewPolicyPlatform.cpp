/*
 * Fills a drop-down list with the platform types the engine offers for the caller's policy and
 * hands back the chosen text. The caller sets Policy before showing the window, because the first
 * activation after a load reads it. Canceled() and NewPlatform() are read afterwards: unloading
 * releases the policy but leaves both results standing.
 */
#include "policies/frmNewPolicyPlatform.h"

#include "engine/Policy.h"

frmNewPolicyPlatform::frmNewPolicyPlatform() : FormClass("frmNewPolicyPlatform") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmNewPolicyPlatform::Design() {
    Caption = "New Platform";
    SetFixedDialog();
    SetClientSize(4695, 1695);
    Labels[0].Caption = "Type:";
    Labels[0].Move(120, 120, 3135, 255);
    Combos[ComboTypes].Style = 2;
    Combos[ComboTypes].Move(120, 390, 3135, 315);
    buttons_.Design();
    for (int i = CommandOK; i <= CommandHelp; ++i) Commands[i].Move(3420, 120 + 480 * i, 1155, 375);
    SetTabOrder({&Labels[0], &Combos[ComboTypes], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

void frmNewPolicyPlatform::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

// The body runs once per load, so that coming back to the window does not wipe a choice already
// made. m_Canceled returns to true here and only OK clears it.
void frmNewPolicyPlatform::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!firstActivation_) return;
        firstActivation_ = false;
        m_Canceled = true;
        m_NewPlatform.clear();
        auto& combo = Combos[ComboTypes];
        combo.Clear();
        if (!Policy) rt::Raise(rt::errc::ObjectNotSet);
        for (const std::string& type : Policy->AvailablePlatformTypes()) combo.AddItem(type);
        if (combo.ListCount() > 0) combo.ListIndex = 0;
    });
}

void frmNewPolicyPlatform::Form_Unload(bool&) { Policy.reset(); }

void frmNewPolicyPlatform::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandOK) {
            m_NewPlatform = Combos[ComboTypes].Text();
            m_Canceled = false;
            Unload();
        }
    });
}
