// The cell grid through the view: a table that reads the grid's cells on
// demand, header clicks that reach the grid's sort, the pointer feeding
// MouseRow and MouseCol, and the grid's editor as a line edit or a combo box.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <string>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

// The least an rt::Object needs here, so that a cell can carry an object in its data beside its
// text and picture.
struct Thing : rt::Object {
    std::string ClassName() const override { return "clsThing"; }
};

class frmGridView : public ui::FormClass<frmGridView> {
  public:
    frmGridView() : FormClass("frmGridView") {
        Grids.on.BeforeSort = [](int, int32_t col, int16_t& order) {
            Log("BeforeSort " + std::to_string(col) + " " + std::to_string(order));
        };
        // The handler asks the grid where the pointer is, so the view must have set MouseRow and
        // MouseCol before it raises MouseMove. The tip it chooses is what the table later returns
        // for ToolTipRole.
        Grids.on.MouseMove = [this](int, int, int, float, float) {
            ui::VSFlexGrid& g = Grids[0];
            g.ToolTipText = g.MouseRow() > 0 && g.MouseCol() == 1 ? "Audited machine" : "";
        };
        Grids.on.MouseDown = [](int, int button, int, float, float) { Log("MouseDown " + std::to_string(button)); };
        Grids.on.Click = [](int) { Log("Click"); };
        Grids.on.BeforeEdit = [](int, int32_t r, int32_t c, bool&) {
            Log("BeforeEdit " + std::to_string(r) + "," + std::to_string(c));
        };
        // StartEdit runs before the kind of editor is settled: a ComboList with entries parted by
        // "|" gives a combo box, an empty one a line edit. It is set on each edit, so column 2's
        // list does not stay on for the other columns.
        Grids.on.StartEdit = [this](int, int32_t, int32_t c, bool&) {
            Grids[0].ComboList = c == 2 ? "Collect-time|Load-time" : "";
        };
        Grids.on.AfterEdit = [this](int, int32_t r, int32_t c) {
            // Reads the cell, not the editor, so the new text must be in the grid before AfterEdit
            // is raised.
            Log("AfterEdit " + Grids[0].TextMatrix(r, c));
        };
    }
    ui::ControlArray<ui::VSFlexGrid> Grids{this, "Grids", {0}};

    // rows data rows: "m<n>" in column 1 in falling order, a picture and an object in column 0.
    void Fill(int rows) {
        ui::VSFlexGrid& g = Grids[0];
        // Redraw stays off while the rows go in and comes back on as the last step, so the grid
        // isn't redrawn for each of up to 30000 rows.
        g.Redraw = false;
        g.Clear();
        g.Rows = 1;
        g.FormatString = "Machine Group|Audited Machine|Data Processing";
        for (int i = 0; i < rows; ++i) {
            g.AddItem("");
            // AddItem appends, so the new row is the last. Row 0 holds the captions, and with rows
            // = 5 the data rows 1 to 5 get m5, m4, m3, m2, m1.
            const int r = g.Rows - 1;
            g.SetTextMatrix(r, 0, i % 2 ? "Servers" : "Root");
            g.SetCellPictureAt(r, 0, ui::Picture{"small", 61});
            g.SetCell(ui::flexcpData, r, 0, rt::Variant(std::make_shared<Thing>()));
            g.SetTextMatrix(r, 1, "m" + std::to_string(rows - i));
            g.SetTextMatrix(r, 2, "Load-time");
        }
        g.AutoSize(0, g.Cols - 1, false, 200);
        g.Redraw = true;
    }

  protected:
    void Design() override {
        Caption = "Machine View";
        Move(0, 0, 9000, 6000);
        Grids[0].Move(0, 0, 8880, 5500);
    }
};

class GridViewTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    // The form is shown before it is filled, so the rows reach a table that is already on screen.
    // The log is cleared last, which lets the tests compare it whole.
    frmGridView& Show(int rows) {
        auto& f = frmGridView::instance();
        f.Show();
        f.Fill(rows);
        Pump();
        Events().clear();
        return f;
    }
    static QTableView* Table(frmGridView& f) { return qobject_cast<QTableView*>(qtview::WidgetOf(f.Grids[0])); }
    // The row is the table's, one less than the grid's, since the grid counts its caption row. The
    // point is in viewport coordinates, so mouse events must go to the viewport and not to the
    // table.
    static QPoint CellPoint(QTableView* t, int row, int col) {
        return t->visualRect(t->model()->index(row, col)).center();
    }
};

