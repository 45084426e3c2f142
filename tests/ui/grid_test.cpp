// The cell grid: structure, cells, search, sorting, editing and what its observers hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Drives one grid through its public calls and simulated user actions, then checks the cells, the
// row order and the events it raised. The form's handlers append text lines to gLog and pass
// control to hooks that a test sets on the form, so a test steers an event without replacing its
// handler. The fixture resets the ui layer around each test, empties gLog and hands out the form
// and its grid. A typical test fills rows, selects a cell or range, acts, and compares a column,
// gLog or what a Counter heard. Selecting comes before sorting or editing because both act on the
// selection.
std::vector<std::string> gLog;

// An object to store as cell data. The tests compare pointers, so two Obj with the same name still
// count as different.
struct Obj : rt::Object {
    explicit Obj(std::string n) : name(std::move(n)) {}
    std::string ClassName() const override { return "clsThing"; }
    std::string name;
};

// The constructor body can use Grids although it is declared further down, because members are
// initialised before the body runs.
class frmGrid : public ui::FormClass<frmGrid> {
  public:
    frmGrid() : FormClass("frmGrid") {
        // The order is logged before the hook can change it, so the log shows what the grid
        // proposed and not what it finally used.
        Grids.on.BeforeSort = [this](int, int32_t col, int16_t& order) {
            gLog.push_back("BeforeSort " + std::to_string(col) + " " + std::to_string(order));
            if (beforeSort) beforeSort(col, order);
        };
        // Counts even without a hook, which lets a test prove that Compare was not raised. Without
        // a hook cmp keeps the value the grid passed in.
        Grids.on.Compare = [this](int, int32_t r1, int32_t r2, int16_t& cmp) {
            ++compares;
            if (compare) compare(r1, r2, cmp);
        };
        // cancel is assigned on each call, so an event not named in cancelAt explicitly lets the
        // edit go on.
        Grids.on.BeforeEdit = [this](int, int32_t r, int32_t c, bool& cancel) {
            gLog.push_back("BeforeEdit " + std::to_string(r) + "," + std::to_string(c));
            cancel = cancelAt == "BeforeEdit";
        };
        // The entry list is set here, between BeforeEdit and the open editor, so the editor can
        // still pick it up.
        Grids.on.StartEdit = [this](int, int32_t r, int32_t c, bool& cancel) {
            gLog.push_back("StartEdit " + std::to_string(r) + "," + std::to_string(c));
            if (!comboList.empty()) Grids[0].ComboList = comboList;
            cancel = cancelAt == "StartEdit";
        };
        // Logs the editor's text, since the cell still holds the old text at this point. A cancel
        // here drops the new text.
        Grids.on.ValidateEdit = [this](int, int32_t r, int32_t c, bool& cancel) {
            gLog.push_back("ValidateEdit " + std::to_string(r) + "," + std::to_string(c) + " " +
                           Grids[0].EditText());
            cancel = cancelAt == "ValidateEdit";
        };
        // Reads the cell itself, so the logged text proves that the write came before this event.
        Grids.on.AfterEdit = [this](int, int32_t r, int32_t c) {
            gLog.push_back("AfterEdit " + std::to_string(r) + "," + std::to_string(c) + " " +
                           Grids[0].TextMatrix(r, c));
        };
        Grids.on.KeyDown = [](int, int& key, int) { gLog.push_back("KeyDown " + std::to_string(key)); };
        // Records the cell under the pointer and the current cell separately, because they can
        // differ: a right click on 2,0 leaves the current cell at 3,1.
        Grids.on.MouseDown = [this](int, int button, int, float, float) {
            gLog.push_back("MouseDown " + std::to_string(button) + " at " +
                           std::to_string(Grids[0].MouseRow()) + "," + std::to_string(Grids[0].MouseCol()) +
                           " cur " + std::to_string(Grids[0].Row()) + "," + std::to_string(Grids[0].Col()));
        };
        Grids.on.Click = [](int) { gLog.push_back("Click"); };
        Grids.on.DblClick = [](int) { gLog.push_back("DblClick"); };
    }
    ui::ControlArray<ui::VSFlexGrid> Grids{this, "Grids", {0}};
    ui::Ctl<ui::TextBox> txtOther{this, "txtOther"};
    // An empty hook is skipped by its handler; calling an empty std::function would throw.
    std::function<void(int32_t, int16_t&)> beforeSort;
    std::function<void(int32_t, int32_t, int16_t&)> compare;
    // Name of the event that is to refuse the edit, spelled as in the handlers. Empty matches none
    // of them.
    std::string cancelAt;
    std::string comboList;
    int compares = 0;
};

