/*
 * Checks the clipboard wrapper and the record of help requests, both without a real desktop. Text
 * goes in under a format number, is stored as two-byte characters and comes back as UTF-8; private
 * formats have to be registered by name before they can hold anything. Storage sits behind a
 * backend that can be exchanged, which the tests use to play a clipboard that refuses and one that
 * only listens. The help service keeps a list of requests and passes them on to a viewer once one
 * is set.
 */
#include "os/Clipboard.h"

#include <gtest/gtest.h>

#include "os/Help.h"

namespace {

TEST(Clipboard, RegisteredFormatsByName) {
    os::Clipboard cb;
    uint32_t id = cb.RegisterFormat("Vorlane CF1");
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(cb.RegisterFormat("Vorlane CF1"), id);
    // Names are compared without regard to case, and the spelling registered first is the one
    // FormatName returns.
    EXPECT_EQ(cb.RegisterFormat("vorlane cf1"), id);
    EXPECT_NE(cb.RegisterFormat("Other"), id);
    EXPECT_EQ(cb.RegisterFormat(""), 0u);
    EXPECT_EQ(cb.FormatName(id), "Vorlane CF1");
    EXPECT_EQ(cb.FormatName(0xC999), std::nullopt);
    // The first number given out is 0xC000, or 49152; less 65536 that is -16384, the same 16 bits
    // read as signed.
    EXPECT_EQ(static_cast<int32_t>(id) - 65536, -16384);  // the console's 16-bit number
}

TEST(Clipboard, TextUnderAPrivateFormat) {
    os::Clipboard cb;
    uint32_t f = cb.RegisterFormat("Vorlane CF1");
    cb.Clear();
    EXPECT_FALSE(cb.GetFormat(f));
    EXPECT_EQ(cb.GetText(f), "");
    cb.SetText("", f);  // leaves the clipboard as Clear left it
    EXPECT_FALSE(cb.GetFormat(f));
    cb.SetText("\"x\"3:", f);
    EXPECT_TRUE(cb.GetFormat(f));
    EXPECT_EQ(cb.GetText(f), "\"x\"3:");
    EXPECT_EQ(cb.GetData(f)->size(), 10u);  // five characters, two bytes each
    EXPECT_EQ(*cb.GetData(f), (std::vector<uint8_t>{'"', 0, 'x', 0, '"', 0, '3', 0, ':', 0}));
    // A private format is not offered as ordinary text, so other programs do not see it as
    // something to paste.
    EXPECT_FALSE(cb.GetFormat(os::CF_UNICODETEXT));
    cb.SetText("plain", os::CF_TEXT);  // does not empty the clipboard
    EXPECT_EQ(cb.GetText(f), "\"x\"3:");
    EXPECT_EQ(cb.GetText(os::CF_UNICODETEXT), "plain");
    cb.SetText("Zürich 𝄞", f);
    EXPECT_EQ(cb.GetText(f), "Zürich 𝄞");
    // Nine units of two bytes: seven for the word and the space, two for the last character, which
    // needs a surrogate pair.
    EXPECT_EQ(cb.GetData(f)->size(), 18u);
    cb.Clear();
    EXPECT_FALSE(cb.GetFormat(f));
    EXPECT_FALSE(cb.GetFormat(os::CF_TEXT));
    cb.SetText("x", 0xC999);  // never registered
    EXPECT_FALSE(cb.GetFormat(0xC999));
}

TEST(Clipboard, BlocksFromOutsideAreReadLeniently) {
    EXPECT_EQ(os::Clipboard::DecodeBlock({'a', 0, 'b'}), "a");            // odd byte dropped
    // The bytes are low first, so this is the unit D800 without its partner; it becomes the
    // replacement character U+FFFD instead of invalid UTF-8.
    EXPECT_EQ(os::Clipboard::DecodeBlock({0x00, 0xD8}), "\xEF\xBF\xBD");  // lone surrogate
    EXPECT_EQ(os::Clipboard::DecodeBlock({}), "");
}

// Refuses each operation, so the tests can see that failures end quietly in empty answers and not
// in exceptions.
struct Busy : os::ClipboardBackend {
    bool Empty() override { return false; }
    bool SetData(const os::ClipboardFormat&, std::vector<uint8_t>) override { return false; }
    std::optional<std::vector<uint8_t>> GetData(const os::ClipboardFormat&) override { return std::nullopt; }
};

// Notes the format of each block and drops the data, so reading from it finds nothing.
struct Spy : os::ClipboardBackend {
    std::vector<os::ClipboardFormat> set;
    bool Empty() override { return true; }
    bool SetData(const os::ClipboardFormat& f, std::vector<uint8_t>) override {
        set.push_back(f);
        return true;
    }
    std::optional<std::vector<uint8_t>> GetData(const os::ClipboardFormat&) override { return std::nullopt; }
};

TEST(Clipboard, BackendsPlugIn) {
    os::Clipboard cb;
    uint32_t f = cb.RegisterFormat("Vorlane CF1");
    cb.SetBackend(std::make_shared<Busy>());  // held open by another program
    cb.Clear();
    cb.SetText("x", f);
    EXPECT_FALSE(cb.GetFormat(f));
    EXPECT_EQ(cb.GetText(f), "");
    auto spy = std::make_shared<Spy>();
    cb.SetBackend(spy);
    cb.SetText("x", f);
    cb.SetText("y", os::CF_TEXT);
    ASSERT_EQ(spy->set.size(), 2u);
    EXPECT_EQ(spy->set[0].name, "Vorlane CF1");
    // Plain text reaches the backend as Unicode text, so a backend need not handle CF_TEXT for it.
    EXPECT_EQ(spy->set[1].id, os::CF_UNICODETEXT);
    // Passing null brings back a working store of the clipboard's own.
    cb.SetBackend(nullptr);
    cb.SetText("z", f);
    EXPECT_EQ(cb.GetText(f), "z");
}

TEST(Help, RequestsAreRecordedAndShown) {
    os::HelpService help;
    std::vector<os::HelpRequest> shown;
    // Asked before there is a viewer: the request is recorded, and it is not shown later when one
    // is set.
    help.ShowContext("vrdgui50.hlp", 30000);
    help.SetViewer([&](const os::HelpRequest& r) { shown.push_back(r); });
    help.Show({"vrdgui50.hlp", os::helpcmd::Tab, 0});
    EXPECT_EQ(help.Requests(), (std::vector<os::HelpRequest>{{"vrdgui50.hlp", os::helpcmd::Context, 30000},
                                                             {"vrdgui50.hlp", os::helpcmd::Tab, 0}}));
    EXPECT_EQ(shown, (std::vector<os::HelpRequest>{{"vrdgui50.hlp", os::helpcmd::Tab, 0}}));
    help.ClearRequests();
    EXPECT_TRUE(help.Requests().empty());
    EXPECT_EQ(&os::Help(), &os::Help());
}

}  // namespace
