/*
 * Shows the server's export schedule in a dialog and stores it when the user changed it. Loading
 * creates an empty working copy, and the first activation fills it and the boxes from the server's
 * object. The schedule editor changes the same working copy, while path and age stay in their
 * boxes until Save reads them. Only Save writes to the server's object, and unloading drops the
 * working copy.
 */
#include "schedules/frmExportSchedule.h"

#include "contracts/Schedules.h"
#include "core/BusyStack.h"
#include "core/HelpTopics.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "schedules/ScheduleEditorForm.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace {

constexpr int32_t kHelpContext = helptopic::ExportSchedule;

}  // namespace

// The frame's Tools > Set Export Schedule... opens the dialog by its class name.
static const frame::WindowRegistration registration{
    frame::wnd::ExportSchedule, [] { return std::shared_ptr<ui::Form>(frmExportSchedule::instancePtr()); }};

frmExportSchedule::frmExportSchedule() : FormClass("frmExportSchedule") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmExportSchedule::Design() {
    Caption = "Export Schedule";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(6000, 1995);

    Labels[0].Caption = " Export schedule:";
    Labels[0].Move(120, 165, 1815, 255);
    auto& text = Texts[TextSchedule];
    text.Move(1980, 120, 2655, 315);
    // The box only displays text derived from the working copy. Save never reads it, so typing
    // here would have no effect.
    text.Locked = true;
    text.TabStop = false;
    text.BackColor = static_cast<int32_t>(0x8000000F);
    Commands[CmdSetSchedule].Caption = "&Set Schedule...";
    Commands[CmdSetSchedule].Move(4755, 105, 1125, 345);

    Labels[1].Caption = " Export &path:";
    Labels[1].Move(120, 585, 1815, 255);
    Texts[TextPath].Move(1980, 540, 3900, 315);

    Labels[2].Caption = " &Export data older than:";
    Labels[2].Move(120, 1005, 1815, 255);
    Texts[TextAge].Move(1980, 960, 615, 315);
    Labels[3].Caption = "days";
    Labels[3].Move(2715, 1005, 735, 255);

    buttons_.Design();
    // The lefts are 2445, 3615 and 4785, so the last button ends at 5880, 120 short of the client
    // width. The loop covers indexes 0 to 2; the Set Schedule button is placed beside its box
    // above.
    for (int c = CmdOK; c <= CmdHelp; ++c) Commands[c].Move(2445 + 1170 * c, 1500, 1095, 375);

    // Each label stands directly before its box, because the access key of a label moves the focus
    // to the next control in the tab order.
    SetTabOrder({&Labels[0], &Texts[TextSchedule], &Commands[CmdSetSchedule], &Labels[1], &Texts[TextPath],
                 &Labels[2], &Texts[TextAge], &Labels[3], &Commands[CmdOK], &Commands[CmdCancel],
                 &Commands[CmdHelp]});
}

void frmExportSchedule::Form_Load() {
    guard_("Form_Load", [&] {
        firstActivation_ = true;
        working_ = std::make_shared<vrdeng50::clsSchedule>();
    });
}

void frmExportSchedule::Form_Activate() {
    // Activation can happen again while the dialog is open; loading again would overwrite the
    // user's edits with the server's values.
    if (!firstActivation_) return;
    // Each step has its own guard, so if reading the path fails, for example, the age is still
    // shown. The flag is cleared first, so a failed load is not repeated at the next activation.
    guard_("Form_Activate", [&] { firstActivation_ = false; });
    guard_("Form_Activate", [&] {
        core::Hourglass("Loading Export schedule...");
        working_->CopyFrom(*core::App().ExportSchedule());
        core::EndHourglass();
    });
    guard_("Form_Activate", [&] { Texts[TextSchedule].Text = PublicsVrdgui::ScheduleToStr(working_); });
    guard_("Form_Activate", [&] { Texts[TextPath].Text = working_->ExportPath(); });
    guard_("Form_Activate", [&] { Texts[TextAge].Text = std::to_string(working_->ExportAge()); });
}

void frmExportSchedule::Form_Unload(bool&) { working_.reset(); }

void frmExportSchedule::SetSchedule() {
    const bool classic = core::App().Settings()->ClassicMode();
    // The two editors are different classes, so the cast gives both branches the common interface
    // pointer.
    frame::IScheduleEditor* editor =
        classic ? static_cast<frame::IScheduleEditor*>(&frmSchedule::instance()) : &frmRecurrence::instance();
    // The editor gets the shared pointer itself, so what its OK writes is in working_ when
    // OpenModal returns. After a cancel the text box is left as it was.
    editor->SetSchedule(working_);
    editor->SetOption(vrdeng50::sptExport);
    editor->Window().Caption = classic ? "Export Schedule" : "Set Export Schedule";
    frame::OpenModal(editor->Window(), this);
    if (!editor->Cancelled()) Texts[TextSchedule].Text = PublicsVrdgui::ScheduleToStr(working_);
}

void frmExportSchedule::Save() {
    if (!working_) rt::Raise(rt::errc::ObjectNotSet);
    // The age is converted before the server's object is touched, so a number too large for 32
    // bits raises while that object is still unchanged.
    working_->ExportAge(schedules::WholeNumber(Texts[TextAge].Text()));
    working_->ExportPath(Texts[TextPath].Text());
    auto server = core::App().ExportSchedule();
    if (!working_->IsEqual(*server)) {
        core::Hourglass("Saving Export schedule...");
        // From here the server's object equals the working copy. If it stayed so after a failed
        // Save, the next OK would find no difference and skip storing.
        server->CopyFrom(*working_);
        try {
            server->Save();
        } catch (...) {
            // The server's object takes back what is stored, so a second OK stores again.
            rt::IgnoringFailure([&] { server->Refresh(); });
            // Passing the error on keeps Commands_Click from reaching Unload, so the dialog stays
            // open with the edits.
            throw;
        }
        core::EndHourglass();
    }
}

void frmExportSchedule::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;
            switch (Index) {
                case CmdOK:
                    Save();
                    Unload();
                    break;
                case CmdSetSchedule:
                    SetSchedule();
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}
