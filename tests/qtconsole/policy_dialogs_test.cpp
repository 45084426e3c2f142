// The policy dialogs on the desktop, on the demo store: New Policy with its
// list of policies to copy, New Platform, Import Group Definition Set named
// from a browsed file, and Import policy rules; Edit Rule and Edit Group over
// "Draft"'s editor; each saved as a screenshot.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "ConsoleSession.h"
#include "core/PolicyPublic.h"
#include "core/clsTreeEx.h"
#include "policies/frmEditGroup.h"
#include "policies/frmEditRule.h"
#include "policies/frmImportGroupDefSet.h"
#include "policies/frmImportWizardPolicy.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "policies/frmNewPolicy.h"
#include "policies/frmNewPolicyPlatform.h"

namespace qtconsole {
namespace {

using qttest::ActiveModal;
using qttest::Box;
using qttest::Button;
using qttest::Pump;
using qttest::Radio;
using qttest::WidgetAs;

// Fixture for the tests below. Each test sets the inputs of a form's shared instance, hands it to
// Open, works the real widgets while the form is up, and reads the results from the same instance
// once it has closed. GoogleTest builds a new fixture for each test, so each starts and logs on
// its own console.
class PolicyDialogsDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = &console_.StartAndLogOn();
        app_ = PublicsVrdgui::Application;
    }
    // An editor with changes asks to save them as it closes: not here.
    void TearDown() override {
        // Tests that never call OpenDraftEditor leave editor_ null, so there is nothing to close.
        if (!editor_ || !editor_->IsLoaded()) return;
        // Set up before Unload, because the question comes up inside that call and has to be
        // answered there. No discards the changes and lets the window close.
        When dontSave([] { return MessageBoxUp() != nullptr; },
                      [] { Click(MessageBoxUp()->button(QMessageBox::No)); });
        editor_->Unload();
        EXPECT_FALSE(editor_->IsLoaded());
    }
    // Runs a form modally and calls inside while it is up. The watcher has to exist before Show,
    // since a modal Show returns only after the form closes. So inside must end by closing the
    // form, through OK, Escape or its window. The two checks afterwards prove that inside ran and
    // that the form was unloaded.
    template <class F>
    void Open(F& dialog, const std::function<void(F&)>& inside) {
        When up([] { return ModalUp<F>(); }, [&] { inside(dialog); });
        dialog.Show(ui::vbModal, frame_);
        EXPECT_TRUE(up.Done());
        EXPECT_FALSE(dialog.IsLoaded());
    }
    // Looks the policy up by name on each call; the fixture keeps no copy of the pointer.
    std::shared_ptr<vrdeng50::clsPolicy> Draft() {
        return app_->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    }
    // Chooses the file in the file dialog that comes up next.
    static std::unique_ptr<When> ChooseFile(const QString& path, QString* title = nullptr) {
        // Handed back on the heap so that the watcher outlives this function: the caller keeps it
        // until the file dialog has come and gone. The path is captured by value for the same
        // reason. The title is written through a pointer, so that string must live as long as the
        // watcher.
        return std::make_unique<When>([] { return ActiveModal<QFileDialog>() != nullptr; },
                                      [path, title] {
                                          auto* d = ActiveModal<QFileDialog>();
                                          if (title) *title = d->windowTitle();
                                          d->selectFile(path);
                                          // QFileDialog declares accept() protected, while in
                                          // QDialog it is public. The call is virtual, so the file
                                          // dialog's own version still runs.
                                          static_cast<QDialog*>(d)->accept();
                                      });
    }

    // Fails if the file can't be opened or if nothing is written, so an empty text counts as a
    // failure too. The QFile closes as it leaves scope, so the content is on disk before a dialog
    // is pointed at it.
    static bool Write(const QString& path, const char* text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
    }
    // "Draft"'s editor window, shown in the frame.
    frmMDIGroupingPolicy& OpenDraftEditor() {
        // Kept in the fixture so that TearDown can close it. Call this once per test: a second
        // call would replace the pointer, and TearDown would close just the later window.
        editor_ = ui::New<frmMDIGroupingPolicy>();
        editor_->SetPolicy(Draft());
        editor_->Show();
        Pump();
        return *editor_;
    }
    // The text boxes a person sees in the form's window.
    static int VisibleBoxes(ui::Form& f) {
        int n = 0;
        // The search goes through all levels of child widgets, and isVisible() is false when a
        // parent is hidden, so a box inside a hidden container is not counted.
        for (QLineEdit* box : qtview::WindowOf(f)->findChildren<QLineEdit*>())
            if (box->isVisible()) ++n;
        return n;
    }

