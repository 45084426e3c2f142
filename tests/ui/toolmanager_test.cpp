// The tool-ID manager: lookups, State and ToolClick, bars, layout files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/ToolBarCustomize.h"
#include "ui/UI.h"

namespace {

// Checks a toolbar manager that keeps tools by ID and lets bars and menus refer to them. Changing
// a tool's State or clicking it raises ToolClick, and a person closing or showing a bar raises
// BarNotify; both are logged in gLog. Layouts are saved to and loaded from files in a temporary
// folder that is made the current one, so plain file names stay inside it. The last tests work
// through the customizing dialog and the pointer. They share m, which points into the form and has
// to be fetched again after an Unload.
std::vector<std::string> gLog;

class frmFrameTools : public ui::FormClass<frmFrameTools> {
  public:
    frmFrameTools() : FormClass("frmFrameTools") {
        SSActiveToolBars.on.ToolClick = [this](int, ui::Tool& t) {
            gLog.push_back("ToolClick " + t.ID());
            // Setting the other tool's State raises ToolClick again from inside this handler. The
            // nested call sets the same State once more, which is no change and raises nothing, so
            // the nesting ends at two entries.
            if (reenter) SSActiveToolBars->Tools("ID_VIEW_TOOLBARS_EDIT").State = 1;
        };
        SSActiveToolBars.on.BarNotify = [](int, ui::Bar& b, int32_t code) {
            // The tests see code 0 when a person hides a bar and 3 when it is shown again.
            gLog.push_back("BarNotify " + b.Name() + " " + std::to_string(code));
        };
    }
    ui::Ctl<ui::ToolBarManager> SSActiveToolBars{this, "SSActiveToolBars"};
    bool reenter = false;

  protected:
    void Design() override {
        auto& m = *SSActiveToolBars;
        // Tools are defined on the manager first; bars and menus then name them by ID.
        m.Tools.Add("ID_FILE_LOGON", "&Logon...");
        m.Tools.Add("ID_VIEW_TOOLBARS_MAIN", "&Main").Behavior = ui::ssBehaviorToggle;
        m.Tools.Add("ID_VIEW_TOOLBARS_EDIT", "&Edit").Behavior = ui::ssBehaviorToggle;
        m.Tools.Add("ID_mnuWINDOW", "&Window", ui::ssTypeMenu);
        auto& main = m.Bars.Add("Main");
        main.Tools.Add("ID_FILE_LOGON");
        m.Bars.Add("Menu Bar").Tools.Add("ID_mnuWINDOW");
    }
};

class ToolManagerTest : public ::testing::Test {
  protected:
    // The folder is created before it is entered. The form is not loaded explicitly: its design
    // tools are there once the control is reached.
    void SetUp() override {
        ui::ResetAll();
        gLog.clear();
        dir.emplace("ui_tools");
        inFolder.emplace(dir->path());
        m = &*frmFrameTools::instance().SSActiveToolBars;
    }
    void TearDown() override {
        // The folder is left before it is deleted, the reverse of SetUp.
        inFolder.reset();
        dir.reset();
        ui::ResetAll();
    }
    std::optional<support::TempDir> dir;
    std::optional<support::InFolder> inFolder;
    ui::ToolBarManager* m = nullptr;
};

TEST_F(ToolManagerTest, LookupErrors) {
    struct Case {
        const char* name;
        std::function<void()> run;
        int32_t number;
    };
    // Three kinds of refusal: 35600 for an index out of range, 35601 for an ID or name that is not
    // found, 35602 for one already in use. With four tools, index 5 is the first one out of range.
    const std::vector<Case> cases = {
        {"unknown tool id", [&] { (void)m->Tools("ID_NOPE").Enabled(); }, 35601},
        {"tool ids compare exactly", [&] { (void)m->Tools("id_file_logon"); }, 35601},
        {"duplicate add", [&] { m->Tools.Add("ID_FILE_LOGON"); }, 35602},
        {"tool index out of bounds", [&] { (void)m->Tools(5); }, 35600},
        {"unknown bar", [&] { (void)m->Bars("Rules"); }, 35601},
        {"duplicate bar", [&] { m->Bars.Add("Main"); }, 35602},
        {"sub-tool that is not a tool", [&] { m->Tools("ID_mnuWINDOW").SubTools.Add("ID_WINDOW__x"); },
         35601},
        {"remove a sub-tool that is not there",
         [&] { m->Tools("ID_mnuWINDOW").SubTools.Remove("ID_FILE_LOGON"); }, 35601},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.name;
        }
    }
    // The refused calls have added and removed nothing.
    EXPECT_EQ(m->Tools.Count(), 4);
    EXPECT_EQ(m->Tools(1).ID(), "ID_FILE_LOGON");
}