// Turns each notification into one short text. Cell ranges read "cells r1,c1-r2,c2" with both ends
// included, and row changes read "first+count", so "inserted 3+1" is one new row at 3. The grid is
// given a plain pointer, so a test has to remove its Counter before it returns: TearDown runs
// after the test's locals are gone.
struct Counter : ui::GridObserver {
    std::vector<std::string> heard;
    void GridCellsChanged(ui::VSFlexGrid&, int32_t r1, int32_t c1, int32_t r2, int32_t c2) override {
        heard.push_back("cells " + std::to_string(r1) + "," + std::to_string(c1) + "-" + std::to_string(r2) +
                        "," + std::to_string(c2));
    }
    void GridRowsInserted(ui::VSFlexGrid&, int32_t first, int32_t count) override {
        heard.push_back("inserted " + std::to_string(first) + "+" + std::to_string(count));
    }
    void GridRowsRemoved(ui::VSFlexGrid&, int32_t first, int32_t count) override {
        heard.push_back("removed " + std::to_string(first) + "+" + std::to_string(count));
    }
    void GridReset(ui::VSFlexGrid&) override { heard.push_back("reset"); }
    void GridWidthsChanged(ui::VSFlexGrid&) override { heard.push_back("widths"); }
    void GridSelectionChanged(ui::VSFlexGrid&) override { heard.push_back("selection"); }
};

class GridTest : public ::testing::Test {
  protected:
    // The reset comes before instance(), so the form and grid pointers are taken from the state
    // after it. Neither pointer is owned here.
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        form = &frmGrid::instance();
        form->Show();
        g = &form->Grids[0];
    }
    // Runs even when a failed ASSERT leaves a test early, so forms and scripts do not leak into
    // the next test.
    void TearDown() override { ui::ResetAll(); }

    // Rows of one column (column 0) below the header "Name|Other".
    void Fill(const std::vector<std::string>& names) {
        // Cutting down to the header row first drops earlier data rows, so a test can call Fill
        // repeatedly.
        g->Rows = 1;
        g->FormatString = "Name|Other";
        for (auto& n : names) {
            // The new row goes to the end, so Rows - 1 is its index in the two lines below. With
            // only the header present, Rows becomes 2 and the first name lands in row 1 with "1"
            // beside it.
            g->AddItem("");
            g->SetTextMatrix(g->Rows - 1, 0, n);
            g->SetTextMatrix(g->Rows - 1, 1, std::to_string(g->Rows - 1));  // original position
        }
    }
    // Starts at row 1 to leave out the header, so element 0 of the result is grid row 1.
    std::vector<std::string> Column(int32_t col) const {
        std::vector<std::string> r;
        for (int32_t i = 1; i < g->Rows; ++i) r.push_back(g->TextMatrix(i, col));
        return r;
    }

    frmGrid* form = nullptr;
    ui::VSFlexGrid* g = nullptr;
};

// The format string is split at "|": three parts give three columns and their header texts in row
// 0.
TEST_F(GridTest, FormatStringSetsColumnsAndHeaderAndKeysStay) {
    g->FormatString = "Database|Status|Last Load";
    EXPECT_EQ(g->Cols, 3);
    EXPECT_EQ(g->TextMatrix(0, 1), "Status");
    g->SetColKey(0, "Database");
    // Reading the format back and extending it must add a fourth column without losing the key set
    // on column 0.
    g->FormatString = g->FormatString() + "|Load Schedule";
    EXPECT_EQ(g->Cols, 4);
    EXPECT_EQ(g->TextMatrix(0, 3), "Load Schedule");
    EXPECT_EQ(g->ColKey(0), "Database");
    EXPECT_EQ(g->ColIndex("Database"), 0);
    // Keys are matched with case, and -1 means not found, as opposed to an error.
    EXPECT_EQ(g->ColIndex("database"), -1);
    EXPECT_EQ(g->ColKey(3), "");
    // With four columns the valid indexes are 0 to 3. Column 3 merely has no key, while column 4
    // does not exist and raises.
    EXPECT_THROW(g->ColKey(4), rt::Error);
}

