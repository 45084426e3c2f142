/*
 * Implements a grid control: a table of text cells with formats, pictures and attached data, plus
 * in-place editing, searching and sorting. Cells live in a private Store that keeps a row only as
 * far as its last written column; each row also has an id that stays with it while positions
 * change, and the search index and the record of the last sort are kept in ids. Setters check
 * their arguments, keep index and sort record in step, change the cells, then tell the observers
 * through GridAccess::Tell, which holds notices back while Redraw is off. Input methods fire
 * handlers that may destroy the grid or change its rows, so state is tested again after events.
 * Some const methods, such as ColWidth and FindRow, do deferred work in the Store.
 */
#include "ui/Grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "rt/Convert.h"
#include "rt/Strings.h"
#include "ui/CommonControls.h"
#include "ui/Form.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr int32_t kBadIndex = 381;  // "Subscript out of range" of the grid's row and column arguments
constexpr int32_t kDefaultColWidth = 1200;
constexpr int32_t kRowHeight = 255;
constexpr int32_t kPictureTwips = 16 * 15 + 60;
constexpr int32_t kCellPadding = 90;

constexpr uint8_t kHasFore = 1, kUnderline = 2;
// Rows written since the last sort that a sort on the same columns places one by one.
constexpr size_t kFewPlaced = 32;

// Does not return, so the code after a caller's range check can rely on the index.
[[noreturn]] void BadIndex() { rt::Raise(kBadIndex, "VSFlexGrid", "Subscript out of range"); }

// Plain ASCII is lowered here, and a single byte of 0x80 or more sends the whole text through
// rt::LCase instead. FlatKeys::Add folds by the same rule, and the two must stay alike: a full
// sort of one column uses that class, while placing changed rows afterwards uses this function on
// the same column.
std::string FoldText(const std::string& s) {
    bool ascii = true;
    for (unsigned char ch : s)
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) return rt::LCase(s);
    std::string r = s;
    for (char& ch : r)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return r;
}

// The key of one cell for the generic sort, or one part of a key a handler
// gave: nothing, then numbers, then texts.
struct SortKey {
    // The numeric order of these values is the sort order of the kinds, because CompareKeys
    // compares them directly. Reordering the list reorders columns that mix numbers and texts.
    enum Kind : uint8_t { None, Number, Text } kind = Text;
    double value = 0;
    std::string text;
};

// Returns -1, 0 or 1. Keys of different kinds are decided by kind alone, so the number 500 comes
// before the text "abc", and two None keys are equal. Texts are expected to be folded already,
// since they are compared byte by byte.
int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == SortKey::Number) return a.value < b.value ? -1 : (b.value < a.value ? 1 : 0);
    if (a.kind == SortKey::None) return 0;
    int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An empty cell becomes a text key, not a None key, and so lands after the numbers and before the
// other texts: ascending, the cells "10", "", "9" and "abc" come out as 9, 10, empty, abc. Text
// that parses to an infinity or a NaN stays text, since a NaN would make the comparison
// inconsistent.
SortKey MakeKey(const std::string& text) {
    SortKey k;
    double d = 0;
    if (!text.empty() && rt::ParseNumberText(text, d) && std::isfinite(d)) {
        k.kind = SortKey::Number;
        k.value = d;
    } else {
        k.text = FoldText(text);
    }
    return k;
}

// Appends the parts of one key, walking nested arrays depth first, so the array (1, (2, "A")) adds
// the three keys 1, 2 and "a". An empty array adds nothing, which gives that row a key of length
// zero that sorts before any longer one.
void AddKeys(const rt::Variant& v, std::vector<SortKey>& out) {
    SortKey k;
    if (v.IsArray()) {
        for (const auto& e : v.ToArray()) AddKeys(e, out);
        return;
    }
    if (v.IsEmpty() || v.IsNull() || v.IsObject()) {
        k.kind = SortKey::None;
    } else if (v.IsString()) {
        k.text = FoldText(v.ToString());
    } else {
        k.kind = SortKey::Number;
        k.value = v.IsDate() ? v.ToDate().serial : v.ToDouble();
    }
    out.push_back(std::move(k));
}

// A key of numbers only (dates count as numbers), flattened as AddKeys does:
// false when it holds anything else or more than max numbers.
bool NumbersOf(const rt::Variant& v, double* out, size_t& count, size_t max) {
    if (v.IsArray()) {
        for (const auto& e : v.ToArray())
            if (!NumbersOf(e, out, count, max)) return false;
        return true;
    }
    // The test against max comes before the write, so out is not written past its end. On false,
    // out and count may already hold a part of the key; the caller drops both and reads the key
    // again with AddKeys.
    if (v.IsEmpty() || v.IsNull() || v.IsObject() || v.IsString() || count == max) return false;
    out[count++] = v.IsDate() ? v.ToDate().serial : v.ToDouble();
    return true;
}

// A stable merge sort of indexes that stays in bounds whatever the comparison
// answers (the custom order's handler may be inconsistent).
template <class Less>
void StableIndexSort(std::vector<int32_t>& v, Less less) {
    // Merges runs of 1, 2, 4 and so on indexes from v into tmp and swaps the two after each pass,
    // so v holds the result whatever the number of passes. For n = 5 the widths are 1, 2 and 4,
    // and min cuts the last run off at n. The right-hand index is taken when less says it comes
    // strictly first; on a tie the left one goes first, which keeps equal rows in their old order.
    const size_t n = v.size();
    std::vector<int32_t> tmp(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
            while (i < mid) tmp[k++] = v[i++];
            while (j < hi) tmp[k++] = v[j++];
        }
        v.swap(tmp);
    }
}

// The keys of one column for the generic sort, each taken once: numbers
// beside their rows, texts folded into one buffer (their first bytes beside
// their rows, so that most comparisons read no text).
class FlatKeys {
  public:
    void Reserve(size_t n) {
        numbers_.reserve(n);
        texts_.reserve(n);
        chars_.reserve(n * 12);
    }
    // Files a cell under numbers or texts by the same test as MakeKey. The two must agree, because
    // a later placement of changed rows searches with MakeKey keys among rows that this class has
    // put in order.
    void Add(const std::string& text, int32_t row) {
        double d = 0;
        if (!text.empty() && rt::ParseNumberText(text, d) && std::isfinite(d)) {
            numbers_.push_back({d, row});
            return;
        }
        // The record keeps an offset and not a pointer, since chars_ may be reallocated as more
        // texts are added.
        const size_t off = chars_.size();
        bool ascii = true;
        for (unsigned char ch : text) ascii = ascii && ch < 0x80;
        if (ascii) {
            for (char ch : text)
                chars_.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
        } else {
            chars_ += rt::LCase(text);
        }
        TextRec r{0, static_cast<uint32_t>(off), static_cast<uint32_t>(chars_.size() - off), row};
        // Packs the first 8 bytes with the first one highest, so that comparing two integers gives
        // the same order as comparing the bytes; shorter texts are filled up with zeros. The text
        // "ab" gives 0x6162000000000000.
        for (size_t j = 0; j < 8; ++j)
            r.prefix = (r.prefix << 8) | (j < r.len ? static_cast<unsigned char>(chars_[off + j])
                                                    : static_cast<unsigned char>(0));
        texts_.push_back(r);
    }
    // The rows in order (as order[i]); order stays as it is when they are in order already.
    void Sort(bool descending, std::vector<int32_t>& order) {
        // Descending swaps the operands and does not reverse a finished result, so rows with equal
        // keys keep their order in both directions.
        const auto numberLess = [descending](const NumberRec& a, const NumberRec& b) {
            return descending ? b.value < a.value : a.value < b.value;
        };
        const auto textLess = [this, descending](const TextRec& a, const TextRec& b) {
            return descending ? Compare(b, a) < 0 : Compare(a, b) < 0;
        };
        // A column that is already in order costs one pass over each list and no sort.
        const bool numbersSorted = std::is_sorted(numbers_.begin(), numbers_.end(), numberLess);
        const bool textsSorted = std::is_sorted(texts_.begin(), texts_.end(), textLess);
        if (!numbersSorted) std::stable_sort(numbers_.begin(), numbers_.end(), numberLess);
        if (!textsSorted) std::stable_sort(texts_.begin(), texts_.end(), textLess);
        size_t i = 0;
        const auto numbers = [&] {
            for (const auto& r : numbers_) order[i++] = r.row;
        };
        const auto texts = [&] {
            for (const auto& r : texts_) order[i++] = r.row;
        };
        // Numbers rank below texts, so descending puts the texts first. The two lists together
        // hold one record per row added, and order must already have at least that size.
        if (descending) {
            texts();
            numbers();
        } else {
            numbers();
            texts();
        }
    }

  private:
    struct NumberRec {
        double value;
        int32_t row;
    };
    struct TextRec {
        uint64_t prefix;  // the first 8 bytes, the first the highest
        uint32_t off, len;
        int32_t row;
    };
    // Equal prefixes mean that the first 8 bytes agree, so the byte comparison starts at offset 8
    // and runs when both texts are longer than that. The lengths decide the rest: "ab" and a
    // three-byte text "ab" plus a zero byte have the same prefix, and the shorter one comes first.
    int Compare(const TextRec& a, const TextRec& b) const {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        const uint32_t common = std::min(a.len, b.len);
        if (common > 8) {
            const int c = std::memcmp(chars_.data() + a.off + 8, chars_.data() + b.off + 8, common - 8);
            if (c != 0) return c;
        }
        return a.len < b.len ? -1 : (b.len < a.len ? 1 : 0);
    }
    std::vector<NumberRec> numbers_;
    std::vector<TextRec> texts_;
    std::string chars_;
};

}  // namespace

// One stored cell; the default values mean that nothing was set. The slot in data belongs to this
// one cell. It has to go back through Store::Release before the record is dropped, or the pool
// keeps the value alive, and a copied record would share the slot with the original.
struct VSFlexGrid::CellRec {
    std::string text;
    int32_t fore = 0;
    uint32_t data = 0;     // 1-based slot of the data pool, 0 none
    uint16_t picture = 0;  // 1-based entry of the picture table, 0 none
    int8_t align = -1;     // -1: the column's
    // Bits kHasFore and kUnderline. The first is needed because fore 0 can also be a colour that
    // was set.
    uint8_t flags = 0;
};

struct VSFlexGrid::ColRec {
    std::string key;
    rt::Variant data;
    int32_t align = flexAlignGeneral;
    int32_t width = -1;  // -1: the default
    // Set by AutoSize and cleared when ColWidth has measured the column. Until then width still
    // holds the old value, so read widths through ColWidth.
    bool autoPending = false;
    int32_t autoExtra = 0;
};

