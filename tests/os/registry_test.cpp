/*
 * Covers the registry interface over the key store, the file associations behind the classes root,
 * the expansion of environment variables and the settings functions built on top. The registry
 * tests own a registry with its store, while the settings tests replace the process-wide default
 * store and go through os::Reg(). Registry calls answer with codes and hand out handles that have
 * to be closed, whereas the settings functions raise rt::Error. A fake provider with one file type
 * keeps the results independent of the desktop the tests run on.
 */
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "os/Diagnostics.h"
#include "os/Process.h"
#include "os/Settings.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

namespace regerr = os::regerr;
using os::RegKey;
using os::RegValue;

// Knows just ".html" and its class. The input is lowered first, so the literals compared against
// have to be in lower case, though the returned class keeps its capitals.
struct FakeClasses : os::AssociationProvider {
    std::optional<std::string> FileClass(std::string_view ext) override {
        if (rt::LCase(ext) == ".html") return std::string("OperaHTML.desktop");
        return std::nullopt;
    }
    std::optional<std::string> OpenCommand(std::string_view cls) override {
        if (rt::LCase(cls) == "operahtml.desktop") return std::string("/opt/Opera/opera /nowin /e %u");
        return std::nullopt;
    }
};

class RegistryTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Declared after dir and before reg, since each initializer uses the member above it.
    std::shared_ptr<os::KeyStore> store = std::make_shared<os::KeyStore>(dir / "settings.json");
    os::Registry reg{store, std::make_shared<FakeClasses>()};

    // Reads a text as the console's wrapper does: expandable texts expanded,
    // cut at the first "%" and trimmed.
    std::string ReadText(RegKey key, const std::string& name) {
        RegValue v;
        // Any nonzero code counts as missing.
        if (reg.QueryValue(key, name, v)) return "<none>";
        if (v.type != os::RegType::ExpandString) return v.text;
        std::string e = os::ExpandEnvironmentStrings(v.text);
        // The expanded "/opt/Opera/opera /nowin /e %u" is cut at the "%" and loses the space left
        // at its end, giving "/opt/Opera/opera /nowin /e". Without a "%" find returns npos and the
        // whole text is kept.
        return rt::Trim(e.substr(0, e.find('%')));
    }
};

