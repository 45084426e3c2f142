// The cell grid: fixed header rows, data rows of cells, each cell with a
// text, an alignment, a picture (a reference into an image list), a text
// colour, an underline and a data value (an engine object, by reference).
//
// Rows and columns are numbered from 0; rows 0 .. FixedRows - 1 are the
// header rows (their cells hold the column titles that FormatString writes).
// A cell that nothing wrote is empty: no text, picture or data.
//
// Events by code: setting Sort raises Compare (order 9, for each pair the
// sort compares, synchronously); EditCell raises BeforeEdit and StartEdit.
// Nothing else set by code raises an event. The user's header click raises
// BeforeSort (the handler may change the order, 0: the grid does not sort);
// the editor's end raises ValidateEdit and AfterEdit; Esc closes the editor
// without writing and without events.
//
// Observers (the view) hear ranged notifications through GridObserver: a run
// of cells, inserted or removed rows, or a reset (read everything again),
// never one per cell. While Redraw is False they hear nothing; switching it
// on again tells them one reset when anything changed meanwhile.
//
// Headless geometry (twips): rows RowHeight high, the fixed rows first, the
// data rows from TopRow; columns side by side from LeftCol, ColWidth wide.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"

namespace ui {

class VSFlexGrid;

// Cell settings (Cell, the first argument).
constexpr int32_t flexcpText = 0, flexcpAlignment = 2, flexcpPicture = 3, flexcpForeColor = 7,
                  flexcpFontUnderline = 15, flexcpData = 20, flexcpCustomFormat = 21;
// Alignments of a cell or column.
constexpr int32_t flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
                  flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
                  flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
                  flexAlignGeneral = 9;
// Sort orders.
constexpr int32_t flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2,
                  flexSortCustom = 9;
// Editable.
constexpr int32_t flexEDNone = 0, flexEDKbd = 1, flexEDKbdMouse = 2;
// Grid lines.
constexpr int32_t flexGridNone = 0, flexGridFlat = 1, flexGridInset = 2;
// Selection highlight.
constexpr int32_t flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2;

// A picture as a value (Cell with flexcpPicture reads one; Nothing when the
// cell has none).
class StdPicture : public rt::Object {
  public:
    explicit StdPicture(ui::Picture p) : picture(std::move(p)) {}
    std::string ClassName() const override { return "Picture"; }
    ui::Picture picture;
};

// What a view hears of a grid. Rows and columns are the grid's own (header rows included).
class GridObserver {
  public:
    virtual ~GridObserver() = default;
    // Cells (r1..r2, c1..c2) changed their contents or look.
    virtual void GridCellsChanged(VSFlexGrid&, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {}
    // count rows were inserted at first (they are rows first .. first + count - 1 now).
    virtual void GridRowsInserted(VSFlexGrid&, int32_t first, int32_t count) {}
    // count rows from first were removed (the rows below moved up).
    virtual void GridRowsRemoved(VSFlexGrid&, int32_t first, int32_t count) {}
    // Anything may have changed (columns, row order, counts, widths): read all again.
    virtual void GridReset(VSFlexGrid&) {}
    // Column widths changed (AutoSize, ColWidth).
    virtual void GridWidthsChanged(VSFlexGrid&) {}
    // The current cell or the selection changed.
    virtual void GridSelectionChanged(VSFlexGrid&) {}
    // TopRow changed by code (ShowCell): scroll there.
    virtual void GridScrolled(VSFlexGrid&) {}
    // The cell editor opened or closed (EditWindow), or its text changed by code.
    virtual void GridEditChanged(VSFlexGrid&) {}
    // A sort ordered the rows by another column or in another order (SortMarkCol).
    virtual void GridSortMarked(VSFlexGrid&) {}
};

// A row's key of numbers for the sort by numbers (SortNumberKey): up to kMax of them.
struct NumberKey {
    static constexpr int kMax = 4;
    double value[kMax] = {};
    int count = 0;
    void Add(double v) {
        if (count < kMax) value[count++] = v;
    }
};

struct VSFlexGridHandlers : CommonHandlers {
    // A header click; Order is the proposed order (set 0 and the grid does not sort).
    std::function<void(int, int32_t Col, int16_t& Order)> BeforeSort;
    // Order 9: Cmp < 0 puts Row1 before Row2, > 0 after it, 0 keeps their order.
    // Rows are numbered as before the sort (no row moves until it ends).
    std::function<void(int, int32_t Row1, int32_t Row2, int16_t& Cmp)> Compare;
    // Order 9 by keys instead (when bound, Compare is not raised): asked once
    // per data row before the sort; the rows go in ascending order of their
    // keys (Empty first, then numbers, then texts without case; an array
    // element by element, a shorter one first), stably.
    std::function<void(int, int32_t Row, rt::Variant& Key)> SortKey;
    // Order 9 by numbers (when bound, neither SortKey nor Compare is raised):
    // asked once per data row before the sort, the handler adds the row's
    // numbers; the rows go in ascending order of them, element by element (the
    // fewer first when one key starts the other), stably.
    std::function<void(int, int32_t Row, NumberKey& Key)> SortNumberKey;
    std::function<void(int, int32_t Row, int32_t Col, bool& Cancel)> BeforeEdit, StartEdit, ValidateEdit;
    std::function<void(int, int32_t Row, int32_t Col)> AfterEdit;
};

class VSFlexGrid : public Control {
  public:
    using Handlers = VSFlexGridHandlers;
    explicit VSFlexGrid(const ControlInit& init);
    ~VSFlexGrid() override;

