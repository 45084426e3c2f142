// The modal services through the view: a modal form driven from a timer,
// message boxes, popup menus, file dialogs, help; the model's clock driven
// from the view's; the system clipboard backend.
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "QtTestSupport.h"
#include "SampleForms.h"
#include "os/Clipboard.h"
#include "os/Help.h"
#include "qt/QtClipboard.h"
#include "support/Environment.h"

namespace qttest {
namespace {

// Each test makes a call that blocks in an event loop of its own, such as a modal Show, MsgBox or
// ShowOpen. A Driver is therefore built before the call, and its callback acts as the person
// inside that loop and copies what it sees into locals, which the test checks once the call has
// returned. The Events() log, the forms' shared instances, the clipboard, the help service and the
// qtview hooks outlive a single test. SetUp empties the log, and tests that install a hook or
// create a form class of their own put things back at the end.
class ServicesTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Cleared after the base set-up, so that entries from an earlier test or from that set-up
        // cannot satisfy Logged.
        Events().clear();
    }
    bool Logged(const std::string& e) const {
        // Matches a whole entry and says nothing of how often or in what order it was logged.
        return std::find(Events().begin(), Events().end(), e) != Events().end();
    }
};

TEST_F(ServicesTest, ModalDialogDrivenByAPerson) {
    auto& frame = frmSampleFrame::instance();
    frame.Show();
    Pump();
    auto& dlg = frmSampleDialog::instance();
    // Starts false, so the test also fails if the driver never got to see the dialog.
    bool sawModal = false;
    Driver driver([&] {
        QWidget* win = qtview::WindowOf(dlg);
        sawModal = win && win->isModal() && win->isVisible();
        // Keys and click go to the real widgets, so the text reaches the model and the OK handler
        // runs as for a person; that click is what ends the modal Show.
        QTest::keyClicks(WidgetAs<QLineEdit>(*dlg.txtName), "auditor");
        QTest::mouseClick(WidgetAs<QPushButton>(*dlg.cmdOK), Qt::LeftButton);
    });
    dlg.Show(ui::vbModal, &frame);  // returns once the dialog unloaded
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(dlg.IsLoaded());
    // The form object outlives its unloading, so the answers are read from its members after the
    // window is gone.
    EXPECT_FALSE(dlg.cancelled);
    EXPECT_EQ(dlg.userName, "auditor");
    // Its owner is active again.
    EXPECT_EQ(ui::Screen().ActiveForm(), &frame);
}

TEST_F(ServicesTest, TimersTickInsideAModalLoop) {
    class frmTicking : public ui::FormClass<frmTicking> {
      public:
        frmTicking() : FormClass("frmTicking") {
            tmrPoll.on.Timer = [this](int) {
                // The third tick hides the form, and hiding it is what lets the modal Show below
                // return.
                if (++ticks == 3) Hide();
            };
        }
        ui::Ctl<ui::Timer> tmrPoll{this, "tmrPoll"};
        int ticks = 0;

      protected:
        void Design() override { tmrPoll->Interval = 1000; }
    };
    auto& f = frmTicking::instance();
    // The person waits: the view's clock moves, the model's timer fires.
    QTimer clock;
    // A zero-interval timer fires on each turn of the event loop, the modal one included. Every
    // turn adds 500 ms, so an interval of 1000 needs two turns and the three ticks need six.
    QObject::connect(&clock, &QTimer::timeout, [] { FakeNow() += 500; });
    clock.start(0);
    Driver failsafe([] {});
    f.Show(ui::vbModal);
    clock.stop();
    EXPECT_EQ(f.ticks, 3);
    EXPECT_FALSE(f.Visible.Raw());
    // A lower bound only: the clock may move on between the third tick and the return of Show.
    EXPECT_GE(ui::Now(), 3000);
    // The class is local to this test but its instance is not, so it is released here rather than
    // left loaded for the tests that follow.
    frmTicking::releaseInstance();
}

