// The rule undo actions: the builders record the forward and the backward
// command, and Execute runs one command against the window's policy and its
// rule lists.
#include "policies/clsUndoPolicyAction.h"

#include "core/clsMyClipboardStr.h"
#include "policies/PolicyPublic.h"
#include "policies/UndoRequire.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "rt/Error.h"

using namespace vrdeng50;

namespace {

constexpr const char* kSource = "clsUndoPolicyAction";

// Fixes the source name for this file's checks and passes on the exact result type of
// undo::Require, so a returned reference is not turned into a copy.
template <class T>
decltype(auto) Require(const T& object) {
    return undo::Require(object, kSource);
}

// The row's icon, text and cells from the rule.
void WriteRow(ui::ListItem& row, const clsEventRule& rule) {
    // Brings an existing row up to date in place, whereas InsertRow creates one. Both take icon,
    // text and cells from the rule, so a row looks the same whichever way it came about.
    row.SmallIcon = rt::Variant(PolicyPublic::EventRuleImage(rule));
    row.Text = rule.Field(1);
    PolicyPublic::FillEventRuleListItem(row, rule);
}

ui::ListItem& InsertRow(ui::ListView& list, int32_t row, const clsEventRule& rule) {
    ui::ListItem& item =
        list.ListItems.Add(row, "", rule.Field(1), {}, rt::Variant(PolicyPublic::EventRuleImage(rule)));
    PolicyPublic::FillEventRuleListItem(item, rule);
    return item;
}

// Selects the row at a position, or the last row when the position is beyond it; none in an empty list.
void SelectRowAt(ui::ListView& list, int32_t row) {
    // Positions are 1-based. After row 5 of 5 is removed, 4 rows remain and row 4 is selected;
    // after row 2 of 5 is removed, the row that moved up to 2 is selected.
    const int32_t count = list.ListItems.Count();
    if (count == 0) return;
    list.ListItems(row > count ? count : row).Selected = true;
}

void ShowSelection(ui::ListView& list) {
    // An empty list has no selected row, so there may be nothing to scroll to.
    if (auto selected = list.SelectedItem()) selected->EnsureVisible();
}

// The record writers of one rule's location.
void WriteRuleLocation(clsMyClipboardStr& s, int32_t rulesType, int32_t index) {
    // Builds the location from bare numbers instead of a rule object, for a place where the rule
    // does not stand yet. MoveEventRule needs this for its backward command.
    ClipboardRecords::Write(s.Encoder(), ClipboardRecords::EventRuleLocation{rulesType, index});
}

}  // namespace

// Walks from window to policy to rule set on each call, so a command works on the policy the
// window holds when it runs. A missing link fails in Require.
clsEventRuleSet& clsUndoPolicyAction::RuleSet() const {
    frmMDIGroupingPolicy& window = Require(window_);
    auto policy = Require(window.Policy());
    return *Require(policy->EventRuleSet());
}

// ---- builders -----------------------------------------------------------------------

void clsUndoPolicyAction::AddEventRule(const Ptr<clsEventRules>& rules, int32_t index) {
    Require(rules);
    clsMyClipboardStr forward;
    forward.AddLong(kInsert);
    forward.AddEventRulesLocation(*rules);
    forward.AddLong(index);
    forward.AddEventRule(nullptr);
    forward_ = forward.Str();
    // The backward command locates the new rule, which exists only after this run. If it throws, a
    // fresh action keeps an empty backward command, and Execute ignores that.
    DoForward();
    // The rule the insertion put at the index.
    clsMyClipboardStr backward;
    backward.AddLong(kDelete);
    backward.AddEventRuleLocation(*Require(rules->Item(index)));
    backward_ = backward.Str();
}

// The rule's content, list and index are written into the backward command before DoForward
// removes it; undo creates a new rule from that copy.
void clsUndoPolicyAction::DeleteEventRule(const Ptr<clsEventRule>& rule) {
    Require(rule);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kDelete);
    forward.AddEventRuleLocation(*rule);
    backward.AddLong(kInsert);
    backward.AddEventRulesLocation(*Require(rule->Parent()));
    backward.AddLong(rule->Index());
    backward.AddEventRule(rule);
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

