// The action tables: building them from the controls, the lookups the senders
// use, and the consistency of the 96 rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/ToolTable.h"
#include "frame/ToolTableLayout.h"

namespace {

using frame::ActionId;

// Expands a list of ids and inclusive ranges ({3, 5} = 3, 4, 5; {7, 7} = 7).
std::vector<ActionId> Expand(std::initializer_list<std::pair<ActionId, ActionId>> ranges) {
    std::vector<ActionId> ids;
    // The ranges come out in the order given, unsorted and with repeats kept: {31, 34}, {12, 14}
    // yields 31, 32, 33, 34, 12, 13, 14. The tool order test depends on this. A range whose start
    // is above its end adds nothing.
    for (auto [from, to] : ranges)
        for (ActionId id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

// The same ranges as a sorted set, for checks of membership where order does not matter.
// Overlapping ranges merge.
std::set<ActionId> ExpandSet(std::initializer_list<std::pair<ActionId, ActionId>> ranges) {
    auto v = Expand(ranges);
    return {v.begin(), v.end()};
}

// Runs the predicate over the whole row table and collects the matching ids, so that a property of
// the rows can be compared with a literal set in one assertion.
template <class Pred>
std::set<ActionId> IdsWhere(Pred pred) {
    std::set<ActionId> ids;
    for (const frame::ActionRow& row : frame::kActionRows)
        if (pred(row)) ids.insert(row.Id);
    return ids;
}

// Turns a raised rt::Error into its number, and a normal return into 0. An exception of another
// type is not caught and fails the calling test.
int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.Number();
    }
    return 0;
}

// A tool of the toolbar control: its ID can change under the table.
struct FakeTool {
    std::string Id;
    // The id is read through this accessor at the time of the search, so a test that assigns Id
    // changes what the table finds without building it again.
    const std::string& ID() const { return Id; }
};

// The toolbar control's tools collection with the frame's designed tools.
class FakeToolBars {
  public:
    // Each tool is keyed by its designed id and starts with that same id. The key stays when a
    // test renames the tool, so Tool("ID_EDIT_COPY") still reaches it after its Id has become
    // "ID_RENAMED".
    FakeToolBars() {
        for (const frame::DesignTool& t : frame::DesignTools())
            tools_[std::string(t.Id)].Id = std::string(t.Id);
    }

    // The lookup handed to InitToolTable. It records the id before checking it, so a failing
    // lookup is in the log as well. The returned reference points into the map, whose elements do
    // not move, so the table can keep its address.
    FakeTool& Tools(std::string_view id) {
        lookups.emplace_back(id);
        auto it = tools_.find(std::string(id));
        if (it == tools_.end() || id == failOn) rt::Raise(rt::errc::ElementNotFound);
        return it->second;
    }

    // Access for the tests themselves: it leaves the log alone and ignores failOn. The id must be
    // a designed one, since at() throws for others.
    FakeTool& Tool(std::string_view id) { return tools_.at(std::string(id)); }

    std::vector<std::string> lookups;
    // An id that Tools refuses as if the control lacked it, although the tool exists.
    std::string failOn;

  private:
    std::map<std::string, FakeTool> tools_;
};

class ToolTableTest : public ::testing::Test {
  protected:
    // Can be called again on the same table. The lambda needs its explicit reference return type:
    // without it, it would return a copy of the tool instead of the one held in bars.
    void Build() {
        frame::InitToolTable(table, [this](std::string_view id) -> FakeTool& { return bars.Tools(id); });
    }