TEST_F(RegistryTest, OpenCreateReadWriteEnumerate) {
    RegKey k = 0;
    // Creates the missing levels as well. Backslashes separate the keys, so the slash stays part
    // of the last name.
    ASSERT_EQ(reg.CreateKey(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tamsel\\Qor/Management Console",
                            os::KEY_ALL_ACCESS, k),
              regerr::Success);
    EXPECT_FALSE(os::IsPredefinedKey(k));
    // Zero is the mark of no handle, so a successful call must not return it.
    EXPECT_NE(k, 0u);
    EXPECT_EQ(reg.SetValue(k, "url", RegValue::Text("http://vexil/app")), 0);
    EXPECT_EQ(reg.SetValue(k, "", RegValue::Text("")), 0);
    EXPECT_EQ(reg.CloseKey(k), 0);
    // A closed handle is invalid at once, so closing twice is reported.
    EXPECT_EQ(reg.CloseKey(k), regerr::InvalidHandle);

    RegKey r = 0;
    ASSERT_EQ(
        reg.OpenKey(os::HKEY_LOCAL_MACHINE, "software\\tamsel\\QOR/MANAGEMENT CONSOLE", os::KEY_READ, r), 0);
    RegValue v;
    ASSERT_EQ(reg.QueryValue(r, "URL", v), 0);
    EXPECT_EQ(v, RegValue::Text("http://vexil/app"));
    // The size counts the terminating NUL: 16 characters plus 1.
    EXPECT_EQ(v.DataSize(), 17u);
    ASSERT_EQ(reg.QueryValue(r, "", v), 0);
    EXPECT_EQ(v.text, "");
    EXPECT_EQ(reg.QueryValue(r, "missing", v), regerr::FileNotFound);
    std::vector<std::string> names;
    std::string name;
    // Enumeration runs by index until a nonzero code. With two values, indexes 0 and 1 succeed and
    // 2 gives NoMoreItems.
    for (uint32_t i = 0; reg.EnumValue(r, i, name) == 0; ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"url", ""}));
    EXPECT_EQ(reg.EnumValue(r, 2, name), regerr::NoMoreItems);
    // A key opened for reading cannot be written.
    EXPECT_EQ(reg.SetValue(r, "url", RegValue::Text("x")), regerr::AccessDenied);
    EXPECT_EQ(reg.DeleteValue(r, "url"), regerr::AccessDenied);
    reg.CloseKey(r);

    RegKey sw = 0;
    // The levels in between were made by the one CreateKey call above, so Software lists a single
    // subkey.
    ASSERT_EQ(reg.OpenKey(os::HKEY_LOCAL_MACHINE, "Software", os::KEY_READ, sw), 0);
    ASSERT_EQ(reg.EnumKey(sw, 0, name), 0);
    EXPECT_EQ(name, "Tamsel");
    EXPECT_EQ(reg.EnumKey(sw, 1, name), regerr::NoMoreItems);
    reg.CloseKey(sw);
    // The three handles were closed, so a count above zero would mean that a call leaked one.
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST_F(RegistryTest, FailuresAreCodesNotExceptions) {
    // Starts nonzero so that the check below proves a failed open resets the handle.
    RegKey k = 99;
    EXPECT_EQ(reg.OpenKey(os::HKEY_CURRENT_USER, "No\\Such\\Key", os::KEY_READ, k), regerr::FileNotFound);
    EXPECT_EQ(k, 0u);
    RegValue v;
    EXPECT_EQ(reg.QueryValue(0, "x", v), regerr::InvalidHandle);
    EXPECT_EQ(reg.OpenKey(0x1234, "x", os::KEY_READ, k), regerr::InvalidHandle);
    EXPECT_EQ(reg.CloseKey(os::HKEY_CLASSES_ROOT), 0);  // root keys are never closed
    EXPECT_EQ(reg.CloseKey(os::HKEY_CURRENT_USER), 0);
    // A name that is too long is told apart from one that is merely not found.
    EXPECT_EQ(reg.OpenKey(os::HKEY_CURRENT_USER, std::string(300, 'x'), os::KEY_READ, k),
              regerr::InvalidParameter);

    RegKey a = 0, b = 0;
    // Opens B before its parent, so b is still open when B is deleted through a.
    reg.CreateKey(os::HKEY_CURRENT_USER, "A\\B", os::KEY_ALL_ACCESS, b);
    reg.OpenKey(os::HKEY_CURRENT_USER, "A", os::KEY_ALL_ACCESS, a);
    // An empty subkey name means the key of the handle itself.
    EXPECT_EQ(reg.DeleteKey(a, ""), regerr::AccessDenied);  // still has B
    EXPECT_EQ(reg.DeleteKey(a, "B"), 0);
    // The handle of a deleted key stays valid but finds its key gone.
    EXPECT_EQ(reg.SetValue(b, "x", RegValue::Text("1")), regerr::KeyDeleted);
    EXPECT_EQ(reg.QueryValue(b, "x", v), regerr::KeyDeleted);
    // Looking the name up again from the living parent gives FileNotFound, while the old handle b
    // gives KeyDeleted.
    EXPECT_EQ(reg.DeleteKey(a, "B"), regerr::FileNotFound);
    EXPECT_EQ(reg.DeleteKey(a, ""), 0);  // the key itself
    // With an empty name this would be the root key itself, which cannot be deleted.
    EXPECT_EQ(reg.DeleteKey(os::HKEY_CURRENT_USER, ""), regerr::AccessDenied);
    // A handle without the right to create subkeys.
    RegKey ro = 0;
    // The requested access limits the handle and not the creation: C is made, but nothing can be
    // created below it through ro.
    reg.CreateKey(os::HKEY_CURRENT_USER, "C", os::KEY_READ, ro);
    EXPECT_EQ(reg.CreateKey(ro, "D", os::KEY_ALL_ACCESS, k), regerr::AccessDenied);
    reg.CloseKey(a);
    // The handle of a deleted key still has to be closed, or the count below would not reach zero.
    reg.CloseKey(b);
    reg.CloseKey(ro);
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

// This root is answered by the association provider and not by the store, so its keys exist
// without having been created and refuse every change tried here.
TEST_F(RegistryTest, ClassesRootIsTheDesktopsReadOnlyView) {
    RegKey ext = 0, cmd = 0;
    ASSERT_EQ(reg.OpenKey(os::HKEY_CLASSES_ROOT, ".html", os::KEY_READ, ext), 0);
    RegValue v;
    ASSERT_EQ(reg.QueryValue(ext, "", v), 0);
    EXPECT_EQ(v, RegValue::Text("OperaHTML.desktop"));
    // The lookup takes two steps: the default value of ".html" names the class, and the command is
    // then found below that class.
    ASSERT_EQ(reg.OpenKey(os::HKEY_CLASSES_ROOT, v.text + "\\shell\\open\\command", os::KEY_READ, cmd), 0);
    ASSERT_EQ(reg.QueryValue(cmd, "", v), 0);
    EXPECT_EQ(v.type, os::RegType::ExpandString);
    EXPECT_EQ(ReadText(cmd, ""), "/opt/Opera/opera /nowin /e");
    std::string name;
    // The default value is enumerated under an empty name.
    EXPECT_EQ(reg.EnumValue(cmd, 0, name), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(reg.SetValue(ext, "", RegValue::Text("x")), regerr::AccessDenied);
    RegKey created = 0;
    EXPECT_EQ(reg.CreateKey(os::HKEY_CLASSES_ROOT, ".new", os::KEY_ALL_ACCESS, created),
              regerr::AccessDenied);
    EXPECT_EQ(reg.DeleteKey(os::HKEY_CLASSES_ROOT, ".html"), regerr::AccessDenied);
    RegKey k = 0;
    EXPECT_EQ(reg.OpenKey(os::HKEY_CLASSES_ROOT, ".txt", os::KEY_READ, k), regerr::FileNotFound);
    // The class exists but has no "edit" below shell; as the enumeration further down shows,
    // "open" is the first entry there.
    EXPECT_EQ(reg.OpenKey(os::HKEY_CLASSES_ROOT, "OperaHTML.desktop\\shell\\edit", os::KEY_READ, k),
              regerr::FileNotFound);
    RegKey shell = 0;
    ASSERT_EQ(reg.OpenKey(os::HKEY_CLASSES_ROOT, "operahtml.desktop\\SHELL", os::KEY_READ, shell), 0);
    ASSERT_EQ(reg.EnumKey(shell, 0, name), 0);
    EXPECT_EQ(name, "open");
    EXPECT_EQ(reg.OpenKey(os::HKEY_DYN_DATA, "x", os::KEY_READ, k), regerr::FileNotFound);
    for (RegKey h : {ext, cmd, shell}) reg.CloseKey(h);
}

// Needs no xdg-mime on the machine: the process recorder plays its answers, and the .desktop files
// lie in a temporary data folder.
TEST(DesktopAssociations, AsksXdgMimeAndReadsTheDesktopFile) {
    TempDir dir;
    // The action group comes first with an Exec of its own, so a reader that took the first Exec
    // in the file would return "wrong".
    TempDir::Write(dir / "applications/firefox-esr.desktop",
                   "[Desktop Action new]\nExec=wrong\n[Desktop "
                   "Entry]\nName=Firefox\nExec=/usr/lib/firefox-esr/firefox-esr %u\n");
    TempDir::Write(dir / "applications/org/gnome/TextEditor.desktop", "x");
    // The file gets a backslash and an s, the desktop entry escape for a space, which the expected
    // command below shows as a real one.
    TempDir::Write(dir / "applications/gedit.desktop", "[Desktop Entry]\nExec=gedit\\s--new-window %U\n");
    // A program of the terminal's, whose window would be the console's own output.
    TempDir::Write(dir / "applications/vim.desktop", "[Desktop Entry]\nExec=vim %F\nTerminal=true\n");
    // Terminal stands before Exec here and after it in the vim entry, so the order of the two must
    // not matter.
    TempDir::Write(dir / "applications/mc.desktop", "[Desktop Entry]\nTerminal=false\nExec=mcedit %F\n");
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string keep = saved ? saved : "";
    // Desktop files are looked up in the applications folder below this path.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);

    auto runner = std::make_shared<os::RecordingProcessRunner>();
    // Answers by the last argument, the MIME type. The line break imitates a program's output and
    // has to be removed before the name is used.
    runner->answer = [](const std::vector<std::string>& argv) -> std::optional<std::string> {
        if (argv.back() == "text/html") return "firefox-esr.desktop\n";
        if (argv.back() == "text/plain") return "gedit.desktop\n";
        return std::nullopt;
    };
    os::SetProcesses(runner);
    os::DesktopAssociations desk;
    EXPECT_EQ(desk.FileClass(".HTML"), "firefox-esr.desktop");
    // The ".HTML" in capitals was still mapped to text/html.
    EXPECT_EQ(runner->captured.back(),
              (std::vector<std::string>{"xdg-mime", "query", "default", "text/html"}));
    EXPECT_EQ(desk.FileClass(".txt"), "gedit.desktop");
    EXPECT_EQ(desk.FileClass(".exe"), std::nullopt);  // not a type asked about
    // Still two after ".exe", so an extension without a known type starts no process.
    EXPECT_EQ(runner->captured.size(), 2u);
    EXPECT_EQ(desk.OpenCommand("firefox-esr.desktop"), "/usr/lib/firefox-esr/firefox-esr %u");
    EXPECT_EQ(desk.OpenCommand("gedit.desktop"), "gedit --new-window %U");
    EXPECT_EQ(desk.OpenCommand("missing.desktop"), std::nullopt);
    EXPECT_EQ(desk.OpenCommand("vim.desktop"), std::nullopt);
    EXPECT_EQ(desk.OpenCommand("mc.desktop"), "mcedit %F");
    // The first name would lead to the gedit file that does exist, so it has to be refused for its
    // form and not because nothing is found. The others lack the suffix, lack a name or contain a
    // slash.
    for (const char* bad : {"../applications/gedit.desktop", "gedit", ".desktop", "a/b.desktop"})
        EXPECT_EQ(desk.OpenCommand(bad), std::nullopt) << bad;
    runner->answer = nullptr;  // xdg-mime fails
    EXPECT_EQ(desk.FileClass(".html"), std::nullopt);
    os::SetProcesses(nullptr);
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Just a set variable between two percent signs is replaced; everything else stays as written. In
// the fifth case the first name is unset, so its closing "%" is free to open the next one, and
// %VORLANE_TEST_ROOT% becomes /opt/app.
TEST(ExpandEnvironmentStrings, Table) {
    setenv("VORLANE_TEST_ROOT", "/opt/app", 1);
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"%VORLANE_TEST_ROOT%/bin/app %1", "/opt/app/bin/app %1"},
        {"%VORLANE_NOT_SET_ANYWHERE%", "%VORLANE_NOT_SET_ANYWHERE%"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"a%VORLANE_NOT_SET_ANYWHERE%VORLANE_TEST_ROOT%", "a%VORLANE_NOT_SET_ANYWHERE/opt/app"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(os::ExpandEnvironmentStrings(c.in), c.want) << c.in;
    unsetenv("VORLANE_TEST_ROOT");
}

// The default store and provider are process-wide, so they are replaced for each test over a file
// of its own.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        os::SetDefaultStore(std::make_shared<os::KeyStore>(file));
        os::SetDefaultAssociations(std::make_shared<FakeClasses>());
    }
    void TearDown() override {
        // An in-memory store takes over before the temporary folder goes away, so later code does
        // not save into it.
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        os::SetDefaultAssociations(nullptr);
    }
    // Gives the number of a raised rt::Error, or 0 if the call went through.
    int32_t ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::Error& e) {
            return e.Number();
        }
        return 0;
    }
    TempDir dir;
    std::filesystem::path file = dir / "settings.json";
};

