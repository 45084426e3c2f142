// The Add Machine Wizard's services for every page and its lists: the
// questions that name the chosen machines, each page's tab order and first
// focus, the buttons that follow a list's selection, and the list views' events
// (label edits, clicks, checks, sorting by column).
#include <cstdio>

#include "core/PublicsVrdgui.h"
#include "machines/frmAddMachineWizard.h"
#include "machines/frmAddMachineWizardParts.h"
#include "rt/Strings.h"

using namespace addmachinewizard;

// Joins the texts of the list's items into one string through AppendToList. In a list with check
// boxes the ticked items count; in a list without them every item does. An empty list, or one with
// nothing ticked, gives an empty string.
std::string frmAddMachineWizard::GetListItemsText(ui::ListView& list) {
    std::string text;
    const bool checks = list.Checkboxes();
    // ListItems counts from 1, so the loop runs up to and including Count.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        if (checks && !item.Checked()) continue;
        text = PublicsVrdgui::AppendToList(text, item.Text());
    }
    return text;
}

// Fills in the question of the page about to be shown. The machine names are read from
// ListSelected on each call, so a user who goes back, changes the machines and comes forward again
// sees the new names. Pages without such a question fall through to the default and change
// nothing.
void frmAddMachineWizard::UpdatePlaceHolders(ui::Frame& page) {
    guard_("UpdatePlaceHolders", [&] {
        const std::string machines = GetListItemsText(ListViews[ListSelected]);
        auto set = [&](ui::TextBox& box, const char* templ) {
            // The replacement starts from the literal template and not from the box's present
            // text, in which an earlier call has already used up the <machine> token.
            box.Text = rt::Replace(templ, "<machine>", machines);
        };
        switch (page.Index()) {
            case PagePointOfPresence:
                set(Texts[TextPresenceQuestion], "Which machine should facilitate auditing of <machine>?");
                Options[OptionServer].Caption =
                    rt::Replace("Vorlane &Server: <server>", "<server>", m_ServerName);
                break;
            case PageEventSourceTypes:
                set(Texts[TextSourcesQuestion], "Which application(s) do you want to audit on <machine>?");
                break;
            case PageInstallationPath:
                set(Texts[TextPathQuestion],
                    "Where should the Vorlane Actuator software be installed on <machine>?");
                break;
            case PageActuatorAccount:
                set(Texts[TextAccountQuestion],
                    "Which account and password should be used to run Vorlane Actuator on <machine>?");
                break;
            case PageAccountCreation:
                set(Texts[TextCreationQuestion],
                    "Do you want to use an existing account to run Vorlane Actuator or create a new one on "
                    "<machine>?");
                break;
            case PageInstallAccount: {
                set(Texts[TextInstallQuestion],
                    "Which account/password combination should be used to install Vorlane Actuator on "
                    "<machine>?");
                std::string pops;
                // The hint names the hosts in m_PopHosts, while the question above names the
                // chosen machines; the two sets can differ. With no collection yet, the name in
                // the hint stays empty.
                if (m_PopHosts)
                    for (auto& h : *m_PopHosts) pops = PublicsVrdgui::AppendToList(pops, h->Name());
                Labels[LabelInstallHint].Caption = rt::Replace(
                    "Specify name and password for an account with local administrator permissions on "
                    "<machine> and "
                    "then click Next.",
                    "<machine>", pops);
                break;
            }
            default:
                break;
        }
    });
}

