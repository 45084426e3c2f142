// The cell grid's view: a QTableView over a table model that reads the
// grid's cells when Qt paints them, so no widget or item exists per cell and
// tens of thousands of rows stay quick. The grid's fixed row is the table's
// header. What the grid tells (cells, rows, reset, widths, selection,
// scrolling, the editor) becomes the model's ranged signals. A person's input
// goes to the grid: the pointer over a cell, presses and clicks, header
// clicks (the grid's sort), keys, the editor's text and its end.
#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <memory>

#include "qt/Accessible.h"
#include "qt/Bindings.h"
#include "qt/ViewImpl.h"
#include "rt/Convert.h"
#include "ui/Grid.h"

namespace qtview::detail {

namespace {

// Compares the characters, not the addresses: the literal is read as a string view. So b must
// point to terminated text and must not be null.
bool Is(std::string_view a, const char* b) { return a == b; }

// Starts from left and vertically centred, so each case sets just what differs from that:
// flexAlignRightCenter changes only h and gives AlignRight with AlignVCenter. Left centre and
// unknown codes take the default branch and keep the start values. flexAlignGeneral would also
// come out as left here, so Cell settles it before the call.
Qt::Alignment AlignmentOf(int32_t a) {
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    switch (a) {
        case ui::flexAlignLeftTop:
            v = Qt::AlignTop;
            break;
        case ui::flexAlignLeftBottom:
            v = Qt::AlignBottom;
            break;
        case ui::flexAlignCenterTop:
            h = Qt::AlignHCenter;
            v = Qt::AlignTop;
            break;
        case ui::flexAlignCenterCenter:
            h = Qt::AlignHCenter;
            break;
        case ui::flexAlignCenterBottom:
            h = Qt::AlignHCenter;
            v = Qt::AlignBottom;
            break;
        case ui::flexAlignRightTop:
            h = Qt::AlignRight;
            v = Qt::AlignTop;
            break;
        case ui::flexAlignRightCenter:
            h = Qt::AlignRight;
            break;
        case ui::flexAlignRightBottom:
            h = Qt::AlignRight;
            v = Qt::AlignBottom;
            break;
        default:
            break;
    }
    return h | v;
}

// The grid's cells as a table: data rows from the first row below the fixed
// ones. Counts are the ones Qt was last told, so that Qt never reads past them.
class GridModel final : public QAbstractTableModel {
  public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Not owned. Create sets it before the model is given to the table; while it is null the model
    // has no rows and no cells.
    ui::VSFlexGrid* grid = nullptr;
    // The widget whose font underlined cells start from, and against which ColorFor turns a cell
    // colour into a Qt one.
    QWidget* context = nullptr;

    // The distance between the two ways of counting rows: table row = grid row - Fixed(). With one
    // fixed row, grid row 5 is table row 4. Columns count the same on both sides.
    int Fixed() const { return grid ? grid->FixedRows.Raw() : 0; }
    // A valid parent means Qt asks for the children of a cell. A flat table has none, so the
    // answer there must be 0, here and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    // Takes grid rows, fixed ones included, and checks against the grid as it is now, not against
    // rows_ and cols_. The two can differ between a change in the grid and its notice to the
    // model; a row Qt still believes in then reads as empty instead of reaching past the grid's
    // end.
    bool Inside(int row, int col) const {
        return grid && grid->IsAlive() && row >= 0 && row < grid->Rows.Raw() && col >= 0 &&
               col < grid->Cols.Raw();
    }

