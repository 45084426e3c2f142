// The registry key wrapper, the default browser and editor, mail links and the
// shell's error texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/Shell.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "core/frmTextFile.h"
#include "os/Process.h"
#include "os/Registry.h"
#include "support/Environment.h"
#include "support/TempDir.h"
#include "ui/UI.h"

namespace {

using Names = std::vector<std::string>;

// The desktop's associations as a test sets them: extension -> class, class -> command.
struct FakeAssociations : os::AssociationProvider {
    // The maps are public so that a test can fill them directly. A name that is not in them gives
    // nullopt, which stands for a missing association and differs from an empty command.
    std::map<std::string, std::string> classes, commands;
    std::optional<std::string> FileClass(std::string_view extension) override {
        // The map is searched with a std::string key, so the view has to be copied into one first.
        auto it = classes.find(std::string(extension));
        return it == classes.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> OpenCommand(std::string_view className) override {
        auto it = commands.find(std::string(className));
        return it == commands.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class RegistryShellTest : public ::testing::Test {
  protected:
    // Each test gets its own key store, associations and process runner, so keys written by one
    // test do not reach the next and starts are recorded for inspection. The runner is kept in a
    // member because tests read its list of started commands.
    void SetUp() override {
        ui::ResetAll();
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        associations = std::make_shared<FakeAssociations>();
        os::SetDefaultAssociations(associations);
        runner = std::make_shared<os::RecordingProcessRunner>();
        os::SetProcesses(runner);
        machine.Handle(os::HKEY_LOCAL_MACHINE);
    }
    // The fixture's objects are taken out of the global settings again. The machine wrapper
    // outlives this call, but it holds only a root key, which needs no closing.
    void TearDown() override {
        os::SetProcesses(nullptr);
        os::SetDefaultAssociations(nullptr);
        os::SetDefaultStore(nullptr);
        ui::ResetAll();
    }
    // Gives the texts of the message boxes shown so far, in order. An empty list means that an
    // operation ran silently.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> r;
        for (const auto& b : ui::headless().MsgBoxes()) r.push_back(b.request.prompt);
        return r;
    }

    std::shared_ptr<FakeAssociations> associations;
    std::shared_ptr<os::RecordingProcessRunner> runner;
    clsRegistryKeyVrdgui machine;
};

// ---------------------------------------------------------------- registry wrapper

TEST_F(RegistryShellTest, CreateWriteReadEnumerateDelete) {
    // One call creates the whole path below the machine root and returns a wrapper for the last
    // key.
    auto product = machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_ALL_ACCESS);
    ASSERT_NE(product->Handle(), 0u);
    product->SetValue("url", rt::Variant("http://vexil/app"));
    // An empty name addresses the key's default value. Its empty text must read back as a text,
    // while a value that does not exist reads as an Empty variant.
    product->SetValue("", rt::Variant(""));
    product->SetValue("number", rt::Variant(int32_t{5}));  // not a text: not written
    EXPECT_EQ(product->Value("url"), rt::Variant("http://vexil/app"));
    EXPECT_EQ(product->Value(""), rt::Variant(""));
    // The number was not written, so it reads just like a name that was never set, and it is
    // absent from the list of values below.
    EXPECT_TRUE(product->Value("number").IsEmpty());
    EXPECT_TRUE(product->Value("missing").IsEmpty());
    EXPECT_EQ(product->Values(), (Names{"url", ""}));

    // The subkeys are created as b, a but listed as a, b, while the values above came back in the
    // order they were written.
    product->CreateKey("b", os::KEY_ALL_ACCESS);
    product->CreateKey("a", os::KEY_ALL_ACCESS);
    EXPECT_EQ(product->Keys(), (Names{"a", "b"}));
    // An open key without subkeys gives an empty list. That differs from the nullopt a wrapper
    // without a key gives.
    auto leaf = product->OpenKey("a", os::KEY_READ);
    ASSERT_NE(leaf->Handle(), 0u);
    EXPECT_EQ(leaf->Keys(), Names{});

    product->DeleteKey("a");
    EXPECT_EQ(product->Keys(), Names{"b"});
    product->DeleteValue("url");
    EXPECT_TRUE(product->Value("url").IsEmpty());
    // None of the steps so far, including reads of missing values, may show a message.
    EXPECT_TRUE(Prompts().empty());

    // Another wrapper finds what was written.
    auto again = machine.OpenKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_READ);
    EXPECT_EQ(again->Values(), Names{""});
}

TEST_F(RegistryShellTest, FailuresAndTheirMessages) {
    // A failed open still returns a wrapper, so callers can use the result without a null check.
    // Its handle is 0, and the failure has been told once in a message box.
    auto missing = machine.OpenKey("SOFTWARE\\Nowhere", os::KEY_READ);
    EXPECT_EQ(missing->Handle(), 0u);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 1u);
    const auto& box39 = ui::headless().MsgBoxes()[0].request;
    EXPECT_EQ(box39.prompt, "Unable to open key 'SOFTWARE\\Nowhere' in registry.");
    EXPECT_EQ(box39.title, "Vorlane Management Console Registry Module");
    // The flags hold more than the help button, so only that bit is tested.
    EXPECT_TRUE(box39.buttons & ui::vbMsgBoxHelpButton);
    // A wrapper without a key reads nothing, lists nothing and tells nothing more.
    EXPECT_TRUE(missing->Value("").IsEmpty());
    EXPECT_EQ(missing->Keys(), std::nullopt);
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 1u);
    // Creating a key below a wrapper without a key gives another wrapper with handle 0. The total
    // of two boxes further down shows that this step adds no message.
    EXPECT_EQ(missing->CreateKey("x", os::KEY_ALL_ACCESS)->Handle(), 0u);

    // A key with neither subkeys nor values answers differently for the two: Keys gives an empty
    // list, while Values gives nullopt and shows a message.
    auto empty = machine.CreateKey("SOFTWARE\\Empty", os::KEY_ALL_ACCESS);
    EXPECT_EQ(empty->Keys(), Names{});
    EXPECT_EQ(empty->Values(), std::nullopt);
    ASSERT_EQ(ui::headless().MsgBoxes().size(), 2u);
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.prompt, "Unable to select Value(s) in registry.");
    EXPECT_EQ(ui::headless().MsgBoxes()[1].request.title, "Vorlane Management Console Registry Module");

    // Refusals of the system are not raised and not told.
    auto readOnly = machine.OpenKey("SOFTWARE\\Empty", os::KEY_READ);
    readOnly->SetValue("x", rt::Variant("y"));
    readOnly->DeleteValue("x");
    readOnly->DeleteKey("nothing");
    EXPECT_TRUE(empty->Value("x").IsEmpty());
    EXPECT_EQ(ui::headless().MsgBoxes().size(), 2u);
}