    // ---- Structure ----------------------------------------------------------
    // Shrinking drops rows (columns) and their cells; growing adds empty ones.
    Prop<int32_t> Rows{this, "Rows", 1, &VSFlexGrid::SetRows};
    Prop<int32_t> Cols{this, "Cols", 1, &VSFlexGrid::SetCols};
    Prop<int32_t> FixedRows{this, "FixedRows", 1, &VSFlexGrid::SetFixedRows};
    Prop<int32_t> FixedCols{this, "FixedCols", 0, &VSFlexGrid::SetFixedCols};
    // "a|b|c": sets Cols to the number of titles and writes them into row 0.
    // Reading gives the text last set.
    Prop<std::string> FormatString{this, "FormatString", "", &VSFlexGrid::SetFormatString};
    // False: observers hear nothing until it is True again (then one reset).
    Prop<bool> Redraw{this, "Redraw", true, &VSFlexGrid::SetRedraw};

    // Column key (any text; ColIndex finds the first column with it, -1 none),
    // user value, alignment (flexAlignGeneral: left for text, right for numbers).
    std::string ColKey(int32_t col) const;
    void SetColKey(int32_t col, const std::string& key);
    int32_t ColIndex(std::string_view key) const;
    rt::Variant ColData(int32_t col) const;
    void SetColData(int32_t col, const rt::Variant& value);
    int32_t ColAlignment(int32_t col) const;
    void SetColAlignment(int32_t col, int32_t alignment);
    // Twips; reading fits the columns an AutoSize asked for first.
    int32_t ColWidth(int32_t col) const;
    void SetColWidth(int32_t col, int32_t twips);
    int32_t RowHeight(int32_t row) const;

    // ---- Cells --------------------------------------------------------------
    // 381 for a row or column outside the grid.
    std::string TextMatrix(int32_t row, int32_t col) const;
    void SetTextMatrix(int32_t row, int32_t col, const std::string& text);
    // The same, the text moved in.
    void SetCellText(int32_t row, int32_t col, std::string text);
    // Empties every cell (text, look, picture, data), header rows included;
    // keeps rows, columns and column keys.
    void Clear();
    // A cell setting of cell (r1, c1); the range form reads its first cell.
    // r2/c2 -1: the same as r1/c1. Without cell: the current cell.
    rt::Variant Cell(int32_t setting) const;
    rt::Variant Cell(int32_t setting, int32_t r1, int32_t c1, int32_t r2 = -1, int32_t c2 = -1) const;
    // Writes the setting into every cell of the range. flexcpText: the value
    // as text; flexcpPicture: a StdPicture or a ListImage (Nothing or Empty
    // removes it); flexcpCustomFormat False: back to the plain look (alignment,
    // colour, underline and picture; text and data stay).
    void SetCell(int32_t setting, const rt::Variant& value);
    void SetCell(int32_t setting, int32_t r1, int32_t c1, const rt::Variant& value);
    void SetCell(int32_t setting, int32_t r1, int32_t c1, int32_t r2, int32_t c2, const rt::Variant& value);
    // Typed forms of the same.
    ui::Picture CellPictureAt(int32_t row, int32_t col) const;
    void SetCellPictureAt(int32_t row, int32_t col, const ui::Picture& picture);
    const rt::Variant& CellDataAt(int32_t row, int32_t col) const;  // Empty when none
    rt::ObjectPtr CellObjectAt(int32_t row, int32_t col) const;     // nullptr when none
    int32_t CellForeColorAt(int32_t row, int32_t col) const;        // -1: the grid's
    bool CellUnderlineAt(int32_t row, int32_t col) const;
    int32_t CellAlignmentAt(int32_t row, int32_t col) const;  // the column's when unset
    // The picture of the current cell (Row, Col); setting writes the selection.
    ui::Picture CellPicture() const;
    void SetCellPicture(const ui::Picture& picture);

