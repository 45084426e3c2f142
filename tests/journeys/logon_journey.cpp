// Logging on as a new administrator does on the first day: the store the
// first start made, the password it printed, the frame that greets them.
#include "Journey.h"

namespace journey {
namespace {

// The texts the status bar paints, panel by panel.
QString StatusTexts(frmMain& frame) {
    QString all;
    for (ui::Panel& p : frame.StatusBar->Panels) all += QString::fromStdString(p.Text()) + QLatin1Char('|');
    return all;
}

TEST_F(Journey, LogOnWithThePrintedPassword) {
    frmMain& frame = LogOn();
    EXPECT_TRUE(std::filesystem::exists(console_.DataHome() + "/vorlane/server.db"));
    // The status bar names the user the person logged on as.
    EXPECT_TRUE(PumpUntil([&] { return StatusTexts(frame).contains(QStringLiteral("qorroot")); }))
        << StatusTexts(frame).toStdString();
    EXPECT_EQ(Store()->CurrentUser()->Name(), "qorroot");
}

}  // namespace
}  // namespace journey

namespace journey {
namespace {

// The menus answer the keyboard in both layouts of the frame.
class MenusByKeyboard : public Journey, public ::testing::WithParamInterface<bool> {};

TEST_P(MenusByKeyboard, HelpAboutOpensAndClosesWithEscOrEnter) {
    UseClassicLayout(GetParam());
    LogOn();
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        auto about = OnModal("frmAbout", [key](ui::Form&) { Press(key); });
        ASSERT_TRUE(Menu("&Help", "&About..."));
        EXPECT_TRUE(about->Done());
        EXPECT_TRUE(PumpUntil([] { return ModalForm("frmAbout") == nullptr; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MenusByKeyboard, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Classic" : "ToolIds"; });

}  // namespace
}  // namespace journey
