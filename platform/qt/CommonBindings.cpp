// Bindings of the common controls: tree, list view, status bar, progress bar,
// plain toolbar, date picker, image list and the tool-ID manager's bars (the
// tab strip's is in TabStripBinding.cpp). Trees and lists
// keep the model's headless metrics (16-pixel rows, a 20-pixel header), so
// that the model's hit tests and label rectangles fall where a person sees them.
#include <qdrawutil.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

#include "qt/Accessible.h"
#include "qt/Bindings.h"
#include "qt/FormHost.h"
#include "qt/Icons.h"
#include "rt/DateTime.h"
#include "rt/Format.h"
#include "ui/CommonControls.h"
#include "ui/DTPicker.h"
#include "ui/Grid.h"
#include "ui/ListView.h"
#include "ui/TabStrip.h"
#include "ui/ToolBarManager.h"
#include "ui/TreeView.h"

namespace qtview::detail {

namespace {

constexpr int kRowPx = 16;     // the model's row height
constexpr int kHeaderPx = 20;  // the model's list header height
// The property naming the tool of a menu entry.
constexpr const char* kToolId = "vorlaneToolId";

// Property names are matched exactly, letter case included.
bool Is(std::string_view a, const char* b) { return a == b; }

// A menu title's access key opens its menu at once, as a menu bar's does (a
// plain button's key plays a click, and a second key within its tenth of a
// second is lost).
class MenuTitleKey final : public QObject {
  public:
    // The button becomes the parent, so a caller can create this object and forget the pointer.
    explicit MenuTitleKey(QToolButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != button_ || e->type() != QEvent::Shortcut) return false;
        // In these cases the event goes on to the button: an ambiguous key is not meant for this
        // title alone, and a disabled or menuless button has nothing to open.
        if (static_cast<QShortcutEvent*>(e)->isAmbiguous() || !button_->isEnabled() || !button_->menu())
            return false;
        // showMenu() returns when the menu has closed, so whatever is chosen in it runs inside
        // this call. Nothing of this object is touched afterwards.
        button_->showMenu();
        // Swallows the event, or the button would play its click as well.
        return true;
    }

  private:
    QToolButton* button_;
};

// Empties a tool bar; its old actions (and their widgets and menus) go too,
// once the input that may still run on one of their buttons has returned.
void ClearBar(QToolBar* bar) {
    // actions() returns a copy, so taking actions off the bar does not upset the loop.
    for (QAction* a : bar->actions()) {
        // Actions made for the bar have it as parent and end with it. One that belongs to
        // something else is just taken off and lives on.
        if (a->parent() == bar) {
            Retire(a);
        } else {
            bar->removeAction(a);
        }
    }
}

// An image of an image list: the picture of its meaning.
QPixmap ImageOf(const ui::ImageList* il, int32_t index) {
    // Image numbers start at 1. No list, 0, a negative number or one past the end gives a null
    // pixmap.
    if (!il || index < 1 || index > il->ListImages.Count()) return {};
    // Held between 8 and 64 pixels, so a list whose width is still 0 yields images of 8.
    const int px = std::clamp(il->ImageWidth.Raw(), 8, 64);
    const ui::Picture& p = il->ListImages(index).Picture.Raw();
    // A picture without a source of its own is looked up under the list's name, with the picture's
    // index.
    if (!p.IsEmpty()) return IconPixmap(p.source.empty() ? il->Name() : p.source, p.index, px);
    // Without a picture the list's name and the position in it identify the image.
    return IconPixmap(il->Name(), index, px);
}

QIcon IconOf(const ui::ImageList* il, const rt::Variant& image) {
    // The image may be given in any form IndexOf accepts. If it leads to no picture, the result is
    // an empty QIcon and not an icon around a null pixmap.
    if (!il) return {};
    QPixmap pm = ImageOf(il, il->IndexOf(image));
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// ================================================================ trees and lists

// Rows of the model's height; an edit's text goes to the model, not to the item.
class RowDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Receives the text of a finished edit; while it is empty, edits are dropped.
    std::function<void(const QString&)> onCommit;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The width stays what Qt worked out; just the height is forced to the model's.
        s.setHeight(kRowPx);
        return s;
    }
    // The place where Qt would write the text into the item. The item keeps its old text until a
    // refresh brings what the model made of the new one.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (auto* le = qobject_cast<QLineEdit*>(editor); le && onCommit) onCommit(le->text());
    }
};

class ItemWidget final : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    // A person's gesture to edit a label (a click on the selected item, F2):
    // the model decides (BeforeLabelEdit may refuse) and the view then opens the editor.
    std::function<void()> onEditRequest;
    // Takes the place of Qt's own drag, which startDrag below does not begin.
    std::function<void()> onStartDrag;

  protected:
    void startDrag(Qt::DropActions) override {
        if (onStartDrag) onStartDrag();
    }
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // editItem() arrives here with AllEditTriggers, so an editor opened by OpenEditorIfAsked
        // passes straight through, while a person's gesture goes on below.
        if (trigger == QAbstractItemView::AllEditTriggers || !onEditRequest)
            return QTreeWidget::edit(index, trigger, event);
        // A person's tick of a row's check box (a click on it, Space) is the delegate's, as in any view.
        if (event && index.isValid() && (model()->flags(index) & Qt::ItemIsUserCheckable)) {
            // The delegate needs the row's rectangle to tell whether a click hit the box. True
            // means that it handled the event; the new state then arrives through itemChanged and
            // Ticked.
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = visualRect(index);
            if (itemDelegateForIndex(index)->editorEvent(event, model(), option, index)) return true;
        }
        // A gesture that is switched on just asks. False says that no editor was opened here; if
        // the model agrees, EditingItem names a row and the editor is opened from there.
        if (editTriggers() & trigger) onEditRequest();
        return false;
    }
    // No item becomes current just because the control got the focus.
    void focusInEvent(QFocusEvent* e) override {
        // Goes past QAbstractItemView's handler on purpose, as that is the one that makes an item
        // current on focus. The repaint below is then needed to show the selection in its focused
        // look.
        QAbstractScrollArea::focusInEvent(e);
        viewport()->update();
    }
};