// The backslash makes this two keys, WindowStates below the application's key; the slash does not
// split.
constexpr const char* kApp = "Qor/Management Console\\WindowStates";

TEST_F(SettingsTest, SavedSettingReadsBackThroughTheRegistryPath) {
    // The value is the path text itself, which shows that slashes and backslashes in data are left
    // alone.
    os::SaveSetting(kApp, "Test", "Test", kApp);
    RegKey k = 0;
    ASSERT_EQ(os::Reg().OpenKey(os::HKEY_CURRENT_USER,
                                std::string(os::kAppSettingsKey) + "\\" + kApp + "\\Test", os::KEY_READ, k),
              regerr::Success);
    RegValue v;
    ASSERT_EQ(os::Reg().QueryValue(k, "Test", v), 0);
    EXPECT_EQ(v, RegValue::Text(kApp));
    os::Reg().CloseKey(k);
    os::DeleteSetting(kApp, "Test");
    // Spells the path out instead of using kAppSettingsKey, which pins the place where settings
    // are kept.
    EXPECT_EQ(os::Reg().OpenKey(os::HKEY_CURRENT_USER,
                                "Software\\Program Settings\\Qor/Management Console\\WindowStates\\Test",
                                os::KEY_READ, k),
              regerr::FileNotFound);
    // The application's own keys stay.
    EXPECT_EQ(os::Reg().OpenKey(os::HKEY_CURRENT_USER,
                                "Software\\Program Settings\\Qor/Management Console\\WindowStates",
                                os::KEY_READ, k),
              0);
    os::Reg().CloseKey(k);
}

