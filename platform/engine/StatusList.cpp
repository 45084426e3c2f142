#include "engine/StatusList.h"

#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/detail/Session.h"

namespace vrdeng50 {

clsStatusList::clsStatusList(std::weak_ptr<detail::Session> s, int32_t kind)
    : EngineObject(std::move(s), nullptr), kind_(kind) {}

namespace {
// The first change-list call of a pass lets the server's pending changes happen.
void BeginPass(detail::Session& s) {
    if (!s.inPass) {
        s.inPass = true;
        s.Pass();
    }
}

rt::ObjectPtr ObjectOf(detail::Session& s, const detail::EntityPtr& e, int32_t code) {
    if (!e) return nullptr;
    if (e->kind == "group") return s.Obj<clsAgentGroup>(e);
    if (e->kind == "agent") return s.Obj<clsAgent>(e);
    if (e->kind == "source") {
        // Additions, removals and instance changes name the source's server instance.
        if (code == 1 || code == 2 || code == 13) return s.Obj<clsLogPlatformInstance>(e)->ParentObject();
        return s.Obj<clsLogPlatformInstance>(e);
    }
    if (e->kind == "database") return s.Obj<clsDatabase>(e);
    return nullptr;
}
}  // namespace

std::vector<Ptr<clsStatusChange>> clsStatusList::Items() {
    auto s = Online();
    BeginPass(*s);
    try {
        s->OnCall("clsStatusList.Enumerate", std::to_string(kind_));
    } catch (...) {
        s->inPass = false;  // a failed read ends the pass: the next read begins the next one
        throw;
    }
    auto records = std::move(s->pending(kind_));
    s->pending(kind_).clear();
    std::vector<Ptr<clsStatusChange>> out;
    for (auto& r : records) {
        Ptr<clsDatabase> db = r.database ? s->Obj<clsDatabase>(r.database) : nullptr;
        Ptr<clsSchedule> sched;
        if (r.code == 12 && r.object) {
            if (r.object->kind == "database")
                sched = s->Obj<clsDatabase>(r.object)->LoadSchedule();
            else if (r.object->kind == "source")
                sched = s->Obj<clsLogPlatformInstance>(r.object)->CollectSchedule();
        }
        rt::ObjectPtr obj = r.code == 12 ? nullptr : ObjectOf(*s, r.object, r.code);
        int32_t value = 0;
        try {
            value = r.value.empty() ? 0 : std::stoi(r.value);
        } catch (...) {
            // A value that is no number (a name, a text) is told as 0, as it always was.
        }
        out.push_back(std::make_shared<clsStatusChange>(r.code, obj, r.name, db, value, sched));
    }
    if (kind_ == 1) s->inPass = false;
    return out;
}

int32_t clsStatusList::GetSequenceNumber(int32_t kind) const {
    auto s = Online();
    return s->passes() * 2 + (kind == 0 ? 0 : 1);
}

bool clsStatusList::IncrementalValid(int32_t kind) {
    auto s = Online();
    BeginPass(*s);
    bool valid = !s->TakeStale(kind);
    if (!valid && kind != 0) s->inPass = false;
    return valid;
}

}  // namespace vrdeng50
