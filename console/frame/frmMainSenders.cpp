// The frame's senders: the plain menu items of the classic layout, the tools
// of the toolbar control in the tool-ID layout and the buttons of the plain
// toolbar. Each hands an action id to MenuClick or runs one of the frame's own
// steps.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "contracts/Alerts.h"
#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "contracts/Reporting.h"
#include "contracts/Users.h"
#include "frame/FrameServices.h"
#include "frame/ToolTableLayout.h"
#include "frame/frmAbout.h"
#include "frame/frmMain.h"
#include "rt/UserDirs.h"
#include "ui/ToolBarCustomize.h"

namespace {

using frame::FrameStep;

// The frame's toolbars and the View > Toolbars tools that show them.
struct BarSwitch {
    // Looked up with Bars(...) and compared with Bar::Name, so the text has to match the toolbar's
    // own name exactly.
    const char* Bar;
    const char* Tool;
};
// Read on three paths: a click on a View > Toolbars tool, a bar being closed, and the customizing
// dialog. RunToolStep also lists these tool ids in a condition of its own. A new row needs its id
// added there too, or its click falls through to the window-opening branch at the end.
constexpr BarSwitch kFrameBars[] = {
    {"Main", "ID_VIEW_TOOLBARS_MAIN"},
    {"EditSimple", "ID_VIEW_TOOLBARS_EDIT"},
    {"EditExtensions", "ID_VIEW_TOOLBARS_EDITEXTENSIONS"},
};
// Read by CustomizeToolBars. The click branch in RunToolStep spells the same two bar names itself,
// so a renamed bar has to change in both places.
constexpr BarSwitch kAuditBars[] = {
    {"GEM Database Privileges", "ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES"},
    {"System/Audit", "ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT"},
};
constexpr BarSwitch kEditorBars[] = {
    {"Grouping", "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING"},
    {"Rules", "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES"},
};

// State 1 counts as checked; any other value counts as unchecked.
bool Checked(const ui::Tool& tool) { return tool.State.Raw() == 1; }

// The loaded window of a class, found by its name.
ui::Form* LoadedForm(std::string_view className) {
    // A form with the right name that is not loaded is passed over and the search goes on.
    // Visibility is not tested, so a hidden window is found as well. The result is a plain pointer
    // into the forms list and gives the caller no ownership.
    for (auto& f : ui::Forms())
        if (f->Name() == className && f->IsLoaded()) return f.get();
    return nullptr;
}

// Does nothing when the window is not loaded; it does not create one.
void FocusLoaded(frmMain& frame, std::string_view className) {
    if (ui::Form* w = LoadedForm(className)) frame.TrySetFocus(*w);
}

}  // namespace

// The handlers hold the frame's plain this pointer, so they must not fire once the frame is gone.
void frmMain::BindSenders() {
    for (const auto& menu : frame::PlainMenuBar())
        for (const auto& item : menu.Items) {
            // Separators and items with neither an action nor a step get no handler, so a click on
            // them runs nothing here.
            if (item.IsSeparator() || (item.Sends == frame::kNoAction && item.Step == FrameStep::None))
                continue;
            // The handler keeps its own copy of the name and PlainMenuItem_Click looks the item up
            // again by it. menus_ must already hold an entry for the item at this point, so the
            // menus have to be built before binding.
            std::string name(item.Name);
            menus_.at(name)->on.Click = [this, name](int) { PlainMenuItem_Click(name); };
        }
    SSActiveToolBars.on.ToolClick = [this](int, ui::Tool& tool) { SSActiveToolBars_ToolClick(tool); };
    SSActiveToolBars.on.BarNotify = [this](int, ui::Bar& bar, int32_t code) {
        SSActiveToolBars_BarNotify(bar, code);
    };
    SSActiveToolBars.on.ToolPointed = [this](int, ui::Tool* tool) { SSActiveToolBars_ToolPointed(tool); };
    Toolbar.on.ButtonClick = [this](int, ui::Button& button) { Toolbar_ButtonClick(button); };
}

// ---- the plain menu bar ---------------------------------------------------------------

void frmMain::PlainMenuItem_Click(std::string_view itemName) {
    const frame::PlainMenuItem* item = frame::FindPlainMenuItem(itemName);
    if (item == nullptr) return;
    guard_(std::string(item->Name) + "_Click", [&] {
        // An item that has both an action and a step runs the action alone, because of the return
        // below.
        if (item->Sends != frame::kNoAction) {
            MenuClick(item->Sends);
            return;
        }
        RunFrameStep(static_cast<int>(item->Step), Menu(item->Name));
    });
}

