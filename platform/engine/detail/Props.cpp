/*
 * Stores an object's properties as a sorted run of 16-byte cells keyed by field number, with long
 * texts and id lists in counted blocks outside. Names become numbers through one table for the
 * whole process, guarded by a lock and fronted by a cache in each thread. A cell has no destructor
 * and copies as plain bytes, so Props keeps the counts: Copy adds a holder, Free drops one, and
 * Put takes over the one its argument carries. Code that moves cells about must keep that balance,
 * or a block leaks or is released while still in use.
 */
#include "engine/detail/Props.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/Base.h"

namespace vrdeng50::detail {

namespace {

// is_transparent lets the map be searched with a string_view without building a string; the
// standard gives both the same hash for the same characters.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// A name's number is its place in names, and ids leads back from the name. Both are touched only
// under lock, and names only grows.
struct FieldTable {
    std::mutex lock;
    std::deque<std::string> names;  // stable references
    std::unordered_map<std::string, FieldId, NameHash, std::equal_to<>> ids;
};

FieldTable& Fields() {
    static FieldTable* table = new FieldTable();  // lives as long as the process
    return *table;
}

// A text held outside its cell: a count of the cells sharing it, then the bytes.
struct TextBlock {
    std::atomic<uint32_t> refs;
    // The bytes start right behind the header, in the same allocation.
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

// A list of ids held outside its cell: a count of the cells sharing it, then the list.
struct ListBlock {
    std::atomic<uint32_t> refs;
    IdList list;
};

// The block keeps neither length nor closing zero; the length stands in each cell that shares it.
// The count starts at 1 for the cell being made.
TextBlock* HeapText(std::string_view s) {
    void* p = std::malloc(sizeof(TextBlock) + s.size());
    if (!p) throw std::bad_alloc();
    auto* b = new (p) TextBlock{{1}};
    std::memcpy(b->bytes(), s.data(), s.size());
    return b;
}

}  // namespace

// Looking up an unknown name also registers it, and a number is never given back. That holds for
// Props look-ups by name too, so arbitrary outside text used as a key would use up the 16-bit
// range.
FieldId FieldOf(std::string_view name) {
    // The names this thread looked up, read without the lock (views of the table's kept names).
    thread_local std::unordered_map<std::string_view, FieldId> seen;
    if (auto known = seen.find(name); known != seen.end()) return known->second;
    auto& t = Fields();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.ids.find(name);
    if (it != t.ids.end()) {
        // The key must be a view of the table's own string, as the caller's name may be gone after
        // this call.
        seen.emplace(t.names[it->second], it->second);
        return it->second;
    }
    if (t.names.size() >= std::numeric_limits<FieldId>::max())
        RaiseInvalid("The store has no room for another field name ('" + std::string(name) + "').");
    auto id = static_cast<FieldId>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    seen.emplace(t.names.back(), id);
    return id;
}

// The reference stays good after the lock is released, because a deque does not move its elements
// when it grows at the end. An unknown number throws std::out_of_range.
const std::string& FieldName(FieldId id) {
    auto& t = Fields();
    std::lock_guard<std::mutex> g(t.lock);
    return t.names.at(id);
}

// ---------------------------------------------------------------- IdList

IdList::IdList(std::vector<int64_t> ids) : slots_(std::move(ids)), size_(slots_.size()) {}

// Built at the first look-up, so a list that is merely walked or counted never pays for the map.
void IdList::Index() const {
    if (indexed_) return;
    at_.reserve(size_);
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] != kGone) at_.emplace(slots_[i], i);
    indexed_ = true;
}

bool IdList::contains(int64_t id) const {
    Index();
    return at_.count(id) > 0;
}

bool IdList::push_back(int64_t id) {
    Index();
    // One emplace both tests for the id and records the place it is about to get.
    if (!at_.emplace(id, slots_.size()).second) return false;
    slots_.push_back(id);
    ++size_;
    return true;
}

// The slot is marked, not removed, so the places of the other ids stay right and nothing shifts.
size_t IdList::erase(int64_t id) {
    Index();
    auto it = at_.find(id);
    if (it == at_.end()) return npos;
    size_t place = it->second;
    at_.erase(it);
    slots_[place] = kGone;
    --size_;
    // Compacts once the gaps outnumber the live ids by more than 64: with 100 ids left, at 265
    // slots. That keeps the cost spread over many erasures. Under a hold it must not run, since
    // places already answered would then point at the wrong slots.
    if (holds_ == 0 && slots_.size() > 2 * size_ + 64) Compact();
    return place;
}

void IdList::pop_back(int64_t id) {
    Index();
    if (!slots_.empty() && slots_.back() == id) {
        slots_.pop_back();
        at_.erase(id);
        --size_;
    } else {
        erase(id);
    }
}

