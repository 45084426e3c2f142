/*
 * Asks for the name of a new policy and, if wanted, for an existing one to copy. The form
 * registers itself under a window id, is opened by that id, and is read through its results after
 * closing. Choosing an option refills the list box together with m_ListedPolicies, and OK uses the
 * selected row as an index into the latter, so the two must stay in step. Typing filters the name
 * at once, while its length and emptiness are tested only on OK.
 */
#include "policies/frmNewPolicy.h"

#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Policy.h"
#include "rt/Strings.h"

static const frame::WindowRegistration registration{
    frame::wnd::NewPolicy, [] { return std::shared_ptr<ui::Form>(frmNewPolicy::instancePtr()); }};

namespace {

bool AllowedInName(char c) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold.
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '$' ||
           c == '#' || c == ' ';
}

}  // namespace

frmNewPolicy::frmNewPolicy() : FormClass("frmNewPolicy") {
    Options.on.Click = [this](int i) { Options_Click(i); };
    Lists.on.Click = [this](int i) { Lists_Click(i); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmNewPolicy::Design() {
    Caption = "New Policy";
    SetFixedDialog();
    HelpContextID = kHelpEmpty;
    SetClientSize(5655, 3570);
    Labels[0].Caption = " &Name:";
    Labels[0].Move(120, 120, 4095, 255);
    Texts[TextName].Move(120, 390, 4095, 315);
    Options[OptionEmpty].Caption = "&Empty";
    Options[OptionEmpty].Move(120, 840, 4095, 255);
    Options[OptionEmpty].Value = true;
    Options[OptionDuplicate].Caption = "&Duplicate from: ";
    Options[OptionDuplicate].Move(120, 1170, 4095, 255);
    Lists[ListPolicies].Move(360, 1500, 3855, 1935);
    buttons_.Design();
    // The heights are indexed by command number, so their order must follow the numbers from
    // CommandCancel to CommandHelp and not the order on the screen.
    const int32_t tops[] = {600, 120, 1080};
    for (int i = CommandCancel; i <= CommandHelp; ++i) Commands[i].Move(4380, tops[i], 1155, 375);
    SetTabOrder({&Labels[0], &Texts[TextName], &Options[OptionEmpty], &Options[OptionDuplicate],
                 &Lists[ListPolicies], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp]});
}

void frmNewPolicy::Form_Load() {
    guard_("Form_Load", [&] {
        // The dialog counts as cancelled from the start, so closing it by any way other than an
        // accepted OK leaves it so.
        m_Cancelled = true;
        m_DuplicatePolicy.reset();
        m_NewPolicyName.clear();
    });
}

// Only the list is released. The name and the chosen policy stay, because the caller reads them
// after the dialog has closed.
void frmNewPolicy::Form_Unload(bool&) { m_ListedPolicies.clear(); }

void frmNewPolicy::FocusName() { Texts[TextName].TrySetFocus(); }

// Each row is added together with its policy, so row i belongs to entry i. Nothing is cleared
// here; Options_Click does that first, or the rows would double.
void frmNewPolicy::FillPolicies() {
    auto& list = Lists[ListPolicies];
    for (const auto& policy : core::App().PolicySection(vrdeng50::pstCommitted)->Items()) {
        list.AddItem(PolicyDisplayText(*policy) + " (Committed)");
        m_ListedPolicies.push_back(policy);
    }
    for (const auto& policy : core::App().PolicySection(vrdeng50::pstWork)->Items()) {
        list.AddItem(policy->Name() + " (Work)");
        m_ListedPolicies.push_back(policy);
    }
}

void frmNewPolicy::Options_Click(int Index) {
    guard_("Options_Click", [&] {
        m_ListedPolicies.clear();
        Lists[ListPolicies].Clear();
        if (Index == OptionEmpty) {
            HelpContextID = kHelpEmpty;
        } else {
            HelpContextID = kHelpDuplicate;
            FillPolicies();
        }
        FocusName();
    });
}

void frmNewPolicy::Lists_Click(int) {
    guard_.Quietly("Lists_Click", [&] { Texts[TextName].SetFocus(); });
}

// A disallowed character takes the name's last character with it; the change
// that makes runs this again until none is left.
void frmNewPolicy::Texts_Change(int) {
    guard_("Texts_Change", [&] {
        auto& box = Texts[TextName];
        std::string text = box.Text();
        for (char c : text) {
            if (AllowedInName(c)) continue;
            // With "ab?c" the first pass leaves "ab?" and the next leaves "ab". The return is
            // needed, since the loop runs over the very string that was just shortened.
            text.pop_back();
            box.Text = text;
            box.SelStart = static_cast<int32_t>(box.Text().size());
            return;
        }
    });
}

void frmNewPolicy::ClickOK() {
    auto& list = Lists[ListPolicies];
    if (Options[OptionDuplicate].Value()) {
        int32_t chosen = -1;
        for (int32_t i = 0; i < list.ListCount(); ++i) {
            if (list.Selected(i)) {
                chosen = i;
                break;
            }
        }
        // The second test keeps the index within m_ListedPolicies, should the list box ever hold
        // more rows.
        if (chosen < 0 || chosen >= static_cast<int32_t>(m_ListedPolicies.size())) {
            ui::MsgBox("First select a Policy for duplication.", ui::vbExclamation, Caption());
            list.TrySetFocus();
            return;
        }
        // This is set before the name is checked. If the name is then refused, the dialog stays
        // open and the next OK decides it afresh.
        m_DuplicatePolicy = m_ListedPolicies[static_cast<size_t>(chosen)];
    } else {
        m_DuplicatePolicy.reset();
    }
    std::string name = rt::Trim(Texts[TextName].Text());
    if (name.size() > kMaxNameLength) {
        ui::MsgBox("The Policy Name currently has " + std::to_string(name.size()) +
                       " characters, but can only contain up to " + std::to_string(kMaxNameLength) +
                       " characters.\r\nPlease shorten your input.",
                   ui::vbExclamation, Caption());
        FocusName();
        return;
    }
    if (name.empty()) {
        ui::MsgBox("First type a new Policy Name.", ui::vbExclamation, Caption());
        FocusName();
        return;
    }
    // The results must be in place before Unload, which closes the dialog and lets the caller read
    // them.
    m_NewPolicyName = name;
    m_Cancelled = false;
    Unload();
}

void frmNewPolicy::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;
        if (Index == CommandOK) ClickOK();
    });
}
