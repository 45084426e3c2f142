// Names that resolve to loopback, for tests that add machines by name; every
// address answers "localhost" backwards, as /etc/hosts makes it, so the NetBIOS
// name differs from the typed one. No name server is asked.
#pragma once

#include <QString>
#include <map>
#include <string>

#include "engine/Engine.h"

namespace qtconsole {

class LoopbackResolver : public vrdeng50::NetworkResolver {
  public:
    vrdeng50::ResolveAnswer Resolve(const std::string& host) override {
        for (auto& [name, address] : table_)
            if (QString::fromStdString(name).compare(QString::fromStdString(host), Qt::CaseInsensitive) == 0)
                return {{address}, {}};
        return {{}, "Name or service not known"};
    }
    std::string ReverseName(const std::string&) override { return "localhost"; }
    std::string NodeStatusName(const std::string&, int32_t) override { return {}; }

  private:
    std::map<std::string, std::string> table_{
        {"localhost", "127.0.0.1"}, {"labpc1", "127.0.0.21"}, {"labpop1", "127.0.0.31"}};
};

}  // namespace qtconsole