// Does nothing when the slot is past the end or taken, or when the id already stands elsewhere.
// From 5, 7, 9, erase(7) answers 1 and put_back(7, 1) restores the old order.
void IdList::put_back(int64_t id, size_t place) {
    Index();
    if (place >= slots_.size() || slots_[place] != kGone || !at_.emplace(id, place).second) return;
    slots_[place] = id;
    ++size_;
}

// Keeps the order but changes the places, so the map is dropped and made anew at the next look-up.
void IdList::Compact() {
    slots_.erase(std::remove(slots_.begin(), slots_.end(), kGone), slots_.end());
    at_.clear();
    indexed_ = false;
}

std::vector<int64_t> IdList::ids() const {
    std::vector<int64_t> out;
    out.reserve(size_);
    each([&](int64_t id) { out.push_back(id); });
    return out;
}

// ---------------------------------------------------------------- Cell

std::string_view Cell::text() const {
    // inline_ is the length plus one, so an empty text inside (1) differs from a text outside (0).
    // Outside, the first 4 bytes of raw_ hold the length and the other 8 the pointer. A view of an
    // inside text points into the cell itself and ends when the cell moves or changes.
    if (type_ != Text && type_ != Json) return {};
    if (inline_) return std::string_view(reinterpret_cast<const char*>(raw_), inline_ - 1u);
    uint32_t len;
    std::memcpy(&len, raw_, sizeof len);
    return std::string_view(Load<TextBlock*>()->bytes(), len);
}

const IdList* Cell::list() const { return type_ == List ? &Load<ListBlock*>()->list : nullptr; }

json Cell::ToJson() const {
    switch (type()) {
        case List: {
            // The list comes out as a plain array; set again from that JSON it becomes a Json
            // cell, no longer a List.
            json a = json::array();
            list()->each([&](int64_t id) { a.push_back(id); });
            return a;
        }
        case Bool:
            return boolean();
        case Int:
            return integer();
        case Real:
            return real();
        case Text:
            return std::string(text());
        case Json:
            return json::parse(text());
        case Null:
            break;
    }
    return nullptr;
}

// Types are compared first, so Int 1 and Real 1.0 differ, and Json values are equal only when
// their texts are.
bool Cell::operator==(const Cell& o) const {
    if (field_ != o.field_ || type_ != o.type_) return false;
    switch (type()) {
        case Bool:
            return boolean() == o.boolean();
        case Int:
            return integer() == o.integer();
        case Real:
            return real() == o.real();
        case Text:
        case Json:
            return text() == o.text();
        case List:
            return Load<ListBlock*>() == o.Load<ListBlock*>() || *list() == *o.list();
        case Null:
            break;
    }
    return true;
}

Cell Cell::MakeList(FieldId field, IdList ids) {
    Cell c;
    c.field_ = field;
    c.type_ = List;
    c.Store<ListBlock*>(new ListBlock{{1}, std::move(ids)});
    return c;
}

