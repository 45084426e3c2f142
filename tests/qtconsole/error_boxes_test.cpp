// The error dialog and the message boxes on the desktop: every line of a
// message stands inside the dialog as the view draws it; a very long path is
// shortened in the middle, and neither the dialog nor a message box is taller
// than the screen leaves, so OK can always be reached.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "ConsoleSession.h"
#include "core/frmError.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::Pump;
using qttest::WidgetAs;

class ErrorBoxes : public ::testing::Test {
  protected:
    // The error dialog over the frame with the text; inside runs while it is up.
    void ShowError(const std::string& text, const std::function<void(frmError&, QWidget& window)>& inside) {
        When up(ModalUp<frmError>, [&] {
            Pump();
            frmError& e = frmError::instance();
            inside(e, *qtview::WindowOf(e));
            Click(Button(e.Commands[frmError::CommandOK]));
        });
        frmError& e = frmError::instance();
        e.ErrorMessage(text, ui::vbExclamation, 0);
        e.Show(ui::vbModal, &frmMain::instance());
        EXPECT_TRUE(up.Done());
    }
    static int AvailableHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }

    Console console_;
};

TEST_F(ErrorBoxes, EveryLineOfAThreeLineMessageIsInsideTheDialog) {
    console_.StartAndLogOn();
    for (const std::string text : {"The GEM database path is not valid.\r\nCheck the folder and the name.\r\n"
                                   "If the problem persists, contact your Vorlane support provider.",
                                   "Creation of policy failed.\r\n\r\nOnly a-z, A-Z, 0-9, '-', '_', '$', '#' "
                                   "and spaces are allowed."}) {
        SCOPED_TRACE(text);
        ShowError(text, [&](frmError& e, QWidget& window) {
            auto* label = WidgetAs<QLabel>(e.Labels[frmError::LabelMessage]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), text);
            // What Qt needs to draw the text fits the label, and the label fits the dialog.
            EXPECT_FALSE(label->wordWrap());
            EXPECT_LE(label->sizeHint().height(), label->height());
            EXPECT_LE(label->sizeHint().width(), label->width());
            const QRect inDialog(label->mapTo(&window, QPoint(0, 0)), label->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(inDialog));
            auto* ok = Button(e.Commands[frmError::CommandOK]);
            EXPECT_GT(ok->mapTo(&window, QPoint(0, 0)).y(), inDialog.bottom());
            EXPECT_TRUE(SaveScreenshot(e, "error_three_lines"));
        });
    }
}

TEST_F(ErrorBoxes, ALongPathIsShortenedAndNoBoxIsTallerThanTheScreen) {
    console_.StartAndLogOn();
    const std::string path = "/tmp/" + std::string(5000, 'd') + "/server.db";
    ShowError("The store '" + path + "' cannot be opened.\r\n\r\nHINT: Check the path.",
              [&](frmError& e, QWidget& window) {
                  const QString shown = WidgetAs<QLabel>(e.Labels[frmError::LabelMessage])->text();
                  EXPECT_TRUE(shown.contains(QChar(0x2026)));
                  EXPECT_TRUE(shown.contains(QStringLiteral("/server.db")));
                  EXPECT_LE(window.frameGeometry().height(), AvailableHeight());
              });
    std::string lines;
    for (int i = 1; i <= 300; ++i) lines += "Line " + std::to_string(i) + " of a long report.\n";
    struct Case {
        const char* name;
        std::string prompt;
        const char* shown;
    };
    const Case cases[] = {
        {"a long path", "The store '" + path + "' cannot be opened.", "/server.db"},
        {"many lines", lines, "Line 1 of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        When up([] { return MessageBoxUp() != nullptr; },
                [&] {
                    QMessageBox* box = MessageBoxUp();
                    Pump();
                    EXPECT_LE(box->frameGeometry().height(), AvailableHeight());
                    const QString text = box->text().remove(QChar(0x200B));  // the places it may break
                    EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown)));
                    EXPECT_TRUE(text.contains(QChar(0x2026)));
                    Click(box->button(QMessageBox::Ok));
                });
        ui::MsgBox(c.prompt, ui::vbOKOnly + ui::vbCritical, "Vorlane");
        EXPECT_TRUE(up.Done());
    }
}

}  // namespace
}  // namespace qtconsole
