// The console program through the Qt view, for tests: started as main()
// starts it, on a fresh store in a temporary folder, logged on through its
// logon dialog's widgets; drivers for the loops its windows run (modal forms,
// popup menus, message boxes) that can never hang; look-up of the frame's
// menus and tools as a person finds them.
//
//   qtconsole::Console console;
//   console.UseClassicLayout();                 // optional: the classic layout
//   frmMain& frame = console.StartAndLogOn();   // the empty frame, shown and active
//   qtconsole::SaveScreenshot(frame, "frame");  // build/.../tests/qtconsole/screenshots/frame.png
//   qtconsole::PickMenuEntry(frame, "ID_mnuFILE", "ID_FILE_OPTIONS");   // tool-ID layout
//   qtconsole::WithMenuOpen(frame, "ID_mnuFILE",
//                           [](QMenu& m) { qtconsole::SaveScreenshot(&m, "file_menu"); });
//
// A modal window is driven by a When set up before what opens it:
//   qtconsole::When about(qtconsole::ModalUp<frmAbout>, [] { ...; Click(ok); });
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "QtTestSupport.h"
#include "SessionEnd.h"
#include "core/PublicsVrdgui.h"
#include "core/frmLogon.h"
#include "engine/Engine.h"
#include "frame/Main.h"
#include "frame/ServerSettings.h"
#include "frame/SubclassHooks.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "os/Registry.h"
#include "qt/QtAccess.h"
#include "qt/QtView.h"
#include "support/ConsoleReset.h"
#include "support/Environment.h"
#include "support/StoreTemplate.h"
#include "support/TempDir.h"
#include "support/TimeScale.h"
#include "ui/UI.h"

namespace qtconsole {

using qttest::Pump;
using qttest::WidgetAs;

// ---- drivers ---------------------------------------------------------------------

using support::Scaled;

// Every modal window and popup closed and the program ended (every window
// unloaded, so every loop returns): what a fail-safe does.
inline void CloseEverything() {
    for (int i = 0; i < 10; ++i) {
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    }
    frame::EndProgram(1);
}

// Runs fn once ready() holds, from inside whatever loop runs then (a modal
// form's, a popup menu's, a message box's). Should ready() not hold within
// the time, or fn leave a loop open, the test fails and the program is
// ended: nothing waits.
class When {
  public:
    When(std::function<bool()> ready, std::function<void()> fn, int timeoutMs = 5000)
        : ready_(std::move(ready)), fn_(std::move(fn)), timeoutMs_(Scaled(timeoutMs)) {
        clock_.start();
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start();
    }
    ~When() { poll_.stop(); }
    When(const When&) = delete;
    When& operator=(const When&) = delete;

    bool Ran() const { return ran_; }
    bool Done() const { return done_; }

  private:
    void Poll() {
        if (ran_) {
            // fn returned and its loop is still open after the time: closed here.
            if (!done_ && clock_.elapsed() > timeoutMs_) Fail("a loop was left open");
            return;
        }
        if (ready_()) {
            ran_ = true;
            clock_.restart();
            fn_();
            done_ = true;
            poll_.stop();
            return;
        }
        if (clock_.elapsed() > timeoutMs_) Fail("what the test waited for did not come");
    }
    void Fail(const char* what) {
        poll_.stop();
        ADD_FAILURE() << what;
        CloseEverything();
    }

    std::function<bool()> ready_;
    std::function<void()> fn_;
    int timeoutMs_;
    QTimer poll_;
    QElapsedTimer clock_;
    bool ran_ = false;
    bool done_ = false;
};

// The form's window is shown, is the modal window on top, and the form has
// had its activation (what a person sees before typing into it).
inline bool IsModalUp(ui::Form& f) {
    // An activation that yields (a busy text) is not over: the window is not the person's yet.
    if (!f.IsLoaded() || !f.IsActivated() || f.IsActivating()) return false;
    QWidget* w = qtview::WindowOf(f);
    return w && w->isVisible() && QApplication::activeModalWidget() == w;
}

// The default instance of F exists and its window is the modal one on top.
template <class F>
bool ModalUp() {
    return F::hasInstance() && IsModalUp(F::instance());
}

// The message box on top, when one is.
inline QMessageBox* MessageBoxUp() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Pumps until done() holds (at most about two seconds of real time, scaled).
inline bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > Scaled(2000)) return false;
        Pump();
    }
    return true;
}

// ---- a person's input --------------------------------------------------------------

// A click in the middle of the widget (a button, a box: it takes the focus as
// a person's click does). On a window, the click goes to what lies there.
inline void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    const QPoint p = w->rect().center();
    if (QWidget* under = w->childAt(p)) {
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(w, p));
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
}

