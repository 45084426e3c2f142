/*
 * Edits one requirement of a policy rule in a single row of controls: a field list, a type list
 * and, to their right, whichever value control suits the two. The caller sets the requirement,
 * from which the category follows, and ParentWindow; activation then fills the lists, shows the
 * stored values and lets ClickLogic choose the value control. Enter or leaving the form goes
 * through EndEditing to Commit, which turns the shown texts back into codes and hands them to
 * ParentWindow, while Esc drops them. m_Ready holds ClickLogic back during filling, and m_Editing
 * tells whether there is something to commit.
 */
#include "policies/frmEditRequirement.h"

#include <algorithm>
#include <cctype>

#include "engine/Helpers.h"
#include "engine/Policy.h"
#include "rt/Strings.h"

namespace RequirementVocabulary {

// The field codes a category offers. The order within a vector does not reach the screen, because
// the field list is sorted. Categories without fields, gcWhen among them, get the empty vector,
// never a failure.
const std::vector<int32_t>& CategoryFields(int32_t category) {
    static const std::vector<int32_t> who{4, 11}, what{6, 5, 7}, where{8, 9}, onWhat{2, 3, 1}, none;
    switch (category) {
        case vrdeng50::gcWho:
            return who;
        case vrdeng50::gcWhat:
            return what;
        case vrdeng50::gcWhere:
            return where;
        case vrdeng50::gcOnWhat:
            return onWhat;
        default:
            return none;
    }
}

// Suggestions for field 5, listed in this order since the action list is not sorted. They do not
// limit the value: ShowRequirement puts the stored text in the box without looking it up here.
const std::vector<std::string>& ActionWords() {
    static const std::vector<std::string> words{
        "Logon",    "Logoff", "Start",   "Stop",   "Create", "Delete", "Add",
        "Remove",   "Enable", "Disable", "Revoke", "Open",   "Close",  "Read",
        "Write",    "Clear",  "Use",     "Locked", "Lock",   "Unlock", "RenameFrom",
        "RenameTo", "Rename", "Verify",  "Modify", "Change", "Audit",  "Miscellaneous"};
    return words;
}

// The same kind of suggestions for field 6; a stored value need not be among them.
const std::vector<std::string>& ObjectWords() {
    static const std::vector<std::string> words{
        "Access",         "Accounting",   "ACL",        "Administration", "Administrator",
        "Alias",          "Audit",        "Auditlog",   "AuditPolicy",    "Authentication",
        "Authorization",  "Certificate",  "Channel",    "Clipboard",      "Configuration",
        "Connection",     "DDE",          "Desktop",    "Device",         "Directory",
        "Domain",         "Event",        "File",       "Filesystem",     "Group",
        "Identification", "Job",          "Key",        "Line",           "LSA",
        "Member",         "Menu",         "Mutant",     "Notifier",       "Object",
        "Owner",          "Password",     "Pipe",       "Policy",         "Port",
        "Printer",        "Privilege",    "Privileges", "Process",        "Profile",
        "Quotas",         "Runlevel",     "Screen",     "Secret",         "Section",
        "Semaphore",      "Server",       "Service",    "Services",       "Shortcut",
        "Spooler",        "Symboliclink", "System",     "Time",           "Timer",
        "Token",          "Type",         "User",       "Volume",         "Window",
        "Windows",        "Workstation"};
    return words;
}

// Decides by the first letter alone, in either case, so "Failure" and "f" both give 2. An empty
// text, "*" and other beginnings give 5. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
int32_t EventTypeIndex(const std::string& value) {
    if (value.empty()) return 5;
    switch (std::toupper(static_cast<unsigned char>(value[0]))) {
        case 'S':
            return 1;
        case 'F':
            return 2;
        case 'W':
            return 3;
        case 'I':
            return 4;
        default:
            return 5;
    }
}

// Takes the 1-based index of EventTypeIndex. Outside 1 to 5 the result is empty, which Commit
// reads as "keep the text shown".
std::string EventTypeValue(int32_t index) {
    static const char* const values[] = {"Success", "Failure", "Warning", "Info", "*"};
    return index >= 1 && index <= 5 ? values[index - 1] : "";
}

// Rounds to the nearest quarter: 7 gives 0, 8 gives 15 and 37 gives 30. From 53 on the result is
// 59 instead of 60, so the hour never has to be carried.
int16_t RoundToQuarter(int16_t minute) {
    if (minute <= 7) return 0;
    if (minute <= 22) return 15;
    if (minute <= 37) return 30;
    if (minute <= 52) return 45;
    return 59;
}

// Steps back from a full hour to the last minute before it; the minute passed in is taken to be 0
// and is overwritten. 18:00 becomes 17:59, and 00:00 on day 3 becomes 23:59 on day 2. Day 1 wraps
// round to day 7.
void PreviousMinute(int32_t& day, int16_t& hour, int16_t& minute) {
    minute = 59;
    if (hour >= 1) {
        --hour;
        return;
    }
    hour = 23;
    day = day <= 1 ? 7 : day - 1;
}

// Takes exactly one byte and accepts only a to z in either case. A lead byte of a longer UTF-8
// character is therefore no letter.
bool IsLetter(const std::string& character) {
    if (character.size() != 1) return false;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(character[0])));
    return c >= 'a' && c <= 'z';
}

}  // namespace RequirementVocabulary

