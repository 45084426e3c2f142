/*
 * Edits one event rule in a modal-style dialog and hands the result to the policy window as a
 * recorded undo step. The opener supplies Rule and GroupingPolicy first; the first activation
 * copies the rule into the boxes, and unloading drops both references again. The rule set type
 * decides the shape: type 2 also shows severity and ID, any other type hides them and shortens the
 * form. Changes in the field boxes are filtered and decide whether OK is enabled. OK checks the
 * severity, records all values together and unloads, while Cancel on a new rule records its
 * deletion.
 */
#include "policies/frmEditRule.h"

#include <cmath>
#include <string>

#include "core/ErrorFeedback.h"
#include "engine/Policy.h"
#include "frame/frmResources.h"
#include "policies/clsUndoPolicyAction.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Convert.h"
#include "rt/Error.h"
#include "rt/ScopedFlag.h"
#include "rt/Strings.h"
#include "rt/Utf8.h"

namespace {

// Indexed by the same box index as Texts, Labels and Pictures, so the order must match theirs and
// that of kFieldImages. The ampersand marks the access key.
constexpr const char* kLabelCaptions[] = {
    "&Who:", "Wh&at:",       "Wh&en:", "Whe&re:", "&OnWhat:", "Where&From:", "Where&To:", "&Severity (1-99):",
    "&ID:",  "&Description:"};
// One-based positions in the shared image list, in box order; 0 is left free to mean no image.
constexpr int32_t kFieldImages[] = {1, 2, 4, 3, 5, 50, 51, 43, 18, 19};

// Layout, twips: one row per box; the icon, the label and the box side by side.
constexpr int32_t kRowHeight = 405, kMargin = 120;
constexpr int32_t kPictureLeft = 120, kPictureSize = 240;
constexpr int32_t kLabelLeft = 480, kLabelWidth = 1500;
constexpr int32_t kTextLeft = 2040, kTextWidth = 4095, kTextHeight = 315, kSeverityWidth = 615;
constexpr int32_t kClientWidth = kTextLeft + kTextWidth + kMargin;
constexpr int32_t kSeverityFrameTop = kMargin + frmEditRule::kFieldBoxes * kRowHeight;
// Two rows, 810 twips: also the amount by which the form shrinks when severity and ID are hidden.
constexpr int32_t kSeverityFrameHeight = 2 * kRowHeight;
// The description row, then the buttons at 405 + 120 = 525; they end at 900, which leaves 60 twips
// below them.
constexpr int32_t kDescriptionFrameHeight = kRowHeight + 375 + kMargin + 60;
constexpr int32_t kButtonWidth = 1095, kButtonHeight = 375, kButtonGap = 105;

// What a rule holds, to put back what a refused change wrote before the refusal.
struct RuleValues {
    bool hidden = false;
    std::string id, description;
    int32_t severity = 0;
    // Entry 0 holds Field(1) and entry 6 holds Field(7): the rule counts its fields from 1.
    std::string fields[7];
};

// Must be taken before the change is recorded; the strings are copies, so later writes to the rule
// leave them alone.
RuleValues ValuesOf(const vrdeng50::clsEventRule& rule) {
    RuleValues v;
    v.hidden = rule.Hidden();
    v.id = rule.ID();
    v.description = rule.Description();
    v.severity = rule.Severity();
    for (int32_t i = 0; i < 7; ++i) v.fields[i] = rule.Field(i + 1);
    return v;
}

// Writes only the values that differ, so whatever the refused change had not reached yet is not
// set again.
void PutBack(vrdeng50::clsEventRule& rule, const RuleValues& v) {
    if (rule.Hidden() != v.hidden) rule.Hidden(v.hidden);
    if (rule.ID() != v.id) rule.ID(v.id);
    if (rule.Description() != v.description) rule.Description(v.description);
    if (rule.Severity() != v.severity) rule.Severity(v.severity);
    for (int32_t i = 0; i < 7; ++i)
        if (rule.Field(i + 1) != v.fields[i]) rule.Field(i + 1, v.fields[i]);
}

}  // namespace

