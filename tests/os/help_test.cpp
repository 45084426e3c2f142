// Help pages: a topic shows its title and the asking window's text, the
// contents lists the topics shown; no page names the help file.
#include "os/Help.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpPages, ATopicShowsItsTitleAndTextAndNeverTheHelpFile) {
    os::HelpService help;
    help.RememberTopic({33010, "Add GEM Database", "Name:\nSize (MB):"});
    struct Case {
        const char* what;
        uint32_t command;
        int32_t context;
        std::string title, text;
        std::string shownTitle;
        std::vector<std::string> inPage;
    };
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
        EXPECT_EQ(page.html.find(".hlp"), std::string::npos);
    }
    // The latest title and text of a context replace the earlier.
    help.RememberTopic({33010, "Add GEM Database", "Path:"});
    help.RememberTopic({0, "no context", "ignored"});
    ASSERT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.Topics()[0].text, "Path:");
}

}  // namespace