namespace rv = RequirementVocabulary;

frmEditRequirement::frmEditRequirement() : FormClass("frmEditRequirement") {
    Combos.on.Change = [this](int i) { Combos_Change(i); };
    Combos.on.Click = [this](int i) { Combos_Click(i); };
    Combos.on.DropDown = [this](int i) { Combos_DropDown(i); };
    Combos.on.GotFocus = [this](int i) { Combos_GotFocus(i); };
}

void frmEditRequirement::Design() {
    Caption = "";
    BorderStyle = 1;
    ControlBox = false;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    HelpContextID = kHelpContext;
    KeyPreview = true;  // Enter and Esc, whichever control has the focus
    auto& field = Combos[ComboField];
    field.Sorted = true;
    field.Move(0, 0, 1335, 315);
    auto& type = Combos[ComboType];
    type.Style = 2;
    type.Sorted = true;
    type.Move(1320, 0, 2055, 315);
    Texts[TextValue].Move(3360, 0, 2055, 315);
    Combos[ComboEventType].Move(3600, 360, 1695, 315);
    Combos[ComboEventType].Visible = false;
    Frames[FrameStart].BorderStyle = 0;
    Frames[FrameStart].Move(360, 960, 2055, 315);
    Combos[ComboStartDay].Style = 2;
    Combos[ComboStartDay].MoveInto(Frames[FrameStart], 0, 0, 1215, 315);
    Combos[ComboAction].Move(3600, 720, 1695, 315);
    Combos[ComboAction].Visible = false;
    Combos[ComboObject].Move(3600, 1080, 1695, 315);
    Combos[ComboObject].Visible = false;
    Frames[FrameEnd].BorderStyle = 0;
    Frames[FrameEnd].Move(600, 1680, 2415, 315);
    Combos[ComboEndDay].Style = 2;
    // The offset of 360 leaves room for the "to" label in front; LayOut changes the width of this
    // list but keeps its left edge.
    Combos[ComboEndDay].MoveInto(Frames[FrameEnd], 360, 0, 1215, 315);
    Labels[0].Caption = "to";
    Labels[0].MoveInto(Frames[FrameEnd], 90, 60, 165, 195);
    DTPickers[PickerStart].MoveInto(Frames[FrameStart], 1200, 0, 855, 315);
    DTPickers[PickerEnd].MoveInto(Frames[FrameEnd], 1560, 0, 855, 315);
    // Only hours and minutes are shown, matching what Commit reads from the pickers.
    for (auto& picker : DTPickers) {
        picker.Format = ui::dtpCustom;
        picker.CustomFormat = "HH:mm";
    }
    SetTabOrder({&Combos[ComboField], &Combos[ComboType], &Texts[TextValue], &Combos[ComboEventType],
                 &Frames[FrameStart], &Combos[ComboStartDay], &Combos[ComboAction], &Combos[ComboObject],
                 &Frames[FrameEnd], &Combos[ComboEndDay], &Labels[0], &DTPickers[PickerStart],
                 &DTPickers[PickerEnd]});
}