frmEditRule::frmEditRule() : FormClass("frmEditRule") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Texts.on.LostFocus = [this](int i) { Texts_LostFocus(i); };
    Pictures.on.Paint = [this](int i) { Pictures_Paint(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

// An index outside the boxes gives 0, which Pictures_Paint treats as nothing to draw.
int32_t frmEditRule::FieldImage(int Index) {
    return Index >= 0 && Index <= TextDescription ? kFieldImages[Index] : 0;
}

// Only A to Z is folded to lower case, so the letters accepted are the plain ASCII ones: "é" is
// refused, as are "*" and ".".
bool frmEditRule::AllowedInField(char32_t c) {
    const char32_t lower = c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    return (lower >= U'a' && lower <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_' ||
           c == U'$' || c == U'#' || c == U' ';
}

void frmEditRule::Design() {
    Caption = "Edit Rule";
    SetFixedDialog();
    HelpContextID = kHelpAttentionRule;
    SetClientSize(kClientWidth, kSeverityFrameTop + kSeverityFrameHeight + kDescriptionFrameHeight);
    // Without border or caption the frames are invisible containers, which lets whole groups of
    // controls be hidden or moved at once.
    for (int i : {FrameDescription, FrameSeverity}) {
        Frames[i].BorderStyle = 0;
        Frames[i].Caption = "";
    }
    Frames[FrameSeverity].Move(0, kSeverityFrameTop, kClientWidth, kSeverityFrameHeight);
    Frames[FrameDescription].Move(0, kSeverityFrameTop + kSeverityFrameHeight, kClientWidth,
                                  kDescriptionFrameHeight);
    for (int i = TextWho; i <= TextDescription; ++i) {
        // The field rows stand on the form, severity and ID in frame 1, the description in frame 0.
        int32_t top = kMargin + i * kRowHeight;
        // Null means the control stands directly on the form; otherwise top counts from the upper
        // edge of the frame, not of the form.
        ui::Control* container = nullptr;
        if (i == TextSeverity || i == TextID) {
            container = &Frames[FrameSeverity];
            top = (i - TextSeverity) * kRowHeight;
        } else if (i == TextDescription) {
            container = &Frames[FrameDescription];
            top = 0;
        }
        auto place = [&](ui::Control& c, int32_t left, int32_t offset, int32_t width, int32_t height) {
            if (container)
                c.MoveInto(*container, left, top + offset, width, height);
            else
                c.Move(left, top + offset, width, height);
        };
        Pictures[i].BorderStyle = 0;
        Pictures[i].TabStop = false;
        place(Pictures[i], kPictureLeft, 30, kPictureSize, kPictureSize);
        Labels[i].Caption = kLabelCaptions[i];
        place(Labels[i], kLabelLeft, 45, kLabelWidth, 255);
        place(Texts[i], kTextLeft, 0, i == TextSeverity ? kSeverityWidth : kTextWidth, kTextHeight);
    }
    buttons_.Design();
    const int32_t buttonsTop = kRowHeight + kMargin;
    // Buttons are placed from the right edge: Help at 6255 - 120 - 1095 = 5040, Cancel at 3840, OK
    // at 2640. They sit in the description frame so that they move up with it.
    const int32_t helpLeft = kClientWidth - kMargin - kButtonWidth;
    Commands[CommandHelp].MoveInto(Frames[FrameDescription], helpLeft, buttonsTop, kButtonWidth,
                                   kButtonHeight);
    Commands[CommandCancel].MoveInto(Frames[FrameDescription], helpLeft - kButtonWidth - kButtonGap,
                                     buttonsTop, kButtonWidth, kButtonHeight);
    Commands[CommandOK].MoveInto(Frames[FrameDescription], helpLeft - 2 * (kButtonWidth + kButtonGap),
                                 buttonsTop, kButtonWidth, kButtonHeight);
    // Each label comes directly before its box, because a label's access key passes the focus to
    // the next control in the tab order.
    SetTabOrder(
        {&Labels[TextWho],     &Texts[TextWho],          &Labels[TextWhat],        &Texts[TextWhat],
         &Labels[TextWhen],    &Texts[TextWhen],         &Labels[TextWhere],       &Texts[TextWhere],
         &Labels[TextOnWhat],  &Texts[TextOnWhat],       &Labels[TextWhereFrom],   &Texts[TextWhereFrom],
         &Labels[TextWhereTo], &Texts[TextWhereTo],      &Labels[TextSeverity],    &Texts[TextSeverity],
         &Labels[TextID],      &Texts[TextID],           &Labels[TextDescription], &Texts[TextDescription],
         &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmEditRule::Form_Load() {
    guard_("Form_Load", [&] { firstActivation_ = true; });
}

void frmEditRule::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Activation comes again whenever the user returns to the window. Filling again would
        // overwrite what was typed, and for a policy rule would shrink the form a second time.
        if (firstActivation_) {
            FillFromRule();
            if (StartField >= TextWho && StartField <= TextDescription) {
                // A box in the hidden frame cannot take the focus: the dialog opens all the same.
                auto& box = Texts[StartField];
                box.TrySetFocus();
                // Puts the caret behind the last character; the length is counted in characters,
                // since a byte count would be too large for non-ASCII text.
                box.SelStart = static_cast<int32_t>(rt::Utf8Length(box.Text()));
            }
            firstActivation_ = false;
        }
        ApplyOKRule();
    });
}

void frmEditRule::Form_Unload(bool&) {
    StartField = 0;
    Rule.reset();
    GroupingPolicy = nullptr;
}

// Type 2 is the attention rule set. Raises when no rule is set, so callers can use Rule
// afterwards.
bool frmEditRule::IsAttentionRule() const {
    if (!Rule) rt::Raise(rt::errc::ObjectNotSet);
    return Rule->Parent()->RuleSetType() == 2;
}

void frmEditRule::SelectAll(ui::TextBox& box) {
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(rt::Utf8Length(box.Text()));
}

void frmEditRule::FillFromRule() {
    const bool attention = IsAttentionRule();
    {
        // Setting a text raises Change. While this flag is set the character filter is skipped, so
        // a stored value appears whole even if it holds characters that typing would not allow.
        rt::ScopedFlag filling(filling_);
        for (int i = TextWho; i <= TextWhereTo; ++i) Texts[i].Text = Rule->Field(i + 1);
        Texts[TextDescription].Text = Rule->Description();
        SelectAll(Texts[TextDescription]);
        if (attention) {
            Texts[TextSeverity].Text = std::to_string(Rule->Severity());
            SelectAll(Texts[TextSeverity]);
            Texts[TextID].Text = Rule->ID();
            SelectAll(Texts[TextID]);
        }
    }
    if (attention) {
        HelpContextID = kHelpAttentionRule;
    } else {
        auto& severityFrame = Frames[FrameSeverity];
        severityFrame.Visible = false;
        // The description frame moves up by the height of the hidden frame and the form loses the
        // same height, so no gap remains.
        Frames[FrameDescription].Top = Frames[FrameDescription].Top() - severityFrame.Height();
        Height = Height() - severityFrame.Height();
        HelpContextID = kHelpPolicyRule;
    }
}

// One field box with something other than blanks is enough; severity, ID and description do not
// count.
void frmEditRule::ApplyOKRule() {
    bool any = false;
    for (int i = TextWho; i <= TextWhereTo && !any; ++i) any = !rt::Trim(Texts[i].Text()).empty();
    Commands[CommandOK].Enabled = any;
}

void frmEditRule::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        // Severity, ID and description are neither filtered here nor relevant to the OK button.
        if (Index < TextWho || Index > TextWhereTo) return;
        auto& box = Texts[Index];
        const std::string text = box.Text();
        if (!filling_) {
            // The text is cut back to what stands before its first character that is not
            // allowed; the cut is a change again, which finds the text clean.
            size_t pos = 0;
            while (pos < text.size()) {
                // Decoding moves pos past the character, so its start is kept for the cut: "ab*cd"
                // becomes "ab", and a multi-byte character is never split.
                const size_t at = pos;
                if (!AllowedInField(rt::DecodeUtf8(text, pos))) {
                    box.Text = text.substr(0, at);
                    box.SelStart = static_cast<int32_t>(rt::Utf8Length(box.Text()));
                    // The nested change raised by the cut has already applied the OK rule.
                    return;
                }
            }
        }
        ApplyOKRule();
    });
}

