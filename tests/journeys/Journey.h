// A person's journey through the console as it ships: the program started as
// main() starts it (the frame, the Qt view, the engine on the store a first
// start makes under XDG_DATA_HOME), logged on with the password it printed,
// and driven only by key and mouse events at real widgets. What the server
// holds afterwards is read through a second connection to the same store.
//
//   TEST_F(Journey, CreateAGroup) {
//       LogOn();
//       auto dialog = OnModal("frmCreateGroup", [&](ui::Form&) {
//           Type("Lab");
//           Press(Qt::Key_Return);
//       });
//       ASSERT_TRUE(Menu("&System", "&Create Machine Group..."));
//       EXPECT_TRUE(dialog->Done());
//       EXPECT_NE(Store()->GetAgentGroupByName("Lab"), nullptr);
//   }
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleSession.h"
#include "engine/Engine.h"

namespace journey {

using qtconsole::Click;
using qtconsole::PumpUntil;
using qtconsole::When;
using qttest::Pump;
using qttest::WidgetAs;

// The keys a person types go into this window: its focus is inside it.
inline bool FocusIn(ui::Form& form) {
    QWidget* window = qtview::WindowOf(form);
    QWidget* focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

// What the person sees of a caption: without the accelerator marks, a wrapped one on one line.
inline QString Shown(QString caption) {
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// The key of a caption's accelerator ("&System": S), or 0.
inline int AcceleratorKey(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        const QChar c = caption[i + 1].toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return Qt::Key_A + (c.unicode() - 'A');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
        return 0;
    }
    return 0;
}

class Journey : public ::testing::Test {
  protected:
    Journey() { console_.UseDefaultStore(); }

    // ---- the program

    // Starts the program as it ships and logs on as qorroot with the initial
    // password its first start wrote: the frame, shown and active (or the
    // child window the stored layout opens).
    frmMain& LogOn(const std::vector<std::string>& args = {}) {
        frmMain& frame = console_.StartAndLogOn(args);
        password_ = console_.RootPassword();
        return frame;
    }

    // The program ended and started again in the same folders, logged on.
    frmMain& RestartAndLogOn(const std::vector<std::string>& args = {}) {
        console_.Restart(args);
        console_.ClickSplashAndLogOn(
            [this](frmLogon& d) { qtconsole::Console::TypeAndClickOK(d, "qorroot", password_); });
        frmMain& frame = frmMain::instance();
        EXPECT_TRUE(PumpUntil([&] { return !frame.FirstActivation && ui::Screen().ActiveForm(); }));
        return frame;
    }

    // The tree layout instead of the grids (the store's setting, set as --server-setting sets it); before
    // LogOn.
    void UseClassicLayout(bool classic = true) { console_.UseClassicLayout(classic); }

    // ---- a person's input, at whatever has the focus

    // The widget a key goes to now: the open menu, else the focus widget of
    // the window on top (the modal one, when one is up), else that window.
    static QWidget* KeyTarget() {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        QWidget* active = ActiveWindow();
        QWidget* focus = QApplication::focusWidget();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (focus && (focus == modal || modal->isAncestorOf(focus))) return focus;
            return modal->focusWidget() ? modal->focusWidget() : modal;
        }
        return focus ? focus : active;
    }

    // The active window, as a desktop keeps it. Offscreen, Qt may hold none
    // active after a menu or a box closed, or hold the closed menu itself:
    // its activation, queued when it opened, can come after it closed. A
    // desktop's window manager gives the activation back to the window
    // beneath, and so does this: to the window of the form the console holds
    // active, before any key is sent (a menu's accelerator needs it active).
    static QWidget* ActiveWindow() {
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible()) return active;
        QWidget* w = ActiveFormWindow();
        if (w) PumpUntil([w] { return QApplication::activeWindow() == w; });
        return w ? w : active;
    }

    // The window of the form the console holds active, asked to be the active window.
    static QWidget* ActiveFormWindow() {
        ui::Form* form = ui::Screen().ActiveForm();
        if (form && form->IsMDIChild() && frmMain::hasInstance()) form = &frmMain::instance();
        QWidget* w = form ? qtview::WindowOf(*form) : nullptr;
        if (w) w->activateWindow();
        return w;
    }