// What trees and list views share: the widget, clicks, ticks, label editing.
class ItemViewBinding : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;

    // While the widget is inside one of its own signals its rows stay as they
    // are: the refresh the model asks for waits for the next turn of the loop.
    struct InSignal {
        // Counted, because one signal can be raised inside another; the rows stay fixed until the
        // outermost has ended.
        explicit InSignal(ItemViewBinding* b) : b(b) { ++b->signalDepth_; }
        ~InSignal() { --b->signalDepth_; }
        ItemViewBinding* b;
    };

    void Create(QWidget* parent) override {
        view_ = new ItemWidget(parent);
        // With equal rows scrolled item by item, the scroll bar's value is the number of the top
        // row. The comparisons with the model's TopIndex rest on that.
        view_->setUniformRowHeights(true);
        view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        view_->setAllColumnsShowFocus(true);
        delegate_ = new RowDelegate(view_);
        view_->setItemDelegate(delegate_);
        // In a scroll area the mouse events go to the viewport and not to the view, so it is named
        // here too.
        Adopt(view_, {view_->viewport()});
        // Qt commits the text before it closes the editor. Setting committed_ here tells the
        // closeEditor handler below that the edit is already reported.
        delegate_->onCommit = [this](const QString& text) {
            InSignal in(this);
            committed_ = true;
            editorOpen_ = false;
            EndEdit(S(text));
        };
        connect(delegate_, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
                    InSignal in(this);
                    // Closed without a commit, as by Escape: the model hears of the end of the
                    // edit with no text. The flag is cleared before the call, because model code
                    // run by it may come back to this binding.
                    if (!committed_ && editorOpen_) {
                        editorOpen_ = false;
                        EndEdit(std::nullopt);
                    }
                    committed_ = false;
                    editorOpen_ = false;
                });
        view_->onEditRequest = [this] {
            if (!Syncing()) StartEditRequest();
        };
        view_->onStartDrag = [this] { StartDrag(); };
        connect(view_, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                    InSignal in(this);
                    // No current item, as when the tree is emptied, is not a pick.
                    if (Syncing() || !cur) return;
                    // A mouse press on another row changes the current item, and the click
                    // follows. Going from row A to B, this handler reports B and the itemClicked
                    // below finds B remembered and skips it. Another click on B changes no current
                    // item, so then itemClicked reports it.
                    justChanged_ = cur;
                    Picked(cur, ShiftOf(QApplication::keyboardModifiers()));
                });
        connect(view_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
            InSignal in(this);
            if (Syncing()) return;
            if (item == justChanged_) {
                justChanged_ = nullptr;
                return;
            }
            Picked(item, ShiftOf(QApplication::keyboardModifiers()));
        });
        connect(view_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
            InSignal in(this);
            if (!Syncing()) DoublePicked(item);
        });
        connect(view_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
            InSignal in(this);
            // itemChanged also fires for texts, icons and colours. Just the first column of a row
            // with a check box can be a tick, and Ticked then compares with the model to drop the
            // rest.
            if (Syncing() || column != 0 || !(item->flags() & Qt::ItemIsUserCheckable)) return;
            Ticked(item, item->checkState(0) == Qt::Checked);
        });
        connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            // The value is the number of the row now on top.
            if (!Syncing()) Scrolled(v);
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        // Pending row changes go first, so the property is applied to rows that match the model.
        FlushRefresh();
        ControlBinding::Apply(name);
    }

    void Items() override { ScheduleRefresh(); }

    void EnableDrag(bool on) override {
        view_->setDragEnabled(on);
        view_->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
        // Has to come last: setDragDropMode() switches off accepting drops in both modes used
        // here.
        ApplyDropMode();
    }

  protected:
    bool NativeClick() const override { return true; }
    // Enter in a row's label editor ends the edit; it presses no default button.
    bool WantsReturn() const override {
        // True while the focus is on something inside the view but not on the view itself, which
        // is the case for an open label editor.
        QWidget* focus = QApplication::focusWidget();
        return view_ && focus && focus != view_ && view_->isAncestorOf(focus);
    }

    // The model's item behind a row was picked (a click or the keyboard).
    virtual void Picked(QTreeWidgetItem* item, int shift) = 0;
    // Called for the second click of a pair; the first may already have been reported through
    // Picked.
    virtual void DoublePicked(QTreeWidgetItem* item) = 0;
    virtual void Ticked(QTreeWidgetItem* item, bool on) = 0;
    virtual void Scrolled(int top) = 0;
    virtual void StartEditRequest() = 0;
    // No value means that the edit was given up; an empty string is a real, empty label.
    virtual void EndEdit(std::optional<std::string> text) = 0;
    // The row the model is editing, or nullptr.
    virtual QTreeWidgetItem* EditingItem() = 0;

    // After input: the widget shows the model's state at once.
    void AfterInput() {
        // The model code just run may have closed the form or removed the control, so both are
        // checked before the widget is touched.
        if (dead_ || !c_->IsAlive()) return;
        SyncGuard guard;
        // Marked as pending even if the model announced no change. When the model refuses a tick,
        // for instance, the widget already shows it and has to be put back.
        refreshPending_ = true;
        FlushRefresh();
        // Inside a signal no editor is opened; PollEditing does it later.
        if (signalDepth_ == 0) OpenEditorIfAsked();
    }

    bool Deferring() {
        // For the start of a Refresh: true means that the view is inside one of its signals, a
        // later refresh has been scheduled, and the caller must leave the rows alone.
        if (signalDepth_ == 0) return false;
        ScheduleRefresh();
        return true;
    }

    void OpenEditorIfAsked() {
        // One editor at a time: a second call while it is open does nothing, whoever makes it.
        if (editorOpen_ || dead_) return;
        QTreeWidgetItem* item = EditingItem();
        if (!item) return;
        // Both flags are set before editItem(), so that anything run while the editor opens
        // already finds the edit under way.
        editorOpen_ = true;
        committed_ = false;
        view_->scrollToItem(item);
        view_->editItem(item, 0);
    }

    void ApplyEditTriggers(bool automatic) {
        // This governs gestures alone. An edit started by code goes through editItem(), which Qt
        // does not hold back for NoEditTriggers.
        view_->setEditTriggers(automatic
                                   ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                                   : QAbstractItemView::NoEditTriggers);
    }

    static void SetForeground(QTreeWidgetItem* it, int column, int32_t color, bool ghosted) {
        // Ghosted wins over a colour of the item's own. A negative colour counts as none: the role
        // is cleared and the palette's text colour shows again.
        if (ghosted) {
            it->setForeground(column, QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
        } else if (color >= 0) {
            it->setForeground(column, ColorFor(color));
        } else {
            it->setData(column, Qt::ForegroundRole, QVariant());
        }
    }

    static void SetBold(QTreeWidgetItem* it, int column, bool bold) {
        QFont f = it->font(column);
        // Written just on a change, since each write to an item raises itemChanged.
        if (f.bold() != bold) {
            f.setBold(bold);
            it->setFont(column, f);
        }
    }

    ItemWidget* view_ = nullptr;
    RowDelegate* delegate_ = nullptr;
    // Compared with the clicked item and not dereferenced, so it need not point to a row that
    // still exists.
    QTreeWidgetItem* justChanged_ = nullptr;
    int signalDepth_ = 0;
    // True from the opening of the editor until its commit or close; while it is, no second editor
    // opens.
    bool editorOpen_ = false;
    // Tells closeEditor whether the text has gone to the model already; reset there for the next
    // edit.
    bool committed_ = false;

  public:
    // Editing asked by code (StartLabelEdit) opens the editor at the next turn.
    void PollEditing() override {
        if (signalDepth_ == 0) OpenEditorIfAsked();
    }
};

// ---------------------------------------------------------------- TreeView

class TreeBinding final : public ItemViewBinding {
  public:
    using ItemViewBinding::ItemViewBinding;
    // The cast holds because MakeCommonBinding creates this class just for controls it has found
    // to be a TreeView.
    ui::TreeView& T() const { return static_cast<ui::TreeView&>(*c_); }

