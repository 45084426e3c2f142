// The Real-time Database as a person sets it up in the tree layout: the
// demo's definition undone, an empty GEM database added, then an event source
// of a type that asks for real-time alerting added to a machine, which leads
// to the Real Time Alert Definition Wizard; the new database becomes the
// Real-time Database with a flush schedule and shows as one in the Database View.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "Journey.h"
#include "alerts/frmRTAWizard.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "databases/frmAddGemDb.h"
#include "eventsources/frmAddPlatform.h"
#include "eventsources/frmPlatformProperties.h"

namespace journey {
namespace {

class RealTimeDatabase : public Journey {
  protected:
    static bool AuditWindowUp() {
        return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().Visible() &&
               ui::Screen().ActiveForm() == &frmMDIAuditSystem::instance();
    }
    static QTreeWidget* Tree(int index) {
        return qobject_cast<QTreeWidget*>(qtview::WidgetOf(frmMDIAuditSystem::instance().TreeViews[index]));
    }
    static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text) {
        if (!tree) return nullptr;
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the node's label; the focus goes to the tree.
    static void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        if (!tree->window()->isActiveWindow()) {
            tree->window()->activateWindow();
            PumpUntil([&] { return tree->window()->isActiveWindow(); });
        }
        QRect rect = tree->visualItemRect(node);
        rect.setWidth(std::min(rect.width(), 40));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        Pump();
    }
};

TEST_F(RealTimeDatabase, UndoneThenMadeOfANewGemDatabaseWhenASourceAsksForIt) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    // The tree layout starts on its navigation pane: the person opens the window from it.
    if (!AuditWindowUp()) {
        auto* nav = qobject_cast<QTreeWidget*>(qtview::WidgetOf(frame.TreeViews[0]));
        ASSERT_NE(nav, nullptr);
        const auto found =
            nav->findItems(QStringLiteral("System/Audit"), Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << "no System/Audit node to open";
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(found.last()).center());
        Pump();
        Press(Qt::Key_Return);
    }
    ASSERT_TRUE(PumpUntil(AuditWindowUp)) << "the System Audit window did not open";

    // The demo's Real-time Database undefined, as Undo Real-time Database
    // Definition leaves it (the Tools entry stays disabled in the System
    // Audit window); View > Refresh shows it a GEM database again.
    PublicsVrdgui::Application->Databases()->Item("RealTime")->SetRealTimeDatabase(1);
    ClickNode(Tree(frmMDIAuditSystem::TreeAudit), Node(Tree(frmMDIAuditSystem::TreeAudit), "RealTime"));
    ASSERT_TRUE(Menu("&View", " &Refresh"));
    EXPECT_EQ(Store()->Databases()->Item("RealTime")->DatabaseType(), vrdeng50::dbtGem);

    // The audit tree's root; Audit > Add GEM Database...: the name and the size, OK.
    ClickNode(Tree(frmMDIAuditSystem::TreeAudit), Tree(frmMDIAuditSystem::TreeAudit)->topLevelItem(0));
    auto add = OnModal("frmAddGemDb", [](ui::Form& form) {
        auto& d = static_cast<frmAddGemDb&>(form);
        qtconsole::TypeInto(WidgetAs<QLineEdit>(d.Texts[frmAddGemDb::TextName]), QStringLiteral("GEMRT"));
        qtconsole::TypeInto(WidgetAs<QLineEdit>(d.Texts[frmAddGemDb::TextSize]), QStringLiteral("10"));
        Click(WidgetAs<QPushButton>(d.Commands[frmAddGemDb::CommandOK]));
    });
    ASSERT_TRUE(Menu("&Audit", "&Add GEM Database..."));
    EXPECT_TRUE(add->Done());
    ASSERT_NE(Store()->Databases()->Item("GEMRT"), nullptr);

