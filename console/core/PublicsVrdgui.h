// Shared procedures of the console that work on plain values: display texts and
// codes, image indexes, index sorting, input validators and array helpers.
// The procedures that take engine objects build on these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/Variant.h"

namespace vrdeng50 {
class clsAgent;
class clsApplication;
class clsDatabase;
class clsLogPlatformInstance;
class clsPlatformType;
class clsSchedule;
}  // namespace vrdeng50

namespace ui {
class ScreenObject;
}

namespace PublicsVrdgui {

// The engine's root object; empty when none exists. The frame creates it at its
// load, the unit-test mode replaces and releases it. core::App() reaches it.
extern std::shared_ptr<vrdeng50::clsApplication> Application;

// Demo mode of this run ("/DEMO" on the command line), set by the frame's load.
extern bool gDemoMode;

// ---- Agent types ----------------------------------------------------------

struct AgentTypeRecord {
    int32_t ID = 0;
    std::string Name;
    friend bool operator==(const AgentTypeRecord&, const AgentTypeRecord&) = default;
};
using AgentTypeTable = std::vector<AgentTypeRecord>;

// The agent-type table: (1, "Actuator"), (0, "Server"), (2, "Console").
extern AgentTypeTable gAgentTypes;

// Fills gAgentTypes anew.
void InitAgentTypes();

// Name of the first record with the id; "" when none.
std::string GetAgentTypeNameFromTable(const AgentTypeTable& table, int32_t id);
// Id of the first record whose name equals the text exactly; 0 when none.
int32_t GetAgentTypeFromTable(const AgentTypeTable& table, std::string_view name);

std::string AgentTypeToStr(int32_t agentType);  // 0 "Server", 1 "Actuator", 2 "Console", other ""
int32_t StrToAgentType(std::string_view text);  // the reverse; any other text 0

// ---- Codes and display texts ---------------------------------------------

std::string ProtocolToStr(int32_t protocol);   // -1 and 0 "Email", 1 "SNMP", 4 "Custom", other ""
int32_t StrToProtocol(std::string_view text);  // "Email" 0, "SNMP" 1, "Custom" 4, other -1

// Name of an event-source kind: 0 "Event Source", 1 "Real-time Event Source",
// 2 "User Information Source", other "".
std::string PlatformKindToStr(int32_t kind);

// State text of a database of the given type (1 GEM database) and status; "" for other types.
std::string DatabaseStateToStr(int32_t databaseType, int32_t status);

// Ordinal of a day number 1 to 31 ("1st", "2nd", "11th", "23rd"); "" outside 1 to 31.
std::string NumToNumth(int32_t number);

// The text without its leading blanks and with its first character upper-cased.
std::string MakeNice(std::string_view text);

// list & ", " & item, or the item alone when the list is empty.
std::string AppendToList(std::string_view list, std::string_view item);

// The platform-type name that goes with an operating-system name ("Microsoft Windows"
// gives "NT or 2000"); "" for a name without one.
std::string PlatformTypeNameForOS(std::string_view osName);

// Proposed name of a new event source of a type: the type name, else typeName-2,
// typeName-3 ... whichever is first not in namesInUse (compared without regard to
// case). When every number up to maxNameNumber is taken, the last candidate is
// returned although it is taken.
std::string UniquePlatformName(std::string_view typeName, const std::vector<std::string>& namesInUse,
                               int32_t maxNameNumber);

// ---- The same on engine objects ----------------------------------------------------
// Engine failures pass to the caller; a missing object raises 91.

// The name of an event source's kind (its PlatformType's Kind).
std::string GetPlatformTypeName(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source);
// The state text of a GEM database; "" for other database types.
std::string DatabaseStateToStr(const std::shared_ptr<vrdeng50::clsDatabase>& database);
// The platform type of the machine's operating system that goes with it by name
// (PlatformTypeNameForOS); nullptr when the OS offers none of that name.
std::shared_ptr<vrdeng50::clsPlatformType> FindPlatformTypeForOS(
    const std::shared_ptr<vrdeng50::clsAgent>& machine);
// The proposed name of a new event source of the type on the machine (see
// UniquePlatformName; the limit is clsInputCheck.MaxNameNumber); "" when the
// machine's OS has no platform type of that name.
std::string GetUniquePlatformName(const std::shared_ptr<vrdeng50::clsAgent>& machine,
                                  std::string_view typeName);

// ---- Schedule text ------------------------------------------------------------------

// "None" for no schedule; else "Daily: 7:05", "Weekly: Monday, 14:00, 2 wks",
// "Monthly: 12th, 12:00" and so on, with " (<n>d sliding)" after the daily (every
// day, working days) and weekly texts of a sliding schedule whose database is known.
std::string ScheduleToStr(const std::shared_ptr<vrdeng50::clsSchedule>& schedule);

// ---- Image indexes ------------------------------------------------------------

inline constexpr std::string_view kServerAgentID = "12.1.1";
inline constexpr int32_t kRemoteEventSourceImage = 60;

// Image of a machine: 42 without system agent, 34 the server's own agent,
// 22 with status 1, else 52.
int32_t GetMachineImageIndex(bool hasSysAgent, std::string_view agentID, int32_t status);

// Image of an event source by kind: 0 and 1 give 44 (active) / 45, 2 gives 48 / 49, other 0.
int32_t GetPlatformImageIndex(int32_t kind, bool active);

// Image of a database: type 1 by status (27 not loaded, 23 loaded, 30 loading or
// clearing, 35 in error), type 2 38, other 0.
int32_t GetDatabaseImageIndex(int32_t databaseType, int32_t status);

// Image set for a display's bits per pixel: 4, 8, 16, 24, 32 give 1, 2, 3, 4, 4; other 0.
int32_t GetColorDepthIndexFromBits(int32_t bitsPerPixel);
// The image set for a display device, by its bits per pixel.
int32_t GetColorDepthIndex(const ui::ScreenObject& device);

// The image of an object of no fixed interface: a remote event source 60; an
// event source otherwise as its machine, a machine as GetMachineImageIndex; any
// other object (or none) 0.
int32_t GetAgentImageIndex(const rt::ObjectPtr& object);
int32_t GetPlatformImageIndex(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source);
int32_t GetDatabaseImageIndex(const std::shared_ptr<vrdeng50::clsDatabase>& database);

// ---- Sorting ----------------------------------------------------------------------
// The public sorts return the input positions in sorted order (the input is not
// changed). Texts compare by character code; equal keys keep no particular order.

std::vector<int32_t> SortString(const std::vector<std::string>& values);
std::vector<int32_t> SortStringRev(const std::vector<std::string>& values);
std::vector<int32_t> SortLong(const std::vector<int32_t>& values);
std::vector<int32_t> SortLongRev(const std::vector<int32_t>& values);

struct StringSortItem {
    int32_t Position = 0;
    std::string Key;
};
struct LongSortItem {
    int32_t Position = 0;
    int32_t Key = 0;
};
using StringSortArray = std::vector<StringSortItem>;
using LongSortArray = std::vector<LongSortItem>;

// Records 0 to last holding position i and element i.
StringSortArray BuildStringSortArray(const std::vector<std::string>& values, int32_t last);
LongSortArray BuildLongSortArray(const std::vector<int32_t>& values, int32_t last);
// The positions of records 0 to last.
std::vector<int32_t> StringSortArrayToIndexes(const StringSortArray& items, int32_t last);
std::vector<int32_t> LongSortArrayToIndexes(const LongSortArray& items, int32_t last);
// Sorts records 0 to last (or first to last) in place.
void QuickSortString(StringSortArray& items, int32_t last, bool ascending);
void QuickSortLong(LongSortArray& items, int32_t last, bool ascending);
void QuickSortStringRange(StringSortArray& items, int32_t first, int32_t last, bool ascending);
void QuickSortLongRange(LongSortArray& items, int32_t first, int32_t last, bool ascending);
// Partitions first to last around a random pivot; answers the pivot's position.
int32_t PartitionStringSortArray(StringSortArray& items, int32_t first, int32_t last, bool ascending);
int32_t PartitionLongSortArray(LongSortArray& items, int32_t first, int32_t last, bool ascending);
void SwapStringSortItems(StringSortArray& items, int32_t a, int32_t b);
void SwapLongSortItems(LongSortArray& items, int32_t a, int32_t b);

// ---- Validators -------------------------------------------------------------------

inline constexpr std::string_view kHostNamePattern =
    R"(^(?:[a-zA-Z0-9](?:[a-zA-Z0-9\-](?!\.)){0,61}[a-zA-Z0-9]?\.)*[a-zA-Z0-9](?:[a-zA-Z0-9\-](?!$)){0,61}[a-zA-Z0-9]?$)";
inline constexpr std::string_view kIPAddressPattern =
    R"(\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\b)";
inline constexpr std::string_view kNetBiosNamePattern = "^[A-Z0-9-]{1,16}?$";
inline constexpr std::string_view kPortPattern = "^[0-9]{1,5}?$";

// 1 when the pattern (ignoring case) matches anywhere in the text, 0 when not or
// when the pattern cannot be compiled.
int32_t RegExTest(std::string_view pattern, std::string_view text);

// Dot-separated labels of letters, digits and hyphens, each of 1 to 63
// characters, beginning and ending with a letter or digit.
bool IsValidHostName(std::string_view text);
// What keeps a text from being such a name, as a sentence that names the rule;
// empty when IsValidHostName holds.
std::string HostNameProblem(std::string_view text);
// True when the text contains four dot-separated numbers 0 to 255 between word
// boundaries (the pattern is not anchored).
bool IsValidIPAddress(std::string_view text);
// 1 to 16 letters, digits or hyphens.
bool IsValidNetBiosName(std::string_view text);
// 1 to 5 digits with a value from 1 to 65535.
bool IsValidPort(std::string_view text);

// The NetBIOS name of a host name or IP address, through the engine's name services
// (clsApplication.GetIPAddress and GetNetBiosName), or "Not resolved".
std::string ResolveNetBiosName(std::string_view hostOrAddress);
// The same with the two look-ups given: getIPAddress answers an address or
// "Not resolved", getNetBiosName the name of an address.
std::string ResolveNetBiosName(std::string_view hostOrAddress,
                               const std::function<std::string(const std::string&)>& getIPAddress,
                               const std::function<std::string(const std::string&)>& getNetBiosName);
inline constexpr std::string_view kNotResolved = "Not resolved";

// ---- Array helpers ----------------------------------------------------------------

// The parts of the text between the separators; a text without the separator gives itself alone,
// a text ending with the separator gives an empty last part.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// Number of elements: an array's length (0 for an empty one); a value that is not an array counts 1.
int32_t ArrayCount(const rt::Variant& value);
template <class T>
int32_t ArrayCount(const std::vector<T>& values) {
    return static_cast<int32_t>(values.size());
}

// Checks that required properties have values. names and values are parallel, so
// are listed and flags. For the first listed name (in listed order) that is among
// names, has flag 0 and an empty value: position takes its index in names, flag
// its flag, and the answer is False. Otherwise True (also when names and values are empty).
bool MatchArrayValues(const std::vector<std::string>& names, const std::vector<std::string>& values,
                      const std::vector<std::string>& listed, const std::vector<int32_t>& flags,
                      int32_t& position, int32_t& flag);

// ---- Session recovery ---------------------------------------------------------------
// Status of a recovery step: 2 not yet reconnected, 3 reconnected without a
// session, 4 connection and session back; any other the recovery failed.

// Gets a lost connection (loss message 82) or session (83) back. Not silent, it
// asks the user first ("Attempt to restore?") and again after each attempt that
// left the engine not yet reconnected; on success the System Audit window takes
// the engine's databases again and message 84 advises a refresh. Silent, it asks
// nothing and shows no message. Clears ReconnectInProgress at the end in every
// case, and the engine's TryAgain on success. True when both are back.
bool RestoreSession(bool silent, int32_t lossMessage);
// With reconnect, up to five reconnect rounds first; then, when the engine is
// reconnected without a session, the current user is logged on again with the
// session the engine keeps (no password). Answers the status.
int32_t ReestablishSession(bool reconnect);
// Up to five reconnect rounds while the engine answers 2, each shown in the status
// bar ("Reconnecting..." and three more dots per round already made); the status
// of the last round.
int32_t Reconnect();
// True while the engine runs in its unit-test mode; False without a root object.
bool IsUnitTestMode();

}  // namespace PublicsVrdgui

namespace core {

// The engine's root object, PublicsVrdgui::Application; 91 when there is none.
vrdeng50::clsApplication& App();

// The logged-on user holds the role ("QORADAUD"); nobody logged on holds none.
bool CurrentUserHasRole(std::string_view role);

}  // namespace core
