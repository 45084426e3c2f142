#include "engine/detail/Loader.h"

#include <algorithm>

#include "engine/Base.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50::detail {

namespace {

const char* ItemKey(const json& item) {
    if (!item.is_object()) return nullptr;
    for (const char* k : {"name", "platform", "id"})
        if (item.contains(k) && item[k].is_string()) return k;
    return nullptr;
}

bool IsNamedArray(const json& a) {
    if (!a.is_array() || a.empty()) return false;
    for (auto& x : a)
        if (!ItemKey(x)) return false;
    return true;
}

json Without(const json& item, std::initializer_list<const char*> keys) {
    json out = item;
    for (auto k : keys) out.erase(k);
    return out;
}

struct Loader {
    Change& c;
    const PasswordSource& passwords;
    bool fast;
    std::map<std::string, EntityPtr> agentsByName;
    std::map<std::string, EntityPtr> databasesByName;

    [[noreturn]] void Fail(const std::string& what) { RaiseEngine(code::InvalidArgument, {what}); }

    void Sources(const EntityPtr& agent, const json& list) {
        for (auto& s : list) {
            if (!s.contains("platform")) Fail("event source without platform");
            json data = Without(s, {});
            if (s.contains("collect")) data["collect"] = ScheduleFromScenario(s["collect"]);
            if (!data.contains("type")) data["type"] = s["platform"];
            if (!data.contains("active")) data["active"] = true;
            c.Create("source", agent->id, data);
        }
    }

    void Agents(const EntityPtr& group, const json& list) {
        for (auto& a : list) {
            if (!a.contains("name") || !a.contains("id")) Fail("machine without name or id");
            auto e = c.Create("agent", group->id, Without(a, {"sources"}));
            agentsByName[a["name"].get<std::string>()] = e;
            if (a.contains("sources")) Sources(e, a["sources"]);
        }
    }

    void Group(const EntityPtr& parent, const json& g, bool root) {
        json data = Without(g, {"agents", "groups"});
        if (!data.contains("name")) data["name"] = root ? "Machines" : "Group";
        if (root) data["root"] = true;
        auto e = c.Create("group", parent ? parent->id : 0, data);
        if (g.contains("agents")) Agents(e, g["agents"]);
        if (g.contains("groups"))
            for (auto& sub : g["groups"]) Group(e, sub, false);
    }

    // "MACHINE/platform" names an event source.
    EntityPtr SourceRef(const std::string& ref) {
        auto slash = ref.find('/');
        if (slash == std::string::npos) Fail("source reference " + ref);
        auto it = agentsByName.find(ref.substr(0, slash));
        if (it == agentsByName.end()) Fail("machine of " + ref);
        for (auto& e : c.server().Children(it->second->id, "source"))
            if (e->data.value("platform", "") == ref.substr(slash + 1)) return e;
        Fail("source " + ref);
    }

    void Requirements(const EntityPtr& cond, const json& list) {
        for (auto& r : list) c.Create("requirement", cond->id, r);
    }
    void Groups(const EntityPtr& set, const json& list) {
        for (auto& g : list) {
            json data = Without(g, {"conditions"});
            if (!data.contains("significance")) data["significance"] = 50;
            if (!data.contains("category")) data["category"] = 1;
            auto e = c.Create("groupdef", set->id, data);
            if (g.contains("conditions"))
                for (auto& cd : g["conditions"]) {
                    auto ce = c.Create("condition", e->id, Without(cd, {"requirements"}));
                    if (cd.contains("requirements")) Requirements(ce, cd["requirements"]);
                }
        }
    }
    void Sets(const EntityPtr& owner, const json& list) {
        for (auto& s : list) {
            auto e = c.Create("groupdefset", owner->id, Without(s, {"groups"}));
            if (s.contains("groups")) Groups(e, s["groups"]);
        }
    }
    void Rules(const EntityPtr& policy, const json& list, int type) {
        for (auto& r : list) {
            json data = r;
            data["list"] = type;
            c.Create("eventrule", policy->id, data);
        }
    }
    void Policy(const json& p) {
        json data = Without(p, {"platforms", "sets", "policyRules", "attentionRules"});
        int section = p.value("section", 3);
        data["section"] = section;
        if (!data.contains("type")) data["type"] = section;
        if (p.contains("date")) data["date"] = ParseDate(p["date"]);
        auto e = c.Create("policy", 0, data);
        if (p.contains("sets")) Sets(e, p["sets"]);
        if (p.contains("platforms"))
            for (auto& pl : p["platforms"]) {
                auto pe = c.Create("gplatform", e->id, Without(pl, {"sets"}));
                if (pl.contains("sets")) Sets(pe, pl["sets"]);
            }
        if (p.contains("policyRules")) Rules(e, p["policyRules"], 1);
        if (p.contains("attentionRules")) Rules(e, p["attentionRules"], 2);
    }
};

}  // namespace