TEST_F(ServicesTest, ViewClockAdvancesVirtualTime) {
    class frmClock : public ui::FormClass<frmClock> {
      public:
        frmClock() : FormClass("frmClock") {
            tmr.on.Timer = [this](int) { ++ticks; };
        }
        ui::Ctl<ui::Timer> tmr{this, "tmr"};
        int ticks = 0;

      protected:
        void Design() override { tmr->Interval = 1000; }
    };
    auto& f = frmClock::instance();
    f.Show();
    Pump();
    // One millisecond short of the interval, so the next step of 1 checks the exact boundary.
    PassTime(999);
    EXPECT_EQ(f.ticks, 0);
    PassTime(1);
    EXPECT_EQ(f.ticks, 1);
    PassTime(1000);
    PassTime(1000);
    EXPECT_EQ(f.ticks, 3);
    // A long stall is not caught up tick by tick.
    PassTime(60000);
    // Sixty intervals went by in one step, yet the count goes from 3 to 4 and not to 63.
    EXPECT_EQ(f.ticks, 4);
    // Posted work (the activation after Show) runs from the view's loop.
    f.Hide();
    auto& dlg = frmSampleDialog::instance();
    dlg.Show();
    // Show has returned, but the activation is only queued; it reaches the log when Pump runs the
    // loop.
    EXPECT_FALSE(Logged("Form_Activate"));
    Pump();
    EXPECT_TRUE(Logged("Form_Activate"));
    frmClock::releaseInstance();
}

TEST_F(ServicesTest, MessageBoxButtonsDefaultAndAnswer) {
    struct Case {
        int32_t style;
        QStringList buttons;
        QString defaultButton;
        QString press;  // empty: Esc
        int32_t expected;
    };
    // Esc gives Cancel where the box has one, and OK where OK is the only button. vbDefaultButton2
    // counts in the order of the buttons, so it makes No the default of Yes, No, Cancel.
    const Case cases[] = {
        {ui::vbOKOnly, {"OK"}, "OK", "", ui::vbOK},
        {ui::vbYesNo + ui::vbQuestion, {"Yes", "No"}, "Yes", "No", ui::vbNo},
        {ui::vbYesNoCancel + ui::vbDefaultButton2, {"Yes", "No", "Cancel"}, "No", "", ui::vbCancel},
        {ui::vbOKCancel + ui::vbCritical, {"OK", "Cancel"}, "OK", "OK", ui::vbOK},
        {ui::vbRetryCancel + ui::vbExclamation, {"Retry", "Cancel"}, "Retry", "Retry", ui::vbRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QStringList seen;
        QString def;
        QString text, title;
        Driver driver([&] {
            auto* box = ActiveModal<QMessageBox>();
            if (!box) return;
            text = box->text();
            title = box->windowTitle();
            // Button texts may carry an ampersand for the access key; text() returns a copy, so
            // removing it leaves the button as it was.
            for (QAbstractButton* b : box->buttons()) seen << b->text().remove(u'&');
            if (box->defaultButton()) def = box->defaultButton()->text().remove(u'&');
            // An empty press means Esc, and the return keeps the button search below from running
            // on a box that has already been answered.
            if (c.press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == c.press) b->click();
        });
        const int32_t answer = ui::MsgBox("Delete the machine?", c.style, "Machines");
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(text, "Delete the machine?");
        EXPECT_EQ(title, "Machines");
        // Only the set of buttons matters, not the order in which the box returns them, so both
        // lists are sorted: Yes, No, Cancel is compared as Cancel, No, Yes.
        std::sort(seen.begin(), seen.end());
        QStringList want = c.buttons;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen, want);
        EXPECT_EQ(def, c.defaultButton);
    }
}

// The help window's title line and page text.
QString HelpTitle() {
    // Without a help window the result is empty, so an expectation fails instead of a null pointer
    // being followed. The label is found by its object name, which must stay the same in the view.
    auto* w = qtview::HelpWindow();
    return w ? w->findChild<QLabel*>("HelpTitle")->text() : QString();
}
QString HelpPage() {
    // Read as plain text, so the expectations see the page's words and line breaks and not its
    // markup.
    auto* w = qtview::HelpWindow();
    return w ? w->findChild<QTextBrowser*>("HelpText")->toPlainText() : QString();
}