void frmEditRule::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        if (Index == TextSeverity) HelpContextID = kHelpSeverity;
    });
}

void frmEditRule::Texts_LostFocus(int Index) {
    guard_("Texts_LostFocus", [&] {
        // The severity box is visible only for attention rules, so their topic is the one to
        // return to.
        if (Index == TextSeverity) HelpContextID = kHelpAttentionRule;
    });
}

void frmEditRule::Pictures_Paint(int Index) {
    guard_("Pictures_Paint", [&] {
        auto images = frmResources::instance().CurrentImageList();
        const int32_t image = FieldImage(Index);
        // Without an image list, or with one too short for this position, the picture stays blank.
        if (!images || image < 1 || images->ListImages.Count() < image) return;
        Pictures[Index].PaintPicture(images->ListImages(image).Picture(), 0, 0);
    });
}

void frmEditRule::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (Index == CommandOK)
            ClickOK();
        else if (Index == CommandCancel)
            ClickCancel();
        else
            buttons_.HandleStandardCommand(Index);
    });
}

// Raises before anything is recorded when no policy window is set. The first argument picks the
// rule set the step belongs to: 2 for attention rules, 1 for policy rules.
void frmEditRule::Record(bool attention, const std::function<void(clsUndoPolicyAction&)>& build,
                         const std::function<void()>& putBack) {
    frmMDIGroupingPolicy* window = GroupingPolicy;
    if (!window) rt::Raise(rt::errc::ObjectNotSet);
    window->RecordRulesStep(attention ? 2 : 1, build, putBack);
}

