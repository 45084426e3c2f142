// The console's MDI frame window: its life cycle, the busy stack and status
// bar, the session commands, and the public surface the child windows and the
// shared procedures call (menus and tools by action id, the MenuClick event,
// window states, the Window menu, the policy editors).
//
//   frmMain::Hourglass("Loading...");   // callable before the frame exists
//   ...
//   frmMain::EndHourglass();
//
// The busy stack itself is core's (core/BusyStack.h); these names forward to it
// and the frame shows its texts in panel 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/Policies.h"
#include "core/BusyStack.h"
#include "core/EventGuard.h"
#include "core/MenuClickEvent.h"
#include "frame/ToolTable.h"
#include "ui/UI.h"

class clsTreeEx;

namespace vrdeng50 {
class clsPolicySection;
}

namespace frame {

// Status bar panels (1-based).
namespace panel {
inline constexpr int32_t Busy = 1, Server = 2, User = 3, Date = 4, Time = 5, Spare = 6;
}

inline constexpr std::string_view kReady = core::kReady;

// One window kind's remembered state and place (twips).
struct WindowStateRecord {
    int32_t State = 0, Left = 0, Top = 0, Width = 0, Height = 0, Visible = 0, Active = 0;
    friend bool operator==(const WindowStateRecord&, const WindowStateRecord&) = default;
};
inline constexpr int32_t kWindowStateCount = 8;  // 0 to 6 used
inline constexpr std::string_view kWindowStatesApp = "Qor/Management Console\\WindowStates";
// The section of a record index ("frmMain", "frmMDIAuditSystem", ...); empty outside 0 to 6.
std::string GetWindowStateName(int32_t index);
inline constexpr std::string_view kFrameCaption = "Vorlane Management Console";

}  // namespace frame

class frmMain : public ui::MDIFormClass<frmMain> {
  public:
    // The toolbar layout file, $XDG_CONFIG_HOME/vorlane/SSActiveToolBarsLayout.cfg.
    static std::string ToolbarLayoutFile();
    frmMain();
    ~frmMain() override;

