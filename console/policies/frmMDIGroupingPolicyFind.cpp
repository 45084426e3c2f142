// The policy editor's find over the grouping tree and the rule lists. Each
// pane keeps the item its search cycle began at; a Find Next goes on from the
// selection and says when it is back at that item.
#include <algorithm>
#include <cctype>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmMDIGroupingPolicyParts.h"
#include "rt/AsciiCase.h"

namespace {

using namespace groupingpolicy;

// Numbers of the messages that end a search. The not-found message is the one shown with the
// search text; the other two say that the cycle came round, in the set or in the rules.
constexpr int32_t kNotFound = 53, kSetSearched = 54, kRulesSearched = 55;
constexpr int32_t kInformation = 64;

// Just the ASCII letters count as part of a word. Digits, underscores and bytes of other
// characters are word borders, so a whole-word search for "rule" matches "rule2".
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The same server object (the engine hands out a new wrapper per call).
bool Same(const rt::ObjectPtr& a, const rt::ObjectPtr& b) {
    // Two nulls are not the same either, so a start that has been reset never ends a search.
    if (!a || !b) return false;
    if (a == b) return true;
    auto* x = dynamic_cast<const vrdeng50::EngineObject*>(a.get());
    auto* y = dynamic_cast<const vrdeng50::EngineObject*>(b.get());
    // The entity must be set, or two wrappers without one would pass as equal. The class name must
    // agree as well.
    return x && y && x->entity() && x->entity() == y->entity() && a->ClassName() == b->ClassName();
}

// Pops the busy text a search pushed, also when the search raises.
class BusyText {
  public:
    explicit BusyText(const std::string& text) { core::Hourglass(text); }
    ~BusyText() { End(); }
    // May be called more than once: the flag makes later calls do nothing. The searches call it
    // before showing a message, and the destructor then finds nothing left to pop.
    void End() {
        if (pushed_) core::EndHourglass();
        pushed_ = false;
    }

  private:
    bool pushed_ = true;
};

}  // namespace

// ---- matching ----------------------------------------------------------------------------

bool frmMDIGroupingPolicy::MatchText(const std::string& text, const std::string& search, bool matchCase,
                                     bool wholeWord) {
    // An empty search text would be found at position 0 of every string, so it is refused.
    if (search.empty()) return false;
    const std::string hay = matchCase ? text : rt::AsciiUpper(text);
    const std::string needle = matchCase ? search : rt::AsciiUpper(search);
    size_t from = 0;
    for (;;) {
        const size_t at = hay.find(needle, from);
        if (at == std::string::npos) return false;
        if (!wholeWord) return true;
        // Example: "rule" in "rules rule" is found at 0 with end 4, where the letter s follows, so
        // the search resumes at 1. The next hit is at 6, after a space and up to the end of the
        // text, and matches.
        const size_t end = at + needle.size();
        const bool before = at > 0 && IsLetter(hay[at - 1]);
        const bool after = end < hay.size() && IsLetter(hay[end]);
        if (!before && !after) return true;
        from = at + 1;  // overlapping occurrences are tried too
    }
}

// Tells the items a search can stop at from the collections that merely hold them. FindInGrouping
// uses it to decide whether it must first step from the selection to an item.
bool frmMDIGroupingPolicy::IsGroupingItem(const rt::ObjectPtr& object) {
    return std::dynamic_pointer_cast<clsGroupDef>(object) ||
           std::dynamic_pointer_cast<clsCondition>(object) ||
           std::dynamic_pointer_cast<clsRequirement>(object);
}

// Compares against the text built for display, or the name for a group. An object of another kind
// leaves the text empty, which matches nothing.
bool frmMDIGroupingPolicy::MatchGroupingItem(const rt::ObjectPtr& item, const std::string& search,
                                             bool matchCase, bool wholeWord) {
    std::string text;
    if (auto requirement = std::dynamic_pointer_cast<clsRequirement>(item))
        text = FieldTexts().RequirementText(requirement);
    else if (auto condition = std::dynamic_pointer_cast<clsCondition>(item))
        text = FieldTexts().ConditionText(condition);
    else if (auto group = std::dynamic_pointer_cast<clsGroupDef>(item))
        text = group->Name();
    return MatchText(text, search, matchCase, wholeWord);
}

bool frmMDIGroupingPolicy::MatchEventRule(const clsEventRule& rule, const std::string& search, bool matchCase,
                                          bool wholeWord) {
    // The seven fields are numbered from 1. The ID and description are searched after them, so a
    // rule can match on text outside its fields.
    for (int32_t field = 1; field <= 7; ++field)
        if (MatchText(rule.Field(field), search, matchCase, wholeWord)) return true;
    return MatchText(rule.ID(), search, matchCase, wholeWord) ||
           MatchText(rule.Description(), search, matchCase, wholeWord);
}

