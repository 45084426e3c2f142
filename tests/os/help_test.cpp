// Help pages: without page files a topic shows its title and the asking
// window's text and the contents lists the topics shown; with them a topic shows
// its page, an error box the page of its window, and a link only a page of the
// folder. No page names the help file or the folder.
#include "os/Help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(HelpPages, ATopicShowsItsTitleAndTextAndNeverTheHelpFile) {
    os::HelpService help;
    // The one topic known beforehand. The cases that give no title or text of their own depend on
    // it.
    help.RememberTopic({33010, "Add GEM Database", "Name:\nSize (MB):"});
    struct Case {
        const char* what;
        uint32_t command;
        int32_t context;
        std::string title, text;
        std::string shownTitle;
        std::vector<std::string> inPage;
    };
    // A title and text passed with the request win; without them the remembered topic is used, and
    // without that the contents page. Text is escaped for HTML and its lines become paragraphs, so
    // the topic's two lines give two p elements.
    const Case cases[] = {
        {"a window's F1",
         os::helpcmd::Context,
         38012,
         "Reconnect",
         "Lost <connection> & more",
         "Reconnect",
         {"<p>Lost &lt;connection&gt; &amp; more</p>"}},
        {"a remembered topic by its link",
         os::helpcmd::Context,
         33010,
         "",
         "",
         "Add GEM Database",
         {"<p>Name:</p><p>Size (MB):</p>"}},
        {"a topic nobody named",
         os::helpcmd::Context,
         31999,
         "",
         "",
         "Vorlane Management Console Help",
         {"topic:contents"}},
        {"the contents",
         os::helpcmd::Tab,
         0,
         "",
         "",
         "Vorlane Management Console Help",
         {"First steps", "href=\"topic:33010\">Add GEM Database</a>"}},
        {"contents by a context command without id",
         os::helpcmd::Context,
         0,
         "x",
         "y",
         "Vorlane Management Console Help",
         {"First steps"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const os::HelpPage page = help.PageFor(c.command, c.context, c.title, c.text);
        EXPECT_EQ(page.title, c.shownTitle);
        for (const auto& part : c.inPage) EXPECT_NE(page.html.find(part), std::string::npos) << page.html;
        // The help file's name must not show through in any of the cases, including those that
        // fall back to the contents.
        EXPECT_EQ(page.html.find(".hlp"), std::string::npos);
    }
    // The latest title and text of a context replace the earlier.
    help.RememberTopic({33010, "Add GEM Database", "Path:"});
    // Context 0 means no topic, so it is not stored. The count of one also shows that the request
    // for 38012 above was answered without being remembered.
    help.RememberTopic({0, "no context", "ignored"});
    ASSERT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.Topics()[0].text, "Path:");
}

// A folder of page files, made for one test and removed after it.
class HelpFiles : public ::testing::Test {
  protected:
    // The process id and the test's name keep folders apart when tests run side by side.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("help-files-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        Write("index.html", "<html><head><title>Contents</title></head><body>all</body></html>");
        Write("users.html",
              "<html><head><title>Users</title></head><body><a name=\"add\"></a>add</body></html>");
        Write("errors.html", "<html><head><title>Error messages</title></head><body>errors</body></html>");
        // Contexts are mapped to pages, and two of them share one file, the second with an anchor.
        // The errors page and the contents page are named separately, since no context leads to
        // them.
        help_.SetFiles({folder_.string(),
                        {{34000, "users.html"}, {34010, "users.html#add"}},
                        "errors.html",
                        "index.html"});
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a page is read.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    std::filesystem::path folder_;
    os::HelpService help_;
};

TEST_F(HelpFiles, ATopicShowsItsPageAnErrorTheWindowsPageOrTheErrorsPage) {
    struct Case {
        const char* what;
        uint32_t command;
        // The origin is the context of the window that a box was opened over, 0 when there was
        // none.
        int32_t context, origin;
        std::string title, anchor;
    };
    const Case cases[] = {
        {"a window's page", os::helpcmd::Context, 34000, 0, "Users", ""},
        {"a box whose message has a page", os::helpcmd::Context, 34000, 34010, "Users", ""},
        {"a part of a page", os::helpcmd::Context, 34010, 0, "Users", "add"},
        {"an error box over a window with a page", os::helpcmd::Context, 38106, 34010, "Users", "add"},
        {"an error box over a window without one", os::helpcmd::Context, 38106, 31999, "Error messages", ""},
        {"an error box from no window", os::helpcmd::Context, 38106, 0, "Error messages", ""},
        {"the contents", os::helpcmd::Tab, 0, 0, "Contents", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A box's Help asks for its message's page, else the page of the window it came from.
        const int32_t context = help_.BoxContext(c.context, c.origin);
        const os::HelpPage page = help_.PageFor(c.command, context, "Invalid Value", "Enter a value");
        EXPECT_EQ(page.title, c.title);
        EXPECT_EQ(page.anchor, c.anchor);
        // Never the box's own message again, never the folder.
        EXPECT_EQ(page.html.find("Enter a value"), std::string::npos) << page.html;
        EXPECT_EQ(page.html.find(folder_.string()), std::string::npos) << page.html;
    }
    EXPECT_TRUE(help_.HasPage(34010));
    // The errors page is a fallback and does not count as a page of the context.
    EXPECT_FALSE(help_.HasPage(38106));
}

TEST_F(HelpFiles, ALinkNamesAPageOfTheFolderAndARefusedFileIsNamed) {
    // A pipe with no writer: opening it for reading in the usual way would block, and the test
    // would hang instead of failing.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.html").c_str(), 0600), 0);
    // A directory with a page's name, so the ending alone cannot pass for a regular file.
    std::filesystem::create_directory(folder_ / "folder.html");
    struct Case {
        const char* link;
        std::string title, inPage;
    };
    // A refused link still gives a page, under the general help title, with the reason in it. The
    // last two are turned down by their form, as a link may name a file in the folder but no path.
    const Case cases[] = {
        {"users.html#add", "Users", "add"},
        // Opened without waiting for a writer, and refused.
        {"pipe.html", "Vorlane Management Console Help", "'pipe.html' is not a regular file"},
        {"folder.html", "Vorlane Management Console Help", "'folder.html' is not a regular file"},
        {"gone.html", "Vorlane Management Console Help", "'gone.html' does not exist"},
        {"../index.html", "Vorlane Management Console Help", "is not a valid file name"},
        {"/etc/passwd", "Vorlane Management Console Help", "is not a valid file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const os::HelpPage page = help_.PageOfLink(c.link);
        EXPECT_EQ(page.title, c.title);
        EXPECT_NE(page.html.find(c.inPage), std::string::npos) << page.html;
        // The message may repeat the name from the link but must not reveal where the folder lies.
        EXPECT_EQ(page.html.find(folder_.string()), std::string::npos) << page.html;
    }
}

}  // namespace
