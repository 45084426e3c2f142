// The console program as a person meets it on the desktop: started on a
// fresh store, logged on through the logon dialog's widgets, the empty frame,
// the About box and the Options dialog opened from the menus. What the
// widgets show follows the model, and what is typed and clicked reaches it.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <csignal>

#include "ConsoleSession.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/Version.h"
#include "core/frmError.h"
#include "core/frmOptions.h"
#include "engine/Engine.h"
#include "frame/frmAbout.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::Pump;
using qttest::Text;
using qttest::WidgetAs;

class ConsoleTest : public ::testing::Test {
  protected:
    Console console_;
};

// ---- logon ------------------------------------------------------------------------

TEST_F(ConsoleTest, APersonLogsOnThroughTheLogonDialog) {
    console_.Start();
    ASSERT_TRUE(frmSplash::hasInstance());
    // The splash has no title bar, and its picture frame fits inside it.
    frmSplash& splash = frmSplash::instance();
    EXPECT_FALSE(qtview::WindowOf(splash)->windowFlags().testFlag(Qt::WindowTitleHint));
    const int tpp = ui::Screen().TwipsPerPixelX();
    EXPECT_EQ(qtview::ClientOf(splash)->size(), QSize(splash.ScaleWidth() / tpp, splash.ScaleHeight() / tpp));
    EXPECT_LE(splash.Frames[0].Top() + splash.Frames[0].Height(), splash.ScaleHeight());
    EXPECT_TRUE(PumpUntil([&] {
        return Text(splash.Labels[frmSplash::LabelVersion]) == QString("version ") + kConsoleVersion;
    }));
    EXPECT_TRUE(SaveScreenshot(splash, "splash"));
    ASSERT_FALSE(console_.RootPassword().empty()) << "the store writes the initial password beside it";

    bool refusedSeen = false;
    console_.ClickSplashAndLogOn([&](frmLogon& d) {
        QWidget* win = qtview::WindowOf(d);
        // Keys go to the active window only: typed before it is active, Tab would go nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(win, Scaled(5000)));
        EXPECT_EQ(win->windowTitle(), "Vorlane Logon");
        EXPECT_EQ(Text(d.Labels[frmLogon::TextUserName]), "&Username:");
        EXPECT_EQ(Text(d.Labels[frmLogon::TextPassword]), "&Password:");
        QLineEdit* user = Box(d.Texts[frmLogon::TextUserName]);
        QLineEdit* password = Box(d.Texts[frmLogon::TextPassword]);
        QPushButton* ok = Button(d.Commands[frmLogon::CommandOK]);
        QPushButton* cancel = Button(d.Commands[frmLogon::CommandCancel]);
        QPushButton* change = Button(d.Commands[frmLogon::CommandChangePassword]);
        ASSERT_TRUE(user && password && ok && cancel && change);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), "Cancel");
        EXPECT_EQ(change->text(), "&Change Password");
        EXPECT_FALSE(change->isEnabled());
        // Each label's key reaches its box.
        EXPECT_EQ(WidgetAs<QLabel>(d.Labels[frmLogon::TextUserName])->buddy(), user);

        // Typed text reaches the model; the model's answer (the change-password
        // command applies once both boxes hold text) shows in the widgets.
        TypeInto(user, "qorroot");
        EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "qorroot");
        EXPECT_FALSE(change->isEnabled());
        // Tab goes on to the password box.
        QTest::keyClick(user, Qt::Key_Tab);
        // The focus arrives once the window system has handled the key (late on a loaded machine).
        EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == password; }));
        // The model hears of it from the widget's focus event, which may come a turn later.
        EXPECT_TRUE(PumpUntil([&] { return d.ActiveControl() == &d.Texts[frmLogon::TextPassword]; }));
        QTest::keyClicks(QApplication::focusWidget(), "not-the-password");
        EXPECT_EQ(d.Texts[frmLogon::TextPassword].Text(), "not-the-password");
        EXPECT_TRUE(d.Commands[frmLogon::CommandChangePassword].Enabled());
        EXPECT_TRUE(change->isEnabled());
        EXPECT_TRUE(SaveScreenshot(d, "logon_dialog"));

        // A wrong password: the server's refusal in the error dialog the person
        // closes, then the password box emptied and focused for another try.
        When refused(ModalUp<frmError>, [&] {
            frmError& e = frmError::instance();
            refusedSeen = true;
            EXPECT_FALSE(Text(e.Labels[1]).isEmpty());
            EXPECT_EQ(Text(e.Labels[1]).toStdString(), e.Labels[1].Caption());
            EXPECT_EQ(Button(e.Commands[1])->text(), "OK");
            EXPECT_TRUE(SaveScreenshot(e, "logon_refused"));
            Click(Button(e.Commands[1]));
        });
        Click(ok);
        EXPECT_TRUE(refused.Done());
        ASSERT_TRUE(d.IsLoaded());
        EXPECT_EQ(password->text(), "");
        EXPECT_EQ(d.Texts[frmLogon::TextUserName].Text(), "qorroot");
        EXPECT_EQ(user->text(), "qorroot");
        EXPECT_FALSE(change->isEnabled());
        EXPECT_EQ(d.ActiveControl(), &d.Texts[frmLogon::TextPassword]);

        // The right one, and Enter for the default button.
        TypeInto(password, QString::fromStdString(console_.RootPassword()));
        QTest::keyClick(password, Qt::Key_Return);
    });
    EXPECT_TRUE(refusedSeen);
    EXPECT_FALSE(frmLogon::instance().IsLoaded());
    EXPECT_EQ(qtview::WindowOf(frmLogon::instance()), nullptr);

    ASSERT_TRUE(PublicsVrdgui::Application);
    EXPECT_TRUE(PublicsVrdgui::Application->LoggedOn());
    frmMain& frame = frmMain::instance();
    ASSERT_TRUE(PumpUntil([&] { return !frmSplash::instance().IsLoaded(); }));
    EXPECT_TRUE(qtview::WindowOf(frame)->isVisible());
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "qorroot");
}

