/*
 * Turns dates, schedules and older JSON layouts into the forms the engine stores, makes passwords
 * and their hashes, and keeps file access below given roots. Dates meet in SerialOf, which
 * ParseDate and NowLocal feed and which ScheduleFromScenario reaches through ParseDate. For files
 * there are two stages: ResolveInside decides from the path where a file lies, and ReadFileBeneath
 * walks down from the root by descriptors and reads it. The functions share no mutable state.
 * Unusable values raise an error, while the two path functions report a refusal through their
 * result.
 */
#include "engine/detail/Util.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/Base.h"
#include "engine/detail/Fields.h"
#include "rt/Printable.h"

namespace vrdeng50::detail {

namespace fs = std::filesystem;

namespace {
// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at its end and January and February
    // belong to the year before. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and
    // doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off a negative year to round down; yoe then
    // stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
constexpr int64_t kSerialOfEpoch = 25569;  // 1970-01-01 as a serial
}  // namespace

double SerialOf(int year, int month, int day, int hour, int minute, int second) {
    // Whole days are the integer part and the time of day is the fraction: 1970-01-01 06:00 gives
    // 25569 + 21600 / 86400 = 25569.25.
    double days = static_cast<double>(DaysFromCivil(year, month, day) + kSerialOfEpoch);
    return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double ParseDate(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) RaiseInvalid("The date " + v.dump() + " is neither a text nor a number.");
    std::string s = v.get<std::string>();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char sep = 0;
    // Three conversions are enough, so a date alone leaves the time at zero, and sep takes the
    // blank or the "T". The length is tested before s[4] is read; "2024-3-1" is the shortest text
    // with a four-digit year.
    if (std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d:%d", &y, &mo, &d, &sep, &h, &mi, &se) >= 3 && s.size() >= 8 &&
        s[4] == '-') {
        if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
            RaiseInvalid("The date '" + s + "' is not a valid date and time.");
        return SerialOf(y, mo, d, h, mi, se);
    }
    if (std::sscanf(s.c_str(), "%d:%d:%d", &h, &mi, &se) >= 2) {
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
            RaiseInvalid("The time '" + s + "' is not a valid time of day.");
        // A time alone has no day part and stays below 1: "18:00" gives 0.75.
        return (h * 3600 + mi * 60 + se) / 86400.0;
    }
    RaiseInvalid("The date '" + s + "' is not in the form YYYY-MM-DD or HH:MM:SS.");
}

double NowUtc() {
    using namespace std::chrono;
    // Counted in whole seconds, so two calls within one second return the same serial.
    auto secs = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    return kSerialOfEpoch + secs / 86400.0;
}

double NowLocal() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, while SerialOf takes the calendar numbers.
    return SerialOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

json ScheduleFromScenario(const json& v) {
    if (v.is_null()) return nullptr;
    // Either key marks the stored form, which goes back unchanged, so converting twice does no
    // harm.
    if (v.contains(schedule::N1.name()) || v.contains(schedule::T.name()))
        return v;  // already the stored form
    Props out;
    std::string kind = v.value(schedule::KindName.name(), "none");
    out.Set(schedule::KindName, kind);
    // An absent number takes the default of its kind, and an absent date becomes 0, which as a
    // time of day is midnight. Thus {"kind": "weekly", "weekday": 2, "time": "06:00"} is stored
    // with N1 = 2, N2 = 7 and T = 0.25.
    auto num = [&](const char* k, int def = 0) { return v.contains(k) ? v[k].get<int>() : def; };
    auto date = [&](const char* k) { return v.contains(k) ? ParseDate(v[k]) : 0.0; };
    if (kind == "frequently") {
        out.Set(schedule::N1, num("minutes", 5));
    } else if (kind == "hourly") {
        out.Set(schedule::N1, num("hours", 1));
        out.Set(schedule::T, date("start"));
    } else if (kind == "daily") {
        out.Set(schedule::N1, num("type", 1));
        out.Set(schedule::N2, num("days", 1));
        out.Set(schedule::T, date("time"));
    } else if (kind == "weekly") {
        out.Set(schedule::N1, num("weekday", 0));
        out.Set(schedule::N2, num("interval", 7));
        out.Set(schedule::T, date("time"));
    } else if (kind == "monthly") {
        out.Set(schedule::N1, num("day", 1));
        out.Set(schedule::T, date("time"));
    } else if (kind == "monthlyinterval") {
        out.Set(schedule::N1, num("days", 1));
        // The ordinal goes to N3 and N2 stays unset for this kind, so a reader of the stored form
        // must choose the slots by kind.
        out.Set(schedule::N3, num("ordinal", 1));
        out.Set(schedule::T, date("time"));
    } else if (kind == "annually" || kind == "once") {
        out.Set(schedule::T, date("date"));
    } else if (kind != "never" && kind != "none") {
        // "never" and "none" carry nothing but their kind; an unknown kind is refused here instead
        // of being stored.
        RaiseInvalid("The schedule kind '" + kind + "' is not known.");
    }
    json stored = out.ToJson();
    // These three are copied for whatever kind, and just when given, so an absent one gets no
    // default. Sliding must be a boolean, or get throws; the export values are taken over
    // unchecked.
    if (const char* k = schedule::Sliding.name(); v.contains(k)) stored[k] = v[k].get<bool>();
    for (const char* k : {schedule::ExportPath.name(), schedule::ExportAge.name()})
        if (v.contains(k)) stored[k] = v[k];
    return stored;
}

json NeverSchedule() {
    Props never;
    never.Set(schedule::KindName, "never");
    return never.ToJson();
}

std::string HashPassword(const std::string& password, bool fast) {
    // sodium_init may be called repeatedly: it returns 1 when the library is already set up, and
    // only a negative result is a failure.
    if (sodium_init() < 0) RaiseEngine(code::StoreError, {"libsodium"});
    char out[crypto_pwhash_STRBYTES];
    auto ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    auto mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // The resulting text holds the salt and the cost parameters with the hash, so hashes made with
    // fast and with normal parameters can be verified the same way. The call fails mostly when the
    // memory it needs cannot be had.
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0)
        RaiseEngine(code::StoreError, {"password hashing"});
    return out;
}