TEST_F(RegistryShellTest, ValuesByType) {
    // The variable is set only while this object lives, so the expandable values below have a
    // known directory to expand to.
    support::ScopedEnv wrapperDir{{"VORLANE_WRAPPER_DIR", "/opt/vorlane"}};
    auto key = machine.CreateKey("SOFTWARE\\Types", os::KEY_ALL_ACCESS);
    // Plain text is returned as stored, outer spaces and %1 included. Expandable text has its
    // variables replaced, a trailing %1 dropped and outer spaces trimmed, and an unknown variable
    // makes the whole result "" rather than "/x". A number comes back as an integer, 0x1A as 26.
    // Text of 1023 characters is still read, but 1024 gives an Empty variant.
    const struct {
        const char* name;
        os::RegValue stored;
        rt::Variant read;
    } cases[] = {
        {"text", os::RegValue::Text("  kept as is %1 "), rt::Variant("  kept as is %1 ")},
        {"command", os::RegValue::Expandable("%VORLANE_WRAPPER_DIR%/bin/prog %1"),
         rt::Variant("/opt/vorlane/bin/prog")},
        {"plain", os::RegValue::Expandable("  %VORLANE_WRAPPER_DIR%/bin/prog  "),
         rt::Variant("/opt/vorlane/bin/prog")},
        {"unknown", os::RegValue::Expandable("%VORLANE_NO_SUCH_VAR%/x"), rt::Variant("")},
        {"empty", os::RegValue::Text(""), rt::Variant("")},
        {"dword", os::RegValue::DWord(0x1A), rt::Variant(int32_t{26})},
        {"large", os::RegValue::Text(std::string(1024, 'x')), rt::Variant()},
        {"fits", os::RegValue::Text(std::string(1023, 'x')), rt::Variant(std::string(1023, 'x'))},
    };
    // The values are stored through the registry directly, because the wrapper writes texts only
    // and could not produce the expandable and numeric ones. A result of 0 means success, and a
    // failed write stops the test before anything is read.
    for (const auto& c : cases) ASSERT_EQ(os::Reg().SetValue(key->Handle(), c.name, c.stored), 0) << c.name;
    for (const auto& c : cases) EXPECT_EQ(key->Value(c.name), c.read) << c.name;
}