    // Declared before the table, so it is destroyed after it: the table's entries point at tools
    // owned here.
    FakeToolBars bars;
    frame::ToolTable<FakeTool> table;
};

TEST_F(ToolTableTest, HoldsExactlyTheSeventyToolsAndOnlyHiddenRulesChecked) {
    Build();
    EXPECT_EQ(table.FilledCount(), 70);
    // These are 26 ids, which leaves 96 - 26 = 70 filled entries, the count checked above.
    const auto empty = ExpandSet(
        {{1, 1}, {15, 15}, {18, 18}, {29, 30}, {61, 62}, {64, 64}, {70, 70}, {72, 80}, {88, 92}, {94, 96}});
    for (ActionId id = 1; id <= frame::kActionCount; ++id) {
        SCOPED_TRACE(id);
        if (empty.count(id)) {
            EXPECT_EQ(table[id].Tool, nullptr);
        } else {
            // An assertion that ends the test, because the next line dereferences the pointer.
            ASSERT_NE(table[id].Tool, nullptr);
            EXPECT_EQ(table[id].Tool->Id, frame::Row(id).ToolId);
        }
        // Id 33 is ID_VIEW_HIDDENRULES, the one entry that starts out checked after a complete
        // build.
        EXPECT_EQ(table[id].Checked, id == 33 ? 1 : 0);
    }
}

// The order is not ascending: 31 to 34 come between 11 and 12, 21 comes before 20, and 93 is last.
// It matters because a lookup that fails leaves just the entries before it filled.
TEST_F(ToolTableTest, LooksToolsUpInTheDesignedOrder) {
    Build();
    std::vector<std::string> expected;
    for (ActionId id :
         Expand({{2, 11},  {31, 34}, {12, 14}, {16, 17}, {19, 19}, {21, 21}, {20, 20}, {22, 28}, {87, 87},
                 {85, 85}, {86, 86}, {36, 42}, {44, 47}, {49, 49}, {48, 48}, {35, 35}, {50, 52}, {54, 54},
                 {53, 53}, {43, 43}, {55, 60}, {63, 63}, {65, 69}, {81, 84}, {71, 71}, {93, 93}}))
        expected.emplace_back(frame::Row(id).ToolId);
    // Comparing the whole log also rules out an extra or repeated lookup, which the filled table
    // would not show.
    EXPECT_EQ(bars.lookups, expected);
}

TEST_F(ToolTableTest, UnknownToolStopsTheBuildWithEarlierEntriesFilledAndNothingChecked) {
    Build();  // a second build starts from empty entries
    // A leftover mark from the first build. It has to be gone after the second one, even though
    // that one fails part way.
    table[5].Checked = 1;
    bars.failOn = "ID_POLICY_NEWPOLICY";
    EXPECT_EQ(ErrorNumberOf([&] { Build(); }), rt::errc::ElementNotFound);

    // The ids ahead of ID_POLICY_NEWPOLICY, which is 37, in lookup order. That order runs 87, 85,
    // 86, 36, 37, so 85 to 87 are filled while 37 to 60 are not.
    const auto before = ExpandSet({{2, 14}, {16, 17}, {19, 28}, {31, 34}, {36, 36}, {85, 87}});
    for (ActionId id = 1; id <= frame::kActionCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(table[id].Tool != nullptr, before.count(id) == 1);
        // Id 33 is included: its tool was found, but its mark is set only once the lookups have
        // succeeded.
        EXPECT_EQ(table[id].Checked, 0);
    }
}

// Two independent ways back from a tool id must agree: the table searches the ids of the live
// tools, while ActionOfToolId needs no table.
TEST_F(ToolTableTest, ToolId2ActionIdFindsEveryToolOfTheTable) {
    Build();
    for (const frame::ActionRow& row : frame::kActionRows) {
        if (row.ToolId.empty()) continue;
        SCOPED_TRACE(std::string(row.ToolId));
        EXPECT_EQ(table.ToolId2ActionId(row.ToolId), row.Id);
        EXPECT_EQ(frame::ActionOfToolId(row.ToolId), row.Id);
    }
}

TEST_F(ToolTableTest, ToolId2ActionIdAnswersZeroForToolsWithoutAnId) {
    Build();
    int checked = 0;
    for (const frame::DesignTool& t : frame::DesignTools()) {
        if (frame::ActionOfToolId(t.Id) != frame::kNoAction) continue;
        SCOPED_TRACE(std::string(t.Id));
        EXPECT_EQ(table.ToolId2ActionId(t.Id), 0);
        ++checked;
    }
    // Guards against a loop that skipped all tools and so proved nothing.
    EXPECT_GT(checked, 0);
}

TEST_F(ToolTableTest, ToolId2ActionIdCases) {
    Build();
    // Pairs of the text to search for and the action expected from both lookups. 0 means that no
    // action belongs to the text.
    const std::pair<std::string_view, ActionId> cases[] = {
        {"ID_VIEW_HIDDENRULES", 33},
        {"ID_SYSTEM_DELETEEVENTSOURCE", 93},
        {"ID_HELP_TOPICS", 71},
        {"ID_mnuEDIT", 2},
        {"ID_HELP_ABOUT", 0},
        {"ID_MAINSYSTEM", 0},
        {"ID_TOOLS_DEFINEVEXILMAILANDEXCERPTS", 0},
        {"id_edit_cut", 0},  // case-sensitive
        {"ID_EDIT_CU", 0},   // whole text
        {"ID_EDIT_CUT ", 0},
        {"", 0},
        {"ID_WINDOW__frmMDIGroupingPolicy1", 0},
    };
    for (auto [id, expected] : cases) {
        SCOPED_TRACE(std::string(id));
        EXPECT_EQ(table.ToolId2ActionId(id), expected);
        EXPECT_EQ(frame::ActionOfToolId(id), expected);
    }
}

// The search goes by the tool's present id, not the one in the row. After the rename the old text
// finds nothing and the new one finds position 8, where the tool still sits.
TEST_F(ToolTableTest, ToolId2ActionIdReadsTheIdFromTheToolAndTakesTheLowestPosition) {
    Build();
    bars.Tool("ID_EDIT_COPY").Id = "ID_RENAMED";
    EXPECT_EQ(table.ToolId2ActionId("ID_EDIT_COPY"), 0);
    EXPECT_EQ(table.ToolId2ActionId("ID_RENAMED"), 8);

    // Now positions 7 and 44 both answer to ID_EDIT_CUT and the lower one wins. Once 7 is renamed,
    // the same text falls through to 44.
    bars.Tool("ID_POLICY_DUPLICATE").Id = "ID_EDIT_CUT";
    EXPECT_EQ(table.ToolId2ActionId("ID_EDIT_CUT"), 7);
    bars.Tool("ID_EDIT_CUT").Id = "ID_OTHER";
    EXPECT_EQ(table.ToolId2ActionId("ID_EDIT_CUT"), 44);
}

// OtherTool has no ID() member, so the caller passes a function that gets the text from the tool.
// The entry is set by hand, which shows that the search needs no InitToolTable and passes over the
// empty entries 1 to 6.
TEST_F(ToolTableTest, ToolId2ActionIdTakesAReaderForToolsThatSpellTheirIdOtherwise) {
    struct OtherTool {
        std::string key;
    };
    OtherTool cut{"ID_EDIT_CUT"};
    frame::ToolTable<OtherTool> other;
    other[7].Tool = &cut;
    auto keyOf = [](const OtherTool& t) -> const std::string& { return t.key; };
    EXPECT_EQ(other.ToolId2ActionId("ID_EDIT_CUT", keyOf), 7);
    EXPECT_EQ(other.ToolId2ActionId("ID_EDIT_COPY", keyOf), 0);
}

// Nothing is built here: the search has to cope with a table in which no entry has a tool.
TEST_F(ToolTableTest, EmptyTableAnswersZero) {
    EXPECT_EQ(table.FilledCount(), 0);
    EXPECT_EQ(table.ToolId2ActionId("ID_EDIT_CUT"), 0);
}

TEST(ActionTables, IdsOutsideOneToNinetySixAreSubscriptFailures) {
    frame::ToolTable<FakeTool> tools;
    frame::MenuTable<int> menus;
    // The const reference keeps the temporary alive to the end of the test and makes the subscript
    // below use the const overload.
    const frame::ButtonTable<int>& buttons = frame::ButtonTable<int>{};
    // The values next to the range, 0 and 97, plus a negative and a far one. A check on the upper
    // bound alone would let 0 and -1 through.
    for (ActionId id : {0, 97, -1, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ErrorNumberOf([&] { (void)tools[id]; }), rt::errc::SubscriptOutOfRange);
        EXPECT_EQ(ErrorNumberOf([&] { (void)menus[id]; }), rt::errc::SubscriptOutOfRange);
        EXPECT_EQ(ErrorNumberOf([&] { (void)buttons[id]; }), rt::errc::SubscriptOutOfRange);
        EXPECT_EQ(ErrorNumberOf([&] { (void)frame::Row(id); }), rt::errc::SubscriptOutOfRange);
    }
    // The two ends of the range are valid, and an empty entry can be read without an error.
    EXPECT_EQ(ErrorNumberOf([&] { (void)tools[96]; }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { (void)menus[1]; }), 0);
}

// ---- MenuTable ---------------------------------------------------------------

struct FakeMenuItem {
    std::string Name;
};

// The frame's plain menu items by name, as the designed menu bar has them.
class FakePlainMenus {
  public:
    FakePlainMenus() {
        // Menus and their items share one map, so the name of a menu can be found just like the
        // name of an item.
        for (const frame::PlainMenu& m : frame::PlainMenuBar()) {
            Add(m.Name);
            for (const frame::PlainMenuItem& item : m.Items) Add(item.Name);
        }
    }
    // Reports an unknown name with null, where FakeToolBars raises. InitMenuTable turns that null
    // into ElementNotFound.
    FakeMenuItem* Find(std::string_view name) {
        auto it = items_.find(std::string(name));
        return it == items_.end() ? nullptr : &it->second;
    }