    // Takes a grid row, so data and headerData can share it and the header gets its text, picture
    // and colours the same way as the body. An empty QVariant tells Qt to use its own default for
    // that role.
    QVariant Cell(int row, int col, int role) const {
        if (!Inside(row, col)) return {};
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return Q(grid->TextMatrix(row, col));
            case Qt::DecorationRole: {
                const ui::Picture p = grid->CellPictureAt(row, col);
                if (p.IsEmpty()) return {};
                return PicturePixmap(p, 16);
            }
            case Qt::ForegroundRole: {
                const int32_t fore = grid->CellForeColorAt(row, col);
                // -1 stands for a cell without a colour of its own; the empty answer leaves the
                // text colour to the palette.
                if (fore == -1) return {};
                return ColorFor(fore, context);
            }
            case Qt::FontRole: {
                if (!grid->CellUnderlineAt(row, col)) return {};
                // Starts from the widget's font so that an underlined cell differs from its
                // neighbours in the underline alone.
                QFont f = context ? context->font() : QFont();
                f.setUnderline(true);
                return f;
            }
            case Qt::TextAlignmentRole: {
                int32_t a = grid->CellAlignmentAt(row, col);
                if (a == ui::flexAlignGeneral) {
                    // Numbers to the right, everything else to the left.
                    double d = 0;
                    // General alignment follows the text: "12" parses as a number and goes right,
                    // "abc" goes left. An empty cell goes left without asking the parser.
                    const std::string text = grid->TextMatrix(row, col);
                    a = !text.empty() && rt::ParseNumberText(text, d) ? ui::flexAlignRightCenter
                                                                      : ui::flexAlignLeftCenter;
                }
                return QVariant::fromValue(AlignmentOf(a));
            }
            case Qt::ToolTipRole: {
                // The grid's tooltip, which its MouseMove handler sets for the cell under the pointer.
                const std::string& tip = grid->ToolTipText.Raw();
                if (tip.empty()) return {};
                return Q(tip);
            }
            default:
                return {};
        }
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        return Cell(index.row() + Fixed(), index.column(), role);
    }

    // Only grid row 0 feeds the header. The alignment is answered before Cell is asked, so a
    // header over a column of numbers stays on the left.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || Fixed() == 0) return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return Cell(0, section, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        // Qt refuses to open an editor on a cell without ItemIsEditable, so this test also decides
        // whether OpenEditor can succeed: the grid must have its edit open, and on this very cell.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only the cell the grid opened its editor on takes an editor.
        if (grid && grid->EditWindow() && index.row() + Fixed() == grid->EditRow() &&
            index.column() == grid->EditCol())
            f |= Qt::ItemIsEditable;
        return f;
    }

    // ---- what the grid told
    void Cells(int r1, int c1, int r2, int c2) {
        // The range comes in grid rows and may cover the header, the body or both. With one fixed
        // row and ten table rows, grid rows 0 to 3 signal the header and then table rows 0 to 2.
        // Grid row 0 alone gives r1 = 0 and r2 = -1, so only the header is signalled.
        const int fixed = Fixed();
        if (r1 < fixed && c1 <= std::min(c2, cols_ - 1))
            emit headerDataChanged(Qt::Horizontal, std::max(0, c1), std::min(c2, cols_ - 1));
        r1 = std::max(r1, fixed) - fixed;
        r2 = std::min(r2 - fixed, rows_ - 1);
        c2 = std::min(c2, cols_ - 1);
        if (r1 > r2 || c1 > c2) return;
        emit dataChanged(index(r1, c1), index(r2, c2));
    }
    void Inserted(int first, int count) {
        const int fixed = Fixed();
        // first is a grid row. first - fixed == rows_ is allowed and means rows added at the end.
        // A range that does not fit the counts Qt knows cannot be told as an insertion, so
        // everything is read anew.
        if (first < fixed || count <= 0 || first - fixed > rows_) return Reset();
        // Qt wants the announcement before the count changes. With one fixed row, first 5 and
        // count 2 announce table rows 4 to 5. rows_ then grows by exactly the announced count
        // rather than being read from the grid, which keeps the two in step.
        beginInsertRows({}, first - fixed, first - fixed + count - 1);
        rows_ += count;
        endInsertRows();
    }
    void Removed(int first, int count) {
        const int fixed = Fixed();
        // The whole range must lie within the rows Qt knows. With ten table rows, first - fixed =
        // 8 and count 2 reach 10 and pass; count 3 reaches 11 and leads to a reset.
        if (first < fixed || count <= 0 || first - fixed + count > rows_) return Reset();
        beginRemoveRows({}, first - fixed, first - fixed + count - 1);
        rows_ -= count;
        endRemoveRows();
    }
    void Reset() {
        // The one place where cols_ changes, so a new number of columns reaches Qt only through a
        // reset. A reset also makes the view drop its selection and current cell, which is why the
        // binding schedules a refresh after it.
        beginResetModel();
        rows_ = grid && grid->IsAlive() ? std::max(0, grid->Rows.Raw() - Fixed()) : 0;
        cols_ = grid && grid->IsAlive() ? grid->Cols.Raw() : 0;
        endResetModel();
    }
    // Takes a grid row. No text has changed here; the signal makes Qt look again at a cell whose
    // flags now allow an editor.
    void EditableChanged(int row, int col) {
        const int r = row - Fixed();
        if (r >= 0 && r < rows_ && col >= 0 && col < cols_) emit dataChanged(index(r, col), index(r, col));
    }

