// The console's folders stand on one another only downwards: core on the
// platform layers alone, contracts (the windows' interfaces) on core, the frame
// on core and contracts, each subsystem folder on core, contracts and the
// frame's public headers, never on a sibling (they meet through the interfaces
// in contracts). The self-tests (selftest/ and the *_selftest files beside the
// windows) and the program's main.cpp may use every folder. Every console file
// takes the engine by area (engine/Agents.h ...), never all of it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the windows of a subsystem may include of the frame.
const std::set<std::string> kFramePublicHeaders = {
    "frame/frmMain.h",            // the frame window: busy names, MenuClick, window states, policy editors
    "frame/ToolTable.h",          // the action ids
    "frame/frmResources.h",       // the shared image lists
    "frame/frmPopup.h",           // the shared context menus
    "frame/PaneContextMenu.h",    // those menus popped up by name, with their entries' states
    "frame/frmDragOverScroll.h",  // the trees' scrolling while dragging
};

// The folders of the console, those to come included: an include of one of
// them is checked even before the folder exists.
const std::set<std::string> kConsoleFolders = {"core",      "contracts", "frame",    "selftest",
                                               "audit",     "schedules", "machines", "eventsources",
                                               "databases", "policies",  "alerts",   "users"};

bool IsSelfTest(const fs::path& file) { return file.stem().string().ends_with("_selftest"); }

// The layer a source file belongs to: its folder, "selftest" for the
// self-tests beside the windows, "program" for a file directly in console/.
std::string LayerOf(const fs::path& relative) {
    if (std::distance(relative.begin(), relative.end()) < 2) return "program";
    if (IsSelfTest(relative)) return "selftest";
    return relative.begin()->string();
}

bool Allowed(const std::string& layer, const std::string& folder, const std::string& target) {
    if (layer == "program" || layer == "selftest" || folder == layer) return true;
    if (layer == "core") return false;
    if (folder == "core") return true;
    if (layer == "contracts") return false;
    if (folder == "contracts") return true;
    if (layer == "frame") return false;
    // A subsystem folder.
    return folder == "frame" && kFramePublicHeaders.count(target) != 0;
}

// Calls visit(file relative to root, line number, included path) for every
// include of the sources under root.
template <typename Visit>
void ForEachInclude(const fs::path& root, Visit visit) {
    static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
    for (auto& e : fs::recursive_directory_iterator(root)) {
        auto ext = e.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        const fs::path relative = fs::relative(e.path(), root);
        std::ifstream f(e.path());
        std::string line;
        for (int n = 1; std::getline(f, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, include)) visit(relative, n, std::string(m[1]));
        }
    }
}

// Every include of a console folder that its layer may not use, as "file:line: target".
std::vector<std::string> Violations(const fs::path& root) {
    std::set<std::string> folders = kConsoleFolders;
    for (auto& e : fs::directory_iterator(root))
        if (e.is_directory()) folders.insert(e.path().filename().string());

    std::vector<std::string> out;
    ForEachInclude(root, [&](const fs::path& relative, int n, const std::string& target) {
        auto slash = target.find('/');
        if (slash == std::string::npos) return;
        std::string folder = target.substr(0, slash);
        if (folders.count(folder) == 0 || Allowed(LayerOf(relative), folder, target)) return;
        out.push_back(relative.generic_string() + ":" + std::to_string(n) + ": " + target);
    });
    std::sort(out.begin(), out.end());
    return out;
}

// Every include of the whole engine at once, as "file:line". A console file
// includes the engine header of each area it uses (engine/Agents.h,
// engine/Policy.h ...), so that a changed engine header rebuilds only its users.
std::vector<std::string> WholeEngineIncludes(const fs::path& root) {
    std::vector<std::string> out;
    ForEachInclude(root, [&](const fs::path& relative, int n, const std::string& target) {
        if (target == "engine/Engine.h") out.push_back(relative.generic_string() + ":" + std::to_string(n));
    });
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ConsoleLayering, TheConsoleIncludesOnlyDownwards) {
    fs::path root(CONSOLE_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(root / "core"));
    EXPECT_EQ(Violations(root), std::vector<std::string>{});
}

TEST(ConsoleLayering, SiblingAndUpwardIncludesAreFound) {
    EXPECT_EQ(Violations(LAYERING_FIXTURE_DIR), (std::vector<std::string>{
                                                    "audit/frmMDIAuditSystem.cpp:8: frame/Main.h",
                                                    "audit/frmMDIAuditSystem.cpp:9: schedules/frmSchedule.h",
                                                    "contracts/Audit.h:4: frame/frmMain.h",
                                                    "contracts/Audit.h:5: audit/frmMDIAuditSystem.h",
                                                    "core/Shared.cpp:3: frame/frmMain.h",
                                                    "core/Shared.cpp:5: policies/PolicyPublic.h",
                                                    "core/Shared.cpp:6: contracts/Policies.h",
                                                    "frame/Frame.cpp:2: audit/frmMDIAuditSystem.h",
                                                }));
}

TEST(ConsoleLayering, ConsoleFilesIncludeTheEngineByArea) {
    EXPECT_EQ(WholeEngineIncludes(CONSOLE_SOURCE_DIR), std::vector<std::string>{});
}

TEST(ConsoleLayering, AnIncludeOfTheWholeEngineIsFound) {
    EXPECT_EQ(WholeEngineIncludes(LAYERING_FIXTURE_DIR),
              (std::vector<std::string>{"audit/frmMDIAuditSystem.cpp:5", "selftest/Test.cpp:6"}));
}

// The dialogs that show an object's fields and write them back at OK keep
// what they read in core::ReadFields and write through it: only the fields
// the person changed, and none when another console changed one since.
const char* const kPropertyDialogs[] = {"machines/frmMachineProperties", "databases/frmDBProperties",
                                        "eventsources/frmPlatformProperties"};

// The dialogs of kPropertyDialogs under root that do not write through core::ReadFields.
std::vector<std::string> DialogsWritingWhatTheyRead(const fs::path& root) {
    std::vector<std::string> out;
    for (const char* dialog : kPropertyDialogs) {
        bool holds = false, writes = false;
        for (const char* ext : {".h", ".cpp"}) {
            std::ifstream f(root / (std::string(dialog) + ext));
            for (std::string line; std::getline(f, line);) {
                holds = holds || line.find("core::ReadFields fields_") != std::string::npos;
                writes = writes || line.find("fields_.Write(") != std::string::npos;
            }
        }
        if (!holds || !writes) out.push_back(dialog);
    }
    return out;
}

TEST(ConsoleLayering, PropertyDialogsWriteThroughTheFieldsTheyRead) {
    EXPECT_EQ(DialogsWritingWhatTheyRead(CONSOLE_SOURCE_DIR), std::vector<std::string>{});
    // The form before: the machine's dialog compared the chosen group with the server's and moved it.
    EXPECT_EQ(DialogsWritingWhatTheyRead(LAYERING_FIXTURE_DIR),
              (std::vector<std::string>{"machines/frmMachineProperties", "databases/frmDBProperties",
                                        "eventsources/frmPlatformProperties"}));
}

}  // namespace