// ---- the order of the grouping items ---------------------------------------------------------

void frmMDIGroupingPolicy::NextGroupingItem(rt::ObjectPtr& container, int32_t& position,
                                            rt::ObjectPtr& item) {
    // Container and position form a cursor: position is the index of the last child handed out, 0
    // before the first. Without a container it is derived from the item. A requirement resumes
    // behind itself in its condition; a condition or group starts with its own children.
    if (!container) {
        if (auto requirement = std::dynamic_pointer_cast<clsRequirement>(item)) {
            container = requirement->Parent();
            position = requirement->Index();
        } else if (std::dynamic_pointer_cast<clsCondition>(item) ||
                   std::dynamic_pointer_cast<clsGroupDef>(item)) {
            container = item;
            position = 0;
        } else if (std::dynamic_pointer_cast<clsGroupDefs>(item)) {
            // Position is not set in this branch or the next, so the caller has to pass it in as
            // 0, as FindInGrouping does.
            container = item;
        } else if (std::dynamic_pointer_cast<clsGroupDefSet>(item) && currentGroupDefSet_) {
            container = currentGroupDefSet_->GroupDefs(kFirstCategory);
        }
    }
    // Cleared up front, so a null item on return means the walk found no successor.
    item.reset();
    int wraps = 0;
    while (container) {
        if (auto condition = std::dynamic_pointer_cast<clsCondition>(container)) {
            if (position < condition->Count()) {
                item = condition->Item(++position);
                return;
            }
            // The condition is used up, so the cursor climbs to its group and stands at the
            // condition's own index. The next round then takes the following condition.
            position = condition->Index();
            container = condition->Parent();
        } else if (auto group = std::dynamic_pointer_cast<clsGroupDef>(container)) {
            auto conditions = group->Conditions();
            if (position < conditions->Count()) {
                item = conditions->Item(++position);
                // The item handed out becomes the container at position 0, so the next call goes
                // down into it. Parents therefore come before their children.
                container = item;
                position = 0;
                return;
            }
            position = group->Index();
            container = group->Parent();
        } else if (auto groups = std::dynamic_pointer_cast<clsGroupDefs>(container)) {
            if (position < groups->Count()) {
                item = groups->ItemByIndex(++position);
                container = item;
                position = 0;
                return;
            }
            // When a category is used up the walk goes on to the next, and from the last back to
            // the first. The order is a ring, so callers must detect for themselves when they are
            // round.
            int32_t category = groups->Category() + 1;
            if (category > kLastCategory) {
                category = kFirstCategory;
                // One wrap in a call is normal, as the start may lie in a late category. A second
                // means the categories were gone through from the first to the last without a
                // group, and the loop would not end otherwise.
                if (++wraps > 1) return;  // a set without any group
            }
            auto set = groups->Parent();
            container = set ? set->GroupDefs(category) : nullptr;
            position = 0;
        } else {
            return;
        }
    }
}

// ---- the search ----------------------------------------------------------------------------

void frmMDIGroupingPolicy::FindFirst(const std::string& text, bool matchCase, bool wholeWord) {
    FindText = text;
    FindMatchCase = matchCase;
    FindWholeWord = wholeWord;
    // Each pane's start is dropped, so the next search in any of them opens a new cycle with the
    // new text.
    GroupingFindStart.reset();
    PolicyRulesFindStart.reset();
    AttentionRulesFindStart.reset();
    CmdFindNext(false);
    // Find Next applies from now on: the frame's menu and tools say so at once.
    UpdateMenus();
}

// The result tells whether a search can run in the active pane, not whether something was found.
// With checkOnly it answers this without searching or moving the selection.
bool frmMDIGroupingPolicy::CmdFindNext(bool checkOnly) {
    if (FindText.empty()) return false;
    ui::Control* active = ActiveControl();
    if (active == &TreeViews[TreeGrouping]) return FindInGrouping(checkOnly);
    auto ruleSet = policy_ ? policy_->EventRuleSet() : nullptr;
    if (!ruleSet) return false;
    if (active == &ListViews[ListPolicyRules])
        return FindInRules(ListViews[ListPolicyRules], ruleSet->PolicyRules(), PolicyRulesFindStart,
                           checkOnly);
    if (active == &ListViews[ListAttentionRules])
        return FindInRules(ListViews[ListAttentionRules], ruleSet->AttentionRules(), AttentionRulesFindStart,
                           checkOnly);
    return false;
}

