#include "frame/frmAbout.h"

#include "core/KbxCat.h"
#include "core/PublicsVrdgui.h"
#include "core/Shell.h"
#include "engine/Engine.h"
#include "frame/FrameServices.h"
#include "os/Shell.h"
#include "rt/Convert.h"
#include "rt/Format.h"
#include "rt/Strings.h"

frmAbout::frmAbout() : FormClass("frmAbout") {
    Labels.on.Click = [this](int i) { Labels_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmAbout::Design() {
    Caption = "About Vorlane Management Console";
    SetFixedDialog();
    Width = 6600;
    Height = 4800;
    Images[0].Move(120, 120, 1800, 3000);
    Images[0].Picture = ui::Picture{"about", 0, 1800, 3000};
    const std::pair<int, const char*> fixed[] = {{1, "Version: "}, {2, "Build: "}, {3, "Build date: "}};
    int32_t top = 240;
    for (auto [i, text] : fixed) {
        Labels[i].Caption = text;
        Labels[i].Move(2100, top, 1200, 255);
        Labels[i + 4].Move(3360, top, 3000, 255);
        top += 315;
    }
    Texts[0].MultiLine = true;
    Texts[0].Locked = true;
    Texts[0].BorderStyle = 0;
    Texts[0].Move(2100, 1320, 4260, 1560);
    Labels[8].Caption = kContactAddress;
    Labels[8].ForeColor = 0xFF0000;
    Labels[8].FontUnderline = true;
    Labels[8].MousePointer = 99;
    Labels[8].Move(2100, 3000, 3000, 255);
    Commands[0].Caption = "OK";
    Commands[0].Default = true;
    Commands[0].Cancel = true;
    Commands[0].Move(5160, 3840, 1215, 375);
}

std::string frmAbout::BuildIdentityText() {
    KbxCat console;
    std::string engine;
    if (PublicsVrdgui::Application) {
        auto cat = PublicsVrdgui::Application->EngineCat();
        engine = std::to_string(cat->CategoryId()) + "-" + cat->CategoryVersion();
    } else {
        vrdeng50::clsEngineCat cat;
        engine = std::to_string(cat.CategoryId()) + "-" + cat.CategoryVersion();
    }
    return engine + ", " + std::to_string(console.CategoryId()) + "-" + console.CategoryVersion();
}

std::string frmAbout::BuildDateText() {
    std::string stamp = KbxCat().BuildDate();
    rt::Date day = rt::CDate(rt::Variant(rt::Left(stamp, 10)));
    rt::Date time = rt::CDate(rt::Variant(rt::Right(stamp, 5)));
    rt::Date at{day.serial + time.serial};
    return rt::FormatDate(at, "Short Date") + " @ " + rt::FormatDate(at, "Long Time");
}

void frmAbout::Form_Load() {
    guard_("Form_Load", [&] {
        FirstActivation = true;
        Labels[5].Caption = "";
    });
}

void frmAbout::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    // A text that cannot be shown is left out.
    auto step = [this](auto&& f) { guard_.Quietly("Form_Activate", f); };
    step([&] { Labels[5].Caption = PublicsVrdgui::GetVersionNumber(); });
    step([&] { Labels[6].Caption = BuildIdentityText(); });
    step([&] { Labels[7].Caption = BuildDateText(); });
    step([&] { Texts[0].Text = kContactText; });
}

void frmAbout::Labels_Click(int Index) {
    if (Index != 8) return;
    guard_.Quietly(
        "Labels_Click",
        [&] {
            int32_t code =
                PublicsVrdgui::SendMailTo(kContactAddress, PublicsVrdgui::GetMailSubject(1), "", "");
            // Nothing took the mail link: there is no mail program.
            if (code <= 32) rt::Raise(code, "frmAbout", PublicsVrdgui::ShellExecuteErrMsg(code));
        },
        [] { frame::Feedback(3); });
}

void frmAbout::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (Index == 0) Unload();
    });
}
