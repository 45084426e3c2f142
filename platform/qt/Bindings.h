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
    // The control is gone: no further call reaches it; widget and binding are
    // deleted once Qt is back in its loop (this may run inside the widget's own signal).
    void Kill();

    bool eventFilter(QObject* watched, QEvent* e) override;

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

private:
    bool KeyPress(QObject* watched, QKeyEvent* k);
    bool Mouse(QObject* watched, QEvent* e);
};

// Labels name a buddy (the next control in tab order) for their "&" key.
class LabelBinding;
void SetLabelBuddy(ControlBinding& label, QWidget* buddy);
bool IsLabelBinding(const ControlBinding& b);

std::unique_ptr<ControlBinding> MakeBinding(FormHost& host, ui::Control& c);

}  // namespace qtview::detail