    // Declared first, so destroyed last: the editor and application pointers below are released
    // while the console still exists.
    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsApplication> app_;
    std::shared_ptr<frmMDIGroupingPolicy> editor_;
};

TEST_F(PolicyDialogsDesktop, NewPolicyDuplicatedFromTheDraft) {
    // Collections here count from 1, so this is the first committed policy.
    auto committed = app_->PolicySection(vrdeng50::pstCommitted)->Item(1);
    auto& d = frmNewPolicy::instance();
    Open<frmNewPolicy>(d, [&](frmNewPolicy& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "New Policy");
        // Empty is the choice on opening, so the test has to switch to Duplicate before it picks
        // from the list.
        EXPECT_TRUE(Radio(f.Options[frmNewPolicy::OptionEmpty])->isChecked());
        Click(Radio(f.Options[frmNewPolicy::OptionDuplicate]));
        auto* list = WidgetAs<QListWidget>(f.Lists[frmNewPolicy::ListPolicies]);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text().toStdString(), PolicyDisplayText(*committed) + " (Committed)");
        EXPECT_EQ(list->item(1)->text(), "Draft (Work)");
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        Pump();
        // Picking a policy moves the focus to the name box, ready for typing.
        EXPECT_EQ(QApplication::focusWidget(), Box(f.Texts[frmNewPolicy::TextName]));
        // The percent sign is refused as it is typed, while the space stays: "Draft copy%" becomes
        // "Draft copy".
        TypeInto(Box(f.Texts[frmNewPolicy::TextName]), "Draft copy%");
        EXPECT_EQ(Box(f.Texts[frmNewPolicy::TextName])->text(), "Draft copy");
        EXPECT_TRUE(SaveScreenshot(f, "new_policy_duplicate"));
        Click(Button(f.Commands[frmNewPolicy::CommandOK]));
    });
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.NewPolicyName(), "Draft copy");
    ASSERT_NE(d.DuplicatePolicy(), nullptr);
    EXPECT_EQ(d.DuplicatePolicy()->Name(), "Draft");
}

TEST_F(PolicyDialogsDesktop, NewPlatformOffersTheTypesOfThePolicy) {
    auto types = Draft()->AvailablePlatformTypes();
    // Stops here on an empty list, as front() below needs at least one element.
    ASSERT_FALSE(types.empty());
    auto& d = frmNewPolicyPlatform::instance();
    d.Policy = Draft();
    Open<frmNewPolicyPlatform>(d, [&](frmNewPolicyPlatform& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "New Platform");
        auto* combo = WidgetAs<QComboBox>(f.Combos[frmNewPolicyPlatform::ComboTypes]);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), static_cast<int>(types.size()));
        EXPECT_EQ(combo->currentText().toStdString(), types.front());
        EXPECT_TRUE(SaveScreenshot(f, "new_platform"));
        Click(Button(f.Commands[frmNewPolicyPlatform::CommandOK]));
    });
    EXPECT_FALSE(d.Canceled());
    // The combo was left alone, so OK returns the type it had preselected, the first one.
    EXPECT_EQ(d.NewPlatform(), types.front());
}

