#include "core/frmError.h"

#include <algorithm>

#include "core/ErrorFeedback.h"
#include "core/EventGuard.h"
#include "core/Shell.h"
#include "os/Help.h"
#include "rt/Error.h"
#include "ui/Screen.h"

frmError::frmError() : FormClass("frmError") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Labels.on.Click = [this](int i) { Labels_Click(i); };
}

void frmError::Design() {
    Caption = "";
    SetFixedDialog();
    ControlBox = false;

    Images[ImageIcon].Move(kIconLeft, kIconTop, kIconSize, kIconSize);

    Labels[LabelMessage].Move(kMessageLeft, kMessageTop);
    Labels[LabelMessage].AutoSize = true;
    Labels[LabelMessage].Caption = "Error:";

    Labels[LabelLink].AutoSize = true;
    Labels[LabelLink].Caption = "email: " + ErrorFeedback::SupportMailAddress();
    Labels[LabelLink].ToolTipText = "Contact us";
    Labels[LabelLink].MousePointer = 99;  // the hand

    Commands[CommandHelp].Caption = "Help";
    Commands[CommandOK].Caption = "OK";
    Commands[CommandOK].Default = true;
    Commands[CommandOK].Cancel = true;
    for (int i : {0, 1}) {
        Commands[i].Width = kButtonWidth;
        Commands[i].Height = kButtonHeight;
    }
    // OK first: Enter on the dialog as it opens closes it.
    SetTabOrder({&Commands[CommandOK], &Commands[CommandHelp]});
    LayOut();
}

void frmError::ErrorMessage(const std::string& text, int32_t style, int32_t helpContext) {
    if (text.empty()) {
        rt::IgnoringFailure([&] { Unload(); });
        return;
    }
    message_ = text;
    Labels[LabelMessage].WordWrap = false;
    Labels[LabelMessage].AutoSize = true;
    // A long path keeps its start and end: the dialog stays on the screen.
    Labels[LabelMessage].Caption = ui::ShortenLongRuns(text);
    int32_t picture = style == ui::vbCritical ? 2 : style == ui::vbExclamation ? 1 : 0;
    if (picture != 0) {
        // Without its picture the dialog still shows the error.
        rt::IgnoringFailure([&] {
            Images[ImageIcon].Picture = ErrorFeedback::CurrentErrorPathFrame().ErrorPicture(picture);
        });
    }
    if (helpContext != 0) HelpContextID = helpContext;
    // Its Help shows the page of the window the error came from when the message has none.
    origin_ = 0;
    if (ui::Form* origin = ui::Screen().ActiveForm(); origin && origin != this) {
        const ui::Control* focus = origin->ActiveControl();
        origin_ = focus && focus->HelpContextID.Raw() != 0 ? focus->HelpContextID.Raw()
                                                           : origin->HelpContextID.Raw();
    }
    rt::Err().Clear();
    LayOut();
}

namespace {
// The dialog's own failures are traced only: it is the error path's last step.
const core::EventGuard kGuard{"frmError"};
}  // namespace

void frmError::LayOut() {
    ui::CommandButton& help = Commands[CommandHelp];
    ui::CommandButton& ok = Commands[CommandOK];
    ui::Label& link = Labels[LabelLink];
    ui::Label& message = Labels[LabelMessage];

    // Sized in the metrics the view draws it with, so that every line shows; never
    // wider than two thirds of the screen (a longer message wraps), never taller
    // than the screen leaves (the lines that do not fit give way to "…").
    std::string text = message.Caption();
    const int32_t lineHeight = ui::ShownTextHeight(message, "X");
    const int32_t widest = ui::Screen().Width() * 2 / 3 - message.Left() - 150;
    int32_t textWidth = ui::ShownTextWidth(message, text);
    int32_t lines = ui::ShownTextHeight(message, text) / std::max(1, lineHeight);
    const bool wraps = widest > 0 && textWidth > widest;
    if (wraps) {
        textWidth = widest;
        lines = ui::ShownTextLines(message, text, widest);
    }
    const int32_t below = 150 + link.Height() + 150 + ok.Height() + 405 + 150;
    const int32_t fitting =
        (ui::Screen().AvailableHeight() - message.Top() - below) / std::max(1, lineHeight);
    if (lines > fitting && fitting >= 2) {
        // Whole lines of the text are kept while they fit, the last place says "…".
        std::string kept;
        size_t start = 0;
        for (int32_t n = 0; n + 1 < fitting && start < text.size(); ++n) {
            size_t end = text.find('\n', start);
            std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            if (wraps && ui::ShownTextLines(message, line, widest) + n + 1 > fitting) break;
            if (wraps) n += ui::ShownTextLines(message, line, widest) - 1;
            kept += line;
            start = end == std::string::npos ? text.size() : end + 1;
        }
        text = kept + "\xE2\x80\xA6";
        lines = fitting;
        message.Caption = text;
    }
    // A label that does not wrap draws each line whole (the view wraps one that is not sized to fit).
    message.AutoSize = !wraps;
    message.WordWrap = wraps;
    message.Width = textWidth;
    message.Height = lines * lineHeight;

    int32_t width = std::max(ok.Width() + help.Width() + 100 + 300, message.Left() + message.Width() + 150);
    Width = width;
    link.Top = message.Top() + message.Height() + 150;
    help.Top = link.Top() + link.Height() + 150;
    ok.Top = help.Top();
    ok.Left = width / 2 - ok.Width() - 50;
    help.Left = width / 2 + 50;
    Height = ok.Top() + ok.Height() + 405 + 150;
    link.Left = (width - link.Width()) / 2;
}

void frmError::Commands_Click(int index) {
    try {
        switch (index) {
            case CommandHelp:
                ui::ShowHelp(HelpRequestFor(os::Help().BoxContext(HelpContextID.Raw(), origin_)));
                break;
            case CommandOK:
                Hide();
                Unload();
                break;
            default:
                break;
        }
    } catch (...) {
        rt::CaptureCurrentException();
        kGuard.TraceOnly("Commands_Click");
        rt::IgnoringFailure([&] { Unload(); });
    }
}

void frmError::Labels_Click(int index) {
    if (index != LabelLink) return;
    try {
        int32_t code = PublicsVrdgui::SendMailTo(ErrorFeedback::SupportMailAddress(),
                                                 PublicsVrdgui::GetMailSubject(1), message_, "");
        // Nothing took the mail link: there is no mail program.
        if (code <= 32) rt::Raise(code, "frmError", PublicsVrdgui::ShellExecuteErrMsg(code));
    } catch (...) {
        rt::CaptureCurrentException();
        kGuard.TraceOnly("Labels_Click");
        rt::IgnoringFailure([&] { ErrorFeedback::ShowFeedback(3, "", 0, ""); });
    }
}

void frmError::Form_Unload(bool&) { message_.clear(); }
