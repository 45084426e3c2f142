// The reporting product's link: the base URL read from the machine-wide
// settings, the database name percent-encoded, one argument to the opener.
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "AuditTest.h"
#include "contracts/Reporting.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "os/Process.h"
#include "os/Registry.h"

namespace {

using Args = std::vector<std::string>;

// A modal form that exists just to be shown: its name "frmGetUrl" is what ScriptModal looks for in
// WhatStopsTheLink, so the two strings must stay equal.
class FakeGetUrl : public ui::FormClass<FakeGetUrl> {
  public:
    FakeGetUrl() : FormClass("frmGetUrl") {}
};

// Registry levels are separated by backslashes, so "Qor/Management Console" is a single key name.
// Product() spells the same path out again; change both together, or the "no key" case deletes a
// key other than the one Product() makes.
constexpr const char* kProductKey = "SOFTWARE\\Tamsel\\Qor/Management Console";

class LinkTest : public audittest::AuditTest {
  protected:
    // The recorder goes in after the base set-up and is new for each test, so neither the started
    // list nor a startResult set by one test reaches the next.
    void SetUp() override {
        AuditTest::SetUp();
        runner = std::make_shared<os::RecordingProcessRunner>();
        os::SetProcesses(runner);
    }
    // Window registration and the process runner are global to the program, so both are withdrawn
    // here, before the base class takes its own set-up down.
    void TearDown() override {
        frame::UnregisterWindow(frame::wnd::GetUrl);
        os::SetProcesses(nullptr);
        AuditTest::TearDown();
    }
    // The product key, with "url" when url is not nullptr.
    void Product(const char* url) {
        clsRegistryKeyVrdgui machine;
        // CreateKey works below the handle set here, so the hive has to be chosen first.
        machine.Handle(os::HKEY_LOCAL_MACHINE);
        auto key = machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_ALL_ACCESS);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(key->Handle(), 0u);
        key->SetValue("other", rt::Variant("x"));
        // A null url leaves the value absent, which is a different state from a key holding an
        // empty url. "other" gives the key a value in both cases.
        if (url) key->SetValue("url", rt::Variant(url));
    }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> r;
        for (const auto& b : ui::headless().MsgBoxes()) r.push_back(b.request.prompt);
        return r;
    }
    std::shared_ptr<os::RecordingProcessRunner> runner;
};

TEST(VexilLink, QueryAndBaseUrl) {
    // Characters with a meaning in a query are turned into % and two hex digits, for example "&"
    // into %26 and "=" into %3D. Left as they are, they would end the GEMCatalog value and begin
    // another parameter.
    EXPECT_EQ(frmMDIAuditSystem::VexilCatalogQuery("GEM 1 \"q\" & x=y#z/?"),
              "/?expert=overview&ORDANECatalog=OrdaneDb&mode=1&login=1&GEMCatalog="
              "GEM%201%20%22q%22%20%26%20x%3Dy%23z%2F%3F");
    // Letters, digits and the marks "_", "-", "." and "~" need no encoding in a URL and must come
    // through unchanged.
    EXPECT_EQ(frmMDIAuditSystem::VexilCatalogQuery("Plain_db-1.x~"),
              std::string(frmMDIAuditSystem::kVexilOverviewQuery) + "Plain_db-1.x~");
    struct Case {
        const char* base;
        bool accepted;
    } cases[] = {
        {"http://vexil/app", true},    {"HTTPS://vexil.example:8443/app", true},
        {"https://10.0.0.1", true},    {"ftp://vexil/app", false},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"vexil/app", false},          {"http://", false},
        {"http:///path", false},       {"http://vexil/a b", false},
        {"http://vexil/\n--x", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(frmMDIAuditSystem::IsVexilBaseUrl(c.base), c.accepted) << c.base;
}

TEST_F(LinkTest, TheReportOpensAsOneEncodedArgument) {
    Product("http://vexil:8080/app");
    auto& w = Open(0);
    w.OpenVexilHotlink(frmMDIAuditSystem::VexilCatalogQuery("My \"GEM\" & Co"));
    ASSERT_EQ(runner->started.size(), 1u);
    // The whole address is one element of the argument list, so its "&" characters are never
    // separators between arguments.
    EXPECT_EQ(runner->started[0],
              (Args{"xdg-open",
                    "http://vexil:8080/app/?expert=overview&ORDANECatalog=OrdaneDb&mode=1&login=1"
                    "&GEMCatalog=My%20%22GEM%22%20%26%20Co"}));
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(LinkTest, WhatStopsTheLink) {
    struct Case {
        const char* name;
        bool key;
        const char* url;
        // When false, GetUrl stays unregistered, and the missing url ends in the frame's "not
        // available" text instead of a dialog.
        bool dialogRegistered;
        std::vector<std::string> prompts;  // substrings, in order
        bool dialogShown;
    } cases[] = {
        {"no key",
         false,
         nullptr,
         true,
         {"Unable to open key", "This option requires a new install of the Vorlane Management Console."},
         false},
        {"ftp base refused", true, "ftp://vexil/app", true, {"is not an http or https address"}, false},
        {"no url, the dialog asks", true, nullptr, true, {}, true},
        {"no url, no dialog in this build",
         true,
         nullptr,
         false,
         {frame::NotAvailableText(frame::wnd::GetUrl)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Store, message boxes, started processes and registration all outlive one pass of the
        // loop. Without these resets, the prompts of an earlier case would be counted in the next.
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        ui::headless().Clear();
        runner->started.clear();
        frame::UnregisterWindow(frame::wnd::GetUrl);
        if (c.dialogRegistered)
            frame::RegisterWindow(frame::wnd::GetUrl, [] { return FakeGetUrl::instancePtr(); });
        bool shown = false;
        // The script is set only where a dialog is expected. It unloads the form without giving a
        // url, so the link still must not start.
        if (c.dialogShown)
            ui::headless().ScriptModal("frmGetUrl", [&](ui::Form& f) {
                shown = true;
                f.Unload();
            });
        if (c.key) Product(c.url);
        auto& w = Open(0);
        // The frame's start-up makes the product key when it is missing: a
        // store without it is one whose key went after the start.
        if (!c.key)
            os::DefaultStore()->DeleteKey(os::Hive::LocalMachine, os::SplitKeyPath(kProductKey), true);
        w.OpenVexilHotlink(frmMDIAuditSystem::VexilCatalogQuery("GEM"));
        EXPECT_TRUE(runner->started.empty());
        EXPECT_EQ(shown, c.dialogShown);
        auto prompts = Prompts();
        // Equal sizes are required before the loop below, which indexes c.prompts by the position
        // in prompts.
        ASSERT_EQ(prompts.size(), c.prompts.size());
        for (size_t i = 0; i < prompts.size(); ++i)
            EXPECT_NE(prompts[i].find(c.prompts[i]), std::string::npos);
        if (!c.prompts.empty() && c.dialogRegistered) {  // the window's own messages
            EXPECT_EQ(ui::headless().MsgBoxes().back().request.title, std::string(w.Caption.Get()));
        }
    }
}

TEST_F(LinkTest, AnOpenerThatCannotStartRaisesToTheCaller) {
    Product("https://vexil/app");
    // The recording runner reports this error code in place of a successful start, which drives
    // the failure path without a real process.
    runner->startResult = ENOENT;
    auto& w = Open(0);
    EXPECT_THROW(w.OpenVexilHotlink("/x"), rt::Error);
    // The error object is shared beyond this test, so it is emptied before the next one runs.
    rt::Err().Clear();
}

}  // namespace