    void Create(QWidget* parent) override {
        ItemViewBinding::Create(parent);
        view_->setHeaderHidden(true);
        view_->setColumnCount(1);
        connect(view_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
            InSignal in(this);
            Expanded(it, true);
        });
        connect(view_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* it) {
            InSignal in(this);
            Expanded(it, false);
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "SelectedItem") || Is(name, "DropHighlight") || Is(name, "ImageList") ||
            Is(name, "Checkboxes") || Is(name, "TopIndex")) {
            // These affect many rows or name a node that may have no row yet, so the whole tree is
            // brought in step at once instead of setting one thing.
            ScheduleRefresh();
            FlushRefresh();
        } else if (Is(name, "LabelEdit")) {
            ApplyEditTriggers(T().LabelEdit.Raw() == ui::tvwAutomatic);
        } else if (Is(name, "Indentation")) {
            view_->setIndentation(std::max(0, Px(T().Indentation.Raw())));
        } else if (Is(name, "LineStyle") || Is(name, "Style")) {
            // Either property can ask for expanders at the root. For Style it is the bit of value
            // 2: a Style of 6 has it, 5 does not.
            view_->setRootIsDecorated(T().LineStyle.Raw() == 1 || (T().Style.Raw() & 2) != 0);
        } else {
            ItemViewBinding::Apply(name);
        }
    }

  protected:
    void Refresh() override {
        if (Deferring()) return;
        // All known rows start out in old. Place moves each one whose node still exists back into
        // items_, so what remains in old afterwards belongs to removed nodes.
        std::unordered_map<int64_t, QTreeWidgetItem*> old;
        old.swap(items_);
        std::vector<ui::Node*> roots;
        // A handle of 0 ends the walk along the top level; a handle without a node is passed over.
        for (int64_t h = T().RootItem(); h; h = T().NextSiblingItem(h))
            if (ui::Node* n = T().NodeFromHandle(h)) roots.push_back(n);
        Place(nullptr, roots, old);
        // Items of removed nodes: detached first, then deleted (children with their parents).
        for (auto& [h, it] : old) {
            if (QTreeWidgetItem* p = it->parent()) {
                p->removeChild(it);
            } else if (int i = view_->indexOfTopLevelItem(it); i >= 0) {
                view_->takeTopLevelItem(i);
            }
        }
        // Every item in the list is parentless by now, so deleting one cannot take along another
        // that is still to be deleted.
        for (auto& [h, it] : old) delete it;
        // Expansion once every row is there.
        for (const auto& n : T().Nodes) {
            auto it = items_.find(n->Handle());
            // An item taken out and put in again loses its expanded state in the view, so this
            // runs after the moves. Rows already right are not touched.
            if (it != items_.end() && it->second->isExpanded() != n->Expanded.Raw())
                it->second->setExpanded(n->Expanded.Raw());
        }
        ui::Node* sel = T().SelectedItem.Raw().get();
        QTreeWidgetItem* cur = sel ? Find(sel) : nullptr;
        if (view_->currentItem() != cur) view_->setCurrentItem(cur);
        // Taking away the current item need not take away the highlight, hence the separate call.
        if (!cur) view_->clearSelection();
        const auto shown = T().ShownNodes();
        const int top = T().TopIndex();
        // TopIndex counts the nodes now shown, not all nodes, so it indexes ShownNodes(). An index
        // outside that list, or one already on top, scrolls nothing.
        if (top >= 0 && top < static_cast<int>(shown.size()) && view_->verticalScrollBar()->value() != top) {
            if (QTreeWidgetItem* it = Find(shown[top]))
                view_->scrollToItem(it, QAbstractItemView::PositionAtTop);
        }
    }

    void Picked(QTreeWidgetItem* item, int) override {
        // The row may outlive its node for a moment, until the next refresh; then there is nothing
        // to report.
        ui::Node* n = NodeOf(item);
        if (!n) return;
        if (Input("NodeClick", [&] { T().UserClickNode(*n); })) AfterInput();
    }

    void DoublePicked(QTreeWidgetItem* item) override {
        ui::Node* n = NodeOf(item);
        if (!n) return;
        // The first click of the two selected it already.
        const bool selected = T().SelectedItem.Raw().get() == n;
        if (Input("DblClick", [&] {
                // When the first click did not leave this node selected, the double click names
                // the node; otherwise the model uses its own selection.
                if (selected) {
                    T().UserDblClick();
                } else {
                    T().UserDblClickNode(*n);
                }
            }))
            AfterInput();
    }

    void Ticked(QTreeWidgetItem* item, bool on) override {
        ui::Node* n = NodeOf(item);
        // A state equal to the model's means that something else about the row changed, or that
        // the change came from the model.
        if (!n || n->Checked.Raw() == on) return;
        if (Input("NodeCheck", [&] { T().UserCheckNode(*n, on); })) AfterInput();
    }

    void Scrolled(int top) override {
        // A scroll that Refresh made arrives here with the model's own TopIndex and ends, so it is
        // not sent back as input.
        if (top != T().TopIndex()) Input("Scroll", [&] { T().UserScroll(top); });
    }

    void StartEditRequest() override {
        // If the model allows the edit, EditingNode() is set when this returns, and AfterInput
        // opens the editor through OpenEditorIfAsked. If it refuses, no row is named and nothing
        // opens.
        if (Input("BeforeLabelEdit", [&] { T().UserStartLabelEdit(); })) AfterInput();
    }

    void EndEdit(std::optional<std::string> text) override {
        if (Input("AfterLabelEdit", [&] { T().UserEndLabelEdit(std::move(text)); })) {
            // Scheduled and not done at once: this runs from the delegate's own signals, while the
            // editor is still closing on one of the rows.
            ScheduleRefresh();
        }
    }

    QTreeWidgetItem* EditingItem() override {
        ui::Node* n = T().EditingNode();
        // A node being edited may have no row yet; null then leaves the opening to a later try.
        return n ? Find(n) : nullptr;
    }

  private:
    void Expanded(QTreeWidgetItem* item, bool on) {
        if (Syncing()) return;
        ui::Node* n = NodeOf(item);
        // Refresh expands rows to match the model, and those calls stop at one of these two tests;
        // just a difference made by a person goes on.
        if (!n || n->Expanded.Raw() == on) return;
        if (Input(on ? "Expand" : "Collapse", [&] { T().UserExpand(*n, on); })) AfterInput();
    }

    ui::Node* NodeOf(QTreeWidgetItem* item) const {
        if (!item || dead_) return nullptr;
        // The row keeps the node's handle, not a pointer. For a removed node the lookup gives null
        // where a pointer would dangle.
        return T().NodeFromHandle(item->data(0, Qt::UserRole).toLongLong());
    }

    QTreeWidgetItem* Find(const ui::Node* n) const {
        auto it = items_.find(n->Handle());
        return it == items_.end() ? nullptr : it->second;
    }

    void Place(QTreeWidgetItem* parent, const std::vector<ui::Node*>& nodes,
               std::unordered_map<int64_t, QTreeWidgetItem*>& old) {
        // Brings the rows under one parent into the model's order, then does the same for each
        // row's children. Existing rows are kept and moved, so they hold on to what the view knows
        // about them. With rows A B C and the model's order C A B, C is taken from the third place
        // and put first; A and B then stand right and are not moved.
        for (size_t i = 0; i < nodes.size(); ++i) {
            ui::Node* n = nodes[i];
            QTreeWidgetItem* it = nullptr;
            if (auto o = old.find(n->Handle()); o != old.end()) {
                it = o->second;
                // Out of old, or the caller would delete it as a leftover.
                old.erase(o);
            } else {
                it = new QTreeWidgetItem();
                // Set once, as the handle is what ties the row to its node for good.
                it->setData(0, Qt::UserRole, static_cast<qlonglong>(n->Handle()));
            }
            items_[n->Handle()] = it;
            const int pos = static_cast<int>(i);
            QTreeWidgetItem* at = parent ? parent->child(pos) : view_->topLevelItem(pos);
            if (at != it) {
                // Qt does not insert an item that still has a parent or a tree, so it is taken out
                // of its old place first. Earlier positions are settled already, so this does not
                // shift them.
                if (QTreeWidgetItem* p = it->parent()) {
                    p->removeChild(it);
                } else if (int k = view_->indexOfTopLevelItem(it); k >= 0) {
                    view_->takeTopLevelItem(k);
                }
                if (parent) {
                    parent->insertChild(pos, it);
                } else {
                    view_->insertTopLevelItem(pos, it);
                }
            }
            Update(it, *n);
            // Collected first, so the recursion gets a plain list just as it does for the roots.
            std::vector<ui::Node*> kids;
            for (ui::Node* k = n->Child(); k; k = k->Next()) kids.push_back(k);
            Place(it, kids, old);
            // Rows beyond the model's children are old ones, deleted by the caller.
        }
    }

    void Update(QTreeWidgetItem* it, ui::Node& n) {
        const QString text = Q(n.Text.Raw());
        // Here and below values are compared before they are written, because a write raises
        // itemChanged and repaints the row.
        if (it->text(0) != text) it->setText(0, text);
        // Rows are always editable for Qt, as it opens no editor otherwise; whether an edit may
        // start is the model's decision.
        Qt::ItemFlags flags =
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
        if (T().CheckBoxes.Raw()) flags |= Qt::ItemIsUserCheckable;
        if (it->flags() != flags) it->setFlags(flags);
        if (T().CheckBoxes.Raw()) {
            const Qt::CheckState cs = n.Checked.Raw() ? Qt::Checked : Qt::Unchecked;
            // The test for null matters on a new row: checkState() then reads as unchecked, and
            // without writing that value once no box would be drawn.
            if (it->data(0, Qt::CheckStateRole).isNull() || it->checkState(0) != cs) it->setCheckState(0, cs);
        } else if (!it->data(0, Qt::CheckStateRole).isNull()) {
            // The box is drawn for as long as the role holds a value, so taking away the flag
            // alone would leave it on screen.
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
        // The image the item shows (the selected or expanded one where set).
        int32_t image = T().ItemImage(n.Handle());
        const ui::ImageList* il = T().ImageList.Raw().get();
        // The expanded image is looked at after the selected one and so wins when a node is both.
        if (il && n.Selected.Raw() && !n.SelectedImage.Raw().IsEmpty())
            image = il->IndexOf(n.SelectedImage.Raw());
        if (il && n.Expanded.Raw() && !n.ExpandedImage.Raw().IsEmpty())
            image = il->IndexOf(n.ExpandedImage.Raw());
        // Stands for the pair of list and image number, so the icon is made again just when one of
        // them changes. The list's address is moved up 12 bits, which leaves room for image
        // numbers up to 4095: address 0x1000 and image 3 give 0x1000003.
        const qlonglong key = (static_cast<qlonglong>(reinterpret_cast<quintptr>(il)) << 12) ^ image;
        if (it->data(0, Qt::UserRole + 1).toLongLong() != key || it->data(0, Qt::UserRole + 2).isNull()) {
            QPixmap pm = ImageOf(il, image);
            it->setIcon(0, pm.isNull() ? QIcon() : QIcon(pm));
            it->setData(0, Qt::UserRole + 1, key);
            // Marks that an icon was set at all. A new row reads its key as 0, and no list with
            // image 0 has the key 0 too, so the key alone could not tell them apart.
            it->setData(0, Qt::UserRole + 2, true);
        }
        SetBold(it, 0, n.Bold.Raw());
        // Set on every pass before the drop highlight overrides it, so the node's own colour
        // returns once the highlight has gone.
        SetForeground(it, 0, n.ForeColor.Raw(), false);
        const bool drop = T().DropHighlight.Raw().get() == &n;
        if (drop) {
            it->setBackground(0, QApplication::palette().brush(QPalette::Highlight));
            it->setForeground(0, QApplication::palette().brush(QPalette::HighlightedText));
        } else if (n.BackColor.Raw() >= 0) {
            it->setBackground(0, ColorFor(n.BackColor.Raw()));
        } else {
            // Clearing the role also removes a drop highlight left from an earlier pass.
            it->setData(0, Qt::BackgroundRole, QVariant());
        }
    }

    // The row of each node by its handle. The tree widget owns the items; entries are renewed on
    // each Refresh.
    std::unordered_map<int64_t, QTreeWidgetItem*> items_;
};

// ---------------------------------------------------------------- ListView

class ListViewBinding final : public ItemViewBinding {
  public:
    using ItemViewBinding::ItemViewBinding;
    // Holds for the same reason as in TreeBinding: the factory checked the type.
    ui::ListView& L() const { return static_cast<ui::ListView&>(*c_); }

