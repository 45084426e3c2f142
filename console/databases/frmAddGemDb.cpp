/*
 * Asks for the name, size and path of a new GEM database and has the engine create it. While the
 * user types, the change handler filters the name and size boxes and shows the broken rule in a
 * label instead of a message box. OK then runs its checks in order, database count, name, size and
 * changed path, and the first that fails ends the click with the dialog still open. When all pass,
 * Create calls the engine and closes the dialog on success. Form_Load must run first, as it
 * supplies the default path that OK compares with.
 */
#include "databases/frmAddGemDb.h"

#include <algorithm>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "core/frmOptions.h"
#include "databases/AuditWindow.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "rt/Strings.h"

namespace {

// Registers the factory during static initialisation, so that other code can open the dialog
// through its window key without including this class.
const frame::WindowRegistration registration{
    frame::wnd::AddGemDb, [] { return std::shared_ptr<ui::Form>(frmAddGemDb::instancePtr()); }};

// Plain ASCII ranges, so the result does not depend on the locale and accented letters are
// refused.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// The numeric value of the leading digits; an empty text counts as 0.
int64_t LeadingValue(const std::string& text) {
    // Reading stops at the first non-digit: "250x" gives 250 and "x250" gives 0. The cap is
    // applied at each digit, so v never exceeds 10^12 and the next multiplication by ten stays far
    // inside 64 bits, however long the text.
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = std::min<int64_t>(v * 10 + (c - '0'), 1'000'000'000'000);
    }
    return v;
}

const char* const kCreateHint =
    "Creation of GEM database failed.\r\n\r\n"
    "You can cancel the dialog and try to repeat last action.\r\n"
    "If the problem persists, then contact your Vorlane support provider.";

}  // namespace

frmAddGemDb::frmAddGemDb() : FormClass("frmAddGemDb") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAddGemDb::Design() {
    Caption = "Add GEM Database";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(5535, 3135);

    Labels[3].Caption =
        "Note: The Path value should be an existing directory on the machine where the Vorlane Database "
        "Engine is installed.";
    Labels[3].WordWrap = true;
    Labels[3].Move(120, 120, 5295, 435);
    Labels[2].Caption = "Path:";
    Labels[2].Move(120, 690, 1095, 255);
    Texts[TextPath].Move(1320, 660, 4095, 315);
    Labels[0].Caption = "Name:";
    Labels[0].Move(120, 1110, 1095, 255);
    Texts[TextName].Move(1320, 1080, 4095, 315);
    Labels[1].Caption = "Size (MB):";
    Labels[1].Move(120, 1530, 1095, 255);
    Texts[TextSize].Move(1320, 1500, 1215, 315);
    Labels[LabelRule].Caption = "";
    Labels[LabelRule].WordWrap = true;
    Labels[LabelRule].Move(120, 1920, 5295, 615);

    buttons_.Design();
    Commands[CommandHelp].Move(1575, 2640, 1215, 375);
    Commands[CommandOK].Move(2887, 2640, 1215, 375);
    Commands[CommandCancel].Move(4200, 2640, 1215, 375);

    // Tabbing starts at the name and reaches the path last, although the path is drawn above both
    // other boxes.
    SetTabOrder({&Texts[TextName], &Texts[TextSize], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp], &Texts[TextPath]});
}

void frmAddGemDb::Form_Load() {
    guard_("Form_Load", [&] {
        // Clears what an earlier showing left behind, so m_Database is null unless this showing
        // creates a database.
        m_Database.reset();
        m_LastName.clear();
        m_DefaultPath = core::App().Databases()->DefaultPath();
        Texts[TextPath].Text = m_DefaultPath;
        SelectAllText(Texts[TextName]);
    });
}

void frmAddGemDb::Form_Unload(bool&) { m_DefaultPath.clear(); }

void frmAddGemDb::SelectAllText(ui::TextBox& box) {
    // Focus comes first: Texts_GotFocus puts the caret at the end, which would undo a selection
    // made before it.
    box.TrySetFocus();
    box.SelStart = 0;
    box.SelLength = static_cast<int32_t>(box.Text().size());
}

void frmAddGemDb::Texts_GotFocus(int Index) {
    guard_.Quietly("Texts_GotFocus", [&] {
        auto& box = Texts[Index];
        box.SelStart = static_cast<int32_t>(box.Text().size());
    });
}

void frmAddGemDb::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        if (Index == TextName) {
            // The filter sets the text again, which comes back here: the rule is told once.
            if (m_NameFilterDepth == 0) m_NameRefused = false;
            // The depth tells the user's own change from those FilterName causes. Typing a blank
            // runs the handler at depth 1, and setting the cleaned text runs it again at depth 2.
            // The inner run leaves m_NameRefused alone, and the rule is shown when the depth is
            // back at 0.
            ++m_NameFilterDepth;
            try {
                FilterName();
            } catch (...) {
                // Without this step a failure would leave the depth above 0 for good, and the name
                // rule would never be shown again.
                --m_NameFilterDepth;
                throw;
            }
            if (--m_NameFilterDepth == 0 && m_NameRefused) {
                m_NameRefused = false;
                TellRule(TextName);
            }
        }
        if (Index == TextSize && FilterSize()) TellRule(TextSize);
    });
}