// Cells, columns, row ids, search index and sort record of one grid. Its methods do not check row
// and column numbers and tell no observer; both are left to the VSFlexGrid methods. rows and ids
// run in parallel by position, cols and index by column, posOf and dirtyFlag by id, and the
// members of each group must be resized or reordered together.
struct VSFlexGrid::Store {
    std::vector<std::vector<CellRec>> rows;
    std::vector<ColRec> cols;
    std::vector<rt::Variant> pool;
    std::vector<uint32_t> freeSlots;
    std::vector<ui::Picture> pictures;
    // Raised by GridAccess::Tell when a notice was held back; SetRedraw turns it into one
    // GridReset.
    bool changedWhileOff = false;
    // True while a column may still wait to be measured, so that ColWidth can otherwise skip its
    // pass over the rows.
    bool widthsPending = false;
    // Column and order of the last header click, kept apart from the Sort property so that
    // UserClickHeader can alternate between the two directions.
    int32_t headerCol = -1;
    int32_t headerOrder = 0;

    // Null means that the row does not reach this column; callers then use the defaults. The row
    // and column must already be in range. The pointer is good until the row grows.
    const CellRec* Find(int32_t r, int32_t c) const {
        const auto& row = rows[static_cast<size_t>(r)];
        return static_cast<size_t>(c) < row.size() ? &row[static_cast<size_t>(c)] : nullptr;
    }
    // Creates the cell when it is missing, together with the ones to its left. That may reallocate
    // the row, so pointers and references into it from before the call can no longer be used.
    CellRec& At(int32_t r, int32_t c) {
        auto& row = rows[static_cast<size_t>(r)];
        if (static_cast<size_t>(c) >= row.size()) {
            // Room for every column at once: a row is written left to right.
            if (row.capacity() <= static_cast<size_t>(c))
                row.reserve(std::max(cols.size(), static_cast<size_t>(c) + 1));
            row.resize(static_cast<size_t>(c) + 1);
        }
        return row[static_cast<size_t>(c)];
    }
    // Null both for a value that is no object and for an empty object reference, so neither gets
    // into byObject.
    static const rt::Object* ObjectKey(const rt::Variant& v) {
        auto p = std::get_if<rt::ObjectPtr>(&v.storage());
        return p ? p->get() : nullptr;
    }
    const rt::Object* ObjectOf(const CellRec& cell) const {
        return cell.data ? ObjectKey(pool[cell.data - 1]) : nullptr;
    }
    // Overwriting the pool entry drops the cell's hold on its value at once, and the slot number
    // waits in freeSlots for the next SetData. A cell without data is left alone, so a second call
    // changes nothing.
    void Release(CellRec& cell) {
        if (cell.data) {
            pool[cell.data - 1] = rt::Variant();
            freeSlots.push_back(cell.data);
            cell.data = 0;
        }
    }
    void ReleaseRow(std::vector<CellRec>& row) {
        for (auto& c : row) Release(c);
    }
    // The index is brought up to date before the pool entry changes. ObjectOf reads the old object
    // through the pool, and byObject has bare pointers as keys, so an object must leave its bucket
    // before the last reference to it can go. Storing the same object again leaves the bucket as
    // it is.
    void SetData(int32_t r, int32_t c, CellRec& cell, const rt::Variant& v) {
        if (index[static_cast<size_t>(c)].objects && !index[static_cast<size_t>(c)].stale) {
            const rt::Object* was = ObjectOf(cell);
            const rt::Object* now = ObjectKey(v);
            if (was != now) {
                if (was) Leave(index[static_cast<size_t>(c)].byObject, was, ids[static_cast<size_t>(r)]);
                if (now) Join(index[static_cast<size_t>(c)].byObject[now], ids[static_cast<size_t>(r)]);
            }
        }
        if (v.IsEmpty()) {
            Release(cell);
            return;
        }
        // Freed slots are used before the pool grows. cell.data is the pool position plus one,
        // hence size() after emplace_back.
        if (!cell.data) {
            if (!freeSlots.empty()) {
                cell.data = freeSlots.back();
                freeSlots.pop_back();
            } else {
                pool.emplace_back();
                cell.data = static_cast<uint32_t>(pool.size());
            }
        }
        pool[cell.data - 1] = v;
    }
    // Returns the 1-based number of an equal picture, found by a linear scan, or adds a new entry.
    // Entries stay when no cell uses them any longer, until VSFlexGrid::Clear empties the table.
    // The limit of 0xFFFF keeps the number within the 16 bits of CellRec::picture.
    uint16_t Intern(const ui::Picture& p) {
        if (p.IsEmpty()) return 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const ui::Picture& q = pictures[i];
            if (q.index == p.index && q.width == p.width && q.height == p.height && q.source == p.source)
                return static_cast<uint16_t>(i + 1);
        }
        if (pictures.size() >= 0xFFFF) rt::Raise(rt::errc::OutOfMemory, "VSFlexGrid");
        pictures.push_back(p);
        return static_cast<uint16_t>(pictures.size());
    }

    // ---- Row identity: every row has an id that stays while rows move; its
    // position is recorded, and recounted from the first moved row on demand.
    std::vector<uint32_t> ids;   // by position
    std::vector<int32_t> posOf;  // by id; right below posFrom
    std::vector<uint32_t> freeIds;
    // Rows above this position have their right position in posOf. A row at or after it has a
    // recorded value that is also at or after it, which is what lets Pos trust a smaller value
    // without recounting.
    int32_t posFrom = 0;

    // Ids of removed rows are handed out again, so posOf and dirtyFlag grow to the largest number
    // of rows held at one time. The caller still has to put the id into ids.
    uint32_t NewId(int32_t at) {
        uint32_t id;
        if (!freeIds.empty()) {
            id = freeIds.back();
            freeIds.pop_back();
        } else {
            id = static_cast<uint32_t>(posOf.size());
            posOf.push_back(0);
            dirtyFlag.push_back(0);
        }
        posOf[id] = at;
        return id;
    }
    // The id may still stand in sort.dirty. With its flag cleared, SetSort passes over that entry,
    // or takes the id once if it was handed out again and marked anew.
    void FreeId(uint32_t id) {
        dirtyFlag[id] = 0;
        freeIds.push_back(id);
    }
    // To be called with the first affected position after ids were inserted, erased or reordered,
    // and before the next Pos.
    void Moved(int32_t from) { posFrom = std::min(posFrom, from); }
    // Recounts from the first doubtful position to the end, so several moves in a row are paid for
    // once, at the next lookup that needs it.
    void Settle() {
        for (size_t r = static_cast<size_t>(posFrom); r < ids.size(); ++r)
            posOf[ids[r]] = static_cast<int32_t>(r);
        posFrom = static_cast<int32_t>(ids.size());
    }
    // The id must belong to a row that is present; for a freed one the answer would be an old
    // position.
    int32_t Pos(uint32_t id) {
        if (posOf[id] < posFrom) return posOf[id];
        Settle();
        return posOf[id];
    }

    // ---- Search index of the columns searched so far: the rows of each text
    // (an absent cell counts as the empty text) and of each object, in row order.
    // A sort moves rows: each bucket is put in row order again at its next use
    // (its order is that of the epoch it records). A change of many rows at
    // once leaves a column's index stale: it is made again at its next search.
    struct Bucket : std::vector<uint32_t> {
        uint32_t epoch = 0;
    };
    uint32_t epoch = 0;
    // texts and objects say by what the column has been searched so far. They stay set while stale
    // is, so that Ready knows what to build again. A map whose flag is off costs nothing when
    // cells are written.
    struct ColIndex {
        bool texts = false, objects = false;
        bool stale = false;
        std::unordered_map<std::string, Bucket> byText;
        std::unordered_map<const rt::Object*, Bucket> byObject;
    };
    std::vector<ColIndex> index;  // by column

    // The first entry of a bucket at or below position p.
    Bucket::iterator FirstFrom(Bucket& b, int32_t p) {
        // The binary search by position depends on Order having put the ids in row order. The
        // result is end() when no row of the bucket is at p or later.
        Order(b);
        return std::lower_bound(b.begin(), b.end(), p, [&](uint32_t x, int32_t pos) { return Pos(x) < pos; });
    }
    // A bucket with at most one entry needs no sort and just takes the current epoch, which also
    // covers a bucket made a moment ago. Settle runs first so that the comparison can read posOf
    // directly.
    void Order(Bucket& b) {
        if (b.epoch == epoch) return;
        if (b.size() > 1) {
            Settle();
            std::sort(b.begin(), b.end(), [&](uint32_t x, uint32_t y) { return posOf[x] < posOf[y]; });
        }
        b.epoch = epoch;
    }
    // Filling rows from top to bottom takes the quick append; otherwise the id is inserted at its
    // place. The id must not be in the bucket yet, since nothing here looks for a duplicate.
    void Join(Bucket& b, uint32_t id) {
        Order(b);
        const int32_t p = Pos(id);
        if (b.empty() || Pos(b.back()) < p)
            b.push_back(id);
        else
            b.insert(FirstFrom(b, p), id);
    }
    template <class Map, class Key>
    void Leave(Map& m, const Key& key, uint32_t id) {
        // The row must still be at the position its bucket was ordered by, so this runs before the
        // row is moved or erased. An emptied bucket goes as well, so that the map keeps no key for
        // a text or object that no row has.
        auto it = m.find(key);
        if (it == m.end()) return;
        Bucket& b = it->second;
        auto at = FirstFrom(b, Pos(id));
        if (at != b.end() && *at == id) b.erase(at);
        if (b.empty()) m.erase(it);
    }
    // Has to be called before the cell's text is replaced, while was still names the bucket the
    // row is in. It also serves the sort record: a changed text in a data row within the sorted
    // columns marks the row, so that the next sort on these columns can place the marked rows
    // alone.
    void TextChanging(int32_t r, int32_t c, const std::string& was, const std::string& now) {
        if (was == now) return;
        const uint32_t id = ids[static_cast<size_t>(r)];
        ColIndex& ix = index[static_cast<size_t>(c)];
        if (ix.texts && !ix.stale) {
            Leave(ix.byText, was, id);
            Join(ix.byText[now], id);
        }
        if (sort.valid && r >= sort.first && c >= sort.c1 && c <= sort.c2) MarkDirty(id);
    }
    // Keeps index and sort record right but sends no notice; that is left to the caller.
    void SetText(int32_t r, int32_t c, std::string text) {
        CellRec& cell = At(r, c);
        TextChanging(r, c, cell.text, text);
        cell.text = std::move(text);
    }
    // The row's cells join (or leave) the buckets of the indexed columns.
    void IndexRow(int32_t r, bool join = true) {
        const uint32_t id = ids[static_cast<size_t>(r)];
        const auto& row = rows[static_cast<size_t>(r)];
        static const std::string none;
        for (size_t c = 0; c < index.size(); ++c) {
            ColIndex& ix = index[c];
            // A stale column has empty maps that are filled whole at its next search, so there is
            // nothing to join or leave.
            if (ix.stale) continue;
            const rt::Object* o = ix.objects && c < row.size() ? ObjectOf(row[c]) : nullptr;
            // A row too short to reach the column is filed under the empty text, so a search for
            // that text finds it too.
            const std::string& text = c < row.size() ? row[c].text : none;
            if (join) {
                if (ix.texts) Join(ix.byText[text], id);
                if (o) Join(ix.byObject[o], id);
            } else {
                if (ix.texts) Leave(ix.byText, text, id);
                if (o) Leave(ix.byObject, o, id);
            }
        }
    }
    // Reads the row's texts, its pool slots and its position, and so must run before ReleaseRow,
    // FreeId and the erasing of the row.
    void UnindexRow(int32_t r) { IndexRow(r, false); }
    // Builds a column's index from the rows in order.
    void IndexTexts(int32_t c) {
        ColIndex& ix = index[static_cast<size_t>(c)];
        ix.texts = true;
        ix.byText.clear();
        static const std::string none;
        // Going through the rows from the top, plain appending gives buckets in row order, so they
        // can take the current epoch without a sort.
        for (size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            Bucket& b =
                ix.byText[static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)].text : none];
            b.epoch = epoch;
            b.push_back(ids[r]);
        }
    }
    void IndexObjects(int32_t c) {
        ColIndex& ix = index[static_cast<size_t>(c)];
        ix.objects = true;
        ix.byObject.clear();
        for (size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            if (static_cast<size_t>(c) < row.size())
                if (const rt::Object* o = ObjectOf(row[static_cast<size_t>(c)])) {
                    Bucket& b = ix.byObject[o];
                    b.epoch = epoch;
                    b.push_back(ids[r]);
                }
        }
    }
    // After a change of many rows: every indexed column is made again at its next search.
    void Reindex() {
        // The maps are emptied at once, which also drops the bare object pointers, whose objects
        // may already have been released. The flags stay to tell Ready what to build.
        for (auto& ix : index)
            if (ix.texts || ix.objects) {
                ix.stale = true;
                ix.byText = {};
                ix.byObject = {};
            }
    }
    // Before a search of column c: its index as the rows are now.
    void Ready(int32_t c) {
        ColIndex& ix = index[static_cast<size_t>(c)];
        if (!ix.stale) return;
        ix.stale = false;
        if (ix.texts) IndexTexts(c);
        if (ix.objects) IndexObjects(c);
    }
    // After rows changed their order: each bucket in row order again, when it is used next.
    void ResortBuckets() { ++epoch; }

    // ---- What the last generic sort left: the data rows in order by columns
    // c1..c2, except the rows written or added since (dirty).
    struct SortState {
        bool valid = false;
        // first is the number of fixed rows at that sort and order its flexSort value. The next
        // sort can use the record when all four values match its own.
        int32_t first = 0, c1 = 0, c2 = 0, order = 0;
        std::vector<uint32_t> dirty;
    } sort;
    std::vector<uint8_t> dirtyFlag;  // by id

    void MarkDirty(uint32_t id) {
        if (!sort.valid || dirtyFlag[id]) return;
        // Written over and over without a sort: the next one sorts everything.
        if (sort.dirty.size() > ids.size() / 4 + 64) {
            // With 1000 rows the limit is 1000 / 4 + 64 = 314: when more ids than that are listed
            // and another row is to be marked, the record is given up.
            ForgetSort();
            return;
        }
        dirtyFlag[id] = 1;
        sort.dirty.push_back(id);
    }
    // Clears the flags by way of the list, so the cost follows the number of marked rows and not
    // that of all rows.
    void ForgetSort() {
        for (uint32_t id : sort.dirty) dirtyFlag[id] = 0;
        sort.dirty.clear();
        sort.valid = false;
    }
};

