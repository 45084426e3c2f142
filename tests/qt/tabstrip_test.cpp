// The tab strip through the view: the bar follows the model both ways, the
// model decides each selection, and the model's geometry is what is shown.
#include <QTabBar>
#include <QTest>
#include <string>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

// Shows a form with a three-tab strip in the Qt view and checks that the QTabBar and the model
// agree whichever side a change starts from. The form's handlers write to the log behind Events(),
// so tests compare whole event sequences. BeforeClick copies refuse into cancel, which lets a test
// veto a selection, and Click swaps the pages by the model's new selection. The fixture empties
// the log before each test and again once the form is up. Model tabs count from 1 and bar tabs
// from 0, so model tab 2 is bar tab 1.
class frmProperties : public ui::FormClass<frmProperties> {
  public:
    frmProperties() : FormClass("frmProperties") {
        TabStrips.on.BeforeClick = [this](int, bool& cancel) {
            Log("BeforeClick");
            cancel = refuse;
        };
        TabStrips.on.Click = [this](int i) {
            // i is the strip's index in the control array, not a tab; the model already holds the
            // new selection when Click runs.
            const int sel = TabStrips[i].SelectedItem()->Index();
            Log("Click " + std::to_string(sel));
            // Tab 3 makes both comparisons false, so neither page shows.
            Frames[0].Visible = sel == 1;
            Frames[3].Visible = sel == 2;
        };
        TabStrips.on.MouseUp = [](int, int, int, float, float) { Log("MouseUp"); };
        TabStrips.on.GotFocus = [](int) { Log("GotFocus"); };
    }
    ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 3}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};
    bool refuse = false;

  protected:
    void Design() override {
        Caption = "Properties of Machine ws-017";
        Move(0, 0, 5700, 5600);
        auto& s = TabStrips[0];
        // Twips, 15 to a pixel as the geometry test converts them: 5295 by 4215 is 353 by 281
        // pixels.
        s.Move(120, 120, 5295, 4215);
        s.Tabs.Add(1, "", "General");
        s.Tabs.Add(2, "", "Network");
        s.Tabs.Add(3, "", "&Delay");
        // Both pages take the same rectangle, the client area less 60 twips on each side, so
        // visibility alone decides which one is seen.
        for (int i : {0, 3}) {
            Frames[i].Move(s.ClientLeft() + 60, s.ClientTop() + 60, s.ClientWidth() - 120,
                           s.ClientHeight() - 120);
            Frames[i].BorderStyle = 0;
        }
        Frames[3].Visible = false;
        Labels[0].Container = Frames[0];
        Labels[0].Move(120, 120, 3000, 255);
        Labels[0].Caption = "Name: ws-017";
        Labels[1].Container = Frames[3];
        Labels[1].Move(120, 120, 3000, 255);
        Labels[1].Caption = "Port: 5992";
        Commands[0].Move(3240, 4440, 975, 375);
        Commands[0].Caption = "OK";
        Commands[1].Move(4440, 4440, 975, 375);
        Commands[1].Caption = "Cancel";
    }
};

class TabStripViewTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    frmProperties& Show() {
        auto& f = frmProperties::instance();
        f.Show();
        Pump();
        Events().clear();
        return f;
    }
    static QTabBar* Bar(frmProperties& f) {
        QWidget* w = qtview::WidgetOf(f.TabStrips[0]);
        return w ? w->findChild<QTabBar*>() : nullptr;
    }
    static int Selected(frmProperties& f) { return f.TabStrips[0].SelectedItem()->Index(); }
};

TEST_F(TabStripViewTest, BarFollowsTheModel) {
    auto& f = Show();
    QTabBar* bar = Bar(f);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(1), "Network");
    EXPECT_EQ(bar->currentIndex(), 0);

    // Selecting from code raises the same BeforeClick and Click as a person's choice, and the bar
    // is read without a pump, so it has to follow at once.
    f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(2);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"BeforeClick", "Click 2"}));

    f.TabStrips[0].Tabs(3).Caption = "Audit Profile";
    // Inserting at position 1 shifts the rest: First, General, Network, Audit Profile. The
    // selection stays with the tab and not its number, hence bar index 2.
    f.TabStrips[0].Tabs.Add(1, "", "First");
    Pump();
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabText(3), "Audit Profile");
    EXPECT_EQ(bar->currentIndex(), 2);  // Network moved to position 3
    f.TabStrips[0].Tabs.Clear();
    f.TabStrips[0].Tabs.Add(-1, "", "Only");
    Pump();
    ASSERT_EQ(bar->count(), 1);
    EXPECT_EQ(bar->currentIndex(), 0);

    f.TabStrips[0].Enabled = false;
    EXPECT_FALSE(bar->isEnabled());
    f.TabStrips[0].Visible = false;
    EXPECT_FALSE(bar->isVisibleTo(qtview::ClientOf(f)));
}