TEST_F(GridViewTest, CellsAreReadOnDemandWithTheirLook) {
    auto& f = Show(30000);
    QTableView* t = Table(f);
    ASSERT_NE(t, nullptr);
    QAbstractItemModel* m = t->model();
    EXPECT_EQ(m->rowCount(), 30000);
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Audited Machine");
    EXPECT_EQ(m->index(0, 1).data().toString(), "m30000");
    EXPECT_FALSE(m->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_FALSE(m->index(0, 1).data(Qt::DecorationRole).isValid());

    ui::VSFlexGrid& g = f.Grids[0];
    g.SetCell(ui::flexcpForeColor, 1, 1, rt::Variant(int32_t{0xFF0000}));  // blue, as 0x00BBGGRR
    g.SetCell(ui::flexcpFontUnderline, 1, 1, rt::Variant(true));
    EXPECT_EQ(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_TRUE(m->index(0, 1).data(Qt::FontRole).value<QFont>().underline());
    // A cell with no look of its own returns an invalid value, which leaves the table to use its
    // default font.
    EXPECT_FALSE(m->index(1, 1).data(Qt::FontRole).isValid());

    // No widget per cell: the table, its header, scroll bars and viewport only.
    EXPECT_LT(t->findChildren<QWidget*>().size(), 40);
    // The widths AutoSize asked for.
    EXPECT_EQ(t->horizontalHeader()->sectionSize(1), g.ColWidth(1) / 15);

    // Scroll to the end and paint there.
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
    Pump();
    // The scroll bar was moved on the widget, and the grid's TopRow has to follow.
    EXPECT_GT(g.TopRow(), 29000);
    t->viewport()->repaint();

    // Removing and adding rows reach the table as ranges.
    g.RemoveItem(1);
    // Grid row 1 was the table's row 0 and held m30000, so m29999 moves up into its place.
    EXPECT_EQ(m->rowCount(), 29999);
    EXPECT_EQ(m->index(0, 1).data().toString(), "m29999");
    g.AddItem("");
    EXPECT_EQ(m->rowCount(), 30000);
    ASSERT_TRUE(qtview::SaveScreenshot(f, ScreenshotPath("grid_30000")));
}

TEST_F(GridViewTest, HeaderClickSortsTheGrid) {
    auto& f = Show(30000);
    QTableView* t = Table(f);
    QHeaderView* h = t->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    Pump();
    // The whole log is compared: a click on the header raises BeforeSort with column 1 and order
    // 1, ascending, and neither MouseDown nor Click.
    EXPECT_EQ(Events(), (std::vector<std::string>{"BeforeSort 1 1"}));
    ui::VSFlexGrid& g = f.Grids[0];
    // Text order: m1, m10, m100, ...
    EXPECT_EQ(g.TextMatrix(1, 1), "m1");
    EXPECT_EQ(g.TextMatrix(2, 1), "m10");
    EXPECT_EQ(t->model()->index(0, 1).data().toString(), "m1");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    Pump();
    EXPECT_EQ(Events().back(), "BeforeSort 1 2");
    // The second click turns the order to 2, descending. As text m9999 comes after m30000, because
    // 9 is greater than 3 at the first differing character.
    EXPECT_EQ(t->model()->index(0, 1).data().toString(), "m9999");
}

TEST_F(GridViewTest, PointerFeedsMouseRowAndColAndClicksSelect) {
    auto& f = Show(20);
    QTableView* t = Table(f);
    ui::VSFlexGrid& g = f.Grids[0];
    QTest::mouseMove(t->viewport(), CellPoint(t, 2, 1));
    Pump();
    EXPECT_EQ(g.MouseRow(), 3);
    EXPECT_EQ(g.MouseCol(), 1);
    EXPECT_EQ(t->model()->index(2, 1).data(Qt::ToolTipRole).toString(), "Audited machine");
    // Below the last row.
    QTest::mouseMove(t->viewport(), QPoint(5, t->viewport()->height() - 3));
    // 20 rows leave empty space at the bottom of the viewport. With enough rows to fill it, the
    // point would hit a cell and MouseRow would not be -1.
    Pump();
    EXPECT_EQ(g.MouseRow(), -1);

    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, CellPoint(t, 4, 2));
    Pump();
    EXPECT_EQ(g.Row, 5);
    EXPECT_EQ(g.Col, 2);
    EXPECT_EQ(t->currentIndex(), t->model()->index(4, 2));
    EXPECT_EQ(Events(), (std::vector<std::string>{"MouseDown 1", "Click"}));
    // The grid's current cell set by code shows.
    g.Select(7, 0);
    EXPECT_EQ(t->currentIndex(), t->model()->index(6, 0));
}

TEST_F(GridViewTest, EditorIsALineEditOrAComboAndEscWritesNothing) {
    auto& f = Show(5);
    QTableView* t = Table(f);
    ui::VSFlexGrid& g = f.Grids[0];
    // Grid row 2 of 5 holds m4, as Fill counts down from m5 in row 1.
    g.Select(2, 1);
    g.EditCell();
    Pump();
    auto* line = t->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "m4");
    line->setText("ws-017");
    QTest::keyClick(line, Qt::Key_Return);
    Pump();
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_EQ(g.TextMatrix(2, 1), "ws-017");
    EXPECT_EQ(Events().back(), "AfterEdit ws-017");

    // Esc: closed, nothing written, no AfterEdit.
    Events().clear();
    g.EditCell();
    Pump();
    // Looked up again, because the first editor ended with its edit and the old pointer is no
    // longer of use.
    line = t->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText("other");
    QTest::keyClick(line, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_EQ(g.TextMatrix(2, 1), "ws-017");
    EXPECT_EQ(Events(), (std::vector<std::string>{"BeforeEdit 2,1"}));

    // A drop-down list: picking an entry ends the edit.
    g.Select(3, 2);
    g.EditCell();
    Pump();
    auto* box = t->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "Load-time");
    // As with any QComboBox, setting the index by code does not send activated, so the signal that
    // ends the edit is sent by hand. The box opened on "Load-time", the cell's text, and index 0
    // is "Collect-time".
    box->setCurrentIndex(0);
    emit box->activated(0);
    Pump();
    EXPECT_EQ(g.EditWindow(), 0);
    EXPECT_EQ(g.TextMatrix(3, 2), "Collect-time");
}

}  // namespace
}  // namespace qttest
