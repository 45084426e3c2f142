/*
 * Translates the console's numeric codes into display texts and image indexes, and some texts back
 * into codes. The agent-type lookups share the table gAgentTypes, which InitAgentTypes can reset;
 * the other functions work from their arguments alone. A code or text without a match raises no
 * error but gives a fallback value, so callers must know which result stands for no match. The
 * file-local helpers compare and upper-case characters without using the locale, and serve
 * UniquePlatformName and MakeNice.
 */
#include "core/PublicsVrdgui.h"

#include <algorithm>

#include "ui/Screen.h"

namespace PublicsVrdgui {

namespace {

AgentTypeTable DefaultAgentTypes() { return {{1, "Actuator"}, {0, "Server"}, {2, "Console"}}; }

// Changes A to Z only; bytes of multi-byte UTF-8 characters pass through unchanged, so names that
// differ in the case of an accented letter count as different.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Upper-cases the first character of s (UTF-8): ASCII and the Latin-1 letters.
void UpperFirstCharacter(std::string& s) {
    if (s.empty()) return;
    unsigned char c0 = static_cast<unsigned char>(s[0]);
    if (c0 >= 'a' && c0 <= 'z') {
        s[0] = static_cast<char>(c0 - 'a' + 'A');
        return;
    }
    // 0xC3 is the UTF-8 lead byte of U+00C0 to U+00FF. A character with another lead byte, or a
    // lead byte with nothing after it, stays as it is.
    if (c0 != 0xC3 || s.size() < 2) return;
    unsigned char c1 = static_cast<unsigned char>(s[1]);
    if (c1 >= 0xA0 && c1 <= 0xBE && c1 != 0xB7) {  // U+00E0 to U+00FE without the division sign
        // In this block a capital lies 0x20 below its small letter: e with acute, C3 A9, becomes
        // C3 89.
        s[1] = static_cast<char>(c1 - 0x20);
    } else if (c1 == 0xBF) {  // y with diaeresis, upper case U+0178
        // U+0178 lies outside the C3 block and is encoded C5 B8, so both bytes change while the
        // length stays two.
        s[0] = static_cast<char>(0xC5);
        s[1] = static_cast<char>(0xB8);
    }
}

}  // namespace

AgentTypeTable gAgentTypes = DefaultAgentTypes();

void InitAgentTypes() { gAgentTypes = DefaultAgentTypes(); }

std::string GetAgentTypeNameFromTable(const AgentTypeTable& table, int32_t id) {
    for (const AgentTypeRecord& r : table)
        if (r.ID == id) return r.Name;
    return {};
}

int32_t GetAgentTypeFromTable(const AgentTypeTable& table, std::string_view name) {
    for (const AgentTypeRecord& r : table)
        if (r.Name == name) return r.ID;
    // 0 is also the ID of "Server", so a caller can't tell an unknown name from that one.
    return 0;
}

std::string AgentTypeToStr(int32_t agentType) { return GetAgentTypeNameFromTable(gAgentTypes, agentType); }

int32_t StrToAgentType(std::string_view text) { return GetAgentTypeFromTable(gAgentTypes, text); }

std::string ProtocolToStr(int32_t protocol) {
    switch (protocol) {
        case -1:
        case 0:
            return "Email";
        case 1:
            return "SNMP";
        case 4:
            return "Custom";
        default:
            return {};
    }
}

int32_t StrToProtocol(std::string_view text) {
    if (text == "Email") return 0;
    if (text == "SNMP") return 1;
    if (text == "Custom") return 4;
    // ProtocolToStr shows -1 as "Email", so an unknown text that is converted and shown again
    // comes out as "Email".
    return -1;
}

std::string PlatformKindToStr(int32_t kind) {
    switch (kind) {
        case 0:
            return "Event Source";
        case 1:
            return "Real-time Event Source";
        case 2:
            return "User Information Source";
        default:
            return {};
    }
}

std::string DatabaseStateToStr(int32_t databaseType, int32_t status) {
    if (databaseType != 1) return {};
    switch (status) {
        case 1:
        case 3:
            return "Not Loaded";
        case 4:
            return "Loaded";
        case 5:
            return "Loading...";
        case 6:
            return "Clearing...";
        // Every status not listed above, 0 and 2 included, counts as an error.
        default:
            return "In Error";
    }
}

std::string NumToNumth(int32_t number) {
    if (number < 1 || number > 31) return {};
    std::string text = std::to_string(number);
    // The range check above limits the numbers to 31, so listing the exceptions is enough. 11, 12
    // and 13 fall to the default and give "11th", "12th" and "13th".
    switch (number) {
        case 1:
        case 21:
        case 31:
            return text + "st";
        case 2:
        case 22:
            return text + "nd";
        case 3:
        case 23:
            return text + "rd";
        default:
            return text + "th";
    }
}

std::string MakeNice(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    // A text that is empty or holds only blanks ends here. Only the space character is skipped; a
    // leading tab stays.
    if (first == std::string_view::npos) return {};
    std::string nice(text.substr(first));
    UpperFirstCharacter(nice);
    return nice;
}

std::string AppendToList(std::string_view list, std::string_view item) {
    if (list.empty()) return std::string(item);
    std::string out(list);
    out += ", ";
    out += item;
    return out;
}

std::string PlatformTypeNameForOS(std::string_view osName) {
    // The whole name must match, case included; added text such as a version number leads to the
    // empty result.
    if (osName == "Microsoft Windows") return "NT or 2000";
    if (osName == "HP-UX") return "HP-UX";
    if (osName == "IBM AIX") return "IBM AIX";
    if (osName == "IBM OS/400") return "OS/400";
    if (osName == "IBM z/OS or OS/390") return "z/OS or OS/390";
    if (osName == "SUN Solaris") return "Solaris";
    return {};
}

std::string UniquePlatformName(std::string_view typeName, const std::vector<std::string>& namesInUse,
                               int32_t maxNameNumber) {
    std::string candidate(typeName);
    // 0 stands for the bare type name, and the first numbered candidate is 2. With "solaris" and
    // "Solaris-2" in use, the type "Solaris" gives "Solaris-3". The 64-bit type lets the counter
    // pass the largest int32_t limit without overflow.
    int64_t counter = 0;
    // Each round either returns or moves to a new candidate, so at most namesInUse.size() + 1 rounds.
    for (;;) {
        bool taken = std::any_of(namesInUse.begin(), namesInUse.end(),
                                 [&](const std::string& n) { return EqualsIgnoringCase(n, candidate); });
        if (!taken) return candidate;
        if (counter == 0) counter = 1;
        ++counter;
        // The limit is tested before the next name is built, so no suffix exceeds it. With a limit
        // below 2 the bare name comes back even when it is taken.
        if (counter > maxNameNumber) return candidate;
        candidate = std::string(typeName) + "-" + std::to_string(counter);
    }
}

int32_t GetMachineImageIndex(bool hasSysAgent, std::string_view agentID, int32_t status) {
    // The order of the tests decides: a missing system agent wins over the server's ID, and the
    // server's ID wins over the status.
    if (!hasSysAgent) return 42;
    if (agentID == kServerAgentID) return 34;
    if (status == 1) return 22;
    return 52;
}

int32_t GetPlatformImageIndex(int32_t kind, bool active) {
    switch (kind) {
        case 0:
        case 1:
            return active ? 44 : 45;
        case 2:
            return active ? 48 : 49;
        default:
            return 0;
    }
}

int32_t GetDatabaseImageIndex(int32_t databaseType, int32_t status) {
    if (databaseType == 2) return 38;
    if (databaseType != 1) return 0;
    switch (status) {
        case 1:
        case 3:
            return 27;
        case 4:
            return 23;
        case 5:
        case 6:
            return 30;
        default:
            return 35;
    }
}

int32_t GetColorDepthIndexFromBits(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 4:
            return 1;
        case 8:
            return 2;
        case 16:
            return 3;
        case 24:
        case 32:
            return 4;
        default:
            return 0;
    }
}

int32_t GetColorDepthIndex(const ui::ScreenObject& device) {
    return GetColorDepthIndexFromBits(device.ColorDepth());
}

}  // namespace PublicsVrdgui