TEST_F(TabStripViewTest, PersonChoosesTabsThroughTheModel) {
    auto& f = Show();
    QTabBar* bar = Bar(f);
    ASSERT_NE(bar, nullptr);

    // A click: focus, the mouse events, then the selection.
    f.Commands[0].SetFocus();
    Pump();
    Events().clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(Events(), (std::vector<std::string>{"GotFocus", "MouseUp", "BeforeClick", "Click 2"}));
    EXPECT_EQ(Selected(f), 2);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_TRUE(f.Frames[3].Visible());
    EXPECT_FALSE(f.Frames[0].Visible());

    // Refused by BeforeClick: the bar stays on the model's tab.
    f.refuse = true;
    Events().clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(Events(), (std::vector<std::string>{"MouseUp", "BeforeClick"}));
    EXPECT_EQ(Selected(f), 2);
    EXPECT_EQ(bar->currentIndex(), 1);
    QTest::keyClick(bar, Qt::Key_Right);
    Pump();
    EXPECT_EQ(Selected(f), 2);
    EXPECT_EQ(bar->currentIndex(), 1);

    // The keys move through the model too, the focus stays on the strip.
    f.refuse = false;
    Events().clear();
    QTest::keyClick(bar, Qt::Key_Left);
    Pump();
    EXPECT_EQ(Events(), (std::vector<std::string>{"BeforeClick", "Click 1"}));
    EXPECT_EQ(Selected(f), 1);
    EXPECT_EQ(f.ActiveControl(), &f.TabStrips[0]);

    // A click beside the tabs raises no Click.
    Events().clear();
    QWidget* strip = qtview::WidgetOf(f.TabStrips[0]);
    // Sent straight to the strip's own widget, so the page lying over its middle doesn't take the
    // click.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() / 2, strip->height() / 2));
    EXPECT_EQ(Events(), (std::vector<std::string>{"MouseUp"}));
}

TEST_F(TabStripViewTest, ModelGeometryIsWhatIsShown) {
    auto& f = Show();
    QTabBar* bar = Bar(f);
    ASSERT_NE(bar, nullptr);
    QWidget* strip = qtview::WidgetOf(f.TabStrips[0]);
    ui::TabStrip& s = f.TabStrips[0];
    for (int i = 0; i < bar->count(); ++i) {
        // The tab a person sees at a point is the model's tab there.
        const QPoint p = bar->mapTo(strip, bar->tabRect(i).center());
        ui::Tab* hit = s.HitTest(static_cast<float>(p.x() * 15), static_cast<float>(p.y() * 15));
        ASSERT_NE(hit, nullptr) << i;
        EXPECT_EQ(hit->Index(), i + 1);
        EXPECT_EQ(bar->tabRect(i).width() * 15, s.Tabs(i + 1).Width());
    }
    // The pane starts where the model's tab row ends; the pages lie above the strip.
    EXPECT_EQ(bar->geometry().bottom() + 1, s.TabRowTwips() / 15);
    QWidget* page = qtview::WidgetOf(f.Frames[0]);
    // geometry() is in the parent's coordinates and childAt below takes those of the form's client
    // area, so this relies on the frame being a direct child of that area.
    const QPoint inPage = page->geometry().center();
    QWidget* top = qtview::ClientOf(f)->childAt(inPage);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == page || page->isAncestorOf(top));

    f.TabStrips[0].SelectedItem = f.TabStrips[0].Tabs(2);
    Pump();
    ASSERT_TRUE(qtview::SaveScreenshot(f, ScreenshotPath("tab_strip")));
}

}  // namespace
}  // namespace qttest