    void Create(QWidget* parent) override {
        ItemViewBinding::Create(parent);
        view_->setRootIsDecorated(false);
        view_->setItemsExpandable(false);
        QHeaderView* h = view_->header();
        h->setFixedHeight(kHeaderPx);
        // Keeps a person from dragging columns; the moveSection() calls of Refresh still work.
        h->setSectionsMovable(false);
        // The last column keeps the model's width instead of filling the rest of the view.
        h->setStretchLastSection(false);
        h->setSectionsClickable(true);
        connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
            if (Syncing()) return;
            // Qt counts sections from 0, the model columns from 1. A report without column headers
            // still has one section, and a click on it reaches the model as a null column.
            ui::ColumnHeader* col = logical >= 0 && logical < L().ColumnHeaders.Count()
                                        ? &L().ColumnHeaders(logical + 1)
                                        : nullptr;
            if (Input("ColumnClick", [&] { L().UserClickColumn(col); })) AfterInput();
        });
        connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            // Resizes made by Refresh under a SyncGuard end here. Otherwise they would be written
            // back as twips already rounded to whole pixels.
            if (Syncing() || dead_ || logical < 0 || logical >= L().ColumnHeaders.Count()) return;
            // The new width goes straight into the model's column, in twips.
            Guarded("column width", [&] { L().ColumnHeaders(logical + 1).Width = Twips(size); });
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "SelectedItem") || Is(name, "DropHighlight") || Is(name, "SmallIcons") ||
            Is(name, "Icons") || Is(name, "ColumnHeaderIcons") || Is(name, "Checkboxes") ||
            Is(name, "View") || Is(name, "HideColumnHeaders") || Is(name, "Sorted") || Is(name, "SortKey") ||
            Is(name, "SortOrder") || Is(name, "TopIndex")) {
            // All of these change rows or columns as a whole, so they go through the full refresh
            // at once.
            ScheduleRefresh();
            FlushRefresh();
        } else if (Is(name, "MultiSelect")) {
            view_->setSelectionMode(L().MultiSelect.Raw() ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
        } else if (Is(name, "LabelEdit")) {
            ApplyEditTriggers(L().LabelEdit.Raw() == ui::lvwAutomatic);
        } else if (Is(name, "GridLines")) {
            view_->setAlternatingRowColors(false);
        } else {
            ItemViewBinding::Apply(name);
        }
    }

  protected:
    void Refresh() override {
        if (Deferring()) return;
        const bool report = L().View.Raw() == ui::lvwReport;
        // Views other than the report show one column, and so does a report that has no headers
        // yet.
        const int columns = report ? std::max(1, L().ColumnHeaders.Count()) : 1;
        if (view_->columnCount() != columns) view_->setColumnCount(columns);
        view_->setHeaderHidden(!report || L().HideColumnHeaders.Raw());
        QTreeWidgetItem* head = view_->headerItem();
        const ui::ImageList* headIcons = L().ColumnHeaderIcons.Raw().get();
        // The last condition covers a report without headers: it has one column but no header to
        // read.
        for (int c = 0; c < columns && report && c < L().ColumnHeaders.Count(); ++c) {
            ui::ColumnHeader& h = L().ColumnHeaders(c + 1);
            head->setText(c, Q(h.Text.Raw()));
            head->setIcon(c, IconOf(headIcons, h.Icon.Raw()));
            const int align = h.Alignment.Raw();
            head->setTextAlignment(c, (align == ui::lvwColumnRight    ? Qt::AlignRight
                                       : align == ui::lvwColumnCenter ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                                          Qt::AlignVCenter);
            const int w = std::max(0, Px(h.Width.Raw()));
            // Compared in pixels, so a width that rounds to the present size causes no resize.
            if (view_->header()->sectionSize(c) != w) view_->header()->resizeSection(c, w);
        }
        // The display order.
        if (report) {
            // Places the columns from left to right. With sections 0 1 2 and the order 2 0 1,
            // section 2 moves from the third place to the first, and the other two then already
            // stand where they belong. Places to the left of pos are settled and stay so.
            const auto order = L().ColumnHeaders.DisplayOrder();
            for (size_t pos = 0; pos < order.size(); ++pos) {
                const int logical = order[pos]->SubItemIndex();
                const int visual = view_->header()->visualIndex(logical);
                if (visual != static_cast<int>(pos) && visual >= 0)
                    view_->header()->moveSection(visual, static_cast<int>(pos));
            }
            // Just the arrow in the header: sorting is not enabled on the widget, and the rows
            // come in the order the model holds them.
            view_->header()->setSortIndicatorShown(L().Sorted.Raw());
            if (L().Sorted.Raw())
                view_->header()->setSortIndicator(L().SortKey.Raw(), L().SortOrder.Raw() == ui::lvwDescending
                                                                         ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder);
        } else {
            // The single column takes the control's width less 4 pixels: 200 gives 196. Very
            // narrow controls stop at 0.
            view_->header()->resizeSection(0, std::max(0, Px(L().Width.Raw()) - 4));
        }
        // Rows are matched by position and not by identity: surplus rows go from the end, missing
        // ones are added there, and Update then rewrites each. After a sort the same row item
        // therefore shows another list item.
        const int n = L().ListItems.Count();
        while (view_->topLevelItemCount() > n) delete view_->takeTopLevelItem(view_->topLevelItemCount() - 1);
        while (view_->topLevelItemCount() < n) view_->addTopLevelItem(new QTreeWidgetItem());
        const ui::ImageList* icons = L().SmallIcons.Raw().get();
        // The small images are preferred; the other list serves when none is set.
        if (!icons) icons = L().Icons.Raw().get();
        // Gathered first and applied after the current item is set, so the model's selection has
        // the last word.
        QList<QTreeWidgetItem*> selected;
        for (int r = 0; r < n; ++r) {
            ui::ListItem& li = L().ListItems(r + 1);
            QTreeWidgetItem* it = view_->topLevelItem(r);
            Update(it, li, columns, icons);
            if (li.Selected.Raw()) selected.push_back(it);
        }
        ui::ListItem* sel = L().SelectedItem.Raw().get();
        QTreeWidgetItem* cur =
            sel && sel->Index() >= 1 && sel->Index() <= n ? view_->topLevelItem(sel->Index() - 1) : nullptr;
        // NoUpdate moves the current item without touching the selection, which in a list with
        // several selected rows would be lost.
        if (view_->currentItem() != cur) view_->setCurrentItem(cur, 0, QItemSelectionModel::NoUpdate);
        for (int r = 0; r < n; ++r) {
            QTreeWidgetItem* it = view_->topLevelItem(r);
            const bool on = selected.contains(it);
            if (it->isSelected() != on) it->setSelected(on);
        }
        const int top = L().TopIndex();
        // Scrolls just when the model's top row exists and is not on top already.
        if (top >= 0 && top < n && view_->verticalScrollBar()->value() != top)
            view_->scrollToItem(view_->topLevelItem(top), QAbstractItemView::PositionAtTop);
    }

    void Picked(QTreeWidgetItem* item, int shift) override {
        ui::ListItem* li = ItemOf(item);
        if (!li) return;
        if (Input("ItemClick", [&] { L().UserClickItem(*li, shift); })) AfterInput();
    }

    void DoublePicked(QTreeWidgetItem* item) override {
        ui::ListItem* li = ItemOf(item);
        if (!li) return;
        // Read before the model code runs, since that may change the selection.
        const bool selected = L().SelectedItem.Raw().get() == li;
        if (Input("DblClick", [&] {
                if (selected) {
                    L().UserDblClick();
                } else {
                    L().UserDblClickItem(*li);
                }
            }))
            AfterInput();
    }

    void Ticked(QTreeWidgetItem* item, bool on) override {
        ui::ListItem* li = ItemOf(item);
        // Drops changes that leave the tick as the model has it, such as a new text.
        if (!li || li->Checked.Raw() == on) return;
        if (Input("ItemCheck", [&] { L().UserCheckItem(*li, on); })) AfterInput();
    }

    void Scrolled(int top) override {
        // Written with SetTopIndex under Guarded and not through Input as in the tree; failures
        // are still reported and not thrown into Qt.
        if (top != L().TopIndex()) Guarded("Scroll", [&] { L().SetTopIndex(top); });
    }

    void StartEditRequest() override {
        if (Input("BeforeLabelEdit", [&] { L().UserStartLabelEdit(); })) AfterInput();
    }

    void EndEdit(std::optional<std::string> text) override {
        // As in the tree, the rows wait for a later turn because the editor is still closing.
        if (Input("AfterLabelEdit", [&] { L().UserEndLabelEdit(std::move(text)); })) ScheduleRefresh();
    }

    QTreeWidgetItem* EditingItem() override {
        ui::ListItem* li = L().EditingItem();
        // An item the model has just added may have no row yet. Null leaves the editor closed
        // until a refresh has made one.
        if (!li || li->Index() < 1 || li->Index() > view_->topLevelItemCount()) return nullptr;
        return view_->topLevelItem(li->Index() - 1);
    }

  private:
    ui::ListItem* ItemOf(QTreeWidgetItem* item) const {
        if (!item || dead_) return nullptr;
        // Row r shows list item r + 1, the order Refresh lays down. The range test covers a model
        // that has become shorter since.
        const int r = view_->indexOfTopLevelItem(item);
        return r >= 0 && r < L().ListItems.Count() ? &L().ListItems(r + 1) : nullptr;
    }

    void Update(QTreeWidgetItem* it, ui::ListItem& li, int columns, const ui::ImageList* icons) {
        Qt::ItemFlags flags =
            Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
        if (L().Checkboxes.Raw()) flags |= Qt::ItemIsUserCheckable;
        if (it->flags() != flags) it->setFlags(flags);
        const QString text = Q(li.Text.Raw());
        if (it->text(0) != text) it->setText(0, text);
        // An item without a small icon shows its other one.
        it->setIcon(0, IconOf(icons, li.SmallIcon.Raw().IsEmpty() ? li.Icon.Raw() : li.SmallIcon.Raw()));
        if (L().Checkboxes.Raw()) {
            const Qt::CheckState cs = li.Checked.Raw() ? Qt::Checked : Qt::Unchecked;
            if (it->data(0, Qt::CheckStateRole).isNull() || it->checkState(0) != cs) it->setCheckState(0, cs);
        } else if (!it->data(0, Qt::CheckStateRole).isNull()) {
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
        SetBold(it, 0, li.Bold.Raw());
        SetForeground(it, 0, li.ForeColor.Raw(), li.Ghosted.Raw());
        it->setToolTip(0, Q(li.ToolTipText.Raw()));
        // What a sub-item without an object shows: no icon and no tip.
        static const rt::Variant noIcon;
        static const std::string noTip;
        // Column 0 is the item itself and is done above; the rest are sub-items, numbered like
        // their columns.
        for (int c = 1; c < columns; ++c) {
            // A sub-item without an object has the plain look.
            const ui::ListSubItem* sub = li.SubItemObject(c);
            const QString t = Q(li.SubItemText(c));
            if (it->text(c) != t) it->setText(c, t);
            it->setIcon(c, IconOf(icons, sub ? sub->ReportIcon.Raw() : noIcon));
            SetBold(it, c, sub && sub->Bold.Raw());
            // -1 stands for no colour of its own. Ghosting belongs to the item and greys its whole
            // row.
            SetForeground(it, c, sub ? sub->ForeColor.Raw() : -1, li.Ghosted.Raw());
            it->setToolTip(c, Q(sub ? sub->ToolTipText.Raw() : noTip));
        }
        // The highlight covers every column, and without it every column is cleared again, so it
        // leaves no trace when it moves to another row.
        if (L().DropHighlight.Raw().get() == &li) {
            for (int c = 0; c < columns; ++c)
                it->setBackground(c, QApplication::palette().brush(QPalette::Highlight));
        } else {
            for (int c = 0; c < columns; ++c) it->setData(c, Qt::BackgroundRole, QVariant());
        }
    }
};

// ================================================================ StatusBar

class StatusWidget final : public QWidget {
  public:
    using QWidget::QWidget;
    // Set by the binding, which has the model at hand; the widget alone draws nothing.
    std::function<void(QPainter&)> paint;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (paint) paint(p);
    }
};