  private:
    void Add(std::string_view name) { items_[std::string(name)].Name = std::string(name); }
    std::map<std::string, FakeMenuItem> items_;
};

TEST(MenuTable, HoldsThePlainItemOfEveryRowThatNamesOne) {
    FakePlainMenus menus;
    frame::MenuTable<FakeMenuItem> table;
    frame::InitMenuTable(table, [&](std::string_view name) { return menus.Find(name); });

    EXPECT_EQ(table.FilledCount(), frame::kMenuTableCount);
    for (const frame::ActionRow& row : frame::kActionRows) {
        SCOPED_TRACE(row.Id);
        if (row.MenuItem.empty()) {
            EXPECT_EQ(table[row.Id], nullptr);
        } else {
            // Compares addresses, so the entry must be the menu bar's own item and not a copy.
            EXPECT_EQ(table[row.Id], menus.Find(row.MenuItem));
        }
    }
    for (ActionId id : {62, 63, 64, 65, 66}) EXPECT_EQ(table[id], nullptr) << id;
    EXPECT_EQ(table[71]->Name, "mnuHelp");
    EXPECT_EQ(table[72]->Name, "mnuHelpAbout");
    // These two names belong to no row, so they give 0, while mnuHelp itself has action 71.
    EXPECT_EQ(frame::ActionOfMenuItem("mnuToolsGetBrowserUrl"), 0);
    EXPECT_EQ(frame::ActionOfMenuItem("mnuHelpTopics"), 0);
    EXPECT_EQ(frame::ActionOfMenuItem("mnuHelp"), 71);
    EXPECT_EQ(frame::ActionOfMenuItem(""), 0);
}

TEST(MenuTable, AnItemTheMenuBarLacksIsAFailure) {
    frame::MenuTable<FakeMenuItem> table;
    FakeMenuItem item;
    // One item stands in for all names but mnuEditCut, the item of row 7. The build therefore gets
    // through row 6 and stops at 7, and what it filled before stays.
    auto lookup = [&](std::string_view name) { return name == "mnuEditCut" ? nullptr : &item; };
    EXPECT_EQ(ErrorNumberOf([&] { frame::InitMenuTable(table, lookup); }), rt::errc::ElementNotFound);
    EXPECT_NE(table[6], nullptr);
    EXPECT_EQ(table[7], nullptr);
}

// ---- ButtonTable -------------------------------------------------------------

struct FakeButton {
    int32_t Index = 0;
    // 0 until the build assigns an image, which is how the tests recognise a button that was left
    // alone.
    int32_t Image = 0;
};

class ButtonTableTest : public ::testing::Test {
  protected:
    ButtonTableTest() {
        // Buttons are numbered from 1 while the array starts at 0, so button 1 is element 0.
        for (int32_t i = 0; i < 30; ++i) buttons[static_cast<size_t>(i)].Index = i + 1;
    }
    // The build takes two functions, one that finds a button by index and one that sets its image.
    // The first logs each index it accepts, which gives the binding order.
    void Build() {
        frame::InitButtonTable(
            table,
            [this](int32_t index) -> FakeButton& {
                if (index < 1 || index > 30) rt::Raise(rt::errc::InvalidProcedureCall);
                bound.push_back(index);
                return buttons[static_cast<size_t>(index - 1)];
            },
            [](FakeButton& b, int32_t image) { b.Image = image; });
    }
    // Takes the index from 1 and does not check it; the caller must stay within 1 to 30.
    FakeButton& Button(int32_t index) { return buttons[static_cast<size_t>(index - 1)]; }

