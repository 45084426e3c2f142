/*
 * Keeps entries_ in step with the rows of one list box, so that a row and the entry at the same
 * index belong together. AddItem changes the list box first and the entries second; RemoveItem
 * does it the other way round. Both reach the entries through SetEntry, where a null object means
 * removal. Refresh rebuilds entries_ from the rows by matching their text. count_ is kept apart
 * from the size of entries_, which can be shorter after a Refresh.
 */
#include "core/clsListBoxEx.h"

#include <limits>

#include "core/ErrorFeedback.h"
#include "rt/Error.h"
#include "ui/Services.h"

namespace {

int16_t ToInteger(int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        rt::Raise(rt::errc::Overflow, "clsListBoxEx");
    return static_cast<int16_t>(value);
}

}  // namespace

void clsListBoxEx::AddItem(rt::ObjectPtr object, const std::string& text, std::optional<int32_t> index) {
    try {
        if (!index) {
            L().AddItem(text);
            L().SetItemData(count_, -1);
            SetEntry(std::move(object), count_, text);
        } else {
            const int16_t at = ToInteger(*index);
            L().AddItem(text, at);
            L().SetItemData(at, -1);
            SetEntry(std::move(object), at, text);
        }
        // InsertEntry leaves count_ alone, so it is raised here. At 32767 entries ToInteger(32768)
        // raises Overflow, which the handler below turns into the message.
        count_ = ToInteger(count_ + 1);
    } catch (const rt::Error& e) {
        if (e.Number() != rt::errc::Overflow) throw;
        ErrorFeedback::ShowFeedback(kMaxItemsMessage, {}, ui::vbCritical, {});
    }
}

void clsListBoxEx::RemoveItem(int16_t index) {
    // Runs before the list box is touched, so an index outside the entries raises while the row is
    // still there.
    SetEntry(nullptr, index, {});
    L().RemoveItem(index);
}

rt::ObjectPtr clsListBoxEx::GetObject(int16_t index) const { return At(index).object; }

const std::string& clsListBoxEx::Text(int16_t index) const { return At(index).text; }

int16_t clsListBoxEx::GetIndex(const rt::ObjectPtr& object) const {
    for (size_t i = 0; i < entries_.size() && i < static_cast<size_t>(count_); ++i)
        if (entries_[i].object == object) return static_cast<int16_t>(i);
    return -1;
}

void clsListBoxEx::Refresh() {
    std::vector<Entry> aside = std::move(entries_);
    entries_.clear();
    const int32_t shown = L().ListCount();
    for (int32_t i = 0; i < shown; ++i) {
        const std::string text = L().List(i);
        for (const Entry& e : aside) {
            if (e.text != text) continue;
            if (entries_.size() < static_cast<size_t>(i) + 1) entries_.resize(static_cast<size_t>(i) + 1);
            // Copied, not moved, because a later row with the same text looks the record up again.
            // An unmatched row ahead of a matched one gets a blank entry.
            entries_[static_cast<size_t>(i)] = e;  // the last record of the same text wins
        }
    }
}

void clsListBoxEx::ClearListBox() {
    L().Clear();
    entries_.clear();
    count_ = 0;
}

void clsListBoxEx::SetEntry(rt::ObjectPtr object, int32_t position, const std::string& text) {
    if (!object) {
        RemoveEntry(position);
    } else {
        InsertEntry(std::move(object), position, text);
    }
}

void clsListBoxEx::InsertEntry(rt::ObjectPtr object, int32_t position, const std::string& text) {
    if (position < 0 || position > count_) rt::Raise(rt::errc::SubscriptOutOfRange, "clsListBoxEx");
    entries_.resize(static_cast<size_t>(count_) + 1);
    // Shifts from the end so that no entry is overwritten: with count_ 3 and position 1, entry 2
    // goes to 3, then entry 1 to 2.
    for (int32_t i = count_ - 1; i >= position; --i)
        entries_[static_cast<size_t>(i) + 1] = std::move(entries_[static_cast<size_t>(i)]);
    entries_[static_cast<size_t>(position)] = Entry{std::move(object), text};
}

void clsListBoxEx::RemoveEntry(int32_t position) {
    if (position < 0 || position >= count_) rt::Raise(rt::errc::SubscriptOutOfRange, "clsListBoxEx");
    if (count_ < 2) {
        entries_.clear();
        count_ = 0;
        return;
    }
    // Pads entries_ when Refresh left it short, so the shift below can index up to count_ - 1.
    entries_.resize(std::max<size_t>(entries_.size(), static_cast<size_t>(count_)));
    for (int32_t i = position; i < count_ - 1; ++i)
        entries_[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i) + 1]);
    entries_.resize(static_cast<size_t>(count_) - 1);
    --count_;
}

const clsListBoxEx::Entry& clsListBoxEx::At(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size())
        rt::Raise(rt::errc::SubscriptOutOfRange, "clsListBoxEx");
    return entries_[static_cast<size_t>(index)];
}