// The panels are not widgets. Layout works out their rectangles each time from the model and the
// bar's size, Paint draws in them and ClickAt looks a click up in them, so both agree on where a
// panel is. Changes in the model therefore need just a repaint; the clock causes one each second
// while a panel shows the time or the date.
class StatusBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::StatusBar& B() const { return static_cast<ui::StatusBar&>(*c_); }

    void Create(QWidget* parent) override {
        bar_ = new StatusWidget(parent);
        bar_->setAutoFillBackground(true);
        bar_->paint = [this](QPainter& p) { Paint(p); };
        Adopt(bar_);
        clock_.setInterval(1000);
        // Time and date texts are made while painting, so a repaint is all that a tick has to do.
        connect(&clock_, &QTimer::timeout, bar_, [this] { bar_->update(); });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "SimpleText") || Is(name, "Style")) {
            bar_->update();
        } else {
            ControlBinding::Apply(name);
            // Both enter into the layout, so the panels have to be drawn again after the base has
            // applied them.
            if (Is(name, "Width") || IsFontName(name)) bar_->update();
        }
    }

    void Items() override {
        if (!bar_) return;
        bool clock = false;
        // Hidden panels count too. The timer starts with the first time or date panel and stops
        // when none is left.
        for (ui::Panel& p : B().Panels) clock |= p.Style.Raw() == ui::sbrTime || p.Style.Raw() == ui::sbrDate;
        if (clock && !clock_.isActive()) clock_.start();
        if (!clock && clock_.isActive()) clock_.stop();
        bar_->update();
    }

  protected:
    bool ClickAt(QPoint pos, bool dbl) override {
        // Empty in the simple style, where a click belongs to no panel.
        const auto rects = Layout();
        for (const auto& [index, r] : rects) {
            if (!r.contains(pos)) continue;
            // The rectangles carry the panel's own number, because hidden panels are left out and
            // positions in the list would not match.
            ui::Panel& p = B().Panels(index);
            Input("PanelClick", [&] {
                if (dbl) {
                    B().UserDblClickPanel(p);
                } else {
                    B().UserClickPanel(p);
                }
            });
            return true;
        }
        // The point lies in a gap between panels or beyond the last one.
        return false;
    }

  private:
    // Matches every property name that begins with these four letters.
    static bool IsFontName(std::string_view n) { return n.substr(0, 4) == "Font"; }

    QString PanelText(const ui::Panel& p) const {
        // The key panels show fixed words; time and date are read at the moment of the call.
        switch (p.Style.Raw()) {
            case ui::sbrCaps:
                return QStringLiteral("CAPS");
            case ui::sbrNum:
                return QStringLiteral("NUM");
            case ui::sbrIns:
                return QStringLiteral("INS");
            case ui::sbrScrl:
                return QStringLiteral("SCRL");
            case ui::sbrTime:
                return Q(rt::ShownDate(rt::Now(), rt::Shown::ShortTime));
            case ui::sbrDate:
                return Q(rt::ShownDate(rt::Now(), rt::Shown::ShortDate));
            default:
                return Q(p.Text.Raw());
        }
    }

    // Panels side by side: fixed ones at their width, fitted ones at their
    // text's, springs sharing what is left (never below their MinWidth).
    std::vector<std::pair<int, QRect>> Layout() const {
        std::vector<std::pair<int, QRect>> r;
        // Before Create, and in the simple style, there are no panels to place.
        if (!bar_ || B().Style.Raw() == ui::sbrSimple) return r;
        const QFontMetrics fm(bar_->font());
        // For example 300 pixels with one panel of 100 and two springs of 50 at least: two gaps
        // take 4, 196 remain, and each spring gets 98. The panels then cover 0 to 100, 102 to 200
        // and 202 to 300.
        const int total = bar_->width(), gap = 2;
        std::vector<int> widths;
        std::vector<int> indexes;
        int fixed = 0, springs = 0;
        for (ui::Panel& p : B().Panels) {
            if (!p.Visible.Raw()) continue;
            int w = Px(p.Width.Raw());
            if (p.AutoSize.Raw() == 2)
                w = std::max(Px(p.MinWidth.Raw()), fm.horizontalAdvance(PanelText(p)) + 12);
            if (p.AutoSize.Raw() == 1) {
                ++springs;
                // Marks a spring, whose width is known just after all fixed ones have been added
                // up.
                w = -1;
            } else {
                fixed += w;
            }
            widths.push_back(w);
            indexes.push_back(p.Index());
        }
        // With n panels there are n - 1 gaps. Panels that need more than the bar has leave 0 here
        // and not a negative number.
        const int free = std::max(0, total - fixed - gap * std::max(0, static_cast<int>(widths.size()) - 1));
        int x = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            int w = widths[i];
            // A spring whose MinWidth exceeds its share keeps the MinWidth, even if the row then
            // runs past the right edge. Pixels lost in the division stay free at the end.
            if (w < 0) w = std::max(Px(B().Panels(indexes[i]).MinWidth.Raw()), springs ? free / springs : 0);
            r.push_back({indexes[i], QRect(x, 0, w, bar_->height())});
            x += w + gap;
        }
        return r;
    }

    void Paint(QPainter& p) {
        // A paint event can still come after the control has ended; then nothing of the model may
        // be read.
        if (dead_ || !c_->IsAlive()) return;
        const QPalette& pal = bar_->palette();
        if (B().Style.Raw() == ui::sbrSimple) {
            p.setPen(pal.color(QPalette::WindowText));
            p.drawText(bar_->rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       Q(B().SimpleText.Raw()));
            return;
        }
        for (const auto& [index, r] : Layout()) {
            ui::Panel& panel = B().Panels(index);
            // A Bevel of 0 draws no frame, 1 a sunken one, any other value a raised one.
            if (panel.Bevel.Raw() != 0) qDrawShadePanel(&p, r, pal, panel.Bevel.Raw() == 1, 1);
            QRect inner = r.adjusted(3, 1, -3, -1);
            QPixmap pm = PicturePixmap(panel.Picture.Raw());
            if (!pm.isNull()) {
                p.drawPixmap(inner.left(), inner.top() + (inner.height() - pm.height()) / 2, pm);
                // The text starts 3 pixels to the right of the picture and is aligned within what
                // is left.
                inner.setLeft(inner.left() + pm.width() + 3);
            }
            const int a = panel.Alignment.Raw();
            const Qt::Alignment al = (a == 1   ? Qt::AlignHCenter
                                      : a == 2 ? Qt::AlignRight
                                               : Qt::AlignLeft) |
                                     Qt::AlignVCenter;
            // The caps and scroll panels are drawn in the disabled colour whatever their Enabled
            // says; the others follow it.
            const bool lit =
                panel.Enabled.Raw() && panel.Style.Raw() != ui::sbrCaps && panel.Style.Raw() != ui::sbrScrl;
            p.setPen(pal.color(lit ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
            p.drawText(inner, al, fmElide(p, PanelText(panel), inner.width()));
        }
    }

    static QString fmElide(QPainter& p, const QString& s, int width) {
        // Beside a wide picture the room for the text can fall below zero, which is taken as 0.
        return p.fontMetrics().elidedText(s, Qt::ElideRight, std::max(0, width));
    }

    StatusWidget* bar_ = nullptr;
    QTimer clock_;
};

// ================================================================ ProgressBar

class ProgressBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::ProgressBar& P() const { return static_cast<ui::ProgressBar&>(*c_); }

    void Create(QWidget* parent) override {
        bar_ = new QProgressBar(parent);
        bar_->setTextVisible(false);
        // Qt's bar takes whole numbers while the model's range may be fractional, so the bar runs
        // over a fixed scale and is given the share reached.
        bar_->setRange(0, kSteps);
        Adopt(bar_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Value") || Is(name, "Min") || Is(name, "Max")) {
            // With Min 10, Max 30 and Value 15 the share is 5 of 20, or 0.25, and the bar is set
            // to 2500. A range that is empty or upside down shows 0, and a value outside it sticks
            // to the nearer end, so the three properties may be applied in any order.
            const double span = P().Max.Raw() - P().Min.Raw();
            const double f = span > 0 ? (P().Value.Raw() - P().Min.Raw()) / span : 0.0;
            bar_->setValue(static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * kSteps)));
        } else if (Is(name, "Orientation")) {
            bar_->setOrientation(P().Orientation.Raw() == 1 ? Qt::Vertical : Qt::Horizontal);
        } else {
            ControlBinding::Apply(name);
        }
    }

  private:
    static constexpr int kSteps = 10000;
    QProgressBar* bar_ = nullptr;
};