TEST_F(ToolManagerTest, SettingStateFiresToolClick) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // The cases run in order on one form and build on each other. The toggle goes from 0 to 1,
    // stays at 1, is flipped to 0 by the user's click and is set to 1 again in the re-entering
    // case. The logon tool disabled by the third case is the one the fourth clicks. Moving a case
    // changes what its neighbours see.
    const std::vector<Case> cases = {
        {"state change by code",
         [&] { m->Tools("ID_VIEW_TOOLBARS_MAIN").State = 1; },
         {"ToolClick ID_VIEW_TOOLBARS_MAIN"}},
        {"same state: nothing", [&] { m->Tools("ID_VIEW_TOOLBARS_MAIN").State = 1; }, {}},
        {"caption and enabled raise nothing",
         [&] {
             m->Tools("ID_FILE_LOGON").Caption = "Log&on";
             m->Tools("ID_FILE_LOGON").Enabled = false;
         },
         {}},
        {"user click on a disabled tool: nothing", [&] { m->UserClickTool(m->Tools("ID_FILE_LOGON")); }, {}},
        {"user click on a toggle flips it",
         [&] { m->UserClickTool(m->Tools("ID_VIEW_TOOLBARS_MAIN")); },
         {"ToolClick ID_VIEW_TOOLBARS_MAIN"}},
        {"the handler setting another state re-enters",
         [&] {
             frmFrameTools::instance().reenter = true;
             m->Tools("ID_VIEW_TOOLBARS_MAIN").State = 1;
             frmFrameTools::instance().reenter = false;
         },
         {"ToolClick ID_VIEW_TOOLBARS_MAIN", "ToolClick ID_VIEW_TOOLBARS_EDIT"}},
        {"the user closes a bar", [&] { m->UserCloseBar(m->Bars("Main")); }, {"BarNotify Main 0"}},
        {"hiding a bar by code: nothing", [&] { m->Bars("Menu Bar").Visible = false; }, {}},
    };
    // The form is shown once for the whole table, since resetting it per case would lose the state
    // the cases hand on.
    frmFrameTools::instance().Show();
    for (const auto& c : cases) {
        gLog.clear();
        c.run();
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
    EXPECT_EQ(m->Tools("ID_VIEW_TOOLBARS_MAIN").State(), 1);
    // Closing by the user has hidden the bar as well as raised the notification.
    EXPECT_FALSE(m->Bars("Main").Visible());
}

TEST_F(ToolManagerTest, WindowMenuEntries) {
    auto& t = m->Tools.Add("ID_WINDOW__Policy A", "Policy A");
    m->Tools("ID_mnuWINDOW").SubTools.Add(t);
    m->Tools.Add("ID_WINDOW__Policy B", "Policy B");
    // A menu takes a tool either as an object, as above, or by its ID, as here.
    m->Tools("ID_mnuWINDOW").SubTools.Add("ID_WINDOW__Policy B");
    EXPECT_EQ(m->Tools("ID_mnuWINDOW").SubTools.Count(), 2);
    // Removal shifts the remaining entry, so Policy B is found at position 1 below.
    m->Tools.Remove("ID_WINDOW__Policy A");  // also leaves the menu
    ASSERT_EQ(m->Tools("ID_mnuWINDOW").SubTools.Count(), 1);
    EXPECT_EQ(m->Tools("ID_mnuWINDOW").SubTools(1).Caption(), "Policy B");
}

TEST_F(ToolManagerTest, LayoutRoundTrip) {
    // One bar and one tool are moved away from the design, so that a load which restores nothing
    // would be noticed.
    m->Bars("Main").Visible = false;
    m->Tools("ID_FILE_LOGON").Caption = "Changed";
    m->SaveLayout("SSActiveToolBarsLayout.cfg");
    EXPECT_TRUE(std::filesystem::exists(*dir / "SSActiveToolBarsLayout.cfg"));
    frmFrameTools::instance().Unload();  // the next load makes the design layout again
    // The old pointer belongs to the unloaded form's control; m is taken afresh before the design
    // layout is checked.
    m = &*frmFrameTools::instance().SSActiveToolBars;
    EXPECT_TRUE(m->Bars("Main").Visible());
    m->LoadLayout("SSActiveToolBarsLayout.cfg");
    EXPECT_FALSE(m->Bars("Main").Visible());
    EXPECT_EQ(m->Tools("ID_FILE_LOGON").Caption(), "Changed");
    // The bar's contents come back too, still tied to the tool by ID.
    EXPECT_EQ(m->Bars("Menu Bar").Tools(1).ID(), "ID_mnuWINDOW");
}

