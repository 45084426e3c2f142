// The designed menus and toolbars of both layouts against the action rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/ToolTableLayout.h"

namespace {

using frame::ActionId;

// ---- Classic layout ----------------------------------------------------------

TEST(PlainMenuBar, TwelveMenusInTheirPositions) {
    // The order is part of the contract: other tests and the menu icons address a menu by its
    // position from 0, so a menu moved here would shift them all.
    const std::vector<std::string_view> names{"mnuFile",  "mnuEdit",   "mnuView",     "mnuSystem",
                                              "mnuAudit", "mnuPolicy", "mnuGrouping", "mnuRules",
                                              "mnuTools", "mnuUser",   "mnuWindow",   "mnuHelp"};
    std::vector<std::string_view> actual;
    for (const frame::PlainMenu& m : frame::PlainMenuBar()) actual.push_back(m.Name);
    EXPECT_EQ(actual, names);
    // Position 10 is mnuWindow, the menu that carries the list of open windows.
    EXPECT_TRUE(frame::PlainMenuBar()[10].WindowList);
}

TEST(PlainMenuBar, ItemNamesAreUnique) {
    // Titles and items share one set, because both are looked up by name and an item named like a
    // title would be ambiguous.
    std::set<std::string_view> names;
    for (const frame::PlainMenu& m : frame::PlainMenuBar()) {
        EXPECT_TRUE(names.insert(m.Name).second) << m.Name;
        for (const frame::PlainMenuItem& item : m.Items)
            EXPECT_TRUE(names.insert(item.Name).second) << item.Name;
    }
}

// Every MenuTable entry is an item of the bar (or a menu title) with the row's caption and shortcut.
TEST(PlainMenuBar, AgreesWithTheRowsOfMenuTable) {
    for (const frame::ActionRow& row : frame::kActionRows) {
        // An action without a menu item of its own has nothing to compare here.
        if (row.MenuItem.empty()) continue;
        SCOPED_TRACE(std::string(row.MenuItem));
        // The lookup covers items alone. When it finds none, the row must belong to a menu title,
        // which is searched for below.
        if (const frame::PlainMenuItem* item = frame::FindPlainMenuItem(row.MenuItem)) {
            EXPECT_EQ(item->Caption, row.MenuCaption);
            EXPECT_EQ(item->Shortcut, row.Shortcut);
            // An item held at an id sends that id, but for About (72), which the frame runs.
            if (row.Id == 72) {
                EXPECT_EQ(item->Step, frame::FrameStep::About);
            } else {
                EXPECT_EQ(item->Sends, row.Id);
            }
            continue;
        }
        const frame::PlainMenu* title = nullptr;
        for (const frame::PlainMenu& m : frame::PlainMenuBar())
            if (m.Name == row.MenuItem) title = &m;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Caption, row.MenuCaption);
        // A title opens a menu and runs no command, so its row may not promise a shortcut.
        EXPECT_TRUE(row.Shortcut.empty());
    }
}

