// Every box a password is typed into or shown in is masked, each character shown
// as "*", on one line (where the view can mask it).
#include <functional>
#include <string>

#include "DialogTest.h"
#include "alerts/frmPasswordProperty.h"
#include "core/frmLogon.h"
#include "core/frmPasswordChange.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "eventsources/frmImportLogs.h"
#include "frame/frmMain.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmMachineProperties.h"
#include "machines/frmUserPassword.h"
#include "reporting/frmMDIMailExcerpts.h"
#include "users/frmUserAdd.h"

namespace dialogtest {
namespace {

// Walks a table of password boxes from many dialogs and checks the same two properties on each:
// the mask character and the single line. An entry pairs a name for the failure trace with a
// function that fetches the box from its dialog's shared instance. The test logs on and sets up
// the main frame first, then the loop calls the functions one by one. A box is covered only if it
// has an entry in the table.
class PasswordBoxes : public DialogTest {};

TEST_F(PasswordBoxes, EveryPasswordBoxIsMasked) {
    // Logging on comes before the first instance() call, so whatever a form reads from the engine
    // while it is made happens in a root session.
    app->Logon("qorroot", rootPassword);
    ui::UseMDIFrame<frmMain>();  // the mail settings window is a child of the frame
    struct Box {
        const char* name;
        // A function and not a reference, so that building the table creates no form; each dialog
        // is first asked for when the loop reaches its entry. The lambdas spell out the reference
        // return type because a deduced one would drop the reference and try to return a text box
        // by value.
        std::function<ui::TextBox&()> box;
    };
    const Box boxes[] = {
        {"logon", []() -> ui::TextBox& { return (frmLogon::instance().Texts[frmLogon::TextPassword]); }},
        {"new password", []() -> ui::TextBox& { return (frmPasswordChange::instance().txtEdit[1]); }},
        {"its verification", []() -> ui::TextBox& { return (frmPasswordChange::instance().txtEdit[2]); }},
        {"add user",
         []() -> ui::TextBox& { return (frmUserAdd::instance().Texts[frmUserAdd::TextPassword]); }},
        {"add user verification",
         []() -> ui::TextBox& { return (frmUserAdd::instance().Texts[frmUserAdd::TextVerification]); }},
        {"administrator credentials",
         []() -> ui::TextBox& { return (frmUserPassword::instance().Texts[frmUserPassword::TextPassword]); }},
        {"Actuator account",
         []() -> ui::TextBox& {
             return (frmAddMachineWizard::instance().Texts[frmAddMachineWizard::TextPassword]);
         }},
        {"Actuator account repeated",
         []() -> ui::TextBox& {
             return (frmAddMachineWizard::instance().Texts[frmAddMachineWizard::TextPasswordRepeat]);
         }},
        {"install account",
         []() -> ui::TextBox& {
             return (frmAddMachineWizard::instance().Texts[frmAddMachineWizard::TextInstallPassword]);
         }},
        {"new install password",
         []() -> ui::TextBox& {
             return (frmMachineProperties::instance().Texts[frmMachineProperties::TextInstallPassword]);
         }},
        {"event source account",
         []() -> ui::TextBox& {
             return (frmAddEventSourceWizard::instance().Texts[frmAddEventSourceWizard::TextPassword]);
         }},
        {"log import",
         []() -> ui::TextBox& { return (frmImportLogs::instance().Texts[frmImportLogs::TextPassword]); }},
        {"current password property",
         []() -> ui::TextBox& { return (frmPasswordProperty::instance().Texts[0]); }},
        {"new password property",
         []() -> ui::TextBox& { return (frmPasswordProperty::instance().Texts[1]); }},
        {"confirmed password property",
         []() -> ui::TextBox& { return (frmPasswordProperty::instance().Texts[2]); }},
        {"reporting mail",
         []() -> ui::TextBox& {
             return (frmMDIMailExcerpts::instance().Texts[frmMDIMailExcerpts::TextPassword]);
         }},
    };
    for (const Box& b : boxes) {
        // The same two checks run for each entry, so without the name a failure would not tell
        // which dialog it came from.
        SCOPED_TRACE(b.name);
        ui::TextBox& box = b.box();
        EXPECT_EQ(box.PasswordChar(), "*");
        // In Visual Basic forms a multi-line text box ignores its password character, so the mask
        // alone would not prove that the text is hidden.
        EXPECT_FALSE(box.MultiLine());
    }
}

}  // namespace
}  // namespace dialogtest
