// rt::ReadOutsideFile: a regular file within its bound is read; anything else is
// refused at once, with a reason that follows the file's name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "rt/OutsideFile.h"

namespace {

namespace fs = std::filesystem;
using Failure = rt::OutsideFile::Failure;

// Gives each test a new folder of its own and removes it with all its contents afterwards, so
// names like "link" can be used in more than one test.
class OutsideFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorlane-outside-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so it needs the writable buffer,
        // and tmpl holds the real name only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const std::string& name) const { return (dir / name).string(); }
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the path is returned. Binary mode keeps the size equal to the length of the
    // text.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return At(name);
    }
    fs::path dir;
};

TEST_F(OutsideFile, ARegularFileIsReadWithWhatFstatSaw) {
    const std::string path = Write("a.txt", "text");
    // The bound equals the size of the file, so it is inclusive: four bytes pass a bound of 4.
    const rt::OutsideFile f = rt::ReadOutsideFile(path, 4);
    ASSERT_TRUE(f.Read()) << f.Why();
    EXPECT_EQ(f.text, "text");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(f.inode, static_cast<uint64_t>(st.st_ino));
    EXPECT_EQ(f.size, 4u);
    // A link is followed unless the caller refuses links.
    fs::create_symlink(path, dir / "link");
    EXPECT_EQ(rt::ReadOutsideFile(At("link"), 4).text, "text");
}

// Each refusal is timed, since a wrong approach to some of these paths would wait or read without
// end instead of failing.
TEST_F(OutsideFile, EverythingElseIsRefusedAtOnceWithItsReason) {
    fs::create_directory(dir / "folder");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here.
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    // Reached through a link and endless to read, so it must be turned down for its kind and not
    // by counting bytes.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(Write("target", "x"), dir / "link");
    Write("big", std::string(2u << 20, 'x'));
    struct Case {
        std::string path;
        uint64_t bound;
        bool followLinks;
        Failure failure;
        const char* why;
    };
    // A file used as a folder ("target/x") counts as a missing folder. The bound is worded in MB
    // when it is 1 << 20 and in bytes when it is 1000. The link is refused only because
    // followLinks is false. The name with a line break gets BadName although no such file exists,
    // so the name is judged before its existence.
    const Case cases[] = {
        {At("missing"), 10, true, Failure::NotFound, "does not exist"},
        {"", 10, true, Failure::NotFound, "does not exist"},
        {At("nowhere/x"), 10, true, Failure::FolderNotFound, "lies in a folder that does not exist"},
        {At("target/x"), 10, true, Failure::FolderNotFound, "lies in a folder that does not exist"},
        {At("folder"), 10, true, Failure::NotAFile, "is not a regular file"},
        {At("fifo"), 10, true, Failure::NotAFile, "is not a regular file"},
        {At("zero"), 10, true, Failure::NotAFile, "is not a regular file"},
        {At("big"), 1u << 20, true, Failure::TooLarge, "is larger than 1 MB"},
        {At("big"), 1000, true, Failure::TooLarge, "is larger than 1000 bytes"},
        {At("link"), 10, false, Failure::Unreadable, "is a symbolic link"},
        {At("a\nb"), 10, true, Failure::BadName, "is not a valid file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        const rt::OutsideFile f = rt::ReadOutsideFile(c.path, c.bound, c.followLinks);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(f.failure, c.failure);
        EXPECT_EQ(f.Why(), c.why);
        EXPECT_TRUE(f.text.empty());
    }
    // The name is written so that a message shows it whole.
    EXPECT_EQ(rt::ReadOutsideFile(At("a\nb"), 10).Refusal(At("a\nb")),
              "'" + dir.string() + "/a\\nb' is not a valid file name");
}

}  // namespace