TEST(PlainMenuBar, WhatEachItemSendsOrRuns) {
    // Sorts the items into groups while walking the bar once. The exact comparison at the end then
    // fails for an item that joins a group as well as for one that leaves it.
    std::set<std::string_view> sentOutsideMenuTable, inert, outOfUse, checked;
    std::map<frame::FrameStep, std::string_view> steps;
    for (const frame::PlainMenu& m : frame::PlainMenuBar()) {
        for (const frame::PlainMenuItem& item : m.Items) {
            SCOPED_TRACE(std::string(item.Name));
            if (item.IsSeparator()) {
                EXPECT_EQ(item.Sends, 0);
                continue;
            }
            // An item either sends an action id or runs a step of the frame. One with both would
            // leave open which of them a click means.
            EXPECT_FALSE(item.Sends != 0 && item.Step != frame::FrameStep::None);
            // The item sends an id whose row names another menu item or none, so the check against
            // MenuTable above does not cover it. Their ids are therefore spelled out below.
            if (item.Sends != 0 && frame::Row(item.Sends).MenuItem != item.Name)
                sentOutsideMenuTable.insert(item.Name);
            // Neither an id nor a step: a click on such an item does nothing in the frame. The
            // title of a submenu, mnuSystemAdd, is one of them.
            if (item.Sends == 0 && item.Step == frame::FrameStep::None) inert.insert(item.Name);
            if (item.Step != frame::FrameStep::None) {
                // emplace refuses a key it already has, so this fails when two items run the same
                // step.
                EXPECT_TRUE(steps.emplace(item.Step, item.Name).second);
            }
            if (item.OutOfUse) outOfUse.insert(item.Name);
            if (item.Checked) checked.insert(item.Name);
        }
    }
    EXPECT_EQ(sentOutsideMenuTable,
              (std::set<std::string_view>{"mnuToolsGetBrowserUrl", "mnuToolsQorImportLog",
                                          "mnuToolsSetExportSchedule"}));
    EXPECT_EQ(frame::FindPlainMenuItem("mnuToolsGetBrowserUrl")->Sends, 63);
    EXPECT_EQ(frame::FindPlainMenuItem("mnuToolsQorImportLog")->Sends, 65);
    EXPECT_EQ(frame::FindPlainMenuItem("mnuToolsSetExportSchedule")->Sends, 66);
    EXPECT_EQ(inert, (std::set<std::string_view>{"mnuSystemAdd", "mnuSystemAddRemoteEventSource",
                                                 "mnuToolsGetMailExcerpts"}));
    EXPECT_EQ(outOfUse,
              (std::set<std::string_view>{"mnuSystemAddAlertSource", "mnuToolsUndoRTADBDefinition"}));
    EXPECT_EQ(checked, (std::set<std::string_view>{"mnuViewToolbar", "mnuViewStatusBar", "mnuViewNavigate"}));
    EXPECT_EQ(steps.size(), 13u);  // every step but None has its one item
    EXPECT_EQ(steps[frame::FrameStep::HelpTopics], "mnuHelpTopics");
}

TEST(PlainMenuBar, ArrangementCodes) {
    const std::pair<std::string_view, int32_t> cases[] = {
        {"mnuWindowCascade", 0},
        {"mnuWindowTileHorizontally", 1},
        {"mnuWindowTileVertically", 2},
        {"mnuWindowArrangeIcons", 3},
        {"mnuFileExit", -1},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(frame::ArrangeCode(frame::FindPlainMenuItem(name)->Step), code) << name;
}

TEST(PlainMenuBar, SubmenuItemsFollowTheirTitle) {
    std::vector<std::string_view> add;
    // Remembers whether the latest item of depth 0 was mnuSystemAdd. Items of depth 1 leave it
    // unchanged, so a whole run of them counts as belonging to that title.
    bool inSystemAdd = false;
    for (const frame::PlainMenuItem& item : frame::PlainMenuBar()[3].Items) {
        if (item.Depth == 1) {
            EXPECT_TRUE(inSystemAdd) << item.Name;
            add.push_back(item.Name);
        } else {
            inSystemAdd = item.Name == "mnuSystemAdd";
        }
    }
    EXPECT_EQ(add, (std::vector<std::string_view>{"mnuSystemAddEventSource", "mnuSystemAddRemoteEventSource",
                                                  "mnuSystemAddPolicySource", "mnuSystemAddAlertSource"}));
    // Positions count the items of depth 0 alone. mnuSystemAdd is at 5 and the next item at 6,
    // although four submenu items stand between them in the list.
    EXPECT_EQ(frame::PlainMenuItemAt(3, 5)->Name, "mnuSystemAdd");
    EXPECT_EQ(frame::PlainMenuItemAt(3, 6)->Name, "mnuSystemProperties");
}

TEST(PlainMenuBar, BitmapsAddressTheirItems) {
    // Each icon holds a pair of positions besides the item's name. An item inserted above would
    // shift the positions and put the bitmap on the wrong line, which this comparison catches.
    for (const frame::MenuIcon& icon : frame::kMenuIcons) {
        const frame::PlainMenuItem* item = frame::PlainMenuItemAt(icon.MenuPosition, icon.ItemPosition);
        ASSERT_NE(item, nullptr) << icon.Item;
        EXPECT_EQ(item->Name, icon.Item);
    }
    // Positions outside the bar give null instead of a neighbouring item: 12 is one past the last
    // of the twelve menus, -1 lies before the first, and the help menu has no item at 3.
    EXPECT_EQ(frame::PlainMenuItemAt(12, 0), nullptr);
    EXPECT_EQ(frame::PlainMenuItemAt(-1, 0), nullptr);
    EXPECT_EQ(frame::PlainMenuItemAt(11, 3), nullptr);
}

TEST(PlainToolbar, ThirtyButtonsWithSixSeparators) {
    auto buttons = frame::PlainToolbar();
    ASSERT_EQ(buttons.size(), 30u);
    std::set<int32_t> separators;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const frame::PlainButton& b = buttons[i];
        // Buttons are numbered from 1 while the list starts at 0, so buttons[5] carries the index
        // 6.
        EXPECT_EQ(b.Index, static_cast<int32_t>(i + 1));
        if (b.IsSeparator()) {
            separators.insert(b.Index);
            EXPECT_EQ(b.Image, 0);
        } else {
            // The link must hold in both directions: the button sends an id, and the row of that
            // id names this button.
            EXPECT_EQ(frame::Row(b.Sends).Button, b.Index);
            EXPECT_EQ(b.Text, frame::Row(b.Sends).ButtonText);
        }
    }
    // Compares the separators found with the published list of their positions, so that the two
    // cannot drift apart.
    EXPECT_EQ(separators, (std::set<int32_t>(frame::kPlainToolbarSeparators.begin(),
                                             frame::kPlainToolbarSeparators.end())));
    EXPECT_EQ(buttons[0].Sends, 7);
    EXPECT_EQ(buttons[5].Sends, 70);
    EXPECT_EQ(buttons[5].Text, "Properties");
    EXPECT_EQ(buttons[29].Sends, 71);
    EXPECT_EQ(buttons[29].Text, "Help Topics");
}