// Gathers the page's own controls in tab order, numbers them from 0 and puts the navigation
// buttons behind them, then moves the focus to the page's first control. A page without a case
// still gets its navigation buttons numbered, but the focus stays where it is.
void frmAddMachineWizard::SetPageTabOrder(int32_t page) {
    std::vector<ui::Control*> order;
    ui::Control* first = nullptr;
    switch (page) {
        case PageWelcome:
            // The loop below assigns these two 0 and 1, then the shared lines give Next 3 and
            // Cancel 5. Their relative order stays the same.
            order = {&Commands[CommandNext], &Commands[CommandCancel]};
            first = &Commands[CommandNext];
            break;
        case PageMachineType:
            order = {&Combos[ComboMachineType]};
            first = &Commands[CommandNext];
            break;
        case PageMachines:
            order = {&Texts[TextMachineName],
                     &Commands[CommandAdd],
                     &ListViews[ListSelected],
                     &Commands[CommandSelectAll],
                     &Commands[CommandDeselectAll],
                     &Commands[CommandTest],
                     &Commands[CommandRemove],
                     &Checks[CheckNetworkBrowse],
                     &Combos[ComboDomain],
                     &ListViews[ListBrowse],
                     &Commands[CommandBrowseSelectAll],
                     &Commands[CommandBrowseDeselectAll]};
            first = &Texts[TextMachineName];
            break;
        case PagePointOfPresence:
            order = {&Options[OptionServer],         &Options[OptionExistingActuator],
                     &Combos[ComboExistingActuator], &Options[OptionNewActuator],
                     &Combos[ComboActuatorType],     &Options[OptionOnAuditedMachines]};
            first = &Commands[CommandNext];
            break;
        case PageEventSourceTypes:
            order = {&ListViews[ListEventSourceTypes]};
            first = &Commands[CommandNext];
            break;
        case PageNewPointOfPresence:
            order = {&Texts[TextPresenceName],       &Texts[TextPort],
                     &Commands[CommandTestPort],     &Commands[CommandFindPort],
                     &Commands[CommandStopSearch],   &ListViews[ListPointsOfPresence],
                     &Commands[CommandEditPort],     &Commands[CommandTestListPort],
                     &Commands[CommandFindListPort], &Commands[CommandStopListSearch],
                     &Options[OptionAutomatic],      &Options[OptionManual]};
            // The name box is the start when the frame for one machine is showing, the list
            // otherwise. The cast gives both branches of the conditional one pointer type.
            first = Frames[FrameOneMachine].Visible() ? static_cast<ui::Control*>(&Texts[TextPresenceName])
                                                      : &ListViews[ListPointsOfPresence];
            break;
        case PageNetBiosNames:
            // The handler is called directly because the focus goes to Next on this page: the
            // list's own focus event can't be relied on to set the edit, test and remove buttons
            // to match its selection.
            ListViews_GotFocus(ListNetBios);
            order = {&ListViews[ListNetBios], &Commands[CommandEditNetBios], &Commands[CommandTestNetBios],
                     &Commands[CommandRemoveNetBios]};
            first = &Commands[CommandNext];
            break;
        case PageNetBiosConflicts:
            // As for the NetBIOS list: Next takes the focus, so the remove button has to be
            // brought into line with the selection here.
            ListViews_GotFocus(ListConflicts);
            order = {&ListViews[ListConflicts], &Commands[CommandRemoveConflict]};
            first = &Commands[CommandNext];
            break;
        case PageInstallationPath:
            order = {&Texts[TextInstallPath]};
            first = &Texts[TextInstallPath];
            break;
        case PageActuatorAccount:
            order = {&Texts[TextDomain],         &Texts[TextAccountName],       &Texts[TextPassword],
                     &Texts[TextPasswordRepeat], &Options[OptionDomainAccount], &Options[OptionLocalAccount]};
            first = &Texts[TextPassword];
            break;
        case PageInstallAccount:
            order = {&Texts[TextInstallName], &Texts[TextInstallPassword]};
            first = &Texts[TextInstallPassword];
            break;
        // These pages list no controls of their own, so n is 0 below and Next gets index 2.
        case PageAccountCreation:
        case PageAccountNotValid:
            first = &Commands[CommandNext];
            break;
        case PageSummary:
            order = {&ListBoxs[ListBoxSummary]};
            first = &Commands[CommandNext];
            break;
        default:
            break;
    }
    // n is the index of the page's last control. With four controls they take 0 to 3 and n is 3,
    // so Next gets 5, Back 6, Cancel 7 and the event source panel's check box 8. The unused 4 does
    // no harm, as only the order counts.
    const int32_t n = order.empty() ? 0 : static_cast<int32_t>(order.size()) - 1;
    for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex = static_cast<int32_t>(i);
    Commands[CommandNext].TabIndex = n + 2;
    Commands[CommandBack].TabIndex = n + 3;
    Commands[CommandCancel].TabIndex = n + 4;
    Checks[CheckEventSourcePanel].TabIndex = n + 5;
    if (first) first->TrySetFocus();
}