TEST_F(RegistryShellTest, HandlesAreClosedByTheirWrapper) {
    // The open handles are counted relative to this start, so the test does not depend on what is
    // already open.
    const size_t before = os::Reg().OpenHandleCount();
    {
        // The inner scope ends the life of all wrappers made in it, so the count after it shows
        // whether each gave its handle back.
        clsRegistryKeyVrdgui root;
        root.Handle(os::HKEY_CLASSES_ROOT);
        root.Handle(os::HKEY_CURRENT_USER);  // root keys are never closed
        EXPECT_EQ(os::Reg().OpenHandleCount(), before);
        auto child = root.CreateKey("Software\\Test", os::KEY_ALL_ACCESS);
        EXPECT_EQ(os::Reg().OpenHandleCount(), before + 1);
        // For a moment both child and grandchild are open. Resetting the child closes its own
        // handle only, so the count falls back to one above the start while the grandchild can
        // still write and read.
        auto grandchild = child->CreateKey("deeper", os::KEY_ALL_ACCESS);
        child.reset();  // a subkey's wrapper does not need its parent
        grandchild->SetValue("v", rt::Variant("w"));
        EXPECT_EQ(grandchild->Value("v"), rt::Variant("w"));
        EXPECT_EQ(os::Reg().OpenHandleCount(), before + 1);
        // Setting another handle closes the one opened before.
        auto other = root.OpenKey("Software", os::KEY_READ);
        // The old handle is saved before it is replaced. Closing it by hand must then fail with
        // InvalidHandle, which proves that the wrapper has already closed it.
        os::RegKey h = other->Handle();
        other->Handle(os::HKEY_LOCAL_MACHINE);
        EXPECT_EQ(os::Reg().CloseKey(h), os::regerr::InvalidHandle);
    }
    EXPECT_EQ(os::Reg().OpenHandleCount(), before);
}

// ---------------------------------------------------------------- browser and editor

TEST_F(RegistryShellTest, DefaultBrowserAndEditor) {
    // The placeholder %u or %U is removed but the space before it stays, so the first command
    // keeps a trailing space. In the last two rows the command is also put in lower case and loses
    // /nowin and /e, whatever the case of the class name. Leading spaces go, but inner ones are
    // not collapsed: three remain before --private.
    const struct {
        const char* cls;
        const char* command;
        const char* browser;
    } cases[] = {
        {"firefox.desktop", "firefox %u", "firefox "},
        {"OperaHTML.desktop", "/opt/Opera/opera /nowin /e %u", "/opt/opera/opera "},
        {"OPERA.desktop", "  Opera /E /nowin --private %U", "opera   --private "},
    };
    for (const auto& c : cases) {
        associations->classes = {{".html", c.cls}};
        associations->commands = {{c.cls, c.command}};
        // The changed maps are handed over again before each lookup, so every row works with its
        // own associations.
        os::SetDefaultAssociations(associations);
        EXPECT_EQ(PublicsVrdgui::GetDefaultBrowser(), c.browser) << c.cls;
    }
    associations->classes = {{".txt", "org.gnome.gedit.desktop"}};
    associations->commands = {{"org.gnome.gedit.desktop", "gedit %U"}};
    os::SetDefaultAssociations(associations);
    // The editor's command loses its trailing space along with the placeholder, unlike the
    // browser's.
    EXPECT_EQ(PublicsVrdgui::GetDefaultTextEditor(), "gedit");
    EXPECT_TRUE(Prompts().empty());

    // No association: "" and the key that could not be opened is named.
    EXPECT_EQ(PublicsVrdgui::GetDefaultBrowser(), "");
    EXPECT_EQ(Prompts(), Names{"Unable to open key '.html' in registry."});
}