// Created on first use and then kept by the form, so callers may hold the reference while they
// work.
vrdeng50::clsFieldTexts& frmEditRequirement::Texts_() {
    if (!m_FieldTexts) m_FieldTexts = std::make_shared<vrdeng50::clsFieldTexts>();
    return *m_FieldTexts;
}

void frmEditRequirement::Requirement(std::shared_ptr<vrdeng50::clsRequirement> requirement) {
    m_Requirement = std::move(requirement);
    // The category belongs to the object three levels above the requirement. Without a requirement
    // it is 0, and PrepareControls raises an error before anything is filled.
    m_Category = m_Requirement ? m_Requirement->Parent()->Parent()->Parent()->Category() : 0;
}

void frmEditRequirement::Form_Load() {
    guard_("Form_Load", [&] {
        // The difference between outer and inner height is the border; adding it makes the client
        // area exactly one row high. The width of 200 is provisional, as LayOut sets the client
        // size again.
        int32_t border = Height() - ScaleHeight();
        Move(Left(), Top(), 200, border + Frames[FrameStart].Height());
    });
}

void frmEditRequirement::Form_Activate() {
    guard_("Form_Activate", [&] {
        // Back after a refused commit: the values stay for the user to correct.
        if (m_Editing) return;
        PrepareControls();
        ShowRequirement();
        // Set only after the values are shown, so a failure while filling leaves nothing that a
        // later deactivation could commit. ClickLogic comes last because it needs the m_Ready set
        // by ShowRequirement.
        m_Editing = true;
        ClickLogic(ComboField);
    });
}

// Moving to another window commits just as Enter does.
void frmEditRequirement::Form_Deactivate() {
    guard_("Form_Deactivate", [&] { EndEditing(); });
}

void frmEditRequirement::Form_KeyPress(int& KeyAscii) {
    guard_("Form_KeyPress", [&] {
        if (KeyAscii == ui::vbKeyReturn) {
            // Clearing the code swallows the key, so the control with the focus does not act on it
            // too.
            KeyAscii = 0;
            EndEditing();
        } else if (KeyAscii == ui::vbKeyEscape) {
            KeyAscii = 0;
            m_Editing = false;  // leaving records nothing now
            Unload();
        }
    });
}

void frmEditRequirement::Form_Unload(bool&) {
    rt::IgnoringFailure([&] {
        m_Editing = false;
        m_Ready = false;
        // The next activation sizes the form from scratch; a flag left set would make ClickLogic
        // take off a width that was never added.
        m_Widened = false;
        m_SavedFieldText.clear();
        ParentWindow = nullptr;
    });
}

// ---------------------------------------------------------------- the lists

void frmEditRequirement::FillRequirementTypes() {
    auto& type = Combos[ComboType];
    auto& t = Texts_();
    type.Clear();
    type.AddItem(t.OperatorText(5));
    type.AddItem(t.OperatorText(6));
    // Type 9 is missing here because PrepareControls adds it for gcWhen. Types 7 and 8 are not
    // offered in either place.
    if (m_Category != vrdeng50::gcWhen)
        for (int32_t code : {3, 4, 1, 2}) type.AddItem(t.OperatorText(code));
    if (m_Category == vrdeng50::gcWho || m_Category == vrdeng50::gcWhere || m_Category == vrdeng50::gcOnWhat)
        type.AddItem(t.OperatorText(10));
}

