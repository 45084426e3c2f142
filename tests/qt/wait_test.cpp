// The view while the program waits on something outside (ui::WaitTurn): what
// is not a person's input goes on, a click waits until the wait has ended,
// and Esc ends the wait instead of reaching the window.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

class WaitTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    static bool Logged(const std::string& e) {
        return std::find(Events().begin(), Events().end(), e) != Events().end();
    }
    // What the window system hands the program for a click on the button.
    static void PostClick(QWidget* w) {
        const QPointF at = QRectF(w->rect()).center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton,
                                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                   Qt::NoModifier));
    }
    static void PostKey(QWidget* w, int key) {
        for (auto type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(type, key, Qt::NoModifier));
    }
};

TEST_F(WaitTest, AClickWaitsForTheEndAndEscEndsTheWait) {
    auto& d = frmSampleDialog::instance();
    d.Show(ui::vbModeless);
    Pump();
    QPushButton* ok = WidgetAs<QPushButton>(*d.cmdOK);
    ASSERT_NE(ok, nullptr);

    ui::BeginWait();
    int ran = 0;
    ui::Post([&] { ++ran; });
    PostClick(ok);
    EXPECT_FALSE(ui::WaitTurn());
    EXPECT_EQ(ran, 1);  // posted events run
    EXPECT_FALSE(Logged("cmdOK_Click"));
    PostKey(ok, Qt::Key_Escape);
    EXPECT_TRUE(ui::WaitTurn());
    EXPECT_FALSE(ui::WaitTurn());  // once per press
    // Waits nest: the input waits for the outermost.
    ui::BeginWait();
    ui::EndWait();
    Pump();
    EXPECT_FALSE(Logged("cmdOK_Click"));
    ui::EndWait();
    Pump();
    EXPECT_TRUE(Logged("cmdOK_Click"));
    EXPECT_FALSE(Logged("cmdCancel_Click"));  // Esc never reached the window
    EXPECT_FALSE(d.IsLoaded());
}

}  // namespace
}  // namespace qttest