void frmMain::RunFrameStep(int step, ui::Menu& item) {
    // The item is used by the three View steps, which keep their on/off state in its check mark;
    // the other steps ignore it.
    switch (static_cast<FrameStep>(step)) {
        case FrameStep::Logon:
            Logon(false);
            break;
        case FrameStep::Logoff:
            Logoff(false);
            break;
        case FrameStep::Options:
            Options(false);
            break;
        case FrameStep::Exit:
            Unload();
            break;
        case FrameStep::ViewToolbar:
            // The check mark is flipped first and the visibility is then read back from it, so the
            // menu and the toolbar agree. The navigation pane is fitted afterwards because the
            // room left for it has changed.
            item.Checked = !item.Checked();
            Toolbar->Visible = item.Checked();
            ResizeNavigate();
            break;
        case FrameStep::ViewStatusBar:
            item.Checked = !item.Checked();
            // The status bar and its picture are switched together, and both before the resize,
            // which has to see the final layout.
            Pictures[PictureStatus].Visible = item.Checked();
            StatusBar->Visible = item.Checked();
            ResizeNavigate();
            break;
        case FrameStep::ViewNavigate:
            item.Checked = !item.Checked();
            Pictures[PaneNavigate].Visible = item.Checked();
            // Showing the pane puts the focus in its tree. Hiding it would leave the focus on an
            // invisible control, so it goes to the active child window, or the menus are updated
            // when there is none.
            if (item.Checked()) {
                TreeViews[PaneNavigate].SetFocus();
            } else {
                NavigateActive(false);
                if (ui::Form* active = ActiveForm())
                    TrySetFocus(*active);
                else
                    UpdateMenus();
            }
            break;
        case FrameStep::ArrangeCascade:
        case FrameStep::ArrangeTileHorizontally:
        case FrameStep::ArrangeTileVertically:
        case FrameStep::ArrangeIcons:
            // ArrangeCode turns the four steps into the number Arrange takes; the tool-ID layout
            // passes these numbers directly in RunToolStep.
            Arrange(frame::ArrangeCode(static_cast<FrameStep>(step)));
            break;
        case FrameStep::HelpTopics:
            ShowHelpTopics();
            break;
        case FrameStep::About:
            ShowAbout();
            break;
        case FrameStep::None:
            break;
    }
}

void frmMain::ShowAbout() { frame::OpenModal(frmAbout::instance(), this); }

// ---- the plain toolbar -----------------------------------------------------------------

void frmMain::Toolbar_ButtonClick(ui::Button& button) {
    guard_("Toolbar_ButtonClick", [&] {
        // Action ids run from 1 to kActionCount inclusive. Buttons are compared by address and the
        // first match wins; a button tied to no action does nothing.
        for (frame::ActionId id = 1; id <= frame::kActionCount; ++id)
            if (ButtonOfAction(id) == &button) {
                MenuClick(id);
                return;
            }
    });
}

// ---- the toolbar control ---------------------------------------------------------------

void frmMain::SSActiveToolBars_ToolClick(ui::Tool& tool) {
    guard_(
        "SSActiveToolBars_ToolClick",
        [&] {
            const std::string id = tool.ID();
            // Tools that stand for an action go through MenuClick and end here, without the access
            // update at the bottom. Only an id with no positive action gets to the steps of the
            // frame.
            if (frame::ActionId action = ToolId2ActionId(id); action > 0) {
                MenuClick(action);
                return;
            }
            // Handled apart from RunToolStep so that the toolbar access is not updated after the
            // frame has been unloaded.
            if (id == "ID_FILE_EXIT") {
                Unload();
                return;
            }
            RunToolStep(tool);
            UpdateMainToolBarAccess();
        },
        [&] { CancelHourglass(); });
}