  private:
    // What Qt was last told, without the fixed rows. Only Inserted, Removed and Reset change them,
    // each between Qt's begin and end calls.
    int rows_ = 0, cols_ = 0;
};

// Opens a line editor or, with a drop-down list, a combo box on the cell the
// grid edits; hands the text over instead of writing the model.
class GridDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ui::VSFlexGrid* grid = nullptr;
    std::function<void(const QString&)> onCommit;
    // The person changed the editor's text.
    std::function<void(const QString&)> onText;
    // Mutable because createEditor is const. It becomes null by itself when Qt deletes the widget,
    // and the binding reads null as "no editor open".
    mutable QPointer<QWidget> editor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        QWidget* w = nullptr;
        const auto& items = grid->EditComboItems();
        if (!items.empty()) {
            auto* box = new QComboBox(parent);
            for (const auto& i : items) box->addItem(Q(i));
            // Filled and set before the signals are connected, so preparing the list is not
            // reported as a change made by the person.
            box->setCurrentText(Q(grid->EditText.Raw()));
            // A pick ends the edit at once, as a drop-down list does.
            connect(box, &QComboBox::currentTextChanged, box, [this](const QString& t) {
                if (onText) onText(t);
            });
            connect(box, &QComboBox::activated, box, [this, box](int) {
                // The signals are not const but this method is, hence the cast. commitData must
                // come first: it leads to setModelData and onCommit, which marks the edit as
                // committed. Closing first would make the binding treat the pick as a cancel.
                auto* self = const_cast<GridDelegate*>(this);
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            w = box;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            // textEdited fires for typing but not for setText, so text written by setEditorData is
            // not sent back to the grid.
            connect(line, &QLineEdit::textEdited, line, [this](const QString& t) {
                if (onText) onText(t);
            });
            w = line;
        }
        editor = w;
        return w;
    }
    void setEditorData(QWidget* w, const QModelIndex&) const override {
        // The text comes from the grid's running edit, not from the index. That lets ApplyEditor
        // call this with an invalid index to bring an open editor up to date.
        const QString text = Q(grid->EditText.Raw());
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // setText moves the caret to the end even when the text is the same. Without the test,
            // each key typed in the middle of a word could throw the caret to the end once the
            // grid echoes the text.
            if (line->text() != text) line->setText(text);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            box->setCurrentText(text);
        }
    }
    // The model is left alone. The text only goes to onCommit, and the grid decides what becomes
    // of it once the editor has closed.
    void setModelData(QWidget* w, QAbstractItemModel*, const QModelIndex&) const override {
        QString text;
        if (auto* line = qobject_cast<QLineEdit*>(w)) text = line->text();
        if (auto* box = qobject_cast<QComboBox*>(w)) text = box->currentText();
        if (onCommit) onCommit(text);
    }
};