    // ---- Rows ---------------------------------------------------------------
    // A new row at the end (or before row `at`), its cells from the text split at tabs.
    void AddItem(const std::string& item, int32_t at = -1);
    // The rows below move up by one; 381 outside the grid.
    void RemoveItem(int32_t row);

    // ---- Current cell, selection and scrolling ------------------------------
    // Setting Row or Col also collapses the selection to the current cell.
    Prop<int32_t> Row{this, "Row", -1, &VSFlexGrid::SetRow};
    Prop<int32_t> Col{this, "Col", -1, &VSFlexGrid::SetCol};
    int32_t RowSel() const { return rowSel_; }
    int32_t ColSel() const { return colSel_; }
    // The current cell (r1, c1) and the other corner of the selection.
    void Select(int32_t r1, int32_t c1, int32_t r2 = -1, int32_t c2 = -1);
    // Scrolls so that the cell shows whole.
    void ShowCell(int32_t row, int32_t col);
    int32_t TopRow() const { return topRow_; }
    void SetTopRow(int32_t row);
    int32_t LeftCol() const { return leftCol_; }
    // Data rows that fit the height.
    int32_t VisibleRows() const;

    // ---- The pointer ----------------------------------------------------------
    // The cell under the pointer; -1 below the last row / right of the last
    // column, or when the pointer is outside the grid.
    int32_t MouseRow() const { return mouseRow_; }
    int32_t MouseCol() const { return mouseCol_; }
    // The cell at (x, y) twips from the grid's top left; false outside the cells.
    bool HitTest(float x, float y, int32_t& row, int32_t& col) const;
    // The top left of a cell, in twips (headless geometry).
    float CellLeft(int32_t col) const;
    float CellTop(int32_t row) const;

    // ---- Search and sort ----------------------------------------------------
    // The first row from startRow (-1: the first data row) whose text in col
    // matches: the whole text, exactly, unless told otherwise (fullMatch
    // false: the cell text starts with text). -1 when none, and for col -1.
    // The exact search (and FindRowData) answers from an index of the column,
    // made at its first search and kept from then on: in logarithmic time.
    int32_t FindRow(std::string_view text, int32_t startRow = -1, int32_t col = -1, bool caseSensitive = true,
                    bool fullMatch = true) const;
    // The first row from startRow whose cell data in col is that object (identity).
    int32_t FindRowData(const rt::ObjectPtr& object, int32_t startRow = -1, int32_t col = -1) const;
    // Sorts the data rows by the selected columns (Col to ColSel, left to
    // right): 0 none, 1 ascending, 2 descending (numbers as numbers before
    // texts, texts without case; stable), 9 by the SortKey or the Compare
    // event (stable). Orders 1 and 2 again on the same columns place only the
    // rows written or added since, among the others (the same stable result).
    // 380 for another order.
    Prop<int32_t> Sort{this, "Sort", flexSortNone, &VSFlexGrid::SetSort};
    // The column the last sort ordered the rows by, and its order (the header's
    // sort mark); -1 and flexSortNone before any sort.
    int32_t SortMarkCol() const { return sortMarkCol_; }
    int32_t SortMarkOrder() const { return sortMarkOrder_; }

