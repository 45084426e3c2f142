// Bringing a new machine under audit, by each point of presence the Add Machine
// Wizard offers: a group made first, the machine typed by name (it resolves to
// loopback), the wizard walked from the keyboard to the Add Event Source Wizard it
// hands over to, and that one to its end. The machine then shows in the three
// views and the store holds it as typed, with its machine type and its source.
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <map>

#include "Journey.h"
#include "LoopbackResolver.h"
#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "machines/frmAddMachineWizard.h"

namespace journey {
namespace {

using qtconsole::LoopbackResolver;

struct Route {
    const char* name;
    int accelerator;              // the point of presence's option, by its Alt key
    int install;                  // the install type's Alt key (Qt::Key_M, Qt::Key_A), 0 for none
    const char* pointOfPresence;  // the machine that collects; nullptr: the server
    const char* group;            // the group the audited machine shows in
};

using AMW = frmAddMachineWizard;
using AEW = frmAddEventSourceWizard;

class AddMachine : public Journey, public ::testing::WithParamInterface<Route> {
  protected:
    void Run(const Route& route);

    void SetUp() override { vrdeng50::SetNetworkResolver(std::make_shared<LoopbackResolver>()); }
    void TearDown() override {
        walk_.reset();
        vrdeng50::SetNetworkResolver(nullptr);
    }

    static bool Shows(ui::Form& f, int frame) {
        return f.IsLoaded() && static_cast<AMW&>(f).Frames[frame].Visible();
    }

    // Enter, once the wizard has settled (no busy text).
    static void Next() {
        PumpUntil([] { return core::HourglassStack().empty(); });
        Press(Qt::Key_Return);
    }

    // The Add Event Source Wizard to its end from the keyboard: Enter on every page,
    // a password where one is asked. It opens inside the busy span of its own start,
    // so the walk does not wait there: a timer gives each key once the wizard is
    // enabled again and nothing is busy, as a person waits for the hourglass.
    void FinishEventSourceWizard(ui::Form& form, std::string& error) {
        std::weak_ptr<ui::Form> held;
        for (auto& f : ui::Forms())
            if (f.get() == &form) held = f;
        walk_ = std::make_unique<QTimer>();
        walk_->setInterval(50);
        QObject::connect(walk_.get(), &QTimer::timeout, [this, held, &error] {
            if (walking_) return;
            auto form = held.lock();
            if (!form || !form->IsLoaded()) {
                walk_->stop();
                return;
            }
            auto& w = static_cast<AEW&>(*form);
            if (!core::HourglassStack().empty() || !w.Enabled.Raw()) return;
            walking_ = true;
            if (++keys_ > 40) {
                error = "the Add Event Source Wizard stayed open";
                walk_->stop();
                qtconsole::CloseEverything();
            } else {
                if (w.Frames[AEW::FrameUnsuccessful].Visible()) error = w.Labels[36].Caption();
                if (w.Frames[AEW::FrameAdministrator].Visible() && w.Texts[AEW::TextPassword].Text().empty())
                    Type("secret");
                Press(Qt::Key_Return);
            }
            walking_ = false;
        });
        walk_->start();
    }

    std::unique_ptr<QTimer> walk_;
    bool walking_ = false;
    int keys_ = 0;

    // An option picked by its Alt key, as a person does: the button takes the
    // click a moment after the key (it shows itself pressed first).
    static void PickOption(AMW& w, int key, bool install) {
        const int option = install ? (key == Qt::Key_M ? 5 : 4)
                                   : (key == Qt::Key_S   ? 0
                                      : key == Qt::Key_E ? 1
                                      : key == Qt::Key_W ? 6
                                                         : 7);
        Press(key, Qt::AltModifier);
        EXPECT_TRUE(PumpUntil([&] { return w.Options[option].Value(); }))
            << "option " << option << " not picked";
    }

