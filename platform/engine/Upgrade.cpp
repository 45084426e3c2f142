// The analysis of the server's database (clsApplication.AnalyzeOrdaneDB) and
// the mending of what it finds (clsUpgradeAction.Execute).
//
// What the analysis looks for, each with its action type:
//   8  an active event source of a machine without system agent (nothing
//      collects it);
//   17 a load schedule other than Never on a GEM database without event sources;
//   18 a sliding load schedule of a GEM database with event sources but
//      without sliding days.
#include <string>

#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Schedule.h"
#include "engine/detail/Fields.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"

namespace vrdeng50 {

using Mend = clsUpgradeAction::Mend;
using detail::EntityPtr;
using detail::json;

namespace {

std::string NameOf(const EntityPtr& e) { return e ? detail::NameText(e->data) : std::string(); }

bool HasSysAgent(const EntityPtr& machine) { return machine->data.Get(agent::SysAgent, true); }

bool Active(const EntityPtr& e) { return e->data.Get(source::Active, true); }

// The event sources a database holds that still exist.
int SourceCount(detail::Session& s, const EntityPtr& db) {
    int n = 0;
    for (int64_t id : db->data.Get(database::Sources))
        if (auto e = s.server().Get(id); e && e->exists) ++n;
    return n;
}

int SlidingDays(const EntityPtr& db) {
    std::string days = db->data.Get(database::SlidingDays, "0");
    try {
        return std::stoi(days);
    } catch (...) {
        return 0;
    }
}

// The database's load schedule as stored.
clsSchedule LoadOf(const std::shared_ptr<detail::Session>& s, const EntityPtr& db) {
    clsSchedule load(clsSchedule::Owner{s, db, database::Load.id(), sptLoad, "QORADAUD"});
    load.Refresh();
    return load;
}

bool Planned(const clsSchedule& load) {
    return load.kind() != clsSchedule::Kind::None && load.kind() != clsSchedule::Kind::Never;
}

bool IsGem(const EntityPtr& db) { return db->data.Get(database::Type, dbtGem) == dbtGem; }

// Whether the target still shows the inconsistency the mend is for.
bool StillFound(const std::shared_ptr<detail::Session>& s, Mend mend, const EntityPtr& e) {
    switch (mend) {
        case Mend::SourceInactive: {
            auto machine = s->server().Get(e->parent);
            return Active(e) && machine && machine->exists && !HasSysAgent(machine);
        }
        case Mend::LoadNever:
            return IsGem(e) && Planned(LoadOf(s, e)) && SourceCount(*s, e) == 0;
        case Mend::LoadNotSliding: {
            // A database without sources is told to load never instead.
            auto load = LoadOf(s, e);
            return IsGem(e) && Planned(load) && load.Sliding() && SlidingDays(e) <= 0 &&
                   SourceCount(*s, e) > 0;
        }
        case Mend::None:
            break;
    }
    return false;
}

const char* RoleOf(Mend mend) { return mend == Mend::SourceInactive ? "QORADSYS" : "QORADAUD"; }

}  // namespace

clsUpgradeAction::clsUpgradeAction(std::weak_ptr<detail::Session> session,
                                   std::shared_ptr<detail::Entity> target, int32_t type,
                                   std::string description, bool recommended, Mend mend)
    : EngineObject(std::move(session), std::move(target)),
      type_(type),
      description_(std::move(description)),
      recommended_(recommended),
      mend_(mend) {}

void clsUpgradeAction::Execute() {
    auto s = Online();
    if (mend_ == Mend::None) {
        s->OnCall("clsUpgradeAction.Execute", description_);
        executed_ = true;
        return;
    }
    s->RequireRole(RoleOf(mend_));
    s->OnCall("clsUpgradeAction.Execute", description_);
    std::string name = NameOf(entity_);
    if (mend_ == Mend::SourceInactive) name = entity_->data.Get(source::Platform);
    // Checked again inside the write: another console may have changed the object.
    s->server().Apply([&](detail::Change& c) {
        if (!entity_->exists) RaiseEngine(code::ObjectRemoved, {name});
        if (!StillFound(s, mend_, entity_)) RaiseEngine(code::ObjectChanged, {name});
        switch (mend_) {
            case Mend::SourceInactive:
                c.Touch(entity_).data.Set(source::Active, false);
                break;
            case Mend::LoadNever:
            case Mend::LoadNotSliding: {
                auto load = LoadOf(s, entity_);
                if (mend_ == Mend::LoadNever)
                    load.SetNever();
                else
                    load.Sliding(false);
                c.Touch(entity_).data.Set(database::Load, json::parse(load.ToJsonText()));
                break;
            }
            case Mend::None:
                break;
        }
    });
    // The database's schedule object that the console holds shows the change.
    if (mend_ == Mend::LoadNever || mend_ == Mend::LoadNotSliding)
        s->Obj<clsDatabase>(entity_)->LoadSchedule()->Refresh();
    executed_ = true;
}

// The modifications of the store's present state, in the engine's order; in the
// unit-test mode the scenario's list when it has one.
std::vector<Ptr<clsUpgradeAction>> AnalyzeStore(const std::shared_ptr<detail::Session>& s) {
    std::vector<Ptr<clsUpgradeAction>> out;
    if (auto* sc = s->script(); sc && sc->HasSuggestions()) {
        for (auto& a : sc->Suggestions())
            out.push_back(std::make_shared<clsUpgradeAction>(s, nullptr, a.value("type", int32_t(0)),
                                                             a.value("description", ""),
                                                             a.value("recommended", false)));
        return out;
    }
    auto add = [&](const EntityPtr& e, int32_t type, std::string text, bool recommended, Mend mend) {
        out.push_back(std::make_shared<clsUpgradeAction>(s, e, type, std::move(text), recommended, mend));
    };
    for (auto& agent : s->server().All("agent")) {
        if (HasSysAgent(agent)) continue;
        for (auto& source : s->server().Children(agent->id, "source"))
            if (StillFound(s, Mend::SourceInactive, source))
                add(source, 8,
                    "Deactivate event source '" + source->data.Get(source::Platform) + "' of machine '" +
                        NameOf(agent) + "', which has no system agent",
                    true, Mend::SourceInactive);
    }
    for (auto& db : s->server().Children(0, "database")) {
        if (StillFound(s, Mend::LoadNever, db))
            add(db, 17,
                "Set the load schedule of GEM database '" + NameOf(db) +
                    "', which has no event sources, to Never",
                false, Mend::LoadNever);
        if (StillFound(s, Mend::LoadNotSliding, db))
            add(db, 18, "Load GEM database '" + NameOf(db) + "' without sliding, as it has no sliding days",
                true, Mend::LoadNotSliding);
    }
    return out;
}

}  // namespace vrdeng50