    std::array<FakeButton, 30> buttons;
    std::vector<int32_t> bound;
    frame::ButtonTable<FakeButton> table;
};

TEST_F(ButtonTableTest, BindsTheTwentyFourButtonsWithTheirImagesInOrder) {
    Build();
    // (action id, button, image) in binding order.
    const std::array<std::array<int32_t, 3>, 24> binding{{
        {7, 1, 1},    {8, 2, 2},    {10, 3, 3},   {5, 5, 4},    {70, 6, 7},   {11, 7, 5},
        {3, 8, 8},    {4, 9, 9},    {34, 10, 6},  {13, 12, 13}, {16, 13, 10}, {19, 14, 19},
        {20, 15, 20}, {21, 16, 21}, {25, 17, 11}, {26, 18, 12}, {50, 20, 14}, {51, 21, 15},
        {52, 22, 16}, {57, 24, 17}, {59, 25, 18}, {71, 30, 22}, {85, 27, 23}, {86, 28, 24},
    }};
    std::vector<int32_t> order;
    for (auto [id, button, image] : binding) {
        SCOPED_TRACE(id);
        order.push_back(button);
        EXPECT_EQ(table[id], &Button(button));
        EXPECT_EQ(Button(button).Image, image);
        EXPECT_EQ(table.IdOf(&Button(button)), id);
        EXPECT_EQ(frame::ActionOfButtonIndex(button), id);
    }
    EXPECT_EQ(bound, order);
    EXPECT_EQ(table.FilledCount(), 24);
}

TEST_F(ButtonTableTest, SeparatorsAndForeignButtonsSendNothing) {
    Build();
    // The six positions that the binding leaves out; 24 bound buttons and 6 separators make up the
    // 30.
    for (int32_t separator : {4, 11, 19, 23, 26, 29}) {
        EXPECT_EQ(table.IdOf(&Button(separator)), 0) << separator;
        EXPECT_EQ(Button(separator).Image, 0) << separator;
        EXPECT_EQ(frame::ActionOfButtonIndex(separator), 0) << separator;
    }
    FakeButton equalToCut = Button(1);  // equal, not the same
    // The search goes by address, so a copy with the same contents is a foreign button.
    EXPECT_EQ(table.IdOf(&equalToCut), 0);
    // Entries without a button must not count as a match for null.
    EXPECT_EQ(table.IdOf(nullptr), 0);
    EXPECT_EQ(table.IdOf(&Button(6)), 70);
    // Rows without a button carry 0 in their Button field, so index 0 must not be taken for one of
    // them. 31 lies just past the last button.
    EXPECT_EQ(frame::ActionOfButtonIndex(0), 0);
    EXPECT_EQ(frame::ActionOfButtonIndex(31), 0);
}

TEST_F(ButtonTableTest, TheLowestIdHoldingTheButtonSendsIt) {
    Build();
    // The Cut button is now held by entries 2 and 7, and the search reports the lower.
    table[2] = &Button(1);
    EXPECT_EQ(table.IdOf(&Button(1)), 2);
}

// ---- The rows ----------------------------------------------------------------

TEST(ActionRows, NinetySixRowsWithUniqueControls) {
    std::set<std::string_view> tools, menus;
    std::set<int32_t> buttons;
    for (size_t i = 0; i < frame::kActionRows.size(); ++i) {
        const frame::ActionRow& row = frame::kActionRows[i];
        SCOPED_TRACE(row.Id);
        // Ids follow position without gaps, so the row of an id is at index id - 1; inserting or
        // moving a row breaks this.
        EXPECT_EQ(row.Id, static_cast<ActionId>(i + 1));
        if (!row.ToolId.empty()) {
            EXPECT_TRUE(row.ToolId.starts_with("ID_"));
            EXPECT_FALSE(row.ToolCaption.empty());
            // insert reports false for a value already in the set, so a control named by two rows
            // fails at the second row.
            EXPECT_TRUE(tools.insert(row.ToolId).second);
        }
        if (!row.MenuItem.empty()) {
            EXPECT_TRUE(row.MenuItem.starts_with("mnu"));
            EXPECT_FALSE(row.MenuCaption.empty());
            EXPECT_TRUE(menus.insert(row.MenuItem).second);
        }
        if (row.Button != 0) {
            EXPECT_TRUE(row.Button >= 1 && row.Button <= frame::kPlainToolbarButtonCount);
            EXPECT_FALSE(row.ButtonText.empty());
            EXPECT_GT(row.ButtonImage, 0);
            EXPECT_TRUE(buttons.insert(row.Button).second);
        }
    }
    EXPECT_EQ(frame::kActionRows.size(), 96u);
    // Ties the declared counts to the rows: adding or removing a control in a row means changing
    // its constant too.
    EXPECT_EQ(tools.size(), static_cast<size_t>(frame::kToolTableCount));
    EXPECT_EQ(menus.size(), static_cast<size_t>(frame::kMenuTableCount));
    EXPECT_EQ(buttons.size(), static_cast<size_t>(frame::kButtonTableCount));
}

TEST(ActionRows, BuildOrdersCoverTheirRowsOnce) {
    std::set<ActionId> lookup(frame::kToolLookupOrder.begin(), frame::kToolLookupOrder.end());
    // Equal sizes show that the order has no repeats, and the set comparison that follows shows
    // that it neither misses a row with a tool nor names one without.
    EXPECT_EQ(lookup.size(), frame::kToolLookupOrder.size());
    EXPECT_EQ(lookup, IdsWhere([](const auto& r) { return !r.ToolId.empty(); }));

    std::set<ActionId> bind(frame::kButtonBindOrder.begin(), frame::kButtonBindOrder.end());
    EXPECT_EQ(bind.size(), frame::kButtonBindOrder.size());
    EXPECT_EQ(bind, IdsWhere([](const auto& r) { return r.Button != 0; }));
}

TEST(ActionRows, EveryIdWithoutAToolHasAnotherSender) {
    // Ids without a tool: a plain item, a plain button or a context entry sends them,
    // but for 18, 62 and 64, which nothing sends.
    const auto nothing = std::set<ActionId>{18, 62, 64};
    for (const frame::ActionRow& row : frame::kActionRows) {
        if (!row.ToolId.empty()) continue;
        SCOPED_TRACE(row.Id);
        const bool sent = !row.MenuItem.empty() || row.Button != 0 || !row.PopupItem.empty();
        EXPECT_EQ(sent, nothing.count(row.Id) == 0);
    }
    // Leaves the ids that only a context entry could send, plus the three that nothing sends. Id
    // 29 is absent although it has a context entry, because a plain menu item sends it too.
    EXPECT_EQ(IdsWhere([](const auto& r) { return r.ToolId.empty() && r.MenuItem.empty() && r.Button == 0; }),
              ExpandSet({{15, 15}, {18, 18}, {62, 62}, {64, 64}, {73, 80}, {88, 92}, {94, 96}}));
    EXPECT_EQ(IdsWhere([](const auto& r) { return !r.PopupItem.empty(); }),
              ExpandSet({{15, 15}, {29, 29}, {73, 80}, {88, 92}, {94, 96}}));
    // Only the plain toolbar sends 70; only the tool-ID layout has 93.
    EXPECT_EQ(IdsWhere([](const auto& r) { return r.ToolId.empty() && r.MenuItem.empty() && r.Button != 0; }),
              std::set<ActionId>{70});
    // The literal set is wrapped in parentheses because the preprocessor would otherwise take the
    // commas in its braces as separators between macro arguments.
    EXPECT_EQ(
        IdsWhere([](const auto& r) { return !r.ToolId.empty() && r.MenuItem.empty() && r.Button == 0; }),
        (std::set<ActionId>{63, 65, 66, 93}));
}

TEST(ActionRows, ReceiversMatchTheHandlersOfTheMenuClickEvent) {
    // ActedOnBy is a bit mask, so the sets may overlap: 34 is acted on by the audit system, the
    // policy explorer and the frame. Ids 62 and 64 have the frame as receiver even though nothing
    // sends them.
    const std::pair<uint32_t, std::set<ActionId>> handlers[] = {
        {frame::kByAuditSystem,
         ExpandSet({{7, 11}, {13, 17}, {19, 22}, {24, 30}, {34, 34}, {67, 70}, {85, 88}, {90, 96}})},
        {frame::kByGroupingPolicy,
         ExpandSet({{3, 11}, {31, 33}, {38, 43}, {45, 45}, {47, 47}, {50, 55}, {57, 60}})},
        {frame::kByPolicyExplorer, ExpandSet({{1, 1}, {34, 34}, {37, 37}, {41, 41}, {44, 49}})},
        {frame::kByRealTimeAlert, ExpandSet({{73, 75}})},
        {frame::kByEditAlertRecipients, ExpandSet({{76, 78}})},
        {frame::kByUserManagement, ExpandSet({{11, 11}, {82, 84}})},
        {frame::kByMailExcerpts, ExpandSet({{79, 80}})},
        {frame::kByPlatformProperties, ExpandSet({{89, 89}})},
        {frame::kByFrame, ExpandSet({{1, 1}, {34, 34}, {37, 37}, {44, 49}, {62, 66}, {71, 71}})},
    };
    for (const auto& [by, ids] : handlers) {
        SCOPED_TRACE(by);
        // The init capture copies the structured binding into the lambda; capturing a structured
        // binding directly is not allowed before C++20.
        EXPECT_EQ(IdsWhere([by = by](const auto& r) { return (r.ActedOnBy & by) != 0; }), ids);
    }
    // No bit is set for these, so the test is for equality; masking with kByNone could not pick
    // them out.
    EXPECT_EQ(IdsWhere([](const auto& r) { return r.ActedOnBy == frame::kByNone; }),
              (std::set<ActionId>{2, 12, 18, 23, 35, 36, 56, 61, 72, 81}));
}

TEST(ActionRows, TheFrameRunsExactlyItsOwnIds) {
    std::set<ActionId> own;
    for (ActionId id = 1; id <= frame::kActionCount; ++id) {
        // Both values of the flag are tried, so an id the frame runs in just one of the two
        // situations, such as 1, still counts as its own.
        const bool runs = frame::IsFrameCommand(id) || frame::IsFramePolicyCommand(id, true) ||
                          frame::IsFramePolicyCommand(id, false) || id == frame::kNavigateRefreshId;
        if (runs) own.insert(id);
    }
    EXPECT_EQ(own, IdsWhere([](const auto& r) { return (r.ActedOnBy & frame::kByFrame) != 0; }));

    // Ids 67 to 70 are for the audit system, and 61 and 72 have no receiver, so the frame must not
    // claim them.
    for (ActionId id : {67, 68, 69, 70, 61, 72}) EXPECT_FALSE(frame::IsFrameCommand(id)) << id;
    EXPECT_TRUE(frame::IsFramePolicyCommand(1, true));
    EXPECT_FALSE(frame::IsFramePolicyCommand(1, false));
    EXPECT_FALSE(frame::IsFramePolicyCommand(34, true));
    EXPECT_FALSE(frame::IsFramePolicyCommand(0, true));
}

}  // namespace
