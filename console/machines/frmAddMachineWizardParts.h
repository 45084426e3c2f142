// What the files of the Add Machine Wizard share: the images of its list
// entries, the helpers over its lists, and the text helpers whose rules differ
// from the language's own (rt::) where the wizard's names need it.
// Private to console/machines/frmAddMachineWizard*.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "machines/frmAddMachineWizard.h"
#include "rt/AsciiCase.h"
#include "ui/UI.h"

namespace addmachinewizard {

// Small images of the shared image list.
inline constexpr int32_t kMachineImage = 22, kEventSourceImage = 44;
// The system's window background colour (the header bands and the two outer pages).
inline constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005);

// Blanks and tabs off both ends: rt::Trim takes blanks only, and a tab pasted
// into one of the wizard's boxes goes as well.
inline std::string TrimText(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// Machine names in upper case, ASCII letters only: the server matches names
// that way, so a name with other letters still finds its machine (rt::UCase
// maps every letter).
inline std::string UpperName(std::string_view s) { return rt::AsciiUpper(s); }

// Names equal but for the letter case of ASCII letters, as UpperName compares them.
inline bool SameName(std::string_view a, std::string_view b) {
    return rt::AsciiLower(a) == rt::AsciiLower(b);
}

// One to nine decimal digits, blanks and tabs around them allowed: a port or an
// address part that std::stoi reads whole (rt::IsNumeric takes any number the
// language reads: signs, decimals, exponents).
inline bool IsDigits(std::string_view text) {
    const std::string t = TrimText(text);
    if (t.empty() || t.size() > 9) return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The list's selected entry: its current item when that is selected.
inline ui::ListItem* SelectedEntry(ui::ListView& list) {
    ui::ListItem* item = list.SelectedItem().get();
    return item && item->Selected() ? item : nullptr;
}

inline ui::ListItem& AddEntry(ui::ListView& list, const std::string& text, int32_t image) {
    return list.ListItems.Add(-1, {}, text, {}, image);
}

// The "Machine Name" column of the NetBIOS Names and point-of-presence lists.
inline std::string MachineColumn(const ui::ListItem& item) { return item.SubItems(1); }

}  // namespace addmachinewizard