TEST_F(RegistryShellTest, DocumentsAreOpenedAsOneArgument) {
    // The address holds quotes, spaces and a semicolon, which a shell would split or interpret. It
    // must arrive unchanged as a single argument.
    const std::string url = "http://vexil/report?a=1&b=\"x\"; rm -rf ~";
    // Results follow the ShellExecute convention, where a value above 32 means success.
    EXPECT_GT(PublicsVrdgui::OpenInDefaultBrowser(url), 32);
    ASSERT_EQ(runner->started.size(), 1u);
    EXPECT_EQ(runner->started[0], (Names{"xdg-open", url}));

    associations->classes = {{".txt", "gedit.desktop"}};
    // The quotes around the program are removed, --new-window stays an argument of its own, and %U
    // gives way to the document. The file name with its space and $() again has to be one
    // argument.
    associations->commands = {{"gedit.desktop", "\"/usr/bin/gedit\" --new-window %U"}};
    os::SetDefaultAssociations(associations);
    const std::string log = "/tmp/install log; $(whoami).txt";
    EXPECT_GT(PublicsVrdgui::OpenInDefaultTextEditor(log), 32);
    ASSERT_EQ(runner->started.size(), 2u);
    EXPECT_EQ(runner->started[1], (Names{"/usr/bin/gedit", "--new-window", log}));

    // Without an editor the console's own read-only window shows the document; nothing is started.
    associations->classes.clear();
    os::SetDefaultAssociations(associations);
    support::TempDir dir("vorlane-wrapper");
    auto file = dir / "install.log";
    support::TempDir::Write(file, "log");
    std::string shown;
    // The script has to be registered before the call, because it runs while the modal window is
    // open. It copies the displayed text out and then presses Enter.
    ui::headless().ScriptModal("frmTextFile", [&](ui::Form& f) {
        shown = static_cast<frmTextFile&>(f).Texts[frmTextFile::TextContent].Text();
        f.UserPressEnter();
    });
    // Showing the document in the console's own window also counts as success, and the list of
    // started programs keeps its two earlier entries.
    EXPECT_GT(PublicsVrdgui::OpenInDefaultTextEditor(file.string()), 32);
    EXPECT_EQ(shown, "log");
    EXPECT_EQ(runner->started.size(), 2u);
}

// ---------------------------------------------------------------- mail links

TEST_F(RegistryShellTest, MailLinksEncodeTheirFields) {
    // Empty fields are left out. The first field present follows a question mark and later ones an
    // ampersand, in the order Subject, Body, Attach. Reserved characters are percent-encoded: an
    // "&" in a subject becomes %26, as it would otherwise begin a new field, and a line break
    // becomes %0D%0A.
    const struct {
        const char* subject;
        const char* body;
        const char* attachment;
        const char* link;
    } cases[] = {
        {"", "", "", "mailto:support@vorlane.example"},
        {"", "Body only", "", "mailto:support@vorlane.example?Body=Body%20only"},
        {"Hi & bye?", "", "", "mailto:support@vorlane.example?Subject=Hi%20%26%20bye%3F"},
        {"S", "line 1\r\nline 2 #3", "/tmp/a b.log",
         "mailto:support@vorlane.example?Subject=S&Body=line%201%0D%0Aline%202%20%233&Attach=%2Ftmp%2Fa%20b."
         "log"},
        {"", "", "C:\\x\"y", "mailto:support@vorlane.example?Attach=C%3A%5Cx%22y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PublicsVrdgui::MailToLink("support@vorlane.example", c.subject, c.body, c.attachment),
                  c.link);
        // The record is emptied for each row, so the single start found below belongs to this row.
        runner->started.clear();
        // Sending must pass on exactly the link that MailToLink builds, as one argument to
        // xdg-open.
        PublicsVrdgui::SendMailTo("support@vorlane.example", c.subject, c.body, c.attachment);
        ASSERT_EQ(runner->started.size(), 1u);
        EXPECT_EQ(runner->started[0], (Names{"xdg-open", c.link}));
    }
}

TEST_F(RegistryShellTest, ShellErrorTexts) {
    // Codes up to 32 are failures. Those with a text of their own come first, followed by gaps
    // such as 1, 4, 25 and the negative -1, which share one general text. From 33 on the call
    // succeeded and the text is empty.
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "The operating system is out of memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .exe file is invalid (non-Win32\u00ae .exe or error in .exe image)."},
        {26, "A sharing violation occurred."},
        {27, "The file name association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {31,
         "There is no application associated with the given file name extension. This error will also be "
         "returned "
         "if you attempt to print a file that is not printable."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Function ShellExecute returns the unreference error."},
        {4, "Function ShellExecute returns the unreference error."},
        {25, "Function ShellExecute returns the unreference error."},
        {-1, "Function ShellExecute returns the unreference error."},
        {33, ""},
        {42, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PublicsVrdgui::ShellExecuteErrMsg(c.code), c.text) << c.code;
}

TEST_F(RegistryShellTest, VersionAndMailSubjects) {
    // The version number also appears in the subjects, so a new version changes all three
    // expectations. Only 1 and 2 select a subject, and the numbers on either side give an empty
    // text.
    EXPECT_EQ(PublicsVrdgui::GetVersionNumber(), "7.0");
    EXPECT_EQ(PublicsVrdgui::GetMailSubject(1), "Request information Vorlane Security Manager v7.0");
    EXPECT_EQ(PublicsVrdgui::GetMailSubject(2), "Error report Vorlane Management Console v7.0");
    EXPECT_EQ(PublicsVrdgui::GetMailSubject(3), "");
    EXPECT_EQ(PublicsVrdgui::GetMailSubject(0), "");
}

}  // namespace
