// The grid's search index and its sort of few changed rows: after any run of
// row, cell and sort operations, FindRow and FindRowData answer what a walk
// over the cells answers, and a sort leaves the rows as a fresh grid holding
// the same rows sorts them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

struct Thing : rt::Object {
    std::string ClassName() const override { return "clsThing"; }
};

class frmIndexed : public ui::FormClass<frmIndexed> {
  public:
    frmIndexed() : FormClass("frmIndexed") {
        Grids.on.Compare = [this](int, int32_t r1, int32_t r2, int16_t& cmp) {
            const auto a = Grids[0].TextMatrix(r1, 0), b = Grids[0].TextMatrix(r2, 0);
            cmp = static_cast<int16_t>(a < b ? -1 : (b < a ? 1 : 0));
        };
    }
    ui::ControlArray<ui::VSFlexGrid> Grids{this, "Grids", {0, 1}};
};

constexpr int32_t kCols = 4;
// Few texts, so that many rows share one (equal sort keys, large buckets).
const std::vector<std::string> kTexts = {"", "a", "A", "b", "10", "9", "x y"};

class GridIndex : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        form = &frmIndexed::instance();
        form->Show();
        g = &form->Grids[0];
        g->FormatString = "c0|c1|c2|c3";
        for (int i = 0; i < 5; ++i) things.push_back(std::make_shared<Thing>());
    }
    void TearDown() override { ui::ResetAll(); }

    // What FindRow and FindRowData answer when every cell from the start is read.
    int32_t WalkText(const std::string& text, int32_t start, int32_t col) const {
        for (int32_t r = start < 0 ? g->FixedRows() : start; r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == text) return r;
        return -1;
    }
    int32_t WalkObject(const rt::ObjectPtr& o, int32_t start, int32_t col) const {
        for (int32_t r = start < 0 ? g->FixedRows() : start; r < g->Rows(); ++r)
            if (g->CellObjectAt(r, col) == o) return r;
        return -1;
    }
    // Every text and object at every start, in every column.
    void CheckSearches(const std::string& step) {
        for (int32_t col = 0; col < g->Cols(); ++col)
            for (int32_t start = -1; start <= g->Rows(); ++start) {
                for (auto& t : kTexts)
                    ASSERT_EQ(g->FindRow(t, start, col), WalkText(t, start, col))
                        << step << ": \"" << t << "\" from " << start << " in " << col;
                for (auto& o : things)
                    ASSERT_EQ(g->FindRowData(o, start, col), WalkObject(o, start, col))
                        << step << ": object from " << start << " in " << col;
            }
    }
    std::vector<std::string> Rows(const ui::VSFlexGrid& grid) const {
        std::vector<std::string> out;
        for (int32_t r = 0; r < grid.Rows(); ++r) {
            std::string row;
            for (int32_t c = 0; c < grid.Cols(); ++c) {
                const auto o = grid.CellObjectAt(r, c);
                int32_t n = -1;
                for (size_t i = 0; i < things.size(); ++i)
                    if (things[i] == o) n = static_cast<int32_t>(i);
                row += grid.TextMatrix(r, c) + (n >= 0 ? "#" + std::to_string(n) : "") + "|";
            }
            out.push_back(row);
        }
        return out;
    }
    // Sorts g and a fresh grid holding its rows in the same order; both must agree.
    void SortBoth(int32_t c1, int32_t c2, int32_t order, const std::string& step) {
        ui::VSFlexGrid& fresh = form->Grids[1];
        fresh.Rows = 0;
        fresh.Cols = g->Cols();
        fresh.Rows = g->Rows();
        fresh.FixedRows = g->FixedRows();
        for (int32_t r = 0; r < g->Rows(); ++r)
            for (int32_t c = 0; c < g->Cols(); ++c) {
                fresh.SetTextMatrix(r, c, g->TextMatrix(r, c));
                fresh.SetCell(ui::flexcpData, r, c, g->CellDataAt(r, c));
            }
        for (ui::VSFlexGrid* grid : {&fresh, g}) {
            if (grid->Rows() > grid->FixedRows()) grid->Select(grid->FixedRows(), c1, grid->FixedRows(), c2);
            grid->Sort = order;
        }
        ASSERT_EQ(Rows(*g), Rows(fresh)) << step;
    }

    frmIndexed* form = nullptr;
    ui::VSFlexGrid* g = nullptr;
    std::vector<rt::ObjectPtr> things;
};