bool frmMDIGroupingPolicy::FindInGrouping(bool checkOnly) {
    rt::ObjectPtr selected = GroupingTree().SelectedObject();
    if (!selected) return false;
    if (checkOnly) return true;
    BusyText busy("Searching in Group Definition Set...");
    rt::ObjectPtr container, item = selected;
    int32_t position = 0;
    // With a collection or the set selected, the search starts from the first item after it. The
    // cursor stays valid and is carried into the loop below.
    if (!IsGroupingItem(item)) NextGroupingItem(container, position, item);
    int32_t message = 0;
    if (!item) {
        message = kNotFound;
    } else {
        // Remembers whether the cycle opens in this call; it decides between the two messages when
        // the search comes round.
        const bool began = !GroupingFindStart;
        if (began) GroupingFindStart = item;
        // The item the steps start from: met again before the cycle's start,
        // the start is gone (deleted, or of a set no longer loaded).
        const rt::ObjectPtr origin = item;
        for (;;) {
            NextGroupingItem(container, position, item);
            if (!item) {
                GroupingFindStart.reset();
                message = kNotFound;
                break;
            }
            if (Same(item, GroupingFindStart)) {
                GroupingFindStart.reset();
                // Reaching the start in the call that opened the cycle means nothing else matched.
                // If the start does not match either, the text is not found. In a later call, or
                // with a matching start, the set counts as searched.
                message = !MatchGroupingItem(item, FindText, FindMatchCase, FindWholeWord) && began
                              ? kNotFound
                              : kSetSearched;
                break;
            }
            if (Same(item, origin)) {
                GroupingFindStart.reset();
                message = kSetSearched;
                break;
            }
            // On a match the cycle's start is kept, and the newly selected item is where the next
            // Find Next goes on from.
            if (MatchGroupingItem(item, FindText, FindMatchCase, FindWholeWord)) {
                if (ui::Node* node = GetGroupingNodeEnsureVisible(item))
                    TreeViews[TreeGrouping].SelectedItem =
                        ui::Ref<ui::Node>(TreeViews[TreeGrouping].Nodes.Shared(*node));
                break;
            }
        }
    }
    busy.End();
    if (message) {
        ErrorFeedback::ShowFeedback(message, message == kNotFound ? "((par)" + FindText + ")" : std::string(),
                                    kInformation);
        // CmdFindNext picks the pane by the active control, so the focus goes back to the tree
        // after the message.
        TreeViews[TreeGrouping].TrySetFocus();
    }
    return true;
}

// The same cycle as FindInGrouping, over a flat rule collection with a numeric position instead of
// a container cursor. The start is passed by reference, so each rule list keeps its own cycle.
bool frmMDIGroupingPolicy::FindInRules(ui::ListView& list, const Ptr<clsEventRules>& rules,
                                       Ptr<clsEventRule>& start, bool checkOnly) {
    auto selected = list.SelectedItem();
    if (!selected || !rules) return false;
    if (checkOnly) return true;
    BusyText busy("Searching in Rules...");
    auto rule = rules->Item(ListIndexToEventRuleIndex(*rules, selected->Index()));
    const bool began = !start;
    if (began) start = rule;
    const Ptr<clsEventRule> origin = rule;
    int32_t position = rule->Index();
    int32_t message = 0;
    for (;;) {
        const int32_t count = rules->Count();
        if (count < 1) {
            start.reset();
            message = kNotFound;
            break;
        }
        // Rule positions count from 1. With 5 rules and position 5, it drops to 0 and the next
        // line fetches rule 1.
        if (position >= count) position = 0;
        rule = rules->Item(++position);
        if (Same(rule, start)) {
            start.reset();
            message = !MatchEventRule(*rule, FindText, FindMatchCase, FindWholeWord) && began
                          ? kNotFound
                          : kRulesSearched;
            break;
        }
        if (Same(rule, origin)) {
            start.reset();
            message = kRulesSearched;
            break;
        }
        // Hidden rules are passed over only after the two end checks. Skipped earlier, a hidden
        // start rule would never be recognised as the end of the cycle.
        if (rule->Hidden() && !viewHiddenRules_) continue;
        if (MatchEventRule(*rule, FindText, FindMatchCase, FindWholeWord)) {
            // Turns the rule's position back into a row. The range check covers a rule without a
            // row in the list: the selection then stays where it was.
            const int32_t row = EventRuleIndexToListIndex(*rules, position);
            if (row >= 1 && row <= list.ListItems.Count()) {
                ui::ListItem& item = list.ListItems(row);
                list.SelectedItem = ui::Ref<ui::ListItem>(&item);
                item.EnsureVisible();
            }
            break;
        }
    }
    busy.End();
    if (message) {
        ErrorFeedback::ShowFeedback(message, message == kNotFound ? "((par)" + FindText + ")" : std::string(),
                                    kInformation);
        list.TrySetFocus();
    }
    return true;
}