// Starts with one row and one column and no stored cell. rows, ids, cols and index get their first
// entry here, in the parallel layout the Store relies on.
VSFlexGrid::VSFlexGrid(const ControlInit& init) : Control(init, "VSFlexGrid"), s_(std::make_unique<Store>()) {
    Width.SetInitial(4800);
    Height.SetInitial(3000);
    BackColor.SetInitial(static_cast<int32_t>(0x80000005));
    s_->rows.resize(1);
    s_->ids.push_back(s_->NewId(0));
    // NewId has already recorded position 0 for this row, so the first recount can begin after it.
    s_->posFrom = 1;
    s_->cols.resize(1);
    s_->index.resize(1);
    // -1 stands for no current row. SetRows and AddItem put a real one here when rows come in.
    Row.StoreQuiet(-1);
    Col.StoreQuiet(0);
}

VSFlexGrid::~VSFlexGrid() = default;

void VSFlexGrid::Destroyed() { observers_.clear(); }

// ---------------------------------------------------------------- notifications

namespace {
bool Drawing(const VSFlexGrid& g) { return g.Redraw.Raw(); }
}  // namespace

// The way the grid's methods reach their observers. With Redraw off a notice is not queued: what
// it said is lost, and one flag records that something changed.
struct GridAccess {
    template <class F>
    static void Tell(VSFlexGrid& g, F&& fn) {
        if (!Drawing(g)) {
            g.s_->changedWhileOff = true;
            return;
        }
        // Looping over a copy keeps the iterators valid when an observer registers or unregisters
        // one while it is being told.
        auto copy = g.observers_;
        for (auto* o : copy) fn(*o);
    }
};

// Adding an observer twice has no effect, so one RemoveGridObserver is enough. The grid does not
// own the pointer.
void VSFlexGrid::AddGridObserver(GridObserver* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void VSFlexGrid::RemoveGridObserver(GridObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// The new value is stored before Tell, which looks at it; the other way round the reset would be
// held back again. What changed in the meantime is not known, hence a full GridReset.
void VSFlexGrid::SetRedraw(const bool& v) {
    Redraw.StoreQuiet(v);
    if (v && s_->changedWhileOff) {
        s_->changedWhileOff = false;
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
    }
}

// ---------------------------------------------------------------- structure

void VSFlexGrid::SetRows(const int32_t& v) {
    if (v < 0) rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    int32_t old = static_cast<int32_t>(s_->rows.size());
    if (v == old) return;
    // An edit in a row that is about to vanish is dropped without being stored.
    if (editWindow_ && editRow_ >= v) UserCancelEdit();
    Store& s = *s_;
    // Going from 1000 rows to 700 takes 300 rows out of their buckets one by one. Going to 400
    // removes 600, more than remain, so the indexes are marked stale instead.
    if (v < old) {
        // Few rows off the end leave their buckets; many: the rest is indexed again.
        const bool many = old - v > v;
        if (!many)
            for (int32_t r = old - 1; r >= v; --r) s.UnindexRow(r);
        for (size_t r = static_cast<size_t>(v); r < s.rows.size(); ++r) {
            s.ReleaseRow(s.rows[r]);
            s.FreeId(s.ids[r]);
        }
        s.rows.resize(static_cast<size_t>(v));
        s.ids.resize(static_cast<size_t>(v));
        s.posFrom = std::min(s.posFrom, v);
        if (many) s.Reindex();
        // As long as sorted rows remain they are still in order, and the record stays good. It is
        // dropped when no data row of that sort is left.
        if (v <= s.sort.first) s.ForgetSort();
    } else {
        s.rows.resize(static_cast<size_t>(v));
        for (int32_t r = old; r < v; ++r) {
            // The id goes in before its row is indexed, since joining a bucket asks for the row's
            // position.
            s.ids.push_back(s.NewId(r));
            s.IndexRow(r);
            s.MarkDirty(s.ids.back());
        }
    }
    Rows.StoreQuiet(v);
    if (FixedRows.Raw() > v) FixedRows.StoreQuiet(v);
    // The current cell stays where it was while it is still inside.
    int32_t fr = FixedRows.Raw();
    if (Row.Raw() >= v) Row.StoreQuiet(v - 1);
    // With no rows the line above leaves Row at -1. It moves to the first data row as soon as
    // there is one.
    if (Row.Raw() < 0 && v > fr) Row.StoreQuiet(fr);
    if (rowSel_ >= v || rowSel_ < 0) rowSel_ = Row.Raw();
    if (topRow_ >= v) topRow_ = std::max(fr, v - 1);
    if (mouseRow_ >= v) mouseRow_ = -1;
    if (v < old)
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridRowsRemoved(*this, v, old - v); });
    else
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridRowsInserted(*this, old, v - old); });
}

// Cells that are cut off give back their data slots first, or the pool would keep their values.
// The indexes of removed columns go with the resized vector, and new columns start without one.
// The sort record survives unless the last of its columns is gone.
void VSFlexGrid::SetCols(const int32_t& v) {
    if (v < 0) rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    int32_t old = static_cast<int32_t>(s_->cols.size());
    if (v == old) return;
    if (editWindow_ && editCol_ >= v) UserCancelEdit();
    if (v < old) {
        for (auto& row : s_->rows)
            if (row.size() > static_cast<size_t>(v)) {
                for (size_t c = static_cast<size_t>(v); c < row.size(); ++c) s_->Release(row[c]);
                row.resize(static_cast<size_t>(v));
            }
    }
    s_->cols.resize(static_cast<size_t>(v));
    s_->index.resize(static_cast<size_t>(v));
    if (v <= s_->sort.c2) s_->ForgetSort();
    Cols.StoreQuiet(v);
    if (FixedCols.Raw() > v) FixedCols.StoreQuiet(v);
    if (Col.Raw() >= v) Col.StoreQuiet(v - 1);
    if (Col.Raw() < 0 && v > 0) Col.StoreQuiet(std::min(FixedCols.Raw(), v - 1));
    if (colSel_ >= v || colSel_ < 0) colSel_ = Col.Raw();
    if (leftCol_ >= v) leftCol_ = 0;
    if (mouseCol_ >= v) mouseCol_ = -1;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
}

void VSFlexGrid::SetFixedRows(const int32_t& v) {
    if (v < 0 || v > Rows.Raw()) rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    FixedRows.StoreQuiet(v);
    // The record covers the rows from the old first data row on and does not fit the new range.
    s_->ForgetSort();
    if (topRow_ < v) topRow_ = v;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
}