// ================================================================ Toolbar (plain)

class ToolbarBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::Toolbar& T() const { return static_cast<ui::Toolbar&>(*c_); }

    void Create(QWidget* parent) override {
        bar_ = new QToolBar(parent);
        bar_->setMovable(false);
        bar_->setFloatable(false);
        Adopt(bar_);
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "ImageList") || Is(name, "Style") || Is(name, "ShowTips")) {
            // These change every button, so the bar is built anew; other properties go to the
            // base.
            ScheduleRefresh();
        } else {
            ControlBinding::Apply(name);
        }
    }

    void Items() override { ScheduleRefresh(); }

  protected:
    bool NativeClick() const override { return true; }

    void Refresh() override {
        // The bar is rebuilt from nothing each time. Old actions go through Retire, as this
        // refresh may follow from a click on one of them.
        ClearBar(bar_);
        const ui::ImageList* il = T().ImageList.Raw().get();
        if (il) bar_->setIconSize(QSize(il->ImageWidth.Raw(), il->ImageHeight.Raw()));
        bool captions = false;
        // One button with a caption is enough to give the whole bar the style with text under the
        // icons.
        for (ui::Button& b : T().Buttons) captions |= !b.Caption.Raw().empty();
        bar_->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        for (ui::Button& b : T().Buttons) {
            QAction* a = nullptr;
            switch (b.Style.Raw()) {
                case ui::tbrSeparator:
                    a = bar_->addSeparator();
                    break;
                case ui::tbrPlaceholder: {
                    // An empty widget of fixed width holds the place open, as a tool bar has no
                    // gap of a chosen size.
                    auto* gap = new QWidget(bar_);
                    gap->setFixedWidth(std::max(0, Px(b.Width.Raw())));
                    a = bar_->addWidget(gap);
                    break;
                }
                default: {
                    a = bar_->addAction(IconOf(il, b.Image.Raw()), Q(b.Caption.Raw()));
                    const bool check = b.Style.Raw() == ui::tbrCheck || b.Style.Raw() == ui::tbrButtonGroup;
                    a->setCheckable(check);
                    // A button that is not of a checking style stays unchecked whatever its Value.
                    // Setting the state does not emit triggered, so it does not come back as a
                    // click.
                    a->setChecked(check && b.Value.Raw() == ui::tbrPressed);
                    a->setEnabled(b.Enabled.Raw());
                    if (T().ShowTips.Raw()) a->setToolTip(StripMnemonic(Q(b.ToolTipText.Raw())));
                    // The number is captured and not the button, which may be gone by the time of
                    // a click; Clicked checks it against the present count.
                    const int index = b.Index();
                    connect(a, &QAction::triggered, this, [this, index] { Clicked(index); });
                    break;
                }
            }
            // The key is the name for lookups; without one the position serves, as in "Button3".
            a->setObjectName(Q(b.Key().empty() ? "Button" + std::to_string(b.Index()) : b.Key()));
            a->setVisible(b.Visible.Raw());
        }
    }

  private:
    void Clicked(int index) {
        if (Syncing() || dead_ || index < 1 || index > T().Buttons.Count()) return;
        ui::Button& b = T().Buttons(index);
        // Qt has already flipped a checkable button by itself. The rebuild shows what the model
        // made of the click, and is scheduled because that button's signal is still running.
        if (Input("ButtonClick", [&] { T().UserClickButton(b); })) ScheduleRefresh();
    }

    QToolBar* bar_ = nullptr;
};

// ================================================================ tool-ID manager