// Thin event wrapper around FollowListSelection, which ListViews_ItemClick uses too.
// SetPageTabOrder also calls it directly, without a focus event.
void frmAddMachineWizard::ListViews_GotFocus(int Index) {
    guard_("ListViews_GotFocus", [&] {
        SimulatedErrorPreamble();
        FollowListSelection(Index);
    });
}

// Enables or disables the buttons that act on a list, depending on whether the list has a selected
// entry. Lists without a case leave the buttons as they are.
void frmAddMachineWizard::FollowListSelection(int Index) {
    // This must stay ahead of the next line, which uses Index to pick the list view.
    if (Index < ListPanel || Index > ListFailedInstalls) return;
    const bool selected = SelectedEntry(ListViews[Index]) != nullptr;
    switch (Index) {
        case ListBrowse:
            // Add works on the browse list, Remove and Test on the list of chosen machines. Each
            // of the two cases therefore switches off the other list's buttons, whatever is
            // selected there.
            Commands[CommandAdd].Enabled = selected;
            Commands[CommandRemove].Enabled = false;
            Commands[CommandTest].Enabled = false;
            // MoveSelectedMachines reads this Tag to decide where Add takes its names from. Once
            // it is empty, Add uses the selected browse entries even if a typed name is still in
            // the box.
            Texts[TextMachineName].Tag = "";
            break;
        case ListSelected:
            Commands[CommandRemove].Enabled = selected;
            Commands[CommandTest].Enabled = selected;
            Commands[CommandAdd].Enabled = false;
            break;
        case ListNetBios:
            for (int i : {CommandEditNetBios, CommandTestNetBios, CommandRemoveNetBios})
                Commands[i].Enabled = selected;
            break;
        case ListConflicts:
            Commands[CommandRemoveConflict].Enabled = selected;
            break;
        default:
            break;
    }
}

// ====================================================================== list view events

void frmAddMachineWizard::ListViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("ListViews_BeforeLabelEdit", [&] {
        SimulatedErrorPreamble();
        // Labels can be edited in these two lists alone, the same two that
        // ListViews_AfterLabelEdit validates. A list opened for editing here needs a check there
        // as well.
        if (Index != ListNetBios && Index != ListPointsOfPresence) Cancel = true;
    });
}

// Checks an edited label before it is accepted; setting Cancel rejects the new text. In
// ListNetBios the label is a NetBIOS name. In ListPointsOfPresence it is the port, as the machine
// name sits in another column.
void frmAddMachineWizard::ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    guard_("ListViews_AfterLabelEdit", [&] {
        SimulatedErrorPreamble();
        if (Index == ListNetBios) Cancel = !PublicsVrdgui::IsValidNetBiosName(NewString);
        if (Index == ListPointsOfPresence) Cancel = !PublicsVrdgui::IsValidPort(NewString);
    });
}

