// The properties of one server object: field names to JSON values, packed so
// that a server of hundreds of thousands of objects fits in memory. Reading and
// writing follow nlohmann::json's object members (value, contains, erase,
// operator[]), so the object graph reads like JSON while each value takes 16 bytes.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace vrdeng50::detail {

using json = nlohmann::json;

// Field names are kept once per process and referred to by number.
using FieldId = uint16_t;
// A declared field of a kind (Fields.h).
template <class T>
class Field;
FieldId FieldOf(std::string_view name);
const std::string& FieldName(FieldId id);

// The object ids of a membership (a database's event sources, a user's
// databases) in their order: an id joins at the end, leaves, or is looked up in
// constant time, at any length.
class IdList {
  public:
    IdList() = default;
    explicit IdList(std::vector<int64_t> ids);
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(int64_t id) const;
    // Appends id when it is not there yet; answers whether it did.
    bool push_back(int64_t id);
    // Takes id out; answers the place it had (for put_back while held), npos when it was not there.
    size_t erase(int64_t id);
    static constexpr size_t npos = static_cast<size_t>(-1);
    // Undoes the last push_back of id, or the erase of id from place.
    void pop_back(int64_t id);
    void put_back(int64_t id, size_t place);
    // While held, places stay as they are (a change may put ids back).
    void Hold() { ++holds_; }
    void Release() { --holds_; }
    template <class F>
    void each(F f) const {
        for (int64_t id : slots_)
            if (id != kGone) f(id);
    }
    std::vector<int64_t> ids() const;
    bool operator==(const IdList& o) const { return ids() == o.ids(); }

  private:
    static constexpr int64_t kGone = INT64_MIN;
    void Index() const;
    void Compact();
    std::vector<int64_t> slots_;                      // in order; kGone where an id left
    mutable std::unordered_map<int64_t, size_t> at_;  // places by id, made at the first look-up
    mutable bool indexed_ = false;
    size_t size_ = 0;
    int holds_ = 0;
};

// One stored value. Texts of up to 12 bytes stand inside; longer texts, and
// arrays and objects (kept as their JSON text), are held outside, shared by the
// copies of the value (a counted block of text that is never changed). A list
// of object ids (List) is held outside too; its copies share it, and a change
// edits it in place (Change keeps what it takes back).
class Cell {
  public:
    enum Type : uint8_t { Null, Bool, Int, Real, Text, Json, List };

    FieldId field() const { return field_; }
    Type type() const { return static_cast<Type>(type_); }
    bool boolean() const { return raw_[0] != 0; }
    int64_t integer() const { return Load<int64_t>(); }
    double real() const { return Load<double>(); }
    // The text of a Text value, the JSON text of a Json value.
    std::string_view text() const;
    // The ids of a List value (nullptr for any other).
    const IdList* list() const;
    json ToJson() const;
    bool operator==(const Cell& o) const;

  private:
    friend class Props;
    template <class T>
    T Load() const {
        T v;
        std::memcpy(&v, raw_ + 4, sizeof v);
        return v;
    }
    template <class T>
    void Store(T v) {
        std::memcpy(raw_ + 4, &v, sizeof v);
    }
    static Cell Make(FieldId field, const json& v);
    static Cell MakeText(FieldId field, Type type, std::string_view text);
    static Cell MakeList(FieldId field, IdList ids);
    bool Outside() const { return ((type_ == Text || type_ == Json) && !inline_) || type_ == List; }
    void Free();
    Cell Copy() const;

    FieldId field_ = 0;
    uint8_t type_ = Null;
    uint8_t inline_ = 0;  // 1 + the length of a text standing inside, else 0
    unsigned char raw_[12] = {};
};
static_assert(sizeof(Cell) == 16);

class Props {
  public:
    Props() = default;
    Props(const Props& o);
    Props(Props&& o) noexcept : cells_(std::move(o.cells_)) { o.cells_.clear(); }
    Props& operator=(const Props& o);
    Props& operator=(Props&& o) noexcept;
    ~Props();

    // The members of a JSON object (anything else gives no properties).
    static Props FromJson(const json& object);
    json ToJson() const;
    std::string dump() const { return ToJson().dump(); }

