// The console's two plain text windows as a person sees them in the running
// console: the read-only text window a file opens in when the desktop has no
// program for text (read by keys, closed by Esc or Enter), and the small window
// a first start shows while it makes a large sample store. Each is seen whole:
// every text inside its control, every control inside the window.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <fstream>

#include "ConsoleSession.h"
#include "core/frmTextFile.h"
#include "frame/frmMakingStore.h"
#include "support/Environment.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::Pump;
using qttest::WidgetAs;

// Every shown control lies inside the window, and the window is saved as a
// screenshot (which fails on a text cut by its control).
void SeenWhole(ui::Form& form, const std::string& name) {
    Pump();
    QWidget* window = qtview::WindowOf(form);
    ASSERT_NE(window, nullptr);
    const QRect whole(QPoint(0, 0), window->size());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(whole.contains(at)) << name << ": " << w->metaObject()->className() << " "
                                        << w->objectName().toStdString() << " is outside the window";
    }
    EXPECT_TRUE(SaveScreenshot(form, name));
}

TEST(TextWindows, ATextFileIsReadByKeysAndClosedByEscOrEnter) {
    Console console;
    frmMain& frame = console.StartAndLogOn();
    std::string many;
    for (int i = 1; i <= 400; ++i)
        many += "12:00:" + std::to_string(i % 60) + " Step " + std::to_string(i) + " done.\n";
    const std::string longLine = "ERROR " + std::string(3000, 'x') + " END";
    struct Case {
        const char* name;
        std::string text;
        Qt::Key closeKey;
    };
    const Case cases[] = {
        {"short", "Installing the agent.\r\nDone.\r\n", Qt::Key_Escape},
        {"long_lines", longLine + "\n" + many, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = console.Folder() + "/" + c.name + "-Install.log";
        std::ofstream(path, std::ios::binary) << c.text;
        When up(ModalUp<frmTextFile>, [&] {
            Pump();
            frmTextFile& w = frmTextFile::instance();
            QWidget* window = qtview::WindowOf(w);
            auto* text = WidgetAs<QPlainTextEdit>(w.Texts[frmTextFile::TextContent]);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(window->windowTitle().toStdString(), std::string(c.name) + "-Install.log (read-only)");
            EXPECT_TRUE(text->isReadOnly());
            EXPECT_TRUE(text->toPlainText().startsWith(QString::fromStdString(c.text.substr(0, 10))));
            SeenWhole(w, std::string("text_file_") + c.name);
            // The person reads on by keys: into the text, down to its end and across.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), text);
            QScrollBar* down = text->verticalScrollBar();
            QScrollBar* across = text->horizontalScrollBar();
            QTest::keyClick(text, Qt::Key_PageDown);
            Pump();
            if (down->maximum() > 0) EXPECT_GT(down->value(), 0);
            QTest::keyClick(text, Qt::Key_End);
            Pump();
            EXPECT_EQ(down->value(), down->maximum());
            if (c.text.find(longLine) != std::string::npos) {
                // The long line stays whole on one line, reached by scrolling across.
                EXPECT_EQ(text->document()->findBlockByNumber(0).text().toStdString(), longLine);
                EXPECT_GT(across->maximum(), 0);
                for (int i = 0; i < 5; ++i) QTest::keyClick(text, Qt::Key_Right);
                Pump();
                EXPECT_GT(across->value(), 0);
                SeenWhole(w, std::string("text_file_") + c.name + "_end");
            }
            // Esc closes from the text; Enter presses Close once Tab is back on it.
            if (c.closeKey == Qt::Key_Return) {
                QTest::keyClick(text, Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), Button(w.Commands[frmTextFile::CommandClose]));
            }
            QTest::keyClick(QApplication::focusWidget(), c.closeKey);
        });
        std::string problem;
        EXPECT_TRUE(frmTextFile::instance().ShowFile(path, &frame, problem)) << problem;
        EXPECT_TRUE(up.Done());
        EXPECT_FALSE(frmTextFile::instance().IsLoaded());
    }
}

TEST(TextWindows, AFirstStartShowsTheStoreItMakesAndHowFarItIs) {
    support::ScopedEnv machines({{"VORLANE_DEMO_MACHINES", "1500"}});
    Console console;
    bool seen = false;
    When making(
        [] {
            if (!frmMakingStore::hasInstance() || !frmMakingStore::instance().IsLoaded()) return false;
            QWidget* w = qtview::WindowOf(frmMakingStore::instance());
            return w && w->isVisible() &&
                   qttest::Text(frmMakingStore::instance().Labels[frmMakingStore::LabelStep])
                       .contains(" of ");
        },
        [&] {
            frmMakingStore& w = frmMakingStore::instance();
            auto* store = WidgetAs<QLabel>(w.Labels[frmMakingStore::LabelStore]);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->text().contains(QStringLiteral("server.db")));
            EXPECT_TRUE(
                qttest::Text(w.Labels[frmMakingStore::LabelStep]).endsWith(" of 1,500 sample machines..."));
            auto* bar = WidgetAs<QProgressBar>(*w.Progress);
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible());
            EXPECT_GT(bar->value(), bar->minimum());
            SeenWhole(w, "making_store");
            seen = true;
        },
        60000);
    console.Start();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(making.Done());
    // Gone once the store is open.
    EXPECT_FALSE(frmMakingStore::hasInstance() && frmMakingStore::instance().IsLoaded());
}

}  // namespace
}  // namespace qtconsole