TEST(ConsoleLogonTest, CancelOrEscapeAtLogonEndsTheProgram) {
    const std::pair<const char*, std::function<void(frmLogon&)>> ways[] = {
        {"Cancel clicked", [](frmLogon& d) { Click(Button(d.Commands[frmLogon::CommandCancel])); }},
        {"Escape pressed",
         [](frmLogon& d) { QTest::keyClick(Box(d.Texts[frmLogon::TextUserName]), Qt::Key_Escape); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        Console console;
        console.Start();
        console.ClickSplashAndLogOn(close);
        EXPECT_TRUE(PumpUntil([] { return ui::Forms().empty(); }));
        EXPECT_TRUE(frame::ProgramEnded());
        EXPECT_EQ(frame::ExitCode(), 0);
        EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
    }
}

// The help switch: its box stays alone past the splash's hand-over, and the
// program ends with no frame, engine or store made.
TEST(ConsoleStartTest, TheHelpSwitchShowsItsBoxAloneAndEnds) {
    Console console;
    bool frameCame = false;
    std::string boxText;
    When box([] { return MessageBoxUp() != nullptr; },
             [&] {
                 for (int ms = 0; ms < frmSplash::kInterval + 1000; ms += 250) {
                     qttest::PassTime(250);
                     Pump();
                     frameCame = frameCame || frmMain::hasInstance() || MessageBoxUp() == nullptr;
                 }
                 QMessageBox* up = MessageBoxUp();
                 ASSERT_NE(up, nullptr);
                 boxText = up->text().toStdString();
                 QTest::keyClick(up, Qt::Key_Return);
             },
             Scaled(10000));
    // Should the frame come over the box, its logon is closed here: nothing waits.
    When logon(
        ModalUp<frmLogon>,
        [&] {
            frameCame = true;
            CloseEverything();
        },
        Scaled(20000));
    console.Start({"/h"});
    EXPECT_TRUE(PumpUntil([&] { return box.Done() && ui::Forms().empty(); }));
    EXPECT_FALSE(frameCame);
    EXPECT_NE(boxText.find("/TraceOn"), std::string::npos) << boxText;
    EXPECT_TRUE(frame::ProgramEnded());
    EXPECT_FALSE(PublicsVrdgui::Application);
    EXPECT_FALSE(std::filesystem::exists(console.StorePath()));
}

// ---- the empty frame --------------------------------------------------------------------

TEST_F(ConsoleTest, TheEmptyFrameAfterTheLogon) {
    frmMain& frame = console_.StartAndLogOn();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(frame));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Vorlane Management Console");
    QMdiArea* mdi = qtview::MdiAreaOf(frame);
    ASSERT_NE(mdi, nullptr);
    // On a first run the window states reopen only the System Audit window.
    EXPECT_LE(mdi->subWindowList().size(), 1);
    if (!mdi->subWindowList().isEmpty()) {
        EXPECT_TRUE(frmMDIAuditSystem::instance().IsLoaded());
    }

    // The tool-ID layout: its menu bar and main toolbar show, the classic ones do not.
    QToolBar* menuBar = MenuBarOf(frame);
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(menuBar->isVisible());
    QToolBar* tools = main->findChild<QToolBar*>("Main");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_FALSE(qtview::WidgetOf(*frame.Toolbar) && qtview::WidgetOf(*frame.Toolbar)->isVisible());
    if (QMenuBar* plain = qtview::MenuBarOf(frame)) {
        EXPECT_FALSE(plain->isVisible());
    }
    QStringList titles;
    for (QToolButton* b : menuBar->findChildren<QToolButton*>())
        if (b->menu()) titles << b->text();
    EXPECT_TRUE(titles.contains("&File") && titles.contains("&Help")) << titles.join(", ").toStdString();

    // The session's state in the File menu: logged on, so no second logon.
    QAction* logon = MenuEntry(frame, "ID_mnuFILE", "ID_FILE_LOGON");
    QAction* logoff = MenuEntry(frame, "ID_mnuFILE", "ID_FILE_LOGOFF");
    ASSERT_TRUE(logon && logoff);
    EXPECT_FALSE(logon->isEnabled());
    EXPECT_TRUE(logoff->isEnabled());
    EXPECT_EQ(frmMain::StatusText(frame::panel::Server), PublicsVrdgui::Application->ServerName());
    EXPECT_EQ(frmMain::StatusText(frame::panel::User), "qorroot");
    EXPECT_EQ(frmMain::StatusText(frame::panel::Busy), frame::kReady);
    EXPECT_TRUE(SaveScreenshot(frame, "frame_empty"));
    // The File menu as a person opens it.
    EXPECT_TRUE(WithMenuOpen(frame, "ID_mnuFILE", [&](QMenu& menu) {
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(SaveScreenshot(&menu, "frame_file_menu"));
    }));

    // The model changes a tool: the menus follow at the next turn.
    frame.SSActiveToolBars->Tools("ID_FILE_LOGOFF").Enabled = false;
    frame.SSActiveToolBars->Tools("ID_FILE_OPTIONS").Caption = "Settings...";
    Pump();
    logoff = MenuEntry(frame, "ID_mnuFILE", "ID_FILE_LOGOFF");
    ASSERT_NE(logoff, nullptr);
    EXPECT_FALSE(logoff->isEnabled());
    EXPECT_EQ(MenuEntry(frame, "ID_mnuFILE", "ID_FILE_OPTIONS")->text(), "Settings...");
    frame.SSActiveToolBars->Tools("ID_FILE_LOGOFF").Enabled = true;
    frame.SSActiveToolBars->Tools("ID_FILE_OPTIONS").Caption = "Op&tions...";

    // The person sizes the window: the model's size follows.
    const int32_t width = frame.Width();
    main->resize(main->width() - 40, main->height());
    Pump();
    EXPECT_NEAR(frame.Width(), width - 40 * ui::Screen().TwipsPerPixelX(), ui::Screen().TwipsPerPixelX());
}

// A tool on a toolbar and in a menu is one command: both show its state.
TEST_F(ConsoleTest, TheEditToolsOnTheToolbarsAgreeWithTheEditMenu) {
    frmMain& frame = console_.StartAndLogOn();
    QWidget* main = qtview::WindowOf(frame);
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 3; ++i) Pump();
    for (const char* id :
         {"ID_EDIT_CUT", "ID_EDIT_COPY", "ID_EDIT_PASTE", "ID_EDIT_FIND", "ID_EDIT_DELETE"}) {
        SCOPED_TRACE(id);
        QAction* entry = MenuEntry(frame, "ID_mnuEDIT", id);
        ASSERT_NE(entry, nullptr);
        QAction* button = nullptr;
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            if (bar->objectName() == "EditSimple" || bar->objectName() == "EditExtensions")
                for (QAction* a : bar->actions())
                    if (a->objectName() == id) button = a;
        ASSERT_NE(button, nullptr);
        const bool model = frame.SSActiveToolBars->Tools(id).Enabled();
        EXPECT_EQ(entry->isEnabled(), model);
        EXPECT_EQ(button->isEnabled(), model);
        QWidget* shown = button->associatedObjects().isEmpty()
                             ? nullptr
                             : qobject_cast<QWidget*>(button->associatedObjects().last());
        if (shown) {
            EXPECT_EQ(shown->isEnabled(), model);
        }
        // A disabled tool looks it: its picture is far fainter than the usable one.
        auto ink = [](const QImage& image) {
            int64_t sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
            return sum;
        };
        const QIcon icon = button->icon();
        const int64_t usable = ink(icon.pixmap(QSize(16, 16), QIcon::Normal).toImage());
        const int64_t disabled = ink(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
        EXPECT_GT(usable, 0);
        EXPECT_LT(disabled * 2, usable);
    }
    EXPECT_TRUE(SaveScreenshot(frame, "frame_edit_tools"));
}

// The classic layout keeps the frame where the person left it; the next run
// opens it there again. So it does when the console is stopped (SIGTERM) or
// the desktop session ends (SIGHUP), also with a dialog open: the console
// then closes as File > Exit does.
TEST(ConsoleRestartTest, ARestartRestoresTheFramesPlaceThePersonLeft) {
    enum class Close { CloseBox, Stop, SessionEndOverADialog };
    const struct {
        const char* what;
        Close close;
    } cases[] = {{"close box", Close::CloseBox},
                 {"SIGTERM", Close::Stop},
                 {"SIGHUP with the About box open", Close::SessionEndOverADialog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Console console;
        console.UseClassicLayout();
        frmMain& frame = console.StartAndLogOn();
        QWidget* main = qtview::WindowOf(frame);
        ASSERT_NE(main, nullptr);
        main->move(main->x() + 37, main->y() + 23);
        main->resize(main->width() - 61, main->height() - 45);
        Pump();
        const int32_t left = frame.Left(), top = frame.Top(), width = frame.Width(), height = frame.Height();
        const QRect place = main->geometry();

        When about(ModalUp<frmAbout>, [] { ::raise(SIGHUP); });
        switch (c.close) {
            case Close::CloseBox:
                main->close();
                break;
            case Close::Stop:
                ::raise(SIGTERM);
                break;
            case Close::SessionEndOverADialog:
                QTimer::singleShot(0, [&] { frmAbout::instance().Show(ui::vbModal, &frame); });
                break;
        }
        ASSERT_TRUE(PumpUntil([] { return ui::Forms().empty(); })) << "the console did not close";
        EXPECT_EQ(about.Done(), c.close == Close::SessionEndOverADialog);
        EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
        EXPECT_EQ(frame::ProgramEnded() ? frame::ExitCode() : 0, 0);

        console.Restart();
        console.ClickSplashAndLogOn(
            [&](frmLogon& d) { Console::TypeAndClickOK(d, "qorroot", console.RootPassword()); });
        frmMain& again = frmMain::instance();
        ASSERT_TRUE(PumpUntil([&] { return again.IsLoaded() && ui::Screen().ActiveForm() == &again; }));
        EXPECT_EQ(again.Left(), left);
        EXPECT_EQ(again.Top(), top);
        EXPECT_EQ(again.Width(), width);
        EXPECT_EQ(again.Height(), height);
        EXPECT_EQ(qtview::WindowOf(again)->geometry(), place);
        if (c.close == Close::CloseBox) EXPECT_TRUE(SaveScreenshot(again, "frame_restarted"));
    }
}

TEST_F(ConsoleTest, TheEmptyFrameInTheClassicLayout) {
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto* main = qobject_cast<QMainWindow*>(qtview::WindowOf(frame));
    ASSERT_NE(main, nullptr);
    // The plain menu bar and toolbar; none of the tool-ID bars.
    QMenuBar* plain = qtview::MenuBarOf(frame);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isVisible());
    QStringList titles;
    for (QAction* a : plain->actions()) titles << a->text();
    EXPECT_EQ(titles.value(0), "&File");
    EXPECT_EQ(titles.value(titles.size() - 1), "&Help");
    for (QToolBar* bar : main->findChildren<QToolBar*>()) {
        if (bar == qtview::WidgetOf(*frame.Toolbar)) continue;
        EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    }
    QWidget* toolbar = qtview::WidgetOf(*frame.Toolbar);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    // The session's state in the File menu.
    QAction* logon = qtview::ActionOf(frame.Menu("mnuFileLogon"));
    QAction* logoff = qtview::ActionOf(frame.Menu("mnuFileLogoff"));
    ASSERT_TRUE(logon && logoff);
    EXPECT_FALSE(logon->isEnabled());
    EXPECT_TRUE(logoff->isEnabled());
    // The navigation pane shows in this layout.
    QWidget* pane = qtview::WidgetOf(frame.Pictures[0]);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    // Its nodes read whole, none cut short ("System/A...").
    auto* nav = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
    ASSERT_NE(nav, nullptr);
    for (QTreeWidgetItemIterator it(nav); *it; ++it) {
        const QRect place = nav->visualItemRect(*it);
        const int need = nav->fontMetrics().horizontalAdvance((*it)->text(0)) + nav->iconSize().width() + 8;
        EXPECT_LE(place.left() + need, nav->viewport()->width()) << (*it)->text(0).toStdString();
    }
    EXPECT_TRUE(SaveScreenshot(frame, "frame_classic"));
}

// ---- the About box and the Options dialog -------------------------------------------------

// Opens a dialog of the frame from its menu entry, as a person does.
void OpenFromMenu(frmMain& frame, const When& dialog, const QString& menu, const QString& entry) {
    EXPECT_TRUE(PickMenuEntry(frame, menu, entry)) << entry.toStdString() << " cannot be picked";
    EXPECT_TRUE(dialog.Ran()) << entry.toStdString() << " opened nothing";
}

TEST_F(ConsoleTest, TheAboutBox) {
    frmMain& frame = console_.StartAndLogOn();
    When about(ModalUp<frmAbout>, [] {
        frmAbout& a = frmAbout::instance();
        QWidget* win = qtview::WindowOf(a);
        EXPECT_EQ(win->windowTitle(), "About Vorlane Management Console");
        EXPECT_EQ(Text(a.Labels[1]), "Version: ");
        EXPECT_EQ(Text(a.Labels[2]), "Build: ");
        EXPECT_EQ(Text(a.Labels[3]), "Build date: ");
        // Filled by the first activation: the model's values show.
        EXPECT_FALSE(a.Labels[5].Caption().empty());
        EXPECT_EQ(Text(a.Labels[5]).toStdString(), a.Labels[5].Caption());
        // The project's version, as --version prints it.
        EXPECT_EQ(a.Labels[frmAbout::LabelVersion].Caption(), kConsoleVersion);
        EXPECT_EQ(Text(a.Labels[6]).toStdString(), frmAbout::BuildIdentityText());
        EXPECT_EQ(Text(a.Labels[7]).toStdString(), a.Labels[7].Caption());
        EXPECT_EQ(Text(a.Labels[8]), frmAbout::kContactAddress);
        auto* contact = WidgetAs<QPlainTextEdit>(a.Texts[0]);
        ASSERT_NE(contact, nullptr);
        EXPECT_TRUE(contact->isReadOnly());
        EXPECT_EQ(contact->toPlainText().split('\n').first(), "Tamsel");
        EXPECT_TRUE(contact->toPlainText().contains("https://www.tamsel.example"));
        QPushButton* ok = Button(a.Commands[0]);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_TRUE(ok->isEnabled());
        // Owned by the frame, over it.
        EXPECT_EQ(win->parentWidget(), qtview::WindowOf(frmMain::instance()));
        EXPECT_TRUE(SaveScreenshot(a, "about_box"));
        Click(ok);
    });
    OpenFromMenu(frame, about, "ID_mnuHELP", "ID_HELP_ABOUT");
    EXPECT_TRUE(about.Done());
    EXPECT_FALSE(frmAbout::instance().IsLoaded());
    // The frame, or the child window active in it, has the activation back.
    EXPECT_TRUE(PumpUntil([&] {
        ui::Form* active = ui::Screen().ActiveForm();
        return active == &frame || (active && active->MDIParent() == &frame);
    }));
}

TEST_F(ConsoleTest, TheOptionsDialog) {
    frmMain& frame = console_.StartAndLogOn();
    auto settings = PublicsVrdgui::Application->Settings();
    settings->LogonTimeout(30);
    settings->KeepSessionFiles(5);
    settings->ErrorReporting(false);
    When options(ModalUp<frmOptions>, [&] {
        frmOptions& o = frmOptions::instance();
        EXPECT_EQ(qtview::WindowOf(o)->windowTitle(), "Options");
        EXPECT_EQ(Text(o.Labels[0]), "&Automatic updates every:");
        EXPECT_EQ(Text(o.Labels[4]), "&Logon timeout:");
        auto* threshold = WidgetAs<QCheckBox>(o.Checks[frmOptions::CheckThreshold]);
        auto* reporting = WidgetAs<QCheckBox>(o.Checks[frmOptions::CheckErrorReporting]);
        QLineEdit* timeout = Box(o.Texts[frmOptions::TextLogonTimeout]);
        QLineEdit* keep = Box(o.Texts[frmOptions::TextKeepSessionFiles]);
        QLineEdit* interval = Box(o.Texts[frmOptions::TextUpdateInterval]);
        ASSERT_TRUE(threshold && reporting && timeout && keep && interval);
        EXPECT_EQ(threshold->text(), "&Threshold Load Schedule frequency ");
        EXPECT_EQ(reporting->text(), "&Enable error reporting");
        // The engine's settings, put in by the first activation.
        EXPECT_EQ(timeout->text(), "30");
        EXPECT_EQ(keep->text(), "5");
        EXPECT_EQ(interval->text().toStdString(), std::to_string(settings->AutomaticUpdateInterval()));
        EXPECT_EQ(reporting->checkState(), Qt::Unchecked);
        EXPECT_EQ(threshold->checkState(),
                  settings->ThresholdLoadScheduleFrequency() ? Qt::Unchecked : Qt::PartiallyChecked);
        for (int i : {0, 1, 2}) EXPECT_TRUE(Button(o.Commands[i])->isEnabled());
        EXPECT_EQ(Button(o.Commands[0])->text(), "OK");
        EXPECT_EQ(Button(o.Commands[2])->text(), "&Help");
        EXPECT_TRUE(SaveScreenshot(o, "options_dialog"));

        // Typing: the model takes digits only, and the box shows what it kept.
        TypeInto(timeout, "45x");
        EXPECT_EQ(o.Texts[frmOptions::TextLogonTimeout].Text(), "45");
        EXPECT_EQ(timeout->text(), "45");
        TypeInto(keep, "7");
        EXPECT_EQ(o.Texts[frmOptions::TextKeepSessionFiles].Text(), "7");
        Click(reporting);
        EXPECT_EQ(o.Checks[frmOptions::CheckErrorReporting].Value(), ui::vbChecked);
        EXPECT_EQ(reporting->checkState(), Qt::Checked);
        // The model changes a box: the widget follows.
        o.Texts[frmOptions::TextUpdateInterval].Text = "12";
        EXPECT_EQ(interval->text(), "12");

        // Help opens the dialog's topic in a window the person can use and close
        // while the dialog stays open.
        Click(Button(o.Commands[2]));
        QWidget* help = qtview::HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        auto* topic = help->findChild<QLabel*>("HelpTitle");
        ASSERT_NE(topic, nullptr);
        // The page of its topic, the console's general one.
        EXPECT_EQ(topic->text().toStdString(), "The Management Console");
        auto* close = help->findChild<QDialogButtonBox*>();
        ASSERT_NE(close, nullptr);
        // Through the window system, as a person's click comes (a window blocked by
        // the modal dialog would not get it).
        QPushButton* closeButton = close->button(QDialogButtonBox::Close);
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          closeButton->mapTo(help, closeButton->rect().center()));
        Pump();
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(IsModalUp(o));

        Click(Button(o.Commands[0]));
    });
    OpenFromMenu(frame, options, "ID_mnuFILE", "ID_FILE_OPTIONS");
    EXPECT_TRUE(options.Done());
    EXPECT_FALSE(frmOptions::instance().IsLoaded());
    // OK wrote the settings back to the engine.
    EXPECT_EQ(settings->LogonTimeout(), 45);
    EXPECT_EQ(settings->KeepSessionFiles(), 7);
    EXPECT_TRUE(settings->ErrorReporting());
    EXPECT_EQ(settings->AutomaticUpdateInterval(), 12);
}