Cell Cell::MakeText(FieldId field, Type type, std::string_view s) {
    Cell c;
    c.field_ = field;
    c.type_ = type;
    // 12 bytes stand inside with inline_ at 13; a text of 13 bytes goes outside.
    if (s.size() <= sizeof c.raw_) {
        c.inline_ = static_cast<uint8_t>(s.size() + 1);
        std::memcpy(c.raw_, s.data(), s.size());
    } else {
        if (s.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("value too long");
        auto len = static_cast<uint32_t>(s.size());
        std::memcpy(c.raw_, &len, sizeof len);
        c.Store<TextBlock*>(HeapText(s));
    }
    return c;
}

Cell Cell::Make(FieldId field, const json& v) {
    Cell c;
    c.field_ = field;
    switch (v.type()) {
        case json::value_t::boolean:
            c.type_ = Bool;
            c.raw_[0] = v.get<bool>() ? 1 : 0;
            return c;
        case json::value_t::number_integer:
            c.type_ = Int;
            c.Store<int64_t>(v.get<int64_t>());
            return c;
        case json::value_t::number_unsigned:
            // 9223372036854775808 and above would turn negative as int64_t, so such a number is
            // kept as its JSON text.
            if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return MakeText(field, Json, v.dump());
            c.type_ = Int;
            c.Store<int64_t>(v.get<int64_t>());
            return c;
        case json::value_t::number_float:
            c.type_ = Real;
            c.Store<double>(v.get<double>());
            return c;
        case json::value_t::string:
            return MakeText(field, Text, v.get_ref<const std::string&>());
        case json::value_t::array:
        case json::value_t::object:
        case json::value_t::binary:
            return MakeText(field, Json, v.dump());
        // A null is stored as a cell of type Null, so the field counts as present.
        case json::value_t::null:
        case json::value_t::discarded:
            break;
    }
    return c;
}

// fetch_sub answers the count before the subtraction, so 1 means this was the last holder. Text
// blocks come from malloc and list blocks from new, hence the two ways of release. Ending as Null
// makes a second Free harmless.
void Cell::Free() {
    if (type_ == List) {
        ListBlock* b = Load<ListBlock*>();
        if (b->refs.fetch_sub(1) == 1) delete b;
    } else if (Outside()) {
        TextBlock* b = Load<TextBlock*>();
        if (b->refs.fetch_sub(1) == 1) {
            b->~TextBlock();
            std::free(b);
        }
    }
    type_ = Null;
    inline_ = 0;
}

// The count goes up before the bytes are copied; a bare copy would let the first Free release a
// block the other cell still uses.
Cell Cell::Copy() const {
    if (type_ == List)
        Load<ListBlock*>()->refs.fetch_add(1);
    else if (Outside())
        Load<TextBlock*>()->refs.fetch_add(1);
    return *this;
}

// ---------------------------------------------------------------- Props

Props::Props(const Props& o) {
    cells_.reserve(o.cells_.size());
    for (auto& c : o.cells_) cells_.push_back(c.Copy());
}

Props& Props::operator=(const Props& o) {
    if (this != &o) {
        // The copy is made in full first, so a failed allocation leaves this object as it was.
        Props copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Props& Props::operator=(Props&& o) noexcept {
    if (this != &o) {
        // Replacing the vector alone would not drop the counts of the cells it held.
        for (auto& c : cells_) c.Free();
        cells_ = std::move(o.cells_);
        o.cells_.clear();
    }
    return *this;
}

Props::~Props() {
    for (auto& c : cells_) c.Free();
}

Props Props::FromJson(const json& object) {
    Props p;
    if (!object.is_object()) return p;
    p.cells_.reserve(object.size());
    for (auto& [k, v] : object.items()) p.set(FieldOf(k), v);
    p.cells_.shrink_to_fit();
    return p;
}

json Props::ToJson() const {
    json out = json::object();
    for (auto& c : cells_) out[FieldName(c.field())] = c.ToJson();
    return out;
}

// The pointer is good until the next change to these properties, which may move or free the cells.
const Cell* Props::find(FieldId field) const {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), field,
                               [](const Cell& c, FieldId f) { return c.field() < f; });
    return it != cells_.end() && it->field() == field ? &*it : nullptr;
}

const Cell* Props::find(std::string_view key) const { return find(FieldOf(key)); }

json Props::get(std::string_view key) const {
    const Cell* c = find(key);
    return c ? c->ToJson() : json();
}

void Props::set(FieldId field, const json& v) { Put(Cell::Make(field, v)); }

void Props::SetInt(FieldId field, int64_t v) { Put(Cell::Make(field, json(v))); }
void Props::SetReal(FieldId field, double v) { Put(Cell::Make(field, json(v))); }
void Props::SetBool(FieldId field, bool v) { Put(Cell::Make(field, json(v))); }

IdList* Props::EditList(FieldId field) {
    const Cell* c = find(field);
    return c && c->type() == Cell::List ? &c->Load<ListBlock*>()->list : nullptr;
}

void Props::SetCell(FieldId field, const Cell& value) {
    // The copy is taken before Put, so value may be a cell of this same object, even the one being
    // replaced.
    Cell c = value.Copy();
    c.field_ = field;
    Put(c);
}

void TextShare::SetText(Props& p, FieldId field, std::string_view v) {
    // Such a text stands inside its cell, so there is no block to share.
    if (v.size() <= 12) {
        p.SetText(field, v);
        return;
    }
    auto it = std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.field == field; });
    if (it == recent_.end()) it = recent_.insert(recent_.end(), Recent{field, {}});
    for (auto& c : it->values.cells())
        if (c.text() == v) {
            p.SetCell(field, c);
            return;
        }
    // Four kept under made-up field numbers, the newest in place of the oldest.
    auto slot = static_cast<FieldId>(it->next++ % 4);
    // The fifth different text of a field takes slot 0 again. Objects holding the text it replaces
    // keep its block through their own counts.
    it->values.SetText(slot, v);
    p.SetCell(field, *it->values.find(slot));
}

// Fields must arrive here in any order yet stay sorted and single, as find relies on a binary
// search. An existing cell is freed before it is overwritten, or its block would never be
// released.
void Props::Put(Cell c) {
    if (cells_.empty() || cells_.back().field() < c.field()) {  // the usual order of a read
        cells_.push_back(c);
        return;
    }
    auto it = std::lower_bound(cells_.begin(), cells_.end(), c.field(),
                               [](const Cell& x, FieldId f) { return x.field() < f; });
    if (it != cells_.end() && it->field() == c.field()) {
        it->Free();
        *it = c;
    } else {
        cells_.insert(it, c);
    }
}

void Props::erase(FieldId field) {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), field,
                               [](const Cell& x, FieldId f) { return x.field() < f; });
    if (it != cells_.end() && it->field() == field) {
        // Freed first, because the vector's erase only shifts the cells' bytes.
        it->Free();
        cells_.erase(it);
    }
}

}  // namespace vrdeng50::detail