    // VORLANE01 in the system tree; System > Add > Event Source...: the last
    // type (Novell), OK; its properties, OK; then the wizard.
    ClickNode(Tree(frmMDIAuditSystem::TreeSystem), Node(Tree(frmMDIAuditSystem::TreeSystem), "VORLANE01"));
    std::unique_ptr<ModalDriver> wizard;
    bool wizardFocused = false, flushEdited = false;
    QString exclusive, finished;
    auto wizardSteps = [&](ui::Form& form) {
        auto& w = static_cast<frmRTAWizard&>(form);
        wizardFocused = PumpUntil([&] { return FocusIn(w); });
        auto* list = WidgetAs<QListWidget>(w.Lists[frmRTAWizard::ListDatabases]);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "GEMRT");
        // The database ticked from the keyboard, the flush schedule through its editor.
        Press(Qt::Key_Home);
        Press(Qt::Key_Space);
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        auto editor = OnModal("frmSchedule", [&](ui::Form& e) {
            flushEdited = PumpUntil([&] { return FocusIn(e); });
            Press(Qt::Key_Return);  // OK: the editor's first schedule
        });
        Press(Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(PumpUntil([&] { return editor->Done(); })) << "no flush schedule editor";
        // Next (the focus stays on the schedule's button): the database is
        // the Real-time Database from now on; Yes; the last note.
        auto yes = OnMessageBox([&](QMessageBox& box) {
            exclusive = box.text();
            Press(Qt::Key_Return);
        });
        // The note comes once the question's box is gone.
        When note([&] { return yes->Done() && qtconsole::MessageBoxUp(); },
                  [&] {
                      finished = qtconsole::MessageBoxUp()->text();
                      Press(Qt::Key_Return);
                  });
        Click(WidgetAs<QPushButton>(w.Commands[frmRTAWizard::CommandNext]));
        EXPECT_TRUE(PumpUntil([&] { return yes->Done(); })) << "Next asked nothing";
        EXPECT_TRUE(PumpUntil([&] { return note.Done(); })) << "no note at the end";
    };
    auto addSource = OnModal("frmAddPlatform", [&](ui::Form& form) {
        ASSERT_TRUE(PumpUntil([&] { return FocusIn(form); })) << "the dialog has no focus";
        Press(Qt::Key_End);  // the type box has the focus: its last entry
        EXPECT_EQ(static_cast<frmAddPlatform&>(form).Combos[frmAddPlatform::ComboType].Text(), "Novell");
        auto properties = OnModal("frmPlatformProperties", [&](ui::Form& p) {
            ASSERT_TRUE(PumpUntil([&] { return FocusIn(p); })) << "the properties have no focus";
            wizard = OnModal("frmRTAWizard", wizardSteps);
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        EXPECT_TRUE(PumpUntil([&] { return properties->Done(); })) << "no properties dialog";
    });
    ASSERT_TRUE(Menu({"&System", "A&dd", "&Event Source..."}));
    EXPECT_TRUE(addSource->Done());
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return wizard->Done(); })) << "the wizard did not come";
    EXPECT_TRUE(wizardFocused) << "the wizard came up without the focus";
    EXPECT_TRUE(flushEdited);
    EXPECT_NE(exclusive.indexOf("GEMRT"), -1) << exclusive.toStdString();
    EXPECT_FALSE(finished.isEmpty());

    // The Database View shows GEMRT as the Real-time Database; the server holds it with the schedule.
    auto gemrt = PublicsVrdgui::Application->Databases()->Item("GEMRT");
    ASSERT_NE(gemrt, nullptr);
    EXPECT_EQ(gemrt->DatabaseType(), vrdeng50::dbtRealTime);
    QTreeWidget* audit = Tree(frmMDIAuditSystem::TreeAudit);
    EXPECT_TRUE(PumpUntil([&] { return Node(audit, "GEMRT") != nullptr; }));
    ui::Node* shown = nullptr;
    auto& nodes = frmMDIAuditSystem::instance().TreeViews[frmMDIAuditSystem::TreeAudit].Nodes;
    for (int32_t i = 1; i <= nodes.Count(); ++i)
        if (nodes(i).Text() == "GEMRT") shown = &nodes(i);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Image().ToLong(), PublicsVrdgui::GetDatabaseImageIndex(gemrt));
    auto store = Store();
    auto stored = store->Databases()->Item("GEMRT");
    EXPECT_EQ(stored->DatabaseType(), vrdeng50::dbtRealTime);
    EXPECT_FALSE(stored->FlushSchedule()->IsNever());
    bool novell = false;
    for (auto& s : store->GetAgentByName("VORLANE01")->LogPlatformInstances()->Items())
        novell = novell || s->ActivePlatformName() == "Novell";
    EXPECT_TRUE(novell);
    EXPECT_TRUE(PublicsVrdgui::Application->ErrorLog().empty());
}

}  // namespace
}  // namespace journey
