/*
 * Collects an account, a password and a folder path and passes them to the application object,
 * which does the import. Form_Load arms a one-time fill that the first Form_Activate carries out.
 * An OK click gives the event guard two callbacks: Ok, which ends by unloading the dialog, and
 * AfterFailedImport, which readies the dialog for another try. The path stays in a member from one
 * load to the next, while the password lives in a local variable.
 */
#include "eventsources/frmImportLogs.h"

#include "contracts/Audit.h"
#include "contracts/EventSources.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

// Constructed during static initialization, so the window id can be resolved to the form's shared
// instance without the opener knowing the class.
const frame::WindowRegistration registration{
    frame::wnd::ImportLogs, [] { return std::shared_ptr<ui::Form>(frmImportLogs::instancePtr()); }};

using rt::IgnoringFailure;

}  // namespace

std::string frmImportLogs::ExplanationText() {
    const std::string crlf(ErrorFeedback::kCrLf);
    return "Please enter the location where the \\logs folder resides" + crlf +
           "\\logs is where the import data is." + crlf +
           "The Path should be formatted so that the Vorlane server can find this folder." + crlf +
           "For example: To import data from shared folder \"C:\\data\\logs\" from machine \"Source\" "
           "somewhere on "
           "your network, enter \"\\\\Source\\data\".\"";
}

frmImportLogs::frmImportLogs() : FormClass("frmImportLogs") {
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
    Texts.on.KeyDown = [this](int i, int& k, int s) { Texts_KeyDown(i, k, s); };
    Texts.on.KeyPress = [this](int i, int& k) { Texts_KeyPress(i, k); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmImportLogs::Design() {
    Caption = "Import Log Data";
    HelpContextID = kHelpContext;
    SetFixedDialog();
    // The right edges meet at 5520 (1260 + 4260 for the path box, 4380 + 1140 for the buttons),
    // which leaves the same margin of 120 as on the left.
    SetClientSize(5640, 3555);
    Labels[1].Caption = "Username:";
    Labels[1].Move(120, 180, 1095, 255);
    Texts[TextUser].Move(1260, 135, 2895, 315);
    Labels[0].Caption = "Password:";
    Labels[0].Move(120, 600, 1095, 255);
    Texts[TextPassword].Move(1260, 555, 2895, 315);
    Texts[TextPassword].PasswordChar = "*";
    Labels[2].Caption = "Path:";
    Labels[2].Move(120, 1020, 1095, 255);
    Texts[TextPath].Move(1260, 975, 4260, 315);
    Labels[3].WordWrap = true;
    Labels[3].Caption = ExplanationText();
    Labels[3].Move(120, 1440, 5400, 1575);  // seven lines as wrapped
    buttons_.Design();
    Commands[CmdOK].Move(4380, 135, 1140, 375);
    Commands[CmdCancel].Move(4380, 555, 1140, 375);
    Commands[CmdHelp].Move(4380, 3075, 1140, 375);
    // The tab order follows the screen and not the array: the user box comes first although its
    // index is 1 and the password's is 0.
    SetTabOrder({&Texts[TextUser], &Texts[TextPassword], &Texts[TextPath], &Commands[CmdOK],
                 &Commands[CmdCancel], &Commands[CmdHelp]});
}

void frmImportLogs::Form_Initialize() { m_UserName = "qorroot"; }

void frmImportLogs::Form_Load() {
    guard_("Form_Load", [&] { m_FirstActivate = true; });
}

void frmImportLogs::Form_Activate() {
    guard_("Form_Activate", [&] {
        // A later activation, such as the return from a message box, must not overwrite what has
        // been typed since.
        if (!m_FirstActivate) return;
        m_FirstActivate = false;
        Texts[TextUser].Text = m_UserName;
        Texts[TextUser].SelStart = static_cast<int32_t>(m_UserName.size());
        Texts[TextPath].Text = m_LogPath;
    });
}

void frmImportLogs::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus",
           [&] { Texts[Index].SelStart = static_cast<int32_t>(Texts[Index].Text().size()); });
}

void frmImportLogs::Texts_KeyDown(int Index, int& KeyCode, int) {
    guard_("Texts_KeyDown", [&] {
        // Return walks from user to password to path. In the path box it makes OK the default
        // button instead of moving on; AfterFailedImport takes that back.
        if (KeyCode != ui::vbKeyReturn) return;
        if (Index == TextUser)
            Texts[TextPassword].TrySetFocus();
        else if (Index == TextPassword)
            Texts[TextPath].TrySetFocus();
        else if (Index == TextPath)
            Commands[CmdOK].Default = true;
    });
}

void frmImportLogs::Texts_KeyPress(int, int& KeyAscii) {
    guard_("Texts_KeyPress", [&] {
        // KeyDown has already acted on Return, so its character is dropped here.
        if (KeyAscii == ui::vbKeyReturn) KeyAscii = 0;
    });
}

void frmImportLogs::Commands_Click(int Index) {
    if (Index == CmdOK)
        guard_(
            "Commands_Click", [&] { Ok(); }, [&] { AfterFailedImport(); });
    else
        guard_("Commands_Click", [&] { buttons_.HandleStandardCommand(Index); });
}

void frmImportLogs::Ok() {
    // Stored before the password check, so the path is offered again even when this attempt stops
    // or fails.
    m_LogPath = rt::Trim(Texts[TextPath].Text());
    const std::string typed = Texts[TextPassword].Text();
    if (typed.empty()) {
        ui::MsgBox("First supply a password.", ui::vbExclamation, Caption());
        Texts[TextPassword].TrySetFocus();
        return;
    }
    // Ended below on success; when the import throws, AfterFailedImport cancels it instead.
    core::Hourglass("Importing logs...");
    // Sent as typed: a password of blanks is a password, and outer blanks belong to it.
    core::App().ImportLogs(rt::Trim(Texts[TextUser].Text()), typed, m_LogPath);
    core::EndHourglass();
    if (auto* window = frame::LoadedAuditWindow()) window->AutomaticUpdateNow();
    Unload();
}

void frmImportLogs::AfterFailedImport() {
    core::CancelHourglass();
    // The two cleanup blocks are guarded separately, so a failure in one does not keep the focus
    // or the default button from being reset.
    IgnoringFailure([&] {
        Texts[TextPassword].Text = "";
        Texts[TextUser].SelStart = static_cast<int32_t>(Texts[TextUser].Text().size());
    });
    Texts[TextUser].TrySetFocus();
    IgnoringFailure([&] { Commands[CmdOK].Default = false; });
}
