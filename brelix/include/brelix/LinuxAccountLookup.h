// Account lookup on a Linux system.
//
// Two sources answer, in this order:
//
// 1. Well-known SIDs, by a fixed table of their usual English names: the universal ones
//    ("S-1-1-0" Everyone, "S-1-3-0" CREATOR OWNER, ...), the NT-authority ones ("S-1-5-18" SYSTEM,
//    "S-1-5-11" Authenticated Users, ...), the BUILTIN domain and its aliases ("S-1-5-32" BUILTIN,
//    "S-1-5-32-544" Administrators, "S-1-5-32-545" Users, ...) and the mandatory labels
//    ("S-1-16-12288" High Mandatory Level, ...).
//
// 2. The machine's own accounts. This machine is given a local domain, a SID prefix of the form
//    S-1-5-21-<a>-<b>-<c>; a SID of that prefix plus one relative id denotes a user of the system's
//    user database:
//
//        relative id = 1000 + uid        (relative ids below 1000 denote no one)
//
//    so with the default prefix, "S-1-5-21-0-0-0-1000" is root and "S-1-5-21-0-0-0-2000" is uid 1000.
//    The default prefix is S-1-5-21-0-0-0 (the zeros mark it as a domain of our own, not one issued by
//    a Windows machine). The environment variable BRELIX_LOCAL_DOMAIN may name another prefix of the
//    same form; a value of any other form is ignored. A user whose name holds a control character is
//    not translated (no Windows account name can hold one).
#pragma once

#include <optional>
#include <string>

#include "brelix/AccountLookup.h"

namespace brelix {

inline constexpr char kLocalDomainVariable[] = "BRELIX_LOCAL_DOMAIN";
inline constexpr char kDefaultLocalDomain[] = "S-1-5-21-0-0-0";
inline constexpr unsigned kFirstLocalRelativeId = 1000;

class LinuxAccountLookup final : public AccountLookup {
  public:
    // localDomain must be a prefix of the form above; anything else gives the default prefix.
    explicit LinuxAccountLookup(const Sid& localDomain);
    LinuxAccountLookup();

    // The prefix named by BRELIX_LOCAL_DOMAIN, or the default.
    static Sid LocalDomainFromEnvironment();
    static bool IsLocalDomainPrefix(const Sid& sid);

    const Sid& LocalDomain() const { return domain_; }

    std::optional<std::string> LookupAccountName(const Sid& sid) const override;

  private:
    std::optional<std::string> LookupLocalUser(const Sid& sid) const;

    Sid domain_;
};

// The usual name of a well-known SID, or nothing.
std::optional<std::string> WellKnownAccountName(const Sid& sid);

}  // namespace brelix
