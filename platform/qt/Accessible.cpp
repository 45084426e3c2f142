// What assistive technology (AT-SPI) is told of the view's widgets where Qt's
// own interfaces say less: a form's window is a dialog, the tool-ID bar of
// menus a menu bar whose titles are menu items holding their menus.
#include "qt/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "qt/Common.h"

namespace qtview::detail {

namespace {

QAccessible::Role RoleOf(const QWidget* w) {
    return static_cast<QAccessible::Role>(w->property(kAccessibleRole).toInt());
}

// The role the widget carries now (a bar may become a menu bar when it is filled).
class RoleWidget : public QAccessibleWidget {
  public:
    explicit RoleWidget(QWidget* w) : QAccessibleWidget(w) {}
    QAccessible::Role role() const override { return RoleOf(widget()); }
};

// A menu's title on the bar of menus: a menu item, its menu its one child;
// pressing it opens the menu.
class MenuTitle : public RoleWidget {
  public:
    explicit MenuTitle(QToolButton* b) : RoleWidget(b) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return StripMnemonic(Button()->text());
        return RoleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = RoleWidget::state();
        s.hasPopup = true;
        return s;
    }
    int childCount() const override { return Button()->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QMenu* menu = Button()->menu();
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QMenu* menu = Button()->menu();
        return child && menu && child->object() == menu ? 0 : -1;
    }
    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() && action != showMenuAction()) return RoleWidget::doAction(action);
        // The menu runs its own loop: it opens once the request has been answered.
        QToolButton* b = Button();
        if (b->isEnabled() && b->menu()) QTimer::singleShot(0, b, &QToolButton::showMenu);
    }

  private:
    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

RoleWidget* Make(QWidget* w) {
    if (auto* b = qobject_cast<QToolButton*>(w); b && RoleOf(w) == QAccessible::MenuItem)
        return new MenuTitle(b);
    return new RoleWidget(w);
}

}  // namespace

void SetAccessibleRole(QWidget* w, int role) {
    w->setProperty(kAccessibleRole, role);
    // Qt's own factories come first for its widget classes (a tool bar, a tool
    // button): ours takes the widget's place among the interfaces.
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(w);
    auto* ours = dynamic_cast<RoleWidget*>(now);
    if (ours && (role != QAccessible::MenuItem || dynamic_cast<MenuTitle*>(ours))) return;
    if (now) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
    QAccessible::registerAccessibleInterface(Make(w));
}

}  // namespace qtview::detail
