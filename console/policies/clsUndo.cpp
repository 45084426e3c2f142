/*
 * Keeps the steps in one list: entries below position_ can be undone, those from position_ up to
 * top_ can be redone. A linked entry belongs to the one before it, so Undo runs backwards to the
 * first unlinked entry and Redo forwards until the next one.
 */
#include "policies/clsUndo.h"

#include <utility>

void clsUndo::AddUndoAction(std::shared_ptr<clsUndoAction> action, bool linked) {
    if (position_ == maxSteps_ && position_ > 0) {
        // The oldest operation goes whole: its first entry and every entry linked to it.
        int32_t run = 1;
        while (run < position_ && entries_[static_cast<size_t>(run)].linked) ++run;
        // With A, B (linked to A) and C in a full list of three, run is 2: C moves to slot 0 and
        // position_ becomes 1.
        for (int32_t i = 0; i + run < top_; ++i)
            entries_[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i + run)]);
        for (int32_t i = top_ - run; i < top_; ++i) entries_[static_cast<size_t>(i)] = Entry{};
        position_ -= run;
        top_ -= run;
    }
    if (static_cast<size_t>(position_) >= entries_.size()) entries_.resize(entries_.size() + 2);
    // A new action ends the chance to redo, so the undone entries are dropped.
    for (int32_t i = position_; i < top_; ++i) entries_[static_cast<size_t>(i)] = Entry{};
    entries_[static_cast<size_t>(position_)] = Entry{std::move(action), linked};
    ++position_;
    top_ = position_;
}

void clsUndo::Undo() {
    if (!CanUndo()) return;
    do {
        // Lowered before DoBackward, so an action that throws already counts as undone.
        --position_;
        Entry& entry = entries_[static_cast<size_t>(position_)];
        if (entry.action) entry.action->DoBackward();
        if (!entry.linked) return;
    } while (position_ > 0);
}

void clsUndo::Redo() {
    if (!CanRedo()) return;
    do {
        ++position_;
        Entry& entry = entries_[static_cast<size_t>(position_ - 1)];
        if (entry.action) entry.action->DoForward();
    } while (position_ < top_ && entries_[static_cast<size_t>(position_)].linked);
}

void clsUndo::Clear() {
    entries_.clear();
    position_ = 0;
    top_ = 0;
}

bool clsUndo::RemoveNewest(const clsUndoAction* action) {
    if (top_ < 1 || !action) return false;
    Entry& newest = entries_[static_cast<size_t>(top_ - 1)];
    if (newest.action.get() != action) return false;
    newest = Entry{};
    --top_;
    // Needed only if the removed entry was still done; after an undo, position_ is already low
    // enough.
    if (position_ > top_) position_ = top_;
    return true;
}