// Writes one cell setting by setting and reads each back twice where possible: through the Variant
// interface and through the typed accessor.
TEST_F(GridTest, CellSettingsAndRanges) {
    g->FormatString = "a|b|c|d";
    g->Rows = 3;
    auto obj = std::make_shared<Obj>("gem1");
    ui::Picture pic{"small", 58};
    g->SetCell(ui::flexcpText, 1, 0, rt::Variant("GEM1"));
    g->SetCell(ui::flexcpData, 1, 0, rt::Variant(obj));
    // A Variant carries the picture as an object, so it is wrapped in a StdPicture; CellPictureAt
    // gives back the plain picture.
    g->SetCell(ui::flexcpPicture, 1, 0, rt::Variant(rt::ObjectPtr(std::make_shared<ui::StdPicture>(pic))));
    g->SetCell(ui::flexcpAlignment, 1, 0, rt::Variant(ui::flexAlignLeftTop));
    g->SetCell(ui::flexcpForeColor, 1, 0, rt::Variant(int32_t{0xFF0000}));
    g->SetCell(ui::flexcpFontUnderline, 1, 0, rt::Variant(true));
    EXPECT_EQ(g->Cell(ui::flexcpText, 1, 0).ToString(), "GEM1");
    // Compares pointers: the cell must return the very object that was stored, not an equal one.
    EXPECT_EQ(g->CellObjectAt(1, 0), obj);
    EXPECT_EQ(g->Cell(ui::flexcpData, 1, 0).ToObject(), obj);
    EXPECT_EQ(g->CellPictureAt(1, 0), pic);
    EXPECT_EQ(g->Cell(ui::flexcpPicture, 1, 0).As<ui::StdPicture>()->picture, pic);
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, 1, 0).ToLong(), 0xFF0000);
    EXPECT_TRUE(g->Cell(ui::flexcpFontUnderline, 1, 0).ToBool());

    // An unwritten cell is empty; a picture reads Nothing, data Empty.
    EXPECT_EQ(g->TextMatrix(2, 3), "");
    EXPECT_TRUE(g->Cell(ui::flexcpData, 2, 3).IsEmpty());
    EXPECT_TRUE(g->Cell(ui::flexcpPicture, 2, 3).IsObject());
    EXPECT_EQ(g->Cell(ui::flexcpPicture, 2, 3).ToObject(), nullptr);
    // -1 stands for a cell without a colour of its own.
    EXPECT_EQ(g->CellForeColorAt(2, 3), -1);

    // A range write reaches every cell; a range read gives the first.
    g->SetCell(ui::flexcpText, 2, 1, 2, 3, rt::Variant(""));
    // Covers rows 1 to 2 and columns 1 to 3, six cells, overwriting the empty texts just written
    // to row 2.
    g->SetCell(ui::flexcpText, 1, 1, 2, 3, rt::Variant("x"));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"x", "x"}));
    // Changes only the first cell of the range read next. The other two still hold "x", so getting
    // "y" shows which cell a range read uses.
    g->SetTextMatrix(2, 1, "y");
    EXPECT_EQ(g->Cell(ui::flexcpText, 2, 1, 2, 3).ToString(), "y");

    // Format reset: the plain look again, text and data stay.
    g->SetCell(ui::flexcpCustomFormat, 1, 0, 1, 3, rt::Variant(false));
    // Row 1 lost picture, colour, underline and alignment together, while the last two checks show
    // that text and data are not part of the format.
    EXPECT_TRUE(g->CellPictureAt(1, 0).IsEmpty());
    EXPECT_EQ(g->CellForeColorAt(1, 0), -1);
    EXPECT_FALSE(g->CellUnderlineAt(1, 0));
    EXPECT_EQ(g->CellAlignmentAt(1, 0), ui::flexAlignGeneral);
    EXPECT_EQ(g->TextMatrix(1, 0), "GEM1");
    EXPECT_EQ(g->CellObjectAt(1, 0), obj);

    // A picture from an image list entry; the current cell's picture removed.
    auto li = std::make_shared<ui::ListImage>(nullptr);
    li->Picture.StoreQuiet(ui::Picture{"small", 61});
    g->SetCell(ui::flexcpPicture, 0, 2, rt::Variant(li));
    // CellPicture and SetCellPicture take no position and act on the current cell, so 0,2 has to
    // be selected first.
    g->Select(0, 2);
    EXPECT_EQ(g->CellPicture().index, 61);
    g->SetCellPicture({});
    EXPECT_TRUE(g->CellPictureAt(0, 2).IsEmpty());

    // Three rows and four columns make 2,3 the last valid cell. A row past the end, a column past
    // the end and an unknown setting number each raise.
    EXPECT_THROW(g->TextMatrix(3, 0), rt::Error);
    EXPECT_THROW(g->SetCell(ui::flexcpText, 1, 4, rt::Variant("z")), rt::Error);
    EXPECT_THROW(g->Cell(99, 1, 1), rt::Error);
}

// Clear also empties the header texts, but row count, column count and column keys survive.
TEST_F(GridTest, ClearEmptiesCellsAndKeepsShape) {
    g->FormatString = "a|b";
    g->SetColKey(1, "B");
    // The tab separates the cells of the new row: "one" goes to column 0 and "two" to column 1.
    // Rows is 2 afterwards, since the grid already had its header row.
    g->AddItem("one\ttwo");
    g->SetCell(ui::flexcpData, 1, 0, rt::Variant(std::make_shared<Obj>("o")));
    EXPECT_EQ(g->TextMatrix(1, 1), "two");
    g->Clear();
    EXPECT_EQ(g->Rows, 2);
    EXPECT_EQ(g->Cols, 2);
    EXPECT_EQ(g->TextMatrix(0, 0), "");
    EXPECT_EQ(g->TextMatrix(1, 1), "");
    EXPECT_EQ(g->CellObjectAt(1, 0), nullptr);
    EXPECT_EQ(g->ColKey(1), "B");
}