std::string RandomPassword(size_t length) {
    if (sodium_init() < 0) RaiseEngine(code::StoreError, {"libsodium"});
    // I, O, l, 0 and 1 are left out because they are easily confused when read or typed.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string out;
    // The 1 taken off sizeof keeps the closing NUL from being drawn. randombytes_uniform gives
    // each character the same chance, which a plain remainder would not.
    for (size_t i = 0; i < length; ++i) out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return out;
}

bool HasControlChars(const std::string& s) {
    // The bytes are read as unsigned so that those of UTF-8 sequences, 0x80 and up, are not
    // negative and taken for control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

bool HasBidiOrC1Controls(const std::string& s) {
    // The text is searched as UTF-8 bytes at every offset. This does not mistake the middle of a
    // character for a mark, since C2, D8 and E2 can only be lead bytes in valid UTF-8. U+202E, for
    // example, is found as E2 80 AE.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) return true;  // U+0080 .. U+009F
        if (b0 == 0xD8 && b1 == 0x9C) return true;                // U+061C
        if (b0 != 0xE2 || i + 2 >= s.size()) continue;
        const auto b2 = static_cast<unsigned char>(s[i + 2]);
        if (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE)))
            return true;                                          // U+200E/F, U+202A..E
        if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return true;  // U+2066 .. U+2069
    }
    return false;
}

bool IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || HasControlChars(name)) return false;
    // The backslash counts as a separator too, matching ResolveInside, which turns it into a
    // slash.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

std::string ResolveInside(const std::string& path, const std::vector<std::string>& roots) {
    if (path.empty() || HasControlChars(path) || roots.empty()) return {};
    std::string p = path;
    for (auto& c : p)
        if (c == '\\') c = '/';
    // Tested after the backslashes are replaced, so "a\b" is treated as a path and not as one
    // name. A plain name is joined to the first root as it is, whether or not such a file exists.
    if (IsSafeFileName(p)) return (fs::path(roots.front()) / p).string();
    // Resolves links and ".." in the part that exists, so the comparison below is between real
    // locations; a relative path counts from the current directory.
    fs::path target = fs::weakly_canonical(fs::path(p));
    for (auto& r : roots) {
        if (r.empty()) continue;
        fs::path root = fs::weakly_canonical(fs::path(r));
        auto rel = target.lexically_relative(root);
        // Compared part by part, not as text: with the root /srv/out, the target /srv/outer/a
        // gives "../outer/a" and is refused, though it begins with the same characters. The first
        // root that holds the target decides.
        if (!rel.empty() && *rel.begin() != ".." && rel.is_relative()) return target.string();
    }
    return {};
}

namespace {
// Owns one descriptor and closes it on every return; copying is barred because two owners would
// close the same number twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

bool ReadFileBeneath(const std::string& root, const std::string& path, size_t maxSize, std::string& text,
                     std::string& why) {
    text.clear();
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(root), ec);
    // Only the root is made canonical, and path is compared as written. A path that reaches the
    // root through a link is therefore refused, while one from ResolveInside's root search is
    // already canonical.
    const fs::path rel = fs::path(path).lexically_relative(base);
    if (ec || rel.empty() || *rel.begin() == ".." || !rel.is_relative()) {
        why = "not below the root";
        return false;
    }
    Fd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::vector<std::string> parts;
    for (const auto& part : rel) parts.push_back(part.string());
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // The relative path is not normalized, so "a/../b" still holds its ".." here; O_NOFOLLOW
        // would not stop it, as ".." is no link.
        if (parts[i] == "." || parts[i] == ".." || parts[i].empty()) {
            why = "not below the root";
            return false;
        }
        int next = ::openat(dir.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            why = errno == ELOOP ? "a link on the way" : std::strerror(errno);
            return false;
        }
        ::close(dir.fd);
        // The parent is closed only after the child was opened relative to it. dir then owns the
        // child, so its destructor closes the folder reached last.
        dir.fd = next;
    }
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; it makes no
    // difference to a regular file.
    Fd file(::openat(dir.fd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0) {
        why = errno == ELOOP ? "a link" : std::strerror(errno);
        return false;
    }
    rt::OutsideFile read = rt::ReadOpenedFile(file.fd, maxSize);
    switch (read.failure) {
        case rt::OutsideFile::Failure::None:
            text = std::move(read.text);
            return true;
        case rt::OutsideFile::Failure::NotAFile:
            why = "not a regular file";
            return false;
        case rt::OutsideFile::Failure::TooLarge:
            why = "larger than " + std::to_string(maxSize) + " bytes";
            return false;
        default:
            why = std::strerror(read.error);
            return false;
    }
}