void frmMain::RunToolStep(ui::Tool& tool) {
    const std::string& id = tool.ID();
    if (id == "ID_FILE_LOGON") {
        Logon(false);
    } else if (id == "ID_FILE_LOGOFF") {
        Logoff(false);
    } else if (id == "ID_FILE_OPTIONS") {
        Options(false);
    } else if (id == "ID_HELP_ABOUT") {
        ShowAbout();
    } else if (id == "ID_TOOLS_IMPORTLOGDATA") {
        // This tool and the next two get here when ToolId2ActionId has no action for their ids, so
        // the action is named directly.
        MenuClick(frame::act::ToolsImportLogData);
    } else if (id == "ID_TOOLS_DEFINEVEXILBROWSERURL") {
        MenuClick(frame::act::ToolsBrowserUrl);
    } else if (id == "ID_TOOLS_SETEXPORTSCHEDULE") {
        MenuClick(frame::act::ToolsSetExportSchedule);
    } else if (id == "ID_WINDOW_ARRANGEICONS") {
        // Arrange codes as used here: 0 cascade, 1 tile horizontally, 2 tile vertically, 3 icons.
        Arrange(3);
    } else if (id == "ID_WINDOW_CASCADE") {
        Arrange(0);
    } else if (id == "ID_WINDOW_TILEVERTICALLY") {
        Arrange(2);
    } else if (id == "ID_WINDOW_TILEHORIZONTALLY") {
        Arrange(1);
    } else if (id == "ID_VIEW_POLICYEXPLORER") {
        PolicyExplorerVisibility(tool);
    } else if (id == "ID_VIEW_STATUSBAR") {
        // The tool's own state is taken as it stands, whereas the plain menu's step flips the
        // check mark itself.
        Pictures[PictureStatus].Visible = Checked(tool);
        StatusBar->Visible = Checked(tool);
        if (Checked(tool)) {
            ResizeNavigate();
            ResizePolicyExplorer();
        }
    } else if (id == "ID_VIEW_TOOLBARS_EDIT" || id == "ID_VIEW_TOOLBARS_EDITEXTENSIONS" ||
               id == "ID_VIEW_TOOLBARS_MAIN") {
        // While updatingToolbar_ is set, a click leaves the bars alone; the branches for the
        // editor and audit bars keep the same rule.
        if (updatingToolbar_) return;
        // ID_VIEW_TOOLBARS_EDIT, for example, matches the second row and shows or hides the bar
        // "EditSimple".
        for (const auto& s : kFrameBars)
            if (id == s.Tool) SSActiveToolBars->Bars(s.Bar).Visible = Checked(tool);
    } else if (id == "ID_VIEW_TOOLBARS_CUSTOMIZE" || id == "ID_VIEW_TOOLBARS_GROUPINGPOLICY_CUSTOMIZE" ||
               id == "ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE") {
        CustomizeToolBars(id);
    } else if (id == "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING") {
        if (!updatingToolbar_) GroupingPolicyToolBarModified("Grouping", Checked(tool));
    } else if (id == "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES") {
        if (!updatingToolbar_) GroupingPolicyToolBarModified("Rules", Checked(tool));
    } else if (id == "ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES" ||
               id == "ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT") {
        if (updatingToolbar_) return;
        // With no System Audit window loaded there is no bar to switch and the click has no
        // effect.
        if (auto* audit = frame::LoadedAuditWindow<frame::IAuditViewState>()) {
            // The branch lets in just two ids, so whatever is not the System/Audit tool is the
            // privileges tool.
            const char* bar =
                id == "ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT" ? "System/Audit" : "GEM Database Privileges";
            audit->ToolBars().Bars(bar).Visible = Checked(tool);
        }
    } else if (id == "ID_WINDOW_MACHINES" || id == "ID_WINDOW_EVENTSOURCES" || id == "ID_WINDOW_DATABASES") {
        // The three tools share one System Audit window; this brings it to the front and does not
        // change the view it shows.
        FocusLoaded(*this, frame::wnd::AuditSystem);
    } else if (id == "ID_WINDOW_REALTIMEALERTMAINTENANCE") {
        FocusLoaded(*this, frame::wnd::RealTimeAlert);
    } else if (id == "ID_WINDOW_POLICYEXPLORER") {
        FocusLoaded(*this, frame::wnd::PolicyExplorer);
    } else if (id == "ID_WINDOW_USERMANAGEMENT") {
        FocusLoaded(*this, frame::wnd::UserManagement);
    } else if (id == "ID_WINDOW_EMAILEXCERPT") {
        FocusLoaded(*this, frame::wnd::MailExcerpts);
    } else if (!ActivateWindowByToolId(tool)) {
        OpenViewByToolId(tool, false, false);
    }
}

void frmMain::PolicyExplorerVisibility(ui::Tool& tool) {
    ui::Form* explorer = LoadedForm(frame::wnd::PolicyExplorer);
    // Checking the tool shows an explorer that is already loaded; it does not create one.
    if (Checked(tool)) {
        if (explorer) explorer->Show();
        return;
    }
    // After hiding, the focus moves to the active window, or the menus are updated when no window
    // is active. This happens even if no explorer was loaded.
    if (explorer) explorer->Hide();
    if (ui::Form* active = ActiveForm())
        TrySetFocus(*active);
    else
        UpdateMenus();
}

