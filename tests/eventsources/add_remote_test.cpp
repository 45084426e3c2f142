// The add remote event source dialog: its set-up, the logical name following
// the address, the type's length limit, the browse callback, the checks of
// both boxes and OK.
#include "EventSourcesTest.h"
#include "eventsources/frmAddRemoteEventSource.h"
#include "eventsources/frmPlatformProperties.h"

using namespace eventsourcestest;

namespace {

class RemoteRecordingWindow : public FakeAuditWindow {
  public:
    // Shares the `said` list with UpdateMenus, so the order of the two calls can be checked.
    void AddSystemPlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        said.push_back("AddSystemPlatformCells " + s->ActivePlatformName());
    }
    void UpdateMenus() override { said.push_back("UpdateMenus"); }
};

class AddRemoteTest : public EventSourcesTest {
  protected:
    using D = frmAddRemoteEventSource;
    // The dialogs go before the base teardown resets the UI, so the next test gets new instances.
    void TearDown() override {
        D::releaseInstance();
        frmPlatformProperties::releaseInstance();
        window_.reset();
        EventSourcesTest::TearDown();
    }
    // The machine must be set before Show, because the first activation sets the dialog up from it
    // and closes the dialog when it is null. DoEvents lets that activation run, so the returned
    // dialog may already be unloaded.
    D& Open(std::shared_ptr<vrdeng50::clsAgent> machine) {
        auto& d = D::instance();
        d.Machine(std::move(machine));
        d.Show();
        ui::DoEvents();
        return d;
    }
    D& OpenLab() { return Open(app->GetAgentByName(Lab())); }
    static std::vector<std::string> Types(D& d) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < d.Combos[0].ListCount(); ++i) out.push_back(d.Combos[0].List(i));
        return out;
    }
    std::shared_ptr<RemoteRecordingWindow> window_;
};

}  // namespace

// A null machine is no error to the user: the dialog closes itself without a message.
TEST_F(AddRemoteTest, WithoutAMachineItClosesAtItsFirstActivation) {
    auto& d = Open(nullptr);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}

// The unload is posted before the event loop runs and so falls into the middle of the set-up. The
// steps that follow the yield must notice it and not bring the dialog back.
TEST_F(AddRemoteTest, ClosedWhileTheFirstActivationYieldsItStaysClosed) {
    auto& d = D::instance();
    d.Machine(app->GetAgentByName(Lab()));
    d.Show();
    // Runs in the layout step's turn of the event loop.
    ui::Post([&] { d.Unload(); });
    ui::DoEvents();
    EXPECT_FALSE(d.IsLoaded());
}

// The type list differs from that of the classic dialog: HP-UX is offered here. The rest of the
// test ties the layout and the length limit to the selected type.
TEST_F(AddRemoteTest, TheFirstActivationSetsUpTypesHostAndTheNameLine) {
    auto& d = OpenLab();
    ASSERT_TRUE(d.IsLoaded());
    EXPECT_EQ(d.Caption(), "Add Remote Event Source");
    EXPECT_EQ(d.Labels[5].Caption(), Lab());
    EXPECT_EQ(Types(d), (std::vector<std::string>{"Microsoft Windows", "Oracle", "Novell", "HP-UX"}));
    EXPECT_EQ(d.Combos[0].Text(), "Microsoft Windows");
    EXPECT_EQ(d.Labels[3].Caption(), "Microsoft Windows on ");
    // The name box starts where the label ends and ends with the Cancel button.
    auto& label = d.Labels[3];
    auto& name = d.Texts[D::TextLogicalName];
    // The label's width depends on the type's name, so the box is checked relative to its
    // neighbours and not against fixed positions.
    EXPECT_EQ(name.Left(), label.Left() + label.Width());
    EXPECT_EQ(name.Left() + name.Width(), d.Commands[D::CmdCancel].Left() + d.Commands[D::CmdCancel].Width());
    EXPECT_EQ(label.Height(), name.Height());
    // The whole source name may have 64 characters. The prefix counts without the blank inside the
    // type's name, so "MicrosoftWindows on " takes 20 and leaves 44. The label shows the type with
    // its blank, so its length would give 43.
    EXPECT_EQ(name.MaxLength(), 64 - static_cast<int32_t>(std::string("MicrosoftWindows on ").size()));
    EXPECT_TRUE(d.m_NameFollowsAddress);
}