class GridTable final : public QTableView {
  public:
    using QTableView::QTableView;
    std::function<void(QWidget*, QAbstractItemDelegate::EndEditHint)> onEditorClosed;
    // True while CloseEditor runs, so that an edit ended by the grid is not reported back to it as
    // a cancel.
    bool modelClosing = false;

    void Relayout() { updateGeometries(); }
    // AllEditTriggers makes Qt open the editor even though the table is set to NoEditTriggers; the
    // cell must still carry ItemIsEditable.
    void OpenEditor(const QModelIndex& index) { edit(index, QAbstractItemView::AllEditTriggers, nullptr); }
    void CloseEditor(QPointer<QWidget>& w) {
        // w is the delegate's own pointer. It is cleared before the close, so code that runs
        // during the close already finds no editor open.
        QWidget* editor = w;
        w = nullptr;
        modelClosing = true;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        modelClosing = false;
    }

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The base call goes first, so the table has let go of the editor before the grid's
        // handlers run; they may open another one.
        QTableView::closeEditor(editor, hint);
        if (!modelClosing && onEditorClosed) onEditorClosed(editor, hint);
    }
    // The current cell follows the grid, not the focus.
    void focusInEvent(QFocusEvent* e) override {
        // Skips QAbstractItemView's handler, which would make a cell current when there is none.
        // The repaint it would have done is asked for below, since the selection's colours depend
        // on the focus.
        QAbstractScrollArea::focusInEvent(e);
        viewport()->update();
    }
};

// Joins grid and table in both directions. Notices that write to the table do so under a
// SyncGuard, and the handlers for clicks, scrolling and the current cell return while Syncing() is
// true. Without that pair, a selection set by the grid would come back as the person's. dead_ and
// IsAlive() are tested because a handler run through Input may end the control.
class GridBinding final : public ControlBinding, public ui::GridObserver {
  public:
    GridBinding(FormHost& host, ui::Control& c) : ControlBinding(host, c) {
        // Held weakly, so the binding does not keep the grid alive and the destructor can tell
        // whether there is still a grid to leave. shared_from_this needs a grid that a shared_ptr
        // already owns.
        grid_ = std::static_pointer_cast<ui::VSFlexGrid>(G().shared_from_this());
    }
    ~GridBinding() override {
        if (auto g = grid_.lock()) g->RemoveGridObserver(this);
    }
    ui::VSFlexGrid& G() const { return static_cast<ui::VSFlexGrid&>(*c_); }