// The manager has no place of its own: its bars dock on the form's edges,
// its menu tools open menus of their sub-tools.
class ManagerBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ~ManagerBinding() override {
        // The bars sit on the form and not under a widget of this control, so they would outlive
        // it. Retire accepts the null of a bar already deleted.
        for (auto& [name, bar] : bars_) Retire(bar);
    }
    ui::ToolBarManager& M() const { return static_cast<ui::ToolBarManager&>(*c_); }

    // No widget is made or adopted here, which is why Apply does not test for one as the other
    // bindings do. The bars appear with the first refresh.
    void Create(QWidget*) override { ScheduleRefresh(); }

    void Apply(std::string_view name) override {
        if (Is(name, "Redraw")) {
            // Holds back painting while Redraw is off; switching it on again also schedules a
            // refresh for what changed meanwhile.
            for (auto& [n, bar] : bars_)
                if (bar) bar->setUpdatesEnabled(M().Redraw.Raw());
            if (M().Redraw.Raw()) ScheduleRefresh();
        } else if (Is(name, "Enabled")) {
            for (auto& [n, bar] : bars_)
                if (bar) bar->setEnabled(M().Enabled.Raw());
        } else if (Is(name, "Visible")) {
            // Visible of the control and of each bar are combined in Refresh.
            ScheduleRefresh();
        }
    }

    // A shown bar of menus is the form's menu bar: the plain one makes way for it.
    bool ReplacesMenuBar() const override { return menuBarShown_; }

    void Items() override { ScheduleRefresh(); }

    QToolBar* BarWidget(const std::string& name) const {
        auto it = bars_.find(name);
        // Null for a name without a bar and for one whose widget has been deleted.
        return it == bars_.end() ? nullptr : it->second.data();
    }

  protected:
    void Refresh() override {
        // Bars still in the model move from bars_ to keep, so what is left in bars_ at the end has
        // been removed and is retired. The host is told once, after the last change, and just if a
        // bar came, went, was shown or hidden, or the menu bar changed its state.
        std::map<std::string, QPointer<QToolBar>> keep;
        bool changed = false;
        bool menuBarShown = false;
        for (const auto& barPtr : M().Bars) {
            ui::Bar& bar = *barPtr;
            QPointer<QToolBar> tb;
            if (auto it = bars_.find(bar.Name()); it != bars_.end() && it->second) {
                // A bar found again keeps its widget, and with it the place a person may have
                // moved it to.
                tb = it->second;
                bars_.erase(it);
            } else {
                tb = new QToolBar(Q(bar.Caption.Raw().empty() ? bar.Name() : bar.Caption.Raw()));
                tb->setObjectName(Q(bar.Name()));
                tb->setFloatable(false);
                host_.AddBar(tb, bar.DockingArea.Raw());
                // Captured by value, as the model's bar may be gone when the action is used.
                const std::string name = bar.Name();
                // triggered comes from a person's choice alone; the setVisible() below does not
                // emit it, so showing a bar from here is not reported back.
                connect(tb->toggleViewAction(), &QAction::triggered, this,
                        [this, name](bool on) { BarToggled(name, on); });
                changed = true;
                // A new widget is empty. With a shape left from an earlier one it would be taken
                // as built and would not be filled.
                shapes_.erase(bar.Name());
            }
            // A change of states only (tools enabled, shown, checked) leaves the
            // bar's widgets in place: a menu open on one of them stays in step.
            std::string shape = Shape(bar);
            bool allMenus = false;
            if (auto it = shapes_.find(bar.Name()); it != shapes_.end() && it->second == shape) {
                allMenus = UpdateStates(tb, bar);
            } else {
                allMenus = Fill(tb, bar);
                shapes_[bar.Name()] = std::move(shape);
            }
            // The bars show while the control itself is visible.
            const bool visible = bar.Visible.Raw() && M().Visible.Raw();
            menuBarShown |= visible && allMenus;
            // True when the two disagree: hidden but wanted, or shown but not wanted. isHidden()
            // is asked because isVisible() is also false while the form itself is not on screen.
            if (tb->isHidden() == visible) {
                tb->setVisible(visible);
                changed = true;
            }
            tb->setEnabled(M().Enabled.Raw());
            keep[bar.Name()] = tb;
        }
        for (auto& [name, tb] : bars_) {
            // A later bar of the same name then starts without a remembered shape.
            shapes_.erase(name);
            if (!tb) continue;
            host_.RemoveBar(tb);
            Retire(tb);
            changed = true;
        }
        bars_.swap(keep);
        if (menuBarShown != menuBarShown_) {
            menuBarShown_ = menuBarShown;
            changed = true;
        }
        if (changed) host_.BarsChanged();
    }

  private:
    // What the bar's widgets are built from, all but the tools' states.
    std::string Shape(ui::Bar& bar) const {
        // Two equal strings mean that the widgets can stay. Enabled, Visible and State are left
        // out on purpose, as UpdateStates sets those on the existing widgets. Anything new that
        // Fill or ToolAction reads when building has to be added to AddShape, or changes to it
        // will not show.
        std::string s = bar.Caption.Raw();
        for (const std::string& id : bar.Tools.Ids()) AddShape(s, id, 0);
        return s;
    }
    void AddShape(std::string& s, const std::string& id, int depth) const {
        // The separators keep neighbouring fields apart: without them the ids "ab" and "c" would
        // read the same as "a" and "bc".
        s += '\x1e';
        s += id;
        // Below depth 8 just the id is written, which ends menus that contain themselves. An
        // unknown tool also leaves its id alone, so the shape changes once the tool exists.
        ui::Tool* t = depth > 8 ? nullptr : M().Tools.Find(id);
        if (!t) return;
        for (const std::string* text : {&t->Caption.Raw(), &t->ToolTipText.Raw(), &t->Description.Raw()}) {
            s += '\x1f';
            s += *text;
        }
        s += '\x1f' + std::to_string(t->ControlType.Raw()) + ',' + std::to_string(t->Behavior.Raw()) + ',' +
             std::to_string(t->PictureIndex.Raw()) + ',' + std::to_string(t->Shortcut.Raw());
        if (t->ControlType.Raw() != ui::ssTypeMenu) return;
        // The brackets tell a tool inside a menu from one that follows it.
        s += '(';
        for (const std::string& sub : t->SubTools.Ids()) AddShape(s, sub, depth + 1);
        s += ')';
    }

    // The tools' states on the bar built for them; true when they are all menus.
    bool UpdateStates(QToolBar* tb, ui::Bar& bar) {
        for (QAction* a : tb->actions()) {
            // Entries without a tool's id, or with one the model no longer knows, are left as they
            // are.
            const QVariant id = a->property(kToolId);
            ui::Tool* t = id.isValid() ? M().Tools.Find(id.toString().toStdString()) : nullptr;
            if (!t) continue;
            if (a->isSeparator()) {
                a->setVisible(t->Visible.Raw());
            } else if (auto* wa = qobject_cast<QWidgetAction*>(a)) {
                // The action decides whether the widget shows; enabling is done on the button,
                // where AddTool also did it.
                a->setVisible(t->Visible.Raw());
                auto* button = qobject_cast<QToolButton*>(wa->defaultWidget());
                if (button && button->menu()) {
                    button->setEnabled(t->Enabled.Raw());
                    // Reaches an open menu as well, whose entries change in place.
                    SyncMenuTree(button->menu());
                }
            } else {
                ApplyState(a, *t);
            }
        }
        // The same rule as in Fill, needed again because the bar was not filled. A bar without
        // tools is not one of menus, and separators do not count against it.
        bool allMenus = bar.Tools.Count() > 0;
        for (const std::string& id : bar.Tools.Ids())
            if (ui::Tool* t = M().Tools.Find(id);
                t && t->ControlType.Raw() != ui::ssTypeMenu && t->ControlType.Raw() != ui::ssTypeSeparator)
                allMenus = false;
        return allMenus;
    }

    void SyncMenuTree(QMenu* menu, int depth = 0) {
        // The same limit at which FillMenu stops nesting.
        if (depth > 8) return;
        SyncMenu(menu);
        for (QAction* a : menu->actions())
            if (QMenu* sub = a->menu()) SyncMenuTree(sub, depth + 1);
    }

    // Fills the bar with its tools; true when they are all menus (a menu bar).
    bool Fill(QToolBar* tb, ui::Bar& bar) {
        ClearBar(tb);
        tb->setWindowTitle(Q(bar.Caption.Raw().empty() ? bar.Name() : bar.Caption.Raw()));
        bool allMenus = bar.Tools.Count() > 0;
        for (const std::string& id : bar.Tools.Ids()) {
            ui::Tool* t = M().Tools.Find(id);
            if (!t) continue;
            // A single tool that is neither menu nor separator makes this an ordinary tool bar.
            if (t->ControlType.Raw() != ui::ssTypeMenu && t->ControlType.Raw() != ui::ssTypeSeparator)
                allMenus = false;
            AddTool(tb, *t);
        }
        // A bar of menus is the form's menu bar: words, no pictures, no arrows; a
        // menu bar of menu items to assistive technology.
        tb->setToolButtonStyle(allMenus ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        tb->setAccessibleName(tb->windowTitle());
        SetAccessibleRole(tb, allMenus ? QAccessible::MenuBar : QAccessible::ToolBar);
        if (allMenus)
            for (QToolButton* b : tb->findChildren<QToolButton*>())
                if (b->menu()) {
                    // Qt marks a button that has a menu with a small arrow; the style sheet hides
                    // it and gives back its room.
                    b->setStyleSheet(
                        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
                    SetAccessibleRole(b, QAccessible::MenuItem);
                }
        return allMenus;
    }

    QAction* ToolAction(QWidget* owner, ui::Tool& t) {
        // The owner is also the parent: an action on a bar is retired by ClearBar, one in a menu
        // goes with that menu.
        auto* a = new QAction(Q(t.Caption.Raw()), owner);
        a->setObjectName(Q(t.ID()));
        const QIcon icon = icons::ToolIcon(t.ID(), t.PictureIndex.Raw());
        if (!icon.isNull()) a->setIcon(icon);
        // The tip falls back from ToolTipText to Description and then to the caption, so an entry
        // with a caption has some tip.
        const std::string tip = t.ToolTipText.Raw().empty() ? t.Description.Raw() : t.ToolTipText.Raw();
        // A tip is plain text: a caption's access key mark is not shown.
        a->setToolTip(StripMnemonic(Q(tip.empty() ? t.Caption.Raw() : tip)));
        a->setStatusTip(Q(t.Description.Raw()));
        // A menu's entry: the key works while the form's window is active, the menu
        // closed (the menu shows it); a button of the same tool leaves the key to it.
        if (const int key = QtKeyOf(t.Shortcut.Raw()); key && qobject_cast<QMenu*>(owner))
            a->setShortcut(QKeySequence(key));
        ApplyState(a, t);
        // The id is captured and the tool looked up again at the click, as the model may have
        // replaced or removed it by then.
        const std::string id = t.ID();
        connect(a, &QAction::triggered, this, [this, id] { Clicked(id); });
        return a;
    }

    // The tool's state on its entry; the entry remembers its tool.
    static void ApplyState(QAction* a, ui::Tool& t) {
        // SyncMenu, UpdateStates and the pointer tracking find the tool through this property.
        a->setProperty(kToolId, Q(t.ID()));
        if (t.ControlType.Raw() != ui::ssTypeMenu) {
            const bool toggle = t.Behavior.Raw() == ui::ssBehaviorToggle;
            // A check mark shows just on a checkable action, so a tool that is no toggle becomes
            // checkable while its State is 1 and plain again afterwards.
            a->setCheckable(toggle || t.State.Raw() == 1);
            a->setChecked(t.State.Raw() == 1);
        }
        a->setEnabled(t.Enabled.Raw());
        a->setVisible(t.Visible.Raw());
    }

    // A menu about to open shows its tools as the model holds them now: the
    // refresh of a change just made may still be waiting (a key can open the
    // menu first), and it rebuilds the bars, not a menu already open.
    void SyncMenu(QMenu* menu) {
        // The menu can open after the control has ended, before its widgets are gone.
        if (dead_ || !c_->IsAlive()) return;
        SyncGuard guard;
        for (QAction* a : menu->actions()) {
            const QVariant id = a->property(kToolId);
            // Separators inside menus carry no id.
            if (!id.isValid()) continue;
            if (ui::Tool* t = M().Tools.Find(id.toString().toStdString())) ApplyState(a, *t);
        }
    }

    // Its menu kept in step with the model as it opens; the pointer on its entries told.
    void Watch(QMenu* menu) {
        // With this binding as the context, the connection ends together with it.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { SyncMenu(menu); });
        menu->installEventFilter(this);
    }

    // The pointer over a menu's entries, disabled ones included (Qt highlights only enabled ones).
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            if (e->type() == QEvent::MouseMove) {
                // The event's position is relative to the menu, which is what actionAt() expects.
                QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
                // The title of a submenu, a separator or an empty spot counts as no tool.
                Pointed(a && !a->menu() ? a->property(kToolId) : QVariant());
            } else if (e->type() == QEvent::Leave || e->type() == QEvent::Hide) {
                // Closing the menu must end the pointing as well, as no further move is certain to
                // come.
                Pointed(QVariant());
            }
            // The filter just watches; the menu gets each event as usual.
            return false;
        }
        return ControlBinding::eventFilter(watched, e);
    }

    void Pointed(const QVariant& id) {
        if (Syncing() || dead_) return;
        ui::Tool* t = id.isValid() ? M().Tools.Find(id.toString().toStdString()) : nullptr;
        // Mouse moves arrive in great number. The model hears of a change of tool alone, and of
        // leaving all tools once.
        if (t == M().PointedTool()) return;
        Input("ToolPointed", [&] { M().UserPointAtTool(t); });
    }

    void AddTool(QToolBar* tb, ui::Tool& t) {
        QAction* a = nullptr;
        switch (t.ControlType.Raw()) {
            case ui::ssTypeSeparator:
                a = tb->addSeparator();
                break;
            case ui::ssTypeMenu: {
                auto* button = new QToolButton(tb);
                button->setText(Q(t.Caption.Raw()));
                // A press opens the menu at once, and the button itself has no click of its own to
                // report.
                button->setPopupMode(QToolButton::InstantPopup);
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setAutoRaise(true);
                // As a child of the button the menu is deleted with it, and with the menu its
                // entries.
                auto* menu = new QMenu(button);
                menu->setObjectName(Q(t.ID()));
                Watch(menu);
                FillMenu(menu, t.SubTools, 0);
                button->setMenu(menu);
                // Held by the button as its parent, so no pointer is kept.
                new MenuTitleKey(button);
                a = tb->addWidget(button);
                // The widget action gets the tool's name; the button inside it has none of its
                // own.
                a->setObjectName(Q(t.ID()));
                button->setEnabled(t.Enabled.Raw());
                break;
            }
            case ui::ssTypeLabel: {
                auto* label = new QLabel(Q(t.Caption.Raw()), tb);
                a = tb->addWidget(label);
                break;
            }
            case ui::ssTypeTextBox: {
                auto* edit = new QLineEdit(tb);
                edit->setFixedWidth(120);
                edit->setToolTip(Q(t.ToolTipText.Raw()));
                a = tb->addWidget(edit);
                break;
            }
            case ui::ssTypeComboBox: {
                auto* combo = new QComboBox(tb);
                combo->setMinimumWidth(120);
                a = tb->addWidget(combo);
                break;
            }
            default:
                a = ToolAction(tb, t);
                tb->addAction(a);
                break;
        }
        if (!a) return;
        a->setVisible(t.Visible.Raw());
        // Set for every kind of tool, separators and widgets included, as UpdateStates finds them
        // by it.
        a->setProperty(kToolId, Q(t.ID()));
    }

    void FillMenu(QMenu* menu, const ui::ToolList& list, int depth) {
        if (depth > 8) return;  // menus nested in themselves end here
        // An id that names no tool leaves no gap in the menu.
        for (const std::string& id : list.Ids()) {
            ui::Tool* t = M().Tools.Find(id);
            if (!t) continue;
            if (t->ControlType.Raw() == ui::ssTypeSeparator) {
                menu->addSeparator();
            } else if (t->ControlType.Raw() == ui::ssTypeMenu) {
                QMenu* sub = menu->addMenu(Q(t->Caption.Raw()));
                sub->setObjectName(Q(t->ID()));
                // The state goes on the action that stands for the submenu in its parent, which
                // gives that action the id by which SyncMenu finds it.
                ApplyState(sub->menuAction(), *t);
                Watch(sub);
                FillMenu(sub, t->SubTools, depth + 1);
            } else {
                // The menu as owner is what makes ToolAction set the tool's shortcut.
                menu->addAction(ToolAction(menu, *t));
            }
        }
    }

    void Clicked(const std::string& id) {
        if (Syncing() || dead_) return;
        ui::Tool* t = M().Tools.Find(id);
        if (!t) return;
        // Qt has already flipped a checkable entry; the refresh puts the model's State back on it.
        if (Input("ToolClick", [&] { M().UserClickTool(*t); })) ScheduleRefresh();
    }

    void BarToggled(const std::string& name, bool on) {
        if (Syncing() || dead_) return;
        ui::Bar* bar = M().Bars.Find(name);
        if (!bar) return;
        // The person's choice is put to the model as showing or closing the bar, which may run the
        // program's own code.
        Input("BarNotify", [&] {
            if (on) {
                M().UserShowBar(*bar);
            } else {
                M().UserCloseBar(*bar);
            }
        });
        // That code may have ended this binding, so dead_ is read again before the host is used.
        if (!dead_) host_.BarsChanged();
    }

    // Weak pointers, since a bar's window may delete it first. A null entry is treated as a
    // missing bar, and Refresh makes a new one.
    std::map<std::string, QPointer<QToolBar>> bars_;
    std::map<std::string, std::string> shapes_;  // by bar: what its widgets were built from
    // The answer given by ReplacesMenuBar. Refresh compares with it, so the host is told when a
    // menu bar appears or goes.
    bool menuBarShown_ = false;
};

