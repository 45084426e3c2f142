// The unit-test mode: scenarios played in a fresh in-memory store, the test
// configuration, and the per-run sandbox folders.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Application.h"
#include "engine/detail/Loader.h"
#include "engine/detail/Script.h"
#include "engine/detail/Session.h"
#include "engine/detail/Util.h"
#include "rt/JsonDepth.h"

namespace vrdeng50 {

namespace fs = std::filesystem;
using detail::json;

void RememberSession(const std::shared_ptr<detail::Session>& s);

namespace {

// A scenario file, the test configuration.
constexpr uint64_t kMaxScenarioFile = 16u << 20;

// $VORLANE_ENGINE_TESTDATA, else share/vorlane/testdata of the program's
// prefix (bin/../share; a build tree lays the same out beside its programs).
std::string TestDataDir() {
    const char* env = std::getenv("VORLANE_ENGINE_TESTDATA");
    if (env && *env) return env;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return (program.parent_path().parent_path() / "share" / "vorlane" / "testdata").string();
}

// "key = value" lines; "#" starts a comment line.
std::map<std::string, std::string> ReadTestConfig() {
    fs::path file = fs::path(TestDataDir()) / "unittest.conf";
    const rt::OutsideFile read = rt::ReadOutsideFile(file.string(), kMaxScenarioFile);
    if (!read.Read()) RaiseEngine(code::TestConfigMissing, {read.Refusal(file.string())});
    std::istringstream f(read.text);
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

// Deeper nesting is refused before it is parsed (merging and expanding descend
// through every level).
constexpr int kMaxScenarioDepth = 64;

std::string ScenarioFileName(const std::string& name) { return "scenarios/" + name + ".json"; }

// A password is named only as "@key" in a user's "password"; a "${key}" naming one is refused.
void CheckReferences(const json& v, const std::string& scenario, const std::string& file) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (size_t pos = 0; (pos = s.find("${", pos)) != std::string::npos; pos += 2) {
            auto end = s.find('}', pos);
            if (end == std::string::npos) break;
            std::string key = s.substr(pos + 2, end - pos - 2);
            if (key.find("password") != std::string::npos)
                RaiseEngine(code::ScenarioError,
                            {scenario, file + ": the text \"${" + key +
                                           "}\" names a password; a user's \"password\" names it as \"@" +
                                           key + "\""});
        }
    } else if (v.is_array() || v.is_object()) {
        for (const json& x : v) CheckReferences(x, scenario, file);
    }
}

// One file of a scenario's chain (the scenario itself or one of its bases).
json ReadScenarioFile(const std::string& scenario, const std::string& name) {
    fs::path file = fs::path(TestDataDir()) / ScenarioFileName(name);
    rt::OutsideFile read = rt::ReadOutsideFile(file.string(), kMaxScenarioFile);
    using Failure = rt::OutsideFile::Failure;
    if (read.failure == Failure::NotFound || read.failure == Failure::FolderNotFound)
        RaiseEngine(code::UnknownScenario, {name});
    if (!read.Read()) RaiseEngine(code::ScenarioError, {scenario, read.Refusal(ScenarioFileName(name))});
    const std::string text = std::move(read.text);
    if (rt::JsonNesting(text, kMaxScenarioDepth) > kMaxScenarioDepth)
        RaiseEngine(code::ScenarioError,
                    {scenario, ScenarioFileName(name) + " nests its values deeper than " +
                                   std::to_string(kMaxScenarioDepth) + " levels"});
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object())
        RaiseEngine(code::ScenarioError, {scenario, ScenarioFileName(name) + " is not a JSON object"});
    try {
        detail::CheckScenarioShape(doc);
    } catch (const detail::DataTypeError& e) {
        RaiseEngine(code::ScenarioError, {scenario, ScenarioFileName(name) + ": " + e.what()});
    }
    CheckReferences(doc, scenario, ScenarioFileName(name));
    return doc;
}

struct ScenarioFile {
    std::string name;
    json doc;
};

// A scenario's chain of files, the scenario first, then its bases. Base files
// may be named with a leading "_" (they are not scenarios of their own).
std::vector<ScenarioFile> ScenarioChain(const std::string& name) {
    std::vector<ScenarioFile> chain;
    std::string next = name;
    for (int depth = 0; !next.empty(); ++depth) {
        if (depth > 8) RaiseEngine(code::ScenarioError, {name, "base chain too long"});
        static const std::regex baseRe("_?[a-z0-9][a-z0-9_]{0,63}");
        if (!std::regex_match(next, baseRe)) RaiseEngine(code::ScenarioError, {name, "bad base " + next});
        json doc = ReadScenarioFile(name, next);
        auto base = doc.find("base");
        if (base != doc.end() && !base->is_string())
            RaiseEngine(
                code::ScenarioError,
                {name, ScenarioFileName(next) + ": the field \"base\" must be a text, not " + base->dump()});
        std::string following = base != doc.end() ? base->get<std::string>() : std::string();
        chain.push_back({next, std::move(doc)});
        next = following;
    }
    return chain;
}

