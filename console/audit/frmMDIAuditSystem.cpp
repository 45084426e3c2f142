// The System Audit window's life cycle, layouts, splitter and toolbars.
#include "audit/frmMDIAuditSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "rt/Strings.h"
#include "rt/UserDirs.h"

using PublicsVrdgui::Application;
using PublicsVrdgui::IsUnitTestMode;

namespace {

// Runs the System Audit window from design to unload, in one of two layouts: two stacked trees
// with a splitter, or a single grid filling the window. Loading binds the engine and arms a first
// activation, and that activation does the first drawing, unless setting a view has already drawn
// the grid. Setting a view also leaves two requests behind, a sort and a focus, which later
// activations carry out. Unloading saves window state and toolbar layout first, then stops the
// timers and only then lets go of the engine objects. Most handlers run inside a guard that names
// them.
constexpr const char* kPrivilegesBar = "GEM Database Privileges";
constexpr const char* kSystemAuditBar = "System/Audit";
constexpr const char* kPrivilegesTool = "ID_VIEW_TOOLBARS_SYSTEMAUDIT_GEMDATABASEPRIVILEGES";
constexpr const char* kSystemAuditTool = "ID_VIEW_TOOLBARS_SYSTEMAUDIT_SYSTEMAUDIT";
// Indexed by the current view number, which is also the index into GridViews, so the order here
// must match that of the grids.
constexpr const char* kViewCaptions[] = {"Machine View", "Event Source View", "Database View"};
constexpr const char* kClassicCaption = "Myrrow Network/Audit Maintenance";

// The window's tools at design time: ID, caption, tooltip.
struct ToolDesign {
    const char* id;
    const char* caption;
    // An empty tip means that Design sets no tooltip for the tool.
    const char* tip;
};
// Design adds all of these to the manager first and then refers to them by ID, so an ID used in
// the Add menu or on one of the two bars must have an entry here.
constexpr ToolDesign kTools[] = {
    {"ID_SYSTEM_CREATEGROUP", "&Create Machine Group...", "New Machine Group"},
    {"ID_SYSTEM_RENAMEGROUP", "&Rename Group...", ""},
    {"ID_SYSTEM_ADDMACHINE", "Add &Machine...", "Add Machine Wizard"},
    {"ID_SYSTEM_ADDMACHINEAGENT", "Add Machine &Agent...", ""},
    {"ID_SYSTEM_mnuADD", "A&dd", ""},
    {"ID_SYSTEM_ADD_EVENTSOURCE", "A&dd Event Source...", "Add Event Source Wizard"},
    {"ID_SYSTEM_ADD_REMOTEEVENTSOURCE", "&Remote Event Source...", ""},
    {"ID_SYSTEM_ADD_POLICYSOURCE", "Add &User Information Source...", "Add User Information Source Wizard"},
    {"ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR", "&Add Real-time Event Source...",
     "Add Real-time Event Source..."},
    {"ID_SYSTEM_PROPERTIES", "&Properties...", ""},
    {"ID_AUDIT_ADDREMOVEPLATFORMS", "Add/Remove &Platforms...", ""},
    {"ID_AUDIT_LOADNOW", "&Load...", "Load GEM Database"},
    {"ID_AUDIT_SETSCHEDULES", "&Set Schedules...", "Edit Schedules"},
    {"ID_AUDIT_UNLOAD", "&Unload", ""},
    {"ID_AUDIT_AUTOMATICPOLICY", "Automatic &Policy...", ""},
    {"ID_AUDIT_DATABASEPROPERTIES", "&Database Properties...", ""},
    {"ID_AUDIT_ADDGEMDATABASE", "&Add GEM Database...", ""},
    {"ID_AUDIT_GRANTALLUSERS", "&Grant All Users", "Grant All Users"},
    {"ID_AUDIT_REVOKEALLUSERS", "&Revoke All Users", "Revoke All Users"},
    {"ID_SYSTEM_DELETEEVENTSOURCE", "D&elete Event Source...", "Delete Event Source Wizard"},
};

}  // namespace

// Registered during static initialisation, before any window exists; the form's instance is
// fetched only when the registered function is called.
static const frame::WindowRegistration registration{
    frame::wnd::AuditSystem, [] { return std::shared_ptr<ui::Form>(frmMDIAuditSystem::instancePtr()); }};