    void Create(QWidget* parent) override {
        table_ = new GridTable(parent);
        table_->setProperty(kNamedByCaption, true);
        model_ = new GridModel(table_);
        model_->grid = &G();
        model_->context = table_;
        // Must come before the connect to selectionModel() below, because setting a model gives
        // the table a new selection model.
        table_->setModel(model_);
        delegate_ = new GridDelegate(table_);
        delegate_->grid = &G();
        table_->setItemDelegate(delegate_);
        // Qt must not open editors on its own; the grid starts an edit, and ApplyEditor then opens
        // the widget for it.
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->setSelectionBehavior(QAbstractItemView::SelectItems);
        // Makes the scroll bar's value a row number instead of pixels. The valueChanged handler
        // and ApplyScroll both rely on that.
        table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        table_->setWordWrap(false);
        table_->setCornerButtonEnabled(false);
        table_->setSortingEnabled(false);
        table_->setIconSize(QSize(16, 16));
        QHeaderView* v = table_->verticalHeader();
        v->hide();
        v->setSectionResizeMode(QHeaderView::Fixed);
        // Without this the style's own minimum could make rows taller than the grid asks for. The
        // line below gives all rows the height of grid row 0 as it is now.
        v->setMinimumSectionSize(1);
        v->setDefaultSectionSize(Px(G().RowHeight(0)));
        QHeaderView* h = table_->horizontalHeader();
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setStretchLastSection(false);
        h->setSectionsClickable(true);
        h->setHighlightSections(false);
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->setMinimumSectionSize(8);
        // Without tracking, moves arrive only while a button is down, and the grid could not
        // follow the pointer to set its tooltip.
        table_->viewport()->setMouseTracking(true);
        Adopt(table_, {table_->viewport()});

        connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
            if (Syncing()) return;
            Input("BeforeSort", [&] { G().UserClickHeader(logical); });
            // The header flipped its arrow on the click; the grid's sort decides it.
            if (dead_ || !c_->IsAlive()) return;
            SyncGuard guard;
            ApplySortMark();
        });
        connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (Syncing() || dead_ || logical < 0 || logical >= G().Cols.Raw()) return;
            Guarded("column width", [&] { G().SetColWidth(logical, Twips(size)); });
        });
        connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (Syncing() || dead_ || !c_->IsAlive()) return;
            // The bar counts table rows: value 10 with one fixed row is grid row 11. ApplyScroll
            // does the reverse.
            G().UserScrollTo(value + G().FixedRows.Raw());
        });
        // Keys that move the current cell move the grid's.
        connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& cur, const QModelIndex&) {
                    if (Syncing() || !cur.isValid()) return;
                    const int r = cur.row() + G().FixedRows.Raw(), col = cur.column();
                    // When the grid is already on this cell there is nothing to tell, and no
                    // second RowColChange is raised.
                    if (r == G().Row.Raw() && col == G().Col.Raw()) return;
                    Input("RowColChange", [&] { G().Select(r, col); });
                });
        delegate_->onCommit = [this](const QString& text) {
            // Only takes note. The editor is still open here; onEditorClosed, which follows, acts
            // on it.
            committed_ = true;
            committedText_ = S(text);
        };
        delegate_->onText = [this](const QString& text) {
            if (Syncing() || dead_ || !c_->IsAlive()) return;
            G().UserEditText(S(text));
        };
        table_->onEditorClosed = [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
            delegate_->editor = nullptr;
            // Taken and cleared before any handler runs, so an edit opened from within
            // ValidateEdit does not start out as committed.
            const bool commit = committed_;
            committed_ = false;
            if (dead_ || !c_->IsAlive() || !G().EditWindow()) return;
            if (commit) {
                Input("ValidateEdit", [&] {
                    // The text goes first, because UserCommitEdit takes none and works on what the
                    // grid already holds.
                    G().UserEditText(committedText_);
                    G().UserCommitEdit();
                });
            } else {
                Input("EditCancel", [&] { G().UserCancelEdit(); });
            }
        };

        // Registered once table, model and delegate are in place, since the notices use them
        // without a null test.
        G().AddGridObserver(this);
        SyncGuard guard;
        model_->Reset();
        ApplySortMark();
        ScheduleRefresh();
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "GridLines")) {
            table_->setShowGrid(G().GridLines.Raw() != ui::flexGridNone);
        } else if (Is(name, "HighLight")) {
            // Never, always, or only while the grid has the focus.
            const int32_t mode = G().HighLight.Raw();
            // Hiding paints the selection in the plain background and text colours; the selection
            // itself stays. The colours come from the style's palette, not the table's current
            // one, so going from never back to always finds the real highlight again. When shown,
            // the inactive group takes the active colours and does not turn grey.
            QPalette pal = table_->palette();
            const QPalette base = table_->style()->standardPalette();
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
                const bool hide = mode == ui::flexHighlightNever ||
                                  (mode == ui::flexHighlightWithFocus && group == QPalette::Inactive);
                pal.setColor(group, QPalette::Highlight,
                             hide ? base.color(group, QPalette::Base)
                                  : base.color(QPalette::Active, QPalette::Highlight));
                pal.setColor(group, QPalette::HighlightedText,
                             hide ? base.color(group, QPalette::Text)
                                  : base.color(QPalette::Active, QPalette::HighlightedText));
            }
            table_->setPalette(pal);
        } else if (Is(name, "AllowUserResizing")) {
            // Fixed only stops the person's dragging; Refresh can still set widths from the grid.
            table_->horizontalHeader()->setSectionResizeMode(
                G().AllowUserResizing.Raw() ? QHeaderView::Interactive : QHeaderView::Fixed);
        } else if (Is(name, "ToolTipText")) {
            // Read by the model for the cell under the pointer; shown where a tooltip shows now.
            table_->setToolTip(Q(c_->ToolTipText.Raw()));
        } else if (Is(name, "Rows") || Is(name, "Cols") || Is(name, "FixedRows") || Is(name, "Row") ||
                   Is(name, "Col") || Is(name, "Redraw") || Is(name, "Sort") || Is(name, "EditText") ||
                   Is(name, "Editable") || Is(name, "ComboList") || Is(name, "FormatString")) {
            // Told through the grid's own notifications.
        } else {
            ControlBinding::Apply(name);
        }
    }

    // ---- the grid's notifications
    void GridCellsChanged(ui::VSFlexGrid&, int32_t r1, int32_t c1, int32_t r2, int32_t c2) override {
        if (dead_) return;
        SyncGuard guard;
        model_->Cells(r1, c1, r2, c2);
    }
    void GridRowsInserted(ui::VSFlexGrid&, int32_t first, int32_t count) override {
        if (dead_) return;
        SyncGuard guard;
        model_->Inserted(first, count);
        ScheduleRefresh();
    }
    void GridRowsRemoved(ui::VSFlexGrid&, int32_t first, int32_t count) override {
        if (dead_) return;
        SyncGuard guard;
        model_->Removed(first, count);
        ScheduleRefresh();
    }
    void GridReset(ui::VSFlexGrid&) override {
        if (dead_) return;
        SyncGuard guard;
        // Closed before the reset, because the reset drops the cell the editor stands on. If the
        // grid's edit is still open, the scheduled refresh opens a new editor through ApplyEditor.
        if (delegate_->editor) table_->CloseEditor(delegate_->editor);
        model_->Reset();
        ApplySortMark();
        ScheduleRefresh();
    }
    void GridWidthsChanged(ui::VSFlexGrid&) override { ScheduleRefresh(); }
    void GridSortMarked(ui::VSFlexGrid&) override {
        if (dead_) return;
        SyncGuard guard;
        ApplySortMark();
    }
    // The header shows the arrow of the column the rows are sorted by.
    void ApplySortMark() {
        if (!table_) return;
        QHeaderView* h = table_->horizontalHeader();
        const int col = G().SortMarkCol();
        // Also covers a mark on a column the model has not been told of yet. Any order other than
        // descending shows the ascending arrow.
        if (col < 0 || col >= model_->columnCount()) {
            h->setSortIndicatorShown(false);
            return;
        }
        h->setSortIndicatorShown(true);
        h->setSortIndicator(col, G().SortMarkOrder() == ui::flexSortGenericDescending ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder);
    }
    void GridSelectionChanged(ui::VSFlexGrid&) override {
        if (dead_) return;
        SyncGuard guard;
        ApplySelection();
    }
    void GridScrolled(ui::VSFlexGrid&) override {
        if (dead_) return;
        SyncGuard guard;
        ApplyScroll();
    }
    void GridEditChanged(ui::VSFlexGrid&) override {
        if (dead_) return;
        SyncGuard guard;
        ApplyEditor();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        // Keys the open editor left are the editor's, not the grid's.
        if (e->type() == QEvent::KeyPress && delegate_ && delegate_->editor) return false;
        if (!dead_ && c_->IsAlive() && table_ && watched == table_->viewport()) {
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseButtonDblClick:
                case QEvent::MouseMove:
                    return Mouse(static_cast<QMouseEvent*>(e));
                case QEvent::Leave:
                    // -1, -1 means the pointer is over no cell.
                    if (!Syncing()) G().UserPointAt(-1, -1);
                    return false;
                default:
                    break;
            }
        }
        return ControlBinding::eventFilter(watched, e);
    }

  protected:
    void Refresh() override {
        if (!table_) return;
        QHeaderView* h = table_->horizontalHeader();
        // The smaller count, because the grid may already have columns the header does not know.
        // Widths are set only where they differ, so an unchanged refresh causes no resize.
        const int cols = std::min(G().Cols.Raw(), model_->columnCount());
        for (int c = 0; c < cols; ++c) {
            const int w = std::max(0, Px(G().ColWidth(c)));
            if (h->sectionSize(c) != w) h->resizeSection(c, w);
        }
        const bool header = G().FixedRows.Raw() > 0;
        const int headerPx = header ? Px(G().RowHeight(0)) + 2 : 0;
        // The first test is true when the header is in the wrong state: hidden though wanted, or
        // shown though not wanted. Setting its height does not move the cells by itself, so the
        // table is laid out again.
        if (h->isHidden() == header || (header && h->height() != headerPx)) {
            h->setVisible(header);
            if (header) h->setFixedHeight(headerPx);
            table_->Relayout();
        }
        ApplySelection();
        ApplyScroll();
        ApplyEditor();
    }

  private:
    // The cell of a point of the viewport: -1 below the rows or right of the columns.
    void CellAt(QPoint pos, int32_t& row, int32_t& col) const {
        const int r = table_->rowAt(pos.y()), c = table_->columnAt(pos.x());
        row = r < 0 ? -1 : r + G().FixedRows.Raw();
        col = c;
    }

    // Returns true so that the table never handles the mouse itself: a press goes to the grid, and
    // the selection comes back through GridSelectionChanged. alive holds Input's answer and
    // decides whether a follow-up event may still be raised.
    bool Mouse(QMouseEvent* m) {
        if (Syncing()) return false;
        int32_t row = -1, col = -1;
        CellAt(m->position().toPoint(), row, col);
        const int shift = ShiftOf(m->modifiers());
        bool alive = true;
        switch (m->type()) {
            case QEvent::MouseMove:
                // The table selects nothing by dragging: the grid's current cell is the grid's.
                alive = Input("MouseMove",
                              [&] { G().UserMouseMoveCell(row, col, ButtonsOf(m->buttons()), shift); });
                break;
            case QEvent::MouseButtonPress:
                if (TheView() && m->button() == Qt::LeftButton) TheView()->HoldTimersForClick(true);
                alive = Input("MouseDown",
                              [&] { G().UserMouseDownCell(row, col, ButtonOf(m->button()), shift); });
                break;
            case QEvent::MouseButtonDblClick:
                // Qt sends a double click in place of the second press, so MouseDown is raised
                // here too and each MouseUp has its MouseDown.
                alive = Input("MouseDown",
                              [&] { G().UserMouseDownCell(row, col, ButtonOf(m->button()), shift); });
                if (alive && m->button() == Qt::LeftButton) {
                    // Its release raises no second Click: press, release, Click, DblClick, release.
                    dblClickPress_ = true;
                    alive = Input("DblClick", [&] { G().UserDblClickCell(row, col); });
                }
                break;
            case QEvent::MouseButtonRelease: {
                // Time goes on once the click has been handled.
                struct Release {
                    // Runs when the case is left, after MouseUp and Click. The view is asked for
                    // again because a handler may have ended it.
                    ~Release() {
                        if (TheView()) TheView()->HoldTimersForClick(false);
                    }
                } release;
                // Read before the flag is cleared. In a double click the first release finds false
                // and raises MouseUp and Click; the second finds true and raises MouseUp alone.
                const bool afterDblClick = dblClickPress_ && m->button() == Qt::LeftButton;
                if (m->button() == Qt::LeftButton) dblClickPress_ = false;
                alive =
                    Input("MouseUp", [&] { G().UserMouseUpCell(row, col, ButtonOf(m->button()), shift); });
                // A press dragged out of the viewport before its release gives MouseUp but no
                // Click.
                if (alive && m->button() == Qt::LeftButton && !afterDblClick &&
                    table_->viewport()->rect().contains(m->position().toPoint()))
                    alive = Input("Click", [&] { c_->UserClick(); });
                break;
            }
            default:
                break;
        }
        (void)alive;
        m->accept();
        return true;
    }

    void ApplySelection() {
        if (!table_ || !c_->IsAlive()) return;
        const int fixed = G().FixedRows.Raw();
        const int r = G().Row.Raw() - fixed, c = G().Col.Raw();
        auto* sel = table_->selectionModel();
        // A current row among the fixed ones gives a negative r, and a row not told yet lies past
        // the end. Both leave the table without a selection.
        if (r < 0 || r >= model_->rowCount() || c < 0 || c >= model_->columnCount()) {
            sel->clear();
            return;
        }
        const QModelIndex cur = model_->index(r, c);
        // The selection may run either way from the current cell. With one fixed row, Row 5 and
        // RowSel 2 give r = 4 and r2 = 1, so table rows 1 to 4 are selected and row 4 is current.
        int r2 = std::clamp(G().RowSel() - fixed, 0, model_->rowCount() - 1);
        int c2 = std::clamp(G().ColSel(), 0, model_->columnCount() - 1);
        QItemSelection range(model_->index(std::min(r, r2), std::min(c, c2)),
                             model_->index(std::max(r, r2), std::max(c, c2)));
        // NoUpdate moves the current cell without touching the selection; the range is set after
        // it. SingleSelection limits only what the person can select, not this call.
        sel->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
        sel->select(range, QItemSelectionModel::ClearAndSelect);
    }

    void ApplyScroll() {
        if (!table_ || !c_->IsAlive()) return;
        const int top = G().TopRow() - G().FixedRows.Raw();
        if (top >= 0 && top < model_->rowCount() && table_->verticalScrollBar()->value() != top)
            table_->verticalScrollBar()->setValue(top);
    }

    void ApplyEditor() {
        if (!table_ || !c_->IsAlive()) return;
        const bool open = G().EditWindow() != 0;
        if (!open) {
            if (delegate_->editor) table_->CloseEditor(delegate_->editor);
            return;
        }
        const int r = G().EditRow() - G().FixedRows.Raw(), c = G().EditCol();
        // The grid may be editing a row the model has not been told of; nothing opens until a
        // later call finds it.
        if (r < 0 || r >= model_->rowCount() || c < 0 || c >= model_->columnCount()) return;
        // An open editor is kept and only gets the text, so it holds its focus while the grid
        // changes EditText.
        if (delegate_->editor) {
            delegate_->setEditorData(delegate_->editor, {});
            return;
        }
        const QModelIndex index = model_->index(r, c);
        // The order matters: Qt learns that the cell is editable, the cell is brought into view,
        // and then the editor is placed on it.
        model_->EditableChanged(G().EditRow(), c);
        table_->scrollTo(index);
        table_->OpenEditor(index);
        // Still null if Qt refused the editor. Qt selects the whole text of a new line editor;
        // end(false) drops that and puts the caret last, so the next key adds to the text instead
        // of replacing it.
        if (delegate_->editor) {
            delegate_->editor->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(delegate_->editor.data())) line->end(false);
        }
    }

    std::weak_ptr<ui::VSFlexGrid> grid_;
    GridTable* table_ = nullptr;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    // Set by onCommit and used up by the onEditorClosed that follows. An editor that closes while
    // this is false counts as cancelled.
    bool committed_ = false;
    bool dblClickPress_ = false;  // the left press of a double click, until its release
    std::string committedText_;
};

}  // namespace

// c must be a VSFlexGrid owned by a shared_ptr: the binding casts it without a check and calls
// shared_from_this in its constructor.
std::unique_ptr<ControlBinding> MakeGridBinding(FormHost& host, ui::Control& c) {
    return std::make_unique<GridBinding>(host, c);
}

}  // namespace qtview::detail