json MergeData(const json& base, const json& overlay) {
    if (!base.is_object() || !overlay.is_object()) return overlay;
    json out = base;
    for (auto& [k, v] : overlay.items()) {
        if (k == "base" || k == "description") {
            out[k] = v;
            continue;
        }
        if (!out.contains(k)) {
            out[k] = v;
        } else if (out[k].is_object() && v.is_object()) {
            out[k] = MergeData(out[k], v);
        } else if (out[k].is_array() && v.is_array() && IsNamedArray(v) &&
                   (out[k].empty() || IsNamedArray(out[k]))) {
            json merged = out[k];
            for (auto& item : v) {
                const char* key = ItemKey(item);
                auto pos = std::find_if(merged.begin(), merged.end(), [&](const json& x) {
                    const char* xk = ItemKey(x);
                    return xk && std::string(xk) == key && x[xk] == item[key];
                });
                bool remove = item.value("remove", false);
                if (pos == merged.end()) {
                    if (!remove) merged.push_back(item);
                } else if (remove) {
                    merged.erase(pos);
                } else {
                    *pos = MergeData(*pos, item);
                }
            }
            out[k] = merged;
        } else {
            out[k] = v;
        }
    }
    return out;
}

void Populate(Change& c, const json& doc, const PasswordSource& passwords, bool fast) {
    Loader l{c, passwords, fast, {}, {}};
    json server = doc.value("server", json::object());
    if (doc.contains("limits")) server["limits"] = doc["limits"];
    if (doc.contains("exportSchedule")) server["export"] = ScheduleFromScenario(doc["exportSchedule"]);
    if (doc.contains("vexil")) server["vexil"] = Without(doc["vexil"], {"password"});
    if (!server.contains("name")) server["name"] = "VORLANE";
    if (!server.contains("consoleAgentId")) server["consoleAgentId"] = "12.1.1";
    c.Create("server", 0, server);

    json settings = doc.value("settings", json::object());
    for (auto& [k, v] : settings.items()) {
        if (v.is_boolean())
            c.SetSetting(k, v.get<bool>() ? "True" : "False");
        else if (v.is_number_integer())
            c.SetSetting(k, std::to_string(v.get<int64_t>()));
        else if (v.is_string())
            c.SetSetting(k, v.get<std::string>());
    }

    for (auto& os : doc.value("ostypes", json::array())) {
        auto e = c.Create("ostype", 0, Without(os, {"platformTypes"}));
        for (auto& pt : os.value("platformTypes", json::array())) c.Create("platformtype", e->id, pt);
    }

    l.Group(nullptr, doc.value("machines", json::object()), true);

    for (auto& db : doc.value("databases", json::array())) {
        json data = Without(db, {"sources"});
        if (!data.contains("type")) data["type"] = 1;
        if (!data.contains("status")) data["status"] = 1;
        if (db.contains("load")) data["load"] = ScheduleFromScenario(db["load"]);
        if (db.contains("flush")) data["flush"] = ScheduleFromScenario(db["flush"]);
        if (db.contains("loadedTime")) data["loadedTime"] = ParseDate(db["loadedTime"]);
        json ids = json::array();
        for (auto& ref : db.value("sources", json::array()))
            ids.push_back(l.SourceRef(ref.get<std::string>())->id);
        data["sources"] = ids;
        auto e = c.Create("database", 0, data);
        l.databasesByName[db["name"].get<std::string>()] = e;
    }

    for (auto& u : doc.value("users", json::array())) {
        std::string name = Lower(u.value("name", ""));
        if (name.empty()) l.Fail("user without name");
        json data = Without(u, {"password", "databases"});
        data["name"] = name;
        if (u.contains("roles") && u["roles"].is_string() && u["roles"] == "*") {
            json all = json::array();
            for (auto& r : RoleCatalogue()) all.push_back(r.code);
            data["roles"] = all;
        }
        json dbs = json::array();
        for (auto& d : u.value("databases", json::array())) {
            auto it = l.databasesByName.find(d.get<std::string>());
            if (it == l.databasesByName.end()) l.Fail("database " + d.get<std::string>());
            dbs.push_back(it->second->id);
        }
        data["databases"] = dbs;
        c.Create("user", 0, data);
        if (u.contains("password")) {
            std::string pw = passwords(name, u["password"].get<std::string>());
            c.SetCredential(name, HashPassword(pw, fast));
        }
    }

    for (auto& p : doc.value("policies", json::array())) l.Policy(p);
    for (auto& r : doc.value("alertRules", json::array())) c.Create("alertrule", 0, r);
    c.SetMeta("initialized", "1");
}

}  // namespace vrdeng50::detail
