#include "frame/frmSplash.h"

#include "core/ErrorFeedback.h"
#include "core/KbxCat.h"
#include "frame/FrameServices.h"
#include "frame/Main.h"
#include "frame/frmMain.h"

namespace {

void RemoveFirst(std::string& s, char c) {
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
    Frames[0].Move(150, 60, 7080, 4000);
    Images[0].MoveInto(Frames[0], 240, 240, 2400, 3300);
    Images[0].Picture = ui::Picture{"splash", 0, 2400, 3300};
    for (int i : {0, 2}) {
        Labels[i].Container = &Frames[0];
        Labels[i].AutoSize = true;
        Labels[i].Alignment = 1;
    }
    Labels[0].Caption = "version ";
    Labels[0].Move(3000, 2700);
    Labels[2].Caption = "\xC2\xA9 ";
    Labels[2].Move(3000, 3100);
    Timers[0].Interval = kInterval;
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
        frame::Feedback(66, {}, ui::vbInformation,
                        std::string(frame::kFrameCaption) + " Command Line Options");
        Unload();
        frame::EndProgram();
        return true;
    });
    if (helpShown) return;
    FirstActivation = true;
    guard_("Form_Load", [&] { Labels[0].Caption = ""; });
    try {
        frmMain::instance().Load();
    } catch (...) {
        rt::CaptureCurrentException();
        if (!frame::ProgramEnded()) guard_.Report("Form_Load");
    }
}

void frmSplash::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    guard_("Form_Activate", [&] {
        KbxCat cat;
        Labels[0].Caption = "version " + VersionText();
        Labels[2].Caption = Labels[2].Caption() + cat.BuildDate().substr(0, 4);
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
        if (Index == 0) CloseSplash();
    });
}

void frmSplash::CloseSplash() {
    rt::IgnoringFailure([&] {
        Timers[0].Enabled = false;
        if (frame::ProgramEnded()) return;
        frmMain::instance().Show();
    });
}
