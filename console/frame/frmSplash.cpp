/*
 * Puts up the start window and loads the main frame behind it. Form_Load either shows the command
 * line help and ends the program, or sets FirstActivation and loads the frame; the first
 * activation then fills in the version and year. The timer, clicks and keys all end in
 * CloseSplash, which shows the frame.
 */
#include "frame/frmSplash.h"

#include "core/ErrorFeedback.h"
#include "core/KbxCat.h"
#include "frame/FrameServices.h"
#include "frame/Main.h"
#include "frame/frmMain.h"

namespace {

void RemoveFirst(std::string& s, char c) {
    // Only the first match goes: removing 'v' from "v1.2v" leaves "1.2v".
    auto pos = s.find(c);
    if (pos != std::string::npos) s.erase(pos, 1);
}

}  // namespace

frmSplash::frmSplash() : FormClass("frmSplash") {
    Timers.on.Timer = [this](int i) { Timers_Timer(i); };
    // The picture and the texts cover the window: a click on them is a click on the splash.
    Frames.on.Click = [this](int) { Form_Click(); };
    Images.on.Click = [this](int) { Form_Click(); };
    Labels.on.Click = [this](int) { Form_Click(); };
}

void frmSplash::Design() {
    BorderStyle = 3;
    ControlBox = false;
    ShowInTaskbar = false;
    KeyPreview = true;  // every key hands over, Enter and Esc included
    Width = 7380;
    Height = 4245;
    Frames[FrameBody].Move(150, 60, 7080, 4000);
    Images[ImageSplash].MoveInto(Frames[FrameBody], 240, 240, 2400, 3300);
    Images[ImageSplash].Picture = ui::Picture{"splash", 0, 2400, 3300};
    for (int i : {0, 2}) {
        Labels[i].Container = &Frames[FrameBody];
        Labels[i].AutoSize = true;
        Labels[i].Alignment = 1;
    }
    Labels[LabelVersion].Caption = "version ";
    Labels[LabelVersion].Move(3000, 2700);
    Labels[LabelCopyright].Caption = "\xC2\xA9 ";
    Labels[LabelCopyright].Move(3000, 3100);
    Timers[TimerClose].Interval = kInterval;
}

std::string frmSplash::VersionText() {
    std::string v = KbxCat().ApplicVersion();
    RemoveFirst(v, 'v');
    RemoveFirst(v, 'V');
    return v;
}

void frmSplash::Form_Load() {
    // The help shown: the program ends here.
    const bool helpShown = guard_("Form_Load", [&] {
        if (!frame::CommandLineHas("/H") && !frame::CommandLineHas("?")) return false;
        // The box stays alone until it is answered: no hand-over to the frame meanwhile.
        Timers[TimerClose].Enabled = false;
        frame::Feedback(66, {}, ui::vbInformation,
                        std::string(frame::kFrameCaption) + " Command Line Options");
        Unload();
        frame::EndProgram();
        return true;
    });
    if (helpShown) return;
    // Set before the frame loads, so the flag is ready for whichever activation comes first.
    FirstActivation = true;
    guard_("Form_Load", [&] { Labels[LabelVersion].Caption = ""; });
    try {
        frmMain::instance().Load();
    } catch (...) {
        rt::CaptureCurrentException();
        // A load that failed because the program has already ended is not reported.
        if (!frame::ProgramEnded()) guard_.Report("Form_Load");
    }
}

void frmSplash::Form_Activate() {
    // The year is appended to the caption, so a second run would show it twice.
    if (!FirstActivation) return;
    FirstActivation = false;
    guard_("Form_Activate", [&] {
        KbxCat cat;
        Labels[LabelVersion].Caption = "version " + VersionText();
        // Takes the first four characters of the build date as the year.
        Labels[LabelCopyright].Caption = Labels[LabelCopyright].Caption() + cat.BuildDate().substr(0, 4);
    });
}

void frmSplash::Form_Click() {
    guard_("Form_Click", [&] { CloseSplash(); });
}

void frmSplash::Form_KeyPress(int&) {
    guard_("Form_KeyPress", [&] { CloseSplash(); });
}

void frmSplash::Timers_Timer(int Index) {
    guard_("Timers_Timer", [&] {
        if (Index == TimerClose) CloseSplash();
    });
}

void frmSplash::CloseSplash() {
    rt::IgnoringFailure([&] {
        // Stopped first, since a timer keeps ticking and would call this again.
        Timers[TimerClose].Enabled = false;
        // Once the program has ended, asking for the frame's instance could bring it back.
        if (frame::ProgramEnded()) return;
        frmMain::instance().Show();
    });
}