// Compares the whole text exactly, including case, with the display texts of the category's
// fields.
bool frmEditRequirement::IsCategoryFieldText(const std::string& text) {
    for (int32_t code : rv::CategoryFields(m_Category))
        if (Texts_().FieldText(code) == text) return true;
    return false;
}

void frmEditRequirement::PrepareControls() {
    if (!m_Requirement) rt::Raise(rt::errc::ObjectNotSet);
    auto& t = Texts_();
    FillRequirementTypes();
    switch (m_Category) {
        case vrdeng50::gcWho:
        case vrdeng50::gcWhat:
        case vrdeng50::gcWhere:
        case vrdeng50::gcOnWhat: {
            auto& field = Combos[ComboField];
            field.Clear();
            // Code 12 stands for a free field name held by the requirement itself. It joins the
            // list unless a field of the category already has that text, which would show it
            // twice.
            if (m_Requirement->Field() == 12 && !IsCategoryFieldText(m_Requirement->FieldName()))
                field.AddItem(m_Requirement->FieldName());
            for (int32_t code : rv::CategoryFields(m_Category)) field.AddItem(t.FieldText(code));
            if (m_Category == vrdeng50::gcWhat) {
                // Clears first, so that filling again does not double the entries. The text shown
                // is a default for the case that the user switches to this field; ShowRequirement
                // replaces it where the requirement has a value.
                auto fill = [](ui::ComboBox& combo, const std::vector<std::string>& items,
                               const std::string& shown) {
                    combo.Clear();
                    for (const auto& item : items) combo.AddItem(item);
                    combo.Text = shown;
                };
                std::vector<std::string> events;
                for (int32_t i = 1; i <= 5; ++i) events.push_back(t.EventTypeText(i));
                fill(Combos[ComboEventType], events, t.EventTypeText(5));
                fill(Combos[ComboAction], rv::ActionWords(), rv::kDefaultAction);
                fill(Combos[ComboObject], rv::ObjectWords(), rv::kDefaultObject);
            }
            break;
        }
        case vrdeng50::gcWhen:
            Combos[ComboType].AddItem(t.OperatorText(9));
            for (int day : {ComboStartDay, ComboEndDay}) {
                auto& list = Combos[day];
                list.Clear();
                for (int32_t code = 1; code <= 7; ++code) list.AddItem(t.DayText(code));
                // Both days start at day 1, so a requirement that is no time range yet still
                // offers a valid choice.
                ShowEntry(list, t.DayText(1));
            }
            break;
        default:
            break;
    }
    // Has to follow the filling, because the widths are measured from the entries.
    LayOut();
}

// Makes the list as wide as its longest entry, but at least kMinComboWidth, plus 1.2 times its
// height as room beside the text. With a height of 315 and a widest entry of 900, provided the
// minimum is smaller, that is 378 + 900 = 1278.
void frmEditRequirement::FitComboWidth(ui::ComboBox& combo) {
    int32_t widest = kMinComboWidth;
    for (int32_t i = 0; i < combo.ListCount(); ++i) {
        int32_t w = TextWidth(combo.List(i));
        if (w > widest) widest = w;
    }
    combo.Width = static_cast<int32_t>(1.2 * combo.Height()) + widest;
}

