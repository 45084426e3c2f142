// The Add Machine Wizard's account pages: Installation Path, the Actuator's
// account, its creation, and the account of the install, each checked with the
// engine as Next leaves it.
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"

using namespace addmachinewizard;

namespace {
// What a page says when the server answered that it could not check an account.
const std::string kNotCheckedText =
    "The account could not be checked: this server cannot reach the accounts of remote machines.";
}  // namespace

// Gives an empty string both when m_PopHosts is null and when it has no first item, so callers get
// a machine name to pass on either way.
std::string frmAddMachineWizard::FirstPointOfPresence() {
    auto first = m_PopHosts ? m_PopHosts->FirstItem() : nullptr;
    return first ? first->Name() : std::string();
}

// Prepares the account page before naming it as the next one. The order counts: the option buttons
// are settled first, because Options_Click derives the domain text from them.
int32_t frmAddMachineWizard::LeaveInstallationPath() {
    // A name typed earlier survives going Back and Next again; a box that is empty or holds just
    // blanks gets the default.
    if (TrimText(Texts[TextAccountName].Text()).empty())
        Texts[TextAccountName].Text = core::App().DefaultActuatorAccount();
    // A local account is qualified by one machine's name, so the choice is offered for exactly one
    // point of presence. With none or with two, both options are hidden and the domain account is
    // forced.
    const bool single = m_PopHosts && m_PopHosts->Count() == 1;
    Options[OptionLocalAccount].Visible = single;
    Options[OptionDomainAccount].Visible = single;
    if (!single) Options[OptionDomainAccount].Value = true;
    // Called directly to refill the domain box. The index merely selects the case; the handler
    // reads OptionLocalAccount itself, so an earlier choice of a local account holds.
    Options_Click(OptionDomainAccount);
    Texts_Change(TextPassword);
    UpdatePlaceHolders(Frames[PageActuatorAccount]);
    return PageActuatorAccount;
}

// Ends in one of three ways: kStay for unequal passwords, PageInstallAccount for an existing
// member of QorUsers, and PageAccountCreation, with a text to suit, for the rest. m_AccountInGroup
// is assigned only when the account exists, so read it together with m_AccountExists; otherwise it
// holds the answer of an earlier pass.
int32_t frmAddMachineWizard::LeaveActuatorAccount() {
    const std::string name = TrimText(Texts[TextAccountName].Text());
    const std::string password = TrimText(Texts[TextPassword].Text());
    const std::string repeated = TrimText(Texts[TextPasswordRepeat].Text());
    // The repetition must match exactly, letter case included.
    if (repeated != password) {
        ui::MsgBox("The passwords you entered do not match. Re-enter the new password in both fields.",
                   ui::vbExclamation, ui::App().Title);
        Texts[TextPassword].Text = "";
        Texts[TextPasswordRepeat].Text = "";
        Texts[TextPassword].TrySetFocus();
        return core::WizardPages::kStay;
    }
    core::Hourglass("Verifying " + name + "...");
    const std::string machine = FirstPointOfPresence();
    const bool local = Options[OptionLocalAccount].Value();
    // For a local account on machine PC1 the domain is PC1 itself; for a domain account the text
    // box decides.
    const std::string domain = local ? machine : TrimText(Texts[TextDomain].Text());
    nextReports_ = false;
    // A failing check counts as no such account.
    m_AccountExists = false;
    // Declared outside the lambda because the branches below need it to tell an account that was
    // not found from one that was not checked.
    int32_t error = 0;
    rt::IgnoringFailure([&] {
        m_AccountExists =
            core::App().AccountExists(machine, domain, name, password, error) != 0 && error == 0;
    });
    int32_t page = PageAccountCreation;
    if (m_AccountExists) {
        const std::string x = local ? machine : Texts[TextDomain].Text();
        // Runs outside IgnoringFailure: a failure here reaches the caller and is not taken for a
        // missing membership.
        m_AccountInGroup = core::App().IsAccountInGroup(x + "\\QorUsers", x + "\\" + name) != 0;
        if (m_AccountInGroup) {
            page = PageInstallAccount;
            UpdatePlaceHolders(Frames[PageInstallAccount]);
            // A member of the group needs neither creation nor assignment, so both tasks vanish
            // from the page's list of what the install account is for.
            Labels[LabelCreateAccount].Visible = false;
            Labels[LabelAssignGroup].Visible = false;
            Texts_Change(TextInstallPassword);
        } else {
            Labels[LabelCreationTitle].Caption = "Create Group assignment";
            Labels[LabelCreationText].Caption =
                "The account you have specified exists.\r\nHowever, it does not seem to be part of the "
                "Vorlane "
                "system, because it is not a member of the QorUsers group.\r\nIf you want to specify another "
                "account, click Back.\r\nIf you want to use the current account and assign it to the "
                "QorUsers "
                "group, click Next";
            UpdatePlaceHolders(Frames[PageAccountCreation]);
        }
    } else if (error == vrdeng50::code::AccountNotVerified) {
        // The server could not look: it claims nothing of the account.
        Labels[LabelCreationTitle].Caption = "Account not checked";
        Labels[LabelCreationText].Caption =
            kNotCheckedText +
            "\r\nIf the account exists, or should be created, click Next to go "
            "on with it.\r\nTo correct your input, click Back.";
        UpdatePlaceHolders(Frames[PageAccountCreation]);
    } else {
        Labels[LabelCreationTitle].Caption = "Create Account";
        Labels[LabelCreationText].Caption =
            "The name and password you have provided don't match an existing account.\r\nIf you intended to "
            "use an "
            "existing account, click Back to correct your input\r\nIf you want to create a new account, "
            "click Next.";
        UpdatePlaceHolders(Frames[PageAccountCreation]);
    }
    core::EndHourglass();
    return page;
}