    // ---- controls ------------------------------------------------------------
    // A pane's picture box, splitter frame, tree and title label share its index.
    static constexpr int PaneNavigate = 0, PanePolicy = 1;
    // The picture box of the status bar area.
    static constexpr int PictureStatus = 2;
    static constexpr int DialogHelp = 0;
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0, 1}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::Ctl<ui::StatusBar> StatusBar{this, "StatusBar"};
    ui::Ctl<ui::ToolBarManager> SSActiveToolBars{this, "SSActiveToolBars"};
    ui::Ctl<ui::Toolbar> Toolbar{this, "Toolbar"};
    ui::ControlArray<ui::CommonDialog> CommonDialogs{this, "CommonDialogs", {0}};

    // A plain menu entry of the classic layout, by name ("mnuFileLogon"); 35601 for none.
    ui::Menu& Menu(std::string_view name);
    bool HasMenu(std::string_view name) const;

    // ---- busy stack and status bar ----------------------------------------
    // Pushes a status text: panel 1 shows it; the first push shows the
    // hourglass and disables the visible windows. Yields to the loop once.
    static void Hourglass(const std::string& text);
    // Pops the top text: panel 1 shows the one below, or "Ready" after the
    // last, which re-enables the windows the first push disabled.
    static void EndHourglass();
    // Empties the stack at once and ends the busy state.
    static void CancelHourglass();
    // The texts pushed, oldest first.
    static const std::vector<std::string>& HourglassStack();
    // A status bar panel's text, written directly (panel 1 by the session
    // recovery). Nothing happens while the frame is not loaded.
    static void SetStatusText(int32_t panel, const std::string& text);
    static std::string StatusText(int32_t panel);
    // Forgets the stack and the disabled windows (a new frame, a test's reset).
    static void ResetBusyStack();
    // The frame window while it is loaded, else nullptr; whileUnloading also
    // while it unloads (its child windows unload first and hand it their state).
    static frmMain* Loaded(bool whileUnloading = false);

    // ---- session commands (check-only: only answer whether the command applies) ----
    bool Logon(bool checkOnly);
    bool Logoff(bool checkOnly);
    bool Options(bool checkOnly);
    // Some loaded window has exactly this name.
    static bool AnyFormNamed(std::string_view name);

    // ---- command routing and menu state -----------------------------------
    // Carries out an action id: the frame's own commands, else the event.
    void MenuClick(frame::ActionId id);
    frame::MenuClickEvent MenuClickHandlers;
    void IncreaseMenuEventEnableCount();
    void DecreaseMenuEventEnableCount();
    int32_t MenuEventEnableCount() const { return menuEventEnableCount_; }

    void UpdateMenus();
    void DisableAllMenus();
    // The Tools commands the frame runs itself (61, 63, 65, 66), by the session's roles.
    void SetToolsMenus();
    // whyDisabled: what a disabled command tells in the status bar when it is pointed at.
    void SetMenuState(frame::ActionId id, bool enabled, bool checked, const std::string& whyDisabled = {});
    const std::string& WhyDisabled(frame::ActionId id) const;
    bool MenuIsChecked(frame::ActionId id);
    // Nested: the toolbar repaints again at the outermost ResumeRepaint (an
    // unmatched one switches repainting on and leaves the count at 0).
    void SuspendRepaint();
    void ResumeRepaint();
    int32_t RepaintSuspendCount() const { return repaintSuspendCount_; }

    // ---- main toolbar ------------------------------------------------------
    void UpdateMainToolbar(const std::string& toolId, int32_t state);
    void UpdateMainToolBarAccess();
    bool UpdatingToolbar() const { return updatingToolbar_; }

    // ---- window states -----------------------------------------------------
    // Record index 0 frame, 1 System Audit, 2 Policy Explorer, 3 policy editor,
    // 4 user management, 5 alert maintenance, 6 mail settings; -1 for a mark leaves it.
    void SaveWindowState(int32_t index, int32_t state, int32_t left, int32_t top, int32_t width,
                         int32_t height, int32_t visible, int32_t active);
    // The System Audit window's sort and place, per grid view; nothing in the
    // unit-test mode while SkipGridViewSettings is set.
    void StoreGridViewSettings();
    void LoadGridViewSettings();
    bool SkipGridViewSettings = true;
    // The record of an index; 9 outside 0 to 7.
    const frame::WindowStateRecord& WindowStateRecord(int32_t index) const;
    // Reads every record from the settings store over the built-in defaults; a
    // value that is not a usable number keeps its default.
    void LoadWindowStates();
    void SaveWindowStates();
    void ApplyWindowState(ui::Form& window, int32_t index, bool force);
    void ClearWindowFlags();
    bool AnyChildActive() const;
    void StoreViewSettings(ui::Form& window, bool isActive);
    void RestoreWindows();
    bool MayReopen(int32_t index);
    // Some window other than the frame is visible and maximised.
    bool IsChildWindowShown() const;

    // ---- child windows -----------------------------------------------------
    void SystemAuditIsLoaded(bool loaded);
    bool SystemAuditIsLoaded() const { return systemAuditIsLoaded_; }
    // Window-menu entries of the policy editors.
    void RegisterNewMDI(const std::string& name, ui::Form& window);
    void UnregisterMDI(const std::string& name);
    bool IsRegisteredMDI(const std::string& name) const;
    // The count of open policy editors; it never goes below 0.
    void GroupingPolicyOpen();
    void GroupingPolicyClose();
    bool OpenedGroupingPolicy() const { return openGroupingPolicyCount_ != 0; }
    int32_t OpenGroupingPolicyCount() const { return openGroupingPolicyCount_; }
    void GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible);
    // The open policy editor showing this very policy object, or nullptr.
    frame::IGroupingPolicyWindow* GetGroupingPolicy(const std::shared_ptr<vrdeng50::clsPolicy>& policy);
    void OpenGroupingPolicy(const std::shared_ptr<vrdeng50::clsPolicy>& policy);

    // ---- navigation pane ---------------------------------------------------
    bool NavigateActive() const { return navigateActive_; }
    void NavigateActive(bool active);
    bool PolicyTreeActive = false;
    void ResizeNavigate();
    // 0 navigation tree, 1 policy tree, -1 neither.
    int16_t SelectedTreeIndex();
    clsTreeEx* SelectedTree(int16_t index);
    // The frame's policy commands on the policy selected in the active pane
    // tree; with checkOnly they only answer whether they apply.
    bool PolicyNew(bool checkOnly);
    bool PolicyDuplicate(bool checkOnly);
    bool PolicyRename(bool checkOnly);
    bool PolicyCommit(bool checkOnly);
    bool PolicyDelete(bool checkOnly);
    bool ViewAutomaticPolicy(bool checkOnly);
    // The automatic policy of a moment the user picks in the Select Automatic
    // Policy dialog; none when he cancels or the dialog is not in the build.
    static std::shared_ptr<vrdeng50::clsPolicy> ChooseAutomaticPolicy();
    bool PolicyExport(bool checkOnly);

    // ---- opening the child windows and the frame's own dialogs -------------
    bool OpenViewByToolId(ui::Tool& tool, bool checkOnly, bool force);
    bool OpenSystemAuditView(int32_t view, bool checkOnly, bool force);
    bool OpenNavigateNode(bool checkOnly);
    bool SetExportSchedule(bool checkOnly);
    bool ImportLogData(bool checkOnly);
    // The mail, logon and excerpt settings window, for a user with QOREXRPT.
    void MailExcerptSettings(bool checkOnly, bool restoring, bool& allowed);
    // Gives the window the focus; a failure is ignored.
    void TrySetFocus(ui::Form& window);

    // ==== the panes, the policy commands and the child windows ================

    // The pane trees' wrappers, made and bound to TreeViews(0) and (1) on first use.
    clsTreeEx& NavigateTreeEx();
    clsTreeEx& PolicyTreeEx();
    // Rebuild a pane tree from the session ("Not logged on" without one).
    void RedrawNavigatePane();
    void RedrawPolicyExplorer();
    // Reload both policy sections from the server (when logged on), then redraw.
    void RefreshPoliciesNavigate();
    void RefreshPoliciesExplorer();
    void AddPolicySections(clsTreeEx& tree, ui::Node& policies);
    void AddPolicyNodes(clsTreeEx& tree, ui::Node& parent,
                        const std::shared_ptr<vrdeng50::clsPolicySection>& section);
    void ResizePolicyExplorer();
    // Mouse X (twips) inside a splitter when the left button went down there.
    float SplitterStartX = 0;

    // The policy bound to the selected node of pane tree 0 or 1, or nullptr.
    std::shared_ptr<vrdeng50::clsPolicy> SelectedPolicy(int16_t index);
    std::shared_ptr<vrdeng50::clsPolicy> IdleWorkPolicy(const char* role, int16_t& index);
    // base, base-2, base-3, ...: the first that no work policy is named (case ignored).
    std::string UniqueWorkPolicyName(const std::string& base);
    // Letters a-z and A-Z, digits, "-", "_", "$", "#" and the blank.
    static bool IsValidPolicyName(std::string_view text);
    static bool IsAllowedNameChar(char c);

    // Events of the pane controls; Index 0 is the navigation pane, 1 the policy pane.
    void TreeViews_GotFocus(int Index);
    void TreeViews_LostFocus(int Index);
    void TreeViews_NodeClick(int Index, ui::Node& Node);
    void TreeViews_Click(int Index);
    void TreeViews_DblClick(int Index);
    void TreeViews_Expand(int Index, ui::Node& Node);
    void TreeViews_Collapse(int Index, ui::Node& Node);
    void TreeViews_KeyDown(int Index, int& KeyCode, int Shift);
    void TreeViews_KeyPress(int Index, int& KeyAscii);
    void TreeViews_MouseDown(int Index, int Button, int Shift, float X, float Y);
    // The context menu of a pane tree's node (a right-click on it, or the Menu key on the selected one).
    void PopupNodeMenu(int Index, ui::Node& node);
    void TreeViews_BeforeLabelEdit(int Index, bool& Cancel);
    void TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString);
    void Labels_Click(int Index);
    void Frames_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Frames_MouseMove(int Index, int Button, int Shift, float X, float Y);
    // A child window of the frame was activated: a pane tree holding the
    // frame's focus loses it (LostFocus), as the keyboard focus leaves the frame.
    void PaneTreesLoseFocus();

    // Brings a child window of a kind forward: its record (when forced or as
    // ApplyWindowState allows), PrepareRedraw, shown or repainted, the focus,
    // CompleteRedraw. nullptr (and the user told) when the kind is not in this build.
    frame::IChildWindow* OpenChildWindow(frame::WindowName className, int32_t index, bool force);
    // Reopens the window of a record index (1 to 6) with its view settings.
    void RestoreViewSettings(int32_t index);
    // The first policy of sections 1, 2, 3 with the name (case ignored), or nullptr.
    std::shared_ptr<vrdeng50::clsPolicy> FindPolicyByName(const std::string& name);
    std::shared_ptr<vrdeng50::clsPolicy> FindPolicyInSection(int32_t section, const std::string& name);
    static int32_t Bool2State(bool value) { return value ? 1 : 0; }

    // Repainting suspended for the guard's lifetime, resumed also when a step fails.
    class ScopedRepaintSuspension {
      public:
        explicit ScopedRepaintSuspension(frmMain& frame) : frame_(frame) { frame_.SuspendRepaint(); }
        ~ScopedRepaintSuspension() {
            rt::IgnoringFailure([&] {
                // A frame unloaded meanwhile starts its next load with repainting on.
                if (frame_.IsLoaded()) frame_.ResumeRepaint();
            });
        }
        ScopedRepaintSuspension(const ScopedRepaintSuspension&) = delete;
        ScopedRepaintSuspension& operator=(const ScopedRepaintSuspension&) = delete;

      private:
        frmMain& frame_;
    };
    // A policy editor's place in the count of open editors, from its load to
    // its unload (or the failure of its load).
    class ScopedGroupingPolicyOpen {
      public:
        explicit ScopedGroupingPolicyOpen(frmMain& frame) : frame_(&frame) { frame_->GroupingPolicyOpen(); }
        ~ScopedGroupingPolicyOpen() {
            rt::IgnoringFailure([&] { Close(); });
        }
        ScopedGroupingPolicyOpen(const ScopedGroupingPolicyOpen&) = delete;
        ScopedGroupingPolicyOpen& operator=(const ScopedGroupingPolicyOpen&) = delete;
        // Counts the editor out now (once).
        void Close() {
            if (frame_) std::exchange(frame_, nullptr)->GroupingPolicyClose();
        }

      private:
        frmMain* frame_;
    };

    // ---- frame events --------------------------------------------------------
    void MDIForm_Initialize() override;
    void MDIForm_Load() override;
    void MDIForm_Activate() override;
    void MDIForm_QueryUnload(bool& Cancel, int UnloadMode) override;
    void MDIForm_Unload(bool& Cancel) override;
    void MDIForm_Resize() override;
    void MDIForm_Terminate() override;

    // Set at the load; the first activation does its work while it is set.
    bool FirstActivation = false;

    // ---- senders and action tables (frmMainCommands.cpp, frmMainSenders.cpp) ----
    // A tool of the tool-ID layout clicked: its action id goes to MenuClick,
    // any other tool runs the frame's own step for it.
    void SSActiveToolBars_ToolClick(ui::Tool& tool);
    // The toolbar control's notification about a bar (code 0: the user closed it).
    void SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code);
    // A disabled tool pointed at gives its reason in the status bar, another its description.
    void SSActiveToolBars_ToolPointed(ui::Tool* tool);
    // The customizing dialog that a View > Toolbars Customize... entry opens.
    void CustomizeToolBars(std::string_view toolId);
    // A button of the classic layout's toolbar clicked.
    void Toolbar_ButtonClick(ui::Button& button);
    // The lowest action id whose tool in ToolTable carries this ID exactly; 0 for none.
    frame::ActionId ToolId2ActionId(const std::string& toolId);
    // What the action table of the layout in use holds at an id; nullptr for none.
    ui::Tool* ToolOfAction(frame::ActionId id);
    ui::Menu* MenuItemOfAction(frame::ActionId id);
    ui::Button* ButtonOfAction(frame::ActionId id);
    // Self-tests of the tool click and of the layout file.
    bool unit_testSSActiveToolBars_ToolClick(std::string& message);
    bool unit_testToolbarConfigLoading(std::string& message);

  private:
    struct ActionTables;
    std::shared_ptr<ActionTables> actionTables_;
    void BindSenders();
    void DesignMenuShortcuts();
    void DesignToolShortcuts();
    void ShowMenuBarOfLayout(bool classic);
    void PlainMenuItem_Click(std::string_view itemName);
    void RunFrameStep(int step, ui::Menu& item);
    void RunToolStep(ui::Tool& tool);
    void PolicyExplorerVisibility(ui::Tool& tool);
    void ShowHelpTopics();
    void ShowAbout();
    void AnalyzeOrdaneDB();
    void DefineBrowserUrl();
    void RunFrameCommand(frame::ActionId id);
    void RunFramePolicyCommand(frame::ActionId id);
    void SetToolState(frame::ActionId id, bool enabled, bool checked);
    void InitToolTable();
    void SetToolbarButtonImage(frame::ActionId id, int32_t button, int32_t image);
    bool ActivateWindowByToolId(ui::Tool& tool);
    bool IsFormTypeLoaded(std::string_view typeName);

  protected:
    void Design() override;

  private:
    void LoadToolbarLayout();
    void DesignToolBars();
    void SyncMenusWithTools();
    void RegisterPolicyClipboardFormat();
    void InitClassicToolbar();
    void SetMenuIcons();
    bool ClassicMode();
    bool LoggedOn();
    void AfterLogon();
    void UpdateMenusUnlessSystemAudit();

    // ---- pane, policy commands and child windows (private part) ----
    void BindPaneEvents();
    void DesignPanes();
    // The session's user holds the role.
    bool UserHasRole(std::string_view role);
    // The node of a policy section in a pane tree, or nullptr.
    ui::Node* SectionNode(clsTreeEx& tree, int32_t sectionType);
    // Adds a policy's node under a section node, selects and shows it.
    ui::Node& AddSelectedPolicyNode(clsTreeEx& tree, ui::Node* parent,
                                    const std::shared_ptr<vrdeng50::clsPolicy>& policy,
                                    const std::string& text);
    // The open editor of the policy is brought forward, else a new one opens.
    void OpenPolicyEditor(const std::shared_ptr<vrdeng50::clsPolicy>& policy);
    clsTreeEx& PaneTree(std::shared_ptr<clsTreeEx>& wrapper, int32_t index);
    void ResizePane(int32_t index);
    void PaneHelpContext(int Index, ui::Node* node);

    core::EventGuard guard_{"frmMain"};
    std::map<std::string, std::unique_ptr<ui::Ctl<ui::Menu>>, std::less<>> menus_;
    std::map<std::string, std::weak_ptr<rt::Object>> registeredMDIs_;
    std::shared_ptr<clsTreeEx> navigateTreeEx_, policyTreeEx_;
    bool systemAuditIsLoaded_ = false;
    bool navigateActive_ = false;
    bool updatingToolbar_ = false;
    int32_t menuEventEnableCount_ = 0;
    int32_t repaintSuspendCount_ = 0;
    std::array<std::string, frame::kActionCount + 1> whyDisabled_;
    bool showingPointed_ = false;
    int32_t openGroupingPolicyCount_ = 0;
    frame::WindowStateRecord windowStates_[frame::kWindowStateCount];
    // The console user whose windows the visible and active marks describe (empty: not known).
    std::string windowsUser_;
    bool applyFrameRecordAtLoad_ = false;
    // A logoff from the menu closed the child windows: the next logon reopens them.
    bool reopenAtLogon_ = false;
    bool unloading_ = false;
    // The open child windows go into their records (visible, active) and their view settings.
    void MarkOpenWindows();
};
