/*
 * Asks for a date and time and gets the automatic policy for that moment from the application.
 * Loading resets the result and takes the current time as the moment, and the first activation
 * copies it into the pickers. OK checks the chosen moment, stores the policy in autoPolicy_ and
 * closes the form; Cancel sets cancelled_ and closes it without fetching. Both results stay in the
 * form until the next load clears them.
 */
#include "databases/frmSelectAutoPolicy.h"

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "databases/MomentOrder.h"
#include "databases/SimulatedError.h"
#include "engine/Helpers.h"
#include "rt/DateTime.h"
#include "rt/Format.h"

namespace {

// Built at program start, it ties the window's identifier to a function that hands out the shared
// form when called.
const frame::WindowRegistration registration{
    frame::wnd::SelectAutoPolicy,
    [] { return std::shared_ptr<ui::Form>(frmSelectAutoPolicy::instancePtr()); }};

}  // namespace

frmSelectAutoPolicy::frmSelectAutoPolicy() : FormClass("frmSelectAutoPolicy") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmSelectAutoPolicy::Design() {
    Caption = "Select Automatic Policy";
    BorderStyle = 3;
    HelpContextID = kHelpContext;
    SetClientSize(4920, 1380);
    Labels[0].Caption = "Date:";
    Labels[0].Move(120, 180, 495, 255);
    DTPickers[PickerDate].Format = ui::dtpLongDate;
    DTPickers[PickerDate].Move(660, 135, 2655, 315);
    Labels[8].Caption = "at";
    Labels[8].Move(3420, 180, 255, 255);
    DTPickers[PickerTime].Format = ui::dtpCustom;
    DTPickers[PickerTime].CustomFormat = "HH:mm";
    DTPickers[PickerTime].Move(3735, 135, 1065, 315);
    buttons_.Design();
    Commands[CommandOK].Move(1260, 780, 1095, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].Move(2475, 780, 1095, 375);
    Commands[CommandHelp].Move(3705, 780, 1095, 375);
    SetTabOrder({&DTPickers[PickerDate], &DTPickers[PickerTime], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

// The start handlers note the simulated error and go on.
void frmSelectAutoPolicy::Form_Initialize() {
    guard_.Quietly("Form_Initialize", [] { databases::SimulatedErrorPreamble(); });
}

void frmSelectAutoPolicy::Form_Load() {
    guard_.Quietly("Form_Load", [] { databases::SimulatedErrorPreamble(); });
    // A separate block, so an error raised in the one above does not stop these resets.
    guard_.Quietly("Form_Load", [&] {
        firstActivation_ = true;
        cancelled_ = false;
        autoPolicy_.reset();
        m_PolicyDate = rt::Now();
    });
}

void frmSelectAutoPolicy::Form_Activate() {
    guard_.Quietly("Form_Activate", [] { databases::SimulatedErrorPreamble(); });
    guard_.Quietly("Form_Activate", [&] {
        // Only the first activation fills the pickers; a later one would overwrite what the user
        // has entered.
        if (!firstActivation_) return;
        firstActivation_ = false;
        DTPickers[PickerDate].Value = rt::DateOnly(m_PolicyDate);
        DTPickers[PickerTime].Value = rt::TimeOnly(m_PolicyDate);
    });
}

void frmSelectAutoPolicy::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            databases::SimulatedErrorPreamble();
            // Standard buttons such as Help end here; OK and Cancel must not be taken by this
            // call, or the cases below would not run.
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CommandOK:
                    TakeMoment();
                    break;
                case CommandCancel:
                    cancelled_ = true;
                    Unload();
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

// OK: the moment of the pickers (seconds 0), from EarliestDate to now, both included.
void frmSelectAutoPolicy::TakeMoment() {
    // The day comes from one picker and the time from the other. Dropping the seconds keeps the
    // preset moment valid: 14:37:25 becomes 14:37:00, which is not later than now.
    rt::Date date = DTPickers[PickerDate].Value;
    rt::Date time = DTPickers[PickerTime].Value;
    m_PolicyDate =
        rt::MakeDate(rt::Year(date), rt::Month(date), rt::Day(date), rt::Hour(time), rt::Minute(time), 0);
    auto& app = core::App();
    rt::Date earliest = app.InputCheck()->EarliestDate();
    // All three moments go through MomentKey, so they are compared on the same terms. At 14:37:25,
    // a choice of 14:38 today is refused.
    const double moment = databases::MomentKey(m_PolicyDate);
    if (moment < databases::MomentKey(earliest) || moment > databases::MomentKey(rt::Now())) {
        // In unit test mode no message box opens, as nobody would be there to close it. Either way
        // the form stays open and no policy is fetched.
        if (!PublicsVrdgui::IsUnitTestMode())
            ui::MsgBox("Please enter a date between " + rt::ShownDate(earliest, rt::Shown::ShortDate) +
                           " and the current date and time.",
                       ui::vbExclamation, Caption());
        DTPickers[PickerDate].TrySetFocus();
        return;
    }
    // If fetching the policy throws, EndHourglass is skipped; the last function given to guard_ in
    // Commands_Click then removes the hourglass.
    core::Hourglass("Getting Automatic Policy from Vorlane Server...");
    autoPolicy_ = app.GetAutomaticPolicy(m_PolicyDate);
    core::EndHourglass();
    Unload();
}
