// The server's objects as the engine holds them: one Entity per server object,
// of one of the kinds the store keeps.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detail/Props.h"

namespace vrdeng50::detail {

// The kinds of server objects. Each has a table of its own in the store.
class Kind {
  public:
    enum Id : uint8_t {
        None,
        Server,
        OsType,
        PlatformType,
        Group,
        Agent,
        Source,
        Database,
        User,
        Policy,
        GPlatform,
        GroupDefSet,
        GroupDef,
        Condition,
        Requirement,
        EventRule,
        AlertRule,
        MailGroup,
        Reporting,
        AlertProtocol,
        AlertDelay,
        Count
    };

    constexpr Kind() = default;
    constexpr Kind(Id id) : id_(id) {}
    // By the engine's name ("agent", "group", ...); raises InvalidArgument for a name the store does not
    // keep.
    Kind(std::string_view name);
    Kind(const char* name) : Kind(std::string_view(name)) {}
    Kind(const std::string& name) : Kind(std::string_view(name)) {}

    Id id() const { return id_; }
    const char* c_str() const;
    std::string str() const { return c_str(); }

    friend bool operator==(Kind a, Kind b) { return a.id_ == b.id_; }
    friend bool operator==(Kind a, const char* name) { return std::strcmp(a.c_str(), name) == 0; }
    friend bool operator==(Kind a, const std::string& name) { return name == a.c_str(); }

  private:
    Id id_ = None;
};

// The state of an entity a change can put back.
struct EntityState {
    int64_t parent = 0;
    int64_t seq = 0;
    Props data;
    bool exists = true;
    uint32_t version = 0;
};

// One server object. Client objects hold the same Entity, so a committed change
// is visible to every holder at once; a removed entity keeps its last data.
struct Entity {
    int64_t id = 0;
    int64_t parent = 0;
    int64_t seq = 0;  // order among the siblings of its kind
    Props data;
    Kind kind;
    bool exists = true;
    // The store's count of the object's changes, as of the data held (1 when made).
    uint32_t version = 0;

    EntityState state() const { return {parent, seq, data, exists, version}; }
};
using EntityPtr = std::shared_ptr<Entity>;

// The well-known role codes in the server's order, with their descriptions.
struct RoleInfo {
    const char* code;
    const char* description;
};
const std::vector<RoleInfo>& RoleCatalogue();

// The reporting product's experts (report kinds) in the server's order: key and text.
struct ExpertInfo {
    const char* name;
    const char* description;
};
const std::vector<ExpertInfo>& ExpertCatalogue();

}  // namespace vrdeng50::detail