// The name copies the address until one of two things happens: the person edits the name, or a
// change of type shortens it.
TEST_F(AddRemoteTest, TheLogicalNameFollowsTheAddressUntilEditedOrCut) {
    auto& d = OpenLab();
    auto& address = d.Texts[D::TextAddress];
    auto& name = d.Texts[D::TextLogicalName];
    address.UserSetText("srv01");
    EXPECT_EQ(name.Text(), "srv01");
    name.UserSetText("srv01x");
    address.UserSetText("srv02");
    EXPECT_EQ(name.Text(), "srv01x");

    // A type with a shorter limit cuts the name, which then stops following.
    auto& e = OpenLab();
    // `e` is the same instance as `d`, whose name has stopped following. Unloading it makes the
    // next opening start with the name following again.
    e.Unload();
    auto& f = OpenLab();
    f.Combos[0].Text = "HP-UX";
    // 50 characters fit under the HP-UX limit but not under the 44 of Microsoft Windows, so
    // switching the type cuts the last six.
    const std::string longName(50, 'a');
    f.Texts[D::TextAddress].UserSetText(longName);
    EXPECT_EQ(f.Texts[D::TextLogicalName].Text(), longName);
    f.Combos[0].Text = "Microsoft Windows";
    EXPECT_EQ(f.Texts[D::TextLogicalName].Text(), longName.substr(0, 44));
    // The cut name must stay. If it still followed, it would now read "srv03".
    f.Texts[D::TextAddress].UserSetText("srv03");
    EXPECT_EQ(f.Texts[D::TextLogicalName].Text(), longName.substr(0, 44));
    // The prefix of 20 is longer than the whole limit of 10. The result is held at 1 and does not
    // become negative.
    EXPECT_EQ(D::LogicalNameLimit(10, "Microsoft Windows"), 1);
}

