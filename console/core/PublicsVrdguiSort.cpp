// Index sorting: a quick sort with a random pivot over records of (position, key).
#include <chrono>
#include <limits>
#include <random>
#include <utility>

#include "core/PublicsVrdgui.h"
#include "rt/Error.h"

namespace PublicsVrdgui {

namespace {

// The generator is seeded once, on the first call, and later sorts go on drawing from the same
// sequence. Pivots therefore differ from call to call, and so may the order of equal keys.
std::minstd_rand& PivotGenerator() {
    static std::minstd_rand gen(static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

void CheckIndex(size_t size, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= size) rt::Raise(rt::errc::SubscriptOutOfRange);
}

// Here last is an inclusive upper bound, so last = 2 gives three items and a negative last gives
// none. Position keeps the index in values, which is what survives the sort as the result.
template <class Item, class Key>
std::vector<Item> BuildSortArray(const std::vector<Key>& values, int32_t last) {
    std::vector<Item> items;
    if (last < 0) return items;
    CheckIndex(values.size(), last);
    items.reserve(static_cast<size_t>(last) + 1);
    for (int32_t i = 0; i <= last; ++i) items.push_back(Item{i, values[static_cast<size_t>(i)]});
    return items;
}

// Entry r of the result is the original index of the record ranked r. The values {30, 10, 20}
// sorted upwards leave the positions 1, 2, 0, so the result is {1, 2, 0}.
template <class Item>
std::vector<int32_t> SortArrayToIndexes(const std::vector<Item>& items, int32_t last) {
    std::vector<int32_t> indexes;
    if (last < 0) return indexes;
    CheckIndex(items.size(), last);
    indexes.reserve(static_cast<size_t>(last) + 1);
    for (int32_t i = 0; i <= last; ++i) indexes.push_back(items[static_cast<size_t>(i)].Position);
    return indexes;
}

template <class Item>
void SwapItems(std::vector<Item>& items, int32_t a, int32_t b) {
    CheckIndex(items.size(), a);
    CheckIndex(items.size(), b);
    std::swap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
}

// Two-way split that returns the final place of the pivot; keys equal to it end up on its right.
// With keys {3, 7, 12, 1, 2} and pivot 3, the scan gives {3, 1, 2, 7, 12}, and the closing swap
// gives {2, 1, 3, 7, 12} and returns 2.
template <class Item>
int32_t Partition(std::vector<Item>& items, int32_t lo, int32_t hi, bool ascending) {
    CheckIndex(items.size(), lo);
    CheckIndex(items.size(), hi);
    int32_t p = lo;
    // The draw leaves out hi, so a range of one record has to skip it: its bounds would be lo and
    // lo - 1, which the distribution does not accept.
    if (hi > lo) p = std::uniform_int_distribution<int32_t>(lo, hi - 1)(PivotGenerator());
    SwapItems(items, lo, p);
    const auto pivot = items[static_cast<size_t>(lo)].Key;
    int32_t last = lo;
    for (int32_t i = lo; i <= hi; ++i) {
        const auto& key = items[static_cast<size_t>(i)].Key;
        if (ascending ? key < pivot : pivot < key) SwapItems(items, ++last, i);
    }
    SwapItems(items, lo, last);
    return last;
}

// Splits around a random pivot into smaller, equal and larger keys: a run of equal keys (a
// state column over thousands of machines) is settled at once instead of in quadratic time.
template <class Item>
std::pair<int32_t, int32_t> PartitionThreeWay(std::vector<Item>& items, int32_t lo, int32_t hi,
                                              bool ascending) {
    CheckIndex(items.size(), lo);
    CheckIndex(items.size(), hi);
    // The pivot is a copy, not a reference, because the swaps below move records about while keys
    // are still being compared with it.
    const auto pivot =
        items[static_cast<size_t>(std::uniform_int_distribution<int32_t>(lo, hi)(PivotGenerator()))].Key;
    // During the loop lo..lt-1 holds smaller keys, lt..i-1 equal ones, i..gt those not yet looked
    // at, and gt+1..hi larger ones. "Smaller" and "larger" change places when the order is
    // descending.
    int32_t lt = lo, i = lo, gt = hi;
    while (i <= gt) {
        const auto& key = items[static_cast<size_t>(i)].Key;
        // After a swap with lt, i may advance, as the record coming back has been looked at
        // already. After a swap with gt it must stay, as that record is still unknown.
        if (ascending ? key < pivot : pivot < key)
            SwapItems(items, lt++, i++);
        else if (ascending ? pivot < key : key < pivot)
            SwapItems(items, i, gt--);
        else
            ++i;
    }
    // Both bounds are inclusive, and the run holds at least the pivot, so each pass of
    // QuickSortRange has fewer records left.
    return {lt, gt};
}

// Sorts the smaller side recursively and loops on the larger, so the depth stays logarithmic.
template <class Item>
void QuickSortRange(std::vector<Item>& items, int32_t lo, int32_t hi, bool ascending) {
    while (hi - lo > 0) {
        auto [first, last] = PartitionThreeWay(items, lo, hi, ascending);
        // For lo = 0, hi = 9 and equal keys at 2..3, the left side has 2 records and the right 6:
        // the call sorts 0..1 and the loop goes on with 4..9.
        if (first - lo < hi - last) {
            QuickSortRange(items, lo, first - 1, ascending);
            lo = last + 1;
        } else {
            QuickSortRange(items, last + 1, hi, ascending);
            hi = first - 1;
        }
    }
}

template <class Item, class Key>
std::vector<int32_t> SortIndexes(const std::vector<Key>& values, bool ascending) {
    // Positions are int32_t, so the size is checked before the cast below could cut it short.
    if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        rt::Raise(rt::errc::Overflow);
    int32_t last = static_cast<int32_t>(values.size()) - 1;
    if (last < 0) return {};
    if (last == 0) return {0};
    std::vector<Item> items = BuildSortArray<Item>(values, last);
    QuickSortRange(items, 0, last, ascending);
    return SortArrayToIndexes(items, last);
}

}  // namespace

std::vector<int32_t> SortString(const std::vector<std::string>& values) {
    return SortIndexes<StringSortItem>(values, true);
}
std::vector<int32_t> SortStringRev(const std::vector<std::string>& values) {
    return SortIndexes<StringSortItem>(values, false);
}
std::vector<int32_t> SortLong(const std::vector<int32_t>& values) {
    return SortIndexes<LongSortItem>(values, true);
}
std::vector<int32_t> SortLongRev(const std::vector<int32_t>& values) {
    return SortIndexes<LongSortItem>(values, false);
}

StringSortArray BuildStringSortArray(const std::vector<std::string>& values, int32_t last) {
    return BuildSortArray<StringSortItem>(values, last);
}
LongSortArray BuildLongSortArray(const std::vector<int32_t>& values, int32_t last) {
    return BuildSortArray<LongSortItem>(values, last);
}
std::vector<int32_t> StringSortArrayToIndexes(const StringSortArray& items, int32_t last) {
    return SortArrayToIndexes(items, last);
}
std::vector<int32_t> LongSortArrayToIndexes(const LongSortArray& items, int32_t last) {
    return SortArrayToIndexes(items, last);
}
// The sort covers 0..last inclusive; a last of 0 or less returns without touching the items.
void QuickSortString(StringSortArray& items, int32_t last, bool ascending) {
    QuickSortRange(items, 0, last, ascending);
}
void QuickSortLong(LongSortArray& items, int32_t last, bool ascending) {
    QuickSortRange(items, 0, last, ascending);
}
// Records outside first..last keep their places, and an empty or one-record range is left as it
// is.
void QuickSortStringRange(StringSortArray& items, int32_t first, int32_t last, bool ascending) {
    QuickSortRange(items, first, last, ascending);
}
void QuickSortLongRange(LongSortArray& items, int32_t first, int32_t last, bool ascending) {
    QuickSortRange(items, first, last, ascending);
}
// Does a single two-way split and returns the pivot's index; the sorts above use the three-way
// split instead.
int32_t PartitionStringSortArray(StringSortArray& items, int32_t first, int32_t last, bool ascending) {
    return Partition(items, first, last, ascending);
}
int32_t PartitionLongSortArray(LongSortArray& items, int32_t first, int32_t last, bool ascending) {
    return Partition(items, first, last, ascending);
}
void SwapStringSortItems(StringSortArray& items, int32_t a, int32_t b) { SwapItems(items, a, b); }
void SwapLongSortItems(LongSortArray& items, int32_t a, int32_t b) { SwapItems(items, a, b); }

}  // namespace PublicsVrdgui
