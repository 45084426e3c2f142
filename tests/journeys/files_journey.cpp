// Where a day's run leaves its files: nothing in the folder the console was
// started from, nothing beside the program; the store, the settings, the
// layouts and the log in the user's XDG folders, each the user's alone.
#include <sys/stat.h>

#include <set>

#include "Journey.h"

namespace journey {
namespace {

int Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The run's folder is the current directory and the program's folder at once;
// it is made read-only, its XDG folders made beforehand as a desktop has them.
class Files : public Journey {
  protected:
    void SetUp() override {
        for (const std::string& home : {console_.ConfigHome(), console_.DataHome(), console_.StateHome()})
            std::filesystem::create_directories(home);
        ::chmod(console_.Folder().c_str(), 0555);
    }
    void TearDown() override { ::chmod(console_.Folder().c_str(), 0755); }
};

TEST_F(Files, ARunFromAReadOnlyFolderWritesOnlyIntoTheXdgFolders) {
    LogOn();
    ASSERT_TRUE(Menu("&File", "E&xit"));
    EXPECT_TRUE(PumpUntil([] { return !frmMain::hasInstance() || !frmMain::instance().IsLoaded(); }));

    EXPECT_EQ(Entries(console_.Folder()), (std::set<std::string>{"config", "data", "state"}));
    const std::string config = console_.ConfigHome() + "/vorlane", data = console_.DataHome() + "/vorlane";
    EXPECT_EQ(Mode(config), 0700);
    EXPECT_EQ(Mode(data), 0700);
    for (const std::string& file : {config + "/SSActiveToolBarsLayout.cfg", config + "/SystemAuditLayout.cfg",
                                    data + "/server.db", data + "/server.db.initial-password"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Mode(file), 0600);
    }
    // The log, when the run logged anything, in the state folder.
    const std::string state = console_.StateHome() + "/vorlane";
    if (std::filesystem::exists(state)) {
        EXPECT_EQ(Mode(state), 0700);
        if (std::filesystem::exists(state + "/console.log")) {
            EXPECT_EQ(Mode(state + "/console.log"), 0600);
        }
    }
}

}  // namespace
}  // namespace journey
