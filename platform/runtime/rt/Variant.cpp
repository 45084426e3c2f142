#include "rt/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "rt/Convert.h"
#include "rt/Error.h"
#include "rt/Format.h"

namespace rt {

// The base knows no properties, so each name raises; a class with readable properties overrides
// this.
Variant Object::GetProperty(std::string_view) const { Raise(errc::NotSupported); }

// 2147483647 stays a Long, while 2147483648 becomes the Double 2147483648.0. Beyond 2^53 a double
// can no longer hold every integer exactly.
Variant::Variant(int64_t i) {
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        v_ = static_cast<int32_t>(i);
    else
        v_ = static_cast<double>(i);
}

VarType Variant::Type() const {
    // The cases are positions in the Storage alternative list, not VarType values: bool sits at
    // index 2 although VarType::Boolean is 11. Reordering or inserting an alternative in the
    // header needs the same change here.
    switch (v_.index()) {
        case 0:
            return VarType::Empty;
        case 1:
            return VarType::Null;
        case 2:
            return VarType::Boolean;
        case 3:
            return VarType::Integer;
        case 4:
            return VarType::Long;
        case 5:
            return VarType::Double;
        case 6:
            return VarType::Date;
        case 7:
            return VarType::String;
        case 8:
            return VarType::Object;
        default:
            return VarType::Array;
    }
}

bool Variant::IsNumber() const {
    return std::holds_alternative<int16_t>(v_) || std::holds_alternative<int32_t>(v_) ||
           std::holds_alternative<double>(v_);
}

// The visitor picks the overload for the stored kind. Empty reads as an empty text; Null raises
// 94, objects and arrays a type mismatch.
std::string Variant::ToString() const {
    struct V {
        std::string operator()(Empty) const { return {}; }
        std::string operator()(Null) const { Raise(94); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int16_t i) const { return std::to_string(i); }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return NumberText(d); }
        std::string operator()(Date d) const { return FormatDate(d, {}); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const ObjectPtr&) const { Raise(errc::TypeMismatch); }
        std::string operator()(const Array&) const { Raise(errc::TypeMismatch); }
    };
    return std::visit(V{}, v_);
}

double Variant::ToDouble() const {
    struct V {
        double operator()(Empty) const { return 0; }
        double operator()(Null) const { Raise(94); }
        // True counts as -1, so ToLong and ToInteger of True give -1 too.
        double operator()(bool b) const { return b ? -1 : 0; }
        double operator()(int16_t i) const { return i; }
        double operator()(int32_t i) const { return i; }
        double operator()(double d) const { return d; }
        double operator()(Date d) const { return d.serial; }
        double operator()(const std::string& s) const {
            double d;
            if (!ParseNumberText(s, d)) Raise(errc::TypeMismatch);
            return d;
        }
        double operator()(const ObjectPtr&) const { Raise(errc::TypeMismatch); }
        double operator()(const Array&) const { Raise(errc::TypeMismatch); }
    };
    return std::visit(V{}, v_);
}

// Integers return directly; other kinds are rounded before the range test. 2.5 gives 2, 3.5 gives
// 4, and 2147483647.4 still fits because it rounds down first.
int32_t Variant::ToLong() const {
    if (auto p = std::get_if<int32_t>(&v_)) return *p;
    if (auto p = std::get_if<int16_t>(&v_)) return *p;
    double d = RoundHalfEven(ToDouble());
    // Written as a negated in-range test so that NaN, which fails both comparisons, raises instead
    // of reaching a cast with undefined behaviour.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) Raise(errc::Overflow);
    return static_cast<int32_t>(d);
}

// 32767.5 rounds to the even 32768 and therefore overflows.
int16_t Variant::ToInteger() const {
    double d = RoundHalfEven(ToDouble());
    if (!(d >= -32768.0 && d <= 32767.0)) Raise(errc::Overflow);
    return static_cast<int16_t>(d);
}

bool Variant::ToBool() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        std::string t;
        // std::tolower is undefined for negative values other than EOF, so a char is made unsigned
        // first.
        for (char c : *p) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true") return true;
        if (t == "false") return false;
    }
    return ToDouble() != 0;
}

Date Variant::ToDate() const {
    if (auto p = std::get_if<Date>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        // A text is tried only as a date; it does not fall back to being read as a serial number.
        if (auto d = ParseDate(*p)) return *d;
        Raise(errc::TypeMismatch);
    }
    if (IsNumber() || IsBoolean() || IsEmpty()) return Date{ToDouble()};
    if (IsNull()) Raise(errc::InvalidUseOfNull);
    Raise(errc::TypeMismatch);
}

ObjectPtr Variant::ToObject() const {
    if (auto p = std::get_if<ObjectPtr>(&v_)) return *p;
    Raise(errc::TypeMismatch);
}

// The reference points into this Variant, so it is valid only while the Variant lives and keeps
// its array.
const Variant::Array& Variant::ToArray() const {
    if (auto p = std::get_if<Array>(&v_)) return *p;
    Raise(errc::TypeMismatch);
}

std::string TypeName(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Double:
            return "Double";
        case VarType::Date:
            return "Date";
        case VarType::String:
            return "String";
        case VarType::Array:
            return "Variant()";
        case VarType::Object: {
            auto o = v.ToObject();
            return o ? o->ClassName() : "Nothing";
        }
    }
    return "Unknown";
}

// Numbers meet as doubles, so Integer 5, Long 5 and Double 5.0 are equal, where operator== sees
// different alternatives. Arrays recurse to give their elements the same treatment. Two Nulls
// compare equal.
bool ValueEquals(const Variant& a, const Variant& b) {
    if (a.IsNumber() && b.IsNumber()) return a.ToDouble() == b.ToDouble();
    if (a.IsArray() && b.IsArray()) {
        const auto& x = a.ToArray();
        const auto& y = b.ToArray();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!ValueEquals(x[i], y[i])) return false;
        return true;
    }
    return a == b;
}

// Handles the kinds ToString would raise on, so a report can print them, also inside arrays. An
// empty array reads "()".
std::string DisplayText(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Object: {
            auto o = v.ToObject();
            return o ? o->ClassName() : "Nothing";
        }
        case VarType::Array: {
            std::string s = "(";
            const auto& a = v.ToArray();
            for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + DisplayText(a[i]);
            return s + ")";
        }
        default:
            return v.ToString();
    }
}

// Empty and Booleans count as numeric; dates, Null, objects and arrays do not.
bool IsNumeric(const Variant& v) {
    if (v.IsNumber() || v.IsBoolean() || v.IsEmpty()) return true;
    if (v.IsString()) {
        double d;
        return ParseNumberText(std::get<std::string>(v.storage()), d);
    }
    return false;
}

}  // namespace rt