// ================================================================ DTPicker

// The model's picture syntax in Qt's display-format tokens: they coincide but
// for the AM/PM marker (t, tt) and the one-letter year.
QString QtDisplayFormat(const std::string& picture) {
    // "h:mm tt" becomes "h:mm AP" and "d/M/y" becomes "d/M/yy".
    QString out;
    bool quoted = false;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        // The quote itself is copied by the last branch. Between quotes t and y are plain text and
        // stay as they are.
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == 't') {
            while (i + 1 < picture.size() && picture[i + 1] == 't') ++i;
            // A run of t's gives one marker, however long it is.
            out += QStringLiteral("AP");
        } else if (!quoted && c == 'y' && (i + 1 >= picture.size() || picture[i + 1] != 'y') &&
                   (i == 0 || picture[i - 1] != 'y')) {
            // Just a y without a y on either side is doubled; "yy" and "yyyy" mean the same to Qt
            // and pass unchanged.
            out += QStringLiteral("yy");
        } else {
            out += QChar::fromLatin1(c);
        }
    }
    return out;
}

// Model dates as Qt date-times, in UTC so that no daylight-saving gap moves them.
QDateTime ToQt(rt::Date d) {
    const rt::DateParts p = rt::SplitDate(d);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

rt::Date FromQt(const QDateTime& dt) {
    // Takes the parts as they are shown, the reverse of ToQt; fractions of a second are dropped.
    const QDate d = dt.date();
    const QTime t = dt.time();
    return rt::MakeDate(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

class DTPickerBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    ui::DTPicker& P() const { return static_cast<ui::DTPicker&>(*c_); }

    void Create(QWidget* parent) override {
        edit_ = new QDateTimeEdit(parent);
        edit_->setLocale(ShownLocale());
        // Has to match the UTC of ToQt and FromQt, or the field would show and return times
        // shifted by the local offset.
        edit_->setTimeSpec(Qt::UTC);
        // Qt's own range begins in 1752; it is widened so that earlier dates of the model are not
        // cut off.
        edit_->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC));
        edit_->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
        Adopt(edit_);
        connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
            if (Syncing()) return;
            const rt::Date v = FromQt(dt);
            // Nothing to report when the field already agrees with the model.
            if (v == P().Value.Raw()) return;
            if (!Input("Change", [&] { P().UserSetValue(v); })) return;
            // Held so that the correction below, which may change the field again, is not taken
            // for another input.
            SyncGuard guard;
            Apply("Value");  // the model refused or rewrote it: show its value
        });
    }

    void Apply(std::string_view name) override {
        if (!widget_) return;
        if (Is(name, "Value")) {
            const QDateTime want = ToQt(P().Value.Raw());
            if (edit_->dateTime() != want) edit_->setDateTime(want);
        } else if (Is(name, "Format") || Is(name, "CustomFormat")) {
            edit_->setDisplayFormat(QtDisplayFormat(P().DisplayFormat()));
            edit_->setCalendarPopup(P().ShowsDate());
            // The value is shown again under the new format.
            Apply("Value");
        } else {
            ControlBinding::Apply(name);
        }
    }

  protected:
    // Clicks and keys belong to the sections, arrows and calendar of the widget.
    bool NativeClick() const override { return true; }

  private:
    QDateTimeEdit* edit_ = nullptr;
};

// The image list shows nothing itself; its images appear in the controls that use it.
class ImageListBinding final : public ControlBinding {
  public:
    using ControlBinding::ControlBinding;
    void Create(QWidget*) override {}
    void Apply(std::string_view) override {}
};

}  // namespace

// Picks the binding by the control's real type; the first match wins. The static_cast in each
// binding's accessor relies on this choice, so a class must be paired here with its own control
// type. Null means that the control is none of these, and the caller has to deal with that.
std::unique_ptr<ControlBinding> MakeCommonBinding(FormHost& host, ui::Control& c) {
    ui::Control* p = &c;
    if (dynamic_cast<ui::TreeView*>(p)) return std::make_unique<TreeBinding>(host, c);
    if (dynamic_cast<ui::ListView*>(p)) return std::make_unique<ListViewBinding>(host, c);
    if (dynamic_cast<ui::StatusBar*>(p)) return std::make_unique<StatusBinding>(host, c);
    if (dynamic_cast<ui::ProgressBar*>(p)) return std::make_unique<ProgressBinding>(host, c);
    if (dynamic_cast<ui::Toolbar*>(p)) return std::make_unique<ToolbarBinding>(host, c);
    if (dynamic_cast<ui::ToolBarManager*>(p)) return std::make_unique<ManagerBinding>(host, c);
    if (dynamic_cast<ui::ImageList*>(p)) return std::make_unique<ImageListBinding>(host, c);
    if (dynamic_cast<ui::DTPicker*>(p)) return std::make_unique<DTPickerBinding>(host, c);
    if (dynamic_cast<ui::TabStrip*>(p)) return MakeTabStripBinding(host, c);
    if (dynamic_cast<ui::VSFlexGrid*>(p)) return MakeGridBinding(host, c);
    return nullptr;
}

}  // namespace qtview::detail
