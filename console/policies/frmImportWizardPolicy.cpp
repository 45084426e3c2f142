/*
 * Asks for one policy wizard file name and keeps it, with a cancelled flag, for the caller to read
 * after the dialog closes. Browse only fills the box; OK stores the trimmed name and unloads,
 * while Cancel and the close box set the flag and leave the stored name alone. The caller
 * therefore has to test Cancelled before using FileName, which may still hold the name of an
 * earlier showing.
 */
#include "policies/frmImportWizardPolicy.h"

#include "rt/Strings.h"

frmImportWizardPolicy::frmImportWizardPolicy() : FormClass("frmImportWizardPolicy") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmImportWizardPolicy::Design() {
    Caption = "Import Policy from Vexil Wizard";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(6135, 1335);
    Labels[0].Caption = " &Policy Wizard filename:";
    Labels[0].Move(120, 120, 4695, 255);
    Texts[TextFile].Move(120, 390, 4695, 315);
    Commands[CommandBrowse].Caption = "&Browse...";
    Commands[CommandBrowse].Move(4935, 375, 1095, 345);
    buttons_.Design();
    Commands[CommandHelp].Caption = "Help";
    // OK, Cancel and Help stand 1170 apart: lefts of 2595, 3765 and 4935, so Help lines up under
    // Browse.
    for (int i = CommandOK; i <= CommandHelp; ++i)
        Commands[i].Move(2595 + 1170 * (i - CommandOK), 840, 1095, 375);
    auto& open = CommonDialogs[DialogOpen];
    open.DialogTitle = "Open Policy Wizard File";
    open.Filter = "Policy files (*.pcy)|*.pcy|All files (*.*)|*.*";
    SetTabOrder({&Labels[0], &Texts[TextFile], &Commands[CommandBrowse], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmImportWizardPolicy::SetRulesType(bool attention) {
    Caption = attention ? "Import attention rules" : "Import policy rules";
}

void frmImportWizardPolicy::Form_Load() {
    guard_("Form_Load", [&] {
        // Each load starts uncancelled, but m_FileName survives from the last OK and is offered
        // preselected, ready to be typed over.
        m_Cancelled = false;
        auto& box = Texts[TextFile];
        box.Text = m_FileName;
        box.SelStart = 0;
        box.SelLength = static_cast<int32_t>(m_FileName.size());
    });
}

// The close box counts as Cancel: the caller would import the previous file again.
void frmImportWizardPolicy::Form_QueryUnload(bool&, int UnloadMode) {
    if (UnloadMode == ui::vbFormControlMenu) m_Cancelled = true;
}

void frmImportWizardPolicy::Browse() {
    auto& open = CommonDialogs[DialogOpen];
    auto& box = Texts[TextFile];
    open.FileName = box.Text();
    open.Flags = 4100;  // the file must exist, no read-only box
    open.CancelError = true;
    try {
        open.ShowOpen();
    } catch (...) {
        rt::CaptureCurrentException();
        // Only the cancel raised through CancelError is handled here; it empties the box. Any
        // other error passes on to the guard in Commands_Click.
        if (rt::Err().Number != ui::cdlCancel) throw;
        rt::Err().Clear();
        box.Text = "";
        box.TrySetFocus();
        return;
    }
    box.Text = open.FileName();
    Commands[CommandOK].TrySetFocus();
}

void frmImportWizardPolicy::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        switch (Index) {
            case CommandBrowse:
                Browse();
                break;
            case CommandOK: {
                std::string name = rt::Trim(Texts[TextFile].Text());
                // A blank name leaves the dialog open and the stored name unchanged.
                if (name.empty()) return;
                m_FileName = name;
                Unload();
                break;
            }
            case CommandCancel:
                m_Cancelled = true;
                Unload();
                break;
            default:
                buttons_.HandleStandardCommand(Index);
                break;
        }
    });
}