// Wires control events to the member handlers. The control index is passed on where a handler
// serves several controls and dropped for the toolbar events, which identify themselves by tool or
// bar.
frmMDIAuditSystem::frmMDIAuditSystem() : FormClass("frmMDIAuditSystem") {
    SetMDIChild();
    Frames.on.MouseDown = [this](int i, int b, int s, float x, float y) { Frames_MouseDown(i, b, s, x, y); };
    Frames.on.MouseMove = [this](int i, int b, int s, float x, float y) { Frames_MouseMove(i, b, s, x, y); };
    Frames.on.MouseUp = [this](int i, int b, int s, float x, float y) { Frames_MouseUp(i, b, s, x, y); };
    GridViews.on.BeforeSort = [this](int i, int32_t col, int16_t& order) {
        GridViews_BeforeSort(i, col, order);
    };
    GridViews.on.Compare = [this](int i, int32_t r1, int32_t r2, int16_t& cmp) {
        GridViews_Compare(i, r1, r2, cmp);
    };
    GridViews.on.SortNumberKey = [this](int i, int32_t row, ui::NumberKey& key) {
        GridViews_SortNumberKey(i, row, key);
    };
    Timers.on.Timer = [this](int i) { Timers_Timer(i); };
    BindGridInput();
    SSActiveToolBars.on.ToolClick = [this](int, ui::Tool& tool) { SSActiveToolBars_ToolClick(tool); };
    SSActiveToolBars.on.BarNotify = [this](int, ui::Bar& bar, int32_t code) {
        SSActiveToolBars_BarNotify(bar, code);
    };
    BindTreeEvents();
}

frmMDIAuditSystem::~frmMDIAuditSystem() = default;

void frmMDIAuditSystem::Design() {
    Caption = "System Audit";
    Width = 9000;
    Height = 6600;
    TreeViews[TreeBackup].Move(2400, 1200, 2175, 1215);
    GridViews[kMachineView].Move(4800, 120, 3255, 1695);
    GridViews[kEventSourceView].Move(4800, 2040, 3255, 1695);
    GridViews[kDatabaseView].Move(4800, 3960, 3255, 1695);
    // All panes start hidden. The first activation shows them in the tree layout, while
    // ResizeControls shows just the grid of the current view in the other.
    for (int i : {0, 1, 2}) {
        TreeViews[i].Visible = false;
        GridViews[i].Visible = false;
    }
    // The two trees start their drags themselves; the window decides every drop.
    for (int i : {0, 1}) {
        TreeViews[i].OLEDragMode = 1;
        TreeViews[i].OLEDropMode = 1;
    }
    for (int i : {0, 1}) {
        Frames[i].Visible = false;
        Frames[i].MousePointer = ui::vbSizeNS;
        Labels[i].Visible = false;
    }
    Frames[FrameSplitterBar].BackColor = static_cast<int32_t>(0x80000010);  // the button-shadow colour
    Labels[LabelSystem].Caption = " System Maintenance";
    Labels[LabelAudit].Caption = " Audit Maintenance";
    Labels[LabelSystem].Height = 255;
    Labels[LabelAudit].Height = 255;
    // Opaque: the grids kept behind the panes of the tree layout do not show through.
    for (int i : {LabelSystem, LabelAudit}) Labels[i].BackColor = static_cast<int32_t>(0x8000000F);
    // The blink timer starts switched off; the update timer ticks once a second, but Form_Load
    // decides again whether it runs.
    Timers[TimerBlink].Interval = 3000;
    Timers[TimerBlink].Enabled = false;
    Timers[TimerUpdate].Interval = 1000;
    Timers[TimerUpdate].Enabled = true;

    ui::ToolBarManager& bars = SSActiveToolBars;
    for (const auto& t : kTools) {
        ui::Tool& tool = bars.Tools.Add(t.id, t.caption);
        tool.Category = "General";
        if (*t.tip) tool.ToolTipText = t.tip;
    }
    // The menu entries are looked up by ID, which works only after the loop above has added the
    // tools.
    ui::Tool& add = bars.Tools("ID_SYSTEM_mnuADD");
    add.ControlType = ui::ssTypeMenu;
    for (const char* id : {"ID_SYSTEM_ADD_EVENTSOURCE", "ID_SYSTEM_ADD_REMOTEEVENTSOURCE",
                           "ID_SYSTEM_ADD_POLICYSOURCE", "ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR"})
        add.SubTools.Add(id);
    ui::Bar& system = bars.Bars.Add(kSystemAuditBar);
    for (const char* id : {"ID_SYSTEM_CREATEGROUP", "ID_SYSTEM_ADDMACHINE", "ID_SYSTEM_ADD_EVENTSOURCE",
                           "ID_SYSTEM_DELETEEVENTSOURCE", "ID_SYSTEM_ADD_REALTIMEALERTCOLLECTOR",
                           "ID_SYSTEM_ADD_POLICYSOURCE", "ID_AUDIT_LOADNOW", "ID_AUDIT_SETSCHEDULES"})
        system.Tools.Add(id);
    ui::Bar& privileges = bars.Bars.Add(kPrivilegesBar);
    for (const char* id : {"ID_AUDIT_GRANTALLUSERS", "ID_AUDIT_REVOKEALLUSERS"}) privileges.Tools.Add(id);
}

