// The GEM database dialogs as a person uses them in the running console on its
// demo store, owned by the frame as the System Audit window opens them, driven
// through their widgets, each seen in a screenshot.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "ConsoleSession.h"
#include "databases/frmAddEventSourceToDB.h"
#include "databases/frmAddGemDb.h"
#include "databases/frmDBProperties.h"
#include "databases/frmDelGEMDBWizard.h"
#include "databases/frmLoadDBWizard.h"
#include "databases/frmSelectAutoPolicy.h"
#include "databases/frmSetSchedules.h"
#include "engine/Engine.h"
#include "schedules/frmRecurrence.h"
#include "schedules/frmSchedule.h"

namespace qtconsole {
namespace {

using qttest::Box;
using qttest::Button;
using qttest::WidgetAs;

// The dialog is up and its first activation (which lets events run while it
// reads the server) has shown the database.
bool SetSchedulesFilled() {
    // The order of the two tests matters: the instance is read only once ModalUp holds. Tests also
    // wait on this after a schedule editor closes, so the next click finds this dialog in front
    // again with its schedule text filled.
    return ModalUp<frmSetSchedules>() && !frmSetSchedules::instance().Texts[0].Text().empty();
}
// Labels[1] serves as the sign that the properties have been read; the tab test checks the same
// label again after it switches database.
bool PropertiesFilled() {
    return ModalUp<frmDBProperties>() && !frmDBProperties::instance().Labels[1].Caption().empty();
}

// GoogleTest builds a new fixture, and with it a new Console, for each test. Two tests remove GEM2
// and both start by looking it up, so they rely on removals not carrying over from one test to the
// next.
class DatabasesTest : public ::testing::Test {
  protected:
    // Goes through the global Application at each call instead of keeping the collection; the
    // tests call it only after StartAndLogOn.
    std::shared_ptr<vrdeng50::clsDatabases> Databases() { return PublicsVrdgui::Application->Databases(); }
    Console console_;
};

TEST_F(DatabasesTest, AddGemDatabaseThroughItsBoxes) {
    frmMain& frame = console_.StartAndLogOn();
    auto& d = frmAddGemDb::instance();
    // A modal Show does not return until the dialog closes, so the steps are handed to a When
    // before Show is called. The last click in the lambda must close the dialog, otherwise Show
    // keeps waiting. Done, checked after Show, proves that the steps ran.
    When up(ModalUp<frmAddGemDb>, [&] {
        QWidget* win = qtview::WindowOf(d);
        EXPECT_EQ(win->windowTitle(), "Add GEM Database");
        QLineEdit* name = Box(d.Texts[frmAddGemDb::TextName]);
        QLineEdit* size = Box(d.Texts[frmAddGemDb::TextSize]);
        QLineEdit* path = Box(d.Texts[frmAddGemDb::TextPath]);
        ASSERT_TRUE(name && size && path);
        // Kept before anything is typed, because the answer No is later checked against it.
        const QString defaultPath = path->text();
        EXPECT_FALSE(defaultPath.isEmpty());
        // The blank vanishes, the hyphen is refused; the rule shows beside the boxes, no box
        // stops the typing.
        TypeInto(name, "Audit 2-x");
        // Nine characters are typed and seven stay. The filtered text is also the name under which
        // the new database is looked up at the end.
        EXPECT_EQ(name->text(), "Audit2x");
        auto* rule = WidgetAs<QLabel>(d.Labels[frmAddGemDb::LabelRule]);
        ASSERT_NE(rule, nullptr);
        EXPECT_TRUE(rule->isVisible());
        EXPECT_TRUE(rule->text().contains("starts with a letter")) << rule->text().toStdString();
        TypeInto(size, "25MB");
        // The letters are refused one by one while the digits stay, so "25MB" leaves 25. The same
        // rule label now speaks of the size instead of the name.
        EXPECT_EQ(size->text(), "25");
        EXPECT_TRUE(rule->text().contains("whole number of megabytes")) << rule->text().toStdString();
        EXPECT_EQ(MessageBoxUp(), nullptr);
        TypeInto(path, "other/place");
        EXPECT_TRUE(SaveScreenshot(d, "add_gem_database"));
        // The changed path is asked about; No puts the default back.
        When question([] { return MessageBoxUp() != nullptr; },
                      [&] {
                          QMessageBox* box = MessageBoxUp();
                          EXPECT_TRUE(box->text().contains("change the default database path"));
                          EXPECT_TRUE(SaveScreenshot(box, "add_gem_database_path_question"));
                          Click(box->button(QMessageBox::No));
                      });
        // This first OK raises the question instead of closing the dialog. The question is
        // answered while the click is still running, so its When has to exist beforehand and Done
        // can be checked straight after.
        Click(Button(d.Commands[frmAddGemDb::CommandOK]));
        EXPECT_TRUE(question.Done());
        EXPECT_EQ(path->text(), defaultPath);
        // With the default path back in its box, the second OK meets no question, creates the
        // database and closes the dialog, which lets Show return.
        Click(Button(d.Commands[frmAddGemDb::CommandOK]));
    });
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
    ASSERT_NE(d.Database(), nullptr);
    EXPECT_EQ(d.Database()->Name(), "Audit2x");
    // Compares the objects and not just their names: the dialog must hand out the very database
    // that the collection holds.
    EXPECT_EQ(Databases()->Item("Audit2x"), d.Database());
}

// The collect editor is left with Cancel and the load editor with OK; the load schedule is then
// followed from the editor to the dialog's text and, after the dialog's own OK, to the database.
TEST_F(DatabasesTest, SetSchedulesWithBothEditors) {
    frmMain& frame = console_.StartAndLogOn();
    auto& d = frmSetSchedules::instance();
    auto db = Databases()->Items().front();
    When up(SetSchedulesFilled, [&] {
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Set Schedules");
        EXPECT_EQ(WidgetAs<QLabel>(d.Labels[1])->text().toStdString(), db->Name());
        EXPECT_TRUE(SaveScreenshot(d, "set_schedules"));
        // A second When nested in the first: the Collect button opens another modal dialog from
        // inside the click, so its steps must be ready before the button is pressed.
        When collect(ModalUp<frmRecurrence>, [&] {
            auto& e = frmRecurrence::instance();
            EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Set Collect Schedule");
            EXPECT_EQ(qtview::WindowOf(e)->parentWidget(), qtview::WindowOf(d));
            Click(WidgetAs<QRadioButton>(e.Options[frmRecurrence::KindNever]));
            EXPECT_TRUE(SaveScreenshot(e, "set_schedules_collect"));
            Click(Button(e.Commands[frmRecurrence::CmdCancel]));
        });
        Click(Button(d.Commands[frmSetSchedules::CommandCollect]));
        EXPECT_TRUE(collect.Done());
        // The editor has just closed; the next button is pressed only when Set Schedules is the
        // modal dialog again and its text is filled.
        EXPECT_TRUE(PumpUntil(SetSchedulesFilled));
        // Both buttons open the same frmRecurrence instance, so the window title is what tells a
        // load schedule from a collect schedule.
        When load(ModalUp<frmRecurrence>, [&] {
            auto& e = frmRecurrence::instance();
            EXPECT_EQ(qtview::WindowOf(e)->windowTitle(), "Set Load Schedule");
            Click(WidgetAs<QRadioButton>(e.Options[frmRecurrence::KindNever]));
            Click(Button(e.Commands[frmRecurrence::CmdOK]));
        });
        Click(Button(d.Commands[frmSetSchedules::CommandLoad]));
        EXPECT_TRUE(load.Done());
        EXPECT_TRUE(PumpUntil(SetSchedulesFilled));
        EXPECT_EQ(d.Texts[0].Text(), "Never");
        Click(Button(d.Commands[frmSetSchedules::CommandOK]));
    });
    // The database has to be set before Show, since the dialog fills itself from it and the steps
    // wait for that text.
    d.SetDatabase(db);
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(d.Cancelled());
    EXPECT_TRUE(db->LoadSchedule()->IsNever());
}

TEST_F(DatabasesTest, SetSchedulesInTheClassicLayoutUsesTheOlderDialogForCollect) {
    // The layout is chosen before the console starts. The When below waits for frmSchedule, so
    // older.Done() fails if Collect opens a different editor.
    console_.UseClassicLayout();
    frmMain& frame = console_.StartAndLogOn();
    auto& d = frmSetSchedules::instance();
    When up(SetSchedulesFilled, [&] {
        When older(ModalUp<frmSchedule>, [&] {
            auto& e = frmSchedule::instance();
            EXPECT_TRUE(SaveScreenshot(e, "set_schedules_collect_classic"));
            Click(Button(e.Commands[frmSchedule::CmdCancel]));
        });
        EXPECT_TRUE(Button(d.Commands[frmSetSchedules::CommandCollect])->isEnabled());
        Click(Button(d.Commands[frmSetSchedules::CommandCollect]));
        EXPECT_TRUE(older.Done());
        EXPECT_TRUE(PumpUntil(SetSchedulesFilled));
        Click(Button(d.Commands[frmSetSchedules::CommandCancel]));
        EXPECT_TRUE(d.Cancelled());
    });
    d.SetDatabase(Databases()->Items().front());
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
}

TEST_F(DatabasesTest, DatabasePropertiesWithATabSwitch) {
    frmMain& frame = console_.StartAndLogOn();
    auto& d = frmDBProperties::instance();
    std::vector<std::string> gems;
    // Only GEM databases are gathered, in collection order, because the dialog is expected to give
    // each of them one tab in that same order: gems[0] is the tab selected first and gems[1] the
    // one clicked.
    for (auto& db : Databases()->Items())
        if (db->DatabaseType() == vrdeng50::dbtGem) gems.push_back(db->Name());
    ASSERT_GE(gems.size(), 2u);
    When up(PropertiesFilled, [&] {
        EXPECT_EQ(qtview::WindowOf(d)->windowTitle(), "Database Properties");
        auto* bar = qtview::WidgetOf(d.TabStrips[0])->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        // The label can be filled before the tabs are complete, so the count is waited for. The
        // ASSERT after it stops the steps before tab 1 is used if the tabs never arrive.
        EXPECT_TRUE(PumpUntil([&] { return bar->count() == static_cast<int>(gems.size()); }));
        ASSERT_EQ(bar->count(), static_cast<int>(gems.size()));
        EXPECT_EQ(bar->tabText(bar->currentIndex()).toStdString(), gems[0]);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        // The switch may finish only after the click returns, so the dialog's database is polled,
        // with a null check before its name is read.
        EXPECT_TRUE(PumpUntil([&] { return d.Database() && d.Database()->Name() == gems[1]; }));
        EXPECT_FALSE(WidgetAs<QLabel>(d.Labels[1])->text().isEmpty());
        EXPECT_TRUE(SaveScreenshot(d, "database_properties"));
        Click(Button(d.Commands[frmDBProperties::CommandClose]));
    });
    d.SetDatabase(Databases()->Item(gems[0]));
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(d.IsLoaded());
}

// The Load Database Wizard on GEM2 (load schedule Never: the collect and policy
// pages come), page by page through its buttons, then the errors page of a load
// the server refuses (the database went meanwhile).
TEST_F(DatabasesTest, LoadDatabaseWizardEveryPageAndTheErrorsPage) {
    frmMain& frame = console_.StartAndLogOn();
    using W = frmLoadDBWizard;
    auto& d = W::instance();
    auto gem2 = Databases()->Item("GEM2");
    ASSERT_NE(gem2, nullptr);
    When up([&] { return ModalUp<W>(); },
            [&] {
                EXPECT_EQ(d.m_CurrentPage, W::PageWelcome);
                EXPECT_TRUE(SaveScreenshot(d, "load_wizard_welcome"));
                // The pages stand in the order in which Next must reach them. Each is paired with
                // its screenshot name, which also marks the failing page in the test output.
                const std::pair<int32_t, const char*> pages[] = {{W::PageDatabase, "load_wizard_database"},
                                                                 {W::PagePeriod, "load_wizard_period"},
                                                                 {W::PageCollect, "load_wizard_collect"},
                                                                 {W::PagePolicy, "load_wizard_policy"}};
                for (auto [page, shot] : pages) {
                    Click(Button(d.Commands[W::CommandNext]));
                    EXPECT_TRUE(PumpUntil([&] { return d.m_CurrentPage == page; })) << shot;
                    EXPECT_TRUE(SaveScreenshot(d, shot));
                }
                // The tree shows greyed pictures until Fixed is chosen.
                auto firstImage = [&] {
                    return d.TreeViews[0].Nodes.Count() ? d.TreeViews[0].Nodes(1).Image().ToLong() : 0;
                };
                // The picture number is remembered while the tree is still greyed, and the test
                // then waits for any other number. Node positions count from 1, and an empty tree
                // gives 0.
                const auto greyed = firstImage();
                Click(WidgetAs<QRadioButton>(d.PolicyOptions[W::PolicyFixed]));
                EXPECT_TRUE(PumpUntil([&] { return firstImage() != greyed; }));
                EXPECT_TRUE(SaveScreenshot(d, "load_wizard_policy_fixed"));
                // Fixed was chosen only to see the pictures change; the wizard goes on to its
                // summary with Newest.
                Click(WidgetAs<QRadioButton>(d.PolicyOptions[W::PolicyNewest]));
                Click(Button(d.Commands[W::CommandNext]));
                EXPECT_TRUE(PumpUntil([&] { return d.m_CurrentPage == W::PageSummary; }));
                EXPECT_TRUE(SaveScreenshot(d, "load_wizard_summary"));
                // Removed only once the summary is showing, so every earlier page was built with
                // the database present and just the load itself, started by the next click, meets
                // its absence.
                Databases()->Remove("GEM2");
                Click(Button(d.Commands[W::CommandNext]));
                EXPECT_TRUE(PumpUntil([&] { return d.m_CurrentPage == W::PageErrors; }));
                EXPECT_FALSE(WidgetAs<QLabel>(d.Labels[36])->text().isEmpty());
                EXPECT_TRUE(SaveScreenshot(d, "load_wizard_errors"));
                Click(Button(d.Commands[W::CommandNext]));  // Finish
            });
    d.Database(gem2);
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
    EXPECT_FALSE(d.IsLoaded());
}

// A moment before the server's first day is refused with a message; the dialog stays.
TEST_F(DatabasesTest, SelectAutomaticPolicyRefusesAMomentTooEarly) {
    frmMain& frame = console_.StartAndLogOn();
    auto& d = frmSelectAutoPolicy::instance();
    When up([&] { return ModalUp<frmSelectAutoPolicy>(); },
            [&] {
                // The value is put straight into the picker, and the refusal is expected only when
                // OK is pressed.
                d.DTPickers[frmSelectAutoPolicy::PickerDate].Value = rt::DateSerial(1960, 1, 1);
                When refused([] { return MessageBoxUp() != nullptr; },
                             [&] {
                                 EXPECT_TRUE(SaveScreenshot(MessageBoxUp(), "select_auto_policy_refused"));
                                 Click(MessageBoxUp()->button(QMessageBox::Ok));
                             });
                Click(Button(d.Commands[frmSelectAutoPolicy::CommandOK]));
                EXPECT_TRUE(refused.Done());
                // The refusal must leave the dialog loaded, which is why a separate Cancel is
                // needed to end the modal Show.
                EXPECT_TRUE(d.IsLoaded());
                EXPECT_TRUE(SaveScreenshot(d, "select_auto_policy"));
                Click(Button(d.Commands[frmSelectAutoPolicy::CommandCancel]));
            });
    d.Show(ui::vbModal, &frame);
    EXPECT_TRUE(up.Done());
}

TEST_F(DatabasesTest, DeleteGemDatabaseWizardPageByPageAndAFailedRun) {
    frmMain& frame = console_.StartAndLogOn();
    // These wizards are shown modeless, so the test body drives them itself without a When.
    // Pumping after each click lets the page change finish before the page is read.
    auto next = [](frmDelGEMDBWizard& w) {
        Click(Button(w.Commands[frmDelGEMDBWizard::CommandNext]));
        qttest::Pump();
    };
    {
        auto w = ui::New<frmDelGEMDBWizard>();
        w->GEMDatabase(Databases()->Item("GEM2"));
        w->Show(ui::vbModeless, &frame);
        qttest::Pump();
        EXPECT_TRUE(SaveScreenshot(*w, "delete_gemdb_welcome"));
        const char* shots[] = {"delete_gemdb_database", "delete_gemdb_sources", "delete_gemdb_summary"};
        for (int32_t page : {frmDelGEMDBWizard::PageDatabase, frmDelGEMDBWizard::PageSources,
                             frmDelGEMDBWizard::PageSummary}) {
            next(*w);
            if (page == frmDelGEMDBWizard::PageSources && w->GetCurrentPage() != page)
                continue;  // no sources
            ASSERT_EQ(w->GetCurrentPage(), page);
            EXPECT_TRUE(SaveScreenshot(*w, shots[page == frmDelGEMDBWizard::PageDatabase  ? 0
                                                 : page == frmDelGEMDBWizard::PageSources ? 1
                                                                                          : 2]));
        }
        // Next on the summary page carries out the deletion and lands on the completion page;
        // there Texts[0] is the sign of success, while the failed run below shows Labels[6] and
        // Texts[1].
        next(*w);
        ASSERT_EQ(w->GetCurrentPage(), frmDelGEMDBWizard::PageCompletion);
        EXPECT_TRUE(w->Texts[0].Visible());
        EXPECT_EQ(Databases()->Item("GEM2"), nullptr);
        EXPECT_TRUE(SaveScreenshot(*w, "delete_gemdb_completed"));
        next(*w);
        EXPECT_FALSE(w->IsLoaded());
    }
    // Another console removes the database meanwhile: the run fails at its last step.
    auto w = ui::New<frmDelGEMDBWizard>();
    w->GEMDatabase(Databases()->Item("GEM3"));
    w->Show(ui::vbModeless, &frame);
    qttest::Pump();
    // Walks to the summary however many pages come before it. A disabled Next also ends the loop,
    // so it cannot spin on a page that will not advance, and the ASSERT below tells the two
    // endings apart.
    while (w->GetCurrentPage() != frmDelGEMDBWizard::PageSummary &&
           w->Commands[frmDelGEMDBWizard::CommandNext].Enabled())
        next(*w);
    ASSERT_EQ(w->GetCurrentPage(), frmDelGEMDBWizard::PageSummary);
    Databases()->Remove("GEM3");
    next(*w);
    ASSERT_EQ(w->GetCurrentPage(), frmDelGEMDBWizard::PageCompletion);
    EXPECT_TRUE(w->Labels[6].Visible());
    EXPECT_TRUE(w->Texts[1].Visible());
    EXPECT_TRUE(SaveScreenshot(*w, "delete_gemdb_failed"));
    next(*w);
}

TEST_F(DatabasesTest, EventSourcesOfADatabaseAfterAMoveAndADrag) {
    frmMain& frame = console_.StartAndLogOn();
    auto d = ui::New<frmAddEventSourceToDB>();
    d->Database(Databases()->Item("GEM1"));
    d->Show(ui::vbModeless, &frame);
    qttest::Pump();
    EXPECT_EQ(qtview::WindowOf(*d)->windowTitle(), "Add/Remove Audit Platforms to/from Database GEM1");
    // Takes the first node that has a parent, so top-level nodes are passed over. The pointer is
    // borrowed from the tree, and null means that there is no such node.
    auto firstLeaf = [&](int tree) -> ui::Node* {
        for (auto& n : d->TreeViews[tree].Nodes)
            if (n->Parent()) return n.get();
        return nullptr;
    };
    const int32_t held = d->TreeViews[1].Nodes.Count();
    ui::Node* leaf = firstLeaf(0);
    ASSERT_NE(leaf, nullptr);
    leaf->Checked = true;
    // The check mark was set in code, and the test enables Add itself, because a disabled Qt
    // button ignores clicks.
    d->Commands[frmAddEventSourceToDB::CommandAdd].Enabled = true;
    Click(Button(d->Commands[frmAddEventSourceToDB::CommandAdd]));
    qttest::Pump();
    // Asks for more nodes rather than exactly one more, which leaves room for a parent node
    // arriving with the moved leaf.
    EXPECT_GT(d->TreeViews[1].Nodes.Count(), held);
    EXPECT_TRUE(SaveScreenshot(*d, "evtsrc_db_after_move"));

    // Drag the checked sources of the database tree back.
    ui::Node* back = firstLeaf(1);
    ASSERT_NE(back, nullptr);
    back->Checked = true;
    auto rect = d->TreeViews[1].LabelRect(*back);
    ASSERT_TRUE(rect.has_value());
    // The handler is called directly with a point 10 units inside the node's label, so the dialog
    // sees the press on the checked source before the drag from tree 1 to tree 0 is played.
    d->TreeViews_MouseDown(1, ui::vbLeftButton, 0, static_cast<float>(rect->left + 10),
                           static_cast<float>(rect->top + 10));
    EXPECT_EQ(ui::Control::UserDragDrop(d->TreeViews[1], d->TreeViews[0], 100, 100), ui::vbDropEffectMove);
    qttest::Pump();
    EXPECT_TRUE(SaveScreenshot(*d, "evtsrc_db_after_drag"));
    Click(Button(d->Commands[frmAddEventSourceToDB::CommandCancel]));
    qttest::Pump();
    EXPECT_FALSE(d->IsLoaded());
}

}  // namespace
}  // namespace qtconsole