    // The Add Machine Wizard from Welcome to Finish for the route.
    void WalkAddMachineWizard(ui::Form& form, const Route& route, std::string& error,
                              std::unique_ptr<ModalDriver>& handOver) {
        auto& w = static_cast<AMW&>(form);
        Next();
        Next();
        ASSERT_TRUE(w.Frames[AMW::PageMachines].Visible());
        Type("labpc1");
        Press(Qt::Key_Return);  // adds the name
        ASSERT_EQ(w.ListViews[2].ListItems.Count(), 1);
        Next();  // the name box is empty: Next
        ASSERT_TRUE(w.Frames[AMW::PagePointOfPresence].Visible());
        PickOption(w, route.accelerator, false);
        Next();
        if (route.install) {
            ASSERT_TRUE(w.Frames[AMW::PageNewPointOfPresence].Visible());
            if (route.pointOfPresence && std::string(route.pointOfPresence) == "LABPOP1") Type("labpop1");
            PickOption(w, route.install, true);
            Next();
        }
        if (route.install == Qt::Key_A) {
            ASSERT_TRUE(w.Frames[AMW::PageNetBiosNames].Visible());
            Next();
            if (w.Frames[AMW::PageNetBiosConflicts].Visible()) Next();
            ASSERT_TRUE(w.Frames[AMW::PageInstallationPath].Visible());
            Next();
            ASSERT_TRUE(w.Frames[AMW::PageActuatorAccount].Visible());
            Type("Act-Secret-1");
            Press(Qt::Key_Tab);
            Type("Act-Secret-1");
            Next();
            if (w.Frames[AMW::PageAccountCreation].Visible()) Next();
            ASSERT_TRUE(w.Frames[AMW::PageInstallAccount].Visible());
            Type("Install-Secret-2");
            Next();
            if (w.Frames[AMW::PageAccountNotValid].Visible()) Next();
            ASSERT_TRUE(w.Frames[AMW::PageSummary].Visible());
            Next();
        }
        ASSERT_TRUE(w.Frames[AMW::PageEventSourceTypes].Visible());
        Next();
        ASSERT_TRUE(PumpUntil([&] { return w.Frames[AMW::PageCompleting].Visible(); }));
        handOver = OnModal(
            "frmAddEventSourceWizard", [this, &error](ui::Form& f) { FinishEventSourceWizard(f, error); },
            20000);
        Next();  // Finish
    }

    // A click on the frame's tool button of a view.
    static void ShowView(frmMain& frame, const QString& caption) {
        QAbstractButton* button = nullptr;
        for (QToolButton* b : qtview::WindowOf(frame)->findChildren<QToolButton*>())
            if (b->isVisible() && (Shown(b->text()) == caption || b->toolTip() == caption)) button = b;
        ASSERT_NE(button, nullptr) << caption.toStdString();
        Click(button);
        Pump();
    }

    // The System Audit window's grid of the view the frame shows.
    static ui::VSFlexGrid& Grid(int view) { return frmMDIAuditSystem::instance().GridViews[view]; }