// Asks the settings each time and keeps no copy, so every caller sees the current layout choice.
bool frmMDIAuditSystem::Classic() const { return core::App().Settings()->ClassicMode(); }

// Created on first use, so a caller gets a wrapper even before loading. It is tied to a tree
// control only in Form_Load, and ReleaseReferences drops it, so the next use after an unload
// starts with a fresh one.
clsTreeEx& frmMDIAuditSystem::SystemTree() {
    if (!systemTree_) systemTree_ = std::make_unique<clsTreeEx>();
    return *systemTree_;
}

clsTreeEx& frmMDIAuditSystem::AuditTree() {
    if (!auditTree_) auditTree_ = std::make_unique<clsTreeEx>();
    return *auditTree_;
}

// ---- initialisation, load, activation ----------------------------------------

void frmMDIAuditSystem::Form_Initialize() {
    guard_("Form_Initialize", [&] {
        viewAuditTree_ = true;
        // Share of the client height at which the splitter's middle sits, so the upper pane starts
        // with about two fifths.
        m_SplitRatio = 0.4f;
        // Stands for no view chosen yet; the range checks on 0 to 2 treat it as nothing to show.
        view_ = -1;
        PublicsVrdgui::InitAgentTypes();
    });
}

void frmMDIAuditSystem::BindApplication() {
    // Keeps its own reference to the application object, so that ReleaseReferences can unbind the
    // handler from the very object it was bound to.
    applctn_ = Application;
    if (applctn_)
        applctnToken_ = applctn_->Error.Bind([this](int32_t n, std::string d, std::string s, std::string h,
                                                    int32_t c) { Applctn_Error(n, d, s, h, c); });
}

// In the user's configuration folder, never the folder the console was started from.
std::string frmMDIAuditSystem::LayoutFile() { return rt::ConfigFolder() + "/SystemAuditLayout.cfg"; }

void frmMDIAuditSystem::Form_Load() {
    // A failure between Hourglass and EndHourglass skips the latter; the second callback is there
    // to cancel the hourglass in that case.
    guard_(
        "Form_Load",
        [&] {
            BindApplication();
            m_LoadedOutsideTestMode = !IsUnitTestMode();
            // Reset here so that a grid drawn before this load does not keep the first activation
            // from drawing.
            drawnSinceLoad_ = false;
            if (!Classic()) {
                ui::ToolBarManager& bars = SSActiveToolBars;
                // A missing or unreadable layout file leaves the design layout; the unload writes it.
                try {
                    bars.LoadLayout(LayoutFile());
                } catch (...) {
                    // The failure is captured, traced under this handler's name and then cleared,
                    // so the rest of the load goes on without a pending error.
                    rt::CaptureCurrentException();
                    guard_.TraceOnly("Form_Load");
                    rt::Err().Clear();
                }
                if (frmMain* frame = frmMain::Loaded(true)) {
                    for (auto [bar, tool] : {std::pair{kPrivilegesBar, kPrivilegesTool},
                                             std::pair{kSystemAuditBar, kSystemAuditTool}}) {
                        ui::Bar* b = bars.Bars.Find(bar);
                        // A bar that is missing from the layout counts as hidden, so the main
                        // window's tool gets state 0 for it.
                        frame->UpdateMainToolbar(tool, b && b->Visible() ? 1 : 0);
                    }
                }
            }
            // The command line is upper-cased before the search, so the switch is found in any
            // letter case and at any position.
            if (rt::UCase(ui::App().Command).find("/DETECTOS") != std::string::npos)
                core::App().Settings()->OverrideDetectOS(true);  // for this console's session
            core::Hourglass("Loading configuration from Vorlane Server...");
            BindDatabases();
            core::EndHourglass();
            if (Classic()) {
                // The wrappers must have their tree controls before the first activation draws
                // through them.
                SystemTree().Tree(&TreeViews[TreeSystem]);
                AuditTree().Tree(&TreeViews[TreeAudit]);
                auto images = frmResources::instance().CurrentImageList();
                TreeViews[TreeSystem].ImageList = images;
                TreeViews[TreeAudit].ImageList = images;
                // The window's width less its client width is the border on both sides together;
                // half of it becomes the splitter's height. A width of 9000 with a client width of
                // 8880 gives 120, and so a splitter 60 high.
                int32_t border =
                    static_cast<int32_t>(std::lround(static_cast<double>(Width()) - ScaleWidth()));
                Frames[FrameSplitter].Height = border / 2;
            }
            EnsureStatusObjects();
            // Reached only when everything before it succeeded; an error earlier in the body
            // leaves the form marked as not loaded.
            m_Loaded = true;
            // In unit test mode the periodic update stays off, so no tick changes the window
            // between a test's own calls.
            Timers[TimerUpdate].Enabled = !IsUnitTestMode();
            // Tells the next Form_Activate to do the one-time set-up and drawing.
            m_FirstActivation = true;
        },
        [] { core::CancelHourglass(); });
}