TEST_F(ServicesTest, MessageBoxHelpButtonShowsTheTopicAndStaysOpen) {
    int rounds = 0;
    QString title, page;
    Driver driver([&] {
        auto* box = ActiveModal<QMessageBox>();
        if (!box) return;
        ++rounds;
        // Help is no answer: MsgBox goes on waiting after this click. The zero timer leaves the
        // reply to a later turn of the loop, when the topic is shown and a box is there to be
        // found again.
        box->button(QMessageBox::Help)->click();
        // The box is back for the real answer.
        QTimer::singleShot(0, [&] {
            title = HelpTitle();
            page = HelpPage();
            if (auto* again = ActiveModal<QMessageBox>()) {
                ++rounds;
                again->button(QMessageBox::Yes)->click();
            }
        });
    });
    const int32_t answer = ui::MsgBox("Reconnect?", ui::vbYesNo + ui::vbMsgBoxHelpButton, "Connection",
                                      "/opt/console.hlp", 38012);
    EXPECT_EQ(answer, ui::vbYes);
    // One round for the Help click and one for the box found afterwards; a count of 1 would mean
    // that Help had ended the question.
    EXPECT_EQ(rounds, 2);
    // The box's title and its own text; never the help file.
    EXPECT_EQ(title, "Connection");
    EXPECT_TRUE(page.contains("Reconnect?")) << page.toStdString();
    EXPECT_FALSE(page.contains("console.hlp")) << page.toStdString();
}

TEST_F(ServicesTest, F1ShowsTheHelpOfTheFocusedControlOrTheForm) {
    // The help service is shared by the tests, and the topics it holds are searched below.
    os::Help().ClearRequests();
    auto& f = frmSampleDialog::instance();
    // The form's context serves controls without one of their own: F1 in txtName asks for 31000,
    // while txtPassword, given 31005 below, asks for that.
    f.HelpContextID = 31000;
    f.Show();
    Pump();
    f.txtPassword->HelpContextID = 31005;
    f.txtName->SetFocus();
    QTest::keyClick(qtview::WidgetOf(*f.txtName), Qt::Key_F1);
    ASSERT_NE(qtview::HelpWindow(), nullptr);
    // The form's caption as the title, its own texts in reading order, without access keys.
    EXPECT_EQ(HelpTitle(), "Sample Logon");
    const QString page = HelpPage();
    EXPECT_TRUE(page.contains("Name:\nPassword:\nServer:\nRemember my name\nMode\nNormal"))
        << page.toStdString();
    EXPECT_FALSE(page.contains("&"));
    f.txtPassword->SetFocus();
    QTest::keyClick(qtview::WidgetOf(*f.txtPassword), Qt::Key_F1);
    // Only the presence of both contexts is checked, not their order or whether other topics were
    // recorded.
    std::vector<int32_t> contexts;
    for (const auto& t : os::Help().Topics()) contexts.push_back(t.context);
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), 31000), contexts.end());
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), 31005), contexts.end());
    // The help service may name the topic's text.
    qtview::SetHelpTopicResolver(
        [](const ui::HelpRequest& r) { return "Logging on (" + std::to_string(r.context) + ")"; });
    // Pressed again because the page on show was made before the resolver was set.
    QTest::keyClick(qtview::WidgetOf(*f.txtPassword), Qt::Key_F1);
    EXPECT_TRUE(HelpPage().contains("Logging on (31005)")) << HelpPage().toStdString();
    // The resolver is global to the view; left in place, it would name the topics of later tests.
    qtview::SetHelpTopicResolver(nullptr);
}