// One section taken through its life: defaults, overwriting, listing, deleting, errors and a
// restart.
TEST_F(SettingsTest, ValuesDefaultsAndDeletion) {
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Left", "5715"), "5715");
    // Without a default argument a missing setting reads as an empty text.
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Left"), "");
    os::SaveSetting(kApp, "frmMain", "Left", "120");
    os::SaveSetting(kApp, "frmMain", "Top", "-45");
    os::SaveSetting(kApp, "frmMain", "left", "130");  // keys ignore case
    EXPECT_EQ(os::GetSetting(kApp, "FRMMAIN", "LEFT", "0"), "130");
    // Two entries and not three: "left" overwrote "Left", which keeps its first spelling and
    // place.
    EXPECT_EQ(os::GetAllSettings(kApp, "frmMain"),
              (std::vector<std::pair<std::string, std::string>>{{"Left", "130"}, {"Top", "-45"}}));
    EXPECT_TRUE(os::GetAllSettings(kApp, "none").empty());
    // A number value set through the registry reads as its text.
    RegKey k = 0;
    // The key exists already, so this call just opens it, here for writing.
    os::Reg().CreateKey(os::HKEY_CURRENT_USER, std::string(os::kAppSettingsKey) + "\\" + kApp + "\\frmMain",
                        os::KEY_WRITE, k);
    os::Reg().SetValue(k, "State", RegValue::DWord(2));
    os::Reg().CloseKey(k);
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "State", "0"), "2");

    os::DeleteSetting(kApp, "frmMain", "Top");
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Top", "d"), "d");
    // Top was deleted above, so deleting it again raises an error, whereas reading it just gave
    // the default.
    EXPECT_EQ(ErrorOf([] { os::DeleteSetting(kApp, "frmMain", "Top"); }), 5);
    EXPECT_EQ(ErrorOf([] { os::DeleteSetting(kApp, "nosection"); }), 5);
    EXPECT_EQ(ErrorOf([] { os::SaveSetting(kApp, "frmMain", "", "x"); }), 5);
    EXPECT_EQ(ErrorOf([] { os::SaveSetting("", "frmMain", "k", "x"); }), 5);
    // A lone backslash splits into no names, so such a section would name no key and is refused,
    // as the empty key and empty application are.
    EXPECT_EQ(ErrorOf([] { os::SaveSetting(kApp, "\\", "k", "x"); }), 5);

    // They are there at the next start.
    os::SetDefaultStore(std::make_shared<os::KeyStore>(file));
    // The new store was built from the same file, so "130" must have been saved and not merely
    // kept in memory.
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Left", "0"), "130");
    // Names just the upper key, and the window settings below it go too.
    os::DeleteSetting("Qor/Management Console");
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Left", "0"), "0");
}