void VSFlexGrid::SetFixedCols(const int32_t& v) {
    if (v < 0 || v > Cols.Raw()) rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    FixedCols.StoreQuiet(v);
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
}

// Splits the text at the bars into titles and sets the number of columns to match: "Name|City|"
// gives three columns, the last with an empty title. The titles go into row 0, and only when there
// is a fixed row to hold them.
void VSFlexGrid::SetFormatString(const std::string& v) {
    std::vector<std::string> titles;
    size_t start = 0;
    while (true) {
        size_t bar = v.find('|', start);
        titles.push_back(v.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    bool redraw = Redraw.Raw();
    // With Redraw off, the steps below send no notices of their own and end in a single reset.
    Redraw.StoreQuiet(false);
    try {
        Cols = static_cast<int32_t>(titles.size());
        if (Rows.Raw() == 0) Rows = 1;
        if (FixedRows.Raw() > 0)
            for (size_t c = 0; c < titles.size(); ++c) s_->SetText(0, static_cast<int32_t>(c), titles[c]);
    } catch (...) {
        Redraw.StoreQuiet(redraw);
        throw;
    }
    FormatString.StoreQuiet(v);
    Redraw.StoreQuiet(redraw);
    // SetText sends no notice, so the flag is raised by hand. If Redraw was off before the call,
    // the reset waits until it is switched on.
    s_->changedWhileOff = true;
    if (redraw) SetRedraw(true);
}

std::string VSFlexGrid::ColKey(int32_t col) const {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    return s_->cols[static_cast<size_t>(col)].key;
}

void VSFlexGrid::SetColKey(int32_t col, const std::string& key) {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    s_->cols[static_cast<size_t>(col)].key = key;
}

// Keys are compared exactly, case included. The leftmost match wins, and a missing key gives -1
// and no error.
int32_t VSFlexGrid::ColIndex(std::string_view key) const {
    Touch();
    for (size_t c = 0; c < s_->cols.size(); ++c)
        if (s_->cols[c].key == key) return static_cast<int32_t>(c);
    return -1;
}

rt::Variant VSFlexGrid::ColData(int32_t col) const {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    return s_->cols[static_cast<size_t>(col)].data;
}

void VSFlexGrid::SetColData(int32_t col, const rt::Variant& value) {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    s_->cols[static_cast<size_t>(col)].data = value;
}

int32_t VSFlexGrid::ColAlignment(int32_t col) const {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    return s_->cols[static_cast<size_t>(col)].align;
}

void VSFlexGrid::SetColAlignment(int32_t col, int32_t alignment) {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    if (alignment < 0 || alignment > flexAlignGeneral)
        rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    s_->cols[static_cast<size_t>(col)].align = alignment;
    // Reports the whole column, fixed rows included, although cells with an alignment of their own
    // look the same as before.
    int32_t last = Rows.Raw() - 1;
    if (last >= 0)
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridCellsChanged(*this, 0, col, last, col); });
}

// Also does the measuring that AutoSize put off. Font and texts are read here, so the width fits
// the grid as it is at the first read and not as it was at the AutoSize call. Text written after
// that does not widen the column until AutoSize is called again.
int32_t VSFlexGrid::ColWidth(int32_t col) const {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    if (s_->widthsPending) {
        // Fit every column an AutoSize asked for, in one pass over the rows.
        s_->widthsPending = false;
        double size = FontSize.Raw();
        bool bold = FontBold.Raw();
        for (size_t c = 0; c < s_->cols.size(); ++c) {
            ColRec& cr = s_->cols[c];
            if (!cr.autoPending) continue;
            int32_t widest = 0;
            for (auto& row : s_->rows) {
                if (c >= row.size()) continue;
                const CellRec& cell = row[c];
                int32_t w = cell.text.empty() ? 0 : MeasureTextWidth(cell.text, size, bold);
                if (cell.picture) w += kPictureTwips;
                widest = std::max(widest, w);
            }
            // A widest cell with text of 600 and a picture gives 600 + 300 + 90 = 990 twips, plus
            // the extra space AutoSize was given.
            cr.width = widest + kCellPadding + cr.autoExtra;
            cr.autoPending = false;
        }
    }
    int32_t w = s_->cols[static_cast<size_t>(col)].width;
    return w < 0 ? kDefaultColWidth : w;
}

void VSFlexGrid::SetColWidth(int32_t col, int32_t twips) {
    Touch();
    if (col < 0 || col >= Cols.Raw()) BadIndex();
    ColWidth(col);  // settles what AutoSize asked for before
    auto& cr = s_->cols[static_cast<size_t>(col)];
    // Any negative width goes back to the default.
    cr.width = twips < 0 ? -1 : twips;
    cr.autoPending = false;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridWidthsChanged(*this); });
}

int32_t VSFlexGrid::RowHeight(int32_t row) const {
    Touch();
    if (row < 0 || row >= Rows.Raw()) BadIndex();
    return kRowHeight;
}

// Marks the columns and leaves the measuring to ColWidth, so a series of calls costs one pass over
// the rows. A negative c2 means the single column c1. With equal set, the widths are needed at
// once and ColWidth is called right here.
void VSFlexGrid::AutoSize(int32_t c1, int32_t c2, bool equal, int32_t extraSpace) {
    Touch();
    if (c2 < 0) c2 = c1;
    if (c1 > c2) std::swap(c1, c2);
    if (c1 < 0 || c2 >= Cols.Raw()) BadIndex();
    bool was = s_->widthsPending;
    for (int32_t c = c1; c <= c2; ++c) {
        auto& cr = s_->cols[static_cast<size_t>(c)];
        cr.autoPending = true;
        cr.autoExtra = extraSpace;
    }
    s_->widthsPending = true;
    if (equal) {
        // Equal widths: the widest of the range for every column.
        int32_t widest = 0;
        for (int32_t c = c1; c <= c2; ++c) widest = std::max(widest, ColWidth(c));
        for (int32_t c = c1; c <= c2; ++c) s_->cols[static_cast<size_t>(c)].width = widest;
        // The widths were computed and changed just now, so the observers are told even if an
        // earlier notice was still waiting for its reader.
        was = false;
    }
    // Told once until a reader or the view computes the widths.
    if (!was) GridAccess::Tell(*this, [&](GridObserver& o) { o.GridWidthsChanged(*this); });
}

// ---------------------------------------------------------------- cells

std::string VSFlexGrid::TextMatrix(int32_t row, int32_t col) const {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c ? c->text : std::string();
}

void VSFlexGrid::SetTextMatrix(int32_t row, int32_t col, const std::string& text) {
    SetCellText(row, col, text);
}

void VSFlexGrid::SetCellText(int32_t row, int32_t col, std::string text) {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    // Emptying a cell nothing wrote leaves it unwritten.
    if (text.empty() && !s_->Find(row, col)) return;
    CellRec& cell = s_->At(row, col);
    s_->TextChanging(row, col, cell.text, text);
    cell.text = std::move(text);
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridCellsChanged(*this, row, col, row, col); });
}

// Empties the cells but keeps the numbers of rows and columns, the row ids and the column
// settings.
void VSFlexGrid::Clear() {
    Touch();
    if (editWindow_) UserCancelEdit();
    for (auto& row : s_->rows) {
        s_->ReleaseRow(row);
        row.clear();
        row.shrink_to_fit();
    }
    // The pool and its free list must go together: a slot number left in freeSlots would point
    // past the emptied pool. The picture table can go because no cell is left that refers to it.
    s_->pool.clear();
    s_->freeSlots.clear();
    s_->pictures.clear();
    // TextChanging was not called for the single cells, so sort record and index are given up as a
    // whole.
    s_->ForgetSort();
    s_->Reindex();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
}

rt::Variant VSFlexGrid::Cell(int32_t setting) const { return Cell(setting, Row.Raw(), Col.Raw()); }

// Reads the one cell at r1, c1; the end of the range is ignored. A cell that is not stored answers
// with defaults: empty text, the column's alignment, colour -1, an empty object reference for the
// picture, an Empty value for the data.
rt::Variant VSFlexGrid::Cell(int32_t setting, int32_t r1, int32_t c1, int32_t, int32_t) const {
    Touch();
    if (r1 < 0 || r1 >= Rows.Raw() || c1 < 0 || c1 >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(r1, c1);
    switch (setting) {
        case flexcpText:
            return rt::Variant(c ? c->text : std::string());
        case flexcpAlignment:
            return rt::Variant(CellAlignmentAt(r1, c1));
        case flexcpPicture:
            if (!c || !c->picture) return rt::Variant(rt::ObjectPtr());
            // A new object is made at each read, so two reads of the same picture give different
            // objects.
            return rt::Variant(rt::ObjectPtr(std::make_shared<StdPicture>(s_->pictures[c->picture - 1u])));
        case flexcpForeColor:
            return rt::Variant(CellForeColorAt(r1, c1));
        case flexcpFontUnderline:
            return rt::Variant(c && (c->flags & kUnderline) != 0);
        case flexcpData:
            return c && c->data ? s_->pool[c->data - 1] : rt::Variant();
        case flexcpCustomFormat:
            return rt::Variant(c && (c->flags != 0 || c->align >= 0 || c->picture != 0));
        default:
            rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    }
}

// Applies to the selection, from the current cell to rowSel_ and colSel_. The overload with one
// row and one column changes a single cell.
void VSFlexGrid::SetCell(int32_t setting, const rt::Variant& value) {
    SetCell(setting, Row.Raw(), Col.Raw(), rowSel_, colSel_, value);
}

void VSFlexGrid::SetCell(int32_t setting, int32_t r1, int32_t c1, const rt::Variant& value) {
    SetCell(setting, r1, c1, r1, c1, value);
}

void VSFlexGrid::SetCell(int32_t setting, int32_t r1, int32_t c1, int32_t r2, int32_t c2,
                         const rt::Variant& value) {
    Touch();
    // A negative end means the same row or column as the start, and the corners may come in any
    // order.
    if (r2 < 0) r2 = r1;
    if (c2 < 0) c2 = c1;
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    if (r1 < 0 || r2 >= Rows.Raw() || c1 < 0 || c2 >= Cols.Raw()) BadIndex();
    // Convert once, before any cell changes.
    std::string text;
    int32_t number = 0;
    bool flag = false;
    uint16_t picture = 0;
    switch (setting) {
        case flexcpText:
            text = value.IsEmpty() ? std::string() : value.ToString();
            break;
        case flexcpAlignment:
            number = value.ToLong();
            if (number < 0 || number > flexAlignGeneral)
                rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
            break;
        case flexcpForeColor:
            number = value.ToLong();
            break;
        case flexcpFontUnderline:
        case flexcpCustomFormat:
            flag = value.IsEmpty() ? false : value.ToBool();
            break;
        case flexcpPicture:
            if (!value.IsEmpty()) {
                auto o = value.ToObject();
                // An empty object reference clears the picture, as an Empty value does.
                if (!o) {
                    picture = 0;
                } else if (auto sp = std::dynamic_pointer_cast<StdPicture>(o)) {
                    picture = s_->Intern(sp->picture);
                } else if (auto li = std::dynamic_pointer_cast<ListImage>(o)) {
                    picture = s_->Intern(li->Picture.Raw());
                } else {
                    rt::Raise(rt::errc::TypeMismatch, "VSFlexGrid");
                }
            }
            break;
        case flexcpData:
            break;
        default:
            rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    }
    bool widths = false;
    for (int32_t r = r1; r <= r2; ++r) {
        for (int32_t c = c1; c <= c2; ++c) {
            // Removing what a cell does not have leaves it unwritten.
            const CellRec* existing = s_->Find(r, c);
            bool clearing = (setting == flexcpText && text.empty()) ||
                            (setting == flexcpPicture && !picture) ||
                            (setting == flexcpData && value.IsEmpty()) ||
                            ((setting == flexcpFontUnderline || setting == flexcpCustomFormat) && !flag);
            if (!existing && clearing) continue;
            // At may move the row's cells, so existing must not be used from here on.
            CellRec& cell = s_->At(r, c);
            switch (setting) {
                case flexcpText:
                    s_->TextChanging(r, c, cell.text, text);
                    cell.text = text;
                    widths = true;
                    break;
                case flexcpAlignment:
                    cell.align = static_cast<int8_t>(number);
                    break;
                case flexcpForeColor:
                    cell.fore = number;
                    cell.flags |= kHasFore;
                    break;
                case flexcpFontUnderline:
                    cell.flags =
                        static_cast<uint8_t>(flag ? (cell.flags | kUnderline) : (cell.flags & ~kUnderline));
                    break;
                case flexcpCustomFormat:
                    // False resets colour, underline, alignment and picture; the text and the data
                    // of the cell stay.
                    if (!flag) {
                        cell.flags = 0;
                        cell.fore = 0;
                        cell.align = -1;
                        cell.picture = 0;
                    }
                    break;
                case flexcpPicture:
                    cell.picture = picture;
                    widths = true;
                    break;
                case flexcpData:
                    s_->SetData(r, c, cell, value);
                    break;
            }
        }
    }
    // Data is not reported to the observers, so setting it while Redraw is off does not cause a
    // later reset either.
    if (setting == flexcpData) return;  // nothing shows it
    (void)widths;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridCellsChanged(*this, r1, c1, r2, c2); });
}