TEST_F(PolicyDialogsDesktop, ImportAGroupDefinitionSetNamedFromABrowsedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Servers.grf");
    // One group in category 1, which the last check of this test expects to find under Who.
    ASSERT_TRUE(Write(path, R"({"format": "vorlane.groupdefset/1", "groups": [
        {"category": 1, "name": "AIX admins", "significance": 70,
         "conditions": [{"requirements": [{"type": 1, "field": 4, "value": "root"}]}]}]})"));
    auto draft = Draft();
    auto& d = frmImportGroupDefSet::instance();
    d.GroupDefSets = draft->GroupDefSets();
    Open<frmImportGroupDefSet>(d, [&](frmImportGroupDefSet& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Import Group Definition Set");
        QString title;
        // Set up before the click on Browse, so that it is already waiting when the file dialog
        // opens.
        auto choose = ChooseFile(path, &title);
        Click(Button(f.Commands[frmImportGroupDefSet::CommandBrowse]));
        // Waits for both: the file chosen, and the import form on top again. Checking the boxes
        // earlier could read them before the file dialog has handed over its result.
        EXPECT_TRUE(PumpUntil([&] { return choose->Done() && ModalUp<frmImportGroupDefSet>(); }));
        EXPECT_EQ(title, "Import Group Definition Set");
        EXPECT_EQ(Box(f.Texts[frmImportGroupDefSet::TextFile])->text(), path);
        // The name is proposed from the file name without its extension: "Servers.grf" gives
        // "Servers".
        EXPECT_EQ(Box(f.Texts[frmImportGroupDefSet::TextName])->text(), "Servers");
        EXPECT_TRUE(SaveScreenshot(f, "import_group_definition_set"));
        Click(Button(f.Commands[frmImportGroupDefSet::CommandOK]));
    });
    auto sets = draft->GroupDefSets();
    // The imported set is added at the end, and with counting from 1 its index equals Count().
    auto imported = sets->Item(sets->Count());
    EXPECT_EQ(imported->Name(), "Servers");
    EXPECT_EQ(imported->Who()->Count(), 1);
}

TEST_F(PolicyDialogsDesktop, ImportPolicyRulesFromABrowsedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wizard.pcy");
    ASSERT_TRUE(Write(path, "[rules]\n"));  // the dialog does not read it
    auto& d = frmImportWizardPolicy::instance();
    d.SetRulesType(false);
    Open<frmImportWizardPolicy>(d, [&](frmImportWizardPolicy& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Import policy rules");
        QString title;
        auto choose = ChooseFile(path, &title);
        Click(Button(f.Commands[frmImportWizardPolicy::CommandBrowse]));
        EXPECT_TRUE(PumpUntil([&] { return choose->Done() && ModalUp<frmImportWizardPolicy>(); }));
        EXPECT_EQ(title, "Open Policy Wizard File");
        EXPECT_EQ(Box(f.Texts[frmImportWizardPolicy::TextFile])->text(), path);
        // Once a file is chosen the focus goes to OK. This asks the form for its active control,
        // not Qt for its focus widget.
        EXPECT_EQ(f.ActiveControl(), &f.Commands[frmImportWizardPolicy::CommandOK]);
        EXPECT_TRUE(SaveScreenshot(f, "import_policy_rules"));
        Click(Button(f.Commands[frmImportWizardPolicy::CommandOK]));
    });
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.FileName(), path.toStdString());

    // Closed through its window frame: counted as Cancel, the file name kept.
    Open<frmImportWizardPolicy>(d, [&](frmImportWizardPolicy& f) {
        // The same form instance is shown a second time, and the path survived the unload in
        // between.
        EXPECT_EQ(Box(f.Texts[frmImportWizardPolicy::TextFile])->text(), path);
        qtview::WindowOf(f)->close();
        Pump();
    });
    // The first run left this false, so closing the window must have set it.
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.FileName(), path.toStdString());
}

