/*
 * Translates a SID by scanning a fixed table first and, when nothing there matches, by asking the
 * user database for the uid held in the SID's last number. SIDs are compared as parsed values, not
 * as text, so two spellings of one SID give the same answer. The local domain is settled in the
 * constructor, and a later change of the environment variable does not reach an existing object.
 */
#include "brelix/LinuxAccountLookup.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace brelix {
namespace {

struct WellKnown {
    std::string_view sid;
    std::string_view name;
};

constexpr WellKnown kWellKnown[] = {
    {"S-1-0-0", "NULL SID"},
    {"S-1-1-0", "Everyone"},
    {"S-1-2-0", "LOCAL"},
    {"S-1-2-1", "CONSOLE LOGON"},
    {"S-1-3-0", "CREATOR OWNER"},
    {"S-1-3-1", "CREATOR GROUP"},
    {"S-1-3-2", "CREATOR OWNER SERVER"},
    {"S-1-3-3", "CREATOR GROUP SERVER"},
    {"S-1-3-4", "OWNER RIGHTS"},
    {"S-1-5-1", "DIALUP"},
    {"S-1-5-2", "NETWORK"},
    {"S-1-5-3", "BATCH"},
    {"S-1-5-4", "INTERACTIVE"},
    {"S-1-5-6", "SERVICE"},
    {"S-1-5-7", "ANONYMOUS LOGON"},
    {"S-1-5-8", "PROXY"},
    {"S-1-5-9", "ENTERPRISE DOMAIN CONTROLLERS"},
    {"S-1-5-10", "SELF"},
    {"S-1-5-11", "Authenticated Users"},
    {"S-1-5-12", "RESTRICTED"},
    {"S-1-5-13", "TERMINAL SERVER USER"},
    {"S-1-5-14", "REMOTE INTERACTIVE LOGON"},
    {"S-1-5-15", "This Organization"},
    {"S-1-5-17", "IUSR"},
    {"S-1-5-18", "SYSTEM"},
    {"S-1-5-19", "LOCAL SERVICE"},
    {"S-1-5-20", "NETWORK SERVICE"},
    {"S-1-5-32", "BUILTIN"},
    {"S-1-5-32-544", "Administrators"},
    {"S-1-5-32-545", "Users"},
    {"S-1-5-32-546", "Guests"},
    {"S-1-5-32-547", "Power Users"},
    {"S-1-5-32-548", "Account Operators"},
    {"S-1-5-32-549", "Server Operators"},
    {"S-1-5-32-550", "Print Operators"},
    {"S-1-5-32-551", "Backup Operators"},
    {"S-1-5-32-552", "Replicator"},
    {"S-1-5-32-554", "Pre-Windows 2000 Compatible Access"},
    {"S-1-5-32-555", "Remote Desktop Users"},
    {"S-1-5-32-556", "Network Configuration Operators"},
    {"S-1-5-32-558", "Performance Monitor Users"},
    {"S-1-5-32-559", "Performance Log Users"},
    {"S-1-5-32-562", "Distributed COM Users"},
    {"S-1-5-32-568", "IIS_IUSRS"},
    {"S-1-5-32-569", "Cryptographic Operators"},
    {"S-1-5-32-573", "Event Log Readers"},
    {"S-1-5-32-578", "Hyper-V Administrators"},
    {"S-1-5-32-580", "Remote Management Users"},
    {"S-1-5-64-10", "NTLM Authentication"},
    {"S-1-5-64-14", "SChannel Authentication"},
    {"S-1-5-64-21", "Digest Authentication"},
    {"S-1-5-80-0", "ALL SERVICES"},
    {"S-1-16-0", "Untrusted Mandatory Level"},
    {"S-1-16-4096", "Low Mandatory Level"},
    {"S-1-16-8192", "Medium Mandatory Level"},
    {"S-1-16-8448", "Medium Plus Mandatory Level"},
    {"S-1-16-12288", "High Mandatory Level"},
    {"S-1-16-16384", "System Mandatory Level"},
    {"S-1-16-20480", "Protected Process Mandatory Level"},
};

bool HasControlCharacter(std::string_view name) {
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and pass
        // for control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

// Dereferenced unchecked, so kDefaultLocalDomain must stay a text that ParseSidText accepts.
Sid DefaultDomain() { return *ParseSidText(kDefaultLocalDomain); }

}  // namespace

std::optional<std::string> WellKnownAccountName(const Sid& sid) {
    for (const WellKnown& w : kWellKnown) {
        // The entry is parsed anew on each comparison. One that did not parse would be an empty
        // optional, equal to no SID, and so would never match.
        if (ParseSidText(w.sid) == sid) return std::string(w.name);
    }
    return std::nullopt;
}

bool LinuxAccountLookup::IsLocalDomainPrefix(const Sid& sid) {
    // The three numbers after 21 are free. A user's SID has five sub-authorities and is therefore
    // not a prefix.
    return AuthorityValue(sid) == 5 && sid.subAuthorityCount == 4 && sid.subAuthorities[0] == 21;
}

LinuxAccountLookup::LinuxAccountLookup(const Sid& localDomain)
    : domain_(IsLocalDomainPrefix(localDomain) ? localDomain : DefaultDomain()) {}

LinuxAccountLookup::LinuxAccountLookup() : LinuxAccountLookup(LocalDomainFromEnvironment()) {}

Sid LinuxAccountLookup::LocalDomainFromEnvironment() {
    if (const char* value = std::getenv(kLocalDomainVariable)) {
        // A value that does not parse and one that parses to another form both fall through to the
        // default.
        if (auto sid = ParseSidText(value); sid && IsLocalDomainPrefix(*sid)) return *sid;
    }
    return DefaultDomain();
}

std::optional<std::string> LinuxAccountLookup::LookupAccountName(const Sid& sid) const {
    if (auto name = WellKnownAccountName(sid)) return name;
    return LookupLocalUser(sid);
}

std::optional<std::string> LinuxAccountLookup::LookupLocalUser(const Sid& sid) const {
    // Exactly one number must follow the prefix: with its four sub-authorities the SID needs five,
    // so the bare domain and anything longer denote no user.
    if (sid.authority != domain_.authority || sid.subAuthorityCount != domain_.subAuthorityCount + 1) {
        return std::nullopt;
    }
    for (int i = 0; i < domain_.subAuthorityCount; ++i) {
        if (sid.subAuthorities[static_cast<std::size_t>(i)] !=
            domain_.subAuthorities[static_cast<std::size_t>(i)]) {
            return std::nullopt;
        }
    }
    const std::uint32_t rid = sid.subAuthorities[static_cast<std::size_t>(domain_.subAuthorityCount)];
    // Tested before the subtraction, which is unsigned: 999 would wrap around to 4294967295, while
    // 2000 gives uid 1000.
    if (rid < kFirstLocalRelativeId) return std::nullopt;
    const auto uid = static_cast<uid_t>(rid - kFirstLocalRelativeId);

    // sysconf returns -1 when the system names no size, and 4096 bytes are then the start.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    // Grow the buffer a bounded number of times for very long entries.
    for (int attempt = 0; attempt < 8; ++attempt) {
        passwd entry{};
        passwd* found = nullptr;
        const int rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        // getpwuid_r reports errors by its return value, and ERANGE means the buffer was too
        // small. Doubling from 4096 makes the eighth and last attempt with 524288 bytes.
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown uid is not an error for getpwuid_r: it returns 0 and leaves found null.
        if (rc != 0 || found == nullptr || found->pw_name == nullptr) return std::nullopt;
        // pw_name points into buffer, which is freed on return, so the name has to be copied.
        std::string name = found->pw_name;
        if (HasControlCharacter(name)) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

}  // namespace brelix