// Clicks into the box, selects what it holds and types text over it.
inline void TypeInto(QLineEdit* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    Click(box);
    box->selectAll();
    if (box->hasSelectedText()) QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// ---- the frame's menus and tools -----------------------------------------------------

// The tool-ID layout's menu bar (the "Menu Bar" bar of the toolbar control).
inline QToolBar* MenuBarOf(frmMain& frame) {
    QWidget* w = qtview::WindowOf(frame);
    return w ? w->findChild<QToolBar*>("Menu Bar") : nullptr;
}

// The button of a menu tool on the menu bar ("ID_mnuHELP").
inline QToolButton* MenuButton(frmMain& frame, const QString& menuToolId) {
    QToolBar* bar = MenuBarOf(frame);
    if (!bar) return nullptr;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->menu() && b->menu()->objectName() == menuToolId) return b;
    return nullptr;
}

// The entry of a tool in the menu of a menu tool ("ID_mnuHELP", "ID_HELP_ABOUT").
inline QAction* MenuEntry(frmMain& frame, const QString& menuToolId, const QString& toolId) {
    QToolButton* b = MenuButton(frame, menuToolId);
    if (!b) return nullptr;
    for (QAction* a : b->menu()->actions())
        if (a->objectName() == toolId) return a;
    return nullptr;
}

// Opens the menu of a menu tool as a person does (a click on its title on
// the menu bar) and runs inside(menu) while it is open; the menu is closed
// afterwards unless inside picked an entry. Returns once the menu has closed
// and what a picked entry runs has returned. False when the menu cannot be
// found or is disabled.
inline bool WithMenuOpen(frmMain& frame, const QString& menuToolId,
                         const std::function<void(QMenu&)>& inside) {
    QToolButton* button = MenuButton(frame, menuToolId);
    if (!button || !button->isEnabled()) return false;
    QMenu* menu = button->menu();
    When open([menu] { return QApplication::activePopupWidget() == menu; },
              [menu, &inside] {
                  inside(*menu);
                  if (menu->isVisible()) menu->close();
              });
    // The press opens the menu and runs its loop.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); });
    return open.Done();
}

// What a person does to pick a menu entry: a click on the menu's title on the
// menu bar opens it, a click on the entry picks it. Returns once the menu has
// closed and what the entry runs has returned; inside runs whatever the
// entry opens modally (set up a When for it). False when the menu or the
// entry cannot be found or the entry is disabled.
inline bool PickMenuEntry(frmMain& frame, const QString& menuToolId, const QString& toolId) {
    bool picked = false;
    WithMenuOpen(frame, menuToolId, [&](QMenu& menu) {
        for (QAction* a : menu.actions()) {
            if (a->objectName() != toolId) continue;
            if (!a->isEnabled() || !a->isVisible()) return;
            picked = true;
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
            return;
        }
    });
    return picked;
}

// ---- screenshots ------------------------------------------------------------------

// A PNG of the form's window under the build tree's screenshots folder. The
// window settles first (Qt takes up size changes of windows at its next turns).
// Every window seen so is read whole: a text cut at its place fails the test.
inline bool SaveScreenshot(ui::Form& form, const std::string& name) {
    for (int i = 0; i < 3; ++i) Pump();
    for (const QString& text : qttest::CutTexts(qtview::WindowOf(form)))
        ADD_FAILURE() << name << ": a text does not fit its place: " << text.toStdString();
    return qtview::SaveScreenshot(form, qttest::ScreenshotPath(name));
}

// The same of a widget that is no form's window (an open menu, a message box).
inline bool SaveScreenshot(QWidget* widget, const std::string& name) {
    return widget && widget->grab().save(QString::fromStdString(qttest::ScreenshotPath(name)), "PNG");
}

// ---- the program -----------------------------------------------------------------

// One run of the console program in a temporary folder: the current
// directory, the program folder, the settings (XDG_CONFIG_HOME) and the store
// all live there, so every run starts fresh and leaves nothing behind.
class Console {
  public:
    Console() {
        // The settings store is made anew at its next use, under the folder.
        Reset();
        qttest::FakeNow() = 0;
        qttest::InstallClock();
    }