TEST_F(ToolManagerTest, BadLayoutFilesRaiseAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int32_t number;
        // Set for failures in getting at the file at all. The description must then contain its
        // name; the cases with bad contents are checked by number alone.
        bool named = false;  // the refusal names the file
    };
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before LoadLayout opens the file.
    auto write = [](const std::string& text) { std::ofstream("layout.cfg") << text; };
    const std::vector<Case> cases = {
        {"missing", [] {}, 432, true},
        {"not JSON", [&] { write("garbage {"); }, 58},
        {"another format", [&] { write(R"({"format":"other","version":1,"tools":[],"bars":[]})"); }, 58},
        {"bar naming an unknown tool",
         [&] {
             // The format is right, but the bar names ID_X, which the file's own tool list does
             // not define.
             write(R"({"format":"vorlane-toolbars","version":1,"tools":[],
                       "bars":[{"name":"Main","caption":"","visible":true,"dock":0,"tools":["ID_X"]}]})");
         },
         58},
        {"a tool field of the wrong type",
         [&] {
             // The caption is a number where text is expected; the other fields are there so that
             // this alone is at fault.
             write(R"({"format":"vorlane-toolbars","version":1,"bars":[],"tools":[{"id":"ID_A","caption":1,
                       "description":"","tooltip":"","category":"","type":0,"behavior":0,"picture":0,
                       "enabled":true,"visible":true,"state":0,"subtools":[]}]})");
         },
         58},
        {"a directory", [] { std::filesystem::create_directory("layout.cfg"); }, 58, true},
        // Refused at once: nothing waits for a writer.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("layout.cfg", 0600), 0); }, 58, true},
    };
    for (const auto& c : cases) {
        // What the last case left may be a file, a directory or a FIFO, and remove_all clears away
        // whichever it is. It does not mind when there is nothing to remove.
        std::filesystem::remove_all("layout.cfg");
        c.prepare();
        try {
            m->LoadLayout("layout.cfg");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.name;
            if (c.named) EXPECT_NE(e.Description().find("layout.cfg"), std::string::npos) << e.Description();
        }
        // Several of the files list no tools. Had a load begun to apply one before refusing it,
        // the four designed tools or the one on Main would be gone.
        EXPECT_EQ(m->Tools.Count(), 4) << c.name;
        EXPECT_EQ(m->Bars("Main").Tools.Count(), 1) << c.name;
    }
}

TEST_F(ToolManagerTest, FrameRecoversFromAMissingLayout) {
    // What the frame does: on 58 or 432 save the design layout and load it again.
    try {
        // The temporary folder is new and empty, so this load fails and the recovery in the
        // handler runs.
        m->LoadLayout("SSActiveToolBarsLayout.cfg");
    } catch (const rt::Error& e) {
        ASSERT_TRUE(e.Number() == 58 || e.Number() == 432);
        m->SaveLayout("SSActiveToolBarsLayout.cfg");
        m->LoadLayout("SSActiveToolBarsLayout.cfg");
    }
    EXPECT_TRUE(std::filesystem::exists("SSActiveToolBarsLayout.cfg"));
    EXPECT_EQ(m->Tools.Count(), 4);
}

TEST_F(ToolManagerTest, SaveIntoAMissingFolderRaises75) {
    try {
        // SaveLayout does not create the folders on the way; the failure comes out as error 75.
        m->SaveLayout("no/such/folder/layout.cfg");
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), 75);
    }
}

}  // namespace