// Keeps the panel list from holding a selection or the focus: a click clears the selected entry
// and passes the focus to the next control in tab order.
void frmAddMachineWizard::ListViews_Click(int Index) {
    guard_("ListViews_Click", [&] {
        SimulatedErrorPreamble();
        if (Index != ListPanel) return;
        if (auto* item = SelectedEntry(ListViews[ListPanel])) item->Selected = false;
        // The Tab key: the focus moves on to the next control, once the click is handled.
        std::weak_ptr<rt::Object> self = shared_from_this();
        // The posted work runs later, when the wizard may have been closed. It holds a weak
        // pointer so that it doesn't keep the form alive, and gives up if the form is gone or
        // unloaded.
        ui::Post([self] {
            auto o = self.lock();
            // The local pointer o keeps the wizard alive until the work is done. If the wizard is
            // gone, o is null, the cast gives null too, and the test below ends the work.
            auto* w = dynamic_cast<frmAddMachineWizard*>(o.get());
            if (!w || !w->IsLoaded()) return;
            const int32_t from = w->ListViews[ListPanel].TabIndex();
            ui::Control* next = nullptr;
            // Remembered for the wrap-around, in case no control comes after the list.
            ui::Control* lowest = nullptr;
            for (ui::Control* c : w->Controls()) {
                if (!c->CanFocus() || !c->TabStop() || !c->EffectiveVisible() || !c->EffectiveEnabled())
                    continue;
                // The strict comparison leaves out the list itself. With the list at 4 and
                // candidates at 7, 2 and 5, next goes from 7 to 5 and lowest ends at 2.
                if (c->TabIndex() > from && (!next || c->TabIndex() < next->TabIndex())) next = c;
                if (!lowest || c->TabIndex() < lowest->TabIndex()) lowest = c;
            }
            // Nothing follows the list in tab order, so the focus wraps to the lowest index, as
            // the Tab key does.
            if (!next) next = lowest;
            if (next) next->TrySetFocus();
        });
    });
}

void frmAddMachineWizard::ListViews_ItemClick(int Index, ui::ListItem* Item) {
    guard_("ListViews_ItemClick", [&] {
        SimulatedErrorPreamble();
        // The panel shows no selection, so the clicked entry is deselected at once, as in
        // ListViews_Click.
        if (Index == ListPanel && Item) Item->Selected = false;
        // A click on an entry of a list that has the focus already: its buttons follow.
        if (Index != ListPanel) FollowListSelection(Index);
    });
}

// Next follows the ticks in the event source list: it is enabled while at least one entry is
// ticked. Ticks in other lists change nothing here.
void frmAddMachineWizard::ListViews_ItemCheck(int Index, ui::ListItem*) {
    guard_("ListViews_ItemCheck", [&] {
        SimulatedErrorPreamble();
        if (Index == ListEventSourceTypes)
            Commands[CommandNext].Enabled = ListHasCheckedItems(ListEventSourceTypes);
    });
}

// Answers for ListEventSourceTypes; another index gives false. A failure gives false as well,
// which leaves Next disabled in ListViews_ItemCheck.
bool frmAddMachineWizard::ListHasCheckedItems(int16_t index) {
    return guard_(
        "ListHasCheckedItems",
        [&] {
            if (index != ListEventSourceTypes) return false;
            auto& list = ListViews[ListEventSourceTypes];
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
                if (list.ListItems(i).Checked()) return true;
            return false;
        },
        [] { return false; });
}

std::string frmAddMachineWizard::MakeIPString(const std::string& text) {
    return guard_(
        "MakeIPString",
        [&] {
            if (!PublicsVrdgui::IsValidIPAddress(text)) return text;
            std::string key;
            for (auto& piece : PublicsVrdgui::SplitString(text, ".")) {
                char buf[16];
                // Without the padding "10" would sort before "9"; as "009" and "010" they fall in
                // the right order. A piece that isn't all digits counts as 0.
                std::snprintf(buf, sizeof buf, "%03d", IsDigits(piece) ? std::stoi(piece) : 0);
                key += buf;
            }
            return key;
        },
        [] { return std::string(); });
}