// Data rows are 1 GEM10, 2 gem1, 3 GEM1 and 4 GEM1, chosen so that a prefix match, a match without
// case and an exact match each stop at a different row.
TEST_F(GridTest, FindRowIsExactAndCaseSensitive) {
    Fill({"GEM10", "gem1", "GEM1", "GEM1"});
    // A start of -1 begins below the header, and an expected -1 means no match. Bad columns give
    // -1 too and do not raise.
    struct Case {
        const char* text;
        int32_t start, col;
        bool caseSensitive, fullMatch;
        int32_t expected;
    } cases[] = {
        {"GEM1", -1, 0, true, true, 3},   // not GEM10, not gem1
        {"GEM1", 4, 0, true, true, 4},    // from a start row
        {"GEM1", 5, 0, true, true, -1},   // past the last row
        {"gem1", -1, 0, false, true, 2},  // without case: the first whole match
        {"GEM1", -1, 0, true, false, 1},  // start of the text: GEM10 matches
        {"GEM", -1, 0, true, true, -1},  {"GEM1", -1, -1, true, true, -1},  // column -1
        {"GEM1", -1, 7, true, true, -1},                                    // no such column
        {"Name", 0, 0, true, true, 0},    // the header when asked from row 0
        {"Name", -1, 0, true, true, -1},  // not by default
    };
    for (auto& c : cases)
        EXPECT_EQ(g->FindRow(c.text, c.start, c.col, c.caseSensitive, c.fullMatch), c.expected)
            << c.text << " from " << c.start << " in " << c.col;
    // The two flags left out default to the strict search, which gives the same result as the
    // first case.
    EXPECT_EQ(g->FindRow("GEM1", -1, 0), 3);

    auto obj = std::make_shared<Obj>("x");
    g->SetCell(ui::flexcpData, 3, 1, rt::Variant(obj));
    EXPECT_EQ(g->FindRowData(obj, -1, 1), 3);
    // A second object with the same name is not found: data is searched by identity, not by
    // content.
    EXPECT_EQ(g->FindRowData(std::make_shared<Obj>("x"), -1, 1), -1);
}

// Follows one row, "d", while rows above it are removed: its text, its data and the current cell
// have to move with it.
TEST_F(GridTest, RemoveItemMovesRowsUp) {
    Fill({"a", "b", "c", "d"});
    auto obj = std::make_shared<Obj>("d");
    g->SetCell(ui::flexcpData, 4, 0, rt::Variant(obj));
    g->Select(4, 1);
    // Row 2 is "b", so "c" and "d" move up by one and the object stored at row 4 is now found at
    // row 3.
    g->RemoveItem(2);
    EXPECT_EQ(g->Rows, 4);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(g->CellObjectAt(3, 0), obj);
    EXPECT_EQ(g->Row, 3);  // the current row was the last: it stays on the last
    // Removing row 1 twice takes away "a" and then "c", because the next row has moved into place
    // 1.
    g->RemoveItem(1);
    g->RemoveItem(1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"d"}));
    EXPECT_EQ(g->FindRow("d", -1, 0), 1);
    // Only the header and "d" are left, so row 2 is just past the end.
    EXPECT_THROW(g->RemoveItem(2), rt::Error);
    // A row added after removals starts empty (no data left behind).
    g->AddItem("");
    EXPECT_EQ(g->CellObjectAt(2, 0), nullptr);
    EXPECT_EQ(g->TextMatrix(2, 0), "");
}

// Each case fills the grid, sorts by column 0 and compares the resulting texts. Order 1 is
// ascending, 2 descending, and 0 leaves the rows alone.
TEST_F(GridTest, GenericSortOrders) {
    struct Case {
        std::vector<std::string> in;
        int32_t order;
        std::vector<std::string> out;
    } cases[] = {
        // Numbers as numbers, before texts; texts without case.
        {{"10", "9", "b", "A", "-1.5", "a"}, 1, {"-1.5", "9", "10", "A", "a", "b"}},
        {{"10", "9", "b", "A", "-1.5", "a"}, 2, {"b", "A", "a", "10", "9", "-1.5"}},
        // Equal keys keep their order, ascending and descending.
        {{"x", "X", "y", "x"}, 1, {"x", "X", "x", "y"}},
        {{"x", "X", "y", "x"}, 2, {"y", "x", "X", "x"}},
        {{"GEM10", "GEM2", "GEM1"}, 1, {"GEM1", "GEM10", "GEM2"}},
        {{"", "b", ""}, 1, {"", "", "b"}},
        {{"b", "a"}, 0, {"b", "a"}},
        // One row out of place, either way, next to an equal key.
        {{"a", "b", "c", "A", "d"}, 1, {"a", "A", "b", "c", "d"}},
        {{"c", "a", "b", "C", "d"}, 1, {"a", "b", "c", "C", "d"}},
        {{"b", "d", "c", "a", "B"}, 2, {"d", "c", "b", "B", "a"}},
    };
    for (auto& c : cases) {
        Fill(c.in);
        std::vector<std::string> orig = Column(1);
        // One selected cell is enough: it names the key column, and all data rows are sorted.
        g->Select(1, 0);
        g->Sort = c.order;
        EXPECT_EQ(Column(0), c.out) << "order " << c.order;
        // The rest of each row went with it; equal keys in original order.
        std::vector<std::string> moved = Column(1);
        // Column 1 still holds each row's original 1-based position, so this looks up the input
        // text a row came from. In the first case the top row carries "5", and c.in[4] is "-1.5",
        // the first expected text. Had only column 0 been sorted, the lookup would not match.
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(c.in[std::stoul(moved[i]) - 1], c.out[i]);
    }
    // An order number the grid does not know raises.
    EXPECT_THROW(g->Sort = 5, rt::Error);
}

