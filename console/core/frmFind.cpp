/*
 * Runs a find dialog that decides at each Find Next between a new search and the next match.
 * FindChanged carries that decision: editing the text or clicking an option sets it, and a started
 * search clears it. The public Find members hold the values between openings: Form_Load copies
 * them into the controls and Form_Unload copies them back.
 */
#include "core/frmFind.h"

#include "core/HelpTopics.h"
#include "core/MenuClickEvent.h"
#include "rt/Strings.h"

namespace {

constexpr int32_t kFindNext = 6;
constexpr int32_t kHelpContext = helptopic::Policies;

}  // namespace

frmFind::frmFind() : FormClass("frmFind") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
}

void frmFind::Design() {
    Caption = "Find";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(5415, 1575);

    Labels[0].Caption = "&Find:";
    Labels[0].Move(120, 180, 615, 255);
    Texts[TextFind].Move(840, 135, 3135, 315);
    Checks[CheckMatchCase].Caption = "Match &case";
    Checks[CheckMatchCase].Move(120, 600, 2055, 255);
    Checks[CheckWholeWord].Caption = "&Whole word only";
    Checks[CheckWholeWord].Move(120, 960, 2055, 255);

    Commands[CommandFindNext].Caption = "Find &Next";
    Commands[CommandFindNext].Default = true;
    Commands[CommandFindNext].Move(4200, 120, 1095, 375);
    buttons_.Design();
    Commands[CommandHelp].Move(4200, 600, 1095, 375);
    Commands[CommandCancel].Move(4200, 1080, 1095, 375);

    // A label passes its access key on to the next control in the tab order, so it has to stand
    // directly before the text box for Alt+F to reach the box.
    SetTabOrder({&Labels[0], &Texts[TextFind], &Checks[CheckMatchCase], &Checks[CheckWholeWord],
                 &Commands[CommandFindNext], &Commands[CommandHelp], &Commands[CommandCancel]});
}

void frmFind::Applicable(bool value) {
    applicable_ = value;
    if (FindLoaded) Commands[CommandFindNext].Enabled = value;
}

void frmFind::Form_Load() {
    guard_("Form_Load", [&] {
        FindLoaded = true;
        auto& box = Texts[TextFind];
        box.Text = FindText;
        box.SelStart = 0;
        // Selects the whole remembered text, so that typing replaces it.
        box.SelLength = rt::Len(FindText);
        if (FindMatchCase) Checks[CheckMatchCase].Value = ui::vbChecked;
        if (FindWholeWord) Checks[CheckWholeWord].Value = ui::vbChecked;
    });
}

void frmFind::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        FindLoaded = false;
        FindMatchCase = Checks[CheckMatchCase].Value == ui::vbChecked;
        FindWholeWord = Checks[CheckWholeWord].Value == ui::vbChecked;
        FindText = Texts[TextFind].Text;
    });
}

void frmFind::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextFind) FindChanged = true;
    });
}

void frmFind::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        if (Index == CheckMatchCase || Index == CheckWholeWord) FindChanged = true;
    });
}

void frmFind::FindNext() {
    if (!FindChanged) {
        // Continue the search: the frame routes find-next to the active policy editor.
        frame::MenuClick(kFindNext);
        return;
    }
    ui::MDIForm* mainFrame = ui::MDIFrame();
    ui::Form* active = mainFrame ? mainFrame->ActiveForm() : nullptr;
    // The cast gives null both for no active window and for one that cannot be searched.
    // FindChanged then stays set, so the next click tries a new search again.
    auto* editor = dynamic_cast<IFindTarget*>(active);
    if (!editor) return;
    // The values come from the controls, since Form_Unload is what brings the remembered ones up
    // to date.
    editor->FindFirst(Texts[TextFind].Text, Checks[CheckMatchCase].Value == ui::vbChecked,
                      Checks[CheckWholeWord].Value == ui::vbChecked);
    // Cleared only after FindFirst returns: if it throws, the next click starts the search anew.
    FindChanged = false;
}

void frmFind::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandFindNext) FindNext();
    });
}
