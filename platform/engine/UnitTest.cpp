// The unit-test mode: scenarios played in a fresh in-memory store, the test
// configuration, and the per-run sandbox folders.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/Application.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"

#ifndef VRDENG50_TESTDATA_DIR
#define VRDENG50_TESTDATA_DIR "testdata"
#endif

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::json;

void RememberSession(const std::shared_ptr<detail::Session>& s);

namespace {

std::string TestDataDir() {
    const char* env = std::getenv("VORLANE_ENGINE_TESTDATA");
    return env && *env ? std::string(env) : std::string(VRDENG50_TESTDATA_DIR);
}

// "key = value" lines; "#" starts a comment line.
std::map<std::string, std::string> ReadTestConfig() {
    fs::path file = fs::path(TestDataDir()) / "unittest.conf";
    std::ifstream f(file);
    if (!f) RaiseEngine(code::TestConfigMissing, {file.string()});
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    for (const char* key : {"root.password", "test.user", "test.password", "wrong.password", "lab.machine"})
        if (out[key].empty()) RaiseEngine(code::TestConfigMissing, {file.string()});
    return out;
}

bool ValidScenarioName(const std::string& name) {
    static const std::regex re("[a-z0-9][a-z0-9_]{0,63}");
    return std::regex_match(name, re);
}

json ReadScenarioFile(const std::string& name) {
    fs::path file = fs::path(TestDataDir()) / "scenarios" / (name + ".json");
    std::ifstream f(file);
    if (!f) RaiseEngine(code::UnknownScenario, {name});
    json doc = json::parse(f, nullptr, false);
    if (!doc.is_object()) RaiseEngine(code::ScenarioError, {name, "not a JSON object"});
    return doc;
}

// A scenario with its chain of bases merged, the base first. Base files may be
// named with a leading "_" (they are not scenarios of their own).
json LoadScenario(const std::string& name) {
    std::vector<json> chain;
    std::string next = name;
    for (int depth = 0; !next.empty(); ++depth) {
        if (depth > 8) RaiseEngine(code::ScenarioError, {name, "base chain too long"});
        static const std::regex baseRe("_?[a-z0-9][a-z0-9_]{0,63}");
        if (!std::regex_match(next, baseRe)) RaiseEngine(code::ScenarioError, {name, "bad base " + next});
        chain.push_back(ReadScenarioFile(next));
        next = chain.back().value("base", "");
    }
    json doc = json::object();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) doc = detail::MergeData(doc, *it);
    doc.erase("base");
    return doc;
}

// Every text "${key}" of the data takes the test configuration's value.
void Expand(json& v, const std::map<std::string, std::string>& config) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (size_t pos; (pos = s.find("${")) != std::string::npos;) {
            auto end = s.find('}', pos);
            if (end == std::string::npos) break;
            std::string key = s.substr(pos + 2, end - pos - 2);
            if (key.find("password") != std::string::npos) RaiseEngine(code::ScenarioError, {"data", key});
            auto it = config.find(key);
            s.replace(pos, end - pos + 1, it == config.end() ? std::string() : it->second);
        }
        v = s;
    } else if (v.is_array()) {
        for (auto& x : v) Expand(x, config);
    } else if (v.is_object()) {
        for (auto& [k, x] : v.items()) Expand(x, config);
    }
}

std::string MakeSandbox() {
    std::string tmpl = (fs::temp_directory_path() / "vrdeng50-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) RaiseEngine(code::StoreError, {"cannot create a sandbox folder"});
    fs::create_directories(fs::path(tmpl) / "transfer");
    fs::create_directories(fs::path(tmpl) / "server");
    return tmpl;
}

// Copies the fixtures the scenario puts into a sandbox folder ({"name": "fixture path"}).
void PlaceFixtures(const json& files, const fs::path& folder, const std::string& scenario) {
    for (auto& [target, source] : files.items()) {
        std::string src = source.get<std::string>();
        if (!detail::IsSafeFileName(target) || src.find("..") != std::string::npos || src.empty() ||
            src[0] == '/')
            RaiseEngine(code::ScenarioError, {scenario, "fixture " + target});
        std::error_code ec;
        fs::copy_file(fs::path(TestDataDir()) / src, folder / target, fs::copy_options::overwrite_existing,
                      ec);
        if (ec) RaiseEngine(code::ScenarioError, {scenario, "fixture " + src});
    }
}

}  // namespace

void clsApplication::StartUnitTestScenario(const std::string& programFolder, const std::string& scenario,
                                           const std::string& user, const std::string& password) {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"StartUnitTestScenario"});
    if (!ValidScenarioName(scenario)) RaiseEngine(code::UnknownScenario, {scenario});
    auto config = ReadTestConfig();
    json doc = LoadScenario(scenario);
    Expand(doc, config);

    auto server = std::make_unique<detail::Server>(":memory:");
    server->Seed([&](detail::Change& c) {
        detail::Populate(
            c, doc,
            [&](const std::string& name, const std::string& field) {
                // Passwords are references to the test configuration, never values.
                if (field.size() < 2 || field[0] != '@' || !config.count(field.substr(1)))
                    RaiseEngine(code::ScenarioError, {scenario, "password of " + name});
                return config[field.substr(1)];
            },
            true);
    });
    auto session = std::make_shared<detail::Session>(std::move(server), true);
    session->app = std::static_pointer_cast<clsApplication>(shared_from_this());
    session->SetScript(std::make_unique<detail::Script>(doc.value("script", json::object())));

    std::string name = user.empty() ? "qorroot" : user;
    std::string pw = password.empty() ? config["root.password"] : password;
    session->Logon(name, pw, false);

    // The run's own folders; an earlier run's go.
    DropSandbox();
    sandbox_ = MakeSandbox();
    try {
        PlaceFixtures(doc.value("serverTransfer", json::object()), fs::path(sandbox_) / "server", scenario);
        PlaceFixtures(doc.value("transfer", json::object()), fs::path(sandbox_) / "transfer", scenario);
    } catch (...) {
        DropSandbox();
        throw;
    }
    transferFolder_.clear();
    session->transferFolder = TransferFolder();
    session->serverTransferFolder = (fs::path(sandbox_) / "server").string();
    (void)programFolder;  // tests write only into the sandbox

    session_ = session;
    scenario_ = scenario;
    scenarioUser_ = name;
    scenarioPassword_ = pw;
    RememberSession(session_);
}

void clsApplication::ResetUnitTestScenario() {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"ResetUnitTestScenario"});
    if (scenario_.empty()) return;
    // The scenario's data as at its start, the same user logged on.
    std::string user = scenarioUser_, pw = scenarioPassword_;
    StartUnitTestScenario({}, scenario_, user, pw);
}

std::string clsApplication::TestSetting(const std::string& key) const {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"TestSetting"});
    auto config = ReadTestConfig();
    auto it = config.find(key);
    if (it == config.end()) RaiseEngine(code::NotFound, {key});
    return it->second;
}

std::string clsApplication::TestDataFolder() const { return TestDataDir(); }

std::string clsApplication::ServerTransferFolder() {
    return sandbox_.empty() ? std::string() : (fs::path(sandbox_) / "server").string();
}

void clsApplication::DropSandbox() {
    if (sandbox_.empty()) return;
    std::error_code ec;
    fs::remove_all(sandbox_, ec);
    sandbox_.clear();
}

std::vector<std::string> clsApplication::ScenarioNames() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(TestDataDir()) / "scenarios", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string name = e.path().stem().string();
        if (ValidScenarioName(name)) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vrdeng50