// Column c holds the original position, so reading it gives the order of whole rows.
TEST_F(GridTest, SortOverSelectedColumnsLeftToRight) {
    g->FormatString = "a|b|c";
    const char* rows[][3] = {{"2", "x", "1"}, {"1", "y", "2"}, {"1", "x", "3"}, {"2", "x", "4"}};
    for (auto& r : rows) g->AddItem(std::string(r[0]) + "\t" + r[1] + "\t" + r[2]);
    // Columns a and b are the keys, with b deciding only where a is equal. The rows 1,x and 1,y
    // come first (3, 2), then the two 2,x rows in their old order (1, 4).
    g->Select(1, 0, g->Rows - 1, 1);
    g->Sort = ui::flexSortGenericAscending;
    EXPECT_EQ(Column(2), (std::vector<std::string>{"3", "2", "1", "4"}));
    // Selected right to left counts the same: the leftmost column first.
    g->Select(1, 1, 1, 0);
    // Starts from the order 3, 2, 1, 4. By a first, rows 1 and 4 lead and keep their order because
    // b is equal; then 1,y (2) comes before 1,x (3). With b as the first key, row 2 would have
    // led.
    g->Sort = ui::flexSortGenericDescending;
    EXPECT_EQ(Column(2), (std::vector<std::string>{"1", "4", "2", "3"}));
}

// Runs the custom sort with a well-behaved, an inconsistent, a row-removing and a raising Compare
// handler, one after the other on the same rows.
TEST_F(GridTest, CustomSortRaisesCompareOnUnmovedRowsAndIsStable) {
    Fill({"c3", "a1", "b2", "a2", "c1"});
    // By the first letter only, read from the grid by row number.
    form->compare = [this](int32_t r1, int32_t r2, int16_t& cmp) {
        // The row numbers stay valid for the whole sort because no row moves until comparing is
        // over; otherwise these reads would see half-sorted rows.
        char a = g->TextMatrix(r1, 0)[0], b = g->TextMatrix(r2, 0)[0];
        cmp = static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
    };
    g->Select(1, 0);
    g->Sort = ui::flexSortCustom;
    // "a1" stays before "a2" and "c3" before "c1", although their digits would order the latter
    // pair the other way: the handler calls them equal.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a1", "a2", "b2", "c3", "c1"}));
    EXPECT_GT(form->compares, 0);

    // An inconsistent handler cannot break the grid: every row is still there once.
    form->compare = [](int32_t, int32_t, int16_t& cmp) { cmp = -1; };
    // Claiming that each row is smaller than the other gives no usable order, so only the set of
    // rows is checked, by sorting the copy below.
    g->Sort = ui::flexSortCustom;
    auto col = Column(0);
    std::sort(col.begin(), col.end());
    EXPECT_EQ(col, (std::vector<std::string>{"a1", "a2", "b2", "c1", "c3"}));

    // A handler that removes a row meanwhile: the rows stay as they are then.
    form->compare = [this](int32_t, int32_t, int16_t& cmp) {
        // Five rows and the header make 6, so the condition holds only until the first removal and
        // just one row goes.
        if (g->Rows == 6) g->RemoveItem(1);
        cmp = 1;
    };
    auto rest = Column(0);
    // The expected result is the current order without its first row, taken before the sort
    // starts. If the grid still applied its computed order, it would be working with a row that is
    // gone.
    rest.erase(rest.begin());
    g->Sort = ui::flexSortCustom;
    EXPECT_EQ(Column(0), rest);

    // A failing handler leaves the order as it was.
    auto before = Column(0);
    form->compare = [](int32_t, int32_t, int16_t&) { rt::Raise(5); };
    // The error raised in the handler passes out through the assignment to Sort.
    EXPECT_THROW(g->Sort = ui::flexSortCustom, rt::Error);
    EXPECT_EQ(Column(0), before);
}

// With a SortKey handler the grid asks for one key per row and compares the keys itself, without
// raising Compare.
TEST_F(GridTest, CustomSortByKeysTakesOneKeyPerRow) {
    Fill({"b2", "a10", "B1", "a9", "", "a10"});
    std::vector<int32_t> asked;
    // The letter without case, then the number as a number; an empty cell has no key.
    form->Grids.on.SortKey = [&](int, int32_t row, rt::Variant& key) {
        // Records the rows in the order they are asked for; the check below expects 1 to 6, once
        // each and in grid order.
        asked.push_back(row);
        const std::string t = g->TextMatrix(row, 0);
        // Leaving key untouched keeps it Empty, and the row with the empty key comes out first.
        if (t.empty()) return;
        // The array is compared element by element: "a9" gives a and 9, "a10" gives a and 10, so 9
        // comes first, where a text comparison would put "a10" before "a9". "B1" precedes "b2"
        // because the letters count as equal and 1 is less than 2.
        key =
            rt::Variant(rt::Variant::Array{rt::Variant(t.substr(0, 1)), rt::Variant(std::stod(t.substr(1)))});
    };
    g->Select(1, 0);
    g->Sort = ui::flexSortCustom;
    // The handler refers to the local list asked, so it is taken off as soon as the sort is done.
    form->Grids.on.SortKey = nullptr;
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(form->compares, 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"", "a9", "a10", "a10", "B1", "b2"}));
    // The two "a10" rows came from positions 2 and 6 and must appear in that order.
    EXPECT_EQ(Column(1)[2], "2");  // the equal keys kept their order
    EXPECT_EQ(Column(1)[3], "6");
}