// The customizing dialog over the frame's bars: a bar hidden and shown again as
// the person's closing and showing of it, a tool taken off its bar and put back
// in its designed place, Reset the bars as designed; the menu bar not offered.
TEST_F(ToolManagerTest, TheCustomizingDialogShowsAndHidesBarsAndTools) {
    auto& f = frmFrameTools::instance();
    f.Load();
    m->Tools.Add("ID_EDIT_CUT", "Cu&t");
    m->Tools.Add("ID_EDIT_COPY", "&Copy");
    m->Bars("Main").Tools.Add("ID_EDIT_CUT");
    m->Bars("Main").Tools.Add("ID_EDIT_COPY");
    // Records the bars as they stand as the design that Reset goes back to. It has to come after
    // Cut and Copy are added, or Reset would bring back Main with the logon tool alone.
    m->KeepAsDesigned();
    using D = ui::frmCustomizeToolBars;
    // Queued before the dialog is opened, since the call that opens it returns after the script
    // has closed it.
    ui::headless().ScriptModal("frmCustomizeToolBars", [&](ui::Form& form) {
        auto& d = static_cast<D&>(form);
        EXPECT_EQ(d.BarNames(), std::vector<std::string>{"Main"});
        // Logon, Cut and Copy, in the order of the bar. The list shows captions without the
        // ampersand.
        EXPECT_EQ(d.Lists[D::ListTools].ListCount(), 3);
        EXPECT_EQ(d.Lists[D::ListTools].List(1), "Cut");
        // Unchecking takes a tool off the bar but leaves its row in the list, so row 1 is still
        // Cut when it is checked again below.
        d.Lists[D::ListTools].UserCheck(1, false);
        d.Lists[D::ListTools].UserCheck(0, false);
        EXPECT_EQ(m->Bars("Main").Tools.Ids(), std::vector<std::string>{"ID_EDIT_COPY"});
        d.Lists[D::ListTools].UserCheck(1, true);
        // Cut returns to its designed place in front of Copy and is not appended at the end.
        EXPECT_EQ(m->Bars("Main").Tools.Ids(), (std::vector<std::string>{"ID_EDIT_CUT", "ID_EDIT_COPY"}));
        d.Lists[D::ListBars].UserCheck(0, false);
        EXPECT_FALSE(m->Bars("Main").Visible());
        d.Commands_Click(D::CommandClose);
    });
    // The result tells whether the dialog changed anything; the last call in this test, closed at
    // once, gives false.
    EXPECT_TRUE(ui::CustomizeToolBars(*m, &f));
    EXPECT_EQ(gLog, std::vector<std::string>{"BarNotify Main 0"});
    gLog.clear();
    ui::headless().ScriptModal("frmCustomizeToolBars", [&](ui::Form& form) {
        auto& d = static_cast<D&>(form);
        // The second dialog starts from the bars as the first one left them, with Main hidden and
        // Logon taken off.
        EXPECT_FALSE(d.Lists[D::ListBars].Selected(0));
        d.Commands_Click(D::CommandReset);
        EXPECT_TRUE(d.Lists[D::ListBars].Selected(0));
        EXPECT_TRUE(d.Lists[D::ListTools].Selected(0));
        d.Commands_Click(D::CommandClose);
    });
    EXPECT_TRUE(ui::CustomizeToolBars(*m, &f));
    EXPECT_TRUE(m->Bars("Main").Visible());
    EXPECT_EQ(m->Bars("Main").Tools.Ids(),
              (std::vector<std::string>{"ID_FILE_LOGON", "ID_EDIT_CUT", "ID_EDIT_COPY"}));
    // Reset shows the hidden bar again and reports that once; putting Logon back on the bar raises
    // no notification.
    EXPECT_EQ(gLog, std::vector<std::string>{"BarNotify Main 3"});
    // Closed at once: nothing changed.
    ui::headless().ScriptModal("frmCustomizeToolBars",
                               [](ui::Form& form) { static_cast<D&>(form).Commands_Click(D::CommandClose); });
    EXPECT_FALSE(ui::CustomizeToolBars(*m, &f));
}

// The pointer resting on tools: ToolPointed once per tool it moves to, and once as it leaves.
TEST_F(ToolManagerTest, ThePointerOnAToolIsToldOncePerTool) {
    std::vector<std::string> pointed;
    auto& f = frmFrameTools::instance();
    // A null tool means the pointer has left the tools; it is logged as "-".
    f.SSActiveToolBars.on.ToolPointed = [&](int, ui::Tool* t) { pointed.push_back(t ? t->ID() : "-"); };
    f.Load();
    ui::Tool& logon = m->Tools("ID_FILE_LOGON");
    logon.Enabled = false;  // disabled tools are pointed at too
    m->UserPointAtTool(&logon);
    // The pointer is still on the same tool, so this second call adds no entry.
    m->UserPointAtTool(&logon);
    EXPECT_EQ(m->PointedTool(), &logon);
    // Going straight from one tool to the next reports the new tool without a "-" in between.
    m->UserPointAtTool(&m->Tools("ID_mnuWINDOW"));
    m->UserPointAtTool(nullptr);
    // The pointer has already left, so leaving again is not reported.
    m->UserPointAtTool(nullptr);
    EXPECT_EQ(pointed, (std::vector<std::string>{"ID_FILE_LOGON", "ID_mnuWINDOW", "-"}));
    EXPECT_EQ(m->PointedTool(), nullptr);
}
