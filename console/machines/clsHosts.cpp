#include "machines/clsHosts.h"

#include <algorithm>

#include "rt/Error.h"

void clsHosts::Add(const HostRef& host) {
    if (!host) rt::Raise(rt::errc::ObjectNotSet);
    hosts_.push_back(host);
}

bool clsHosts::Exist(const clsHost& host) const {
    return std::any_of(hosts_.begin(), hosts_.end(),
                       [&](const HostRef& h) { return h->Name() == host.Name(); });
}

void clsHosts::Remove(const clsHost& host) {
    // host may be one of the list's own: its name is taken before anything goes.
    const std::string name = host.Name();
    auto it = std::find_if(hosts_.begin(), hosts_.end(), [&](const HostRef& h) { return h->Name() == name; });
    if (it != hosts_.end()) hosts_.erase(it);
}

HostRef clsHosts::FirstItem() const noexcept { return hosts_.empty() ? nullptr : hosts_.front(); }