TEST_F(SettingsTest, UnwritableStoreRaises75) {
    TempDir::Write(dir / "blocker", "x");
    // Swallows the report of the failed save. It is installed before the store is used and removed
    // at the end.
    os::SetDiagnosticSink([](const std::string&) {});
    os::SetDefaultStore(std::make_shared<os::KeyStore>(dir / "blocker/settings.json"));
    EXPECT_EQ(ErrorOf([] { os::SaveSetting(kApp, "frmMain", "Left", "1"); }), 75);
    // The failed save must not leave "1" readable, so the default comes back.
    EXPECT_EQ(os::GetSetting(kApp, "frmMain", "Left", "none"), "none");
    os::SetDiagnosticSink(nullptr);
}

// Shows that os::Reg() picks up the provider set by SetUp, without a registry of the test's own.
TEST_F(SettingsTest, RegistryUsesTheDefaultStoreAndProvider) {
    RegKey k = 0;
    ASSERT_EQ(os::Reg().OpenKey(os::HKEY_CLASSES_ROOT, ".html", os::KEY_READ, k), 0);
    RegValue v;
    os::Reg().QueryValue(k, "", v);
    EXPECT_EQ(v.text, "OperaHTML.desktop");
    os::Reg().CloseKey(k);
}

}  // namespace