TEST_F(PolicyDialogsDesktop, EditRuleOnAnAttentionRule) {
    frmMDIGroupingPolicy& editor = OpenDraftEditor();
    auto rule = Draft()->EventRuleSet()->AttentionRules()->Item(1);
    // A copy taken before the edit, to show later that saving left the untouched Who field as it
    // was.
    const std::string who = rule->Field(1);
    auto& d = frmEditRule::instance();
    // The form is a shared instance, so all four inputs are set before it is shown. A StartField
    // of 0 puts the focus in the Who box.
    d.Rule = rule;
    d.IsNewRule = false;
    d.GroupingPolicy = &editor;
    d.StartField = 0;
    Open<frmEditRule>(d, [&](frmEditRule& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Edit Rule");
        // Two more than a policy rule shows, where the severity and ID boxes are hidden.
        EXPECT_EQ(VisibleBoxes(f), 10);
        for (int i = 0; i <= frmEditRule::TextDescription; ++i) {
            QWidget* icon = WidgetAs<QWidget>(f.Pictures[i]);
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(icon->isVisible()) << i;
        }
        EXPECT_EQ(QApplication::focusWidget(), Box(f.Texts[frmEditRule::TextWho]));
        EXPECT_EQ(Box(f.Texts[frmEditRule::TextWho])->text().toStdString(), who);
        EXPECT_EQ(Box(f.Texts[frmEditRule::TextSeverity])->text(), "70");
        // The asterisk is refused as it is typed, so "a*" leaves "a", which is also what the rule
        // holds in field 7 after OK.
        TypeInto(Box(f.Texts[frmEditRule::TextWhereTo]), "a*");
        EXPECT_EQ(Box(f.Texts[frmEditRule::TextWhereTo])->text(), "a");
        EXPECT_TRUE(SaveScreenshot(f, "edit_rule_attention"));

        // Severity 0: the message, and the severity box selected again.
        TypeInto(Box(f.Texts[frmEditRule::TextSeverity]), "0");
        QString message;
        When box([] { return MessageBoxUp() != nullptr; },
                 [&] {
                     message = MessageBoxUp()->text();
                     EXPECT_TRUE(SaveScreenshot(MessageBoxUp(), "edit_rule_invalid_severity"));
                     Click(MessageBoxUp()->button(QMessageBox::Ok));
                 });
        Click(Button(f.Commands[frmEditRule::CommandOK]));
        // 0 lies below the allowed 1 to 99, so OK must leave the form open. The wait ends when the
        // message has been answered and Edit Rule is the modal window again.
        EXPECT_TRUE(PumpUntil([&] { return box.Done() && ModalUp<frmEditRule>(); }));
        EXPECT_EQ(message.toStdString(), "Severity must be a whole number from 1 to 99.");
        QLineEdit* severity = Box(f.Texts[frmEditRule::TextSeverity]);
        EXPECT_EQ(f.ActiveControl(), &f.Texts[frmEditRule::TextSeverity]);
        // The rejected value is selected in full, so the next keys can replace it.
        EXPECT_EQ(severity->selectedText(), "0");
        TypeInto(severity, "65");
        EXPECT_EQ(severity->text(), "65");
        Click(Button(f.Commands[frmEditRule::CommandOK]));
    });
    EXPECT_EQ(rule->Severity(), 65);
    EXPECT_EQ(rule->Field(7), "a");
    EXPECT_EQ(rule->Field(1), who);
    // The edit is recorded in the undo list of the editor passed as GroupingPolicy.
    EXPECT_TRUE(editor.AttentionRulesUndo().CanUndo());
}