TEST_F(GridIndex, SearchesAndSortsAgreeWithAWalkOverTheCells) {
    std::mt19937 rnd(20261217);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rnd() % static_cast<uint32_t>(n)); };
    auto text = [&] { return kTexts[static_cast<size_t>(pick(static_cast<int32_t>(kTexts.size())))]; };
    auto dataRow = [&] { return g->FixedRows() + pick(g->Rows() - g->FixedRows()); };
    // The same sort again and again, as the window sorts after each change.
    int32_t sortCol = 0, sortOrder = ui::flexSortGenericAscending, most = 0;
    for (int step = 0; step < 1500; ++step) {
        const std::string name = "step " + std::to_string(step);
        const bool rows = g->Rows() > g->FixedRows();
        switch (pick(20)) {
            case 0:
            case 1:
            case 2:
            case 3: {  // a row at the end, its cells from text
                std::string item = text();
                for (int c = 1; c < kCols; ++c) item += "\t" + text();
                g->AddItem(item);
                break;
            }
            case 4:  // a row between others
                g->AddItem(text(), g->FixedRows() + pick(g->Rows() - g->FixedRows() + 1));
                break;
            case 5:
            case 6:
                if (rows) g->RemoveItem(dataRow());
                break;
            case 7:
            case 8:
            case 9:
            case 10:
                if (rows) g->SetTextMatrix(dataRow(), pick(kCols), text());
                break;
            case 11:
            case 12:
                if (rows) {
                    const int32_t t = pick(static_cast<int32_t>(things.size()) + 1);
                    g->SetCell(ui::flexcpData, dataRow(), pick(kCols),
                               t == 0 ? rt::Variant() : rt::Variant(things[static_cast<size_t>(t - 1)]));
                }
                break;
            case 13:
            case 14:
            case 15:
                SortBoth(sortCol, sortCol, sortOrder, name);
                break;
            case 16:  // another sort: over two columns, descending, or by the Compare event
                switch (pick(3)) {
                    case 0:
                        sortCol = pick(kCols);
                        sortOrder = 1 + pick(2);
                        SortBoth(sortCol, sortCol, sortOrder, name);
                        break;
                    case 1:
                        SortBoth(0, 1, ui::flexSortGenericAscending, name);
                        break;
                    default:
                        SortBoth(0, 0, ui::flexSortCustom, name);
                        break;
                }
                break;
            case 17:  // rows off the end, or new empty ones
                g->Rows = pick(12) == 0 ? g->FixedRows() + pick(3)
                                        : std::max(g->FixedRows(), g->Rows() - 1 - pick(3));
                if (pick(2)) g->Rows = g->Rows() + 1 + pick(2);
                break;
            case 18:  // rarely: everything emptied, or a header text written
                if (pick(8) == 0)
                    g->Clear();
                else
                    g->SetTextMatrix(0, pick(kCols), text());
                break;
            default:
                g->SetTextMatrix(0, 0, "c0");
                break;
        }
        CheckSearches(name);
        if (HasFatalFailure()) return;
        most = std::max(most, g->Rows());
    }
    EXPECT_GT(most, 40);  // the run reached rows enough for large buckets
}

TEST_F(GridIndex, ColumnsAndHeaderRowsChangingUnderASortedGrid) {
    for (const char* t : {"b", "a", "c", "a"}) g->AddItem(std::string(t) + "\tx\t" + t + "\t1");
    SortBoth(0, 0, ui::flexSortGenericAscending, "first sort");
    EXPECT_EQ(g->FindRow("a", -1, 0), 1);
    // Fewer columns drop the sorted one; more bring it back empty.
    g->Cols = 2;
    g->Cols = kCols;
    CheckSearches("columns");
    g->SetTextMatrix(1, 2, "z");
    SortBoth(2, 2, ui::flexSortGenericAscending, "after columns");
    // A second header row: the first data row becomes one.
    g->FixedRows = 2;
    g->SetTextMatrix(3, 0, "0");
    SortBoth(0, 0, ui::flexSortGenericAscending, "two header rows");
    g->FixedRows = 1;
    SortBoth(0, 0, ui::flexSortGenericAscending, "one header row");
    // A row before the header.
    g->AddItem("a\tb\tc\td", 0);
    CheckSearches("row before the header");
    SortBoth(0, 0, ui::flexSortGenericAscending, "row before the header");
    g->RemoveItem(0);
    SortBoth(0, 0, ui::flexSortGenericDescending, "header removed");
    CheckSearches("end");
}

}  // namespace