TEST_F(ServicesTest, PopupMenuPickRunsTheEntryClick) {
    auto& host = frmSampleDialog::instance();
    host.Show();
    Pump();
    // The menu belongs to a different form from the one that pops it up, and that form is never
    // shown here.
    auto& menus = frmSamplePopup::instance();
    menus.mnuDelete->Enabled = false;
    QStringList shown;
    // Starts true, so a menu without the Delete entry fails the check as well.
    bool deleteEnabled = true;
    Driver driver([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // The entries are all recorded before the pick, since Return closes the menu.
        for (QAction* a : menu->actions()) {
            shown << a->text();
            if (a->text() == "&Delete") deleteEnabled = a->isEnabled();
        }
        for (QAction* a : menu->actions())
            if (a->text() == "&Open") {
                // Return triggers the active entry, so Open has to be made active first.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
            }
    });
    host.PopupMenu(*menus.mnuContext, ui::vbPopupMenuRightButton, 600, 600, &menus.mnuOpen.get());
    EXPECT_TRUE(Logged("mnuOpen_Click"));
    EXPECT_EQ(shown, (QStringList{"&Open", "&Delete"}));  // the hidden entry is left out
    EXPECT_FALSE(deleteEnabled);

    // Closed without a pick: no Click.
    Events().clear();
    Driver none([&] {
        if (QWidget* w = QApplication::activePopupWidget()) QTest::keyClick(w, Qt::Key_Escape);
    });
    host.PopupMenu(*menus.mnuContext);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ServicesTest, FileDialogsOpenSaveAndCancel) {
    class frmFiles : public ui::FormClass<frmFiles> {
      public:
        frmFiles() : FormClass("frmFiles") {}
        ui::Ctl<ui::CommonDialog> dlgFile{this, "dlgFile"};
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("policy.pol");
    {
        // The file has to exist, as cdlOFNFileMustExist is set below; the inner block closes it
        // before the dialog opens.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto& f = frmFiles::instance();
    f.Show();
    Pump();
    // Descriptions and patterns alternate between the bars, so this makes two filters, and
    // FilterIndex counts them from 1. The pattern *.* reaches Qt as *, which also matches names
    // without a dot.
    f.dlgFile->Filter = "Policies (*.pol)|*.pol|All files (*.*)|*.*";
    f.dlgFile->FilterIndex = 1;
    f.dlgFile->Flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    f.dlgFile->DialogTitle = "Import policy";
    f.dlgFile->InitDir = dir.path().toStdString();
    QStringList filters;
    QString title;
    Driver open([&] {
        auto* d = ActiveModal<QFileDialog>();
        if (!d) return;
        filters = d->nameFilters();
        title = d->windowTitle();
        d->selectFile(existing);
        // QFileDialog::accept is protected while QDialog::accept is public; the call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();  // the OK button
    });
    f.dlgFile->ShowOpen();
    EXPECT_EQ(title, "Import policy");
    EXPECT_EQ(filters, (QStringList{"Policies (*.pol)", "All files (*)"}));
    EXPECT_EQ(f.dlgFile->FileName(), existing.toStdString());
    EXPECT_EQ(f.dlgFile->FileTitle(), "policy.pol");

    // Save: the name the person typed; the default extension is added.
    f.dlgFile->DefaultExt = "pol";
    Driver save([&] {
        auto* d = ActiveModal<QFileDialog>();
        if (!d) return;
        // Typed without an extension, so the name comes back as exported.pol.
        d->selectFile(dir.filePath("exported"));
        static_cast<QDialog*>(d)->accept();  // the OK button
    });
    f.dlgFile->ShowSave();
    EXPECT_EQ(f.dlgFile->FileName(), dir.filePath("exported.pol").toStdString());

    // Cancelled with CancelError: 32755.
    f.dlgFile->CancelError = true;
    Driver cancel([&] {
        if (auto* d = ActiveModal<QFileDialog>()) d->reject();
    });
    // With CancelError set, a cancel arrives as an exception; a plain return from ShowOpen is the
    // failure.
    try {
        f.dlgFile->ShowOpen();
        ADD_FAILURE() << "no error raised";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), ui::cdlCancel);
    }

    // Outside the tests the platform's own dialog serves (a desktop's, or its
    // portal in a sandbox); the offscreen platform has none, so Qt's shows.
    qtview::UseNativeFileDialogs(true);
    // Stays empty if no dialog appeared, and an empty optional does not equal false, so the check
    // below fails in that case too.
    std::optional<bool> widgetOnly;
    Driver native([&] {
        auto* d = ActiveModal<QFileDialog>();
        if (!d) return;
        widgetOnly = d->testOption(QFileDialog::DontUseNativeDialog);
        d->reject();
    });
    // Switched off so that the reject returns normally; a raised error would skip the line that
    // turns native dialogs off again.
    f.dlgFile->CancelError = false;
    f.dlgFile->ShowOpen();
    qtview::UseNativeFileDialogs(false);
    EXPECT_EQ(widgetOnly, false);
    frmFiles::releaseInstance();
}