ui::Picture VSFlexGrid::CellPictureAt(int32_t row, int32_t col) const {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c && c->picture ? s_->pictures[c->picture - 1u] : ui::Picture();
}

void VSFlexGrid::SetCellPictureAt(int32_t row, int32_t col, const ui::Picture& picture) {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const uint16_t index = s_->Intern(picture);
    if (!index && !s_->Find(row, col)) return;
    s_->At(row, col).picture = index;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridCellsChanged(*this, row, col, row, col); });
}

// Returns a reference into the pool, or to a shared empty value. Setting data may grow the pool or
// reuse the slot, so use or copy the value before the grid is changed.
const rt::Variant& VSFlexGrid::CellDataAt(int32_t row, int32_t col) const {
    static const rt::Variant empty;
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c && c->data ? s_->pool[c->data - 1] : empty;
}

// Null for a cell without data as well as for data that is no object.
rt::ObjectPtr VSFlexGrid::CellObjectAt(int32_t row, int32_t col) const {
    const rt::Variant& v = CellDataAt(row, col);
    auto p = std::get_if<rt::ObjectPtr>(&v.storage());
    return p ? *p : nullptr;
}

// -1 says that the cell has no colour of its own.
int32_t VSFlexGrid::CellForeColorAt(int32_t row, int32_t col) const {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c && (c->flags & kHasFore) ? c->fore : -1;
}

bool VSFlexGrid::CellUnderlineAt(int32_t row, int32_t col) const {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c && (c->flags & kUnderline);
}

// The cell's own alignment wins; -1 in the cell falls back to the column's.
int32_t VSFlexGrid::CellAlignmentAt(int32_t row, int32_t col) const {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    const CellRec* c = s_->Find(row, col);
    return c && c->align >= 0 ? c->align : s_->cols[static_cast<size_t>(col)].align;
}

ui::Picture VSFlexGrid::CellPicture() const { return CellPictureAt(Row.Raw(), Col.Raw()); }

// Wraps the picture so that it can take the general path over the whole selection. An empty
// picture is passed as an Empty value, which clears the cells.
void VSFlexGrid::SetCellPicture(const ui::Picture& picture) {
    SetCell(flexcpPicture, Row.Raw(), Col.Raw(), rowSel_, colSel_,
            picture.IsEmpty() ? rt::Variant()
                              : rt::Variant(rt::ObjectPtr(std::make_shared<StdPicture>(picture))));
}

// ---------------------------------------------------------------- rows

void VSFlexGrid::AddItem(const std::string& item, int32_t at) {
    Touch();
    int32_t rows = Rows.Raw();
    // A negative position appends after the last row.
    if (at < 0) at = rows;
    if (at > rows) BadIndex();
    // The edited row would move down while editRow_ kept its number and so named another row; the
    // edit is dropped.
    if (editWindow_ && editRow_ >= at) UserCancelEdit();
    std::vector<CellRec> row;
    if (!item.empty()) {
        size_t start = 0;
        int32_t c = 0;
        // Fields beyond the last column are dropped, and missing ones stay unstored: with two
        // columns, the fields a, b, c separated by tabs store a and b.
        while (c < Cols.Raw()) {
            size_t tab = item.find('\t', start);
            CellRec cell;
            cell.text = item.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            row.push_back(std::move(cell));
            ++c;
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
    }
    Store& s = *s_;
    // The order of these steps matters. Row and id go in at the same position, Moved then declares
    // the later positions out of date, and after that IndexRow can ask for them.
    s.rows.insert(s.rows.begin() + at, std::move(row));
    const uint32_t id = s.NewId(at);
    s.ids.insert(s.ids.begin() + at, id);
    s.Moved(at);
    s.IndexRow(at);
    // A row inserted among the fixed ones pushes a fixed row down into the data rows, where it was
    // not part of the sort.
    if (at < s.sort.first) s.ForgetSort();
    // The new row is at the place the caller asked for and not where the sort order would have it,
    // so it is marked for the next sort.
    s.MarkDirty(id);
    Rows.StoreQuiet(rows + 1);
    if (Row.Raw() < 0) Row.StoreQuiet(std::max(FixedRows.Raw(), 0));
    if (rowSel_ < 0) rowSel_ = Row.Raw();
    if (Col.Raw() < 0 && Cols.Raw() > 0) Col.StoreQuiet(FixedCols.Raw() < Cols.Raw() ? FixedCols.Raw() : 0);
    if (colSel_ < 0) colSel_ = Col.Raw();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridRowsInserted(*this, at, 1); });
}

void VSFlexGrid::RemoveItem(int32_t row) {
    Touch();
    int32_t rows = Rows.Raw();
    if (row < 0 || row >= rows) BadIndex();
    if (editWindow_ && editRow_ >= row) UserCancelEdit();
    Store& s = *s_;
    s.UnindexRow(row);
    s.ReleaseRow(s.rows[static_cast<size_t>(row)]);
    s.FreeId(s.ids[static_cast<size_t>(row)]);
    s.rows.erase(s.rows.begin() + row);
    s.ids.erase(s.ids.begin() + row);
    s.Moved(row);
    // Taking out a data row leaves the others in order, so the sort record stays. Taking out a
    // fixed row shifts the start of the data rows, so the record is dropped.
    if (row < s.sort.first) s.ForgetSort();
    Rows.StoreQuiet(rows - 1);
    if (FixedRows.Raw() > rows - 1) FixedRows.StoreQuiet(rows - 1);
    // rows is still the old count, so rows - 2 is the new last row; removing the last remaining
    // row gives -1.
    if (Row.Raw() >= rows - 1) Row.StoreQuiet(rows - 2);
    if (rowSel_ >= rows - 1) rowSel_ = Row.Raw();
    if (topRow_ >= rows - 1) topRow_ = std::max(FixedRows.Raw(), rows - 2);
    if (mouseRow_ >= rows - 1) mouseRow_ = -1;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridRowsRemoved(*this, row, 1); });
}

// ---------------------------------------------------------------- current cell

void VSFlexGrid::SetRow(const int32_t& v) {
    if (v < 0 || v >= Rows.Raw()) BadIndex();
    Row.StoreQuiet(v);
    // Setting the current row or column collapses the selection to the current cell.
    rowSel_ = v;
    colSel_ = Col.Raw();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridSelectionChanged(*this); });
}

void VSFlexGrid::SetCol(const int32_t& v) {
    if (v < 0 || v >= Cols.Raw()) BadIndex();
    Col.StoreQuiet(v);
    colSel_ = v;
    rowSel_ = Row.Raw();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridSelectionChanged(*this); });
}

// r1, c1 becomes the current cell and r2, c2 the other corner, which may lie above it or to its
// left. The corners are not put in order here, so code that reads the selection has to find the
// smaller and the larger end itself, as SetSort does.
void VSFlexGrid::Select(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    Touch();
    if (r2 < 0) r2 = r1;
    if (c2 < 0) c2 = c1;
    int32_t rows = Rows.Raw(), cols = Cols.Raw();
    if (r1 < 0 || r1 >= rows || c1 < 0 || c1 >= cols || r2 >= rows || c2 >= cols) BadIndex();
    Row.StoreQuiet(r1);
    Col.StoreQuiet(c1);
    rowSel_ = r2;
    colSel_ = c2;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridSelectionChanged(*this); });
}

// Counts whole rows below the fixed ones and answers at least 1. A height of 3000 with one fixed
// row gives (3000 - 255) / 255 = 10.
int32_t VSFlexGrid::VisibleRows() const {
    int32_t h = Height.Raw() - FixedRows.Raw() * kRowHeight;
    return std::max(1, h / kRowHeight);
}

void VSFlexGrid::SetTopRow(int32_t row) {
    Touch();
    int32_t fr = FixedRows.Raw(), rows = Rows.Raw();
    // The lower bound is applied last, so a grid without data rows ends at the number of fixed
    // rows and not at a row above them.
    row = std::max(fr, std::min(row, rows - 1));
    if (row == topRow_) return;
    topRow_ = row;
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridScrolled(*this); });
}

