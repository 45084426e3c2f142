// Small helpers of the engine's implementation: dates, schedules as data,
// safe paths, password hashing, secrets.
#pragma once

#include <string>

#include "engine/detail/Server.h"
#include "rt/OutsideFile.h"

namespace vrdeng50::detail {

// Serial days since 30 December 1899 of a civil date and time.
double SerialOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" (or with a "T"), "HH:MM[:SS]" (time of day only),
// or a number (a serial). Raises InvalidArgument for anything else.
double ParseDate(const json& v);
// The present moment as a serial, in UTC (server time) or in local time.
double NowUtc();
double NowLocal();

// A schedule as data. The stored form: {"kind", "n1", "n2", "n3", "t", "sliding",
// "exportPath", "exportAge"}; the scenario form names the values ("minutes",
// "hours", "start", "type", "time", "days", "weekday", "interval", "day",
// "ordinal", "date").
json ScheduleFromScenario(const json& v);
// The stored form of a schedule that never runs.
json NeverSchedule();

// Password hashing (libsodium's crypto_pwhash_str); fast parameters only for
// stores that live in memory.
std::string HashPassword(const std::string& password, bool fast);
std::string RandomPassword(size_t length);

// True when a name is safe as one file name (no separators, no "..", no control characters).
bool IsSafeFileName(const std::string& name);
// Resolves a path given by the console below one of the allowed roots; "" when it
// leaves them. A plain file name resolves into the first root.
std::string ResolveInside(const std::string& path, const std::vector<std::string>& roots);
bool HasControlChars(const std::string& s);
// True when a text holds a C1 control or a bidirectional embedding, override or
// isolate mark (what reorders the text shown around it).
bool HasBidiOrC1Controls(const std::string& s);

// Reads the file at path, which must lie below root: the root is opened by its
// path, every part below it with O_NOFOLLOW from the descriptor of the folder
// above, and the file is read from its own descriptor, so a link swapped in
// meanwhile is not followed. False, with why, when it cannot be read (a link on
// the way, no regular file, more than maxSize bytes).
bool ReadFileBeneath(const std::string& root, const std::string& path, size_t maxSize, std::string& text,
                     std::string& why);

// A file a reader refuses, by its name: the run-time's file errors with the path
// in the description and no parameters (52 a bad name, 53 no such file, 76 no such
// folder, 75 no regular file or unreadable), a file over the reader's bound as
// FileUnusable.
[[noreturn]] void RaiseFileRefused(const std::string& path, const rt::OutsideFile& file);

// The data key of an event rule's field 1 to 7 ("field1" .. "field7").
const char* RuleFieldKey(int32_t index);
// A rule given with its seven fields as one list ("fields", scenario files and
// the earlier store layout) takes them as field1 .. field7; a missing field is empty.
void SpreadRuleFields(json& rule);
// A requirement of the earlier model: the group reference joins the field
// name, the time parts take their names by position.
void RenameRequirementFields(json& requirement);

// A comma-separated text as a list of its non-empty pieces.
json CommaPieces(const std::string& text);
// The texts in their order, each once (a list the store keeps as rows).
std::vector<std::string> EachOnce(const std::vector<std::string>& texts);

}  // namespace vrdeng50::detail