// A header click raises BeforeSort with a proposed order by reference, then sorts with whatever
// value the handler left in it.
TEST_F(GridTest, HeaderClickProposesOrderAndTheHandlerMayTakeOver) {
    Fill({"b", "c", "a"});
    // The grid sorts with the order the handler leaves.
    g->UserClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    // A second click on the same column flips the proposal from 1 to 2, and a third flips it back.
    g->UserClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    g->UserClickHeader(0);
    // Column 1 is proposed ascending on its first click, whatever column 0 had reached.
    g->UserClickHeader(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"BeforeSort 0 1", "BeforeSort 0 2", "BeforeSort 0 1",
                                              "BeforeSort 1 1"}));

    // A handler that sorts itself and clears the order: the argument aliases
    // the window's own field, which reads 0 afterwards; the grid sorts no more.
    int16_t sortOrder = 0;
    // Sorts from inside BeforeSort, keeps a copy of the proposal for the check, and then sets it
    // to 0 so that the grid does not sort again.
    form->beforeSort = [&](int32_t col, int16_t& order) {
        g->Select(1, col, g->Rows - 1, col);
        g->Sort = ui::flexSortGenericDescending;
        sortOrder = order;
        order = 0;
    };
    Fill({"b", "c", "a"});
    g->UserClickHeader(0);
    // The proposal was ascending, so a second sort by the grid would have given a, b, c. The
    // descending result proves that it did not happen.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(sortOrder, 1);
    // Calling the handler with the field itself, as the window does at activation.
    sortOrder = 2;
    form->beforeSort = [&](int32_t, int16_t& order) { order = 0; };
    // Calls the form's handler directly, without a click. The hook's write has to reach sortOrder
    // through both reference parameters.
    form->Grids.on.BeforeSort(0, 0, sortOrder);
    EXPECT_EQ(sortOrder, 0);
    // The next click proposes descending: the last proposal on that column was ascending.
    gLog.clear();
    g->UserClickHeader(0);
    EXPECT_EQ(gLog.back(), "BeforeSort 0 2");
}

// Runs the same edit four times, refusing it at a different event each time, and checks which
// events still follow and which text remains.
TEST_F(GridTest, EditEventsAndEachCancel) {
    Fill({"old"});
    g->Select(1, 0);
    // opens tells whether an editor appears at all: a refusal in BeforeEdit or StartEdit prevents
    // it, one in ValidateEdit comes after it was open.
    struct Case {
        const char* cancelAt;
        bool opens;
        std::vector<std::string> log;
        std::string text;
    } cases[] = {
        {"", true, {"BeforeEdit 1,0", "StartEdit 1,0", "ValidateEdit 1,0 new", "AfterEdit 1,0 new"}, "new"},
        {"BeforeEdit", false, {"BeforeEdit 1,0"}, "old"},
        {"StartEdit", false, {"BeforeEdit 1,0", "StartEdit 1,0"}, "old"},
        {"ValidateEdit", true, {"BeforeEdit 1,0", "StartEdit 1,0", "ValidateEdit 1,0 new"}, "old"},
    };
    for (auto& c : cases) {
        // The first case leaves "new" in the cell, so the start value is restored before each run.
        g->SetTextMatrix(1, 0, "old");
        gLog.clear();
        form->cancelAt = c.cancelAt;
        // EditCell opens the editor although Editable was not set here; that setting matters for
        // typing.
        g->EditCell();
        EXPECT_EQ(g->EditWindow() != 0, c.opens) << c.cancelAt;
        if (g->EditWindow()) {
            EXPECT_EQ(g->EditText(), "old");
            g->UserEditText("new");
            g->UserCommitEdit();
        }
        // The editor is gone in each case. A refused ValidateEdit also closes it, with "old" kept
        // and no AfterEdit raised.
        EXPECT_EQ(g->EditWindow(), 0);
        EXPECT_EQ(gLog, c.log) << c.cancelAt;
        EXPECT_EQ(g->TextMatrix(1, 0), c.text) << c.cancelAt;
    }
}