void VSFlexGrid::ShowCell(int32_t row, int32_t col) {
    Touch();
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) BadIndex();
    // Fixed rows do not scroll, so there is nothing to do for them.
    if (row < FixedRows.Raw()) return;
    int32_t visible = VisibleRows();
    if (row < topRow_) {
        SetTopRow(row);
    } else if (row >= topRow_ + visible) {
        // Scrolls just far enough to make the row the last visible one: with 10 visible rows, row
        // 20 needs top row 11.
        SetTopRow(row - visible + 1);
    }
}

// Applies the limits of SetTopRow but sends no notice.
void VSFlexGrid::UserScrollTo(int32_t topRow) {
    int32_t fr = FixedRows.Raw(), rows = Rows.Raw();
    topRow_ = std::max(fr, std::min(topRow, rows - 1));
}

// ---------------------------------------------------------------- pointer

float VSFlexGrid::CellLeft(int32_t col) const {
    // Columns scrolled off between the fixed ones and leftCol_ take up no width. ColWidth may
    // carry out a pending AutoSize here.
    float x = 0;
    for (int32_t c = 0; c < col && c < Cols.Raw(); ++c) {
        if (c >= FixedCols.Raw() && c < leftCol_) continue;
        x += static_cast<float>(ColWidth(c));
    }
    return x;
}

float VSFlexGrid::CellTop(int32_t row) const {
    int32_t fr = FixedRows.Raw();
    if (row < fr) return static_cast<float>(row * kRowHeight);
    // With one fixed row and row 10 on top, row 12 lies at (1 + 12 - 10) * 255 = 765.
    return static_cast<float>((fr + row - topRow_) * kRowHeight);
}

// Both outputs stay -1 unless the point lies on a cell, so they can be used without looking at the
// result.
bool VSFlexGrid::HitTest(float x, float y, int32_t& row, int32_t& col) const {
    row = col = -1;
    if (x < 0 || y < 0) return false;
    int32_t fr = FixedRows.Raw(), rows = Rows.Raw();
    int32_t line = static_cast<int32_t>(y / kRowHeight);
    int32_t r = line < fr ? line : topRow_ + (line - fr);
    float left = 0;
    int32_t c = -1;
    for (int32_t i = 0; i < Cols.Raw(); ++i) {
        if (i >= FixedCols.Raw() && i < leftCol_) continue;
        float w = static_cast<float>(ColWidth(i));
        if (x < left + w) {
            c = i;
            break;
        }
        left += w;
    }
    if (r >= rows || c < 0) return false;
    row = r;
    col = c;
    return true;
}

void VSFlexGrid::UserPointAt(int32_t row, int32_t col) {
    if (row < 0 || row >= Rows.Raw() || col < 0 || col >= Cols.Raw()) {
        // Below the rows the column still counts, and beside the columns the row.
        mouseRow_ = row >= 0 && row < Rows.Raw() ? row : -1;
        mouseCol_ = col >= 0 && col < Cols.Raw() ? col : -1;
        return;
    }
    mouseRow_ = row;
    mouseCol_ = col;
}

void VSFlexGrid::UserMouseMoveCell(int32_t row, int32_t col, int button, int shift) {
    UserPointAt(row, col);
    // A missing row or column counts as 0 here, so that the event has a position even off the
    // cells.
    UserMouseMove(button, shift, CellLeft(std::max(col, 0)), CellTop(std::max(row, 0)));
}

void VSFlexGrid::UserMouseDownCell(int32_t row, int32_t col, int button, int shift) {
    if (!Interactive()) return;
    UserPointAt(row, col);
    // Tests the stored position, in which a row or column outside the grid is -1 and so fails
    // against the fixed counts. A press on a data cell first commits an edit that is open in
    // another cell and then makes the pressed cell the current one.
    if (button == vbLeftButton && mouseRow_ >= FixedRows.Raw() && mouseCol_ >= FixedCols.Raw()) {
        if (editWindow_ && (mouseRow_ != editRow_ || mouseCol_ != editCol_)) UserCommitEdit();
        // Committing fires handlers, and one of them may have destroyed the grid.
        if (!IsAlive()) return;
        Select(mouseRow_, mouseCol_);
    }
    UserMouseDown(button, shift, CellLeft(std::max(col, 0)), CellTop(std::max(row, 0)));
}

void VSFlexGrid::UserMouseUpCell(int32_t row, int32_t col, int button, int shift) {
    if (!Interactive()) return;
    UserPointAt(row, col);
    UserMouseUp(button, shift, CellLeft(std::max(col, 0)), CellTop(std::max(row, 0)));
}

// Plays a whole click in order: focus, press, release, Click. Handlers may run at each step, so
// the grid's existence is tested before the next one.
void VSFlexGrid::UserClickCell(int32_t row, int32_t col, int button, int shift) {
    if (!Interactive()) return;
    if (!UserFocus() || !IsAlive()) return;
    UserMouseDownCell(row, col, button, shift);
    if (!IsAlive()) return;
    UserMouseUpCell(row, col, button, shift);
    if (!IsAlive()) return;
    if (button == vbLeftButton) Fire(&CommonHandlers::Click);
}

void VSFlexGrid::UserDblClickCell(int32_t row, int32_t col) {
    if (!Interactive()) return;
    UserPointAt(row, col);
    Fire(&CommonHandlers::DblClick);
}

// ---------------------------------------------------------------- search and sort

int32_t VSFlexGrid::FindRow(std::string_view text, int32_t startRow, int32_t col, bool caseSensitive,
                            bool fullMatch) const {
    Touch();
    // A column outside the grid gives -1 and no error, unlike in the cell accessors.
    if (col < 0 || col >= Cols.Raw()) return -1;
    int32_t rows = Rows.Raw();
    // A negative start means the first data row; an explicit one may also lie in the fixed rows.
    int32_t r = startRow < 0 ? FixedRows.Raw() : startRow;
    if (caseSensitive && fullMatch) {
        // Through the column's index (built at the first search): the rows of the text in order.
        Store& s = *s_;
        // Ready rebuilds a stale index. The test after it builds the text part when the column has
        // not been searched by text before.
        s.Ready(col);
        if (!s.index[static_cast<size_t>(col)].texts) s.IndexTexts(col);
        auto& byText = s.index[static_cast<size_t>(col)].byText;
        auto it = byText.find(std::string(text));
        if (it == byText.end()) return -1;
        auto at = s.FirstFrom(it->second, r);
        return at == it->second.end() ? -1 : s.Pos(*at);
    }
    std::string wanted = caseSensitive ? std::string(text) : FoldText(std::string(text));
    static const std::string none;
    for (; r < rows; ++r) {
        const CellRec* c = s_->Find(r, col);
        const std::string& have0 = c ? c->text : none;  // no copy per row
        std::string folded;
        const std::string* have = &have0;
        if (!caseSensitive) {
            folded = FoldText(have0);
            have = &folded;
        }
        // Without fullMatch a cell matches when it begins with the text: "ab" finds "abc" but not
        // "cab". This scan reads row after row, so unlike the indexed case its cost grows with the
        // distance to the match.
        if (fullMatch ? *have == wanted : have->compare(0, wanted.size(), wanted) == 0) return r;
    }
    return -1;
}

int32_t VSFlexGrid::FindRowData(const rt::ObjectPtr& object, int32_t startRow, int32_t col) const {
    Touch();
    // An empty reference finds nothing. Otherwise objects are matched by identity, so an equal but
    // separate object is not found.
    if (col < 0 || col >= Cols.Raw() || !object) return -1;
    Store& s = *s_;
    s.Ready(col);
    if (!s.index[static_cast<size_t>(col)].objects) s.IndexObjects(col);
    auto& byObject = s.index[static_cast<size_t>(col)].byObject;
    auto it = byObject.find(object.get());
    if (it == byObject.end()) return -1;
    auto at = s.FirstFrom(it->second, startRow < 0 ? FixedRows.Raw() : startRow);
    return at == it->second.end() ? -1 : s.Pos(*at);
}