// The windows belong to the installed desktop entry (vorlane-console.desktop):
// its name is the Wayland app id, and its StartupWMClass the X11 window class.
TEST_F(ServicesTest, TheWindowsBelongToTheDesktopEntry) {
    // Qt takes the desktop file's name without its .desktop suffix.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "vorlane-console");
    EXPECT_EQ(QCoreApplication::applicationName(), "vrdgui50");
}

TEST_F(ServicesTest, ErrorEscapingAHandlerIsReportedNotThrownIntoQt) {
    class frmFaulty : public ui::FormClass<frmFaulty> {
      public:
        frmFaulty() : FormClass("frmFaulty") {
            // The handler runs inside Qt's event delivery, which exceptions must not cross, so the
            // view has to catch the error before it gets there.
            cmdGo.on.Click = [](int) { rt::Raise(rt::errc::DivisionByZero, "frmFaulty"); };
        }
        ui::Ctl<ui::CommandButton> cmdGo{this, "cmdGo"};
    };
    std::vector<int32_t> reported;
    qtview::SetErrorHandler([&](const rt::Error& e) { reported.push_back(e.Number()); });
    auto& f = frmFaulty::instance();
    f.Show();
    Pump();
    QTest::mouseClick(WidgetAs<QPushButton>(*f.cmdGo), Qt::LeftButton);
    EXPECT_EQ(reported, std::vector<int32_t>{rt::errc::DivisionByZero});
    // The handler refers to the local vector, so it must be taken out before the test ends.
    qtview::SetErrorHandler(nullptr);
    frmFaulty::releaseInstance();
}

TEST_F(ServicesTest, ExecRunsUntilTheLastFormUnloads) {
    EXPECT_EQ(qtview::Exec(), 0);  // nothing loaded: at once
    auto& f = frmSampleDialog::instance();
    f.Show();
    auto& popup = frmSamplePopup::instance();
    popup.Load();  // loaded and hidden: it keeps the program running too
    // The forms go in two steps. Had Exec returned when the visible one unloaded, the zero timer
    // would not have run and popup would still be in Forms().
    Driver closeAll([&] {
        f.Unload();
        QTimer::singleShot(0, [&] { popup.Unload(); });
    });
    EXPECT_EQ(qtview::Exec(), 0);
    EXPECT_TRUE(ui::Forms().empty());
}

TEST_F(ServicesTest, HourglassWhileTheScreenSaysSo) {
    ui::Screen().MousePointer = ui::vbHourglass;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::Screen().MousePointer = ui::vbDefault;
    // Null again, so the wait cursor was taken off the application's override stack and does not
    // carry over to later tests.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HasDisplayTest, DisplayVariablesOrAQtPlatform) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    support::ScopedEnv none{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}};
    EXPECT_FALSE(qtview::HasDisplay());
    for (const char* n : names) {
        // A variable that is set but empty counts as not set.
        setenv(n, "", 1);
        EXPECT_FALSE(qtview::HasDisplay()) << n << " empty";
        // Of the three names only QT_QPA_PLATFORM starts with Q, and it needs a platform name
        // where the other two take a display.
        setenv(n, n[0] == 'Q' ? "offscreen" : ":0", 1);
        EXPECT_TRUE(qtview::HasDisplay()) << n;
        unsetenv(n);
    }
    // A platform that needs a display server counts only with its display.
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool expected;
    };
    // Options after a colon do not change the platform, and wayland-egl needs a Wayland display
    // just as wayland does. In a list separated by semicolons one usable entry is enough:
    // wayland;xcb passes with DISPLAY alone.
    const Case cases[] = {
        {"xcb", nullptr, nullptr, false},
        {"xcb", ":0", nullptr, true},
        {"xcb:nomitshm", ":0", nullptr, true},
        {"wayland", nullptr, nullptr, false},
        {"wayland-egl", nullptr, "wayland-0", true},
        {"wayland;xcb", ":0", nullptr, true},
        {"wayland;xcb", nullptr, nullptr, false},
        {"vnc", nullptr, nullptr, true},
        {"offscreen", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.display ? " DISPLAY" : "") + (c.wayland ? " WAYLAND" : ""));
        setenv("QT_QPA_PLATFORM", c.platform, 1);
        if (c.display) setenv("DISPLAY", c.display, 1);
        if (c.wayland) setenv("WAYLAND_DISPLAY", c.wayland, 1);
        EXPECT_EQ(qtview::HasDisplay(), c.expected);
        // A row sets only the variables it names, so each starts from none; a DISPLAY left from an
        // earlier row would make the last wayland;xcb row true.
        for (const char* n : names) unsetenv(n);
    }
}