// The host goes to the logical name and the IP to the address. A system on the list is selected,
// an unlisted one such as IBM AIX falls back to Microsoft Windows, and an empty one leaves the
// type alone. Cancel arrives as three empty strings and so empties both boxes.
TEST_F(AddRemoteTest, TheBrowseCallbackFillsBothBoxesAndPicksTheType) {
    struct Case {
        const char* what;
        std::string host, ip, os, type;
    };
    const Case cases[] = {
        {"Novell", "nw01", "10.0.0.5", "Novell", "Novell"},
        {"another system", "aix01", "10.0.0.6", "IBM AIX", "Microsoft Windows"},
        {"no system", "h", "10.0.0.7", "", "Oracle"},
        {"Cancel", "", "", "", "Oracle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = OpenLab();
        // Starts from a type that is not the first on the list, so "left alone" can be told from
        // "reset to Microsoft Windows".
        d.Combos[0].Text = "Oracle";
        auto browse = frame::MakeWindowAs<frame::IBrowseMachines>(frame::wnd::BrowseMachines);
        ASSERT_NE(browse, nullptr);
        // The event is raised on the window obtained here, yet the dialog opened above must react,
        // so both have to share the same event.
        browse->HostAndOS().Raise(c.host, c.ip, c.os);
        EXPECT_EQ(d.Texts[D::TextLogicalName].Text(), c.host);
        EXPECT_EQ(d.Texts[D::TextAddress].Text(), c.ip);
        EXPECT_EQ(d.Texts[D::TextAddress].SelStart(), static_cast<int32_t>(c.ip.size()));
        EXPECT_EQ(d.Combos[0].Text(), c.type);
        // Following ends here; otherwise a later edit of the address would overwrite the host name
        // just filled in.
        EXPECT_FALSE(d.m_NameFollowsAddress);
        d.Unload();
        // The subscription ends with the dialog.
        browse->HostAndOS().Raise("late", "10.9.9.9", "");
        EXPECT_EQ(browse->HostAndOS().BoundCount(), 0u);
    }
}

TEST_F(AddRemoteTest, TheChecksOfAddressAndCharacters) {
    struct Case {
        std::string text;
        int32_t address, allowed;
    };
    const Case cases[] = {
        {"", D::ZeroLength, D::ZeroLength},          {"10.1.2.3", D::Successful, D::Unallowed},
        {"srv01", D::Successful, D::Successful},     {"srv01.lab.local", D::Successful, D::Unallowed},
        {"10.1.2", D::Unallowed, D::Unallowed},      {"10.1.2.3.4", D::Unallowed, D::Unallowed},
        {"300.1.2.3", D::Unallowed, D::Unallowed},   {"srv:80", D::Unallowed, D::Unallowed},
        {"a/b", D::Unallowed, D::Unallowed},         {"-srv", D::Unallowed, D::Successful},
        {"   ", D::Unallowed, D::Successful},        {"Srv [1] (x)_$#", D::Unallowed, D::Successful},
        {"caf\xc3\xa9", D::Unallowed, D::Unallowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(D::AddressCheck(c.text), c.address);
        EXPECT_EQ(D::AllowedStringCheck(c.text), c.allowed);
    }
}

// Each case spoils one box and leaves the other valid, so the message's title shows which check
// spoke. OK must create nothing and leave the dialog open.
TEST_F(AddRemoteTest, OKReportsTheFirstFailingFieldAndFocusesIt) {
    struct Case {
        std::string address, name, prompt, title;
        int box;
    };
    const Case cases[] = {
        {"", "x", "IP address must not be empty.", "IP address", D::TextAddress},
        {"10.1.2.3.4", "x", "Field contains unallowed character(s).", "IP address", D::TextAddress},
        {"10.1.2.3", "a.b", "Field contains unallowed character(s).", "Logical name", D::TextLogicalName},
        {"10.1.2.3", "", "Logical name must not be empty.", "Logical name", D::TextLogicalName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " / " + c.name);
        auto& d = OpenLab();
        // Messages pile up over the cases, so the count before the click is also the index of the
        // one message the click may add.
        const size_t shown = ui::headless().MsgBoxes().size();
        // The address goes in first, so that a name copied from it is replaced by the name of the
        // case.
        d.Texts[D::TextAddress].Text = c.address;
        d.Texts[D::TextLogicalName].Text = c.name;
        const size_t before = app->GetAgentByName(Lab())->LogPlatformInstances()->Count();
        d.Commands_Click(D::CmdOK);
        ASSERT_EQ(ui::headless().MsgBoxes().size(), shown + 1);
        EXPECT_EQ(ui::headless().MsgBoxes()[shown].request.prompt, c.prompt);
        EXPECT_EQ(ui::headless().MsgBoxes()[shown].request.title, c.title);
        EXPECT_TRUE(d.IsLoaded());
        EXPECT_EQ(d.ActiveControl(), &d.Texts[c.box]);
        // All of the box's text is selected, ready to be typed over; for an empty box that length
        // is 0.
        EXPECT_EQ(d.Texts[c.box].SelLength(), static_cast<int32_t>(d.Texts[c.box].Text().size()));
        EXPECT_EQ(static_cast<size_t>(app->GetAgentByName(Lab())->LogPlatformInstances()->Count()), before);
        d.Unload();
    }
}

// Positions count from 0, and the first of several matches wins. Blanks are ignored only around
// the name: "SYSTEMNAME" lacks the inner one and does not match. -1 means not found, also for an
// empty list.
TEST_F(AddRemoteTest, SystemNameIsMatchedTrimmedInAnyCaseAtItsFirstPosition) {
    using V = std::vector<std::string>;
    EXPECT_EQ(D::SystemNamePosition(V{"Log Name", " system name ", "SYSTEM NAME"}), 1);
    EXPECT_EQ(D::SystemNamePosition(V{"System Name"}), 0);
    EXPECT_EQ(D::SystemNamePosition(V{"SYSTEMNAME", "Host"}), -1);
    EXPECT_EQ(D::SystemNamePosition(V{}), -1);
}

TEST_F(AddRemoteTest, OKCreatesTheRemoteSourceTellsTheGridAndOpensItsProperties) {
    window_ = ui::New<RemoteRecordingWindow>();
    window_->Show();
    auto& d = OpenLab();
    d.Texts[D::TextAddress].UserSetText("10.1.2.3");
    d.Texts[D::TextLogicalName].UserSetText("srv01");
    std::shared_ptr<vrdeng50::clsLogPlatformInstance> shown;
    bool isNew = false;
    ui::headless().ScriptModal("frmPlatformProperties", [&](ui::Form& f) {
        auto& p = dynamic_cast<frmPlatformProperties&>(f);
        // The add dialog must be closed before the properties open, not merely by the time the
        // click returns.
        EXPECT_FALSE(D::instance().IsLoaded());
        shown = p.Platform();
        isNew = p.m_NewPlatform;
        p.Unload();
    });
    d.Commands_Click(D::CmdOK);
    EXPECT_FALSE(d.IsLoaded());
    // The source name joins the type without its blank, " on " and the logical name. The address
    // is kept apart, as the remote machine name.
    auto created = Source(Lab(), "MicrosoftWindows on srv01");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsRemote());
    EXPECT_EQ(created->RemoteMachineName(), "10.1.2.3");
    EXPECT_EQ(shown, created);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(window_->said,
              (std::vector<std::string>{"AddSystemPlatformCells MicrosoftWindows on srv01", "UpdateMenus"}));
    EXPECT_TRUE(core::HourglassStack().empty());
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());
}