void frmEditRequirement::LayOut() {
    auto& field = Combos[ComboField];
    auto& type = Combos[ComboType];
    // An empty field list is hidden and the type list moves to the left edge. From here on each
    // position builds on the one before, so the order of these steps matters.
    if (field.ListCount() == 0) {
        field.Visible = false;
        type.Left = 0;
    } else {
        FitComboWidth(field);
        type.Left = field.Width();
    }
    FitComboWidth(type);
    auto& value = Texts[TextValue];
    value.Left = type.Left() + type.Width();
    auto& start = Frames[FrameStart];
    start.Move(value.Left(), 0, value.Width(), start.Height());
    auto& startDay = Combos[ComboStartDay];
    FitComboWidth(startDay);
    DTPickers[PickerStart].Move(startDay.Left() + startDay.Width(), 0, start.Width() - startDay.Width(),
                                startDay.Height());
    auto& end = Frames[FrameEnd];
    // This frame starts where the value area ends, outside the client size set below. It comes
    // into view only when ClickLogic widens the form.
    end.Move(start.Left() + start.Width(), 0, end.Width(), start.Height());
    end.BackColor = static_cast<int32_t>(0x80000005);
    auto& endDay = Combos[ComboEndDay];
    FitComboWidth(endDay);
    DTPickers[PickerEnd].Move(endDay.Left() + endDay.Width(), 0, DTPickers[PickerEnd].Width(),
                              startDay.Height());
    // The three lists share the place of the text box; ClickLogic shows one of the four at most.
    for (int list : {ComboEventType, ComboAction, ComboObject})
        Combos[list].Move(value.Left(), 0, value.Width(), Combos[list].Height());
    SetClientSize(value.Left() + value.Width(), type.Height());
}

// Selects the first entry with exactly this text. Without a match the index becomes -1 and nothing
// is selected.
void frmEditRequirement::ShowEntry(ui::ComboBox& combo, const std::string& text) {
    int32_t found = -1;
    for (int32_t i = 0; i < combo.ListCount() && found < 0; ++i)
        if (combo.List(i) == text) found = i;
    combo.ListIndex = found;
}

void frmEditRequirement::ShowRequirement() {
    auto& t = Texts_();
    auto& r = *m_Requirement;
    const int32_t type = r.RequirementType();
    // The type is shown before the field, because setting the field text raises Combos_Change,
    // which looks at the type on screen. Types 7 and 8 have no entry to select.
    if (type != 7 && type != 8) ShowEntry(Combos[ComboType], t.OperatorText(type));
    auto selectAll = [](ui::TextBox& box) {
        box.SelStart = 0;
        box.SelLength = static_cast<int32_t>(box.Text().size());
    };
    switch (type) {
        case 5:
        case 6:
            Texts[TextValue].Text = r.Value();
            selectAll(Texts[TextValue]);
            break;
        case 7:
        case 8:
            break;
        case 9:
            ShowEntry(Combos[ComboStartDay], t.DayText(r.FromDay()));
            DTPickers[PickerStart].Hour = r.FromHour();
            DTPickers[PickerStart].Minute = r.FromMinute();
            ShowEntry(Combos[ComboEndDay], t.DayText(r.ToDay()));
            DTPickers[PickerEnd].Hour = r.ToHour();
            DTPickers[PickerEnd].Minute = r.ToMinute();
            break;
        default: {
            const int32_t field = r.Field();
            Combos[ComboField].Text = field == 12 ? r.FieldName() : t.FieldText(field);
            switch (field) {
                case 5:
                    Combos[ComboAction].Text = r.Value();
                    break;
                case 6:
                    Combos[ComboObject].Text = r.Value();
                    break;
                case 7:
                    // The stored word passes through its index to reach the display text, so
                    // "Success" is shown as the text of event type 1.
                    Combos[ComboEventType].Text = t.EventTypeText(rv::EventTypeIndex(r.Value()));
                    break;
                default:
                    Texts[TextValue].Text = r.Value();
                    selectAll(Texts[TextValue]);
                    break;
            }
            break;
        }
    }
    // Only now may ClickLogic react; clicks raised while the controls were being filled had no
    // effect.
    m_Ready = true;
}

// ---------------------------------------------------------------- the controls' events

bool frmEditRequirement::TypeShows(int32_t type) {
    return Combos[ComboType].Text() == Texts_().OperatorText(type);
}