void frmEditRule::ClickOK() {
    const bool attention = IsAttentionRule();
    int32_t severity = 0;
    if (attention) {
        // Val reads the leading number, so "12abc" gives 12 and an empty box 0. Halves go to the
        // even neighbour: "2.5" becomes 2, "0.5" becomes 0.
        const double value = rt::RoundHalfEven(rt::Val(Texts[TextSeverity].Text()));
        // Compared as a double before the cast, so a huge entry is refused instead of overflowing;
        // the negated form refuses NaN too. The dialog stays open with the entry selected.
        if (!(value >= kMinSeverity && value <= kMaxSeverity)) {
            ErrorFeedback::ShowFieldRefusal(
                kInvalidFieldValue, ErrorFeedback::WholeNumberRange("Severity", kMinSeverity, kMaxSeverity),
                ui::vbOKOnly | ui::vbExclamation, Caption());
            auto& box = Texts[TextSeverity];
            box.SetFocus();
            SelectAll(box);
            return;
        }
        severity = static_cast<int32_t>(value);
    } else {
        // A policy rule has no severity box on show, so its present value is passed through
        // unchanged.
        severity = Rule->Severity();
    }
    auto rule = Rule;
    // The dialog has no control for this, so the current state is handed back as it is.
    const bool hidden = rule->Hidden();
    // A policy rule shows no ID box: it keeps the ID it has, which alert rules match by.
    const std::string id = attention ? Texts[TextID].Text() : rule->ID();
    // The rule's fields are written one by one: a refusal can come after some of them.
    const RuleValues before = ValuesOf(*rule);
    Record(
        attention,
        [&](clsUndoPolicyAction& action) {
            action.ChangeEventRule(rule, hidden, id, Texts[TextDescription].Text(), severity,
                                   Texts[TextWho].Text(), Texts[TextWhat].Text(), Texts[TextWhen].Text(),
                                   Texts[TextWhere].Text(), Texts[TextOnWhat].Text(),
                                   Texts[TextWhereFrom].Text(), Texts[TextWhereTo].Text());
        },
        [&] { PutBack(*rule, before); });
    // Reached only when recording succeeded; an error raised there leaves the dialog open with the
    // entries still in the boxes.
    Unload();
}

void frmEditRule::ClickCancel() {
    // A new rule is already in its rule set while the dialog is open, so cancelling has to delete
    // it, as a recorded step. Rule is released only afterwards, because IsAttentionRule needs it.
    // For an existing rule nothing is recorded.
    if (IsNewRule) {
        auto rule = Rule;
        Record(IsAttentionRule(), [&](clsUndoPolicyAction& action) { action.DeleteEventRule(rule); });
        Rule.reset();
    }
    Unload();
}