TEST_F(ServicesTest, OsClipboardIsTheSystemClipboard) {
    // A plain format name is lower-cased, its space becomes a hyphen and application/x- goes in
    // front; a name that is already a MIME type stays as it is.
    EXPECT_EQ(qtview::MimeTypeFor("Vorlane CF1"), "application/x-vorlane-cf1");
    EXPECT_EQ(qtview::MimeTypeFor("text/plain"), "text/plain");
    os::Clipboard& cb = os::SystemClipboard();  // Start plugged the system clipboard in
    const uint32_t cf = cb.RegisterFormat("Vorlane CF1");
    cb.Clear();
    EXPECT_FALSE(cb.GetFormat(cf));
    EXPECT_EQ(cb.GetText(cf), "");
    cb.SetText("M|ws-017|", cf);
    cb.SetText("machine list", os::CF_UNICODETEXT);  // keeps the private data
    EXPECT_TRUE(cb.GetFormat(cf));
    EXPECT_EQ(cb.GetText(cf), "M|ws-017|");
    EXPECT_EQ(cb.GetText(os::CF_TEXT), "machine list");
    // Other programs see both.
    const QMimeData* md = QApplication::clipboard()->mimeData();
    EXPECT_EQ(md->text(), "machine list");
    ASSERT_TRUE(md->hasFormat("application/x-vorlane-cf1"));
    // Private text is stored as UTF-16, low byte first, without a terminator: nine characters make
    // 18 bytes. The length is given because the data holds zero bytes, and the digits are hex
    // escapes because a digit right after \0 would be read as part of the octal escape.
    EXPECT_EQ(md->data("application/x-vorlane-cf1"), QByteArray("M\0|\0w\0s\0-\0\x30\0\x31\0\x37\0|\0", 18));
    // And what another program puts there reads back.
    auto* other = new QMimeData();
    other->setData("application/x-vorlane-cf1", QByteArray("G\0|\0", 4));
    // The clipboard takes ownership of the object, so it is not deleted here. It replaces the
    // whole content, which is why the text is gone below.
    QApplication::clipboard()->setMimeData(other);
    EXPECT_EQ(cb.GetText(cf), "G|");
    EXPECT_FALSE(cb.GetFormat(os::CF_TEXT));
    cb.Clear();
    EXPECT_FALSE(cb.GetFormat(cf));
}

TEST_F(ServicesTest, OsHelpRequestsShowInTheHelpWindow) {
    os::Help().ShowContext("console.hlp", 30010);
    ASSERT_NE(qtview::HelpWindow(), nullptr);
    EXPECT_TRUE(qtview::HelpWindow()->isVisible());
    // A topic nobody named: the help's own title, never the help file.
    EXPECT_EQ(HelpTitle(), "Vorlane Management Console Help");
    EXPECT_FALSE(HelpPage().contains("console.hlp"));
    // The contents lists the topics shown so far, and its link shows one again.
    os::Help().RememberTopic({30020, "Options", "Update interval"});
    os::Help().Show({"console.hlp", os::helpcmd::Tab, 0});
    EXPECT_TRUE(HelpPage().contains("First steps")) << HelpPage().toStdString();
    EXPECT_TRUE(HelpPage().contains("Options"));
    auto* browser = qtview::HelpWindow()->findChild<QTextBrowser*>("HelpText");
    // Stands for a click on the link in the contents; the number after topic: is the context of
    // the remembered topic.
    emit browser->anchorClicked(QUrl("topic:30020"));
    EXPECT_EQ(HelpTitle(), "Options");
    EXPECT_TRUE(HelpPage().contains("Update interval"));
    os::Help().ClearRequests();
}

}  // namespace
}  // namespace qttest