void frmEditRequirement::ClickLogic(int Index) {
    if (!m_Ready || (Index != ComboField && Index != ComboType)) return;
    auto& t = Texts_();
    auto& fieldList = Combos[ComboField];
    auto& typeList = Combos[ComboType];
    if (Index == ComboField) {
        if (t.FieldCode(m_Category, fieldList.Text()) == 7) ShowEntry(typeList, t.OperatorText(1));
        // Types 5 and 6 go without a field, so choosing a field replaces them with type 1. The
        // branch below does the reverse and empties the field when one of these types is chosen.
        if (!rt::Trim(fieldList.Text()).empty() && (TypeShows(5) || TypeShows(6)))
            ShowEntry(typeList, t.OperatorText(1));
    } else if (TypeShows(5) || TypeShows(6)) {
        fieldList.Text = "";
    }
    // The value control follows the field and type as step 2 left them.
    const int32_t field = t.FieldCode(m_Category, fieldList.Text());
    const int32_t type = t.OperatorCode(typeList.Text());
    bool text = false, events = false, actions = false, objects = false, start = false, end = false;
    // Types 1 to 5 take the control that fits the field: field 5 the action list, 6 the object
    // list, 7 the event types, others the text box. Types 7 and 8 show the start frame and 9 both
    // frames; the remaining types use the text box.
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            events = field == 7;
            actions = field == 5;
            objects = field == 6;
            text = !events && !actions && !objects;
            break;
        case 7:
        case 8:
            start = true;
            break;
        case 9:
            start = end = true;
            break;
        default:
            text = true;
            break;
    }
    Texts[TextValue].Visible = text;
    Combos[ComboEventType].Visible = events;
    Combos[ComboAction].Visible = actions;
    Combos[ComboObject].Visible = objects;
    Frames[FrameStart].Visible = start;
    Frames[FrameEnd].Visible = end;
    // The extra width is taken off first and added again if still needed, so repeated clicks do
    // not add up. With an end frame of 2415, type 9 adds 2415, a second click on it changes
    // nothing overall, and another type removes it.
    if (m_Widened) {
        Width = Width() - Frames[FrameEnd].Width();
        m_Widened = false;
    }
    if (Frames[FrameEnd].Visible()) {
        Width = Width() + Frames[FrameEnd].Width();
        m_Widened = true;
    }
}

void frmEditRequirement::Combos_Click(int Index) {
    guard_("Combos_Click", [&] { ClickLogic(Index); });
}

void frmEditRequirement::RejectFieldKeystroke() {
    auto& field = Combos[ComboField];
    std::string text = field.Text();
    // Drops the first character, and the change this raises checks the rest: "12ab" becomes "2ab"
    // and then "ab". A single refused character gives way to the requirement's own field name.
    std::string replacement = text.size() >= 2 ? text.substr(1) : m_Requirement->FieldName();
    // A free name the check refuses itself would be cut and put back forever.
    if (text.size() < 2 && !replacement.empty() && !rv::IsLetter(replacement.substr(0, 1)) &&
        !IsCategoryFieldText(replacement))
        replacement.clear();
    field.Text = replacement;
    field.SelStart = 0;
    field.SelLength = static_cast<int32_t>(field.Text().size());
}

// Setting the field list's text raises this again: a text is cut down until
// it starts with a letter, names a field, or is empty.
void frmEditRequirement::Combos_Change(int Index) {
    guard_("Combos_Change", [&] {
        if (Index != ComboField) return;
        const std::string text = Combos[ComboField].Text();
        if (text.empty()) return;
        const bool letter = rv::IsLetter(text.substr(0, 1));
        // The field texts of the category are let through whatever they begin with, since display
        // texts need not start with a letter from a to z.
        if (m_Category != vrdeng50::gcWhen && m_Category >= vrdeng50::gcWho &&
            m_Category <= vrdeng50::gcOnWhat && !IsCategoryFieldText(text) && !letter) {
            if (!m_Requirement) rt::Raise(rt::errc::ObjectNotSet);
            RejectFieldKeystroke();
            return;
        }
        // Typing a field name has the same effect as choosing one: a type that takes no field
        // changes to type 1.
        if (letter && (TypeShows(5) || TypeShows(6))) ShowEntry(Combos[ComboType], Texts_().OperatorText(1));
    });
}

