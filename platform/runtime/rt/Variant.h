// Loosely typed values: what tags, item data, grid cells and assertion
// arguments carry. Engine objects ride in them as rt::ObjectPtr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class Variant;

// Base of every object a Variant can hold (engine objects among them). Objects
// report their class name and answer the few properties callers read by name.
class Object : public std::enable_shared_from_this<Object> {
  public:
    virtual ~Object() = default;
    virtual std::string ClassName() const = 0;
    // A property read by name on a reference of no fixed interface; raises 438
    // for a name the object does not have.
    virtual Variant GetProperty(std::string_view name) const;
};
using ObjectPtr = std::shared_ptr<Object>;

// A date-time as days since 30 December 1899, the time of day as the fraction.
struct Date {
    double serial = 0.0;
    friend bool operator==(const Date&, const Date&) = default;
};

struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
};
struct Null {
    friend bool operator==(const Null&, const Null&) = default;
};

enum class VarType {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Array = 8192
};

class Variant {
  public:
    using Array = std::vector<Variant>;
    using Storage =
        std::variant<Empty, Null, bool, int16_t, int32_t, double, Date, std::string, ObjectPtr, Array>;

    Variant() = default;
    Variant(Empty) {}
    Variant(Null n) : v_(n) {}
    Variant(bool b) : v_(b) {}
    Variant(int16_t i) : v_(i) {}
    Variant(int32_t i) : v_(i) {}
    Variant(int64_t i);  // narrowed to Long, or Double when it does not fit
    Variant(double d) : v_(d) {}
    Variant(Date d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(ObjectPtr o) : v_(std::move(o)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Variant(std::shared_ptr<T> o) : v_(ObjectPtr(std::move(o))) {}
    Variant(Array a) : v_(std::move(a)) {}

    VarType Type() const;
    bool IsEmpty() const { return std::holds_alternative<Empty>(v_); }
    bool IsNull() const { return std::holds_alternative<Null>(v_); }
    bool IsObject() const { return std::holds_alternative<ObjectPtr>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsArray() const { return std::holds_alternative<Array>(v_); }
    bool IsDate() const { return std::holds_alternative<Date>(v_); }
    bool IsBoolean() const { return std::holds_alternative<bool>(v_); }
    // A number of any width (Integer, Long, Double); Booleans and dates are not.
    bool IsNumber() const;

    const Storage& storage() const { return v_; }

    // Conversions with the language's rules; each raises 13 when the value does
    // not convert, 6 when it does not fit.
    std::string ToString() const;  // CStr (a date as the general date, "1/26/2004 12:00:00 PM")
    int32_t ToLong() const;        // CLng (rounds half to even)
    int16_t ToInteger() const;     // CInt
    double ToDouble() const;       // CDbl
    bool ToBool() const;           // CBool
    Date ToDate() const;           // CDate (numbers, dates and date texts)
    ObjectPtr ToObject() const;    // raises 13 for a non-object, answers nullptr for Nothing
    const Array& ToArray() const;  // raises 13 for a non-array

    template <class T>
    std::shared_ptr<T> As() const {
        auto p = std::get_if<ObjectPtr>(&v_);
        return p ? std::dynamic_pointer_cast<T>(*p) : nullptr;
    }

    // Identity for objects, exact equality for everything else (no conversions).
    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

  private:
    Storage v_;
};

// The type name the language gives ("Long", "String", "Nothing", or an object's class name).
std::string TypeName(const Variant& v);

// The comparison of loosely typed values used by assertions: numbers by value
// whatever their width, texts exactly (case-sensitive), dates by serial,
// Booleans, one-dimensional arrays element by element, objects by identity.
// Values of different kinds (a number and a text) are not equal.
bool ValueEquals(const Variant& a, const Variant& b);

// How a value reads in a report ("5", "abc", "True", "Empty", "Null", "Nothing", "(1, 2)").
std::string DisplayText(const Variant& v);

// True when a text parses completely as a number (the language's IsNumeric).
bool IsNumeric(const Variant& v);

}  // namespace rt
