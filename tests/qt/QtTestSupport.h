// Helpers of the view's tests: a clock that only moves when a test moves it,
// a bounded pump, widget look-up (the view's widget of a model control, by
// kind), a person's picks in lists, and drivers for modal loops that can never hang.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "qt/QtAccess.h"
#include "qt/QtView.h"
#include "rt/Error.h"
#include "support/TimeScale.h"
#include "ui/UI.h"

namespace qttest {

inline int64_t& FakeNow() {
    static int64_t now = 0;
    return now;
}

inline void InstallClock() {
    qtview::SetClock([] { return FakeNow(); });
}

// The main of a view test program: one application object on Qt's offscreen
// platform, made when the tests run (listing them makes none, so discovery
// needs no display either). With failOnEscape, an error escaping a handler the
// view runs fails the test that runs.
inline int RunViewTests(int argc, char** argv, bool failOnEscape) {
    class Environment final : public ::testing::Environment {
      public:
        Environment(int& argc, char** argv, bool failOnEscape)
            : argc_(argc), argv_(argv), failOnEscape_(failOnEscape) {}
        void SetUp() override {
            ASSERT_TRUE(qtview::Start(argc_, argv_));
            // Qt's own file dialog, which the tests drive.
            qtview::UseNativeFileDialogs(false);
            InstallClock();
            if (failOnEscape_)
                qtview::SetErrorHandler(
                    [](const rt::Error& e) { ADD_FAILURE() << "escaped a handler: " << e.what(); });
        }
        void TearDown() override { qtview::Stop(); }

      private:
        int& argc_;
        char** argv_;
        bool failOnEscape_;
    };
    ::testing::InitGoogleTest(&argc, argv);
    // Windows never open on the desktop of whoever runs the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::AddGlobalTestEnvironment(new Environment(argc, argv, failOnEscape));
    return RUN_ALL_TESTS();
}

// Lets Qt deliver what is pending and turns the view's clock once (time stands still).
inline void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    qtview::Tick();
    QCoreApplication::processEvents();
}

// Moves the test clock and lets the view advance the model's virtual time.
inline void PassTime(int64_t ms) {
    FakeNow() += ms;
    qtview::Tick();
}

template <class W>
W* WidgetAs(ui::Control& c) {
    return qobject_cast<W*>(qtview::WidgetOf(c));
}

// The widgets of the common controls; nullptr while a control shows none.
inline QPushButton* Button(ui::CommandButton& b) { return WidgetAs<QPushButton>(b); }
inline QLineEdit* Box(ui::TextBox& t) { return WidgetAs<QLineEdit>(t); }
inline QRadioButton* Radio(ui::OptionButton& o) { return WidgetAs<QRadioButton>(o); }
inline QComboBox* List(ui::ComboBox& c) { return WidgetAs<QComboBox>(c); }
inline QTableView* Table(ui::VSFlexGrid& g) { return WidgetAs<QTableView>(g); }
inline QTreeWidget* Tree(ui::ListView& l) { return WidgetAs<QTreeWidget>(l); }

// The text a label shows, "<no label>" while it shows none.
inline QString Text(ui::Label& l) {
    auto* w = WidgetAs<QLabel>(l);
    return w ? w->text() : QString("<no label>");
}

// Clicks a row of a list (the first is 1), as a person does.
inline void ClickRow(ui::ListView& l, int row) {
    QTreeWidget* t = Tree(l);
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->topLevelItemCount(), row) << l.ListItems.Count() << " rows in the list";
    QTreeWidgetItem* item = t->topLevelItem(row - 1);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Picks an entry of a drop-down list with the keyboard, as a person does.
inline void PickWithKeys(QComboBox* list, const QString& entry) {
    ASSERT_NE(list, nullptr);
    const int want = list->findText(entry);
    ASSERT_GE(want, 0) << entry.toStdString();
    list->setFocus();
    while (list->currentIndex() < want) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > want) QTest::keyClick(list, Qt::Key_Up);
}

// Runs fn once the next event loop (a modal form's, a message box's) is
// running. Should fn leave the loop open, a fail-safe closes every modal
// window and unloads every form after a few seconds, failing the test.
class Driver {
  public:
    explicit Driver(std::function<void()> fn) {
        QTimer::singleShot(0, qApp, std::move(fn));
        failsafe_.setSingleShot(true);
        failsafe_.setInterval(support::Scaled(5000));
        QObject::connect(&failsafe_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal loop was left open";
            for (int i = 0; i < 10; ++i) {
                if (QWidget* w = QApplication::activePopupWidget()) w->close();
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
            }
            for (auto& f : ui::Forms()) f->Hide();
        });
        failsafe_.start();
    }
    ~Driver() { failsafe_.stop(); }

  private:
    QTimer failsafe_;
};

// The top modal widget of the given type (a message box, a file dialog), or nullptr.
template <class W>
W* ActiveModal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

// The texts of a window a person cannot read whole: a label taller (wrapped)
// or wider than its place, a check box or option button wider than its place.
// A pixel or two of rounding is no cut.
inline QStringList CutTexts(QWidget* window) {
    QStringList cut;
    if (!window) return cut;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().trimmed().isEmpty()) continue;
        const bool fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height() + 2
                                        : l->sizeHint().width() <= l->width() + 2;
        if (!fits) cut << l->text();
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || (!qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b)))
            continue;
        const QSize need = b->sizeHint();
        if (need.width() > b->width() + 2 || need.height() > b->height() + 2) cut << b->text();
    }
    return cut;
}

inline std::string ScreenshotPath(const std::string& name) {
    return std::string(VORLANE_SCREENSHOT_DIR) + "/" + name + ".png";
}

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeNow() = 0;
        InstallClock();
    }
    void TearDown() override {
        ui::ResetAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace qttest