void frmMDIAuditSystem::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            if (frmMain* frame = frmMain::Loaded(true)) {
                // Activation can come twice without a deactivation between; dropping the old
                // binding first keeps a menu click from being handled twice.
                if (mainBound_) frame->MenuClickHandlers.Unbind(mainToken_);
                mainToken_ =
                    frame->MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
                mainBound_ = true;
            }
            m_MenuClicked = false;
            m_EditAllowed = false;
            if (m_FirstActivation) {
                // Cleared before the work starts, so an error while drawing does not make the next
                // activation repeat the set-up.
                m_FirstActivation = false;
                bool classic = Classic();
                if (classic) {
                    Caption = kClassicCaption;
                    // Shows controls by type instead of by name, which also turns on the
                    // splitter's drag bar; that one is hidden again right after, since it belongs
                    // to a running drag only.
                    for (ui::Control* c : Controls()) {
                        std::string type = c->TypeName();
                        if (type == "Frame" || type == "Label" || type == "TreeView" || type == "VSFlexGrid")
                            c->Visible = true;
                    }
                    Frames[FrameSplitterBar].Visible = false;
                    // The grids and the scratch tree keep their design places: the
                    // panes stand in front of them.
                    for (ui::Control* c : {static_cast<ui::Control*>(&GridViews[kMachineView]),
                                           static_cast<ui::Control*>(&GridViews[kEventSourceView]),
                                           static_cast<ui::Control*>(&GridViews[kDatabaseView]),
                                           static_cast<ui::Control*>(&TreeViews[TreeBackup])})
                        c->ZOrder(1);
                } else if (view_ >= 0 && view_ <= 2) {
                    Caption = kViewCaptions[view_];
                }
                core::Hourglass("Loading Network and Audit data from Vorlane Server...");
                // The agents root is bound before either layout draws its machines and groups.
                BindAgentsRoot();
                core::EndHourglass();
                if (classic) {
                    RedrawSysTree();
                    RedrawAudTree();
                    TreeViews[TreeSystem].TrySetFocus();
                } else if (!drawnSinceLoad_) {
                    // Setting View drew the view already: the sort read since then stands.
                    InitGridView();
                    RedrawGridView();
                }
            }
            m_ClickPending = false;
            m_EditStarted = false;
            // SetView leaves this request: the saved column and order go through the sort handler
            // once, after any first drawing above, so that the rows being sorted are there.
            if (regCall_) {
                GridViews_BeforeSort(view_, sortCol_, sortOrder_);
                regCall_ = false;
            }
            // Still set when the grid could not take the focus at an earlier try.
            if (focusPending_) FocusShownGrid();
        },
        [] { core::CancelHourglass(); });
}

void frmMDIAuditSystem::Form_Resize() {
    guard_("Form_Resize", [&] {
        // A minimised window has no useful client area, and laying out against it would squeeze
        // the panes; restoring the window brings another resize.
        if (WindowState() != ui::vbMinimized) ResizeControls();
    });
}

