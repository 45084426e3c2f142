// Text from outside as messages show it, and the owner's own folders.
#include "rt/Printable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rt/PrivateFolders.h"

TEST(Printable, WritesOutWhatATerminalWouldActOn) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"/home/anna/.local/share/vorlane/server.db", "/home/anna/.local/share/vorlane/server.db"},
        {"caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "31m",
         "csi\\u009b31m"},
        {"evil\xe2\x80\xae"
         "fdp.exe",
         "evil\\u202efdp.exe"},
        {"iso\xe2\x81\xa6x\xe2\x81\xa9", "iso\\u2066x\\u2069"},
        {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // a real U+FFFD stays
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(rt::Printable(c.text), c.shown);
    }
}

TEST(PrivateFolders, MakesEachMissingFolder0700AndLeavesTheOthers) {
    char tmpl[] = "/tmp/vorlane-folders-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    ::chmod(root.c_str(), 0755);
    mode_t old = ::umask(022);
    EXPECT_EQ(rt::MakePrivateFolders(root + "/a/b/c"), "");
    EXPECT_EQ(rt::MakePrivateFolders(root + "/a/b/c/"), "");  // standing already
    ::umask(old);
    const std::pair<std::string, mode_t> modes[] = {
        {root, 0755}, {root + "/a", 0700}, {root + "/a/b", 0700}, {root + "/a/b/c", 0700}};
    for (const auto& [folder, mode] : modes) {
        SCOPED_TRACE(folder);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    // A file in the way is told, by the folder that could not be made.
    ASSERT_EQ(::close(::creat((root + "/file").c_str(), 0600)), 0);
    EXPECT_EQ(rt::MakePrivateFolders(root + "/file/sub"), root + "/file: Not a directory");
    std::filesystem::remove_all(root);
}
