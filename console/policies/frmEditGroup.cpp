/*
 * Runs a modal dialog that edits a group's name and significance and passes the result on as one
 * display text, such as "Servers (20)". The caller sets GroupDef, ParentWindow and SetAction
 * before showing it; the first activation copies the group into the boxes and opens those of the
 * mode. While the user types, the change handlers keep both boxes within their permitted form. OK
 * tidies and checks the values, lets RecordRename add the undo step and unloads; input it refuses
 * leaves the dialog open. Unloading clears what the caller set, so it has to be set again before
 * the next use.
 */
#include "policies/frmEditGroup.h"

#include <string>

#include "core/ErrorFeedback.h"
#include "frame/frmResources.h"
#include "policies/GroupingPublicVrdGui.h"
#include "policies/clsUndoGroupAction.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Convert.h"
#include "rt/Error.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace {

// What Form_Activate applies for one mode: title, help topic, the boxes open to input and the one
// that gets the focus.
struct Mode {
    const char* caption;
    int32_t helpContext;
    bool nameEnabled, significanceEnabled;
    int focus;
};

// By SetAction: 0 Rename Group, 1 Edit Group Significance, 2 New Group.
constexpr Mode kModes[] = {
    {"Rename Group", frmEditGroup::kHelpRename, true, false, frmEditGroup::TextName},
    {"Edit Group Significance", frmEditGroup::kHelpSignificance, false, true, frmEditGroup::TextSignificance},
    {"New Group", frmEditGroup::kHelpNew, true, true, frmEditGroup::TextName},
};

// Indexes kModes with the action itself, so its rows must stay in the order of the Action
// constants. Another value, such as the -1 left by the unload, gives null, and Form_Activate then
// keeps the title and boxes as they are.
const Mode* ModeOf(int32_t action) {
    return action >= frmEditGroup::ActionRename && action <= frmEditGroup::ActionNew ? &kModes[action]
                                                                                     : nullptr;
}

// The number at the start of a text, rounded halves to even; 0 without digits.
int32_t LeadingNumber(std::string_view text) {
    const double value = rt::RoundHalfEven(rt::Val(text));
    // Written as a negated range test so that a NaN raises the overflow as well; outside these
    // bounds the cast below would be undefined.
    if (!(value > -2147483648.0 && value < 2147483648.0)) rt::Raise(rt::errc::Overflow);
    return static_cast<int32_t>(value);
}

// Counts characters, not bytes, since caret positions and selection lengths are set from it: "é"
// is two bytes in UTF-8 but one character.
int32_t Length(const std::string& text) { return static_cast<int32_t>(rt::Utf8Length(text)); }

// A group may not take the name of the category's group for all other events.
std::string ReservedText(const std::string& name) {
    return "The name '" + name + "' is kept for the group of all other events: choose another name.";
}

}  // namespace