// ---- the whole program ------------------------------------------------------------------

// As main() runs it: the view's loop from the splash until the person closes
// the frame, then the program's exit code.
TEST_F(ConsoleTest, TheProgramRunsUntilThePersonClosesTheFrame) {
    console_.Start();
    When splash([] { return frmSplash::hasInstance() && frmSplash::instance().IsLoaded(); },
                [] { Click(qtview::WindowOf(frmSplash::instance())); });
    When logon(ModalUp<frmLogon>,
               [&] { Console::TypeAndClickOK(frmLogon::instance(), "qorroot", console_.RootPassword()); });
    When close(
        [] {
            // The logon done, the frame is the active window.
            return frmLogon::hasInstance() && !frmLogon::instance().IsLoaded() && frmMain::hasInstance() &&
                   frmMain::instance().IsLoaded() && ui::Screen().ActiveForm() == &frmMain::instance();
        },
        [] { qtview::WindowOf(frmMain::instance())->close(); }, 10000);
    const int rc = qtview::Exec();
    EXPECT_TRUE(logon.Done());
    EXPECT_TRUE(close.Done());
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(ui::Forms().empty());
    EXPECT_EQ(frame::ProgramEnded() ? frame::ExitCode() : rc, 0);
    EXPECT_FALSE(PublicsVrdgui::Application->LoggedOn());
}

}  // namespace
}  // namespace qtconsole