// Setting the text from here raises the change again, so whatever the box
// ends up with has passed the filter.
void frmAddGemDb::FilterName() {
    auto& box = Texts[TextName];
    const std::string text = box.Text;
    const auto n = static_cast<int32_t>(text.size());
    const int32_t limit = core::App().InputCheck()->MaxDatabaseNameLength();
    if (n > limit) {
        // Read before the text is replaced, as that may move the caret. One character typed too
        // many at caret 5 is dropped and the caret returns to 4; the lower bound of 0 keeps it
        // valid.
        const int32_t caret = box.SelStart;
        m_NameRefused = true;
        // m_LastName is the last text that passed, so the nested change accepts it and the
        // recursion ends.
        box.Text = m_LastName;
        box.SelStart = std::max(caret - 1, 0);
        return;
    }
    if (n == 1) {
        if (!IsLetter(text[0])) {
            m_NameRefused = true;
            box.Text = "";
            box.SelStart = 0;
        } else {
            m_LastName = text;
        }
        return;
    }
    std::string compact = text;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    if (compact != text) {
        // The caret stays behind the character it followed.
        const int32_t caret = box.SelStart;
        // Counts the blanks in front of the caret, since each one removed shifts it left by one.
        // In "ab cd" with the caret at 3, one blank precedes it, so it lands at 2 in "abcd".
        const auto before = std::count(text.begin(), text.begin() + std::min<int32_t>(caret, n), ' ');
        m_NameRefused = true;
        box.Text = compact;
        box.SelStart = caret - static_cast<int32_t>(before);
    }
    // Read again because the nested change may already have replaced the compacted text.
    const std::string now = box.Text;
    if (!std::all_of(now.begin(), now.end(), IsNameChar)) {
        m_NameRefused = true;
        box.Text = m_LastName;
        box.SelStart = static_cast<int32_t>(m_LastName.size());
    }
    // Takes the box's content, not the local copy, so a text just refused is not remembered. An
    // emptied box is remembered as empty.
    m_LastName = box.Text;
}

// Beside the boxes, without a box to close in the middle of typing.
void frmAddGemDb::TellRule(int Index) {
    if (Index == TextSize) {
        Labels[LabelRule].Caption = "The size is a whole number of megabytes: only the digits 0 to 9.";
        return;
    }
    // The same limit FilterName applies, so the text shown matches the rule enforced.
    const int32_t limit = core::App().InputCheck()->MaxDatabaseNameLength();
    Labels[LabelRule].Caption =
        "A database name starts with a letter (A to Z) and holds only letters, digits (0 to 9) and \"_\", "
        "without blanks, up to " +
        std::to_string(limit) + " characters.";
}

// Returns true when a character other than a digit was found, which is the caller's cue to show
// the rule. An empty box passes here and is refused by ClickOK.
bool frmAddGemDb::FilterSize() {
    auto& box = Texts[TextSize];
    const std::string text = box.Text;
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n; ++i) {
        if (!frmOptions::IsDigit(text.substr(static_cast<size_t>(i), 1))) {
            box.Text = text.substr(0, static_cast<size_t>(n - 1));
            box.SelStart = n - 1;
            return true;
        }
    }
    return false;
}

void frmAddGemDb::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            if (Index == CommandOK) ClickOK();
        },
        [&] {
            // An exception skips the matching EndHourglass, so the wait cursor is cancelled here
            // before the name is selected for another try.
            core::CancelHourglass();
            SelectAllText(Texts[TextName]);
        });
}

void frmAddGemDb::ClickOK() {
    auto& app = core::App();
    const int32_t maximum = app.InputCheck()->MaxDatabases();
    // Reaching the maximum already refuses: with a maximum of 5, a count of 4 lets one more
    // through and a count of 5 does not. Unit tests get the refusal without the message.
    if (app.Databases()->GemDbCount() >= maximum) {
        if (!app.UnitTestMode()) ErrorFeedback::ShowFeedback(90, "((par)" + std::to_string(maximum) + ")");
        return;
    }
    if (Texts[TextName].Text().empty()) {
        ui::MsgBox("First enter a database name.", ui::vbExclamation, Caption());
        SelectAllText(Texts[TextName]);
        return;
    }
    // An empty size and "0" both evaluate to 0 and stop here.
    if (LeadingValue(Texts[TextSize].Text) <= 0) {
        ui::MsgBox("First enter a valid database size.", ui::vbExclamation, Caption());
        SelectAllText(Texts[TextSize]);
        return;
    }
    if (Texts[TextPath].Text() != m_DefaultPath) {
        const int answer = ui::MsgBox(
            "The supplied directory must be an existing directory on the machine where the Database Engine "
            "is installed.\r\nAre you sure you want to change the default database path?",
            ui::vbYesNo + ui::vbQuestion, Caption());
        // No puts the default path back and ends the click, so nothing is created until OK is
        // pressed again. Yes carries on with the path as typed.
        if (answer == ui::vbNo) {
            Texts[TextPath].Text = m_DefaultPath;
            SelectAllText(Texts[TextName]);
            return;
        }
    }
    Create();
}

void frmAddGemDb::Create() {
    core::Hourglass("Creating new GEM database...");
    // The audit timer is held off while the engine works. Both ways out below switch it back on,
    // except in unit test mode, where it stays off.
    databases::ToggleAuditTimer(1, false);
    try {
        std::string name = rt::Trim(Texts[TextName].Text());
        // m_Database is assigned once Add has returned, so a failed creation leaves it null.
        m_Database = core::App().Databases()->Add(name, Texts[TextSize].Text, Texts[TextPath].Text);
    } catch (...) {
        // Handled here and not passed on, so the user gets the creation hint instead of the
        // general handler in Commands_Click. The dialog stays open with its entries for a retry or
        // Cancel.
        rt::CaptureCurrentException();
        guard_.Report(
            "Commands_Click-OnErrorCreate",
            {.caption = Caption(), .style = ui::vbCritical, .showInternal = true, .hint = kCreateHint});
        core::CancelHourglass();
        databases::ToggleAuditTimer(1, !PublicsVrdgui::IsUnitTestMode());
        return;
    }
    databases::ToggleAuditTimer(1, !PublicsVrdgui::IsUnitTestMode());
    core::EndHourglass();
    Unload();
}
