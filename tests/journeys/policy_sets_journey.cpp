// An administrator manages the sets and platforms of "Draft" in its editor:
// a new set named as it is made, a new platform, the set deleted again; opens
// "Default", checks its references, finds the save refused while a group
// names a deleted one, undoes that, saves another change, and closes the
// window over a change not saved, answering No to its question.
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTreeWidget>

#include "PolicyJourney.h"
#include "contracts/Policies.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "qt/QtAccess.h"

namespace journey {
namespace {

class PolicySets : public Journey {
  protected:
    std::shared_ptr<vrdeng50::clsPolicy> StoredDraft() {
        store_ = Store();
        return store_->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    }
    std::vector<std::string> StoredSetNames() {
        std::vector<std::string> names;
        for (auto& s : StoredDraft()->GroupDefSets()->Items()) names.push_back(s->Name());
        return names;
    }
    // The group names of the stored "Default", every category.
    std::vector<std::string> StoredGroups() {
        std::vector<std::string> names;
        for (auto& s : StoredDraft()->GroupDefSets()->Items())
            if (s->Name() == "Default")
                for (int32_t c = 1; c <= 5; ++c)
                    for (auto& g : s->GroupDefs(c)->Items()) names.push_back(g->Name());
        return names;
    }
    static bool Holds(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The message box's text, answered from the keyboard.
    std::unique_ptr<When> Answer(std::string& text, int key,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return OnMessageBox([&text, key, modifiers](QMessageBox& box) {
            text = box.text().toStdString();
            Press(key, modifiers);
        });
    }
    // The group's node in the grouping tree, its category opened, selected and deleted with Edit > Delete.
    void DeleteGroup(QTreeWidget* grouping, const QString& text) {
        ActiveWindow();
        QTreeWidgetItem* group = nullptr;
        for (int i = 0; i < 40 && !group; ++i) {
            group = Item(grouping, text);
            if (!group) {
                // The categories fill as they are opened.
                for (QTreeWidgetItem* it : grouping->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
                    if (it->parent() && !it->parent()->parent() && !it->isExpanded()) {
                        ClickItem(grouping, it);
                        Press(Qt::Key_Right);
                        Pump();
                        break;
                    }
            }
        }
        ASSERT_NE(group, nullptr) << text.toStdString();
        // The view may rebuild its items after an expansion: a person clicks again
        // when the first click went to the row as it was.
        bool selected = false;
        for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
            ActiveWindow();
            Pump();
            QTreeWidgetItem* now = Item(grouping, text);
            if (now) ClickItem(grouping, now);
            selected = PumpUntil([&] {
                QTreeWidgetItem* shown = Item(grouping, text);
                return shown && shown->isSelected();
            });
        }
        ASSERT_TRUE(selected) << text.toStdString() << " not selected";
        ASSERT_TRUE(Menu("&Edit", " &Delete"));
        EXPECT_TRUE(PumpUntil([&] { return Item(grouping, text) == nullptr; })) << text.toStdString();
    }
    std::shared_ptr<vrdeng50::clsApplication> store_;
};

TEST_F(PolicySets, ManagesSetsAndPlatformsChecksReferencesSavesAndIsAskedAtTheClose) {
    UseClassicLayout();
    frmMain& frame = LogOn();
    auto* nav = WidgetAs<QTreeWidget>(frame.TreeViews[0]);
    ASSERT_NE(nav, nullptr);
    QTreeWidgetItem* draftItem = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (draftItem = Item(nav, "Draft")) != nullptr; }));
    ClickItem(nav, draftItem);
    QTest::mouseDClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(draftItem).center());
    frmMDIGroupingPolicy* w = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (w = ShownEditor()) != nullptr; }));
    auto* policyTree = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreePolicy]);
    auto* grouping = WidgetAs<QTreeWidget>(w->TreeViews[frmMDIGroupingPolicy::TreeGrouping]);
    ASSERT_NE(policyTree, nullptr);
    ASSERT_NE(grouping, nullptr);

    // A new set, named as it appears.
    ClickItem(policyTree, Item(policyTree, "Draft"));
    ASSERT_TRUE(Menu("&Policy", "New &Group Definition Set"));
    ActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return w->TreeViews[frmMDIGroupingPolicy::TreePolicy].EditingNode(); }));
    // The label's editor opens in the tree; a click puts the cursor in it.
    QLineEdit* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = policyTree->findChild<QLineEdit*>();
        return box && box->isVisible();
    }));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == box; }));
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("Nightly");
    Press(Qt::Key_Return);
    EXPECT_TRUE(PumpUntil([&] { return Item(policyTree, "Nightly") != nullptr; }));
    EXPECT_TRUE(Holds(StoredSetNames(), "Nightly"));

    // A new platform of the first type offered.
    ClickItem(policyTree, Item(policyTree, "Draft"));
    auto dialog = OnModal("frmNewPolicyPlatform", [](ui::Form&) { Press(Qt::Key_Return); });
    ASSERT_TRUE(Menu("&Policy", "New &Platform"));
    EXPECT_TRUE(PumpUntil([&] { return dialog->Done(); }));
    ActiveWindow();
    EXPECT_TRUE(PumpUntil([&] { return StoredDraft()->Platforms()->Count() == 2; }));

    // The new set deleted again, after the question.
    ClickItem(policyTree, Item(policyTree, "Nightly"));
    std::string asked;
    auto yes = Answer(asked, Qt::Key_Y);
    ASSERT_TRUE(Menu("&Policy", "&Delete"));
    EXPECT_TRUE(PumpUntil([&] { return yes->Done(); }));
    ActiveWindow();
    EXPECT_EQ(asked, "Grouping data will be irretrievably lost. Continue?");
    EXPECT_TRUE(PumpUntil([&] { return Item(policyTree, "Nightly") == nullptr; }));
    EXPECT_FALSE(Holds(StoredSetNames(), "Nightly"));

    // "Default" opened and its references checked.
    ClickItem(policyTree, Item(policyTree, "Default"));
    ASSERT_TRUE(Menu("&Policy", "&Open"));
    ASSERT_TRUE(PumpUntil([&] { return Item(grouping, "Default") != nullptr; }));
    ClickItem(grouping, Item(grouping, "Default"));
    std::string checked;
    auto ok = Answer(checked, Qt::Key_Return);
    ASSERT_TRUE(Menu("&Grouping", "Chec&k References"));
    EXPECT_TRUE(PumpUntil([&] { return ok->Done(); }));
    ActiveWindow();
    EXPECT_EQ(checked, "Reference Check finished, no errors found.");

    // A group another one names is deleted: the save is refused and the store keeps it.
    DeleteGroup(grouping, "Finance machines (60)");
    std::string refused;
    auto error = Answer(refused, Qt::Key_Return);
    ASSERT_TRUE(Menu("&Policy", "&Save"));
    EXPECT_TRUE(PumpUntil([&] { return error->Done(); }));
    ActiveWindow();
    EXPECT_NE(refused.find("Where group 'Finance servers' refers to non-existing group 'Finance machines"),
              std::string::npos)
        << refused;
    EXPECT_TRUE(Holds(StoredGroups(), "Finance machines"));
    EXPECT_TRUE(w->GroupingModified());

    // Undone, another group deleted and saved.
    ClickItem(grouping, Item(grouping, "Default"));
    ASSERT_TRUE(Menu("&Edit", " &Undo"));
    EXPECT_TRUE(PumpUntil([&] { return Item(grouping, "Finance machines (60)") != nullptr; }));
    DeleteGroup(grouping, "Office hours (40)");
    ASSERT_TRUE(Menu("&Policy", "&Save"));
    EXPECT_TRUE(PumpUntil([&] { return !Holds(StoredGroups(), "Office hours"); }));
    EXPECT_TRUE(Holds(StoredGroups(), "Finance machines"));

    // One more change, and the close asks: No drops it.
    DeleteGroup(grouping, "Failures (50)");
    std::string atClose;
    auto no = Answer(atClose, Qt::Key_N);
    auto* sub = qobject_cast<QMdiSubWindow*>(qtview::WindowOf(*w));
    ASSERT_NE(sub, nullptr);
    ClickCloseButton(sub);
    EXPECT_TRUE(PumpUntil([&] { return no->Done(); }));
    ActiveWindow();
    EXPECT_EQ(atClose, "Save changes to Group Definition Set 'Default'?");
    EXPECT_TRUE(PumpUntil([&] { return ShownEditor() == nullptr; }));
    EXPECT_TRUE(Holds(StoredGroups(), "Failures"));
}

}  // namespace
}  // namespace journey
