#include "engine/Network.h"

#include <arpa/inet.h>

#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

namespace vrdeng50 {

using detail::json;

namespace {
std::function<void(std::function<void()>)> gPoster;
std::deque<std::function<void()>> gWaiting;

void Post(std::function<void()> f) {
    if (gPoster)
        gPoster(std::move(f));
    else
        gWaiting.push_back(std::move(f));
}

struct Host {
    std::string name, address;
    int32_t os = osUndetermined;
};

// The machines a browse finds: the scenario's network in the unit-test mode, the
// host table of this machine otherwise (a browse never scans the network).
std::vector<Host> KnownHosts(detail::Session& s) {
    std::vector<Host> out;
    if (auto* sc = s.script()) {
        for (auto& h : sc->NetworkHosts())
            out.push_back(
                {h.value("name", ""), h.value("address", ""), h.value("os", int32_t(osUndetermined))});
        return out;
    }
    std::ifstream f("/etc/hosts");
    std::string line;
    std::set<std::string> seen;
    while (std::getline(f, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string addr, name;
        if (!(in >> addr >> name)) continue;
        in_addr a{};
        if (inet_pton(AF_INET, addr.c_str(), &a) != 1 || addr.rfind("127.", 0) == 0) continue;
        if (seen.insert(name).second) out.push_back({name, addr, osUndetermined});
    }
    return out;
}

std::string NetworkOf(const std::string& address) {
    auto dot = address.rfind('.');
    return dot == std::string::npos ? std::string() : address.substr(0, dot) + ".0";
}
}  // namespace

void SetEventPoster(std::function<void(std::function<void()>)> poster) { gPoster = std::move(poster); }

size_t DeliverPostedEvents() {
    size_t n = 0;
    // Events posted while delivering wait for the next call.
    auto batch = std::move(gWaiting);
    gWaiting.clear();
    for (auto& f : batch) {
        f();
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- browse

void clsNetworkBrowse::StartBrowse() {
    auto s = Online();
    s->OnCall("clsNetworkBrowse.StartBrowse", network_);
    auto hosts = KnownHosts(*s);
    browsing_ = true;
    int64_t run = ++run_;
    std::weak_ptr<clsNetworkBrowse> self = std::static_pointer_cast<clsNetworkBrowse>(shared_from_this());
    for (auto& h : hosts) {
        if (!network_.empty() && NetworkOf(h.address) != network_) continue;
        Post([self, run, h] {
            auto me = self.lock();
            if (me && me->run_ == run) me->MachineDetect.Raise(h.name, h.address, h.os);
        });
    }
    Post([self, run] {
        auto me = self.lock();
        if (!me || me->run_ != run) return;
        me->browsing_ = false;
        me->BrowseResult.Raise(brEnded);
    });
}

void clsNetworkBrowse::StopBrowse() {
    if (!browsing_) return;
    browsing_ = false;
    ++run_;
    std::weak_ptr<clsNetworkBrowse> self = std::static_pointer_cast<clsNetworkBrowse>(shared_from_this());
    Post([self] {
        if (auto me = self.lock()) me->BrowseResult.Raise(brEnded);
    });
}

void clsNetworkBrowse::DetectOS(const std::string& address) {
    auto s = Online();
    s->OnCall("clsNetworkBrowse.DetectOS", address);
    int32_t os = osUndetermined;
    bool found = false;
    for (auto& h : KnownHosts(*s))
        if (h.address == address || detail::IEquals(h.name, address)) {
            os = h.os;
            found = true;
        }
    std::weak_ptr<clsNetworkBrowse> self = std::static_pointer_cast<clsNetworkBrowse>(shared_from_this());
    int64_t run = run_;
    Post([self, run, os, found] {
        auto me = self.lock();
        if (!me || me->run_ != run) return;
        me->ItemDetect.Raise(os);
        me->BrowseResult.Raise(found && os != osUndetermined ? brDetected : brFailed);
    });
}

std::vector<std::string> clsNetworkBrowse::DetectedNetworks() {
    auto s = Online();
    std::vector<std::string> out;
    for (auto& h : KnownHosts(*s)) {
        auto n = NetworkOf(h.address);
        if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

// ---------------------------------------------------------------- batch definition

namespace {
std::vector<std::string> ReadLines(const std::string& file) {
    if (file.empty() || detail::HasControlChars(file)) RaiseEngine(rt::errc::BadFileNameOrNumber);
    std::ifstream f(file);
    if (!f) RaiseEngine(rt::errc::FileNotFound);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        lines.push_back(line.substr(start));
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) {
        auto a = field.find_first_not_of(" \t"), b = field.find_last_not_of(" \t");
        out.push_back(a == std::string::npos ? std::string() : field.substr(a, b - a + 1));
    }
    return out;
}

std::string ErrorText(const rt::Error& e) {
    std::string d = e.Description();
    auto par = d.find(" ((par)");
    return par == std::string::npos ? d : d.substr(0, par);
}
}  // namespace

void clsBatchDefine::DefineMachines(const std::string& file, bool testIPAndPort) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsBatchDefine.DefineMachines", file);
    auto lines = ReadLines(file);
    std::string title = "Batch Define Machines";
    auto rootGroups = s->server().Children(0, "group");
    if (rootGroups.empty()) RaiseEngine(code::NotFound, {"AgentsRoot"});
    auto root = s->Obj<clsAgentGroup>(rootGroups.front());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = Split(lines[i]);
        bool cancel = false;
        std::string text = "Defining machine '" + (f.empty() ? std::string() : f[0]) + "'...";
        Log.Raise(text, cancel);
        if (cancel) return;
        try {
            if (f.size() < 3) RaiseEngine(code::InvalidArgument, {lines[i]});
            int32_t port = 0;
            try {
                port = std::stoi(f[2]);
            } catch (...) {
                RaiseEngine(code::InvalidArgument, {f[2]});
            }
            auto group = root;
            if (f.size() > 3 && !f[3].empty()) {
                group = nullptr;
                for (auto& g : s->server().All("group"))
                    if (detail::IEquals(g->data.value("name", ""), f[3])) group = s->Obj<clsAgentGroup>(g);
                if (!group) RaiseEngine(code::NotFound, {f[3]});
            }
            Ptr<clsOSType> os;
            if (f.size() > 4 && !f[4].empty()) {
                for (auto& t : s->server().All("ostype"))
                    if (t->data.value("id", "") == f[4]) os = s->Obj<clsOSType>(t);
                if (!os) RaiseEngine(code::NotFound, {f[4]});
            }
            if (testIPAndPort) {
                auto result = root->Agents()->TestConnection(f[1], port, os);
                std::string note = result->Message();
                Log.Raise(note, cancel);
                if (cancel) return;
            }
            group->Agents()->Add(f[0], f[1], port, agtActuator, os, "");
        } catch (const rt::Error& e) {
            std::string message = "Line " + std::to_string(i + 1) + ": " + ErrorText(e);
            Err.Raise(message, title, 0);
        }
        Progress.Raise(static_cast<int32_t>((i + 1) * 100 / lines.size()), cancel);
        if (cancel) return;
    }
}

void clsBatchDefine::RemoveMachines(const std::string& file) {
    auto s = Online();
    s->RequireRole("QORADSYS");
    s->OnCall("clsBatchDefine.RemoveMachines", file);
    auto lines = ReadLines(file);
    std::string title = "Batch Define Machines";
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = Split(lines[i]).front();
        bool cancel = false;
        std::string text = "Removing machine '" + name + "'...";
        Log.Raise(text, cancel);
        if (cancel) return;
        try {
            detail::EntityPtr agent;
            for (auto& a : s->server().All("agent"))
                if (detail::IEquals(a->data.value("name", ""), name)) agent = a;
            if (!agent) RaiseEngine(code::NotFound, {name});
            auto group = s->Obj<clsAgentGroup>(s->server().Get(agent->parent));
            group->Agents()->Remove(s->Obj<clsAgent>(agent));
        } catch (const rt::Error& e) {
            std::string message = "Line " + std::to_string(i + 1) + ": " + ErrorText(e);
            Err.Raise(message, title, 0);
        }
        Progress.Raise(static_cast<int32_t>((i + 1) * 100 / lines.size()), cancel);
        if (cancel) return;
    }
}

}  // namespace vrdeng50