void clsUndoPolicyAction::MoveEventRule(const Ptr<clsEventRule>& rule, int32_t newIndex) {
    Require(rule);
    const int32_t rulesType = Require(rule->Parent())->RuleSetType();
    clsMyClipboardStr forward, backward;
    forward.AddLong(kMove);
    forward.AddEventRuleLocation(*rule);
    forward.AddLong(newIndex);
    // Where the move puts the rule, back to where it was.
    backward.AddLong(kMove);
    // A rule is located by list type and index, so the undo has to look where the move will have
    // put it. Moving rule 2 to 6 records "from 2 to 6" forward and "from 6 to 2" backward.
    WriteRuleLocation(backward, rulesType, newIndex);
    backward.AddLong(rule->Index());
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

void clsUndoPolicyAction::ChangeEventRule(const Ptr<clsEventRule>& rule, bool hidden, const std::string& id,
                                          const std::string& description, int32_t severity,
                                          const std::string& who, const std::string& what,
                                          const std::string& when, const std::string& where,
                                          const std::string& onWhat, const std::string& whereFrom,
                                          const std::string& whereTo) {
    Require(rule);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kSetFields);
    forward.AddEventRuleLocation(*rule);
    // The flag travels as a number, -1 for true and 0 for false; Execute takes any value other
    // than 0 as true.
    forward.AddLong(hidden ? -1 : 0);
    forward.AddString(id);
    forward.AddString(description);
    forward.AddLong(severity);
    // These seven texts are fields 1 to 7 of the rule, in this order. The backward command writes
    // Field(1) to Field(7) into the same places, so one case of Execute serves both directions.
    for (const std::string* field : {&who, &what, &when, &where, &onWhat, &whereFrom, &whereTo})
        forward.AddString(*field);
    backward.AddLong(kSetFields);
    backward.AddEventRuleLocation(*rule);
    backward.AddLong(rule->Hidden() ? -1 : 0);
    backward.AddString(rule->ID());
    backward.AddString(rule->Description());
    backward.AddLong(rule->Severity());
    for (int32_t i = 1; i <= 7; ++i) backward.AddString(rule->Field(i));
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

// Only records: the rule must already stand in its list at its final index. The full rule is
// stored so that a redo can create it again after the undo deleted it.
void clsUndoPolicyAction::DroppedEventRule(const Ptr<clsEventRule>& rule) {
    Require(rule);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kInsert);
    forward.AddEventRulesLocation(*Require(rule->Parent()));
    forward.AddLong(rule->Index());
    forward.AddEventRule(rule);
    backward.AddLong(kDelete);
    backward.AddEventRuleLocation(*rule);
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// Records a removal without running it, and needs the rule still in its list to read parent, index
// and content.
void clsUndoPolicyAction::MovedEventRule(const Ptr<clsEventRule>& rule) {
    Require(rule);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kDelete);
    forward.AddEventRuleLocation(*rule);
    backward.AddLong(kInsert);
    backward.AddEventRulesLocation(*Require(rule->Parent()));
    backward.AddLong(rule->Index());
    backward.AddEventRule(rule);
    forward_ = forward.Str();
    backward_ = backward.Str();
}

// Unlike DroppedEventRule and MovedEventRule, this builder performs the change itself. No rules
// are stored in either command: redo imports from the file name again, and undo relies on the
// engine's UndoImport for the same rule type.
void clsUndoPolicyAction::ReplacedEventRuleSet(const Ptr<clsEventRuleSet>& ruleSet,
                                               const std::string& fileName, int32_t rulesType) {
    Require(ruleSet);
    clsMyClipboardStr forward, backward;
    forward.AddLong(kImport);
    forward.AddLong(rulesType);
    forward.AddEventRuleSetLocation(*ruleSet);
    forward.AddString(fileName);
    backward.AddLong(kUndoImport);
    backward.AddLong(rulesType);
    backward.AddEventRuleSetLocation(*ruleSet);
    forward_ = forward.Str();
    backward_ = backward.Str();
    DoForward();
}

// ---- the interpreter ------------------------------------------------------------------