    // ---- Editing ------------------------------------------------------------
    // flexEDNone, flexEDKbd (typing or EditCell opens the editor), flexEDKbdMouse.
    Prop<int32_t> Editable{this, "Editable", flexEDNone};
    // "a|b": the editor is a drop-down list of those entries; empty: a text editor.
    Prop<std::string> ComboList{this, "ComboList"};
    // The editor's text while it is open.
    Prop<std::string> EditText{this, "EditText", "", &VSFlexGrid::SetEditText};
    // Opens the editor on the current cell: BeforeEdit, StartEdit (either may cancel).
    void EditCell();
    // Non-zero while the editor is open.
    int32_t EditWindow() const { return editWindow_; }
    int32_t EditRow() const { return editRow_; }
    int32_t EditCol() const { return editCol_; }
    // The entries of the open editor's drop-down list (empty: a text editor).
    const std::vector<std::string>& EditComboItems() const { return editCombo_; }

    // ---- Look ---------------------------------------------------------------
    Prop<int32_t> GridLines{this, "GridLines", flexGridFlat};
    Prop<int32_t> HighLight{this, "HighLight", flexHighlightAlways};
    Prop<bool> AllowUserResizing{this, "AllowUserResizing", true};
    // Fits columns c1..c2 (-1: c1 only) to their contents plus extraSpace twips.
    // The widths are computed once, when read or painted next; repeating is cheap.
    void AutoSize(int32_t c1, int32_t c2 = -1, bool equal = false, int32_t extraSpace = 0);

    // ---- Observers ----------------------------------------------------------
    void AddGridObserver(GridObserver* o);
    void RemoveGridObserver(GridObserver* o);

    // ---- Input from a view (or a test acting as the user) ---------------------
    // The pointer is over (row, col) (-1, -1: it left the grid); no event.
    void UserPointAt(int32_t row, int32_t col);
    // Mouse events at a cell: the pointer moves there first. A left press on
    // a data cell makes it the current cell before MouseDown.
    void UserMouseMoveCell(int32_t row, int32_t col, int button = 0, int shift = 0);
    void UserMouseDownCell(int32_t row, int32_t col, int button = vbLeftButton, int shift = 0);
    void UserMouseUpCell(int32_t row, int32_t col, int button = vbLeftButton, int shift = 0);
    // Focus, press, release, then Click for the left button.
    void UserClickCell(int32_t row, int32_t col, int button = vbLeftButton, int shift = 0);
    void UserDblClickCell(int32_t row, int32_t col);
    // A click on a column header: BeforeSort with the proposed order (1, or 2
    // when the last header sort was 1 on that column), then the sort unless
    // the handler set the order to 0.
    void UserClickHeader(int32_t col);
    // The editor: a new text, its end (Enter, a pick, leaving it: ValidateEdit
    // may cancel, else the cell takes the text and AfterEdit), Esc (closes
    // without writing, no event).
    void UserEditText(const std::string& text);
    void UserCommitEdit();
    void UserCancelEdit();
    // The view scrolled (no event).
    void UserScrollTo(int32_t topRow);
    // While the editor is open Esc and Enter go to it; typing a character opens
    // the editor when Editable is on.
    void UserKeyDown(int keyCode, int shift = 0) override;
    void UserKeyPress(int keyAscii) override;

    // Internal.
    void Destroyed() override;

  private:
    void Touch() const { const_cast<VSFlexGrid*>(this)->TouchProperty(); }
    struct CellRec;
    struct ColRec;
    struct Store;

    void SetRows(const int32_t& v);
    void SetCols(const int32_t& v);
    void SetFixedRows(const int32_t& v);
    void SetFixedCols(const int32_t& v);
    void SetFormatString(const std::string& v);
    void SetRedraw(const bool& v);
    void SetRow(const int32_t& v);
    void SetCol(const int32_t& v);
    void SetSort(const int32_t& v);
    void SetEditText(const std::string& v);

    std::unique_ptr<Store> s_;
    int32_t rowSel_ = -1, colSel_ = -1;
    int32_t sortMarkCol_ = -1, sortMarkOrder_ = 0;
    int32_t topRow_ = 1, leftCol_ = 0;
    int32_t mouseRow_ = -1, mouseCol_ = -1;
    int32_t editWindow_ = 0, editRow_ = -1, editCol_ = -1;
    std::vector<std::string> editCombo_;
    std::vector<GridObserver*> observers_;
    friend struct GridAccess;
};

}  // namespace ui