TEST_F(PolicyDialogsDesktop, EditRuleOnAPolicyRule) {
    frmMDIGroupingPolicy& editor = OpenDraftEditor();
    auto rule = Draft()->EventRuleSet()->PolicyRules()->Item(1);
    const std::string description = rule->Description();
    auto& d = frmEditRule::instance();
    d.Rule = rule;
    d.IsNewRule = false;
    d.GroupingPolicy = &editor;
    d.StartField = frmEditRule::TextDescription;
    Open<frmEditRule>(d, [&](frmEditRule& f) {
        EXPECT_EQ(VisibleBoxes(f), 8);
        EXPECT_FALSE(Box(f.Texts[frmEditRule::TextSeverity])->isVisible());
        EXPECT_FALSE(Box(f.Texts[frmEditRule::TextID])->isVisible());
        // The window's focus reaches Qt once the dialog is the active window.
        EXPECT_TRUE(PumpUntil(
            [&] { return QApplication::focusWidget() == Box(f.Texts[frmEditRule::TextDescription]); }));
        EXPECT_EQ(Box(f.Texts[frmEditRule::TextDescription])->text().toStdString(), description);
        EXPECT_TRUE(SaveScreenshot(f, "edit_rule_policy"));
        // Escape closes the form as a cancel, so the undo list checked below has to stay empty.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(editor.PolicyRulesUndo().CanUndo());
}

TEST_F(PolicyDialogsDesktop, EditGroupInItsThreeModes) {
    frmMDIGroupingPolicy& editor = OpenDraftEditor();
    // The set has to be current before the tree is refreshed, as the Who node looked up below
    // belongs to that set.
    editor.SetCurrentGroupDefSet(Draft()->GroupDefSets()->Item(1));
    editor.RefreshGroupingTree();
    Pump();
    auto groups = editor.CurrentGroupDefSet()->Who();
    auto group = groups->ItemByIndex(1);
    ASSERT_EQ(group->Name(), "Administrators");
    ui::Node* who = editor.GetGroupingNodeEnsureVisible(groups);
    ASSERT_NE(who, nullptr);
    who->Expanded = true;
    Pump();
    struct Mode {
        int32_t action;
        const char* title;
        bool nameEnabled, significanceEnabled;
        // Index into the form's Texts of the box that should have the focus on opening.
        int focus;
        const char* screenshot;
    };
    // Rename comes last because it is the one mode that is accepted. The loop expects the name
    // "Administrators" in each mode, and that would fail after the rename.
    const Mode modes[] = {
        {frmEditGroup::ActionSignificance, "Edit Group Significance", false, true,
         frmEditGroup::TextSignificance, "edit_group_significance"},
        {frmEditGroup::ActionNew, "New Group", true, true, frmEditGroup::TextName, "edit_group_new"},
        {frmEditGroup::ActionRename, "Rename Group", true, false, frmEditGroup::TextName,
         "edit_group_rename"},
    };
    auto& d = frmEditGroup::instance();
    for (const Mode& m : modes) {
        // Adds the mode's title to failure messages from inside the loop.
        SCOPED_TRACE(m.title);
        d.GroupDef = group;
        d.ParentWindow = &editor;
        d.SetAction = m.action;
        Open<frmEditGroup>(d, [&](frmEditGroup& f) {
            EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), m.title);
            QLineEdit* name = Box(f.Texts[frmEditGroup::TextName]);
            QLineEdit* significance = Box(f.Texts[frmEditGroup::TextSignificance]);
            EXPECT_EQ(name->isEnabled(), m.nameEnabled);
            EXPECT_EQ(significance->isEnabled(), m.significanceEnabled);
            QLineEdit* focused = Box(f.Texts[m.focus]);
            EXPECT_EQ(f.ActiveControl(), &f.Texts[m.focus]);
            EXPECT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == focused; }))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                : "none")
                << " "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "");
            // The focused box opens with its whole text selected.
            EXPECT_EQ(focused->selectedText(), focused->text());
            EXPECT_EQ(name->text(), "Administrators");
            EXPECT_EQ(significance->text(), "80");
            EXPECT_TRUE(SaveScreenshot(f, m.screenshot));
            if (m.action == frmEditGroup::ActionSignificance) {
                // A third digit: the box keeps the first two.
                TypeInto(significance, "150");
                EXPECT_EQ(significance->text(), "15");
            }
            if (m.action == frmEditGroup::ActionRename) {
                // The exclamation mark is refused as it is typed, leaving "Admins". Return then
                // accepts the form as OK would.
                TypeInto(name, "Admins!");
                EXPECT_EQ(name->text(), "Admins");
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                // Escape drops what was typed: the 15 entered in the significance mode never
                // reaches the group, which still has 80 after the loop.
                QTest::keyClick(focused, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(d.Canceled(), m.action != frmEditGroup::ActionRename);
    }
    EXPECT_EQ(group->Name(), "Admins");
    EXPECT_EQ(group->Significance(), 80);
    // The tree label is built from name and significance, and it follows the rename without a
    // refresh by the test.
    EXPECT_EQ(who->Child()->Text(), "Admins (80)");
    // Three runs but one undo entry: the two cancelled modes recorded nothing.
    EXPECT_EQ(editor.GroupingUndo().Top(), 1);
}

}  // namespace
}  // namespace qtconsole