void frmMDIAuditSystem::Form_Deactivate() {
    guard_("Form_Deactivate", [&] {
        // Checks that the main window exists before asking for its instance, so a deactivation
        // during shutdown does not bring one into being.
        if (mainBound_ && frmMain::hasInstance()) frmMain::instance().MenuClickHandlers.Unbind(mainToken_);
        mainBound_ = false;
    });
}

// Each event source is unbound while its pointer is still held, then released; the other way round
// the handler would stay bound to a form that is going. The status objects hold their window as a
// bare pointer, so they are dropped here as well.
void frmMDIAuditSystem::ReleaseReferences() {
    if (applctn_) applctn_->Error.Unbind(applctnToken_);
    applctn_.reset();
    if (m_AgentsRoot) m_AgentsRoot->ChangeAgentStatus.Unbind(agentsToken_);
    m_AgentsRoot.reset();
    if (m_Databases) m_Databases->ChangeStatus.Unbind(databasesToken_);
    m_Databases.reset();
    systemTree_.reset();
    auditTree_.reset();
    m_BlinkList.clear();
    m_Status.reset();
    m_StatusSystem.reset();
    m_StatusAudit.reset();
}

void frmMDIAuditSystem::Form_Unload(bool&) {
    // Each step on its own: a failure is reported and the next step runs.
    auto step = [&](auto&& body) { guard_("Form_Unload", body); };
    // Fetched once for all steps and possibly null, which is why each step that uses it tests it.
    frmMain* frame = frmMain::Loaded(true);
    step([&] {
        if (frame)
            frame->SaveWindowState(1, WindowState(), static_cast<int32_t>(std::lround(Left())),
                                   static_cast<int32_t>(std::lround(Top())),
                                   static_cast<int32_t>(std::lround(Width())),
                                   static_cast<int32_t>(std::lround(Height())), -1, -1);
    });
    step([&] {
        if (frame) frame->StoreGridViewSettings();
    });
    // Stays true if the setting cannot be read, so the layout file and the main window's toolbar
    // are then left as they are.
    bool classic = true;
    step([&] { classic = Classic(); });
    if (!classic) {
        step([&] {
            const std::string file = LayoutFile();
            // The folder has to exist before the layout is written into it; on a first run it may
            // not.
            rt::MakePrivateFolder(std::filesystem::path(file).parent_path().string());
            SSActiveToolBars->SaveLayout(file);
        });
        step([&] {
            if (!frame) return;
            // Resets the main window's buttons for the three views and hides the menu entries that
            // only make sense while this window is open.
            for (const char* id : {"ID_MAINAUDIT", "ID_VIEW_EVENTSOURCEVIEW", "ID_MAINSYSTEM",
                                   "ID_VIEW_MACHINEVIEW", "ID_MAINGEMDBS", "ID_VIEW_DATABASEVIEW"})
                frame->UpdateMainToolbar(id, 0);
            ui::ToolBarManager& bars = frame->SSActiveToolBars;
            for (const char* id : {"ID_WINDOW_MACHINES", "ID_WINDOW_EVENTSOURCES", "ID_WINDOW_DATABASES"})
                if (ui::Tool* t = bars.Tools.Find(id)) t->Visible = false;
            if (ui::Tool* t = bars.Tools.Find("ID_VIEW_TOOLBARS_mnuSYSTEMAUDIT")) t->Visible = false;
        });
    }
    step([&] {
        // Both timers stop before the next step releases the objects they work with, so no tick
        // runs into released ones.
        Timers[TimerUpdate].Enabled = false;
        Timers[TimerBlink].Enabled = false;
    });
    step([&] { ReleaseReferences(); });
    step([&] {
        if (mainBound_ && frame) frame->MenuClickHandlers.Unbind(mainToken_);
        mainBound_ = false;
        // Forgetting the view lets the next SetView start without hiding a grid from the earlier
        // session.
        view_ = -1;
        m_Loaded = false;
    });
    step([&] {
        if (frame) frame->SystemAuditIsLoaded(false);
    });
    step([&] { RaiseCoverageTestError(); });
}

// ---- public state -----------------------------------------------------------------