void RaiseFileRefused(const std::string& path, const rt::OutsideFile& file) {
    using Failure = rt::OutsideFile::Failure;
    if (file.failure == Failure::TooLarge) RaiseEngine(code::FileUnusable, {path, "it " + file.Why()});
    // Failures without a number of their own, such as one that is not a regular file, fall to
    // PathFileAccessError, whose text comes from file.Refusal because the number alone does not
    // tell the cause.
    const int32_t number = file.failure == Failure::BadName          ? rt::errc::BadFileNameOrNumber
                           : file.failure == Failure::NotFound       ? rt::errc::FileNotFound
                           : file.failure == Failure::FolderNotFound ? rt::errc::PathNotFound
                                                                     : rt::errc::PathFileAccessError;
    // The name in the words themselves: the console shows this description as it stands.
    const std::string named =
        number == rt::errc::PathFileAccessError ? file.Refusal(path) : "'" + rt::Printable(path) + "'";
    throw rt::Error(rt::vbObjectError + number, "VRDENG50", rt::DefaultDescription(number) + ": " + named);
}

}  // namespace vrdeng50::detail

namespace vrdeng50::detail {

const char* RuleFieldKey(int32_t index) {
    // The index counts from 1; outside 1 to 7 the answer is an empty key, not a read past the
    // array.
    return index >= 1 && index <= 7 ? eventrule::Fields[index - 1].name() : "";
}

void SpreadRuleFields(json& rule) {
    if (!rule.is_object()) return;
    auto it = rule.find("fields");  // the earlier model's one list
    if (it == rule.end()) return;
    // Copied before the erase, which destroys the element that it points to.
    const json list = *it;
    rule.erase(it);
    if (!list.is_array()) {
        rule["fields"] = list;  // left for the type check to name
        return;
    }
    for (int32_t i = 1; i <= 7; ++i) {
        const char* key = RuleFieldKey(i);
        // A key already present wins over the list. With fields ["a", "b"] and field2 "x", the
        // rule ends with field1 "a", field2 "x" and field3 to field7 empty; entries past the
        // seventh are dropped.
        if (rule.contains(key)) continue;
        size_t at = static_cast<size_t>(i - 1);
        rule[key] = at < list.size() ? list[at] : json("");
    }
}

void RenameRequirementFields(json& requirement) {
    if (!requirement.is_object()) return;
    // Values are read from the original and written to a copy, because old and new names overlap
    // and renaming in place would overwrite values not yet moved. For the same reason it must run
    // once, on the earlier model's data. For example, fromDate 1, fromDay 8 and fromTime 30 become
    // FromDay 1, FromHour 8 and FromMinute 30.
    json renamed = requirement;
    // The earlier model's names, some of them now standing for another part.
    for (const char* key : {"fromDate", "fromDay", "fromTime", "toDate", "toTime", "toDay", "groupRef"})
        renamed.erase(key);
    const std::pair<const char*, const char*> byPosition[] = {
        {"fromDate", requirement::FromDay.name()},    {"fromDay", requirement::FromHour.name()},
        {"fromTime", requirement::FromMinute.name()}, {"toDate", requirement::ToDay.name()},
        {"toTime", requirement::ToHour.name()},       {"toDay", requirement::ToMinute.name()}};
    for (auto& [from, to] : byPosition)
        if (requirement.contains(from)) renamed[to] = requirement[from];
    // The group reference fills the field name only where that is missing or empty; otherwise the
    // reference is dropped.
    auto ref = requirement.find("groupRef");
    if (ref != requirement.end() && ref->is_string() && !ref->get<std::string>().empty() &&
        renamed.value(requirement::FieldName.name(), json("")) == json(""))
        renamed[requirement::FieldName.name()] = *ref;
    requirement = std::move(renamed);
}

json CommaPieces(const std::string& text) {
    json out = json::array();
    std::string piece;
    // The added comma closes the last piece, so nothing is left over after the loop: "a,,b" gives
    // ["a", "b"] and an empty text an empty list. Blanks around a piece are kept.
    for (char ch : text + ",") {
        if (ch != ',') {
            piece += ch;
        } else if (!piece.empty()) {
            out.push_back(piece);
            piece.clear();
        }
    }
    return out;
}

std::vector<std::string> EachOnce(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (auto& t : texts)
        if (seen.insert(t).second) out.push_back(t);
    return out;
}

}  // namespace vrdeng50::detail
