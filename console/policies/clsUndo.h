// The bounded undo history of one pane of the policy editor. The stack keeps
// each action by reference (the action may be completed after the push) with a
// flag that ties it to the entry below it: a linked run is undone and redone
// as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A recorded change: performs it again or reverts it.
class clsUndoAction {
  public:
    virtual ~clsUndoAction() = default;
    virtual void DoForward() {}
    virtual void DoBackward() {}
    // The size of the recorded data (the stack never reads it).
    virtual int32_t size() { return 0; }
};

class clsUndo {
  public:
    int32_t MaxSteps() const { return maxSteps_; }
    // Stored as given; the stack is not trimmed.
    void MaxSteps(int32_t steps) { maxSteps_ = steps; }
    // Records the action as the newest done entry; the undone entries above go.
    // A full stack first drops its oldest operation, the whole linked run.
    void AddUndoAction(std::shared_ptr<clsUndoAction> action, bool linked);
    bool CanUndo() const { return position_ >= 1; }
    // Reverts the newest done operation. An action's failure passes to the
    // caller; that entry counts as undone and the rest of its run stays done.
    void Undo();
    bool CanRedo() const { return position_ < top_; }
    // Performs the oldest undone operation again.
    void Redo();
    // Forgets every entry; MaxSteps stays.
    void Clear();
    // Takes off the newest entry when it holds this very action (a builder
    // that failed after the push) and answers whether it did; a stack whose
    // newest entry holds another action is left as it is.
    bool RemoveNewest(const clsUndoAction* action);

    int32_t Position() const { return position_; }
    int32_t Top() const { return top_; }
    // The entry at a 0-based place below Top (tests).
    const clsUndoAction* ActionAt(int32_t index) const {
        return entries_.at(static_cast<size_t>(index)).action.get();
    }
    bool LinkedAt(int32_t index) const { return entries_.at(static_cast<size_t>(index)).linked; }

  private:
    struct Entry {
        std::shared_ptr<clsUndoAction> action;
        bool linked = false;
    };
    std::vector<Entry> entries_;
    int32_t position_ = 0;
    int32_t top_ = 0;
    int32_t maxSteps_ = 50;
};
