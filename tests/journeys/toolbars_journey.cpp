// An administrator customizes the frame's bands from View > Toolbars >
// Customize...: the band Main hidden and Find taken off the band of the edit
// extensions, by the keyboard; after a restart the bands are as he left them,
// and a click on Reset brings the designed ones back.
#include <QListWidget>
#include <QPushButton>

#include "Journey.h"
#include "ui/ToolBarCustomize.h"

namespace journey {
namespace {

using D = ui::frmCustomizeToolBars;

class Toolbars : public Journey {
  protected:
    static ui::ToolBarManager& Bars() { return *frmMain::instance().SSActiveToolBars; }
    static bool FindOnItsBand() { return Bars().Bars("EditExtensions").Tools.Contains("ID_EDIT_FIND"); }
    static bool MainShown() { return Bars().Bars("Main").Visible(); }
    // The dialog driven by fn, opened from the menus.
    void Customize(const std::function<void(D&)>& fn) {
        auto dialog = OnModal("frmCustomizeToolBars", [fn](ui::Form& f) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(f); }));
            fn(static_cast<D&>(f));
            Press(Qt::Key_Escape);  // Close
        });
        ASSERT_TRUE(Menu({"&View", "&Toolbars", "&Customize..."}));
        EXPECT_TRUE(dialog->Done());
    }
    static QListWidget* List(D& d, int index) { return WidgetAs<QListWidget>(d.Lists[index]); }
};

TEST_F(Toolbars, CustomizeABandRestartAndFindItAsLeft) {
    LogOn();
    ASSERT_TRUE(MainShown());
    ASSERT_TRUE(FindOnItsBand());
    Customize([](D& d) {
        QListWidget* bands = List(d, D::ListBars);
        ASSERT_NE(bands, nullptr);
        ASSERT_EQ(d.BarNames(), (std::vector<std::string>{"Main", "EditSimple", "EditExtensions"}));
        // The band Main unticked, then the edit extensions chosen.
        Press(Qt::Key_Home);
        Press(Qt::Key_Space);
        EXPECT_EQ(bands->item(0)->checkState(), Qt::Unchecked);
        Press(Qt::Key_End);
        ASSERT_TRUE(PumpUntil([&] { return d.Lists[D::ListTools].ListCount() > 0; }));
        // Its first tool, Find, unticked.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Home);
        EXPECT_EQ(d.Lists[D::ListTools].List(0), "Find");
        Press(Qt::Key_Space);
        EXPECT_EQ(List(d, D::ListTools)->item(0)->checkState(), Qt::Unchecked);
    });
    EXPECT_FALSE(MainShown());
    EXPECT_FALSE(FindOnItsBand());
    EXPECT_EQ(Bars().Tools("ID_VIEW_TOOLBARS_MAIN").State(), 0) << "View > Toolbars follows";

    ASSERT_TRUE(Menu("&File", "E&xit"));
    ASSERT_TRUE(PumpUntil([] { return !frmMain::instance().IsLoaded(); }));
    RestartAndLogOn();
    EXPECT_FALSE(MainShown());
    EXPECT_FALSE(FindOnItsBand());

    // Reset: the bands as designed.
    Customize([](D& d) {
        Click(WidgetAs<QPushButton>(d.Commands[D::CommandReset]));
        EXPECT_TRUE(PumpUntil([&] { return List(d, D::ListBars)->item(0)->checkState() == Qt::Checked; }));
    });
    EXPECT_TRUE(MainShown());
    EXPECT_TRUE(FindOnItsBand());
    EXPECT_EQ(Bars().Tools("ID_VIEW_TOOLBARS_MAIN").State(), 1);
}

}  // namespace
}  // namespace journey
