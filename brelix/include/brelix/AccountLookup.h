// Finding the account a SID denotes.
#pragma once

#include <optional>
#include <string>

#include "brelix/Sid.h"

namespace brelix {

class AccountLookup {
  public:
    virtual ~AccountLookup() = default;

    // The account name the SID denotes on this system (possibly empty), or nothing when the SID does
    // not translate.
    virtual std::optional<std::string> LookupAccountName(const Sid& sid) const = 0;
};

}  // namespace brelix
