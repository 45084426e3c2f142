// clsClipboard: the system clipboard for one text payload under a registered
// format. A format number is 16-bit: the registered id less 65536. Under a
// registered format the payload is the text's UTF-16 code units, low byte
// first, without terminator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class clsClipboard {
  public:
    // Registers the name and answers its number; 6 when the system refuses it.
    int16_t RegisterFormat(std::string_view name);
    // Empties the clipboard; nothing when it cannot be opened.
    void Clear();
    // Puts the text under the format without emptying the clipboard first
    // (callers Clear before); an empty text puts nothing.
    void SetText(std::string_view text, int16_t format);
    // "" when the clipboard cannot be opened or holds nothing under the format.
    std::string GetText(int16_t format);
    bool GetFormat(int16_t format);

    // The system's format id of a format number.
    static uint32_t FormatId(int16_t format);
};

// The console's clipboard object (made by the frame when it initialises) and
// the number of its private format "Vorlane CF1" (0 until registered).
extern std::shared_ptr<clsClipboard> gClipboard;
extern int16_t gClipboardFormat;

inline constexpr std::string_view kPrivateClipboardFormatName = "Vorlane CF1";
