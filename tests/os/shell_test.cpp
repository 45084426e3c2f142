/*
 * Checks how the os functions turn links, paths and command lines into argument lists, and how
 * start failures become shellerr results. The ShellTest cases put a recording runner behind
 * ShellOpen and ShellRun, so they compare the recorded argument lists and launch nothing. The
 * runner's startResult stands in for the errno of a failed start and stays set until changed, so
 * the error checks come last in their tests. The PosixProcessRunner tests instead start real
 * programs such as echo, false and sleep.
 */
#include "os/Shell.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "TempDir.h"
#include "os/Process.h"
#include "rt/Strings.h"
#include "support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

class ShellTest : public ::testing::Test {
  protected:
    // The runner is set through a free function and so outlives the fixture object; TearDown has
    // to take it out again.
    void SetUp() override { os::SetProcesses(runner); }
    void TearDown() override { os::SetProcesses(nullptr); }
    std::shared_ptr<os::RecordingProcessRunner> runner = std::make_shared<os::RecordingProcessRunner>();
};

// The fields of a mailto link as a mail client reads them.
std::map<std::string, std::string> MailtoFields(const std::string& link, std::string& address) {
    std::map<std::string, std::string> fields;
    // The link must begin with the seven characters of "mailto:"; substr throws on anything
    // shorter.
    std::string rest = link.substr(7);  // after "mailto:"
    size_t q = rest.find('?');
    address = os::PercentDecode(rest.substr(0, q));
    if (q == std::string::npos) return fields;
    // Splitting comes before decoding: an "&" inside a value is still %26 here, and decoding first
    // would cut the subject "Error report & more?" in two.
    for (const auto& pair : rt::Split(rest.substr(q + 1), "&")) {
        size_t eq = pair.find('=');
        fields[pair.substr(0, eq)] = os::PercentDecode(pair.substr(eq + 1));
    }
    return fields;
}

TEST_F(ShellTest, MailLinkKeepsEveryFieldIntact) {
    const std::string subject = "Error report & more? #1 – Zürich";
    const std::string body = "Line 1 & 2\r\nLine ?=3 #4\n€ 100% ünïcode \"quoted\" +plus";
    const std::string attachment = "/home/me/logs/console log#1.txt";
    std::string link = os::MailtoLink("support+console@example.com", subject, body, attachment);
    EXPECT_EQ(link.find_first_of(" \r\n#\"<>"), std::string::npos) << link;
    EXPECT_EQ(os::ShellOpen(link), os::shellerr::Started);
    // An ASSERT, because the next lines index started[0].
    ASSERT_EQ(runner->started.size(), 1u);
    ASSERT_EQ(runner->started[0], (Args{"xdg-open", link}));  // one argument, no shell in between
    std::string address;
    auto fields = MailtoFields(runner->started[0][1], address);
    EXPECT_EQ(address, "support+console@example.com");
    // The count is checked before the lookups below, since operator[] on a map adds a missing key.
    EXPECT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields["Subject"], subject);
    EXPECT_EQ(fields["Body"], body);
    EXPECT_EQ(fields["Attach"], attachment);
}

TEST_F(ShellTest, MailLinkFieldOrderAndOmissions) {
    EXPECT_EQ(os::MailtoLink("a@b.c", "", "", ""), "mailto:a@b.c");
    EXPECT_EQ(os::MailtoLink("a@b.c", "", "Hi there", ""), "mailto:a@b.c?Body=Hi%20there");
    EXPECT_EQ(os::MailtoLink("a@b.c", "S", "B", ""), "mailto:a@b.c?Subject=S&Body=B");
    EXPECT_EQ(os::MailtoLink("a@b.c", "", "", "/x y"), "mailto:a@b.c?Attach=%2Fx%20y");
    // "?" and "=" in the address are encoded while "@" stays, so an address cannot bring in a
    // field of its own.
    EXPECT_EQ(os::MailtoLink("a@b.c?cc=evil@x", "", "", ""), "mailto:a@b.c%3Fcc%3Devil@x");
}