// Escape has two receivers: an open editor takes it first, and only without one does the grid see
// it.
TEST_F(GridTest, EscClosesTheEditorWithoutWriting) {
    Fill({"old"});
    g->Select(1, 0);
    g->Editable = ui::flexEDKbd;
    g->EditCell();
    g->UserEditText("typed");
    // Drops the BeforeEdit and StartEdit lines, so that anything logged from here on comes from
    // the key.
    gLog.clear();
    g->UserKeyDown(ui::vbKeyEscape);
    EXPECT_EQ(g->EditWindow(), 0);
    EXPECT_EQ(g->TextMatrix(1, 0), "old");
    EXPECT_TRUE(gLog.empty());  // the editor took the key: no KeyDown, no edit event
    // Without an editor the key reaches the grid.
    g->UserKeyDown(ui::vbKeyEscape);
    EXPECT_EQ(gLog, (std::vector<std::string>{"KeyDown 27"}));
}

// The same key is pressed before and after Editable is set, so the setting alone explains the
// difference.
TEST_F(GridTest, TypingOpensTheEditorOnlyWhenEditable) {
    Fill({"old"});
    g->Select(1, 0);
    g->UserKeyPress('x');
    EXPECT_EQ(g->EditWindow(), 0);
    g->Editable = ui::flexEDKbd;
    // The key that opens the editor also becomes its first character and replaces "old", so "y"
    // then makes "xy" and not "oldxy".
    g->UserKeyPress('x');
    ASSERT_NE(g->EditWindow(), 0);
    g->UserKeyPress('y');
    EXPECT_EQ(g->EditText(), "xy");
    // Return commits the text to the cell.
    g->UserKeyDown(ui::vbKeyReturn);
    EXPECT_EQ(g->TextMatrix(1, 0), "xy");
}

// The list reaches the grid from the StartEdit handler, and "|" separates its entries.
TEST_F(GridTest, ComboListGivesTheEditorItsEntries) {
    Fill({"Load-time"});
    form->comboList = "Collect-time|Load-time";
    g->Select(1, 0);
    g->EditCell();
    EXPECT_EQ(g->EditComboItems(), (std::vector<std::string>{"Collect-time", "Load-time"}));
    g->UserEditText("Collect-time");
    g->UserCommitEdit();
    EXPECT_EQ(g->TextMatrix(1, 0), "Collect-time");
    // The entries belong to the open editor and are gone once it has closed.
    EXPECT_TRUE(g->EditComboItems().empty());
}

// An editor left open on row 2 would point at a row that no longer exists, so the removal has to
// close it.
TEST_F(GridTest, RemovingTheEditedRowClosesTheEditor) {
    Fill({"a", "b"});
    g->Select(2, 0);
    g->EditCell();
    ASSERT_NE(g->EditWindow(), 0);
    g->RemoveItem(2);
    EXPECT_EQ(g->EditWindow(), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a"}));
}

// Checks how many notifications an observer gets, first with Redraw off and then with it on.
TEST_F(GridTest, OneNotificationPerRedrawSpan) {
    Counter counter;
    g->AddGridObserver(&counter);
    g->Redraw = false;
    Fill({"b", "a", "c"});
    g->SetCell(ui::flexcpForeColor, 1, 0, 3, 1, rt::Variant(int32_t{255}));
    g->Select(1, 0);
    g->Sort = ui::flexSortGenericAscending;
    g->RemoveItem(1);
    // Filling, colouring, sorting, removing and sizing have all happened by now; the observer must
    // still have heard nothing, and then a single reset.
    g->AutoSize(0, 1, false, 200);
    EXPECT_TRUE(counter.heard.empty());
    g->Redraw = true;
    EXPECT_EQ(counter.heard, (std::vector<std::string>{"reset"}));
    // A span without changes tells nothing.
    counter.heard.clear();
    g->Redraw = false;
    g->Redraw = true;
    EXPECT_TRUE(counter.heard.empty());

    // With drawing on: ranges, never one per cell.
    g->SetCell(ui::flexcpText, 1, 0, 2, 1, rt::Variant("z"));
    // Two data rows were left after the removal above, so the new row is number 3, heard as
    // "inserted 3+1".
    g->AddItem("");
    g->RemoveItem(1);
    g->SetCell(ui::flexcpData, 1, 0, rt::Variant(std::make_shared<Obj>("o")));  // nothing shows it
    EXPECT_EQ(counter.heard, (std::vector<std::string>{"cells 1,0-2,1", "inserted 3+1", "removed 1+1"}));

    // A row written since the last sort, placed again by the same sort: the
    // rows from its old place to its new one, not everything.
    Fill({"a", "b", "c", "d", "e"});
    g->Select(1, 0);
    g->Sort = ui::flexSortGenericAscending;
    // Forgets what Fill and the first sort reported, so that only the write and the second sort
    // are compared.
    counter.heard.clear();
    // Row 2 changes from "b" to "cc", which belongs after "c" in row 3. Only rows 2 and 3 change
    // places, so the sort reports 2,0-3,1 and rows 1, 4 and 5 are left out.
    g->SetTextMatrix(2, 0, "cc");
    g->Sort = ui::flexSortGenericAscending;
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "c", "cc", "d", "e"}));
    EXPECT_EQ(counter.heard, (std::vector<std::string>{"cells 2,0-2,0", "cells 2,0-3,1"}));
    g->RemoveGridObserver(&counter);
}

