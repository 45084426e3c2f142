// Every test program runs with XDG folders of its own: what the console keeps
// in the user's configuration, data and state folders never reaches the home
// folder of whoever runs the tests. A test that needs other folders sets them.
// The engine's unit-test mode reads its scenarios from the sources.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class UserFolders {
  public:
    UserFolders() {
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "vorlane-home-XXXXXX").string();
        if (ec || !::mkdtemp(tmpl.data())) return;
        root_ = tmpl;
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
        // The engine's test data, from the sources (the programs find it beside themselves).
        ::setenv("VORLANE_ENGINE_TESTDATA", ENGINE_TESTDATA_DIR, 0);
    }
    ~UserFolders() {
        if (root_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

  private:
    std::string root_;
};

const UserFolders gUserFolders;

}  // namespace
