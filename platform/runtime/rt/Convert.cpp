/*
 * Turns text into numbers and numbers into text, with range-checked conversions and integer
 * division alongside. Text comes in through Val, which takes the longest numeric prefix, or
 * ParseNumberText, which accepts only a wholly numeric text; both hand "&" forms to ReadRadix.
 * Going out, NumberText and SingleText limit the significant digits, while FixedText rounds on the
 * decimal digits, and Round reads its result back as a number. Results that do not fit, and zero
 * divisors, end in Raise. The functions keep no state between calls.
 */
#include "rt/Convert.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "rt/Error.h"

namespace rt {

namespace {

// The cast matters: isxdigit is undefined for a negative char, which a UTF-8 byte can be.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsOctDigit(char c) { return c >= '0' && c <= '7'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "&H.." or "&O.." digits from t[i]; a value of 16 bits or less is a signed
// 16-bit number, up to 32 bits a signed 32-bit one. False when it does not fit.
bool ReadRadix(std::string_view t, size_t& i, double& out) {
    // Octal is the default, so "&17" without a letter gives 15.
    int base = 8;
    if (i + 1 < t.size() && (t[i + 1] == 'H' || t[i + 1] == 'h')) {
        base = 16;
        i += 2;
    } else if (i + 1 < t.size() && (t[i + 1] == 'O' || t[i + 1] == 'o')) {
        i += 2;
    } else {
        i += 1;
    }
    uint64_t v = 0;
    bool any = false;
    while (i < t.size() && (base == 16 ? IsHexDigit(t[i]) : IsOctDigit(t[i]))) {
        char c = t[i++];
        int d = IsDigit(c) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        any = true;
        // Checked after each digit, so v stays below 2^32 before the next multiplication and
        // cannot wrap in 64 bits.
        if (v > 0xFFFFFFFFull) return false;
    }
    // The value decides the width, not the digit count: &HFFFF and &H0000FFFF both give -1,
    // &H10000 gives 65536, &HFFFFFFFF gives -1 again. A prefix without digits counts as 0.
    if (!any)
        out = 0;
    else if (v <= 0xFFFF)
        out = static_cast<int16_t>(static_cast<uint16_t>(v));
    else
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

}  // namespace

double Val(std::string_view text) {
    // Blanks go from the middle too, so "1 2 3" reads as 123.
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    size_t i = 0;
    if (i < t.size() && t[i] == '&') {
        double out = 0;
        if (!ReadRadix(t, i, out)) Raise(errc::Overflow);
        return out;
    }
    // Longest prefix of the form [sign] digits [. digits] [(E|D) [sign] digits].
    std::string num;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
    bool digits = false;
    while (i < t.size() && IsDigit(t[i])) num += t[i++], digits = true;
    if (i < t.size() && t[i] == '.') {
        num += t[i++];
        while (i < t.size() && IsDigit(t[i])) num += t[i++], digits = true;
    }
    if (!digits) return 0;
    // An exponent counts only if digits follow: "12e+" is 12. A "D" is rewritten as "e", the form
    // strtod knows, so "1D2" is 100.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) exp += t[j++];
        bool expDigits = false;
        while (j < t.size() && IsDigit(t[j])) exp += t[j++], expDigits = true;
        if (expDigits) num += exp;
    }
    errno = 0;
    double d = std::strtod(num.c_str(), nullptr);
    // ERANGE can also report a result too close to zero; that one is returned as it is, and only
    // infinity raises.
    if (errno == ERANGE && std::isinf(d)) Raise(errc::Overflow);
    return d;
}

// Returns false instead of raising; out may have been written even then.
bool ParseNumberText(std::string_view s, double& out) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return false;
    size_t e = s.find_last_not_of(" \t");
    std::string_view t = s.substr(b, e - b + 1);
    if (t[0] == '&') {
        size_t i = 0;
        return t.size() > 2 && ReadRadix(t, i, out) && i == t.size();
    }
    // Keeps out words and forms that strtod would take by itself, such as "inf", "nan" and "0x10".
    for (char c : t)
        if (!(IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    std::string z(t);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(z.c_str(), &end);
    return *end == '\0' && end != z.c_str() && errno == 0;
}

double RoundHalfEven(double d) {
    double r = std::round(d);  // halves away from zero
    // A tie is redone at half size, where it is no longer a tie: 2.5 becomes 1.25, rounds to 1 and
    // doubles to 2; 3.5 becomes 1.75 and ends as 4.
    if (std::fabs(d - std::trunc(d)) == 0.5) r = 2.0 * std::round(d / 2.0);
    return r;
}

// These differ below zero: Int(-2.5) is -3, Fix(-2.5) is -2.
double Int(double d) { return std::floor(d); }
double Fix(double d) { return std::trunc(d); }

std::string FixedText(double d, int32_t decimals, bool halfEven) {
    if (!std::isfinite(d)) return NumberText(d);
    if (decimals < 0) decimals = 0;
    // Shortest decimal form that reads back as d, then rounded as a decimal.
    char buf[400];
    // 2.675 is stored slightly low, but its shortest form is "2.675", so two decimals see a true
    // half and give 2.68. The sign is put back at the end.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::fixed);
    std::string s(buf, res.ptr);
    size_t dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (fp.size() > static_cast<size_t>(decimals)) {
        std::string rest = fp.substr(static_cast<size_t>(decimals));
        fp.resize(static_cast<size_t>(decimals));
        bool up = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        if (rest[0] == '5' && !up) {  // exactly half
            // With no decimals kept, the last integer digit decides: 2.5 stays "2" under halfEven,
            // 3.5 becomes "4".
            char last = fp.empty() ? ip.back() : fp.back();
            up = !halfEven || ((last - '0') % 2 == 1);
        }
        if (up) {
            // The carry runs through both parts as one digit string: 9.996 to two decimals is
            // "999", turns to "1000", and splits from the right into "10" and "00".
            std::string all = ip + fp;
            int k = static_cast<int>(all.size()) - 1;
            while (k >= 0 && all[static_cast<size_t>(k)] == '9') all[static_cast<size_t>(k--)] = '0';
            if (k < 0)
                all.insert(all.begin(), '1');
            else
                ++all[static_cast<size_t>(k)];
            ip = all.substr(0, all.size() - fp.size());
            fp = all.substr(all.size() - fp.size());
        }
    }
    fp.resize(static_cast<size_t>(decimals), '0');
    // Tested after rounding, so -0.004 to two decimals gives "0.00" without a minus.
    bool zero =
        ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    std::string out = (d < 0 && !zero) ? "-" : "";
    out += ip;
    if (decimals > 0) out += "." + fp;
    return out;
}

double Round(double d, int32_t places) {
    if (places < 0) Raise(errc::InvalidProcedureCall);
    if (places == 0) return RoundHalfEven(d);
    if (!std::isfinite(d)) return d;
    return std::strtod(FixedText(d, places, true).c_str(), nullptr);
}

int32_t CLng(const Variant& v) { return v.ToLong(); }
int16_t CInt(const Variant& v) { return v.ToInteger(); }
double CDbl(const Variant& v) { return v.ToDouble(); }
bool CBool(const Variant& v) { return v.ToBool(); }
std::string CStr(const Variant& v) { return v.ToString(); }
Date CDate(const Variant& v) { return v.ToDate(); }

float CSng(const Variant& v) {
    double d = v.ToDouble();
    // Infinity and NaN pass through; only a finite value beyond the float range raises.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(errc::Overflow);
    return static_cast<float>(d);
}

int16_t CheckedInt16(int32_t value) {
    if (value < -32768 || value > 32767) Raise(errc::Overflow);
    return static_cast<int16_t>(value);
}

int32_t IntDiv(const Variant& a, const Variant& b) {
    int32_t x = a.ToLong();
    int32_t y = b.ToLong();
    if (y == 0) Raise(errc::DivisionByZero);
    // The quotient would be 2147483648, one past the largest int32_t, and the division undefined
    // in C++.
    if (x == std::numeric_limits<int32_t>::min() && y == -1) Raise(errc::Overflow);
    return x / y;
}

int32_t Mod(const Variant& a, const Variant& b) {
    int32_t x = a.ToLong();
    int32_t y = b.ToLong();
    if (y == 0) Raise(errc::DivisionByZero);
    // The remainder is 0 for every x, and returning early avoids the undefined minimum % -1.
    // Otherwise the sign follows x: -7 and 3 give -1.
    if (y == -1) return 0;
    return x % y;
}

namespace {

std::string GText(double d, int digits) {
    if (d == 0) return "0";  // also -0
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    return buf;
}

}  // namespace

std::string NumberText(double d) { return GText(d, 15); }
// Seven digits hide the widening to double: 0.1f would show as 0.100000001490116 with fifteen.
std::string SingleText(float f) { return GText(static_cast<double>(f), 7); }

std::string Str(const Variant& v) {
    std::string s;
    if (auto p = std::get_if<int16_t>(&v.storage()))
        s = std::to_string(*p);
    else if (auto q = std::get_if<int32_t>(&v.storage()))
        s = std::to_string(*q);
    else
        s = NumberText(v.ToDouble());
    // Str writes no zero before the decimal point (" .5", "-.5").
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    // A value without a minus gets a blank in the sign's place.
    return s[0] == '-' ? s : " " + s;
}

std::string Hex(const Variant& v) {
    uint32_t u;
    if (auto p = std::get_if<int16_t>(&v.storage()))
        u = static_cast<uint16_t>(*p);
    else if (auto b = std::get_if<bool>(&v.storage()))
        u = *b ? 0xFFFFu : 0u;
    else
        u = static_cast<uint32_t>(v.ToLong());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", u);
    return buf;
}

}  // namespace rt
