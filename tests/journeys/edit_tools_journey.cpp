// A command on a toolbar and in a menu is one command: what the Edit menu
// offers, the toolbars offer. Tools without an action are
// disabled with their menu entries.
#include <QTableView>
#include <QToolBar>

#include "Journey.h"
#include "audit/frmMDIAuditSystem.h"

namespace journey {
namespace {

class EditTools : public Journey {
  protected:
    // The menu of that title opened from the keyboard (Alt and its accelerator,
    // then Right into each submenu named); what its entries offer, by caption.
    std::map<QString, bool> Offered(const QString& title, const std::vector<QString>& submenus = {}) {
        std::map<QString, bool> entries;
        When open([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [&] {
                      for (const QString& sub : submenus) {
                          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                          for (int n = 0; menu && n <= menu->actions().size(); ++n) {
                              if (menu->activeAction() && Shown(menu->activeAction()->text()) == sub) break;
                              QTest::keyClick(menu, Qt::Key_Down);
                          }
                          QTest::keyClick(menu, Qt::Key_Right);
                          PumpUntil([&] { return QApplication::activePopupWidget() != menu; });
                      }
                      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                          for (QAction* a : menu->actions())
                              if (!a->isSeparator() && a->isVisible())
                                  entries[Shown(a->text())] = a->isEnabled();
                      for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
                          QApplication::activePopupWidget()->close();
                  });
        // As a person waits for the menu's title to show (the bars are rebuilt after a logon).
        PumpUntil([&] { return MenuTitleShown(title); });
        QWidget* target = KeyTarget();
        if (!target) {
            ADD_FAILURE() << "nothing takes keys";
            return entries;
        }
        QTest::keyClick(target, static_cast<Qt::Key>(AcceleratorKey(title)), Qt::AltModifier);
        PumpUntil([&] { return open.Done() && !QApplication::activePopupWidget(); });
        return entries;
    }
    // The button of the tool on the frame's edit toolbars.
    static QAction* ToolButton(const char* id) {
        QWidget* main = qtview::WindowOf(frmMain::instance());
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            if (bar->objectName() == "EditSimple" || bar->objectName() == "EditExtensions")
                for (QAction* a : bar->actions())
                    if (a->objectName() == id) return a;
        return nullptr;
    }
    void ExpectTheyAgree(const char* when) {
        SCOPED_TRACE(when);
        const auto edit = Offered("&Edit");
        struct Tool {
            const char* id;
            QString entry;
        };
        for (const Tool& t : {Tool{"ID_EDIT_CUT", "Cut"}, Tool{"ID_EDIT_COPY", "Copy"},
                              Tool{"ID_EDIT_PASTE", "Paste"}, Tool{"ID_EDIT_FIND", "Find"}}) {
            SCOPED_TRACE(t.id);
            ASSERT_TRUE(edit.count(t.entry)) << "no Edit entry " << t.entry.toStdString();
            QAction* button = ToolButton(t.id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), edit.at(t.entry));
        }
    }
};

TEST_F(EditTools, TheToolbarsOfferWhatTheEditMenuOffers) {
    LogOn();
    ASSERT_TRUE(Menu("&View", "&Machine View"));
    ASSERT_TRUE(PumpUntil([] {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded() &&
               frmMDIAuditSystem::instance().View() == frmMDIAuditSystem::kMachineView;
    }));
    ExpectTheyAgree("in the Machine View");

    // A machine picked: Copy may apply now, in both places alike.
    ui::VSFlexGrid& grid = frmMDIAuditSystem::instance().GridViews[frmMDIAuditSystem::kMachineView];
    auto* table = WidgetAs<QTableView>(grid);
    ASSERT_NE(table, nullptr);
    const QModelIndex machine = table->model()->index(0, 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(machine).center());
    Pump();
    ExpectTheyAgree("with a machine picked");
    EXPECT_NE(Store()->AgentsRoot(), nullptr);
}

// View > Toolbars: Customize... opens the customizing dialog, View has no action.
TEST_F(EditTools, TheToolbarsMenuOffersWhatActs) {
    LogOn();
    const auto toolbars = Offered("&View", {"Toolbars"});
    ASSERT_FALSE(toolbars.empty());
    EXPECT_TRUE(toolbars.at("Customize..."));
    EXPECT_FALSE(toolbars.at("View"));
    EXPECT_TRUE(toolbars.at("Main"));
}

}  // namespace
}  // namespace journey
