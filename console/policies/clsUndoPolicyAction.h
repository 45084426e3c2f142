// A recorded change of the policy rules or the attention rules shown in a
// policy editor window. The action keeps two command strings in the record
// encoding of clsMyClipboardStr: the forward command performs the change, the
// backward command reverts it. Rules are named by their list type and 1-based
// position and found again in the window's policy each time a command runs,
// so the action holds no rule. Running a command also brings the rule list on
// screen up to date and, for the rule edits, the window's menus.
//
// The window creates the action and pushes it on the rule list's undo stack
// (RecordRulesStep), which calls exactly one builder of the caller's. Failures (an engine error, a location
// that no longer resolves) reach the caller.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Policy.h"
#include "policies/clsUndo.h"

class frmMDIGroupingPolicy;

class clsUndoPolicyAction : public clsUndoAction {
  public:
    // Opcodes of the commands.
    static constexpr int32_t kInsert = 1, kSetFields = 2, kMove = 3, kDelete = 4, kUndoImport = 5,
                             kImport = 6;

    frmMDIGroupingPolicy* Window() const { return window_; }
    void Window(frmMDIGroupingPolicy* window) { window_ = window; }

    // A new, empty rule inserted at index of the list; performed.
    void AddEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRules>& rules, int32_t index);
    // The rule deleted; performed.
    void DeleteEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule);
    // The rule moved to newIndex of its list; performed.
    void MoveEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule, int32_t newIndex);
    // New values for every field of the rule; performed.
    void ChangeEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule, bool hidden,
                         const std::string& id, const std::string& description, int32_t severity,
                         const std::string& who, const std::string& what, const std::string& when,
                         const std::string& where, const std::string& onWhat, const std::string& whereFrom,
                         const std::string& whereTo);
    // A rule the caller has inserted already (paste, drop); only recorded.
    void DroppedEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule);
    // A rule the caller is about to delete itself (the source of a move); only recorded.
    void MovedEventRule(const vrdeng50::Ptr<vrdeng50::clsEventRule>& rule);
    // The import of a policy wizard file into the rule list of the type (1
    // policy rules, 2 attention rules); performed.
    void ReplacedEventRuleSet(const vrdeng50::Ptr<vrdeng50::clsEventRuleSet>& ruleSet,
                              const std::string& fileName, int32_t rulesType);

    void DoForward() override { Execute(forward_); }
    void DoBackward() override { Execute(backward_); }
    // The length of the two commands, in characters.
    int32_t size() override { return static_cast<int32_t>(forward_.size() + backward_.size()); }

    const std::string& ForwardCommand() const { return forward_; }
    const std::string& BackwardCommand() const { return backward_; }

    // Runs one command against the window's policy; an opcode outside 1 to 6
    // (the empty command reads as 0) does nothing.
    void Execute(const std::string& command);

  private:
    vrdeng50::clsEventRuleSet& RuleSet() const;

    frmMDIGroupingPolicy* window_ = nullptr;
    std::string forward_, backward_;
};
