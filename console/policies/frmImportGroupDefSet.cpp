/*
 * Lets the user pick a file and a set name, then has the engine import that file as a group
 * definition set and shows the result as a new node in the policy tree. Typing or browsing changes
 * the file box, and Texts_Change derives the name from it until the name box itself is edited. OK
 * runs Import, which may first ask which set of an export to take. Errors from browsing and
 * importing meet in Commands_Click, which keeps the dialog open for another try. GroupDefSets has
 * to be set before OK is pressed; PolicyTree may stay null.
 */
#include "policies/frmImportGroupDefSet.h"

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/clsTreeEx.h"
#include "engine/Policy.h"

frmImportGroupDefSet::frmImportGroupDefSet() : FormClass("frmImportGroupDefSet") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmImportGroupDefSet::Design() {
    Caption = kTitle;
    SetFixedDialog();
    SetClientSize(6135, 1725);
    Labels[0].Caption = "&Filename:";
    Labels[0].Move(120, 165, 2175, 255);
    Texts[TextFile].Move(2340, 120, 2415, 315);
    Commands[CommandBrowse].Caption = "&Browse...";
    Commands[CommandBrowse].Move(4875, 105, 1140, 345);
    Labels[1].Caption = "&Group definition set name:";
    Labels[1].Move(120, 630, 2175, 255);
    Texts[TextName].Move(2340, 585, 2415, 315);
    buttons_.Design();
    for (int i = CommandOK; i <= CommandHelp; ++i)
        Commands[i].Move(2535 + 1170 * (i - CommandOK), 1200, 1095, 375);
    auto& open = CommonDialogs[DialogOpen];
    open.DialogTitle = kTitle;
    open.Filter = "All Files (*.*)|*.*";
    open.CancelError = true;
    SetTabOrder({&Labels[0], &Texts[TextFile], &Commands[CommandBrowse], &Labels[1], &Texts[TextName],
                 &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

// The folder part is cut first, so a dot in a folder name does not count as an extension.
// "a.b/web.v2.def" gives "web.v2", "web" stays "web", and ".def" gives an empty name.
std::string frmImportGroupDefSet::BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void frmImportGroupDefSet::Form_Load() {
    guard_("Form_Load", [&] {
        autoName_ = true;
        CommonDialogs[DialogOpen].Flags = 4100;  // the file must exist, no read-only box
    });
}

// Drops what the caller lent the dialog, so the collection is not kept alive by a closed form and
// no old tree pointer remains. Both must be set again before the next import.
void frmImportGroupDefSet::Form_Unload(bool&) {
    GroupDefSets.reset();
    PolicyTree = nullptr;
}

void frmImportGroupDefSet::SelectText(int Index) {
    auto& box = Texts[Index];
    box.TrySetFocus();
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

// While the name was never typed, it follows the file name; its own change
// (raised by setting it here) clears the flag, which is set again.
void frmImportGroupDefSet::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        // Setting the name below comes back through this branch, so the two cases share one
        // handler and autoName_ tells them apart. After real typing the flag stays false until the
        // next Form_Load.
        if (Index == TextName) {
            autoName_ = false;
            return;
        }
        if (!autoName_) return;
        auto& name = Texts[TextName];
        name.Text = BaseName(Texts[TextFile].Text());
        name.SelStart = 0;
        name.SelLength = static_cast<int32_t>(name.Text().size());
        autoName_ = true;
    });
}

void frmImportGroupDefSet::Browse() {
    auto& open = CommonDialogs[DialogOpen];
    open.FileName = Texts[TextFile].Text();
    open.ShowOpen();
    std::string chosen = open.FileName();
    if (chosen.empty()) return;
    auto& file = Texts[TextFile];
    file.Text = chosen;
    file.SelStart = static_cast<int32_t>(chosen.size());
    file.TrySetFocus();
}

// A policy that Export wrote holding several sets: the person says which, one at
// a time; empty when he takes none (a set file, or an export of one set, needs no choice).
bool frmImportGroupDefSet::ChooseExportedSet(const std::string& path, std::string& chosen) {
    chosen.clear();
    const std::vector<std::string> sets = vrdeng50::clsGroupDefSets::SetsInExport(path);
    // With no set or one set listed there is nothing to choose; chosen stays empty and Import
    // passes that on. With several, Yes takes the set asked about, No moves to the next, and
    // Cancel or a No to the last returns false.
    if (sets.size() <= 1) return true;
    for (const std::string& set : sets) {
        const int32_t answer = ui::MsgBox("The policy file holds " + std::to_string(sets.size()) +
                                              " group definition sets. Import the set '" + set + "'?",
                                          ui::vbYesNoCancel + ui::vbQuestion, kTitle);
        if (answer == ui::vbCancel) return false;
        if (answer == ui::vbYes) {
            chosen = set;
            return true;
        }
    }
    return false;
}

void frmImportGroupDefSet::Import() {
    std::string path = Texts[TextFile].Text();
    std::string name = Texts[TextName].Text();
    if (!GroupDefSets) rt::Raise(rt::errc::ObjectNotSet);
    std::string fromSet;
    // Declining every set ends here without Unload, so the dialog stays open with its entries.
    if (!ChooseExportedSet(path, fromSet)) return;
    // If Import throws, EndHourglass is skipped and the handler in Commands_Click cancels the
    // hourglass instead.
    core::Hourglass("Copying " + path + " to " + name + "...");
    auto set = GroupDefSets->Import(path, name, fromSet);
    core::EndHourglass();
    if (PolicyTree && PolicyTree->Tree()) {
        // The node goes under the selected one and carries the imported set. Without a tree or a
        // selection the import still stands; only the node is left out.
        if (ui::Node* selected = PolicyTree->Tree()->SelectedItem().get()) {
            ui::Node& node = PolicyTree->AddNode(*selected, ui::tvwChild, set, set->Name(), kSetImage);
            node.Selected = true;
            node.EnsureVisible();
        }
    }
    Unload();
}

void frmImportGroupDefSet::Commands_Click(int Index) {
    try {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandBrowse) Browse();
        if (Index == CommandOK) Import();
    } catch (...) {
        // Must come first in the handler: the tests below read the number and description from
        // rt::Err().
        rt::CaptureCurrentException();
        core::CancelHourglass();
        const int32_t number = rt::Err().Number;
        // CancelError turns a cancelled file dialog into this error. It is no failure: the file
        // box is emptied, and while autoName_ holds the name follows it.
        if (number == ui::cdlCancel) {
            rt::Err().Clear();
            Texts[TextFile].Text = "";
            SelectText(TextFile);
            return;
        }
        const int32_t code = ErrorFeedback::EngineErrorCode(number);
        if (code >= 52 && code <= 76) {
            guard_.TraceOnly("Commands_Click");
            // Copied before Clear, because the message still needs the text. Codes 52 to 76, both
            // ends included, get this message; other numbers go to the guard's report.
            std::string description = rt::Err().Description;
            rt::Err().Clear();
            ErrorFeedback::ShowFeedback(65, "((par) " + std::to_string(code) + "(par) " + description + ")",
                                        0, kTitle);
        } else {
            guard_.Report("Commands_Click");
        }
        // Puts the user back in the name box for a retry. A failure to select is swallowed, since
        // it would otherwise escape from this handler.
        rt::IgnoringFailure([&] { SelectText(TextName); });
    }
}
