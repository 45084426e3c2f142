// The context menus of frmPopup: each entry sends its action id through the
// frame's routing; the menus carry no logic of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "CommandsFixture.h"
#include "frame/frmPopup.h"

namespace {

using frame::ActionId;
using frametest::Layout;

// The fixture sends entries through the real routing of the frame and listens at the far end: the
// ids that arrive are collected in the listener's heard list.
class Popup : public frametest::CommandsTest {
  protected:
    frmMain& Frame() {
        frmMain& f = Start(Layout::ToolId);
        listener = &frametest::FakeExplorer::instance();
        // The listener is loaded but not shown, which is enough for it to hear the ids.
        listener->Load();
        f.IncreaseMenuEventEnableCount();
        return f;
    }
    frametest::FakeExplorer* listener = nullptr;
};

// The designed menus: each top-level menu with the ids its entries send, in order (0: no id).
const std::map<std::string, std::vector<ActionId>> kMenus{
    {"mnuSystemAudit", {1}},
    {"mnuRealTimeAlert", {1}},
    {"mnuUserRoleManagement", {1}},
    {"mnuPolicies", {37}},
    {"mnuPolicy", {1, 44, 46, 45, 47, 49}},
    {"mnuAgentsRoot", {16, 13}},
    {"mnuAgentGroup", {16, 13, 15, 11}},
    {"mnuSystemAgent", {22, 0, 17, 11}},
    {"mnuSystemAgentAdd", {16, 19, 21, 20}},
    {"mnuSystemPlatform", {22, 11, 94, 19, 21, 20}},
    {"mnuDatabase", {25, 27, 26, 24, 29, 88, 28, 85, 86}},
    {"mnuDatabaseMachine", {7, 8, 10, 22, 11}},
    {"mnuAuditPlatform", {0, 7, 8, 22, 11}},
    {"mnuGEMDBs", {87}},
    {"mnuSchedule", {90, 91}},
    {"mnuAuditProfile", {92}},
    {"mnuDataProcessing", {95, 96}},
    {"mnuMDIPolicy", {39, 38, 40, 10}},
    {"mnuGPlatform", {38, 40, 10, 47}},
    {"mnuGroupDefSet", {41, 8, 9, 47}},
    {"mnuGroups", {50, 10}},
    {"mnuGroup", {51, 53, 54, 7, 8, 10, 11}},
    {"mnuCondition", {52, 7, 8, 10, 11}},
    {"mnuRequirement", {54, 7, 8, 10, 11}},
    {"mnuPolicyAttention", {57, 58, 59, 7, 8, 10, 11, 60}},
    {"mnuRTAMaintenance", {73, 74, 75}},
    {"mnuEditRecipient", {76, 77, 78}},
    {"mnuUserManagement", {83, 84}},
    {"mnuUsersManagement", {82}},
    {"mnuMailExcerpts", {79, 80}},
    {"mnuPlatformProperties", {89}},
};

// Walks the flat entry table, clicks the entries one by one and builds up the same kind of map as
// kMenus. Comparing the whole maps catches missing, extra and reordered entries alike.
TEST_F(Popup, ThirtyOneMenusEachEntrySendingItsId) {
    Frame();
    auto& popup = frmPopup::instance();
    std::map<std::string, std::vector<ActionId>> sent;
    for (const frmPopup::Entry& e : frmPopup::Entries()) {
        ui::Menu& m = popup.Menu(e.Name);
        if (e.Parent.empty()) {
            EXPECT_EQ(m.Container(), nullptr);
            EXPECT_EQ(m.Caption(), e.Name);
            // Indexing creates an empty list, so a menu without entries would still turn up in the
            // comparison.
            sent[std::string(e.Name)];
            continue;
        }
        SCOPED_TRACE(std::string(e.Name));
        EXPECT_EQ(m.Container(), &popup.Menu(e.Parent));
        EXPECT_EQ(m.Caption(), e.Caption);
        listener->heard.clear();
        // Some entries are hidden by design. They are switched on here so that the click reaches
        // them and their ids can be checked too.
        m.Enabled = true;
        m.Visible = true;
        m.UserClick();
        // An entry that sends nothing is recorded as 0 to keep its place, as in {0, 7, 8, 22, 11}.
        sent[std::string(e.Parent)].push_back(listener->heard.empty() ? 0 : listener->heard.front());
        EXPECT_LE(listener->heard.size(), 1u);
        // An entry with items of its own is a submenu. It has a place in its parent's list and
        // also gets a list under its own name.
        if (!m.Items().empty()) sent[std::string(e.Name)];
    }
    EXPECT_EQ(sent, kMenus);
    EXPECT_EQ(sent.size(), 31u);
    // The form only carries the menus and is never shown itself.
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(popup.Caption(), "Popup");
}

// Two tables describe the same entries, so an id or caption changed in one has to be changed in
// the other.
TEST_F(Popup, TheEntriesAgreeWithTheActionRows) {
    // An id that only a context entry sends names that entry.
    for (const frame::ActionRow& row : frame::kActionRows) {
        if (row.PopupItem.empty()) continue;
        SCOPED_TRACE(row.Id);
        // Without this flag a row naming an entry that does not exist would pass unnoticed.
        bool found = false;
        for (const frmPopup::Entry& e : frmPopup::Entries())
            if (e.Name == row.PopupItem) {
                found = true;
                EXPECT_EQ(e.Sends, row.Id);
                EXPECT_EQ(e.Caption, row.PopupCaption);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(Popup, DesignedStates) {
    Frame();
    auto& popup = frmPopup::instance();
    std::set<std::string> hidden, checked;
    for (const frmPopup::Entry& e : frmPopup::Entries()) {
        ui::Menu& m = popup.Menu(e.Name);
        // Exceptions to the plain state are collected as sets, so an entry wrongly hidden or
        // checked is named in the failure.
        if (!m.Visible()) hidden.insert(std::string(e.Name));
        if (m.Checked()) checked.insert(std::string(e.Name));
        EXPECT_TRUE(m.Enabled()) << e.Name;
    }
    EXPECT_EQ(hidden, (std::set<std::string>{"mnuSystemAgentAddAlertSource", "mnuSystemPlatformAddRTA"}));
    EXPECT_EQ(checked, std::set<std::string>{"mnuAuditPlatformActive"});
    // A misspelt name raises an error instead of giving back some empty menu.
    EXPECT_THROW(popup.Menu("mnuNoSuchEntry"), rt::Error);
}

TEST_F(Popup, APickedEntryRunsItsCommandBeforeThePopUpReturns) {
    frmMain& f = Frame();
    auto& popup = frmPopup::instance();
    auto& host = frametest::FakeAudit::instance();
    host.Show();
    // Here the entry is chosen by its name. It is scripted first, because PopupMenu does not
    // return until the choice is made.
    ui::headless().ScriptPopup("mnuDatabaseDelete");
    host.PopupMenu(*popup.mnuDatabase, ui::vbPopupMenuRightButton);
    EXPECT_EQ(listener->heard, std::vector<int32_t>{88});

    // The out-of-use entries are not offered.
    host.PopupMenu(*popup.mnuSystemPlatform, ui::vbPopupMenuRightButton);
    // The record lists what the user could have chosen. The hidden entry must be missing while its
    // neighbour in the same menu is there.
    const auto& offered = ui::headless().Popups().back().entries;
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "mnuSystemPlatformAddRTA"), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "mnuSystemPlatformRemove"), 1);

    // The hook of the System Audit window's self-tests.
    listener->heard.clear();
    popup.testChooseRemoveESMenu();
    EXPECT_EQ(listener->heard, std::vector<int32_t>{94});

    // Open is routed, not decided by the menu: the tool-ID layout hands it to the
    // windows whatever the focus.
    listener->heard.clear();
    // Marks the navigation tree as focused, the state in which Open might be taken by the frame
    // itself.
    f.NavigateActive(true);
    popup.mnuSystemAuditOpen_Click();
    EXPECT_EQ(listener->heard, std::vector<int32_t>{1}) << "the tool-ID layout never opens a node itself";
}

TEST_F(Popup, TheMarkEntrySendsNothing) {
    Frame();
    auto& popup = frmPopup::instance();
    // The click must neither send an id nor switch the mark off.
    popup.mnuAuditPlatformActive->UserClick();
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(popup.mnuAuditPlatformActive->Checked());
}

TEST_F(Popup, ClosedWithTheFrame) {
    frmMain& f = Frame();
    // The form is loaded first, so that the check below shows the frame closing it.
    frmPopup::instance().Load();
    f.Unload();
    EXPECT_FALSE(frmPopup::instance().IsLoaded());
}

}  // namespace
