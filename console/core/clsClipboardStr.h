// clsClipboardStr: the field encoding of a clipboard record. A record is the
// plain concatenation of its fields:
//   string field: '"', the text with every '\' doubled and every '"' escaped
//                 as '\"', then '"'
//   long field:   the 32-bit value in decimal, then ':'
// Reading goes field by field from a read position (1-based). GetString and
// GetLong are the lenient readers (a missing field reads as "" or 0); the Try
// forms read strictly and leave the read position where it was when the text
// does not hold the field, for readers of outside text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class clsClipboardStr {
  public:
    const std::string& Str() const { return str_; }
    // Replaces the record text; reading starts again at the first character.
    void Str(std::string text);
    void Clear();
    // True when the read position is beyond the last character.
    bool OnEnd() const { return pos_ >= str_.size(); }

    void AddString(std::string_view text);
    void AddLong(int32_t value);

    // "" (read position unchanged) when the next character is not a '"'; a
    // field without its closing quote reads as "" and ends the reading.
    std::string GetString();
    // 0 (read position unchanged) when no ':' follows; a text before the ':'
    // that is not a 32-bit number reads as 0, and reading goes on after the ':'.
    int32_t GetLong();

    // Strict readers: a string field with its closing quote and only \\ and \"
    // escapes; a long field of an optional sign and decimal digits (blanks
    // around allowed) within 32 bits. False when the text does not hold one.
    bool TryGetString(std::string& value);
    bool TryGetLong(int32_t& value);

    // 1-based index of the next character to read.
    int32_t ReadPosition() const { return static_cast<int32_t>(pos_) + 1; }
    void ReadPosition(int32_t position);

  private:
    std::string str_;
    size_t pos_ = 0;
};

// The decimal value of a long field's text; false when it is not a 32-bit number.
bool ParseLongField(std::string_view text, int32_t& value);
