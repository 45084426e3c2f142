// The policy dialogs on the desktop, on the demo store: New Policy with its
// list of policies to copy, New Platform, Import Group Definition Set named
// from a browsed file, and Import policy rules; each saved as a screenshot.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "ConsoleSession.h"
#include "core/PolicyPublic.h"
#include "core/clsTreeEx.h"
#include "policies/frmImportGroupDefSet.h"
#include "policies/frmImportWizardPolicy.h"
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

class PolicyDialogsDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = &console_.StartAndLogOn();
        app_ = PublicsVrdgui::Application;
    }
    template <class F>
    void Open(F& dialog, const std::function<void(F&)>& inside) {
        When up([] { return ModalUp<F>(); }, [&] { inside(dialog); });
        dialog.Show(ui::vbModal, frame_);
        EXPECT_TRUE(up.Done());
        EXPECT_FALSE(dialog.IsLoaded());
    }
    std::shared_ptr<vrdeng50::clsPolicy> Draft() {
        return app_->PolicySection(vrdeng50::pstWork)->ItemByName("Draft");
    }
    // Chooses the file in the file dialog that comes up next.
    static std::unique_ptr<When> ChooseFile(const QString& path, QString* title = nullptr) {
        return std::make_unique<When>([] { return ActiveModal<QFileDialog>() != nullptr; },
                                      [path, title] {
                                          auto* d = ActiveModal<QFileDialog>();
                                          if (title) *title = d->windowTitle();
                                          d->selectFile(path);
                                          static_cast<QDialog*>(d)->accept();
                                      });
    }

    static bool Write(const QString& path, const char* text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
    }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsApplication> app_;
};

TEST_F(PolicyDialogsDesktop, NewPolicyDuplicatedFromTheDraft) {
    auto committed = app_->PolicySection(vrdeng50::pstCommitted)->Item(1);
    auto& d = frmNewPolicy::instance();
    Open<frmNewPolicy>(d, [&](frmNewPolicy& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "New Policy");
        EXPECT_TRUE(Radio(f.Options[frmNewPolicy::OptionEmpty])->isChecked());
        Click(Radio(f.Options[frmNewPolicy::OptionDuplicate]));
        auto* list = WidgetAs<QListWidget>(f.Lists[frmNewPolicy::ListPolicies]);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text().toStdString(), PolicyDisplayText(*committed) + " (Committed)");
        EXPECT_EQ(list->item(1)->text(), "Draft (Work)");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        Pump();
        EXPECT_EQ(QApplication::focusWidget(), Box(f.Texts[frmNewPolicy::TextName]));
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
    EXPECT_EQ(d.NewPlatform(), types.front());
}

TEST_F(PolicyDialogsDesktop, ImportAGroupDefinitionSetNamedFromABrowsedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Servers.grf");
    ASSERT_TRUE(Write(path, R"({"format": "vorlane.groupdefset/1", "groups": [
        {"category": 1, "name": "AIX admins", "significance": 70,
         "conditions": [{"requirements": [{"type": 1, "field": 4, "value": "root"}]}]}]})"));
    auto draft = Draft();
    auto& d = frmImportGroupDefSet::instance();
    d.GroupDefSets = draft->GroupDefSets();
    Open<frmImportGroupDefSet>(d, [&](frmImportGroupDefSet& f) {
        EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Import Group Definition Set");
        QString title;
        auto choose = ChooseFile(path, &title);
        Click(Button(f.Commands[frmImportGroupDefSet::CommandBrowse]));
        EXPECT_TRUE(PumpUntil([&] { return choose->Done() && ModalUp<frmImportGroupDefSet>(); }));
        EXPECT_EQ(title, "Import Group Definition Set");
        EXPECT_EQ(Box(f.Texts[frmImportGroupDefSet::TextFile])->text(), path);
        EXPECT_EQ(Box(f.Texts[frmImportGroupDefSet::TextName])->text(), "Servers");
        EXPECT_TRUE(SaveScreenshot(f, "import_group_definition_set"));
        Click(Button(f.Commands[frmImportGroupDefSet::CommandOK]));
    });
    auto sets = draft->GroupDefSets();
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
        EXPECT_EQ(f.ActiveControl(), &f.Commands[frmImportWizardPolicy::CommandOK]);
        EXPECT_TRUE(SaveScreenshot(f, "import_policy_rules"));
        Click(Button(f.Commands[frmImportWizardPolicy::CommandOK]));
    });
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.FileName(), path.toStdString());

    // Closed through its window frame: counted as Cancel, the file name kept.
    Open<frmImportWizardPolicy>(d, [&](frmImportWizardPolicy& f) {
        EXPECT_EQ(Box(f.Texts[frmImportWizardPolicy::TextFile])->text(), path);
        qtview::WindowOf(f)->close();
        Pump();
    });
    EXPECT_TRUE(d.Cancelled());
    EXPECT_EQ(d.FileName(), path.toStdString());
}

}  // namespace
}  // namespace qtconsole