void clsUndoPolicyAction::Execute(const std::string& command) {
    clsMyClipboardStr reader;
    reader.Str(command);
    const int32_t opcode = reader.GetLong();
    // Leaves before window and policy are looked up, so an empty command needs neither.
    if (opcode < kInsert || opcode > kImport) return;
    frmMDIGroupingPolicy& window = Require(window_);
    clsEventRuleSet& ruleSet = RuleSet();

    switch (opcode) {
        case kInsert: {
            auto rules = Require(reader.GetEventRulesLocation(ruleSet));
            const int32_t index = reader.GetLong();
            auto rule = Require(rules->Add());
            // Add takes no index, so the new rule is moved to the recorded one and then filled.
            // Whether it is hidden is known only after that, which is why the list is handled
            // last.
            rule->MoveTo(index);
            reader.GetEventRule(*rule);
            ui::ListView& list = Require(window.GetEventRulesListView(*rules));
            const int32_t row = window.EventRuleIndexToListIndex(*rules, index);
            // A row is added by hand only when the list shows the rule under its present setting.
            // Otherwise hidden rules are switched on, and since that refill already contains the
            // rule, inserting it as well would list it twice.
            if (window.ViewHiddenRules() || !rule->Hidden()) {
                InsertRow(list, row, *rule).Selected = true;
            } else {
                // The refill shows the rule.
                window.SetViewHiddenRules(true);
                // The row number is worked out again because the refilled list has more rows than
                // the one the first number was meant for.
                list.ListItems(window.EventRuleIndexToListIndex(*rules, index)).Selected = true;
            }
            ShowSelection(list);
            window.UpdateMenus();
            return;
        }
        case kSetFields: {
            auto rule = Require(reader.GetEventRuleLocation(ruleSet));
            auto rules = Require(rule->Parent());
            ui::ListView& list = Require(window.GetEventRulesListView(*rules));
            auto selectedRow = list.SelectedItem();
            const int32_t selectedPosition = selectedRow ? selectedRow->Index() : 0;
            // Must be settled before the rule changes, as it compares the selected row with the
            // rule's place in the list as displayed now. With nothing selected the first test
            // fails and position 0 is not looked up.
            const bool isSelected =
                selectedRow && window.ListIndexToEventRuleIndex(*rules, selectedPosition) == rule->Index();
            const bool hidden = reader.GetLong() != 0;
            const bool hiddenChanged = hidden != rule->Hidden();
            // A value the engine refuses leaves the rule as it was, not half written.
            const bool formerHidden = rule->Hidden();
            const std::string formerID = rule->ID(), formerDescription = rule->Description();
            const int32_t formerSeverity = rule->Severity();
            std::string formerFields[7];
            // Rule fields count from 1 and the array from 0, so field 7 is kept in slot 6.
            for (int32_t i = 1; i <= 7; ++i) formerFields[i - 1] = rule->Field(i);
            try {
                if (hiddenChanged) rule->Hidden(hidden);
                rule->ID(reader.GetString());
                rule->Description(reader.GetString());
                rule->Severity(reader.GetLong());
                for (int32_t i = 1; i <= 7; ++i) rule->Field(i, reader.GetString());
            } catch (...) {
                // The setters take effect one by one, so a refusal in the middle leaves some new
                // values behind. All of them are put back before the error goes on, and the list
                // has not been touched yet.
                rule->Hidden(formerHidden);
                rule->ID(formerID);
                rule->Description(formerDescription);
                rule->Severity(formerSeverity);
                for (int32_t i = 1; i <= 7; ++i) rule->Field(i, formerFields[i - 1]);
                throw;
            }

            const bool shown = window.ViewHiddenRules();
            // A selected rule that becomes hidden loses its row while hidden rules are out of
            // view. The removal uses the position taken before the change, and the row that moves
            // up is selected.
            if (rule->Hidden() && !shown && isSelected) {
                // The rule goes out of sight with its row.
                list.ListItems.Remove(selectedPosition);
                SelectRowAt(list, selectedPosition);
            } else {
                ui::ListItem* row = nullptr;
                // The rule was hidden and out of view until now, so it has no row to rewrite and
                // gets a new one.
                if (!rule->Hidden() && !shown && hiddenChanged) {
                    row = &InsertRow(list, window.EventRuleIndexToListIndex(*rules, rule->Index()), *rule);
                } else {
                    // A hidden rule that was not the selected one is brought into view instead, so
                    // that the user sees what undo or redo changed. The row number is computed
                    // only after this refill.
                    if (rule->Hidden()) window.SetViewHiddenRules(true);
                    row = &list.ListItems(window.EventRuleIndexToListIndex(*rules, rule->Index()));
                }
                WriteRow(*row, *rule);
                row->Selected = true;
            }
            ShowSelection(list);
            window.UpdateMenus();
            return;
        }
        case kMove: {
            auto rule = Require(reader.GetEventRuleLocation(ruleSet));
            auto rules = Require(rule->Parent());
            ui::ListView& list = Require(window.GetEventRulesListView(*rules));
            // Done before any row number is worked out, because switching the view refills the
            // list and a hidden rule has no row until then.
            if (rule->Hidden()) window.SetViewHiddenRules(true);
            const int32_t target = reader.GetLong();
            // The old row has to be looked up before MoveTo changes the rule's index. It is then
            // removed before the new row goes in, so the rule is not listed twice while the target
            // row is counted.
            const int32_t oldRow = window.EventRuleIndexToListIndex(*rules, rule->Index());
            rule->MoveTo(target);
            list.ListItems.Remove(oldRow);
            InsertRow(list, window.EventRuleIndexToListIndex(*rules, target), *rule).Selected = true;
            ShowSelection(list);
            window.UpdateMenus();
            return;
        }
        case kDelete: {
            auto rule = Require(reader.GetEventRuleLocation(ruleSet));
            auto rules = Require(rule->Parent());
            ui::ListView& list = Require(window.GetEventRulesListView(*rules));
            if (rule->Hidden()) window.SetViewHiddenRules(true);
            // Taken before the removal, while the rule still has an index to translate. The same
            // number then deletes the row and tells SelectRowAt where to select next.
            const int32_t row = window.EventRuleIndexToListIndex(*rules, rule->Index());
            rules->Remove(rule->Index());
            list.ListItems.Remove(row);
            SelectRowAt(list, row);
            ShowSelection(list);
            window.UpdateMenus();
            return;
        }
        case kUndoImport:
        case kImport: {
            const int32_t rulesType = reader.GetLong();
            if (opcode == kImport) {
                const std::string fileName = reader.GetEventRuleSetLocation();
                ruleSet.ImportPolicyWizardFile(fileName, rulesType);
            } else {
                ruleSet.UndoImport(rulesType);
            }
            // Only the list of the imported type is filled again: 1 for the policy rules, 2 for
            // the attention rules. Another type refreshes neither.
            if (rulesType == 1) window.RefreshPolicyRules();
            if (rulesType == 2) window.RefreshAttentionRules();
            return;
        }
        default:
            return;
    }
}
