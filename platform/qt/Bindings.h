// One binding per control: makes the control's widget from its type, writes
// the model's properties into it, and turns the widget's input into the
// control's User... calls. Nothing here knows any particular window.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "qt/Common.h"
#include "ui/Control.h"

namespace qtview::detail {

class FormHost;

class ControlBinding : public QObject {
  public:
    ControlBinding(FormHost& host, ui::Control& c) : host_(host), c_(&c) {}
    ~ControlBinding() override;

    ui::Control& Control() const { return *c_; }
    QWidget* Widget() const { return widget_; }
    // Where the controls it contains go (containers only).
    virtual QWidget* ChildArea() { return widget_; }
    bool Dead() const { return dead_; }

    // Makes the widget under parent; timers, menus and dialog controls have none.
    virtual void Create(QWidget* parent) = 0;
    // Model to widget: every property, or one by name. The caller holds a SyncGuard.
    void ApplyAll();
    virtual void Apply(std::string_view name);
    // The entries (list items, drawing) changed.
    virtual void Items() {}
    // Opens the label editor the model's code asked for (StartLabelEdit tells no view); each turn.
    virtual void PollEditing() {}
    // The control is gone: no further call reaches it; widget and binding are
    // deleted once Qt is back in its loop (this may run inside the widget's own signal).
    void Kill();
    // Controls with many entries rebuild them once per turn of the loop; this does it now.
    void FlushRefresh();
    // The control shows a menu bar of its own in the place of the form's (a tool-ID manager's).
    virtual bool ReplacesMenuBar() const { return false; }

    bool eventFilter(QObject* watched, QEvent* e) override;
    // Delivers a drag from source over and onto this control at pos (its
    // widget's pixels), as Qt's drag loop does; the drop action Qt would get.
    Qt::DropAction DeliverDrop(ControlBinding& source, QPoint pos, Qt::KeyboardModifiers mods);
    // The binding of a widget or of the nearest widget above it that has one (nullptr: none).
    static ControlBinding* BindingOf(QWidget* w);
    // The binding of the control at w, or of a container of it, that takes drops (OLEDropMode 1).
    static ControlBinding* DropTargetAt(QWidget* w);
    // A point of the screen in the model's pixels of this control.
    QPoint ModelPointOfGlobal(QPoint global) const;

  protected:
    // Takes the widget: name, focus policy, input filters (also on the extra objects).
    void Adopt(QWidget* w, std::initializer_list<QObject*> extra = {});
    virtual void ApplyGeometry();
    virtual void ApplyColors();
    void ApplyFont();
    void ApplyFocusPolicy();
    // True for widgets that raise Click themselves (buttons, lists).
    virtual bool NativeClick() const { return false; }
    // Buttons and boxes take the focus from the model's click, not from Qt's press.
    virtual bool FocusByClick() const { return false; }
    // Characters typed at the widget; true when the model took them.
    virtual bool Typed(const QString& text) { return false; }
    // Enter is a character of this widget (multi-line text), not the default button.
    virtual bool WantsReturn() const { return false; }
    // A click (or double click) the control maps to one of its parts (a panel);
    // true when handled, so the plain Click is not raised.
    virtual bool ClickAt(QPoint pos, bool dbl) { return false; }
    // The point of a mouse event on watched, in the model's pixels of this
    // control: from the top left inside its border (headers included).
    QPoint ModelPoint(QObject* watched, QPoint pos) const;
    // For controls with many entries: Items() schedules this once per turn.
    virtual void Refresh() {}
    void ScheduleRefresh();

    // Drag and drop: a control with OLEDragMode 1 starts drags (item views), one
    // with OLEDropMode 1 takes drops of drags started in this program.
    virtual void EnableDrag(bool on) {}
    void StartDrag();
    void ApplyDropMode();

    // Feeds input to the model unless the view is writing widgets; false when
    // the binding is dead afterwards (the handler removed the control or its form).
    template <class F>
    bool Input(const char* where, F&& fn) {
        if (dead_ || Syncing() || !c_->IsAlive()) return false;
        Guarded(where, std::forward<F>(fn));
        return !dead_ && c_->IsAlive();
    }

    FormHost& host_;
    ui::Control* c_;
    QPointer<QWidget> widget_;
    std::vector<QPointer<QObject>> filtered_;
    bool dead_ = false;
    bool refreshPending_ = false;

  private:
    bool KeyPress(QObject* watched, QKeyEvent* k);
    bool Mouse(QObject* watched, QEvent* e);
    bool Drop(QObject* watched, QEvent* e);
    void Unregister();
    // A left press there may begin a drag (a control with OLEDragMode 1, on an item of its view).
    bool DragStartsAt(QObject* watched, QPoint local) const;
    bool dragArmed_ = false;
    QPoint dragFrom_;
    int32_t Mode(const char* property) const;
};

// Labels name a buddy (the next control in tab order) for their "&" key.
class LabelBinding;
void SetLabelBuddy(ControlBinding& label, QWidget* buddy);
bool IsLabelBinding(const ControlBinding& b);

std::unique_ptr<ControlBinding> MakeBinding(FormHost& host, ui::Control& c);
// The common controls (trees, list views, bars); nullptr for other types.
std::unique_ptr<ControlBinding> MakeCommonBinding(FormHost& host, ui::Control& c);
// The tab strip's (TabStripBinding.cpp).
std::unique_ptr<ControlBinding> MakeTabStripBinding(FormHost& host, ui::Control& c);
// The cell grid's (GridBinding.cpp).
std::unique_ptr<ControlBinding> MakeGridBinding(FormHost& host, ui::Control& c);

}  // namespace qtview::detail
