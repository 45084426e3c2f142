// The menus follow the active window, and every built command is reached from
// them: Tools > Define Vexil Browser Url... after a logoff and logon with the
// Policies window on top; Policy > Open by the keyboard from the Policies
// window; Add > Real-time Event Source through its wizard to Finish, and Tools >
// Undo Real-time Database Definition, from the Machine View.
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "alerts/frmAddRealTimeAlertSource.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "reporting/frmGetUrl.h"

namespace journey {
namespace {

class MenuStates : public Journey {
  protected:
    // View > Policies: the Policy Explorer shown, active, its tree with the focus.
    static frame::IPolicyExplorerWindow* Policies() {
        frame::IPolicyExplorerWindow* explorer = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            explorer = frame::FirstLoaded<frame::IPolicyExplorerWindow>();
            return explorer && explorer->Window().Visible() &&
                   ui::Screen().ActiveForm() == &explorer->Window() && FocusIn(explorer->Window());
        }));
        return explorer;
    }
    static bool LoggedOn() { return PublicsVrdgui::Application && PublicsVrdgui::Application->LoggedOn(); }
    // A click on the frame's title: its window active, as the desktop makes it.
    static void ClickFrame(frmMain& frame) {
        QWidget* window = qtview::WindowOf(frame);
        if (!window->isActiveWindow()) window->activateWindow();
        PumpUntil([&] { return window->isActiveWindow(); });
    }
};

TEST_F(MenuStates, ToolsDefinesTheBrowserUrlAfterALogoffAndLogon) {
    frmMain& frame = LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    ASSERT_NE(Policies(), nullptr);
    ClickFrame(frame);
    ASSERT_TRUE(Menu("&File", "Logo&ff"));
    ASSERT_TRUE(PumpUntil([] { return !LoggedOn(); }));
    ClickFrame(frame);
    auto logon = OnModal("frmLogon", [this](ui::Form&) {
        Type(QStringLiteral("qorroot"));
        Press(Qt::Key_Tab);
        Type(QString::fromStdString(password_));
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&File", "&Logon..."));
    EXPECT_TRUE(logon->Done());
    ASSERT_TRUE(PumpUntil([] { return LoggedOn(); }));
    // The Policies window is back on top; its Policy menu is the active one's.
    ASSERT_NE(Policies(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return MenuTitleShown(QStringLiteral("&Policy")); }));

    auto dialog = OnModal("frmGetUrl", [](ui::Form&) {
        Type("https://vexil.example/after-logon");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&Tools", "Define Vexil Browser &Url..."));
    EXPECT_TRUE(dialog->Done());
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    auto key = machine.OpenKey(frmGetUrl::kProductKey, os::KEY_READ);
    ASSERT_NE(key->Handle(), 0u);
    EXPECT_EQ(key->Value("url").ToString(), "https://vexil.example/after-logon");
}

TEST_F(MenuStates, PolicyOpenByTheKeyboardFromThePoliciesWindow) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "Po&licies"));
    frame::IPolicyExplorerWindow* explorer = Policies();
    ASSERT_NE(explorer, nullptr);
    // Policies, Committed, Work: Work opened by Right, its first policy below it.
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    ASSERT_TRUE(PumpUntil([&] {
        auto* tree = qobject_cast<QTreeWidget*>(QApplication::focusWidget());
        return tree && tree->currentItem() && tree->currentItem()->text(0) == QStringLiteral("Draft");
    }));
    ASSERT_TRUE(Menu("&Policy", "&Open"));
    EXPECT_TRUE(PumpUntil([] { return EditorOn("Draft") != nullptr; }));
}

TEST_F(MenuStates, AddARealTimeEventSourceAndUndoTheRealTimeDatabaseFromTheMenus) {
    LogOn();
    ASSERT_TRUE(PumpUntil([] {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
               frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
    }));
    auto& audit = frmMDIAuditSystem::instance();
    ui::VSFlexGrid& grid = audit.GridViews[frmMDIAuditSystem::kMachineView];
    const int32_t row = grid.FindRow("VORLANE01", -1, 1);
    ASSERT_GT(row, 0);
    auto* table = WidgetAs<QTableView>(grid);
    ASSERT_NE(table, nullptr);
    const QModelIndex cell = table->model()->index(row - grid.FixedRows(), 1);
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    Pump();

    // The wizard walked by Enter (Next, Finish on the last page) from its welcome to its end.
    using W = frmAddRealTimeAlertSource;
    std::vector<int> pages;
    auto wizard = OnModal(
        "frmAddRealTimeAlertSource",
        [&](ui::Form& f) {
            auto& w = static_cast<W&>(f);
            for (int step = 0; step < 12 && w.IsLoaded(); ++step) {
                for (int i = 0; i < 10 && !core::HourglassStack().empty(); ++i)
                    PumpUntil([&] { return core::HourglassStack().empty(); });
                if (!w.IsLoaded()) break;
                pages.push_back(w.m_CurrentPage);
                if (w.m_CurrentPage == W::PageFailure) ADD_FAILURE() << w.m_FailureText;
                const int page = w.m_CurrentPage;
                Press(Qt::Key_Return);
                for (int i = 0; i < 5 && w.IsLoaded() && w.m_CurrentPage == page; ++i)
                    PumpUntil([&] { return !w.IsLoaded() || w.m_CurrentPage != page; });
                if (w.IsLoaded() && w.m_CurrentPage == page) {
                    ADD_FAILURE() << "Enter did not leave page " << page;
                    Click(WidgetAs<QPushButton>(w.Commands[W::CommandCancel]));
                    break;
                }
            }
        },
        60000);
    const int32_t sources = Store()->GetAgentByName("VORLANE01")->LogPlatformInstances()->Count();
    ASSERT_TRUE(Menu({"&System", "A&dd", "Real-time Event Source..."}));
    for (int i = 0; i < 30 && !wizard->Done(); ++i) PumpUntil([&] { return wizard->Done(); });
    EXPECT_TRUE(wizard->Done());
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), W::PageCompletion);
    auto store = Store();
    EXPECT_EQ(store->GetAgentByName("VORLANE01")->LogPlatformInstances()->Count(), sources + 1);

    // Tools > Undo Real-time Database Definition: Yes, then the note.
    std::vector<QString> said;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QMessageBox* m = qtconsole::MessageBoxUp()) {
            said.push_back(m->text());
            QAbstractButton* yes = ButtonIn(m, "&Yes");
            Click(yes ? yes : ButtonIn(m, "OK"));
        }
    });
    answer.start();
    ASSERT_TRUE(Menu("&Tools", "Undo &Real-time Database Definition"));
    EXPECT_TRUE(PumpUntil([&] { return said.size() >= 2; }));
    answer.stop();
    EXPECT_EQ(Store()->Databases()->Item("RealTime")->DatabaseType(), vrdeng50::dbtGem);
}

}  // namespace
}  // namespace journey
