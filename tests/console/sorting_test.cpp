/*
 * Checks the sorts for texts and 32-bit integers, which leave the input alone and return an index
 * vector: entry k is the input position of the element that ranks k-th. Tables fix the exact
 * indexes where the keys differ. Where keys repeat, the input is read back through the indexes,
 * and the indexes are then sorted to show that they form a permutation. The last test drives the
 * steps beneath the sorts, from building records of key and position to swapping, partitioning and
 * range sorting, in one sequence where a step works on the array left by the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "rt/Error.h"

namespace {

using namespace PublicsVrdgui;
using Idx = std::vector<int32_t>;
using Texts = std::vector<std::string>;
using Longs = std::vector<int32_t>;

// Gives the input values in the order of the indexes, for checks where the order among equal keys
// is left open. at() throws on an index outside the input, so a bad index fails the test instead
// of reading past the end.
template <class T>
std::vector<T> Through(const std::vector<T>& input, const Idx& order) {
    std::vector<T> out;
    for (int32_t i : order) out.push_back(input.at(static_cast<size_t>(i)));
    return out;
}

TEST(Sorting, FiveElements) {
    Texts texts{"cc", "ff", "yy", "aa", "bb"};
    Longs numbers{3, 7, 12, 1, 2};
    // "aa" stands at position 3, so 3 comes first, then 4 for "bb" and 0, 1, 2 for the rest. The
    // numbers rank the same way, which is why both types expect the same indexes.
    EXPECT_EQ(SortString(texts), (Idx{3, 4, 0, 1, 2}));
    EXPECT_EQ(SortStringRev(texts), (Idx{2, 1, 0, 4, 3}));
    EXPECT_EQ(SortLong(numbers), (Idx{3, 4, 0, 1, 2}));
    EXPECT_EQ(SortLongRev(numbers), (Idx{2, 1, 0, 4, 3}));
}

struct LongCase {
    Longs input;
    Idx indexes;
};

TEST(Sorting, LongsBothWays) {
    // The last row holds both ends of the int32_t range, where comparing by subtraction would
    // overflow. The lowest value is written as a difference because the literal 2147483648 does
    // not fit an int.
    const LongCase ascending[] = {
        {{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}},
        {{2, 1, 4, 3, 6, 5}, {1, 0, 3, 2, 5, 4}},
        {{25, 4, 8, 64, 5, 32}, {1, 4, 2, 0, 5, 3}},
        {{-5, 2147483647, -2147483647 - 1, 0}, {2, 0, 3, 1}},
    };
    for (const LongCase& c : ascending) EXPECT_EQ(SortLong(c.input), c.indexes);
    const LongCase descending[] = {
        {{6, 5, 4, 3, 2, 1}, {0, 1, 2, 3, 4, 5}},
        {{5, 6, 3, 4, 1, 2}, {1, 0, 3, 2, 5, 4}},
        {{25, 4, 8, 64, 5, 32}, {3, 5, 0, 2, 4, 1}},
    };
    for (const LongCase& c : descending) EXPECT_EQ(SortLongRev(c.input), c.indexes);
}

struct TextCase {
    Texts input;
    Idx indexes;
};

// Case is not folded: 'A' is 65 and 'a' is 97, so {"b", "A", "a"} gives 1, 2, 0, with every
// capital ahead of the small letters.
TEST(Sorting, TextsAscendingByCharacterCode) {
    const TextCase cases[] = {
        {{"a", "b", "c", "d", "e", "f"}, {0, 1, 2, 3, 4, 5}},
        {{"ab", "ac", "ad", "ae", "af", "ag"}, {0, 1, 2, 3, 4, 5}},
        {{"b", "a", "d", "c", "f", "e"}, {1, 0, 3, 2, 5, 4}},
        {{"bb", "ba", "cd", "cc", "ef", "ee"}, {1, 0, 3, 2, 5, 4}},
        {{"j", "u", "a", "v", "f", "p"}, {2, 4, 0, 5, 1, 3}},
        {{"aj", "au", "aa", "av", "af", "ap"}, {2, 4, 0, 5, 1, 3}},
        {{"A", "B", "C", "D", "E", "F"}, {0, 1, 2, 3, 4, 5}},
        {{"B", "A", "D", "C", "F", "E"}, {1, 0, 3, 2, 5, 4}},
        {{"J", "U", "A", "V", "F", "P"}, {2, 4, 0, 5, 1, 3}},
        {{"A", "B", "C", "a", "b", "c"}, {0, 1, 2, 3, 4, 5}},
        {{"a", "b", "c", "A", "B", "C"}, {3, 4, 5, 0, 1, 2}},
        {{"aa", "ba", "ca", "Aa", "Ba", "Ca"}, {3, 4, 5, 0, 1, 2}},
        {{"b", "A", "a"}, {1, 2, 0}},
        {{"", "a", "\u00e9", "z"}, {0, 1, 3, 2}},  // by code point, empty first
    };
    for (const TextCase& c : cases) EXPECT_EQ(SortString(c.input), c.indexes);
    Texts mixed{"K", "f", "k", "L", "q", "I"};
    EXPECT_EQ(Through(mixed, SortString(mixed)), (Texts{"I", "K", "L", "f", "k", "q"}));
}

TEST(Sorting, TextsDescending) {
    const TextCase cases[] = {
        {{"f", "e", "d", "c", "b", "a"}, {0, 1, 2, 3, 4, 5}},
        {{"e", "f", "c", "d", "a", "b"}, {1, 0, 3, 2, 5, 4}},
        {{"j", "u", "a", "v", "f", "p"}, {3, 1, 5, 0, 4, 2}},
        {{"F", "E", "D", "C", "B", "A"}, {0, 1, 2, 3, 4, 5}},
        {{"E", "F", "C", "D", "A", "B"}, {1, 0, 3, 2, 5, 4}},
        {{"J", "U", "A", "V", "F", "P"}, {3, 1, 5, 0, 4, 2}},
        {{"c", "b", "a", "C", "B", "A"}, {0, 1, 2, 3, 4, 5}},
        {{"C", "B", "A", "c", "b", "a"}, {3, 4, 5, 0, 1, 2}},
        {{"K", "f", "k", "L", "q", "I"}, {4, 2, 1, 3, 0, 5}},
        {{"Ka", "fa", "ka", "La", "qa", "Ia"}, {4, 2, 1, 3, 0, 5}},
    };
    for (const TextCase& c : cases) EXPECT_EQ(SortStringRev(c.input), c.indexes);
    // The first character decides before the second: the four texts beginning with 'a' precede
    // "Ka" and "Ia", and among them 'k' and 'f' precede 'Q' and 'L'.
    Texts mixed{"Ka", "af", "ak", "aL", "aQ", "Ia"};
    EXPECT_EQ(Through(mixed, SortStringRev(mixed)), (Texts{"ak", "af", "aQ", "aL", "Ka", "Ia"}));
}

TEST(Sorting, SingleAndEmpty) {
    EXPECT_EQ(SortString({"a"}), (Idx{0}));
    EXPECT_EQ(SortStringRev({"a"}), (Idx{0}));
    EXPECT_EQ(SortLong({1}), (Idx{0}));
    EXPECT_EQ(SortLongRev({1}), (Idx{0}));
    EXPECT_TRUE(SortString({}).empty());
    EXPECT_TRUE(SortStringRev({}).empty());
    EXPECT_TRUE(SortLong({}).empty());
    EXPECT_TRUE(SortLongRev({}).empty());
}

// Which of several equal keys comes first is left open, so callers cannot count on a stable order.
TEST(Sorting, EqualKeysGiveAPermutation) {
    Texts texts{"x", "a", "x", "a", "x"};
    for (int round = 0; round < 20; ++round) {
        Idx order = SortString(texts);
        EXPECT_EQ(Through(texts, order), (Texts{"a", "a", "x", "x", "x"}));
        // The values alone would not reveal a repeated index: 1, 1, 0, 2, 4 also reads back as a,
        // a, x, x, x.
        Idx sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (Idx{0, 1, 2, 3, 4}));
    }
}

TEST(Sorting, LargeInputsBeyondSixteenBitPositions) {
    // 40,000 keys, half of them equal: sorted and every position present once.
    Longs values(40000);
    // Odd positions get the key 7, even ones a value below 10007; position 2 gives 15838 % 10007 =
    // 5831.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (i % 2) ? 7 : static_cast<int32_t>((i * 7919) % 10007);
    Idx order = SortLong(values);
    ASSERT_EQ(order.size(), values.size());
    Longs through = Through(values, order);
    EXPECT_TRUE(std::is_sorted(through.begin(), through.end()));
    // This destroys the sorted order, so the values had to be read through it first.
    std::sort(order.begin(), order.end());
    Idx all(values.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(order, all);
    // Descending order is checked by walking the values backwards, which lets equal neighbours
    // pass.
    Idx rev = SortLongRev(values);
    Longs throughRev = Through(values, rev);
    EXPECT_TRUE(std::is_sorted(throughRev.rbegin(), throughRev.rend()));
}

TEST(Sorting, RecordProcedures) {
    Longs values{30, 10, 20};
    // The second argument is the highest index, not a count: 2 builds three records.
    LongSortArray items = BuildLongSortArray(values, 2);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].Position, 1);
    EXPECT_EQ(items[1].Key, 10);
    SwapLongSortItems(items, 0, 2);
    EXPECT_EQ(LongSortArrayToIndexes(items, 2), (Idx{2, 1, 0}));
    // The bounds are inclusive. The keys now stand as 20, 10, 30, and the test accepts any pivot
    // position as long as smaller keys lie before it and equal or larger ones after it.
    int32_t pivot = PartitionLongSortArray(items, 0, 2, true);
    ASSERT_GE(pivot, 0);
    ASSERT_LE(pivot, 2);
    for (int32_t i = 0; i < pivot; ++i) EXPECT_LT(items[i].Key, items[pivot].Key);
    for (int32_t i = pivot + 1; i <= 2; ++i) EXPECT_GE(items[i].Key, items[pivot].Key);
    QuickSortLong(items, 2, false);
    EXPECT_EQ(LongSortArrayToIndexes(items, 2), (Idx{0, 2, 1}));

    StringSortArray texts = BuildStringSortArray({"c", "a", "d", "b"}, 3);
    QuickSortStringRange(texts, 1, 3, true);  // leaves record 0 where it is
    EXPECT_EQ(StringSortArrayToIndexes(texts, 3), (Idx{0, 1, 3, 2}));
    // A highest index of 1 asks for a second text that is not there, and index 4 below lies one
    // past the last record; both must raise.
    EXPECT_THROW(BuildStringSortArray({"a"}, 1), rt::Error);
    EXPECT_THROW(SwapStringSortItems(texts, 0, 4), rt::Error);
}

}  // namespace
