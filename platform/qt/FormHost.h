// The window of one loaded form: a top-level widget, the MDI frame's main
// window (with its MDI area), or an MDI sub-window; the client area that holds
// the controls at their twips geometry; the menu bar built from the form's menus.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "qt/Bindings.h"

namespace ui {
class Form;
class Menu;
}  // namespace ui

namespace qtview::detail {

class QtViewImpl;

class FormHost : public QObject {
  public:
    FormHost(QtViewImpl& view, ui::Form& form);
    ~FormHost() override;

    ui::Form& Form() const { return *form_; }
    bool Dead() const { return dead_; }
    QWidget* Window() const { return window_; }
    QWidget* Client() const { return client_; }
    QMenuBar* MenuBar() const { return bar_; }
    QMdiArea* MdiArea() const { return mdi_; }
    ControlBinding* Binding(const ui::Control* c) const;
    QAction* ActionOf(const ui::Menu* m) const;

    // Makes the window and every control's widget (the form just loaded, not shown).
    void Build();
    // The form unloaded: the window goes (later, as it may be emitting a signal now).
    void Kill();

    // --- model to widgets (the view holds a SyncGuard)
    void Shown(bool modal);
    void Hidden();
    void Moved();
    void Activated();
    void FormProperty(std::string_view name);
    void ControlCreated(ui::Control& c);
    void ControlRemoved(ui::Control& c);
    void ControlProperty(ui::Control& c, std::string_view name);
    void ControlItems(ui::Control& c);
    void FocusChanged(ui::Control* c);

    // --- for the bindings
    void Reparent(ControlBinding& b);
    void TabOrderChanged();
    void LayoutMdiArea();
    // Puts Qt's focus back on the model's active control (after a refused move).
    void RestoreFocus();
    // F1: the help topic of the control, else of the form.
    void RequestHelp(ui::Control* c);
    void UserPressEnter();
    void UserPressEscape();

    // Tool bars of the form (a tool-ID manager's): docked at 0 top, 1 bottom,
    // 2 left, 3 right, outside the model's client area as the menu bar is.
    void AddBar(QToolBar* bar, int area);
    void RemoveBar(QToolBar* bar);
    // A bar was shown, hidden or changed size: the window keeps its client area.
    void BarsChanged();
    // Refreshes that wait for the next turn of the loop, done now (before a screenshot).
    void FlushRefreshes();
    void PollEditing();

    // A window that an owned form's window hangs on is going: let go of it.
    void ReleaseParent(QWidget* going);

    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    class ClientArea;
    struct MenuEntry {
        QPointer<QAction> action;
        QPointer<QMenu> menu;
    };

    void BuildWindow();
    void AddBarAreas();
    void ApplyWindowFlags();
    void ApplyOwner();
    void ApplyWindowState();
    void ApplyFormColors();
    // A fixed-size window wider than the screen gets the screen's width, which
    // its form's own layout sees (as the window of a small screen); true when it did.
    bool ClampToScreen();
    // The frame stays inside the screen's available area; true when it was moved there.
    bool KeepInsideScreen();
    void PlaceInitially();
    void SyncGeometryBack();
    QSize ClientSizePx() const;
    // What the window has besides the client area: menu bar and docked bars.
    QSize ChromeSize() const;
    // The window manager's frame around the frame window (nominal until it is known).
    QMargins FrameMargins() const;
    // The frame's bars and real window frame go to its form, which lays out the area left.
    void UpdateChrome();
    void ScheduleChrome();
    // Runs run once at a later turn of Qt's loop however often it is asked for
    // until then (pending marks the request), unless the form is gone by then.
    void Defer(bool& pending, std::function<void()> run);
    // Qt changed the window's place, size or state during a sync: tell the model afterwards.
    void SchedulePush();
    // The window state Qt shows (the person's or an arrangement's) goes to the model,
    // with the place and size Qt gave it.
    void StateBack();
    void Cascade(const QList<QMdiSubWindow*>& shown);
    int32_t BorderTwips() const;
    int32_t CaptionTwips() const;

    void ClientResized();
    void ClientClicked();
    void WindowMovedByUser();
    void PushGeometry(bool place, bool size);
    void WindowStateByUser();
    void WindowActivatedByUser(bool mayBeStale);
    void CloseByUser();

    void ApplyTabOrder();
    void MenusChanged();
    void RebuildMenus();
    void AddMenuEntry(QWidget* into, ui::Menu& m);
    void ApplyMenu(ui::Menu& m, std::string_view name);
    void UpdateMenuBarVisibility();
    void MenuTriggered(QAction* a);
    void MenuOpening(QAction* a);
    void FillWindowList(QMenu* menu);
    ui::Menu* MenuOfAction(const QAction* a) const;

    void Arrange(int how);

    QtViewImpl& view_;
    ui::Form* form_;
    bool dead_ = false;
    QPointer<QWidget> window_;
    // The widget that had the window's focus when the window was disabled (busy).
    QPointer<QWidget> focusWhenDisabled_;
    QPointer<QMainWindow> main_;
    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> content_;  // sub-windows and top-level forms: menu bar + client
    QPointer<QVBoxLayout> layout_;
    QPointer<QVBoxLayout> topArea_, bottomArea_;
    std::vector<std::pair<QPointer<QToolBar>, int>> bars_;
    QPointer<QWidget> client_;
    QPointer<QMdiArea> mdi_;
    QPointer<QMenuBar> bar_;
    std::map<const ui::Control*, std::unique_ptr<ControlBinding>> bindings_;
    std::map<const ui::Menu*, MenuEntry> menus_;
    std::vector<QPointer<QAction>> windowListActions_;
    bool menusPending_ = false;
    bool tabPending_ = false;
    bool placed_ = false;
    bool closing_ = false;
    bool statePending_ = false;
    bool clamping_ = false;
    bool pushing_ = false;
    bool pushPending_ = false;
    bool insidePending_ = false;
    bool chromePending_ = false;
    int32_t chromeWidth_ = 0, chromeHeight_ = 0;
};

}  // namespace qtview::detail