    static void Type(const QString& text) {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr) << "nothing takes keys";
        QTest::keyClicks(target, text);
        Pump();
    }

    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr) << "nothing takes keys";
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        Pump();
    }

    // Picks a menu entry as a person does from the keyboard: Alt and the
    // title's accelerator open the menu, the arrow keys walk to the entry
    // (Right opens a submenu on the way), Enter picks it. Entries are named
    // by their captions, accelerator marks optional ("&Create Machine
    // Group..." or "Create Machine Group..."). Returns once the menu has
    // closed and what the entry runs has returned; false when the menu does
    // not open or an entry is missing or disabled. A window the entry opens
    // modally is driven by an OnModal set up before.
    bool Menu(std::initializer_list<QString> path) {
        std::vector<QString> steps(path);
        if (steps.size() < 2) return false;
        const int key = AcceleratorKey(steps[0]);
        if (!key) {
            ADD_FAILURE() << "menu title without accelerator: " << steps[0].toStdString();
            return false;
        }
        // A person waits until the menu's title shows (the bars are rebuilt after a logon).
        if (!PumpUntil([&] { return MenuTitleShown(steps[0]); })) {
            ADD_FAILURE() << "no menu " << steps[0].toStdString() << " shows";
            return false;
        }
        bool picked = false;
        When open([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [&] { picked = WalkMenus(steps); });
        QWidget* target = KeyTarget();
        if (!target) return false;
        QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::AltModifier);
        PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); });
        if (!open.Ran()) ADD_FAILURE() << "the menu " << steps[0].toStdString() << " did not open";
        Pump();
        return picked;
    }
    bool Menu(const QString& title, const QString& entry) { return Menu({title, entry}); }

    // Runs fn inside the modal loop of the loaded form of that name once it is
    // up (its window shown, on top and activated). Set up before what opens it;
    // Done() tells whether fn ran and returned. Should the form still be up
    // a while after fn returned, the test fails and every window is closed:
    // nothing waits.
    class ModalDriver {
      public:
        ModalDriver(std::string formName, std::function<void(ui::Form&)> fn, int timeoutMs)
            : when_([formName] { return ModalForm(formName) != nullptr; },
                    [this, formName, fn] {
                        fn(*ModalForm(formName));
                        returned_.start();
                    },
                    timeoutMs) {
            watch_.setInterval(20);
            QObject::connect(&watch_, &QTimer::timeout, [this, formName, timeoutMs] {
                if (!returned_.isValid() || returned_.elapsed() < support::Scaled(timeoutMs)) return;
                watch_.stop();
                if (ModalForm(formName)) {
                    ADD_FAILURE() << formName << " stayed open after the journey was done with it";
                    qtconsole::CloseEverything();
                }
            });
            watch_.start();
        }
        bool Ran() const { return when_.Ran(); }
        bool Done() const { return when_.Done(); }

      private:
        When when_;
        QElapsedTimer returned_;
        QTimer watch_;
    };
    static std::unique_ptr<ModalDriver> OnModal(std::string formName, std::function<void(ui::Form&)> fn,
                                                int timeoutMs = 5000) {
        return std::make_unique<ModalDriver>(std::move(formName), std::move(fn), timeoutMs);
    }

    // Runs fn once a message box is up.
    static std::unique_ptr<When> OnMessageBox(std::function<void(QMessageBox&)> fn, int timeoutMs = 5000) {
        return std::make_unique<When>([] { return qtconsole::MessageBoxUp() != nullptr; },
                                      [fn] { fn(*qtconsole::MessageBoxUp()); }, timeoutMs);
    }

    // The loaded form of that name whose window is the modal one on top.
    static ui::Form* ModalForm(const std::string& name) {
        for (auto& f : ui::Forms())
            if (f->Name() == name && qtconsole::IsModalUp(*f)) return f.get();
        return nullptr;
    }

    // The button of the window with that caption (accelerator marks optional).
    static QAbstractButton* ButtonIn(QWidget* window, const QString& caption) {
        if (!window) return nullptr;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->text() == caption || Shown(b->text()) == Shown(caption))) return b;
        return nullptr;
    }

    // ---- the server

    // A second connection to the program's store, logged on as qorroot with
    // the password the journey knows: what the server holds now.
    std::shared_ptr<vrdeng50::clsApplication> Store() {
        auto app = vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{console_.StorePath()});
        app->Logon("qorroot", password_);
        return app;
    }

    qtconsole::Console console_;
    std::string password_;  // qorroot's, as the journey last set it

    // A menu of that title shows, enabled, on the active window's menu bar.
    static bool MenuTitleShown(const QString& title) {
        QWidget* window = ActiveWindow();
        if (!window) return false;
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->menu() && b->isVisible() && b->isEnabled() && Shown(b->text()) == Shown(title))
                return true;
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            if (bar->isVisible())
                for (QAction* a : bar->actions())
                    if (a->isVisible() && a->isEnabled() && Shown(a->text()) == Shown(title)) return true;
        return false;
    }

  private:
    // Inside the open menu: down to each step's entry, into submenus, Enter on the last.
    static bool WalkMenus(const std::vector<QString>& steps) {
        for (size_t i = 1; i < steps.size(); ++i) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            QAction* want = nullptr;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && Shown(a->text()) == Shown(steps[i])) want = a;
            if (!want || !want->isEnabled()) {
                ADD_FAILURE() << "menu entry " << steps[i].toStdString()
                              << (want ? " is disabled" : " is missing");
                CloseMenus();
                return false;
            }
            for (int n = 0; menu->activeAction() != want && n <= menu->actions().size(); ++n)
                QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() != want) {
                ADD_FAILURE() << "the arrow keys do not reach " << steps[i].toStdString();
                CloseMenus();
                return false;
            }
            const bool last = i + 1 == steps.size();
            if (!last) {
                QTest::keyClick(menu, Qt::Key_Right);
                if (!PumpUntil([&] { return QApplication::activePopupWidget() != menu; })) {
                    ADD_FAILURE() << "the submenu " << steps[i].toStdString() << " did not open";
                    CloseMenus();
                    return false;
                }
                continue;
            }
            QTest::keyClick(menu, Qt::Key_Return);
        }
        return true;
    }

    static void CloseMenus() {
        for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
    }
};

}  // namespace journey
