// Batch Define Machines and Suggested Modifications on the desktop: the batch
// dialog filled through its widgets, its log window during a run that the
// person stops, and the suggestions window opened by action 62 (which no menu
// offers), with a mixed group, each saved as a screenshot.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "ConsoleSession.h"
#include "contracts/Machines.h"
#include "core/frmLog.h"
#include "engine/Network.h"
#include "machines/frmBatchDefine.h"
#include "machines/frmUpgrade.h"

namespace qtconsole {
namespace {

using qttest::Button;
using qttest::Pump;
using qttest::WidgetAs;

// Drives two modal dialogs of a logged-on console while a scripted scenario stands behind them.
// Play has to run first in each test, since it sets the frame and the scenario that the rest
// relies on. The tests then register When objects, each a condition paired with an action, before
// the call that opens the dialog, because the clicks inside those actions are what lets that call
// come back. Results are checked twice: in the widgets while the dialog is up, and in the scenario
// and the forms' loaded state afterwards.
class BatchAndSuggestions : public ::testing::Test {
  protected:
    void Play(const std::string& scenario) {
        // The logon comes first and uses the console's own application; the global is swapped only
        // afterwards, so what opens later works on the scenario.
        frame_ = &console_.StartAndLogOn();
        scenario_ = vrdeng50::clsApplication::Create();
        scenario_->UnitTestMode(true);
        scenario_->StartUnitTestScenario(console_.Folder(), scenario, "", "");
        PublicsVrdgui::Application = scenario_;
    }
    // Needs scenario_, so it can be called only after Play.
    std::string File(const std::string& name) const { return scenario_->TestDataFolder() + "/batch/" + name; }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsApplication> scenario_;
};

TEST_F(BatchAndSuggestions, APersonDefinesMachinesWatchesTheLogAndStopsTheRun) {
    Play("scenariobig");
    auto& dialog = frmBatchDefine::instance();
    // Both live outside the dialog's action because the log handler holds logEvents by reference
    // and the token is needed after the dialog has closed.
    int logEvents = 0, token = 0;
    bool logSeen = false;
    When up(ModalUp<frmBatchDefine>, [&] {
        QWidget* win = qtview::WindowOf(dialog);
        EXPECT_EQ(win->windowTitle(), "Batch Define Machines");
        auto* file = WidgetAs<QLineEdit>(dialog.Texts[0]);
        auto* test = WidgetAs<QCheckBox>(dialog.Checks[frmBatchDefine::CheckTest]);
        ASSERT_TRUE(file && test);
        TypeInto(file, QString::fromStdString(File("long.txt")));
        Click(test);
        EXPECT_EQ(dialog.Checks[frmBatchDefine::CheckTest].Value(), ui::vbChecked);
        EXPECT_TRUE(SaveScreenshot(dialog, "batch_define"));
        // The run: after the dialog's own handler, the log is seen and its Cancel pressed.
        token = scenario_->BatchDefine()->Log.Bind([&](std::string&, bool&) {
            // The handler acts on exactly the fourth event; events 1 to 3 and those from 5 on
            // return here, so Cancel is pressed once.
            if (++logEvents != 4) return;  // the second machine tested
            auto& log = frmLog::instance();
            QWidget* logWin = qtview::WindowOf(log);
            ASSERT_NE(logWin, nullptr);
            EXPECT_TRUE(logWin->isVisible());
            EXPECT_EQ(logWin->windowTitle(), "Batch Define Machines");
            EXPECT_TRUE(SaveScreenshot(log, "batch_log"));
            Click(Button(log.Commands[0]));
            EXPECT_TRUE(log.Cancelled);
        });
        // Registered before OK is clicked, since the run and the closing of its log take place
        // within that click. hasInstance is asked first, so instance() is reached only when a log
        // window exists. Commands[1] becoming enabled is the sign that the run is over.
        When closable(
            [] {
                return frmLog::hasInstance() && frmLog::instance().IsLoaded() &&
                       frmLog::instance().Commands[1].Enabled();
            },
            [&] {
                logSeen = true;
                auto& log = frmLog::instance();
                auto* text = WidgetAs<QPlainTextEdit>(log.Texts[0]);
                ASSERT_NE(text, nullptr);
                // The machine being handled when Cancel was pressed still appears in the log.
                EXPECT_TRUE(text->toPlainText().contains("Defining machine 'LONG02'..."));
                EXPECT_FALSE(Button(log.Commands[0])->isEnabled());
                Click(Button(log.Commands[1]));
            });
        Click(Button(dialog.Commands[frmBatchDefine::CommandOK]));
        EXPECT_TRUE(closable.Done());
    });
    frame::ShowBatchDefineDialog();
    EXPECT_TRUE(up.Done());
    EXPECT_TRUE(logSeen);
    // The handler refers to locals of this test, so it is unbound before they go out of scope.
    scenario_->BatchDefine()->Log.Unbind(token);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_FALSE(frmLog::instance().IsLoaded());
    // Cancel takes effect between machines: LONG02, in progress at the fourth event, is still
    // defined, and LONG03 after it is not.
    EXPECT_NE(scenario_->GetAgentByName("LONG01"), nullptr);
    EXPECT_NE(scenario_->GetAgentByName("LONG02"), nullptr);
    EXPECT_EQ(scenario_->GetAgentByName("LONG03"), nullptr);  // stopped
}

TEST_F(BatchAndSuggestions, SuggestionsOpenThroughAction62WhichNoMenuOffers) {
    Play("suggestedmods");
    // No entry of the frame's menus opens the analysis.
    QToolBar* bar = MenuBarOf(*frame_);
    ASSERT_NE(bar, nullptr);
    int entries = 0;
    for (QToolButton* b : bar->findChildren<QToolButton*>()) {
        if (!b->menu()) continue;
        for (QAction* a : b->menu()->findChildren<QAction*>()) {
            ++entries;
            EXPECT_FALSE(a->text().contains("Analyze", Qt::CaseInsensitive)) << a->text().toStdString();
        }
    }
    // Guards the loop above against passing with nothing examined: with no entries found, its
    // expectation would not run at all.
    EXPECT_GT(entries, 20);

    auto& upgrade = frmUpgrade::instance();
    // Both answers are registered before MenuClick, which first asks this question and shows the
    // suggestions after Yes.
    When ask([] { return MessageBoxUp() != nullptr; },
             [] {
                 QMessageBox* box = MessageBoxUp();
                 EXPECT_EQ(box->windowTitle(), "Analyze OrdaneDB");
                 Click(box->button(QMessageBox::Yes));
             });
    When up(ModalUp<frmUpgrade>, [&] {
        QWidget* win = qtview::WindowOf(upgrade);
        EXPECT_EQ(win->windowTitle(), "Suggested Modifications");
        auto& tree = upgrade.TreeViews[0];
        auto* view = WidgetAs<QTreeWidget>(tree);
        ASSERT_NE(view, nullptr);
        // The person opens the server node and the mixed Agents group.
        ui::Node& server = tree.Nodes(1);
        // The nodes are opened through the model, and the Pump below lets the view catch up before
        // label rectangles are read and clicked.
        server.Expanded = true;
        ui::Node* agents = server.Child();
        ASSERT_EQ(agents->Text(), "Agents");
        agents->Expanded = true;
        Pump();
        EXPECT_EQ(tree.ResolveImage(agents->Image.Raw()), frmUpgrade::ImageMixed);
        // Clicks on images: the group's clears all, the first modification's selects it again.
        int tpp = ui::Screen().TwipsPerPixelX();
        // LabelRect answers in twips while the mouse wants pixels, hence the division by tpp. The
        // image lies left of the label: at 15 twips per pixel, 150 twips puts the click 10 pixels
        // before the label's edge. A failed ASSERT leaves only this lambda.
        auto clickImage = [&](ui::Node& n) {
            auto rect = tree.LabelRect(n);
            ASSERT_TRUE(rect.has_value());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              QPoint((rect->left - 150) / tpp, (rect->top + rect->height / 2) / tpp));
            Pump();
        };
        ui::Node* first = agents->Child();
        clickImage(*agents);
        EXPECT_EQ(tree.ResolveImage(agents->Image.Raw()), frmUpgrade::ImageNotSelected);
        EXPECT_EQ(tree.ResolveImage(first->Image.Raw()), frmUpgrade::ImageNotSelected);
        // One selected child beside an unselected sibling is enough to turn the group from
        // ImageNotSelected back to ImageMixed.
        clickImage(*first);
        EXPECT_EQ(tree.ResolveImage(first->Image.Raw()), frmUpgrade::ImageSelected);
        EXPECT_EQ(tree.ResolveImage(agents->Image.Raw()), frmUpgrade::ImageMixed);
        // A click on a label only selects.
        auto label = tree.LabelRect(*first->Next());
        ASSERT_TRUE(label.has_value());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint((label->left + 300) / tpp, (label->top + label->height / 2) / tpp));
        Pump();
        // The node becomes the tree's selected item, yet its image stays ImageNotSelected:
        // highlighting a row and choosing a modification are separate states.
        EXPECT_EQ(tree.SelectedItem().get(), first->Next());
        EXPECT_EQ(tree.ResolveImage(first->Next()->Image.Raw()), frmUpgrade::ImageNotSelected);
        EXPECT_TRUE(SaveScreenshot(upgrade, "suggested_modifications"));
        Click(Button(upgrade.Commands[frmUpgrade::CommandCancel]));
    });
    frame_->MenuClick(62);
    EXPECT_TRUE(ask.Done());
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(upgrade.IsLoaded());
}

}  // namespace
}  // namespace qtconsole
