/*
 * Moves five settings between the engine and a dialog. Form_Load takes hold of the engine's
 * settings object, the first activation fills the controls from it, OK sends them through Save,
 * and unloading lets the object go. Text is checked twice: Texts_Change limits characters and
 * length during typing, and Save checks the range before it writes. A refused value goes to
 * ShowInvalidValue, which puts the stored one back and leaves the dialog open. The event handlers
 * run inside guard_, under their own names.
 */
#include "core/frmOptions.h"

#include <algorithm>

#include "core/ErrorFeedback.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "engine/Application.h"
#include "engine/Settings.h"
#include "rt/Convert.h"
#include "rt/Strings.h"

namespace {

constexpr int32_t kHelpContext = helptopic::General;

}  // namespace

// The frame opens this dialog by its class name.
static const frame::WindowRegistration registration{
    "frmOptions", [] { return std::shared_ptr<ui::Form>(frmOptions::instancePtr()); }};

// Each control array raises one event carrying the control's index, so a single handler serves the
// whole array and picks the box by that index.
frmOptions::frmOptions() : FormClass("frmOptions") {
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Checks.on.Click = [this](int i) { Checks_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmOptions::Design() {
    Caption = "Options";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(4815, 3915);

    Frames[0].Caption = "View Settings";
    Frames[0].Move(120, 120, 4575, 1095);
    Frames[1].Caption = "Logging";
    Frames[1].Move(120, 1320, 4575, 1095);
    Frames[2].Caption = "Preferences";
    Frames[2].Move(120, 2520, 4575, 735);

    Labels[0].Caption = "&Automatic updates every:";
    Labels[0].MoveInto(Frames[0], 240, 360, 2055, 255);
    Texts[TextUpdateInterval].MoveInto(Frames[0], 2400, 315, 495, 285);
    Labels[1].Caption = "minute(s)";
    Labels[1].MoveInto(Frames[0], 3000, 360, 1215, 255);
    Checks[CheckThreshold].Caption = "&Threshold Load Schedule frequency ";
    Checks[CheckThreshold].MoveInto(Frames[0], 240, 720, 4095, 255);

    Labels[2].Caption = "&Keep:";
    Labels[2].MoveInto(Frames[1], 240, 360, 2055, 255);
    Texts[TextKeepSessionFiles].MoveInto(Frames[1], 2400, 315, 495, 285);
    Labels[3].Caption = "session file(s)";
    Labels[3].MoveInto(Frames[1], 3000, 360, 1455, 255);
    Checks[CheckErrorReporting].Caption = "&Enable error reporting";
    Checks[CheckErrorReporting].MoveInto(Frames[1], 240, 720, 4095, 255);

    Labels[4].Caption = "&Logon timeout:";
    Labels[4].MoveInto(Frames[2], 240, 360, 2055, 255);
    Texts[TextLogonTimeout].MoveInto(Frames[2], 2400, 315, 495, 285);
    Labels[5].Caption = "second(s)";
    Labels[5].MoveInto(Frames[2], 3000, 360, 1215, 255);

    buttons_.Design();
    Commands[CommandOK].Move(1200, 3420, 1095, 375);
    Commands[CommandCancel].Move(2400, 3420, 1095, 375);
    Commands[CommandHelp].Move(3600, 3420, 1095, 375);

    // Tab order: each label before its box, the boxes in the order shown.
    SetTabOrder({&Labels[0], &Texts[TextUpdateInterval], &Labels[1], &Checks[CheckThreshold], &Labels[2],
                 &Texts[TextKeepSessionFiles], &Labels[3], &Checks[CheckErrorReporting], &Labels[4],
                 &Texts[TextLogonTimeout], &Labels[5], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

// A logon timeout of 0 is refused, while the other two boxes accept 0.
int32_t frmOptions::Minimum(int index) { return index == TextLogonTimeout ? 1 : 0; }

int32_t frmOptions::Maximum(int index) {
    switch (index) {
        case TextUpdateInterval:
            return 60;
        case TextKeepSessionFiles:
            return 20;
        default:
            return 999;
    }
}

// The number of characters a box may hold, which must stay in step with Maximum: 60 and 20 need
// two, 999 needs three. An update interval of 75 fits this limit and is refused only by the range
// check in Save.
int32_t frmOptions::Limit(int index) { return index == TextLogonTimeout ? 3 : 2; }

// The object is held from Form_Load to Form_Unload. Outside that span this raises an error instead
// of dereferencing a null pointer.
vrdeng50::clsSettings& frmOptions::Settings() const {
    if (!settings_) rt::Raise(rt::errc::ObjectNotSet);
    return *settings_;
}

// Asks the engine at the moment of the call, so a refused box gets back the value in force now,
// not the one seen when the dialog opened.
int32_t frmOptions::StoredValue(int index) const {
    switch (index) {
        case TextUpdateInterval:
            return Settings().AutomaticUpdateInterval();
        case TextKeepSessionFiles:
            return Settings().KeepSessionFiles();
        default:
            return Settings().LogonTimeout();
    }
}

// Compares as strings, so it is meant for one character at a time; an empty text sorts before "0"
// and gives false.
bool frmOptions::IsDigit(const std::string& ch) { return ch >= "0" && ch <= "9"; }

void frmOptions::Form_Load() {
    guard_("Form_Load", [&] {
        settings_ = core::App().Settings();
        firstActivation_ = true;
    });
}

void frmOptions::Form_Activate() {
    guard_("Form_Activate", [&] {
        // A form can be activated again, for instance when a message box over it closes. Filling
        // the controls a second time would discard what the user has typed.
        if (!firstActivation_) return;
        firstActivation_ = false;
        auto& settings = Settings();
        Texts[TextKeepSessionFiles].Text = std::to_string(settings.KeepSessionFiles());
        Checks[CheckErrorReporting].Value = settings.ErrorReporting() ? ui::vbChecked : ui::vbUnchecked;
        Texts[TextUpdateInterval].Text = std::to_string(settings.AutomaticUpdateInterval());
        // Ticked when the threshold applies: set grey, which the click turns into ticked.
        Checks[CheckThreshold].Value =
            settings.ThresholdLoadScheduleFrequency() ? ui::vbUnchecked : ui::vbGrayed;
        Texts[TextLogonTimeout].Text = std::to_string(settings.LogonTimeout());
    });
}

void frmOptions::Form_Unload(bool&) {
    guard_("Form_Unload", [&] { settings_.reset(); });
}

void frmOptions::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        auto& box = Texts[Index];
        std::string text = box.Text;
        int32_t length = rt::Len(text);
        // Cuts one character from the end: in a two-character box "123" becomes "12". The text and
        // length are read again because the digit check below works on the shortened text.
        if (length > Limit(Index)) {
            box.Text = rt::Left(text, length - 1);
            text = box.Text;
            length = rt::Len(text);
        }
        // One character that is no digit is enough to drop the last one, so typing "x" after "4"
        // leaves "4". The caret is then put behind the remaining text, and the loop stops because
        // its length no longer matches the box.
        for (int32_t i = 1; i <= length; ++i) {
            if (!IsDigit(rt::Mid(text, i, 1))) {
                box.Text = rt::Left(text, length - 1);
                box.SelStart = rt::Len(box.Text());
                break;
            }
        }
    });
}

void frmOptions::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        auto& box = Texts[Index];
        box.SelStart = rt::Len(box.Text());
    });
}