frmEditGroup::frmEditGroup() : FormClass("frmEditGroup") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Pictures.on.Paint = [this](int i) { Pictures_Paint(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

// Folds only A to Z before the test and ignores the locale, so accented letters and other
// characters beyond ASCII are refused.
bool frmEditGroup::AllowedInName(char32_t c) {
    const char32_t lower = c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    return (lower >= U'a' && lower <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_' ||
           c == U'$' || c == U'#' || c == U' ';
}

void frmEditGroup::Design() {
    Caption = "Edit Group";
    SetFixedDialog();
    SetClientSize(4410, 1575);
    Pictures[PictureCategory].BorderStyle = 0;
    Pictures[PictureCategory].TabStop = false;
    Pictures[PictureCategory].Move(120, 150, 240, 240);
    Labels[LabelName].Caption = "Group &name:";
    Labels[LabelName].Move(480, 120, 2535, 255);
    Texts[TextName].Move(480, 390, 2535, 315);
    Labels[LabelSignificance].Caption = "&Significance (10 - 99):";
    Labels[LabelSignificance].Move(480, 840, 2535, 255);
    Texts[TextSignificance].Move(480, 1110, 615, 315);
    buttons_.Design();
    // Indexed by command: Cancel sits at 600 and Help at 1080, while OK, though second in the
    // index, takes the top place at 120.
    const int32_t tops[] = {600, 120, 1080};
    for (int i = CommandCancel; i <= CommandHelp; ++i) Commands[i].Move(3195, tops[i], 1095, 375);
    SetTabOrder({&Labels[LabelName], &Texts[TextName], &Labels[LabelSignificance], &Texts[TextSignificance],
                 &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmEditGroup::Form_Load() {
    // Arms Form_Activate, which fills the boxes once per load; coming back to the dialog later
    // must not overwrite what was typed.
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmEditGroup::Form_Activate() {
    guard_("Form_Activate", [&] {
        if (!firstActivation_) return;
        if (!GroupDef) rt::Raise(rt::errc::ObjectNotSet);
        m_Canceled = false;
        // The name goes in before the significance: in New Group its change may put the engine's
        // proposal in the other box, and the next line then replaces that with the group's own
        // value.
        Texts[TextName].Text = GroupDef->Name();
        Texts[TextSignificance].Text = std::to_string(GroupDef->Significance());
        if (const Mode* mode = ModeOf(SetAction)) {
            Caption = mode->caption;
            HelpContextID = mode->helpContext;
            Labels[LabelName].Enabled = mode->nameEnabled;
            Texts[TextName].Enabled = mode->nameEnabled;
            Labels[LabelSignificance].Enabled = mode->significanceEnabled;
            Texts[TextSignificance].Enabled = mode->significanceEnabled;
            FocusAndSelect(Texts[mode->focus]);
        }
        // Cleared last, so that a failure above leaves the flag set and the next activation fills
        // the dialog again.
        firstActivation_ = false;
    });
}

// m_Canceled is left alone here, so the caller can still read it once the dialog has closed.
void frmEditGroup::Form_Unload(bool&) {
    SetAction = -1;
    GroupDef.reset();
    ParentWindow = nullptr;
}

void frmEditGroup::FocusAndSelect(ui::TextBox& box) {
    box.SetFocus();
    box.SelStart = 0;
    box.SelLength = Length(box.Text());
}

void frmEditGroup::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextName)
            NameChanged();
        else if (Index == TextSignificance)
            SignificanceChanged();
    });
}

void frmEditGroup::NameChanged() {
    // In Edit Group Significance the name is only on display, so a stored name holding other
    // characters must not be cut.
    if (SetAction != ActionRename && SetAction != ActionNew) return;
    auto& box = Texts[TextName];
    const std::string text = box.Text();
    // Cut back to what stands before the first character that is not allowed; the
    // cut is a change again, which finds the text clean.
    size_t pos = 0;
    // DecodeUtf8 moves pos past the character, so at keeps its start for the cut: "Web/01" stops
    // at the slash with at 3 and becomes "Web".
    while (pos < text.size()) {
        const size_t at = pos;
        if (!AllowedInName(rt::DecodeUtf8(text, pos))) {
            box.Text = text.substr(0, at);
            box.SelStart = Length(box.Text());
            return;
        }
    }
    if (SetAction == ActionNew && GroupDef) {
        const int32_t proposal = GroupDef->SignificanceForName(text);
        // A proposal below 10 counts as none and leaves the significance box as it is.
        if (proposal >= kMinSignificance) Texts[TextSignificance].Text = std::to_string(proposal);
    }
}

// The box holds one character or a two-digit number from 10 to 99.
void frmEditGroup::SignificanceChanged() {
    auto& box = Texts[TextSignificance];
    const std::string text = box.Text();
    const int32_t length = Length(text);
    // A single character passes, or a number could not be typed digit by digit. From two on,
    // blanks are dropped and the first two characters decide: "123" becomes "12", "05" becomes
    // "10" and "1 2" becomes "12".
    if (length >= 2) {
        const std::string packed = rt::Replace(text, " ", "");
        const int32_t number = LeadingNumber(packed.substr(0, rt::Utf8Offset(packed, 2)));
        if (number >= kMinSignificance && length > 2)
            box.Text = std::to_string(number);
        else if (number < kMinSignificance)
            box.Text = std::to_string(kMinSignificance);
    }
    box.SelStart = Length(box.Text());
}

void frmEditGroup::Pictures_Paint(int Index) {
    guard_("Pictures_Paint", [&] {
        if (Index != PictureCategory || !GroupDef) return;
        auto images = frmResources::instance().CurrentImageList();
        const int32_t image = GroupingPublicVrdGui::GroupCategoryImage(GroupDef->Parent()->Category());
        // Image numbers start at 1; without a list, or with a number outside it, nothing is
        // painted.
        if (!images || image < 1 || images->ListImages.Count() < image) return;
        Pictures[Index].PaintPicture(images->ListImages(image).Picture(), 0, 0);
    });
}

void frmEditGroup::Commands_Click(int Index) {
    // A failure of OK or Cancel is reported, and the dialog closes.
    guard_(
        "Commands_Click",
        [&] {
            if (Index == CommandCancel) {
                m_Canceled = true;
                Unload();
            } else if (Index == CommandOK) {
                ClickOK();
            } else {
                buttons_.HandleStandardCommand(Index);
            }
        },
        [&] {
            if (Index == CommandOK || Index == CommandCancel) Unload();
        });
}

void frmEditGroup::ClickOK() {
    if (!GroupDef) rt::Raise(rt::errc::ObjectNotSet);
    auto& nameBox = Texts[TextName];
    // Trimming is a change of the name box: in New Group it asks the engine's proposal again.
    nameBox.Text = rt::Trim(nameBox.Text());
    const std::string name = nameBox.Text();
    // Read after the trim, whose change may have put a new proposal in this box.
    const std::string significance = Texts[TextSignificance].Text();
    const std::string currentName = GroupDef->Name();
    const int32_t currentSignificance = GroupDef->Significance();
    // Unchanged values or an empty box mean there is nothing to do: the dialog closes without an
    // undo step, and Canceled stays false.
    if ((name == currentName && significance == std::to_string(currentSignificance)) || name.empty() ||
        significance.empty()) {
        Unload();
        return;
    }
    // The edited group counts too: keeping its name gives the name with "-2".
    const std::string newName = GroupingPublicVrdGui::UniqueGroupName(*GroupDef->Parent(), name);
    std::string displayText;
    switch (SetAction) {
        case ActionSignificance: {
            // The box lets a single digit stand, so a "5" gets as far as the range test below and
            // is refused there.
            const int32_t value = LeadingNumber(significance);
            if (value == currentSignificance) {
                Unload();
                return;
            }
            if (value < kMinSignificance || value > kMaxSignificance)
                return ShowInvalid(
                    ErrorFeedback::WholeNumberRange("Significance", kMinSignificance, kMaxSignificance));
            // Uses the name as it stands, because the unique form would add a suffix to the
            // group's own name.
            displayText = name + " (" + std::to_string(value) + ")";
            break;
        }
        case ActionNew:
            // No range test here: the engine refuses a significance it does not take.
            if (GroupingPublicVrdGui::IsReservedGroupName(newName)) return ShowInvalid(ReservedText(newName));
            displayText = newName + " (" + std::to_string(LeadingNumber(significance)) + ")";
            break;
        case ActionRename:
            // If making the name unique leads back to the current one, nothing changes and no step
            // is recorded.
            if (newName == currentName) {
                Unload();
                return;
            }
            if (GroupingPublicVrdGui::IsReservedGroupName(newName)) return ShowInvalid(ReservedText(newName));
            displayText = newName + " (" + std::to_string(LeadingNumber(significance)) + ")";
            break;
        default:
            Unload();
            return;
    }
    // A failure in here skips the Unload below; Commands_Click then reports it and closes the
    // dialog.
    RecordRename(displayText);
    Unload();
}

// ClickOK returns right after this without unloading, so the user can correct the input. In New
// Group neither box is selected.
void frmEditGroup::ShowInvalid(const std::string& text) {
    ErrorFeedback::ShowFieldRefusal(kInvalidValue, text, 0, Caption());
    if (SetAction == ActionRename)
        FocusAndSelect(Texts[TextName]);
    else if (SetAction == ActionSignificance)
        FocusAndSelect(Texts[TextSignificance]);
}

// One step of the editor's grouping undo. When the engine refuses the rename,
// the editor takes the step back (RecordGroupingStep), the group's name and
// significance are put back and its category shows the engine's groups again.
void frmEditGroup::RecordRename(const std::string& displayText) {
    frmMDIGroupingPolicy* window = ParentWindow;
    if (!window) rt::Raise(rt::errc::ObjectNotSet);
    // A reference of its own keeps the group alive through the step, even if an unload resets
    // GroupDef meanwhile.
    auto group = GroupDef;
    // The rename writes the name before the significance: a refused significance
    // comes after a new name, which is put back.
    const std::string formerName = group->Name();
    const int32_t formerSignificance = group->Significance();
    window->RecordGroupingStep([&](clsUndoGroupAction& action) { action.RenameGroupDef(group, displayText); },
                               frmMDIGroupingPolicy::GroupingItemCategory(group),
                               [&] {
                                   // Each value is written back only where it differs, so a
                                   // refusal that left the group unchanged causes no further
                                   // write.
                                   if (group->Name() != formerName) group->Name(formerName);
                                   if (group->Significance() != formerSignificance)
                                       group->Significance(formerSignificance);
                               });
}