    bool empty() const { return cells_.empty(); }
    // Takes the values of scratch (left empty, its room kept for the next use) in a room of their own size.
    void TakeFrom(Props& scratch) {
        for (auto& c : cells_) c.Free();
        cells_.assign(scratch.cells_.begin(), scratch.cells_.end());
        scratch.cells_.clear();
    }
    size_t size() const { return cells_.size(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const Cell* find(std::string_view key) const;
    const Cell* find(FieldId field) const;
    // The value of a field, null when there is none.
    json get(std::string_view key) const;
    void set(std::string_view key, const json& v) { set(FieldOf(key), v); }
    void set(FieldId field, const json& v);
    void erase(std::string_view key) { erase(FieldOf(key)); }
    void erase(FieldId field);
    // Typed setters for the store's reads.
    void SetText(FieldId field, std::string_view v) { Put(Cell::MakeText(field, Cell::Text, v)); }
    // An array or object given as its JSON text (as json::dump writes it).
    void SetJsonText(FieldId field, std::string_view v) { Put(Cell::MakeText(field, Cell::Json, v)); }
    // Sets the field to the value of another cell (a long text is shared, not copied).
    void SetCell(FieldId field, const Cell& value);
    void SetInt(FieldId field, int64_t v);
    void SetReal(FieldId field, double v);
    void SetBool(FieldId field, bool v);
    void SetList(FieldId field, IdList ids) { Put(Cell::MakeList(field, std::move(ids))); }
    // The ids of a List field to edit in place (shared with every copy); nullptr for none.
    IdList* EditList(FieldId field);

    // A declared field's value (def when there is none), set, there, taken out (Fields.h).
    template <class T>
    T Get(const Field<T>& f, const std::type_identity_t<T>& def = T{}) const;
    template <class T>
    void Set(const Field<T>& f, const std::type_identity_t<T>& v);
    template <class T>
    bool Has(const Field<T>& f) const {
        return find(f.id()) != nullptr;
    }
    template <class T>
    void Erase(const Field<T>& f) {
        erase(f.id());
    }

    // As nlohmann::json::value: the field converted to T, or def when there is none.
    template <class T>
    T value(std::string_view key, const T& def) const {
        const Cell* c = find(key);
        if (!c) return def;
        if constexpr (std::is_same_v<T, bool>) {
            if (c->type() == Cell::Bool) return c->boolean();
        } else if constexpr (std::is_integral_v<T>) {
            if (c->type() == Cell::Int) return static_cast<T>(c->integer());
        } else if constexpr (std::is_floating_point_v<T>) {
            if (c->type() == Cell::Real) return static_cast<T>(c->real());
            if (c->type() == Cell::Int) return static_cast<T>(c->integer());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (c->type() == Cell::Text) return std::string(c->text());
        }
        return c->ToJson().template get<T>();
    }
    std::string value(std::string_view key, const char* def) const { return value(key, std::string(def)); }

    // A field to assign to, as json's operator[] (only an assignment adds the field).
    class Slot {
      public:
        Slot(Props& p, FieldId f) : p_(p), f_(f) {}
        Slot& operator=(const json& v) {
            p_.set(f_, v);
            return *this;
        }
        operator json() const { return p_.get(FieldName(f_)); }
        json value() const { return *this; }
        void push_back(const json& v) {
            json a = value();
            a.push_back(v);
            p_.set(f_, a);
        }
        bool is_array() const { return value().is_array(); }
        bool is_object() const { return value().is_object(); }
        friend bool operator==(const Slot& a, const json& b) { return a.value() == b; }
        friend std::ostream& operator<<(std::ostream& os, const Slot& s) { return os << s.value(); }

      private:
        Props& p_;
        FieldId f_;
    };
    Slot operator[](std::string_view key) { return Slot(*this, FieldOf(key)); }
    json operator[](std::string_view key) const { return get(key); }

    const std::vector<Cell>& cells() const { return cells_; }
    bool operator==(const Props& o) const { return cells_ == o.cells_; }

  private:
    void Put(Cell c);
    std::vector<Cell> cells_;  // ordered by field
};

// Remembers the last few long texts read for each field, so that the many
// objects holding one value ("Microsoft Windows") share one copy of it.
class TextShare {
  public:
    void SetText(Props& p, FieldId field, std::string_view v);

  private:
    struct Recent {
        FieldId field;
        Props values;
        unsigned next = 0;
    };
    std::vector<Recent> recent_;
};

}  // namespace vrdeng50::detail