void frmMDIAuditSystem::SetView(int32_t view) {
    // Loading comes first because the rest needs the engine bindings; it also resets
    // drawnSinceLoad_ before the drawing below.
    EnsureLoaded();
    // The old grid must be hidden while view_ still names it; ResizeControls shows the new one.
    if (view_ != -1 && view_ >= 0 && view_ <= 2) GridViews[view_].Visible = false;
    view_ = view;
    // The grid is set up before it is filled, and both calls depend on view_ having been changed
    // already.
    InitGridView();
    if (view >= 0 && view <= 2) Caption = kViewCaptions[view];
    // The sort is left to the next activation, and the focus as well, because the window need not
    // be the active one at this point.
    regCall_ = true;
    RedrawGridView();
    focusPending_ = true;
}

void frmMDIAuditSystem::SetViewAuditTree(bool shown) {
    // An unchanged setting costs no new layout and no menu update.
    if (shown == viewAuditTree_) return;
    viewAuditTree_ = shown;
    TreeViews[TreeAudit].Visible = shown;
    Frames[FrameSplitter].Visible = shown;
    ResizeControls();
    UpdateMenus();
}

// ---- layout -------------------------------------------------------------------------

void frmMDIAuditSystem::ResizeControls() {
    // In the tree layout the splitter is placed first and the panes are measured from where it
    // really ended up, so rounding leaves neither gap nor overlap.
    if (Classic()) {
        float w = static_cast<float>(ScaleWidth()), h = static_cast<float>(ScaleHeight());
        if (viewAuditTree_) {
            float bar = static_cast<float>(Frames[FrameSplitter].Height());
            // The ratio marks the splitter's middle. With a client height of 6000, ratio 0.4 and a
            // splitter 60 high, its top is 2400 - 30 = 2370; the upper pane is 2370 high and the
            // lower one starts at 2430 with 3570 left.
            Frames[FrameSplitter].Move(0, static_cast<int32_t>(std::lround(h * m_SplitRatio - bar / 2)),
                                       static_cast<int32_t>(w), static_cast<int32_t>(bar));
            float top = static_cast<float>(Frames[FrameSplitter].Top());
            PlaceUpperPane(0, 0, w, top);
            PlaceLowerPane(0, top + bar, w, h - top - bar);
        } else {
            PlaceUpperPane(0, 0, w, h);
        }
        return;
    }
    // Before a view is set there is no grid to size, so nothing is shown.
    if (view_ < 0 || view_ > 2) return;
    ui::VSFlexGrid& grid = GridViews[view_];
    grid.Move(0, 0, ScaleWidth(), ScaleHeight());
    grid.Visible = true;
    // Only the active window takes the focus: a resize of this one behind a
    // window opened since must not bring it back to the front.
    if (focusPending_ && Visible() && ui::Screen().ActiveForm() == this) FocusShownGrid();
}

// The grid of a view just set becomes the active control, at its first data cell.
void frmMDIAuditSystem::FocusShownGrid() {
    if (view_ < 0 || view_ > 2 || Classic()) {
        // There is no grid to focus in this state, so the request is withdrawn instead of being
        // tried again at each activation.
        focusPending_ = false;
        return;
    }
    ui::VSFlexGrid& grid = GridViews[view_];
    // Row 0 is the heading, so a grid with a single row has no data cell to select.
    if (grid.Rows() > 1) grid.Select(1, 0);
    // The request is cleared only when the focus was really taken; otherwise the next resize or
    // activation tries again.
    if (grid.TrySetFocus()) focusPending_ = false;
}

void frmMDIAuditSystem::PlaceUpperPane(float left, float top, float width, float height) {
    float label = static_cast<float>(Labels[LabelSystem].Height());
    Labels[LabelSystem].Move(static_cast<int32_t>(left), static_cast<int32_t>(top),
                             static_cast<int32_t>(width));
    // The tree gets what the label leaves, but at least 10, so a very low window does not yield a
    // negative height: 200 less a label of 255 would be -55 and becomes 10.
    float tree = std::max(height - label, 10.0f);
    TreeViews[TreeSystem].Move(static_cast<int32_t>(left), static_cast<int32_t>(top + label),
                               static_cast<int32_t>(width), static_cast<int32_t>(tree));
}

void frmMDIAuditSystem::PlaceLowerPane(float left, float top, float width, float height) {
    float label = static_cast<float>(Labels[LabelAudit].Height());
    Labels[LabelAudit].Move(static_cast<int32_t>(left), static_cast<int32_t>(top),
                            static_cast<int32_t>(width));
    // Same floor as in the upper pane. A lower pane at 2430 with height 3570 and a label of 255
    // puts the tree at 2685 with height 3315.
    float tree = std::max(height - label, 10.0f);
    TreeViews[TreeAudit].Move(static_cast<int32_t>(left), static_cast<int32_t>(top + label),
                              static_cast<int32_t>(width), static_cast<int32_t>(tree));
}