void frmEditRequirement::Combos_DropDown(int Index) {
    guard_("Combos_DropDown", [&] {
        // Remembers the field as the requirement has it before the user picks another. Commit
        // falls back on this text when a free field name is left empty.
        if (Index != ComboField || !m_Requirement) return;
        const int32_t field = m_Requirement->Field();
        if (field == 12) {
            m_SavedFieldText = m_Requirement->FieldName();
        } else if (m_Category != vrdeng50::gcWhen) {
            m_SavedFieldText = Texts_().FieldText(field);
        }
    });
}

void frmEditRequirement::Combos_GotFocus(int Index) {
    guard_("Combos_GotFocus", [&] {
        if (Index != ComboField) return;
        auto& field = Combos[ComboField];
        // Selects the whole text, so that typing replaces it.
        field.SelStart = 0;
        field.SelLength = static_cast<int32_t>(field.Text().size());
    });
}

// ---------------------------------------------------------------- the commit

void frmEditRequirement::EndEditing() {
    // After Esc or an unload the flag is false, and a deactivation that follows commits nothing.
    if (!m_Editing) return;
    Commit();
}

void frmEditRequirement::Commit() {
    auto& t = Texts_();
    const int32_t type = t.OperatorCode(Combos[ComboType].Text());
    if (type == 7 || type == 8) return;
    if (type == 0) {  // no type shown: nothing to record
        Unload();
        return;
    }
    // Checked before anything is handed over, so a missing window or requirement leaves the rule
    // unchanged.
    if (!ParentWindow || !m_Requirement) rt::Raise(rt::errc::ObjectNotSet);
    // These types record only the text; the field list plays no part.
    if (type == 5 || type == 6) {
        ParentWindow->ChangeRequirementByInOut(m_Requirement, type, Texts[TextValue].Text());
    } else if (type == 9) {
        int32_t fromDay = t.DayCode(Combos[ComboStartDay].Text());
        int32_t toDay = t.DayCode(Combos[ComboEndDay].Text());
        auto fromHour = static_cast<int16_t>(DTPickers[PickerStart].Hour());
        auto toHour = static_cast<int16_t>(DTPickers[PickerEnd].Hour());
        int16_t fromMinute = rv::RoundToQuarter(static_cast<int16_t>(DTPickers[PickerStart].Minute()));
        int16_t toMinute = rv::RoundToQuarter(static_cast<int16_t>(DTPickers[PickerEnd].Minute()));
        // A range ends with the last minute that still belongs to it. The test must follow the
        // rounding: an end of 18:05 is rounded to 18:00 and recorded as 17:59, while 18:10 becomes
        // 18:15 and stays.
        if (toMinute == 0) rv::PreviousMinute(toDay, toHour, toMinute);
        ParentWindow->ChangeRequirementByTime(m_Requirement, type, fromDay, fromHour, fromMinute, toDay,
                                              toHour, toMinute);
    } else {
        const std::string fieldText = Combos[ComboField].Text();
        const int32_t field = t.FieldCode(m_Category, fieldText);
        std::string value;
        switch (field) {
            case 5:
                value = Combos[ComboAction].Text();
                break;
            case 6:
                value = Combos[ComboObject].Text();
                break;
            case 7: {
                const std::string shown = Combos[ComboEventType].Text();
                value = rv::EventTypeValue(t.EventTypeCode(shown));
                // A typed text that matches none of the five event types is recorded as it stands.
                if (value.empty()) value = shown;
                break;
            }
            case 12:
                // ChangeRequirementByField receives just the code 12, so the name itself has to be
                // written to the requirement before that call.
                m_Requirement->FieldName(fieldText.empty() ? m_SavedFieldText : fieldText);
                value = Texts[TextValue].Text();
                break;
            default:
                value = Texts[TextValue].Text();
                break;
        }
        ParentWindow->ChangeRequirementByField(m_Requirement, type, field, value);
    }
    // Reached only when the window has taken the change. A failure above leaves the form open with
    // m_Editing still set, so Form_Activate does not overwrite the user's input.
    Unload();
}