void frmMain::SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code) {
    // Other notifications are ignored; a bar that was closed must have its View > Toolbars tool
    // unchecked, which is what the 0 below does.
    if (code != ui::ssBarClosed) return;
    for (const auto& s : kFrameBars)
        if (bar.Name() == s.Bar) UpdateMainToolbar(s.Tool, 0);
}

bool frmMain::ActivateWindowByToolId(ui::Tool& tool) {
    // Returns false for an unknown id, for a window that has since been destroyed and for an
    // object that is not a form, so the caller goes on to open a view. A dead entry stays in the
    // map, where lock() gives null and the cast of null gives null.
    auto it = registeredMDIs_.find(tool.ID());
    if (it == registeredMDIs_.end()) return false;
    auto object = it->second.lock();
    auto* window = dynamic_cast<ui::Form*>(object.get());
    if (window == nullptr) return false;
    TrySetFocus(*window);
    return true;
}

bool frmMain::IsFormTypeLoaded(std::string_view typeName) { return LoadedForm(typeName) != nullptr; }

void frmMain::SSActiveToolBars_ToolPointed(ui::Tool* tool) {
    guard_.Quietly("SSActiveToolBars_ToolPointed", [&] {
        std::string text;
        // A null tool leaves the text empty, which leads to the restoring branch below. A disabled
        // tool with an action tells why it is disabled, and falls back to its description if no
        // reason is given.
        if (tool) {
            const frame::ActionId id = ToolId2ActionId(tool->ID());
            if (!tool->Enabled() && id != frame::kNoAction) text = WhyDisabled(id);
            if (text.empty()) text = tool->Description();
        }
        if (!text.empty()) {
            // Remembers that the panel holds a tool's text. Without it, pointing at nothing would
            // overwrite the panel even when no tool text had been put there.
            showingPointed_ = true;
            SetStatusText(frame::panel::Busy, text);
        } else if (showingPointed_) {
            // Back to what the busy stack shows.
            showingPointed_ = false;
            const auto& busy = HourglassStack();
            SetStatusText(frame::panel::Busy, busy.empty() ? std::string(frame::kReady) : busy.back());
        }
    });
}

// The customizing dialog for the bars of the frame, the System Audit window or the
// first policy editor; the View > Toolbars entries follow what it showed or hid.
// The frame keeps the result in its layout file at once; the windows write theirs
// when they close, and the other policy editors take the first one's bars now.
void frmMain::CustomizeToolBars(std::string_view toolId) {
    // Stays null when the audit window or a policy editor is asked for and none is loaded; the
    // function then ends without opening the dialog.
    ui::ToolBarManager* bars = nullptr;
    std::span<const BarSwitch> switches;
    std::vector<frame::IGroupingPolicyWindow*> editors;
    if (toolId == "ID_VIEW_TOOLBARS_CUSTOMIZE") {
        bars = &*SSActiveToolBars;
        switches = kFrameBars;
    } else if (toolId == "ID_VIEW_TOOLBARS_SYSTEMAUDIT_CUSTOMIZE") {
        if (auto* audit = frame::LoadedAuditWindow<frame::IAuditViewState>()) bars = &audit->ToolBars();
        switches = kAuditBars;
    } else {
        editors = frame::LoadedWindows<frame::IGroupingPolicyWindow>();
        if (!editors.empty()) bars = &editors.front()->ToolBars();
        switches = kEditorBars;
    }
    if (!bars || !ui::CustomizeToolBars(*bars, this)) return;
    // The rows drive the menu: a bar the manager does not have is skipped, a visible one sets its
    // tool to 1 and a hidden one to 0.
    for (const auto& s : switches)
        if (ui::Bar* bar = bars->Bars.Find(s.Bar)) UpdateMainToolbar(s.Tool, bar->Visible.Raw() ? 1 : 0);
    if (bars == &*SSActiveToolBars) {
        // The folder has to exist before the layout file is written into it.
        rt::MakePrivateFolder(std::filesystem::path(ToolbarLayoutFile()).parent_path().string());
        SSActiveToolBars->SaveLayout(ToolbarLayoutFile());
    }
    // Starts at 1 because editor 0 is the one just customized. For the frame and the audit window
    // the list is empty, so the loop does not run.
    for (size_t i = 1; i < editors.size(); ++i) editors[i]->ToolBars().ApplyLayoutText(bars->LayoutText());
    UpdateMenus();
}