TEST_F(ShellTest, PercentEncoding) {
    EXPECT_EQ(os::PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(os::PercentEncode("a b&c=d?e#f/g"), "a%20b%26c%3Dd%3Fe%23f%2Fg");
    EXPECT_EQ(os::PercentEncode("\r\n"), "%0D%0A");
    EXPECT_EQ(os::PercentEncode("ü€"), "%C3%BC%E2%82%AC");
    // The second argument lists extra characters to leave as they are.
    EXPECT_EQ(os::PercentEncode("a@b/c", "@/"), "a@b/c");
    // Lower-case hex digits decode too, and a cut-off escape such as "%2" stays as text.
    EXPECT_EQ(os::PercentDecode("%C3%bc%2"), "ü%2");
}

TEST_F(ShellTest, SplitCommandLineTable) {
    // Quotes join text to its neighbours, so a"b c"d is the one argument ab cd. A backslash
    // escapes a quote or a backslash only inside quotes. An empty pair of quotes gives one empty
    // argument, an empty line none.
    struct Case {
        const char* line;
        Args want;
    } cases[] = {
        {"firefox ", {"firefox"}},
        {"  gedit --new-window  ", {"gedit", "--new-window"}},
        {"\"/opt/My App/app\" -x", {"/opt/My App/app", "-x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"say \\\"hi\\\" \\\\ \"", {"say \"hi\" \\ "}},
        {"C:\\path\\app.exe", {"C:\\path\\app.exe"}},  // backslashes outside quotes are plain
        {"echo $HOME `id` ;rm -rf x|y>z", {"echo", "$HOME", "`id`", ";rm", "-rf", "x|y>z"}},
        {"\"\"", {""}},
        {"\"unclosed arg", {"unclosed arg"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(os::SplitCommandLine(c.line), c.want) << c.line;
}

TEST_F(ShellTest, OpenDocumentsAndUrls) {
    TempDir dir;
    TempDir::Write(dir / "-install.log", "x");
    TempDir::Write(dir / "with space.txt", "x");
    EXPECT_EQ(os::ShellOpen((dir / "with space.txt").string()), os::shellerr::Started);
    EXPECT_EQ(os::ShellOpen("http://vexil/?expert=overview&mode=1"), os::shellerr::Started);
    EXPECT_EQ(os::ShellOpen((dir / "missing.txt").string()), os::shellerr::FileNotFound);
    EXPECT_EQ(os::ShellOpen(""), os::shellerr::FileNotFound);
    {
        // The relative name resolves only while the test is in that folder; it is passed on as
        // "./-install.log" so that the opener cannot take the leading dash for an option.
        support::InFolder in(dir.path());
        EXPECT_EQ(os::ShellOpen("-install.log"), os::shellerr::Started);
    }
    // Five calls but three entries: the missing file and the empty string are refused before
    // anything is started.
    EXPECT_EQ(runner->started, (std::vector<Args>{{"xdg-open", (dir / "with space.txt").string()},
                                                  {"xdg-open", "http://vexil/?expert=overview&mode=1"},
                                                  {"xdg-open", "./-install.log"}}));
    runner->startResult = ENOENT;  // no opener installed
    EXPECT_EQ(os::ShellOpen("http://x"), os::shellerr::NoAssociation);
}

TEST_F(ShellTest, RunProgramsWithArgumentsAsGiven) {
    EXPECT_EQ(os::ShellRun("gedit --new-window", {"/var/log/install log.txt"}), os::shellerr::Started);
    EXPECT_EQ(os::ShellRun("firefox ", {"http://vexil/?a=1&b=$(id)"}), os::shellerr::Started);
    EXPECT_EQ(runner->started, (std::vector<Args>{{"gedit", "--new-window", "/var/log/install log.txt"},
                                                  {"firefox", "http://vexil/?a=1&b=$(id)"}}));
    EXPECT_EQ(os::ShellRun("", {"x"}), os::shellerr::FileNotFound);
    runner->startResult = ENOENT;
    // The same ENOENT that ShellOpen reports as NoAssociation means here that the program itself
    // was not found.
    EXPECT_EQ(os::ShellRun(Args{"nosuchprogram"}), os::shellerr::FileNotFound);
    runner->startResult = EACCES;
    EXPECT_EQ(os::ShellRun(Args{"/etc/passwd"}), os::shellerr::AccessDenied);
}

TEST(PosixProcessRunner, ArgumentsReachTheProgramUnsplit) {
    os::PosixProcessRunner r(2000);
    // echo puts one space between its arguments, so the double space survives only if "a  b"
    // arrives as a single argument.
    EXPECT_EQ(r.Capture({"echo", "a  b", "$HOME", ";", "c"}), "a  b $HOME ; c\n");
    EXPECT_EQ(r.Capture({"false"}), std::nullopt);
    EXPECT_EQ(r.Capture({"/nonexistent/program"}), std::nullopt);
    EXPECT_EQ(r.Start({"true"}), 0);
    EXPECT_EQ(r.Start({"/nonexistent/program"}), ENOENT);
    EXPECT_EQ(r.Start({}), ENOENT);
}

TEST(PosixProcessRunner, CaptureStopsAProgramThatDoesNotEnd) {
    os::PosixProcessRunner r(50);
    // Left alone, sleep would end with success, so nullopt shows that the limit given to the
    // constructor cut it short.
    EXPECT_EQ(r.Capture({"sleep", "30"}), std::nullopt);
}

TEST(PosixProcessRunner, ProgramExists) {
    EXPECT_TRUE(os::ProgramExists("sh"));
    EXPECT_TRUE(os::ProgramExists("/bin/sh"));
    EXPECT_FALSE(os::ProgramExists("no-such-program-anywhere"));
    EXPECT_FALSE(os::ProgramExists(""));
}

}  // namespace