// Sorts a list by the clicked column; a second click on the same column reverses the order. The
// list compares texts, so ports and IP addresses are swapped for padded keys during the sort. The
// shown text waits in the Tag of the same item or subitem and so moves along with its row.
void frmAddMachineWizard::ListViews_ColumnClick(int Index, ui::ColumnHeader* ColumnHeader) {
    // The keys put in for a Port or IP sort; put back on every path.
    auto& list = ListViews[Index];
    // Column numbers start at 1. A missing header gives 0, which the test before the sort turns
    // away.
    const int32_t c = ColumnHeader ? ColumnHeader->Index() : 0;
    // Ports are the items' own text, column 1. IP addresses are in column 3, which is
    // ListSubItems(2), because subitems are counted from the second column.
    const bool portKeys = Index == ListPointsOfPresence && c == 1, ipKeys = Index == ListConflicts && c == 3;
    bool keyed = false;
    auto restore = [&] {
        if (!keyed) return;
        // Cleared first so that a second call does nothing. If a step after the normal restore
        // fails, the failure handler calls restore again, when the tags no longer hold the shown
        // texts.
        keyed = false;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
            auto& item = list.ListItems(i);
            auto split = [](const std::string& tag, std::string& text, std::string& rest) {
                // A keyed tag is the shown text, a NUL and the old tag. The split is at the first
                // NUL, so an old tag that contains one itself comes back whole.
                auto nul = tag.find('\0');
                text = tag.substr(0, nul);
                rest = nul == std::string::npos ? std::string() : tag.substr(nul + 1);
            };
            std::string text, rest;
            if (portKeys) {
                split(item.Tag(), text, rest);
                item.Text = text;
                item.Tag = rest;
            } else {
                auto& sub = item.ListSubItems(2);
                split(sub.Tag(), text, rest);
                sub.Text = text;
                sub.Tag = rest;
            }
        }
    };
    guard_(
        "ListViews_ColumnClick",
        [&] {
            SimulatedErrorPreamble();
            if (Index < ListPanel || Index > ListFailedInstalls) return;
            if (portKeys || ipKeys) {
                keyed = true;
                for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                    auto& item = list.ListItems(i);
                    if (portKeys) {
                        const std::string text = item.Text();
                        // For port "443" and an old tag "x" this stores "443", a NUL and "x". The
                        // length-one string is needed because a plain "\0" literal would append
                        // nothing.
                        item.Tag = text + std::string(1, '\0') + item.Tag();
                        char buf[16];
                        // Five digits are enough for ports up to 65535: "80" becomes "00080" and
                        // sorts before "00443", while as plain text "443" would come first.
                        std::snprintf(buf, sizeof buf, "%05d",
                                      IsDigits(text) ? std::stoi(TrimText(text)) : 0);
                        // Text that is no number gets an empty key, so in ascending order it comes
                        // before the ports.
                        item.Text = IsDigits(text) ? std::string(buf) : std::string();
                    } else {
                        auto& sub = item.ListSubItems(2);
                        const std::string text = sub.Text();
                        sub.Tag = text + std::string(1, '\0') + sub.Tag();
                        sub.Text = MakeIPString(text);
                    }
                }
            }
            if (Index <= ListPointsOfPresence && c >= 1) {
                // SortKey counts from 0 and column headers from 1, so column 3 is key 2.
                if (list.Sorted() && list.SortKey() == c - 1) {
                    // The two sort orders are 0 and 1, so subtracting from 1 swaps them.
                    list.SortOrder = 1 - list.SortOrder();
                } else {
                    list.SortOrder = ui::lvwAscending;
                    list.SortKey = c - 1;
                }
                list.Sorted = true;
                list.Sort();
                if (auto* item = SelectedEntry(list)) item->EnsureVisible();
            }
            restore();
            if (portKeys)
                if (auto* item = SelectedEntry(list)) item->EnsureVisible();
        },
        [&] {
            // A failure in the middle of a sort puts the texts and tags back.
            rt::IgnoringFailure(restore);
        });
}