void frmOptions::Checks_Click(int Index) {
    guard_("Checks_Click", [&] {
        // Grey is the state Form_Activate assigns for a stored flag of false. It becomes a tick
        // here, and Save reads a tick back as false.
        if (Index == CheckThreshold && Checks[CheckThreshold].Value == ui::vbGrayed)
            Checks[CheckThreshold].Value = ui::vbChecked;
    });
}

void frmOptions::ShowInvalidValue(int Index) {
    if (!PublicsVrdgui::IsUnitTestMode()) {
        int32_t style = ui::vbOKOnly;
        // The message takes the two bounds as parameters, lowest first: the logon timeout gives
        // "(par)1(par)999".
        std::string par = "(par)" + std::to_string(Minimum(Index)) + "(par)" + std::to_string(Maximum(Index));
        std::string title = "Invalid Value";
        ErrorFeedback::ShowFeedback(57, par, style, title);
    }
    auto& box = Texts[Index];
    box.TrySetFocus();
    // The refused text is replaced, not kept for correction: typing 0 over a stored timeout of 30
    // shows 30 again, with the caret behind it.
    box.Text = std::to_string(StoredValue(Index));
    box.SelStart = rt::Len(box.Text());
}

// Each field is written as soon as it passes, in the order session files, error reporting, update
// interval, threshold, logon timeout. A refusal ends the run, so a bad logon timeout leaves the
// four settings before it already written.
bool frmOptions::Save() {
    auto& s = Settings();
    auto valueOf = [this](int index, int32_t& value) {
        // An empty box or one holding anything but digits is no value: it is refused,
        // never taken as 0.
        const std::string text = Texts[index].Text();
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return c >= '0' && c <= '9';
        });
        // The range is checked on the double, before the cast: a long run of digits such as
        // 99999999999 is refused as too large and does not overflow the 32-bit integer.
        double v = digits ? rt::Val(text) : -1;
        if (!digits || v < Minimum(index) || v > Maximum(index)) {
            ShowInvalidValue(index);
            return false;
        }
        value = static_cast<int32_t>(v);
        return true;
    };
    int32_t value = 0;

    if (!valueOf(TextKeepSessionFiles, value)) return false;
    // The setter is called only for a changed value, here and for the fields below, so OK on an
    // untouched dialog writes nothing.
    if (value != s.KeepSessionFiles()) s.KeepSessionFiles(value);

    bool reporting = Checks[CheckErrorReporting].Value == ui::vbChecked;
    if (reporting != s.ErrorReporting()) s.ErrorReporting(reporting);

    if (!valueOf(TextUpdateInterval, value)) return false;
    if (value != s.AutomaticUpdateInterval()) s.AutomaticUpdateInterval(value);

    // The box shows the opposite of the stored flag: unticked writes true, ticked writes false.
    // This has to mirror the assignment in Form_Activate, or opening the dialog and pressing OK
    // would flip the setting.
    bool threshold = Checks[CheckThreshold].Value == ui::vbUnchecked;
    if (threshold != s.ThresholdLoadScheduleFrequency()) s.ThresholdLoadScheduleFrequency(threshold);

    if (!valueOf(TextLogonTimeout, value)) return false;
    if (value != s.LogonTimeout()) s.LogonTimeout(value);
    return true;
}

void frmOptions::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        // The shared button handler sees the click first, and OK reaches Save only when that
        // handler returns false. The dialog then closes only if Save accepted every field.
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandOK && Save()) Unload();
    });
}