// The chain merged, the base first; the files' values are taken over.
json Merged(const std::string& scenario, std::vector<ScenarioFile>&& chain) {
    json doc = json::object();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        try {
            detail::MergeInto(doc, std::move(it->doc));
        } catch (const detail::DataTypeError& e) {
            RaiseEngine(code::ScenarioError, {scenario, ScenarioFileName(it->name) + ": " + e.what()});
        }
    }
    doc.erase("base");
    return doc;
}

// Whether v holds, at any level, an object whose field has that value.
bool Holds(const json& v, const std::string& field, const json& value) {
    if (v.is_object()) {
        auto it = v.find(field);
        if (it != v.end() && *it == value) return true;
        for (auto& [k, x] : v.items())
            if (Holds(x, field, value)) return true;
    } else if (v.is_array()) {
        for (auto& x : v)
            if (Holds(x, field, value)) return true;
    }
    return false;
}

// The file of the chain a mistyped value comes from (the last one to set it).
std::string FileOf(const std::vector<ScenarioFile>& chain, const detail::DataTypeError& e) {
    for (const auto& f : chain)
        if (Holds(f.doc, e.field, e.value)) return ScenarioFileName(f.name);
    return ScenarioFileName(chain.front().name);
}

// Every text "${key}" of the data takes the test configuration's value.
// (Each file's nesting is bounded and its password references checked when it is read.)
void Expand(json& v, const std::map<std::string, std::string>& config) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (size_t pos; (pos = s.find("${")) != std::string::npos;) {
            auto end = s.find('}', pos);
            if (end == std::string::npos) break;
            std::string key = s.substr(pos + 2, end - pos - 2);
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

constexpr size_t kMaxFixtureSize = 64u << 20;

// Copies the fixtures the scenario puts into a sandbox folder ({"name": "fixture path"}).
void PlaceFixtures(const json& files, const fs::path& folder, const std::string& scenario) {
    for (auto& [target, source] : files.items()) {
        if (!source.is_string())
            RaiseEngine(code::ScenarioError, {scenario, "fixture " + target + " must be a text"});
        std::string src = source.get<std::string>();
        if (!detail::IsSafeFileName(target) || src.find("..") != std::string::npos || src.empty() ||
            src[0] == '/')
            RaiseEngine(code::ScenarioError, {scenario, "fixture " + target});
        // As the import root's rule: a link may not lead out of the test-data folder, and the file is
        // read through descriptors from that folder down.
        const std::string inside =
            detail::ResolveInside((fs::path(TestDataDir()) / src).string(), {TestDataDir()});
        std::string text, why;
        if (inside.empty() || !detail::ReadFileBeneath(TestDataDir(), inside, kMaxFixtureSize, text, why))
            RaiseEngine(code::ScenarioError,
                        {scenario, "fixture " + src +
                                       (inside.empty() ? " leads out of the test-data folder"
                                                       : " cannot be read (" + why + ")")});
        std::ofstream out(folder / target, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            RaiseEngine(code::ScenarioError, {scenario, "fixture " + target + " cannot be written"});
    }
}

}  // namespace

void clsApplication::StartUnitTestScenario(const std::string& programFolder, const std::string& scenario,
                                           const std::string& user, const std::string& password) {
    if (!unitTestMode_) RaiseEngine(code::NotUnitTestMode, {"StartUnitTestScenario"});
    if (!ValidScenarioName(scenario)) RaiseEngine(code::UnknownScenario, {scenario});
    auto config = ReadTestConfig();
    json doc = Merged(scenario, ScenarioChain(scenario));
    Expand(doc, config);

    std::unique_ptr<detail::Server> server;
    try {
        server = std::make_unique<detail::Server>(":memory:");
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
    } catch (const detail::DataTypeError& e) {
        // The files are read again to find the one the value comes from.
        RaiseEngine(code::ScenarioError, {scenario, FileOf(ScenarioChain(scenario), e) + ": " + e.what()});
    } catch (const json::exception&) {
        RaiseEngine(code::ScenarioError,
                    {scenario, ScenarioFileName(scenario) + ": a value is not of the type its key takes"});
    }
    auto session = std::make_shared<detail::Session>(std::move(server), true);
    session->app = std::static_pointer_cast<clsApplication>(shared_from_this());
    try {
        session->SetScript(std::make_unique<detail::Script>(doc.value("script", json::object()), scenario));
    } catch (const json::exception&) {
        RaiseEngine(code::ScenarioError,
                    {scenario, ScenarioFileName(scenario) +
                                   ": a value of the script is not of the type its key takes"});
    }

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
