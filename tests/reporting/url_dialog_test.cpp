// The Define Url dialog: the reporting product's base URL in the machine-wide
// product key, as the System Audit window's link reads it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clsRegistryKeyVrdgui.h"
#include "frame/frmMain.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "reporting/frmGetUrl.h"
#include "support/ConsoleTest.h"
#include "ui/UI.h"

namespace {

// Checks the path from a stored URL, through the modal dialog, to what is left in the key
// afterwards. Product seeds the key through the registry classes and ShowDialog acts as the user.
// Values then reads the default key store directly, and Prompts returns the message boxes recorded
// by the headless UI. The tests share that store and UI, so seeding has to come before ShowDialog,
// because the dialog fills its box as it opens. The entry rules are also checked without a form,
// through StoredUrl.
constexpr const char* kKey = "SOFTWARE\\Tamsel\\Qor/Management Console";

class UrlDialog : public support::ConsoleTest {
  protected:
    // The product key, with these values.
    void Product(std::vector<std::pair<std::string, std::string>> values) {
        clsRegistryKeyVrdgui machine;
        machine.Handle(os::HKEY_LOCAL_MACHINE);
        auto key = machine.CreateKey(kKey, os::KEY_ALL_ACCESS);
        // A handle of 0 means the key could not be made. ASSERT_NE leaves only this helper, not
        // the calling test, and it compiles here only because Product returns void.
        ASSERT_NE(key->Handle(), 0u);
        for (auto& [name, value] : values) key->SetValue(name, rt::Variant(value));
    }
    // The key's values as name=text, in their order; nullopt without the key.
    std::optional<std::vector<std::string>> Values() {
        std::vector<std::string> names;
        auto& store = *os::DefaultStore();
        const auto path = os::SplitKeyPath(kKey);
        // A missing key must stay distinct from a key without values: the first gives nullopt, the
        // second an empty vector. Tests below rely on the difference.
        if (!store.KeyExists(os::Hive::LocalMachine, path)) return std::nullopt;
        store.ValueNames(os::Hive::LocalMachine, path, names);
        std::vector<std::string> out;
        for (auto& n : names) {
            os::RegValue v;
            store.GetValue(os::Hive::LocalMachine, path, n, v);
            out.push_back(n + "=" + v.text);
        }
        return out;
    }
    std::vector<std::string> Prompts() {
        std::vector<std::string> out;
        for (auto& b : ui::headless().MsgBoxes()) out.push_back(b.request.prompt);
        return out;
    }
    // Shows the dialog modally; drive runs inside it once it is activated.
    void ShowDialog(const std::function<void(frmGetUrl&)>& drive) {
        // The script has to be registered before Show, because a modal Show returns only after the
        // dialog has closed. For the same reason it can hold drive by reference.
        ui::headless().ScriptModal("frmGetUrl", [&](ui::Form& f) { drive(static_cast<frmGetUrl&>(f)); });
        frmGetUrl::instance().Show(ui::vbModal);
    }
};

// An empty result and nullopt differ: "///" is accepted and stored as an empty text, while a
// backslash anywhere in the entry refuses it. Only leading blanks go; a trailing one is kept and
// shields the slash in front of it.
TEST(UrlEntry, WhatOkStores) {
    struct Case {
        const char* entry;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"  http://vexil.example/app///", "http://vexil.example/app"},  // leading blanks and slashes go
        {"http://vexil.example/ ", "http://vexil.example/ "},           // a blank after the slash stays
        {"http://vexil/a b ", "http://vexil/a b "},
        {"///", ""},
        {"", ""},
        {"http:\\\\vexil\\app", std::nullopt},
        {"http://vexil/a\\b", std::nullopt},
        {"\\", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(frmGetUrl::StoredUrl(c.entry), c.stored);
    }
}

TEST_F(UrlDialog, ShowsTheStoredUrlAndOkWritesTheEntry) {
    Product({{"other", "x"}, {"url", "http://old.example"}});
    ShowDialog([&](frmGetUrl& d) {
        EXPECT_EQ(d.Texts[frmGetUrl::TextUrl].Text(), "http://old.example");
        EXPECT_EQ(d.Texts[frmGetUrl::TextUrl].SelStart(), 18);
        d.Texts[frmGetUrl::TextUrl].UserSetText("  https://vexil.example:8443/app//");
        d.UserPressEnter();
    });
    EXPECT_FALSE(frmGetUrl::instance().IsLoaded());
    // The value is replaced in place, so "other" is untouched and still comes first.
    EXPECT_EQ(Values(), (std::vector<std::string>{"other=x", "url=https://vexil.example:8443/app"}));
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(UrlDialog, ABackslashIsRefusedAndTheDialogStays) {
    Product({{"url", "http://old.example"}});
    ShowDialog([&](frmGetUrl& d) {
        d.Texts[frmGetUrl::TextUrl].UserSetText("http:\\\\vexil");
        d.Commands_Click(frmGetUrl::CommandOK);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(d.Texts[frmGetUrl::TextUrl].Text(), "http:\\\\vexil");
        EXPECT_EQ(Prompts(), std::vector<std::string>{"Invalid URL."});
        // The refused entry leaves the dialog open, so the script has to close it; Cancel does
        // that without another check of the text.
        d.Commands_Click(frmGetUrl::CommandCancel);
    });
    EXPECT_EQ(Values(), std::vector<std::string>{"url=http://old.example"});
}

TEST_F(UrlDialog, CancelWritesNothing) {
    Product({{"url", "http://old.example"}});
    ShowDialog([&](frmGetUrl& d) {
        d.Texts[frmGetUrl::TextUrl].UserSetText("http://new.example");
        d.Commands_Click(frmGetUrl::CommandCancel);
    });
    EXPECT_EQ(Values(), std::vector<std::string>{"url=http://old.example"});
}

// Nothing calls Product here, so the key is absent when the dialog loads. The failed open is
// reported first, then the message about a new install, and the form ends up unloaded.
TEST_F(UrlDialog, AMissingKeyTellsThirtyNineAndFortySevenAndCloses) {
    ShowDialog([&](frmGetUrl& d) { EXPECT_FALSE(d.IsLoaded()); });
    EXPECT_FALSE(frmGetUrl::instance().IsLoaded());
    auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_NE(prompts[0].find("Unable to open key"), std::string::npos);
    EXPECT_EQ(prompts[1], "This option requires a new install of the Vorlane Management Console.");
    EXPECT_EQ(Values(), std::nullopt);
}

TEST_F(UrlDialog, AKeyThatCannotBeWrittenTellsThirtyNineAndWritesNothing) {
    Product({});
    ShowDialog([&](frmGetUrl& d) {
        // The key goes only after the dialog has loaded, so loading succeeds and the failure falls
        // on the write by OK. That gives one prompt instead of two, the dialog still closes, and
        // the key is not made again.
        os::DefaultStore()->DeleteKey(os::Hive::LocalMachine, os::SplitKeyPath(kKey));
        d.Texts[frmGetUrl::TextUrl].UserSetText("http://new.example");
        d.Commands_Click(frmGetUrl::CommandOK);
    });
    EXPECT_FALSE(frmGetUrl::instance().IsLoaded());
    auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("Unable to open key"), std::string::npos);
    EXPECT_EQ(Values(), std::nullopt);
}

TEST_F(UrlDialog, AKeyWithoutValuesOrWithAnotherSpellingLeavesTheBoxEmpty) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"no values", {}, {"url=http://new.example"}},
        {"other values", {{"other", "x"}}, {"other=x", "url=http://new.example"}},
        // The store matches names case-blind and keeps the first spelling: "URL" goes first.
        {"URL", {{"URL", "http://upper.example"}}, {"url=http://new.example"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one fixture, so the store and the recorded message boxes are reset by
        // hand; otherwise values from one case would show up in the next.
        os::SetDefaultStore(std::make_shared<os::KeyStore>());
        ui::headless().Clear();
        Product(c.values);
        ShowDialog([&](frmGetUrl& d) {
            EXPECT_EQ(d.Texts[frmGetUrl::TextUrl].Text(), "");
            d.Texts[frmGetUrl::TextUrl].UserSetText("http://new.example");
            d.Commands_Click(frmGetUrl::CommandOK);
        });
        EXPECT_TRUE(Prompts().empty());  // no message 44 for a key without values
        EXPECT_EQ(Values(), c.after);
    }
}

TEST_F(UrlDialog, TheFramesStartUpMakesTheProductKeyOnce) {
    StartScenario("scenario1");
    frmMain::instance().Load();
    EXPECT_EQ(Values(), std::vector<std::string>{});  // the key, without a value
    // Unloading makes the second Load go through start-up again, this time with the key already
    // there. The url seeded in between must survive, so start-up may create the key but not empty
    // it.
    frmMain::instance().Unload();
    Product({{"url", "http://kept.example"}});
    frmMain::instance().Load();
    EXPECT_EQ(Values(), std::vector<std::string>{"url=http://kept.example"});
}

}  // namespace