// Reorders the data rows and leaves the fixed ones in place. The branches work out the new order
// as old row numbers without moving anything, and the part after them turns it into one span of
// rows to move. Branches that run a handler give up when it has destroyed the grid or changed the
// number of rows or fixed rows, because the collected row numbers would no longer fit.
void VSFlexGrid::SetSort(const int32_t& v) {
    if (v != flexSortNone && v != flexSortGenericAscending && v != flexSortGenericDescending &&
        v != flexSortCustom)
        rt::Raise(rt::errc::InvalidPropertyValue, "VSFlexGrid");
    Sort.StoreQuiet(v);
    if (v == flexSortNone) return;
    if (const int32_t mark = std::max(0, std::min(Col.Raw(), colSel_));
        Cols.Raw() > 0 && (mark != sortMarkCol_ || v != sortMarkOrder_)) {
        // The mark is reported ahead of the sorting, so observers learn of a new column or
        // direction even when no row moves.
        sortMarkCol_ = std::min(mark, Cols.Raw() - 1);
        sortMarkOrder_ = v;
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridSortMarked(*this); });
    }
    int32_t first = FixedRows.Raw(), rows = Rows.Raw();
    int32_t n = rows - first;
    if (n < 2 || Cols.Raw() == 0) return;
    // The sort columns are those of the selection, taken from left to right and cut to the columns
    // that exist.
    int32_t c1 = std::max(0, std::min(Col.Raw(), colSel_)), c2 = std::max(Col.Raw(), colSel_);
    c2 = std::min(c2, Cols.Raw() - 1);
    if (c1 > c2) c1 = c2;
    // editRow_ is a position, and another row may soon stand there.
    if (editWindow_) UserCancelEdit();

    Store& s = *s_;
    // The rows in their new order (all of them), or rows lo..hi taking the rows of span.
    std::vector<int32_t> order;
    const auto identity = [&] {
        order.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = first + i;
    };
    std::vector<int32_t> span;
    int32_t lo = -1, hi = -1;
    // Placed again among rows that kept their order: only their index entries follow them.
    std::vector<uint32_t> reindex;
    bool some = false;

    const auto* handlers = static_cast<const VSFlexGridHandlers*>(BoundHandlers());
    if (v == flexSortCustom && handlers && handlers->SortNumberKey) {
        // A custom order says nothing about the texts in the sorted columns, so the record of the
        // last generic sort cannot be used after it.
        s.ForgetSort();
        if (detail::FormIsDesigning(Parent())) return;
        // Each row's numbers beside it, then a stable sort of these records.
        struct Rec {
            NumberKey key;
            int32_t row;
        };
        std::vector<Rec> recs(static_cast<size_t>(n));
        const auto numbers = handlers->SortNumberKey;  // one copy for every row
        const int index = Index();
        for (int32_t i = 0; i < n; ++i) {
            Rec& r = recs[static_cast<size_t>(i)];
            r.row = first + i;
            numbers(index, r.row, r.key);
            if (!IsAlive() || Rows.Raw() != rows || FixedRows.Raw() != first) return;
        }
        std::stable_sort(recs.begin(), recs.end(), [](const Rec& a, const Rec& b) {
            // Compares the numbers from the left. When one key is the beginning of the other, the
            // shorter comes first.
            const int m = std::min(a.key.count, b.key.count);
            for (int j = 0; j < m; ++j) {
                if (a.key.value[j] < b.key.value[j]) return true;
                if (b.key.value[j] < a.key.value[j]) return false;
            }
            return a.key.count < b.key.count;
        });
        order.resize(static_cast<size_t>(n));
        for (size_t i = 0; i < recs.size(); ++i) order[i] = recs[i].row;
    } else if (v == flexSortCustom && handlers && handlers->SortKey) {
        s.ForgetSort();
        identity();
        // One key per row from the handler, then a stable sort by them. Keys of
        // as many plain numbers in every row are kept as records of numbers.
        constexpr size_t kNumbers = 4;
        struct NumberRec {
            double v[kNumbers];
            int32_t row;
        };
        std::vector<NumberRec> recs;
        size_t width = 0;
        bool numeric = true;
        // The others: the parts of every row side by side.
        std::vector<SortKey> flat;
        // The keys of the i-th data row are flat[start[i]] up to flat[start[i + 1]], so start has
        // one entry more than there are rows.
        std::vector<uint32_t> start;
        // Runs at most once, when a row's key is not a list of as many numbers as the first row's.
        // The rows read so far are rewritten as SortKeys, so no handler is asked twice. If the
        // first key is 3 and the second (1, 2), start is 0, 1 after this and 0, 1, 3 once the
        // second key is added.
        auto toFlat = [&] {
            numeric = false;
            start.assign(1, 0);
            for (const auto& r : recs) {
                for (size_t j = 0; j < width; ++j) {
                    SortKey k;
                    k.kind = SortKey::Number;
                    k.value = r.v[j];
                    flat.push_back(std::move(k));
                }
                start.push_back(static_cast<uint32_t>(flat.size()));
            }
            recs = {};
        };
        recs.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            rt::Variant key;
            Fire(&VSFlexGridHandlers::SortKey, first + i, key);
            if (!IsAlive() || Rows.Raw() != rows || FixedRows.Raw() != first) return;
            if (numeric) {
                NumberRec r;
                size_t count = 0;
                // The first row sets the width, and at most 4 numbers fit a record. A row that
                // fails here has its whole key added to flat, and the rows after it go there too.
                if (NumbersOf(key, r.v, count, kNumbers) && (i == 0 || count == width)) {
                    width = count;
                    r.row = first + i;
                    recs.push_back(r);
                    continue;
                }
                toFlat();
            }
            AddKeys(key, flat);
            start.push_back(static_cast<uint32_t>(flat.size()));
        }
        if (numeric) {
            std::stable_sort(recs.begin(), recs.end(), [width](const NumberRec& a, const NumberRec& b) {
                for (size_t j = 0; j < width; ++j) {
                    if (a.v[j] < b.v[j]) return true;
                    if (b.v[j] < a.v[j]) return false;
                }
                return false;
            });
            for (size_t i = 0; i < recs.size(); ++i) order[i] = recs[i].row;
        } else {
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
                // a and b are row numbers, while start counts from the first data row.
                const size_t ia = static_cast<size_t>(a - first), ib = static_cast<size_t>(b - first);
                const SortKey* ka = flat.data() + start[ia];
                const SortKey* kb = flat.data() + start[ib];
                const size_t na = start[ia + 1] - start[ia], nb = start[ib + 1] - start[ib];
                for (size_t j = 0; j < na && j < nb; ++j) {
                    int c = CompareKeys(ka[j], kb[j]);
                    if (c != 0) return c < 0;
                }
                return na < nb;
            });
        }
    } else if (v == flexSortCustom) {
        s.ForgetSort();
        identity();
        // Rows stay where they are until the order is known: the handler reads them by number.
        if (!handlers || !handlers->Compare || detail::FormIsDesigning(Parent())) return;
        const auto compare = handlers->Compare;  // one copy for every pair
        const int index = Index();
        StableIndexSort(order, [&](int32_t a, int32_t b) {
            // Once the grid is gone the handler is not called any more, and the remaining merges
            // run through with every pair taken as in order.
            if (!IsAlive()) return false;
            int16_t cmp = 0;
            compare(index, a, b, cmp);
            return cmp < 0;
        });
        // A handler that changed the rows leaves them as they are now.
        if (!IsAlive() || Rows.Raw() != rows || FixedRows.Raw() != first) return;
    } else {
        // k is the number of sort columns; a row's key is k SortKeys in a row, compared from the
        // left.
        const size_t k = static_cast<size_t>(c2 - c1 + 1);
        const bool descending = v == flexSortGenericDescending;
        static const std::string none;
        auto keysOf = [&](int32_t r, SortKey* out) {
            const auto& row = s.rows[static_cast<size_t>(r)];
            for (size_t j = 0; j < k; ++j) {
                size_t c = static_cast<size_t>(c1) + j;
                out[j] = MakeKey(c < row.size() ? row[c].text : none);
            }
        };
        auto lessKeys = [&](const SortKey* ka, const SortKey* kb) {
            for (size_t j = 0; j < k; ++j) {
                int c = CompareKeys(ka[j], kb[j]);
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        };
        // Ties broken by the row number: a total order, so any sort gives the stable result.
        auto beforeKeys = [&](const SortKey* ka, int32_t a, const SortKey* kb, int32_t b) {
            return lessKeys(ka, kb) || (!lessKeys(kb, ka) && a < b);
        };
        const bool same =
            s.sort.valid && s.sort.first == first && s.sort.c1 == c1 && s.sort.c2 == c2 && s.sort.order == v;
        // With 1000 data rows this path takes up to 1000 / 8 + 8 = 133 marked rows; beyond that
        // everything is sorted again.
        if (same && s.sort.dirty.size() <= static_cast<size_t>(n) / 8 + 8) {
            // The rows kept their order since the last sort, but for those written
            // or added since: only these are placed again, among the others.
            std::vector<int32_t> dirty;
            for (uint32_t id : s.sort.dirty) {
                // A cleared flag means that the row was removed, or that its id was already met
                // earlier in the list.
                if (!s.dirtyFlag[id]) continue;
                s.dirtyFlag[id] = 0;
                reindex.push_back(id);
                if (int32_t p = s.Pos(id); p >= first) dirty.push_back(p);
            }
            s.sort.dirty.clear();
            // No marked row is left among the data rows, so they are still in order.
            if (dirty.empty()) return;
            std::sort(dirty.begin(), dirty.end());
            const size_t d = dirty.size();
            // dkeys holds k keys for each marked row, in the order of dirty. probe is one buffer
            // used again for each unmarked row that is looked at.
            std::vector<SortKey> dkeys(d * k), probe(k);
            for (size_t i = 0; i < d; ++i) keysOf(dirty[i], &dkeys[i * k]);
            std::vector<size_t> byKey(d);
            for (size_t i = 0; i < d; ++i) byKey[i] = i;
            // byKey lists the marked rows by key, while dirty itself stays in row order; the steps
            // below need both orders.
            std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) {
                return beforeKeys(&dkeys[a * k], dirty[a], &dkeys[b * k], dirty[b]);
            });
            if (d <= kFewPlaced) {
                // Each found among the others by a binary search: only the rows
                // between its old and its new place move.
                const auto cleanRow = [&](size_t i) {  // the i-th of the others
                    // Steps over marked rows to find the wanted one: with first = 1 and rows 3 and
                    // 5 marked, i = 2 starts at row 3, passes it and stops at row 4, the third of
                    // the unmarked rows 1, 2, 4.
                    int32_t r = first + static_cast<int32_t>(i);
                    for (int32_t p : dirty) {
                        if (p > r) break;
                        ++r;
                    }
                    return r;
                };
                std::vector<int32_t> to(d);  // the new row of byKey[j]
                // The marked rows are taken in key order, so each search can start where the one
                // before it ended.
                size_t from = 0;
                for (size_t j = 0; j < d; ++j) {
                    const size_t x = byKey[j];
                    size_t a = from, b = static_cast<size_t>(n) - d;
                    while (a < b) {
                        const size_t mid = a + (b - a) / 2;
                        const int32_t r = cleanRow(mid);
                        keysOf(r, probe.data());
                        if (beforeKeys(probe.data(), r, &dkeys[x * k], dirty[x]))
                            a = mid + 1;
                        else
                            b = mid;
                    }
                    from = a;
                    // Before this row go a unmarked rows and the j marked ones already placed.
                    to[j] = first + static_cast<int32_t>(a + j);
                }
                // Rows outside the old and new places keep their numbers. Example: rows 1 to 5
                // hold 10, 20, 30, 40, 50 in ascending order and row 3 is changed to 5. Its new
                // place is 1, so lo is 1, hi is 3 and span becomes 3, 1, 2.
                lo = std::min(dirty.front(), to.front());
                hi = std::max(dirty.back(), to.back());
                span.reserve(static_cast<size_t>(hi - lo + 1));
                size_t j = 0, skip = 0;
                // q is the place being filled and r the next old row to take. Marked rows that r
                // meets are passed over, since they come in at their new places.
                for (int32_t q = lo, r = lo; q <= hi; ++q) {
                    if (j < d && to[j] == q) {
                        span.push_back(dirty[byKey[j++]]);
                        continue;
                    }
                    while (skip < d && dirty[skip] == r) ++skip, ++r;
                    span.push_back(r++);
                }
                some = true;
            } else {
                // With more marked rows the complete order is built, by merging them into the list
                // of the unmarked ones; the unmarked rows themselves are not sorted.
                order.resize(static_cast<size_t>(n));
                std::vector<int32_t> clean;
                clean.reserve(static_cast<size_t>(n) - d);
                for (int32_t r = first, j = 0; r < rows; ++r) {
                    if (j < static_cast<int32_t>(d) && dirty[static_cast<size_t>(j)] == r)
                        ++j;
                    else
                        clean.push_back(r);
                }
                // Where each goes among the others: after every row before it.
                std::vector<size_t> place(d);
                for (size_t i = 0; i < d; ++i) {
                    const size_t x = byKey[i];
                    place[i] = static_cast<size_t>(
                        std::partition_point(clean.begin(), clean.end(),
                                             [&](int32_t r) {
                                                 keysOf(r, probe.data());
                                                 return beforeKeys(probe.data(), r, &dkeys[x * k], dirty[x]);
                                             }) -
                        clean.begin());
                }
                size_t o = 0, j = 0;
                // i runs one past the last unmarked row, so that marked rows which belong at the
                // very end are still put in.
                for (size_t i = 0; i <= clean.size(); ++i) {
                    while (j < d && place[j] <= i) order[o++] = dirty[byKey[j++]];
                    if (i < clean.size()) order[o++] = clean[i];
                }
                some = true;
            }
        } else {
            // Also clears the marks of the old record, which must not carry over into the new one.
            s.ForgetSort();
            identity();
            if (k == 1) {
                // One column: each key taken once into flat records, numbers and
                // texts apart (numbers first ascending, last descending).
                FlatKeys keys;
                keys.Reserve(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i) {
                    const auto& row = s.rows[static_cast<size_t>(first + i)];
                    keys.Add(static_cast<size_t>(c1) < row.size() ? row[static_cast<size_t>(c1)].text : none,
                             first + i);
                }
                keys.Sort(descending, order);
            } else {
                // One key per row and column, taken before sorting.            } else {
                // One key per row and column, taken before sorting.
                std::vector<SortKey> keys(static_cast<size_t>(n) * k);
                // The keys of row first + i start at i * k, so the comparison below turns row
                // numbers back into offsets.
                for (int32_t i = 0; i < n; ++i) keysOf(first + i, &keys[static_cast<size_t>(i) * k]);
                const auto less = [&](int32_t a, int32_t b) {
                    return lessKeys(&keys[static_cast<size_t>(a - first) * k],
                                    &keys[static_cast<size_t>(b - first) * k]);
                };
                if (!std::is_sorted(order.begin(), order.end(), less))
                    std::stable_sort(order.begin(), order.end(), less);
            }
        }
        // From here on the rows are in this order: later writes are tracked.
        s.sort.valid = true;
        s.sort.first = first;
        s.sort.c1 = c1;
        s.sort.c2 = c2;
        s.sort.order = v;
    }
    // Only the span of rows that changed place moves.
    const bool placed = !span.empty();
    if (!placed) {
        // The first and the last row out of place bound the span: with first = 1 and the order 1,
        // 3, 2, 4, rows lo = 2 to hi = 3 take the old rows 3 and 2. The search from the end needs
        // no bound, because a row out of place is known to exist.
        int32_t a = 0, b = n - 1;
        while (a < n && order[static_cast<size_t>(a)] == first + a) ++a;
        if (a == n) return;
        while (order[static_cast<size_t>(b)] == first + b) --b;
        lo = first + a;
        hi = first + b;
        span.assign(order.begin() + a, order.begin() + b + 1);
    }
    // Rows at the span's ends that stay where they are.
    size_t a = 0, b = span.size();
    while (a < b && span[a] == lo) ++a, ++lo;
    while (a < b && span[b - 1] == hi) --b, --hi;
    if (lo > hi) return;
    // The placed rows leave their buckets while the old positions still hold and join again after
    // the move. The other rows kept their order among themselves, so their buckets stay right and
    // no new epoch is needed.
    if (some)
        for (uint32_t id : reindex) s.UnindexRow(s.Pos(id));
    // Old and new places overlap, so rows and ids go through temporary lists. Moving a row's
    // vector carries its cells along with their data slots, so the pool is not touched.
    std::vector<std::vector<CellRec>> moved;
    std::vector<uint32_t> movedIds;
    moved.reserve(b - a);
    movedIds.reserve(b - a);
    for (size_t i = a; i < b; ++i) {
        const auto r = static_cast<size_t>(span[i]);
        moved.push_back(std::move(s.rows[r]));
        movedIds.push_back(s.ids[r]);
    }
    std::move(moved.begin(), moved.end(), s.rows.begin() + lo);
    std::copy(movedIds.begin(), movedIds.end(), s.ids.begin() + lo);
    s.Moved(lo);
    if (some)
        for (uint32_t id : reindex) s.IndexRow(s.Pos(id));
    else
        s.ResortBuckets();
    // A few rows placed again: the rows between their places read again; else everything.
    if (placed)
        GridAccess::Tell(*this,
                         [&](GridObserver& o) { o.GridCellsChanged(*this, lo, 0, hi, Cols.Raw() - 1); });
    else
        GridAccess::Tell(*this, [&](GridObserver& o) { o.GridReset(*this); });
}

