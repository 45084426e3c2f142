/*
 * Builds a fixed dialog, fills its value labels once per load and answers clicks on its labels and
 * button. The constructor wires both control arrays to their handlers. Form_Load arms
 * FirstActivation and Form_Activate uses it up, fetching each text in a step of its own so that
 * one failing source does not keep the others from being shown.
 */
#include "frame/frmAbout.h"

#include "core/KbxCat.h"
#include "core/PublicsVrdgui.h"
#include "core/Shell.h"
#include "engine/Application.h"
#include "engine/Helpers.h"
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
    Images[ImageLogo].Move(120, 120, 1800, 3000);
    Images[ImageLogo].Picture = ui::Picture{"about", 0, 1800, 3000};
    const std::pair<int, const char*> fixed[] = {{1, "Version: "}, {2, "Build: "}, {3, "Build date: "}};
    int32_t top = 240;
    // A fixed label i has its value label at i + 4 on the same row: 1 pairs with 5 at top 240, 2
    // with 6 at 555, 3 with 7 at 870.
    for (auto [i, text] : fixed) {
        Labels[i].Caption = text;
        Labels[i].Move(2100, top, 1200, 255);
        Labels[i + 4].Move(3360, top, 3000, 255);
        top += 315;
    }
    Texts[TextContact].MultiLine = true;
    Texts[TextContact].Locked = true;
    Texts[TextContact].BorderStyle = 0;
    Texts[TextContact].Move(2100, 1320, 4260, 1560);
    Labels[LabelMail].Caption = kContactAddress;
    Labels[LabelMail].ForeColor = 0xFF0000;
    Labels[LabelMail].FontUnderline = true;
    Labels[LabelMail].MousePointer = 99;
    Labels[LabelMail].Move(2100, 3000, 3000, 255);
    Commands[CommandOK].Caption = "OK";
    Commands[CommandOK].Default = true;
    Commands[CommandOK].Cancel = true;
    Commands[CommandOK].Move(5160, 3840, 1215, 375);
    // OK has the focus at the opening, so Enter closes the box (the contact text would keep the key).
    SetTabOrder({&Commands[CommandOK], &Texts[TextContact]});
}

std::string frmAbout::BuildIdentityText() {
    KbxCat console;
    std::string engine;
    // A running application supplies its own engine identity; without one a temporary clsEngineCat
    // answers. An engine 3 of version "5.0" and a console 7 of version "5.1" would give "3-5.0,
    // 7-5.1".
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
    // The stamp must begin with a ten-character date and end with a five-character time. A date
    // serial holds days as whole numbers and the time as a fraction, so the two parts can be
    // added: 06:00 adds 0.25 to the day.
    rt::Date day = rt::CDate(rt::Variant(rt::Left(stamp, 10)));
    rt::Date time = rt::CDate(rt::Variant(rt::Right(stamp, 5)));
    rt::Date at{day.serial + time.serial};
    return rt::ShownDate(at, rt::Shown::ShortDate) + " @ " + rt::ShownDate(at, rt::Shown::LongTime);
}

void frmAbout::Form_Load() {
    guard_("Form_Load", [&] {
        FirstActivation = true;
        Labels[LabelVersion].Caption = "";
    });
}

void frmAbout::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    // A text that cannot be shown is left out.
    auto step = [this](auto&& f) { guard_.Quietly("Form_Activate", f); };
    step([&] { Labels[LabelVersion].Caption = PublicsVrdgui::GetVersionNumber(); });
    step([&] { Labels[LabelBuild].Caption = BuildIdentityText(); });
    step([&] { Labels[LabelBuildDate].Caption = BuildDateText(); });
    step([&] { Texts[TextContact].Text = kContactText; });
}

void frmAbout::Labels_Click(int Index) {
    if (Index != LabelMail) return;
    // A code of 32 or less is raised as an error inside the guarded step, which leads to the
    // feedback in the last lambda instead of an error reaching the caller.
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
        if (Index == CommandOK) Unload();
    });
}