// ---- Tool-ID layout ----------------------------------------------------------

std::vector<std::string_view> ToolsOf(const frame::DesignBar* bar) {
    // A bar that is not found becomes an empty list, so the test fails on the comparison and does
    // not crash on a null pointer.
    if (bar == nullptr) return {};
    return {bar->Tools.begin(), bar->Tools.end()};
}

TEST(DesignTools, UniqueIdsAndTheActionToolsFirst) {
    std::set<std::string_view> ids;
    auto tools = frame::DesignTools();
    for (size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(std::string(tools[i].Id));
        EXPECT_TRUE(tools[i].Id.starts_with("ID_"));
        EXPECT_FALSE(tools[i].Caption.empty());
        EXPECT_TRUE(ids.insert(tools[i].Id).second);
        // The first 70 tools each stand for an action and the ones after them for none. A tool
        // inserted in the wrong part of the table breaks this on one side or the other.
        EXPECT_EQ(frame::ActionOfToolId(tools[i].Id) != 0, i < 70u);
        // Compares addresses, not contents: the lookup has to return the entry of the table
        // itself.
        EXPECT_EQ(frame::FindDesignTool(tools[i].Id), &tools[i]);
    }
    EXPECT_EQ(frame::FindDesignTool("ID_EDIT_CUT")->Description,
              "Removes the selected text and places it on the Clipboard.");
    EXPECT_EQ(frame::FindDesignTool("ID_FindWhat")->Description, "Text to be sought.");
    EXPECT_EQ(frame::FindDesignTool("ID_MAINPOLICIES")->Description, "Policies");
    EXPECT_EQ(frame::FindDesignTool("ID_mnuAUDIT")->Caption, "&Database");
    // Ids are matched with their exact case, which matters because the table mixes styles such as
    // ID_EDIT_CUT and ID_FindWhat.
    EXPECT_EQ(frame::FindDesignTool("id_edit_cut"), nullptr);
}

TEST(DesignTools, EveryPlacedToolIsDefinedAndEveryToolButFiveIsPlaced) {
    std::set<std::string_view> placed;
    // Toolbars and menus are put into one list because a tool counts as placed when it stands in
    // either.
    std::vector<const frame::DesignBar*> lists;
    for (const frame::DesignBar& b : frame::DesignToolbars()) lists.push_back(&b);
    for (const frame::DesignBar& b : frame::DesignMenus()) lists.push_back(&b);
    std::map<std::string_view, int> menuUses;
    for (const frame::DesignBar* list : lists) {
        for (std::string_view id : list->Tools) {
            // The separator mark sits among the tool ids but has no definition, so looking it up
            // would fail.
            if (id == frame::kSeparator) continue;
            SCOPED_TRACE(std::string(list->Name) + " " + std::string(id));
            EXPECT_NE(frame::FindDesignTool(id), nullptr);
            placed.insert(id);
            // A menu's name is also the id of the tool that opens it, so a hit here means that the
            // menu hangs at this place.
            if (frame::FindDesignMenu(id) != nullptr) ++menuUses[id];
        }
    }
    // Each menu tool stands in exactly one place.
    for (const frame::DesignBar& m : frame::DesignMenus()) EXPECT_EQ(menuUses[m.Name], 1) << m.Name;

    // The defined tools that no list uses are compared by name, so a tool that drops out of a menu
    // by mistake shows up here.
    std::set<std::string_view> unplaced;
    for (const frame::DesignTool& t : frame::DesignTools())
        if (!placed.count(t.Id)) unplaced.insert(t.Id);
    EXPECT_EQ(unplaced, (std::set<std::string_view>{
                            "ID_Close", "ID_FindWhat", "ID_SYSTEM_ADD_REMOTEEVENTSOURCE",
                            "ID_TOOLS_DEFINEVEXILMAILANDEXCERPTS", "ID_TOOLS_BATCHDEFINEMACHINES"}));
}