// AutoSize only marks the widths as outdated; measuring waits until a width is read.
TEST_F(GridTest, AutoSizeIsComputedOnceWhenRead) {
    Counter counter;
    g->AddGridObserver(&counter);
    Fill({"short", "a much longer name"});
    counter.heard.clear();
    // Nobody reads a width inside the loop, so the first call notifies and the other 99 add
    // nothing.
    for (int i = 0; i < 100; ++i) g->AutoSize(0, 1, false, 200);
    EXPECT_EQ(counter.heard, (std::vector<std::string>{"widths"}));
    // These reads make the grid work out the widths.
    int32_t w0 = g->ColWidth(0), w1 = g->ColWidth(1);
    // The longest text sets the width of column 0, plus the 200 passed to AutoSize and a fixed 90.
    EXPECT_EQ(w0 - 200, ui::MeasureTextWidth("a much longer name", g->FontSize, false) + 90);
    EXPECT_LT(w1, w0);
    // After a read the next AutoSize tells again.
    g->AutoSize(0);
    EXPECT_EQ(counter.heard.size(), 2u);
    // A picture widens its cell.
    g->SetCellPictureAt(0, 1, ui::Picture{"small", 58});
    // The picture sits in the header cell of column 1, so this also shows that the header counts
    // for the width.
    g->AutoSize(1, -1, false, 200);
    EXPECT_GT(g->ColWidth(1), w1);
    g->RemoveGridObserver(&counter);
}

// Separates pointing from clicking: UserPointAt sets MouseRow and MouseCol, while the click calls
// also raise events.
TEST_F(GridTest, PointerClicksAndCurrentCell) {
    Fill({"a", "b", "c"});
    g->UserPointAt(2, 1);
    EXPECT_EQ(g->MouseRow(), 2);
    EXPECT_EQ(g->MouseCol(), 1);
    g->UserPointAt(9, 1);  // below the last row
    EXPECT_EQ(g->MouseRow(), -1);
    EXPECT_EQ(g->MouseCol(), 1);
    // Outside the grid both answers are -1; below the last row only the row is, as the column can
    // still be told.
    g->UserPointAt(-1, -1);
    EXPECT_EQ(g->MouseCol(), -1);

    // A left click moves the current cell before MouseDown is raised, so the log already shows
    // 3,1. The right click after it leaves the current cell alone and raises no Click.
    g->UserClickCell(3, 1);
    g->UserClickCell(2, 0, ui::vbRightButton);
    g->UserDblClickCell(3, 1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"MouseDown 1 at 3,1 cur 3,1", "Click",
                                              "MouseDown 2 at 2,0 cur 3,1", "DblClick"}));
    EXPECT_TRUE(g->HasFocus());

    // The headless geometry: the header row, then rows from TopRow.
    int32_t r = 0, c = 0;
    // Five units inside the cell's top edge is a point in row 2. HitTest writes the cell through r
    // and c and returns whether there was one.
    ASSERT_TRUE(g->HitTest(10, g->CellTop(2) + 5, r, c));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 0);
    ASSERT_TRUE(g->HitTest(g->CellLeft(1) + 5, 5, r, c));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 1);
    // A point just under the last row hits no cell.
    EXPECT_FALSE(g->HitTest(10, g->CellTop(3) + g->RowHeight(3) + 5, r, c));
}

// Scrolling has to bring a row into view in either direction, and the current cell must stay valid
// when rows disappear.
TEST_F(GridTest, ShowCellScrollsAndRowsShrinkKeepTheCurrentCellInside) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("r" + std::to_string(i));
    Fill(names);
    g->ShowCell(80, 0);
    // The two checks together say that row 80 lies between the top row and the last visible one,
    // without fixing the exact top row.
    EXPECT_LE(g->TopRow(), 80);
    EXPECT_GT(g->TopRow() + g->VisibleRows(), 80);
    // Row 3 lies above the visible part, so the grid scrolls up just until it is the top row.
    g->ShowCell(3, 0);
    EXPECT_EQ(g->TopRow(), 3);
    g->Select(90, 1);
    // The current row was 90; with only the header left it is pulled back to 0.
    g->Rows = 1;
    EXPECT_EQ(g->Row, 0);
    // Row 4 held "r3" before the cut. Growing again must give an empty row, not the old text.
    g->Rows = 5;
    EXPECT_EQ(g->TextMatrix(4, 0), "");
}

TEST_F(GridTest, StructureByNameAndLoadsTheForm) {
    form->Unload();
    // Reaching for a control loads the unloaded form again. The test goes on with this reference
    // and not with the fixture's pointer.
    ui::VSFlexGrid& again = form->Grids[0];
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_EQ(std::string(again.TypeName()), "VSFlexGrid");
    // Sets and reads the property by its name, the way code does that has only a string.
    again.SetPropertyValue("Rows", rt::Variant(int32_t{4}));
    EXPECT_EQ(again.PropertyValue("Rows").ToLong(), 4);
    EXPECT_EQ(again.FixedRows, 1);
    EXPECT_EQ(again.FixedCols, 0);
}

}  // namespace