// Account Not Valid says what the check found: credentials refused, or no check the server could make.
void frmAddMachineWizard::TellInstallAccountCheck(bool notChecked) {
    if (notChecked) {
        Labels[LabelNotValidTitle].Caption = "Account not checked";
        Labels[LabelNotValidText].Caption = kNotCheckedText;
        Labels[LabelNotValidMeaning].Caption =
            "The install works only if the account exists with these rights.";
    } else {
        Labels[LabelNotValidTitle].Caption = "Account not valid";
        Labels[LabelNotValidText].Caption =
            "The account you specified exists. However, it does not seem to have Administrator privileges.";
        Labels[LabelNotValidMeaning].Caption =
            "This means remote install will probably not work using this account.";
    }
}

// Fills the summary whatever the check finds, because PageAccountNotValid lets the user go on with
// the refused account.
int32_t frmAddMachineWizard::LeaveInstallAccount() {
    const std::string installName = TrimText(Texts[TextInstallName].Text());
    const std::string password = TrimText(Texts[TextInstallPassword].Text());
    core::Hourglass("Verifying " + installName + "...");
    const std::string machine = FirstPointOfPresence();
    std::string domain, user;
    nextReports_ = false;
    // A failing check counts as credentials refused; one the server could not make is told so.
    bool notChecked = false;
    // Captures user by reference, so user must be set before the first call. A call that throws
    // leaves confirmed false.
    auto confirm = [&](const std::string& d, bool domainAccount) {
        bool confirmed = false;
        rt::IgnoringFailure([&] {
            int32_t error = 0;
            confirmed =
                core::App().ConfirmCredentials(machine, d, user, password, domainAccount, error) != 0 &&
                error == 0;
            notChecked = error == vrdeng50::code::AccountNotVerified;
        });
        return confirmed;
    };
    bool valid = false, accepted = false;
    // Splits at the first backslash: CORP\setup gives domain CORP and user setup. A name without
    // one takes its domain from the actuator's account page.
    if (auto at = installName.find('\\'); at != std::string::npos) {
        domain = installName.substr(0, at);
        user = installName.substr(at + 1);
    } else {
        user = installName;
        domain = TrimText(Texts[TextDomain].Text());
        if (Options[OptionLocalAccount].Value()) {
            // A local account is tried with the domain box's text first; if that is refused, the
            // machine's name takes its place for the check below.
            accepted = confirm(domain, false);
            if (!accepted) domain = machine;
        }
    }
    // An accepted local check is not repeated. A name typed with its domain is checked here for
    // the first time.
    valid = accepted || confirm(domain, !Options[OptionLocalAccount].Value());
    m_InstallAccount = domain + "\\" + user;
    auto& list = ListBoxs[ListBoxSummary];
    // The page can be left more than once, and each pass writes the settings afresh.
    list.Clear();
    list.AddItem("Machine(s):");
    if (m_PopHosts)
        for (auto& h : *m_PopHosts) list.AddItem("  " + h->Name());
    list.AddItem("Group: " + m_SelectedGroupName);
    list.AddItem("Vorlane Actuator Account: " + TrimText(Texts[TextDomain].Text()) + "\\" +
                 TrimText(Texts[TextAccountName].Text()));
    list.AddItem("Install Account: " + m_InstallAccount);
    list.AddItem("Platform:");
    list.AddItem("  " + TrimText(Combos[ComboMachineType].Text()));
    CommonControlFunc::SetListBoxHorizontalExtent(list);
    const int32_t page = valid ? PageSummary : PageAccountNotValid;
    if (!valid) TellInstallAccountCheck(notChecked);
    core::EndHourglass();
    return page;
}
