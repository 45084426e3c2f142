#include "users/frmUserAdd.h"

#include "core/BusyStack.h"
#include "engine/Users.h"
#include "rt/Strings.h"
#include "ui/Screen.h"
#include "users/frmMDIUserManagement.h"

frmUserAdd::frmUserAdd() : FormClass("frmUserAdd") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
    Texts.on.GotFocus = [this](int i) { Texts_GotFocus(i); };
}

void frmUserAdd::Design() {
    Caption = "Add User";
    SetFixedDialog();
    HelpContextID = kHelpContext;
    SetClientSize(5055, 2055);
    Label1->Caption =
        "To avoid name conflicts, it is strongly recommended to prefix 'Qor' to all user names.";
    Label1->WordWrap = true;
    Label1->Move(120, 120, 4815, 390);
    lblUserName->Caption = "&Username:";
    lblPassword->Caption = "&Password:";
    lblPasswordVerification->Caption = "&Verification:";
    ui::Label* labels[] = {&*lblUserName, &*lblPassword, &*lblPasswordVerification};
    for (int i : {TextName, TextPassword, TextVerification}) {
        labels[i]->Move(120, 660 + 420 * i, 1215, 255);
        Texts[i].Move(1440, 615 + 420 * i, 2175, 315);
    }
    Texts[TextPassword].PasswordChar = "*";
    Texts[TextVerification].PasswordChar = "*";
    buttons_.Design();
    for (int i : {CommandOK, CommandCancel, CommandHelp}) Commands[i].Move(3840, 615 + 480 * i, 1095, 375);
    SetTabOrder({&*Label1, &*lblUserName, &Texts[TextName], &*lblPassword, &Texts[TextPassword],
                 &*lblPasswordVerification, &Texts[TextVerification], &Commands[CommandOK],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmUserAdd::Form_Load() {
    guard_("Form_Load", [&] {
        m_FirstActivate = true;
        LayOut();
    });
}

// The advice is as high as its lines in the metrics the view draws it with, and
// what stands below it moves down by what it grew.
void frmUserAdd::LayOut() {
    ui::Label& advice = *Label1;
    const int32_t designed = advice.Height();
    const int32_t needed =
        ui::ShownTextLines(advice, advice.Caption(), advice.Width()) * ui::ShownTextHeight(advice, "X");
    if (needed <= designed) return;
    const int32_t grown = needed - designed;
    advice.Height = needed;
    ui::Control* below[] = {&*lblUserName,
                            &*lblPassword,
                            &*lblPasswordVerification,
                            &Texts[TextName],
                            &Texts[TextPassword],
                            &Texts[TextVerification],
                            &Commands[CommandOK],
                            &Commands[CommandCancel],
                            &Commands[CommandHelp]};
    for (ui::Control* c : below) c->Top = c->Top() + grown;
    SetClientSize(ScaleWidth(), ScaleHeight() + grown);
}

void frmUserAdd::Form_Activate() {
    // Each step on its own: a failure in one box does not keep the others from being prepared.
    guard_("Form_Activate", [&] {
        if (!m_FirstActivate) return;
        m_FirstActivate = false;
        ui::TextBox& name = Texts[TextName];
        name.Text = kNamePrefix;
        name.SelStart = rt::Len(name.Text());
        name.SelLength = 0;
    });
    // After a refused OK the name stays, the passwords are typed again.
    guard_("Form_Activate", [&] { Texts[TextPassword].Text = ""; });
    guard_("Form_Activate", [&] { Texts[TextVerification].Text = ""; });
}

void frmUserAdd::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        // The dialog keeps no password and no collection once it is closed.
        Texts[TextPassword].Text = "";
        Texts[TextVerification].Text = "";
        m_Users.reset();
    });
}

void frmUserAdd::Texts_GotFocus(int Index) {
    guard_("Texts_GotFocus", [&] {
        ui::TextBox& box = Texts[Index];
        box.SelStart = rt::Len(box.Text());
        box.SelLength = 0;
    });
}

void frmUserAdd::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            if (buttons_.HandleStandardCommand(Index)) return;  // Cancel unloads, Help shows the topic
            if (Index == CommandOK) AddUser();
        },
        [] { core::CancelHourglass(); });
}

void frmUserAdd::AddUser() {
    if (!m_Users) return;
    core::Hourglass("Creating new User...");
    const std::string name = rt::LCase(Texts[TextName].Text());
    m_Users->Add(name, Texts[TextPassword].Text(), Texts[TextVerification].Text());
    core::EndHourglass();
    // Touching the list of a window that is not loaded would load it.
    if (frmMDIUserManagement::hasInstance() && frmMDIUserManagement::instance().IsLoaded())
        frmMDIUserManagement::instance().ListBoxes[frmMDIUserManagement::ListUsers].AddItem(name);
    Unload();
}