void frmMDIAuditSystem::Frames_MouseDown(int Index, int Button, int Shift, float X, float Y) {
    guard_("Frames_MouseDown", [&] {
        if (Index != FrameSplitter || Button != ui::vbLeftButton) return;
        // The drag moves a separate bar laid exactly over the splitter; the splitter itself and
        // the panes stay put until the button is released.
        Frames[FrameSplitterBar].Move(Frames[FrameSplitter].Left(), Frames[FrameSplitter].Top(),
                                      Frames[FrameSplitter].Width(), Frames[FrameSplitter].Height());
        Frames[FrameSplitterBar].Visible = true;
        // Where inside the splitter it was gripped, so the bar does not jump to the pointer at the
        // first move.
        m_SplitterGrabY = Y;
    });
}

void frmMDIAuditSystem::Frames_MouseMove(int Index, int Button, int Shift, float X, float Y) {
    guard_("Frames_MouseMove", [&] {
        if (Index != FrameSplitter || Button != ui::vbLeftButton) return;
        // Y is measured from the splitter, which does not move during the drag, so each position
        // is computed from the same base and errors do not add up. Top 2370, grip 20 and Y 120 put
        // the bar at 2470.
        Frames[FrameSplitterBar].Top = static_cast<int32_t>(
            std::lround(static_cast<float>(Frames[FrameSplitter].Top()) - m_SplitterGrabY + Y));
    });
}

void frmMDIAuditSystem::Frames_MouseUp(int Index, int Button, int Shift, float X, float Y) {
    guard_("Frames_MouseUp", [&] {
        if (Index != FrameSplitter || Button != ui::vbLeftButton) return;
        Frames[FrameSplitterBar].Visible = false;
        // The reverse of the placement in ResizeControls: a bar at 2470, a splitter 60 high and a
        // client height of 6000 give 2500 / 6000, about 0.417, which places the splitter at 2470
        // again.
        float ratio = (static_cast<float>(Frames[FrameSplitterBar].Top()) +
                       static_cast<float>(Frames[FrameSplitter].Height()) / 2) /
                      static_cast<float>(ScaleHeight());
        // Between a tenth and nine tenths, so neither pane can be dragged away completely, even
        // when the bar was pulled outside the window.
        m_SplitRatio = std::clamp(ratio, 0.1f, 0.9f);
        ResizeControls();
    });
}

// ---- toolbar, engine error, commands ---------------------------------------------

void frmMDIAuditSystem::SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code) {
    // Only code 0 is passed on: it sets the matching main window tool to 0, the same state
    // Form_Load gives it for a hidden bar.
    if (code != 0) return;
    frmMain* frame = frmMain::Loaded(true);
    if (!frame) return;
    if (bar.Name() == kPrivilegesBar)
        frame->UpdateMainToolbar(kPrivilegesTool, 0);
    else if (bar.Name() == kSystemAuditBar)
        frame->UpdateMainToolbar(kSystemAuditTool, 0);
}

void frmMDIAuditSystem::Applctn_Error(int32_t number, const std::string& description,
                                      const std::string& source, const std::string& helpFile,
                                      int32_t helpContext) {
    // Raised again inside the guard, so an error reported by the engine through its event is
    // handled like one thrown in a handler of this window.
    guard_("Applctn_Error", [&] { rt::Raise(number, source, description); });
}

void frmMDIAuditSystem::RebindDatabaseEvents() {
    // Only replaces an existing binding; before the load or after the unload it does nothing.
    if (!m_Databases) return;
    // The token belongs to the old collection, so it is unbound there before BindDatabases fetches
    // and binds again.
    m_Databases->ChangeStatus.Unbind(databasesToken_);
    m_Databases.reset();
    BindDatabases();
}

void frmMDIAuditSystem::RaiseCoverageTestError() {
    // Outside unit test mode the unload's last step ends here. In test mode the raise lets a test
    // run through the guard's error path, after all real clean-up is done.
    if (!IsUnitTestMode()) return;
    rt::Raise(60000, "clsUnitTestall", "No action needed (coverage test raise).");
}