    ~Console() {
        // A box the unload asks (it asks none here) is answered by its default, and fails the test.
        When guard([] { return QApplication::activeModalWidget() != nullptr; },
                   [] {
                       ADD_FAILURE() << "a window opened while the console closed";
                       CloseEverything();
                   },
                   60000);
        Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        frame::SetEngineFactory({});
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& StorePath() const { return storePath_; }
    const std::string& ConfigHome() const { return config_; }
    const std::string& DataHome() const { return data_; }
    const std::string& StateHome() const { return state_; }

    // Starts without --store, so the program finds (and at its first start
    // makes) the store where it ships to look: under XDG_DATA_HOME. Before Start.
    void UseDefaultStore() {
        passStore_ = false;
        storePath_ = data_ + "/vorlane/server.db";
    }

    // The password of qorroot written beside the store at its creation.
    std::string RootPassword() const {
        std::ifstream f(storePath_ + ".initial-password");
        std::string user, password;
        f >> user >> password;
        return password;
    }

    // The frame's layout the store keeps (the classic one: plain menu bar and
    // toolbar); before Start. Makes the store, as the program's first run does,
    // and sets it as `vrdgui50 --server-setting ClassicMode=...` does, logged on as qorroot.
    void UseClassicLayout(bool classic = true) {
        vrdeng50::clsApplication::Create(vrdeng50::EngineOptions{storePath_})->Settings();
        const std::string assignment = std::string("ClassicMode=") + (classic ? "True" : "False");
        const char* argv[] = {"vrdgui50", "--store", storePath_.c_str(), "--server-setting",
                              assignment.c_str()};
        std::deque<std::string> typed{"qorroot", RootPassword()};
        std::ostringstream out, err;
        frame::SettingTerminal terminal{[&typed](const std::string&, bool, std::string& line) {
                                            if (typed.empty()) return false;
                                            line = typed.front();
                                            typed.pop_front();
                                            return true;
                                        },
                                        out, err};
        ASSERT_EQ(frame::RunServerSettingRequest(frame::ParseServerSettingRequest(5, argv), terminal), 0)
            << err.str();
    }

    // What main() does with `vrdgui50 --store <folder>/server.db <args...>`
    // once the view has started: the program prepared, Main run. The splash is up.
    void Start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> words{"vrdgui50"};
        if (passStore_) words.insert(words.end(), {"--store", storePath_});
        words.insert(words.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (auto& w : words) argv.push_back(w.c_str());
        program::CommandLine line = program::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(line.action, program::CommandLine::Action::Start) << line.text;
        frame::PrepareProgram(line.start, folder_);
        program::CloseAtSessionEnd();
        frame::Main();
        Pump();
    }

    // A click on the splash hands over to the frame, whose first activation
    // opens the logon dialog modally; atLogon runs inside the dialog's loop
    // (it closes the dialog: OK or Cancel). Returns once the dialog is gone.
    void ClickSplashAndLogOn(std::function<void(frmLogon&)> atLogon) {
        ASSERT_TRUE(frmSplash::hasInstance() && frmSplash::instance().IsLoaded());
        QWidget* splash = qtview::WindowOf(frmSplash::instance());
        ASSERT_NE(splash, nullptr);
        ASSERT_TRUE(splash->isVisible());
        When logon(ModalUp<frmLogon>, [atLogon] { atLogon(frmLogon::instance()); });
        Click(splash);
        ASSERT_TRUE(PumpUntil([&] { return logon.Done() && !ModalUp<frmLogon>(); }))
            << "the logon dialog did not come, or did not close";
    }

    // Types the user name and the password into the logon dialog's boxes and clicks OK.
    static void TypeAndClickOK(frmLogon& d, const std::string& user, const std::string& password) {
        TypeInto(WidgetAs<QLineEdit>(d.Texts[frmLogon::TextUserName]), QString::fromStdString(user));
        TypeInto(WidgetAs<QLineEdit>(d.Texts[frmLogon::TextPassword]), QString::fromStdString(password));
        Click(WidgetAs<QPushButton>(d.Commands[frmLogon::CommandOK]));
    }

    // Start, hand over, log on as qorroot with the store's initial password:
    // the frame, shown and active (or the child window the stored layout opens).
    frmMain& StartAndLogOn(const std::vector<std::string>& args = {}) {
        Start(args);
        ClickSplashAndLogOn([this](frmLogon& d) { TypeAndClickOK(d, "qorroot", RootPassword()); });
        frmMain& frame = frmMain::instance();
        // The frame active, or the child window it opens after the logon (the System Audit window).
        EXPECT_TRUE(PumpUntil([&] {
            ui::Form* active = ui::Screen().ActiveForm();
            return !frame.FirstActivation && active && (active == &frame || active->IsMDIChild());
        })) << "active: "
            << (ui::Screen().ActiveForm() ? ui::Screen().ActiveForm()->Name() : std::string("none"))
            << ", first activation " << frame.FirstActivation;
        EXPECT_TRUE(PublicsVrdgui::Application && PublicsVrdgui::Application->LoggedOn());
        return frame;
    }

    // The program ended and started afresh in the same folder, as a person's
    // next run finds it: the store, the settings and the layout files stay.
    void Restart(const std::vector<std::string>& args = {}) {
        Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        os::SetDefaultStore(nullptr);
        Start(args);
    }

  private:
    static void Reset() {
        support::ResetConsole();
        os::SetDefaultStore(nullptr);
    }

    support::TempDir dir_{"vrdgui50-qt"};
    std::string folder_ = dir_.path(), storePath_ = folder_ + "/server.db";
    std::string config_ = folder_ + "/config", data_ = folder_ + "/data", state_ = folder_ + "/state";
    bool passStore_ = true;
    support::InFolder inFolder_{folder_};
    support::ScopedEnv env_{{"XDG_CONFIG_HOME", config_.c_str()},
                            {"XDG_DATA_HOME", data_.c_str()},
                            {"XDG_STATE_HOME", state_.c_str()},
                            {"VORLANE_STORE", nullptr},
                            {"VORLANE_SETTINGS_FILE", nullptr}};
};

}  // namespace qtconsole
