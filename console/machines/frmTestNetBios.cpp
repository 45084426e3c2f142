/*
 * Runs the engine's NetBIOS test for one host while loading and shows a picture and a sentence for
 * the outcome. The load is a chain of steps that each run even if an earlier one failed, with
 * found carrying the test result to the later ones. Only after the last step is a failure passed
 * on, and the form is unloaded before that.
 */
#include "machines/frmTestNetBios.h"

#include <optional>

#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "machines/CheckPictures.h"

frmTestNetBios::frmTestNetBios() : FormClass("frmTestNetBios") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmTestNetBios::Design() {
    Caption = "Lookup NetBIOS Name";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    SetClientSize(4680, 1380);

    Images[ImageFound].Picture = machines::InformationPicture();
    Images[ImageFound].Move(180, 180, 480, 480);
    Images[ImageNotFound].Picture = machines::ExclamationPicture();
    Images[ImageNotFound].Move(180, 720, 480, 480);  // moved onto the other at load
    Labels[0].WordWrap = true;
    Labels[0].Move(840, 240, 3720, 495);
    Commands[0].Caption = "OK";
    Commands[0].Default = true;
    Commands[0].Cancel = true;
    Commands[0].Move(3345, 885, 1215, 375);
}

void frmTestNetBios::Form_Load() {
    // Every step runs; the last failure is raised again once they have.
    std::optional<ErrorFeedback::ErrorRecord> failure;
    auto step = [&](auto&& fn) {
        // Quietly hands back the error of a failed step; a later failure replaces an earlier one.
        if (auto failed = guard_.Quietly("Form_Load", fn)) failure = failed;
    };
    bool found = false;
    step([&] { Images[ImageNotFound].Move(Images[ImageFound].Left(), Images[ImageFound].Top()); });
    step([&] {
        if (!host_) rt::Raise(rt::errc::ObjectNotSet);
        // Stays false when the test raises an error, so the steps below still have a defined value
        // to work with.
        found = core::App().TestNetBios(host_->NETBIOS());
    });
    step([&] {
        if (!host_) rt::Raise(rt::errc::ObjectNotSet);
        std::string name = host_->NETBIOS();
        Images[ImageFound].Visible = found;
        // For a host named PC1 this reads "NetBIOS test of PC1 is OK." or "NetBIOS test of PC1
        // failed."
        Labels[0].Caption = "NetBIOS test of " + name + (found ? " is OK." : " failed.");
    });
    // Derived from the other picture, so the two are never meant to show together in their shared
    // place.
    step([&] { Images[ImageNotFound].Visible = !Images[ImageFound].Visible(); });
    if (failure) {
        // Not shown: the opener's handler reports the failure, and the next showing loads anew.
        rt::IgnoringFailure([&] { Unload(); });
        // Raised from the copy kept in failure, so the unload before it cannot change what the
        // opener gets. That unload also dropped the host, which must be set again for another try.
        ErrorFeedback::RaiseErrInfo(*failure);
    }
}

void frmTestNetBios::Form_Unload(bool&) {
    rt::IgnoringFailure([&] { host_.reset(); });
}

void frmTestNetBios::Commands_Click(int) {
    // An error while closing is dropped, as nothing is left to be done about it here.
    rt::IgnoringFailure([&] { Unload(); });
}
