// The language's number conversions and arithmetic that differ from C++:
// reading a number from the start of a text, rounding halves to even,
// checked 16- and 32-bit conversions, integer division and Mod.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rt/Variant.h"

namespace rt {

// The number at the start of a text (Val): blanks, tabs and line feeds are
// skipped anywhere; reading stops at the first character that cannot continue
// the number; 0 when there is none. "&H" and "&O" read hexadecimal and octal,
// up to 4 digits' worth as a 16-bit value and up to 8 as a 32-bit one ("&HFFFF" is -1).
// Raises 6 when the number is beyond a Double or the hexadecimal beyond 32 bits.
double Val(std::string_view text);

// The whole text (blanks around it allowed) as a number, as CDbl and IsNumeric read it.
bool ParseNumberText(std::string_view text, double& out);

double RoundHalfEven(double d);
// Round to a number of decimal places, halves to even (5 for negative places).
double Round(double d, int32_t places = 0);
double Int(double d);  // towards minus infinity
double Fix(double d);  // towards zero

// The value with a fixed number of decimals ("-12.50"), rounded on its shortest
// decimal form, halves away from zero (Format) or to even (Round).
std::string FixedText(double d, int32_t decimals, bool halfEven = false);

// The conversions of the language; 13 for a value that is not a number, 6 when it does not fit.
int32_t CLng(const Variant& v);
int16_t CInt(const Variant& v);
double CDbl(const Variant& v);
float CSng(const Variant& v);
bool CBool(const Variant& v);
std::string CStr(const Variant& v);
Date CDate(const Variant& v);

// A 32-bit value kept in a 16-bit integer; 6 when it does not fit.
int16_t CheckedInt16(int32_t value);

// a \ b and a Mod b: both operands rounded to 32-bit integers first; 11 for a zero divisor.
int32_t IntDiv(const Variant& a, const Variant& b);
int32_t Mod(const Variant& a, const Variant& b);

// How a Double and a Single read as text (CStr): 15 and 7 significant digits,
// exponent form ("1E+15") outside the plain range.
std::string NumberText(double d);
std::string SingleText(float f);
// Str: the number's text with a leading blank when it is not negative, and no
// zero before the decimal point (" .5").
std::string Str(const Variant& v);
// Upper-case hexadecimal; a 16-bit value gives at most 4 digits ("FFFF" for -1).
std::string Hex(const Variant& v);

}  // namespace rt