void VSFlexGrid::UserClickHeader(int32_t col) {
    if (!Interactive()) return;
    if (col < 0 || col >= Cols.Raw() || FixedRows.Raw() == 0) return;
    // The first click on a column proposes ascending, and a click on the column last sorted
    // ascending proposes descending.
    int16_t order = (s_->headerCol == col && s_->headerOrder == flexSortGenericAscending)
                        ? static_cast<int16_t>(flexSortGenericDescending)
                        : static_cast<int16_t>(flexSortGenericAscending);
    int16_t proposed = order;
    Fire(&VSFlexGridHandlers::BeforeSort, col, order);
    if (!IsAlive()) return;
    s_->headerCol = col;
    // An order of 0 after the event means that no sort follows here. The proposed order is
    // remembered all the same, so that the next click on the column still alternates.
    s_->headerOrder = order != 0 ? order : proposed;
    if (order == 0) return;
    // The sort takes its columns from the current cell and the selection, so the clicked column is
    // selected first.
    Select(std::min(FixedRows.Raw(), Rows.Raw() - 1), col);
    Sort = order;
}

// ---------------------------------------------------------------- editing

void VSFlexGrid::SetEditText(const std::string& v) {
    EditText.StoreQuiet(v);
    if (editWindow_) GridAccess::Tell(*this, [&](GridObserver& o) { o.GridEditChanged(*this); });
}

// Opens an edit on the current cell unless it is a fixed one. An edit open in another cell is
// committed first, while one open in this cell goes on with its text. BeforeEdit and StartEdit can
// each refuse.
void VSFlexGrid::EditCell() {
    Touch();
    int32_t r = Row.Raw(), c = Col.Raw();
    if (r < FixedRows.Raw() || c < FixedCols.Raw() || r >= Rows.Raw() || c >= Cols.Raw()) return;
    if (editWindow_) {
        if (editRow_ == r && editCol_ == c) return;
        UserCommitEdit();
        if (!IsAlive()) return;
    }
    bool cancel = false;
    Fire(&VSFlexGridHandlers::BeforeEdit, r, c, cancel);
    if (cancel || !IsAlive()) return;
    cancel = false;
    Fire(&VSFlexGridHandlers::StartEdit, r, c, cancel);
    if (cancel || !IsAlive()) return;
    // The handlers may have changed the grid: the cell must still be there.
    if (r >= Rows.Raw() || c >= Cols.Raw()) return;
    static int32_t handles = 0;
    // A new nonzero number for each edit, counted over all grids; 0 means that no edit is open.
    editWindow_ = ++handles;
    editRow_ = r;
    editCol_ = c;
    editCombo_.clear();
    const std::string& list = ComboList.Raw();
    // An empty list is skipped, because the splitting below would turn it into one empty entry.
    if (!list.empty()) {
        size_t start = 0;
        while (true) {
            size_t bar = list.find('|', start);
            editCombo_.push_back(
                list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    EditText.StoreQuiet(TextMatrix(r, c));
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridEditChanged(*this); });
}

// Stores the text without a notice, whereas SetEditText reports it to the observers during an
// edit.
void VSFlexGrid::UserEditText(const std::string& text) {
    if (!editWindow_) return;
    EditText.StoreQuiet(text);
}

// The edit is closed before the text is stored, so code reached through SetCell or AfterEdit finds
// no open edit. A refusal by ValidateEdit closes it as well, but then nothing is stored and
// AfterEdit does not fire.
void VSFlexGrid::UserCommitEdit() {
    if (!editWindow_) return;
    int32_t r = editRow_, c = editCol_;
    bool cancel = false;
    Fire(&VSFlexGridHandlers::ValidateEdit, r, c, cancel);
    if (!editWindow_) return;  // the handler closed it (Esc)
    editWindow_ = 0;
    editRow_ = editCol_ = -1;
    editCombo_.clear();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridEditChanged(*this); });
    if (cancel || !IsAlive()) return;
    // EditText is read after ValidateEdit, so a text set by that handler is the one stored. The
    // bounds are tested again because handlers may have removed the row or column.
    if (r < Rows.Raw() && c < Cols.Raw()) SetCell(flexcpText, r, c, rt::Variant(EditText.Raw()));
    Fire(&VSFlexGridHandlers::AfterEdit, r, c);
}

// Closes the edit without storing and without firing a handler. Does nothing when no edit is open,
// so callers need not test first.
void VSFlexGrid::UserCancelEdit() {
    if (!editWindow_) return;
    editWindow_ = 0;
    editRow_ = editCol_ = -1;
    editCombo_.clear();
    GridAccess::Tell(*this, [&](GridObserver& o) { o.GridEditChanged(*this); });
}

void VSFlexGrid::UserKeyDown(int keyCode, int shift) {
    // While an edit is open, keys stay with it and do not reach the control's own key handling.
    if (editWindow_) {
        if (keyCode == vbKeyEscape) UserCancelEdit();
        if (keyCode == vbKeyReturn) UserCommitEdit();
        return;
    }
    Control::UserKeyDown(keyCode, shift);
}

void VSFlexGrid::UserKeyPress(int keyAscii) {
    if (editWindow_) {
        if (keyAscii == 27) {
            UserCancelEdit();
        } else if (keyAscii == 13) {
            UserCommitEdit();
        } else if (keyAscii == 8) {
            std::string t = EditText.Raw();
            if (!t.empty()) t.pop_back();
            SetEditText(t);
        } else if (keyAscii >= 32 && keyAscii < 127) {
            SetEditText(EditText.Raw() + static_cast<char>(keyAscii));
        }
        return;
    }
    if (!Interactive()) return;
    Control::UserKeyPress(keyAscii);
    // The control's key event has run by now and may have destroyed the grid. Control codes open
    // no edit, nor does a grid that is not editable.
    if (!IsAlive() || keyAscii < 32 || keyAscii == 127 || Editable.Raw() == flexEDNone) return;
    EditCell();
    // The typed character replaces the cell's text that EditCell has just loaded. A handler may
    // have refused the edit, hence the test.
    if (editWindow_) SetEditText(std::string(1, static_cast<char>(keyAscii)));
}

}  // namespace ui