    // The row whose column shows the text, -1 when none does.
    static int32_t RowShowing(ui::VSFlexGrid& g, int32_t col, const std::string& text) {
        for (int32_t r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, col) == text) return r;
        return -1;
    }
};

void AddMachine::Run(const Route& route) {
    frmMain& frame = LogOn();

    // The group first, from the keyboard.
    auto create = OnModal("frmCreateGroup", [](ui::Form&) {
        // A person types once the caret shows in the name box.
        EXPECT_TRUE(
            PumpUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
        Type("Lab");
        Press(Qt::Key_Return);
    });
    ASSERT_TRUE(Menu("&System", "&Create Machine Group..."));
    ASSERT_TRUE(create->Done());
    ASSERT_TRUE(PumpUntil(
        [] { return frmMDIAuditSystem::hasInstance() && frmMDIAuditSystem::instance().IsLoaded(); }));

    // The group's row chosen in the Machine View (the window a logon opens), then System > Add Machine.
    ui::VSFlexGrid& machines = Grid(0);
    int32_t lab = -1;
    ASSERT_TRUE(PumpUntil([&] { return (lab = RowShowing(machines, 0, "Lab")) >= 0; }));
    auto* table = WidgetAs<QTableView>(machines);
    ASSERT_NE(table, nullptr);
    const QPoint cell = table->visualRect(table->model()->index(lab - machines.FixedRows(), 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    Pump();

    std::string error;
    std::unique_ptr<ModalDriver> handOver;
    auto wizard = OnModal(
        "frmAddMachineWizard", [&](ui::Form& f) { WalkAddMachineWizard(f, route, error, handOver); }, 60000);
    ASSERT_TRUE(Menu("&System", "Add &Machine..."));
    ASSERT_TRUE(PumpUntil([&] { return wizard->Done() && ModalForm("frmAddMachineWizard") == nullptr; }));
    ASSERT_NE(handOver, nullptr);
    EXPECT_TRUE(handOver->Done()) << "the Add Event Source Wizard did not open";
    EXPECT_EQ(error, "");

    // In the window: the machine in the group, with its source, in each of the three views
    // (picked with the frame's tool buttons).
    int32_t row = -1;
    EXPECT_TRUE(PumpUntil([&] { return (row = RowShowing(Grid(0), 1, "LABPC1")) >= 0; }));
    if (row >= 0) {
        EXPECT_EQ(Grid(0).TextMatrix(row, 0), route.group);
        EXPECT_EQ(Grid(0).TextMatrix(row, 2).rfind("Microsoft Windows", 0), 0u);
    }
    ShowView(frame, "Event Source View");
    EXPECT_TRUE(PumpUntil([&] { return RowShowing(Grid(1), 4, "LABPC1") >= 0; }));
    ShowView(frame, "Database View");
    EXPECT_TRUE(PumpUntil([&] { return RowShowing(Grid(2), 5, "LABPC1") >= 0; }));
    ShowView(frame, "Machine View");
    EXPECT_TRUE(PumpUntil([&] { return RowShowing(Grid(0), 1, "LABPC1") >= 0; }));

    // In the store: the machine as typed, its point of presence with its type, its source.
    auto store = Store();
    EXPECT_EQ(store->GetAgentByName("LOCALHOST"), nullptr);
    const std::string pop = route.pointOfPresence ? route.pointOfPresence : store->ServerName();
    auto collector = store->GetAgentByName(pop);
    ASSERT_NE(collector, nullptr) << pop;
    EXPECT_EQ(collector->Group()->Name(), route.group);
    ASSERT_NE(collector->OSType(), nullptr);
    EXPECT_EQ(collector->OSType()->Name(), "Microsoft Windows");
    bool sourced = false;
    for (auto& s : collector->LogPlatformInstances()->Items())
        if (s->IsRemote() ? s->RemoteMachineName() == "LABPC1" : collector->Name() == "LABPC1")
            sourced = true;
    EXPECT_TRUE(sourced) << "no event source for LABPC1 on " << pop;
}

TEST_P(AddMachine, ByEachPointOfPresenceItLandsAsTypedWithAnEventSource) { Run(GetParam()); }

// With the server or an existing Actuator collecting, the audited machine shows
// in the collecting machine's group; a new Actuator's machine, in the chosen one.
INSTANTIATE_TEST_SUITE_P(
    EveryChoice, AddMachine,
    ::testing::Values(Route{"TheServer", Qt::Key_S, 0, nullptr, "Machines"},
                      Route{"AnExistingActuator", Qt::Key_E, 0, "FINSRV01", "Finance"},
                      Route{"ANewActuatorInstalledByHand", Qt::Key_W, Qt::Key_M, "LABPOP1", "Lab"},
                      Route{"ANewActuatorInstalledAutomatically", Qt::Key_W, Qt::Key_A, "LABPOP1", "Lab"},
                      Route{"ActuatorsOnTheMachinesByHand", Qt::Key_A, Qt::Key_M, "LABPC1", "Lab"},
                      Route{"ActuatorsOnTheMachinesAutomatically", Qt::Key_A, Qt::Key_A, "LABPC1", "Lab"}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journey