TEST(DesignTools, TheFramesToolbars) {
    const std::vector<std::string_view> menuBar{
        "ID_mnuFILE",     "ID_mnuEDIT",  "ID_mnuVIEW",  "ID_mnuSYSTEM", "ID_mnuAUDIT",  "ID_mnuPOLICY",
        "ID_mnuGROUPING", "ID_mnuRULES", "ID_mnuTOOLS", "ID_mnuUSER",   "ID_mnuWINDOW", "ID_mnuHELP"};
    EXPECT_EQ(ToolsOf(frame::FindDesignToolbar("Menu Bar")), menuBar);
    // Every title of the menu bar opens a menu.
    for (std::string_view id : menuBar) EXPECT_NE(frame::FindDesignMenu(id), nullptr) << id;
    EXPECT_EQ(ToolsOf(frame::FindDesignToolbar("Main")).size(), 7u);
    EXPECT_EQ(ToolsOf(frame::FindDesignToolbar("EditSimple")),
              (std::vector<std::string_view>{"ID_EDIT_CUT", "ID_EDIT_COPY", "ID_EDIT_PASTE"}));
    EXPECT_EQ(ToolsOf(frame::FindDesignToolbar("EditExtensions")).size(), 6u);
    // A name without a toolbar gives null, even though a menu for viewing exists under its own id.
    EXPECT_EQ(frame::FindDesignToolbar("View"), nullptr);
}

// The menus that the design lists by action id: 0 marks a separator, -1 a tool without an id.
TEST(DesignTools, MenusByActionId) {
    const std::pair<std::string_view, std::vector<ActionId>> menus[] = {
        {"ID_mnuEDIT", {3, 4, 5, 6, 0, 7, 8, 9, 10, 0, 11}},
        {"ID_mnuSYSTEM", {13, 14, 0, 16, 93, 17, -1, 22}},
        {"ID_SYSTEM_mnuADD", {19, 21, 20}},
        {"ID_mnuAUDIT", {25, 27, 26, 24, 28, 87, 85, 86}},
        {"ID_mnuPOLICY", {37, 39, 38, 40, 0, 41, 42, 0, 44, 45, 46, 47, 49, 0, 48}},
        {"ID_mnuGROUPING", {50, 51, 52, 53, 54, 43, 0, 55}},
        {"ID_mnuRULES", {57, 58, 59, 0, 60}},
        {"ID_mnuTOOLS", {63, 65, 66, 67, 0, 69}},
        {"ID_mnuUSER", {82, 83, 84}},
        {"ID_mnuHELP", {71, 0, -1}},
        {"ID_mnuVIEW", {-1, -1, -1, 0, 31, 32, 33, 0, 34, 0, -1, -1, -1, -1, -1, -1, -1}},
        {"ID_mnuFILE", {-1, -1, 0, -1, 0, -1}},
    };
    for (const auto& [menu, expected] : menus) {
        SCOPED_TRACE(std::string(menu));
        std::vector<ActionId> actual;
        for (std::string_view id : ToolsOf(frame::FindDesignMenu(menu))) {
            ActionId a = frame::ActionOfToolId(id);
            // ActionOfToolId answers 0 for a tool without an action, which would look like a
            // separator, so such tools become -1. The help menu thus reads 71, 0, -1: an action, a
            // separator and the About tool.
            actual.push_back(id == frame::kSeparator ? 0 : a == 0 ? -1 : a);
        }
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(ToolsOf(frame::FindDesignMenu("ID_SYSTEM_mnuADD")).size(), 3u);
    // The list above shows this entry just as -1, so its id is checked by name.
    EXPECT_EQ(ToolsOf(frame::FindDesignMenu("ID_mnuHELP")).back(), "ID_HELP_ABOUT");
}

}  // namespace
