// The policy editor's frame part: design, life cycle, pane layout, view
// settings and the toolbar.
#include "policies/frmMDIGroupingPolicy.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Settings.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "policies/PolicyPublic.h"
#include "rt/Error.h"
#include "rt/UserDirs.h"

namespace {

// Each window is a new instance: several policies can be open at once.
const frame::WindowRegistration registration{
    frame::wnd::GroupingPolicy, [] { return std::shared_ptr<ui::Form>(ui::New<frmMDIGroupingPolicy>()); }};

// One tool of the window: the id that menus, bars and the click handler know it by, and its
// caption, where "&" marks the access key.
struct ToolDesign {
    const char* id;
    const char* caption;
};

// Design creates every tool listed here and DisableWindowTools greys them all, so a new tool needs
// its row. Only five of them are placed on the two toolbars.
constexpr ToolDesign kTools[] = {
    {"ID_GROUPING_NEWGROUP", "New &Group..."},
    {"ID_GROUPING_NEWCONDITION", "New &Condition"},
    {"ID_GROUPING_NEWREQUIREMENT", "New &Requirement"},
    {"ID_GROUPING_RENAMEGROUP", "Re&name Group..."},
    {"ID_GROUPING_EDITSIGNIFICANCE", "Edit &Significance..."},
    {"ID_GROUPING_CHECKREFERENCES", "Chec&k References"},
    {"ID_RULES_NEWRULE", "New R&ule"},
    {"ID_RULES_EDIT", "&Edit"},
    {"ID_RULES_HIDDEN", "&Hidden"},
    {"ID_RULES_IMPORTPOLICYRULES", "Import Policy Rules..."},
};

// The ids of the frame's items for the two toolbars. They are paired with kGroupingBar and
// kRulesBar in Form_Load and in SSActiveToolBars_BarNotify, and the two pairings must agree.
constexpr const char* kGroupingBarTool = "ID_VIEW_TOOLBARS_GROUPINGPOLICY_GROUPING";
constexpr const char* kRulesBarTool = "ID_VIEW_TOOLBARS_GROUPINGPOLICY_RULES";
// The policy type of an automatic policy.
constexpr int32_t kAutomatic = vrdeng50::pstAutomatic;

// Rounds to the nearest twip, with halves away from zero: 2962.5 becomes 2963. The layout code
// depends on reading the rounded position back.
int32_t Twips(float value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// In the user's configuration folder, beside the frame's layout.
std::string frmMDIGroupingPolicy::LayoutFile() { return rt::ConfigFolder() + "/GroupingPolicyLayout.cfg"; }

frmMDIGroupingPolicy::frmMDIGroupingPolicy() : FormClass("frmMDIGroupingPolicy") {
    SetMDIChild();
    TreeViews.on.Expand = [this](int i, ui::Node& n) { TreeViews_Expand(i, n); };
    TreeViews.on.Collapse = [this](int i, ui::Node& n) { TreeViews_Collapse(i, n); };
    BindTreeEvents();
    TabStrips.on.Click = [this](int i) { TabStrips_Click(i); };
    TabStrips.on.MouseUp = [this](int i, int b, int s, float x, float y) {
        TabStrips_MouseUp(i, b, s, x, y);
    };
    TabStrips.on.GotFocus = [this](int i) { TabStrips_GotFocus(i); };
    ListViews.on.GotFocus = [this](int i) { ListViews_GotFocus(i); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    SSActiveToolBars.on.ToolClick = [this](int, ui::Tool& tool) { SSActiveToolBars_ToolClick(tool); };
    SSActiveToolBars.on.BarNotify = [this](int, ui::Bar& bar, int32_t code) {
        SSActiveToolBars_BarNotify(bar, code);
    };
    BindMouseHandlers();
    BindDragHandlers();
}

frmMDIGroupingPolicy::~frmMDIGroupingPolicy() = default;

void frmMDIGroupingPolicy::Design() {
    Caption = "Policy";
    Width = 9600;
    Height = 7200;
    Labels[LabelGrouping].Caption = "Grouping:";
    Labels[LabelRules].Caption = "Rules: ";
    Labels[LabelPolicy].Caption = "Policy:";
    for (int i : {LabelGrouping, LabelRules, LabelPolicy}) Labels[i].Height = 255;
    // Manual label editing means that a click does not start a rename; code has to start it.
    // Keeping the selection visible shows what a command applies to while the focus is elsewhere.
    for (int i : {TreeGrouping, TreePolicy}) {
        TreeViews[i].LabelEdit = ui::tvwManual;
        TreeViews[i].HideSelection = false;
        TreeViews[i].LineStyle = 1;
        TreeViews[i].OLEDragMode = 1;
        TreeViews[i].OLEDropMode = 1;
    }
    for (int i : {ListPolicyRules, ListAttentionRules}) {
        ListViews[i].View = ui::lvwReport;
        ListViews[i].LabelEdit = ui::lvwManual;
        ListViews[i].FullRowSelect = true;
        ListViews[i].HideSelection = false;
        ListViews[i].OLEDragMode = 1;
        ListViews[i].OLEDropMode = 1;
    }
    ui::TabStrip& tabs = TabStrips[TabStripRules];
    tabs.Tabs.Add(-1, "", "Policy");
    tabs.Tabs.Add(-1, "", "Attention");
    // A drag over the other tab shows its list.
    tabs.OLEDropMode = 1;
    // These thicknesses are read back by ArrangePanes and ArrangeGroupingPane, so changing them
    // here moves the panes as well.
    Frames[FramePaneSplitter].Height = 75;
    Frames[FrameTreeSplitter].Width = 75;
    Frames[FramePaneSplitter].MousePointer = ui::vbSizeNS;
    Frames[FramePaneBar].MousePointer = ui::vbSizeNS;
    Frames[FrameTreeSplitter].MousePointer = ui::vbSizeWE;
    Frames[FrameTreeBar].MousePointer = ui::vbSizeWE;
    for (int i : {FramePaneBar, FrameTreeBar}) {
        Frames[i].Visible = false;
        Frames[i].BackColor = static_cast<int32_t>(0x80000010);  // the button-shadow colour
    }

    ui::ToolBarManager& bars = SSActiveToolBars;
    // The tools must exist in the manager before the bars below can take them up by id.
    for (const auto& t : kTools) {
        ui::Tool& tool = bars.Tools.Add(t.id, t.caption);
        tool.Category = "Policy";
    }
    // A toggle tool keeps a pressed state, which suits the on and off view of hidden rules.
    bars.Tools("ID_RULES_HIDDEN").Behavior = ui::ssBehaviorToggle;
    ui::Bar& grouping = bars.Bars.Add(kGroupingBar);
    for (const char* id : {"ID_GROUPING_NEWGROUP", "ID_GROUPING_NEWCONDITION", "ID_GROUPING_NEWREQUIREMENT"})
        grouping.Tools.Add(id);
    ui::Bar& rules = bars.Bars.Add(kRulesBar);
    for (const char* id : {"ID_RULES_NEWRULE", "ID_RULES_HIDDEN"}) rules.Tools.Add(id);
}

// May return null when there is no frame to work with, so callers test the result before using it.
frmMain* frmMDIGroupingPolicy::Frame() const { return frmMain::Loaded(true); }

bool frmMDIGroupingPolicy::Classic() const { return core::App().Settings()->ClassicMode(); }

// Created on first use and released in Form_Unload. A call after the unload would make a new
// wrapper that is not attached to a tree control, since only Form_Load attaches it.
clsTreeEx& frmMDIGroupingPolicy::GroupingTree() {
    if (!groupingTree_) groupingTree_ = std::make_unique<clsTreeEx>();
    return *groupingTree_;
}

clsTreeEx& frmMDIGroupingPolicy::PolicyTree() {
    if (!policyTree_) policyTree_ = std::make_unique<clsTreeEx>();
    return *policyTree_;
}

vrdeng50::clsFieldTexts& frmMDIGroupingPolicy::FieldTexts() {
    if (!fieldTexts_) fieldTexts_ = std::make_unique<vrdeng50::clsFieldTexts>();
    return *fieldTexts_;
}

// False for an automatic policy, whose grouping pane therefore cannot be hidden by
// SetViewGrouping. A missing policy raises an error rather than giving an answer.
bool frmMDIGroupingPolicy::CanViewPolicy() const {
    if (!policy_) rt::Raise(rt::errc::ObjectNotSet);
    return policy_->PolicyType() != kAutomatic;
}

bool frmMDIGroupingPolicy::ReadOnly() const {
    if (!policy_) rt::Raise(rt::errc::ObjectNotSet);
    return policy_->ReadOnly();
}

// The handler captures this window, so it is unbound from the old set before that set is let go;
// otherwise the set could call into a closed window. Passing null, as Form_Unload does, only
// unbinds. The token has meaning only while a set is held.
void frmMDIGroupingPolicy::SetCurrentGroupDefSet(Ptr<clsGroupDefSet> set) {
    if (currentGroupDefSet_) currentGroupDefSet_->ReferenceError.Unbind(referenceErrorToken_);
    currentGroupDefSet_ = std::move(set);
    if (currentGroupDefSet_)
        referenceErrorToken_ = currentGroupDefSet_->ReferenceError.Bind(
            [this](int32_t type, Ptr<clsRequirement> requirement, bool& cancel) {
                CurrentGroupDefSet_ReferenceError(type, requirement, cancel);
            });
}

// ---- life cycle -------------------------------------------------------------------

void frmMDIGroupingPolicy::Form_Initialize() {
    // Starting view: both panes shown, the grouping tree taking 66 percent of the width and the
    // upper pane half of the height. The ratios, not positions, are kept, so the split follows a
    // resize.
    viewGrouping_ = true;
    viewPolicy_ = true;
    viewHiddenRules_ = false;
    SplitRatioX = 0.66f;
    SplitRatioY = 0.5f;
    ImportEnabled = true;
}

void frmMDIGroupingPolicy::Form_Load() {
    guard_("Form_Load", [&] {
        // The policy has to be assigned before the form loads; icons, captions and registration
        // below build on it.
        if (!policy_) rt::Raise(rt::errc::ObjectNotSet);
        unloading_ = false;
        activated_ = false;
        countedOpen_ = false;
        GroupingTree().Tree(&TreeViews[TreeGrouping]);
        PolicyTree().Tree(&TreeViews[TreePolicy]);
        auto images = frmResources::instance().CurrentImageList();
        for (int i : {TreeGrouping, TreePolicy}) TreeViews[i].ImageList = images;
        for (int i : {ListPolicyRules, ListAttentionRules}) {
            ui::ListView& list = ListViews[i];
            list.SmallIcons = images;
            list.ColumnHeaderIcons = images;
            // Clearing first keeps a second load from doubling the columns. The policy list ends
            // up with 8 columns, seven fields and the description; the attention list has 10, with
            // severity and ID before the description.
            list.ColumnHeaders.Clear();
            // Fields count from 1 and the array from 0, so field 4 shows icon 3 and field 3 shows
            // icon 4.
            static constexpr int32_t kFieldIcons[] = {1, 2, 4, 3, 5, 50, 51};
            for (int32_t field = 1; field <= 7; ++field)
                list.ColumnHeaders.Add(-1, "", FieldTexts().RuleFieldText(field), 1440, ui::lvwColumnLeft,
                                       rt::Variant(kFieldIcons[field - 1]));
            if (i == ListAttentionRules) {
                list.ColumnHeaders.Add(-1, "", "Severity", 1440, ui::lvwColumnLeft, rt::Variant(43));
                list.ColumnHeaders.Add(-1, "", "ID", 1440, ui::lvwColumnLeft, rt::Variant(18));
            }
            list.ColumnHeaders.Add(-1, "", "Description", 2880, ui::lvwColumnLeft, rt::Variant(19));
        }
        FirstActivation = true;
        frmMain* frame = Frame();
        if (!Classic()) {
            // Asked before GroupingPolicyOpen reports this window. The saved layout is read only
            // when no other editor is open, and the frame's two toolbar items are then matched to
            // what that layout shows.
            if (frame && !frame->OpenedGroupingPolicy()) {
                ui::ToolBarManager& bars = SSActiveToolBars;
                // A missing or unreadable layout file keeps the designed layout.
                guard_.Quietly("Form_Load", [&] {
                    if (std::filesystem::exists(LayoutFile())) bars.LoadLayout(LayoutFile());
                });
                for (auto [bar, tool] :
                     {std::pair{kGroupingBar, kGroupingBarTool}, std::pair{kRulesBar, kRulesBarTool}}) {
                    // A bar the layout does not contain is reported as not visible.
                    ui::Bar* b = bars.Bars.Find(bar);
                    frame->UpdateMainToolbar(tool, Bool2State(b && b->Visible()));
                }
            }
            if (frame) frame->GroupingPolicyOpen();
            // Remembers that the open was reported, so Form_Unload reports the close only to match
            // it, even if classic mode has been switched meanwhile.
            countedOpen_ = frame != nullptr;
        }
        if (frame) frame->RegisterNewMDI(PolicyDisplayText(*policy_), *this);
    });
}

void frmMDIGroupingPolicy::BindMain() {
    frmMain* frame = Frame();
    if (!frame) return;
    // Unbinding an earlier binding first keeps one menu click from running twice when the window
    // is activated again. Together with UnbindMain in Form_Deactivate, this sends the frame's menu
    // clicks to the active editor.
    if (mainBound_) frame->MenuClickHandlers.Unbind(mainToken_);
    mainToken_ = frame->MenuClickHandlers.Bind(*this, [this](int32_t& id) { Main_MenuClick(id); });
    mainBound_ = true;
}

void frmMDIGroupingPolicy::UnbindMain() {
    // Asks hasInstance before touching the frame, as the frame may already be gone when the window
    // goes. Calling this twice does no harm because mainBound_ is cleared.
    if (mainBound_ && frmMain::hasInstance()) frmMain::instance().MenuClickHandlers.Unbind(mainToken_);
    mainBound_ = false;
}

// Every activation connects the menus, but the contents are filled only at the first one after a
// load. If that fails, the last argument of the guard takes the hourglass down.
void frmMDIGroupingPolicy::Form_Activate() {
    guard_(
        "Form_Activate",
        [&] {
            BindMain();
            if (!FirstActivation) return;
            // Cleared before the slow work, so an activation raised during loading does not start
            // it again. A failed load is not repeated at the next activation either.
            FirstActivation = false;
            // The view of hidden rules comes from the frame's item; nothing is refilled here.
            if (frmMain* frame = Frame())
                viewHiddenRules_ = frame->MenuIsChecked(frame::act::ViewHiddenRules);
            activated_ = true;
            const std::string display = PolicyDisplayText(*policy_);
            Caption = display + (ReadOnly() ? " (Read only)" : "");
            RefreshPolicyTree();
            RefreshGroupingTree();
            auto ruleSet = policy_->EventRuleSet();
            // Without a rule set only the grouping pane is shown, and there is nothing more to
            // load.
            if (!ruleSet) {
                SetViewPolicy(false);
                return;
            }
            viewPolicy_ = true;
            TabStrips_Click(TabStripRules);
            core::Hourglass("Loading Event Rules of policy '" + display + "'...");
            // The rules must be loaded before RefreshRules fills the lists from them.
            ruleSet->Load();
            core::EndHourglass();
            RefreshRules();
        },
        [] { core::CancelHourglass(); });
}

void frmMDIGroupingPolicy::Form_Deactivate() {
    guard_("Form_Deactivate", [&] { UnbindMain(); });
}

void frmMDIGroupingPolicy::Form_Resize() {
    guard_("Form_Resize", [&] {
        // A minimized window has no client area worth arranging; restoring it raises a resize that
        // does the work.
        if (WindowState() != ui::vbMinimized) ArrangePanes();
    });
}

void frmMDIGroupingPolicy::Form_QueryUnload(bool& Cancel, int) {
    guard_(
        "Form_QueryUnload",
        [&] {
            // A hidden window refuses to close, and nothing is saved or asked.
            if (!Visible()) {
                Cancel = true;
                return;
            }
            CloseRequirementEditor();
            // The window is restored and focused before the save questions, so the user sees which
            // policy they concern.
            if (WindowState() == ui::vbMinimized) WindowState = ui::vbNormal;
            if (frmMain* frame = Frame()) frame->TrySetFocus(*this);
            bool cancelled = false;
            // The grouping is saved before the rules. A cancel here skips the rules altogether; a
            // cancel at the rules keeps the window open but does not take back a grouping already
            // saved.
            if (currentGroupDefSet_) {
                SaveGrouping(true, cancelled);
                if (cancelled) {
                    Cancel = true;
                    return;
                }
            }
            SaveRules(true, cancelled);
            if (cancelled) Cancel = true;
        },
        [&] {
            // A save that failed keeps the window and the edits the user chose to save.
            Cancel = true;
            core::CancelHourglass();
        });
}

// The in-place requirement editor, when one is open, goes with its changes unrecorded.
void frmMDIGroupingPolicy::CloseRequirementEditor() {
    // The editors are collected first, because unloading a form can change the list being walked.
    // The shared pointers also keep each form alive until its Unload returns.
    std::vector<std::shared_ptr<ui::Form>> editors;
    for (auto& f : ui::Forms())
        if (f->Name() == "frmEditRequirement") editors.push_back(f);
    for (auto& f : editors) f->Unload();
}

// Runs after Form_QueryUnload has dealt with saving, so what is released here is no longer asked
// about. The policy goes last, because its type and display text are needed along the way.
void frmMDIGroupingPolicy::Form_Unload(bool&) {
    guard_(
        "Form_Unload",
        [&] {
            frmMain* frame = Frame();
            unloading_ = true;
            if (frame)
                frame->SaveWindowState(3, WindowState(), Twips(static_cast<float>(Left())),
                                       Twips(static_cast<float>(Top())), Twips(static_cast<float>(Width())),
                                       Twips(static_cast<float>(Height())), -1, -1);
            // An automatic policy is removed from the server when its window closes; other policy
            // types are left in place.
            if (policy_ && policy_->PolicyType() == kAutomatic) {
                core::Hourglass("Removing Automatic Policy from Vorlane Server...");
                core::App().RemoveAutomaticPolicy(policy_);
                core::EndHourglass();
            }
            UnbindMain();
            DragItem.reset();
            FindObject.reset();
            DragEventRule.reset();
            DropEventRule.reset();
            groupingTree_.reset();
            policyTree_.reset();
            groupingUndo_.reset();
            policyRulesUndo_.reset();
            attentionRulesUndo_.reset();
            // Goes through the setter rather than a plain reset, so that the ReferenceError
            // handler is unbound too.
            SetCurrentGroupDefSet(nullptr);
            const bool classic = Classic();
            if (!classic) {
                const std::string file = LayoutFile();
                // The folder has to exist before the layout can be written, for instance when
                // nothing has been saved there yet.
                rt::MakePrivateFolder(std::filesystem::path(file).parent_path().string());
                SSActiveToolBars->SaveLayout(file);
            }
            // Uses the same display text as the registration in Form_Load, so policy_ must still
            // be set at this point.
            if (frame && policy_) frame->UnregisterMDI(PolicyDisplayText(*policy_));
            if (frame && countedOpen_) frame->GroupingPolicyClose();
            countedOpen_ = false;
            policy_.reset();
        },
        [] { core::CancelHourglass(); });
}

// ---- view settings ---------------------------------------------------------------------

void frmMDIGroupingPolicy::SetViewGrouping(bool value) {
    // For an automatic policy a request to hide the grouping pane is ignored; showing it is
    // allowed.
    if (!CanViewPolicy() && !value) return;
    viewGrouping_ = value;
    for (ui::Control* c :
         {static_cast<ui::Control*>(&Labels[LabelGrouping]),
          static_cast<ui::Control*>(&TreeViews[TreeGrouping]),
          static_cast<ui::Control*>(&Labels[LabelPolicy]), static_cast<ui::Control*>(&TreeViews[TreePolicy]),
          static_cast<ui::Control*>(&Frames[FrameTreeSplitter])})
        c->Visible = value;
    // The splitter makes sense only between two panes, so it disappears as soon as one is hidden.
    Frames[FramePaneSplitter].Visible = viewGrouping_ && viewPolicy_;
    if (viewGrouping_ || viewPolicy_) {
        ArrangePanes();
        if (value)
            FocusGroupingTree();
        else
            FocusRuleList();
    } else {
        // At least one pane stays visible: hiding the last one turns the other on. That call finds
        // a visible pane and arranges it, so the two setters do not call each other endlessly.
        SetViewPolicy(true);
    }
    UpdateMenus();
}

void frmMDIGroupingPolicy::SetViewPolicy(bool value) {
    viewPolicy_ = value;
    for (ui::Control* c : {static_cast<ui::Control*>(&ListViews[ListPolicyRules]),
                           static_cast<ui::Control*>(&ListViews[ListAttentionRules]),
                           static_cast<ui::Control*>(&Labels[LabelRules]),
                           static_cast<ui::Control*>(&TabStrips[TabStripRules])})
        c->Visible = value;
    // The tab strip shows one list at a time.
    if (value)
        ShowRuleList(TabStrips[TabStripRules].SelectedItem()
                         ? TabStrips[TabStripRules].SelectedItem()->Index()
                         : TabPolicy);
    Frames[FramePaneSplitter].Visible = viewGrouping_ && viewPolicy_;
    if (viewGrouping_ || viewPolicy_) {
        ArrangePanes();
        if (value)
            FocusRuleList();
        else
            FocusGroupingTree();
    } else {
        SetViewGrouping(true);
    }
    UpdateMenus();
}

void frmMDIGroupingPolicy::SetViewHiddenRules(bool value) {
    // An unchanged value returns early, which spares a refill of both the lists and the menus.
    // Form_Activate sets the field directly, since it refreshes the rules itself afterwards.
    if (value == viewHiddenRules_) return;
    viewHiddenRules_ = value;
    RefreshRules();
    UpdateMenus();
}

// ---- layout ---------------------------------------------------------------------------------

void frmMDIGroupingPolicy::ArrangePanes() {
    const float height = static_cast<float>(ScaleHeight());
    if (viewGrouping_ && viewPolicy_) {
        ui::Frame& bar = Frames[FramePaneSplitter];
        const float barHeight = static_cast<float>(bar.Height());
        bar.Move(0, Twips(height * SplitRatioY - barHeight / 2), ScaleWidth(), Twips(barHeight));
        // Read back after the move, so both panes meet the bar at its rounded edge. With a height
        // of 6000, a ratio of 0.5 and a 75 bar, 2962.5 rounds to 2963; the rules start at 3038 and
        // get 2962, which adds up to 6000.
        const float top = static_cast<float>(bar.Top());
        ArrangeGroupingPane(0, top);
        ArrangeRulesPane(top + barHeight, height - top - barHeight);
    } else if (viewGrouping_) {
        ArrangeGroupingPane(0, height);
    } else {
        ArrangeRulesPane(0, height);
    }
}

void frmMDIGroupingPolicy::ArrangeGroupingPane(float top, float height) {
    const float width = static_cast<float>(ScaleWidth());
    // The lower limit of 10 here and for the tree keeps sizes from turning negative in a very
    // small window.
    const float pane = std::max(height, 10.0f);
    ui::Frame& bar = Frames[FrameTreeSplitter];
    const float barWidth = static_cast<float>(bar.Width());
    const float x = width * SplitRatioX - barWidth / 2;
    const float label = static_cast<float>(Labels[LabelGrouping].Height());
    Labels[LabelGrouping].Move(0, Twips(top), Twips(x));
    const float tree = std::max(pane - label, 10.0f);
    TreeViews[TreeGrouping].Move(0, Twips(top + label), Twips(x), Twips(tree));
    bar.Move(Twips(x), Twips(top), Twips(barWidth), Twips(pane));
    // The right side is measured from the bar's actual place. At a width of 9000 and a ratio of
    // 0.66 the bar lands at 5903, so the policy tree starts at 5978 and gets the remaining 3022.
    const float left = static_cast<float>(bar.Left()) + barWidth;
    const float rest = width - static_cast<float>(bar.Left()) - barWidth;
    Labels[LabelPolicy].Move(Twips(left), Twips(top), Twips(rest));
    TreeViews[TreePolicy].Move(Twips(left), Twips(top + static_cast<float>(Labels[LabelPolicy].Height())),
                               Twips(rest), Twips(tree));
}

void frmMDIGroupingPolicy::ArrangeRulesPane(float top, float height) {
    const int32_t width = ScaleWidth();
    ui::Label& label = Labels[LabelRules];
    ui::TabStrip& tabs = TabStrips[TabStripRules];
    label.Move(0, Twips(top), width);
    const float labelHeight = static_cast<float>(label.Height());
    // What the strip needs beyond its client area. Taken before the move and added back to the
    // list height, it makes label, strip and list fill the pane: 2962 high with a 255 label and a
    // strip share of 400 leaves 2307 for the list.
    const float frame = static_cast<float>(tabs.Height() - tabs.ClientHeight());
    const float list = std::max(std::max(height, 10.0f) - labelHeight - frame, 10.0f);
    tabs.Move(0, Twips(top + labelHeight), width, Twips(list + frame));
    // The tabs stand above the lists: the lists fill the strip's client area.
    const float row = static_cast<float>(tabs.ClientTop() - tabs.Top());
    // Both lists get the same place, including the hidden one, so switching tabs needs no new
    // layout.
    for (int i : {ListPolicyRules, ListAttentionRules})
        ListViews[i].Move(0, Twips(top + labelHeight + row), width, Twips(list));
}

void frmMDIGroupingPolicy::FocusGroupingTree() {
    if (Visible()) TreeViews[TreeGrouping].TrySetFocus();
}

void frmMDIGroupingPolicy::FocusRuleList() {
    if (!Visible()) return;
    // The visible list is the one of the current tab; the focus must not go to the hidden one.
    if (ListViews[ListPolicyRules].Visible())
        ListViews[ListPolicyRules].TrySetFocus();
    else
        ListViews[ListAttentionRules].TrySetFocus();
}

// ---- menus and toolbar ---------------------------------------------------------------------

void frmMDIGroupingPolicy::DisableWindowTools() {
    ui::ToolBarManager& bars = SSActiveToolBars;
    // Find yields null for a tool the manager does not hold, and such a tool is skipped.
    for (const auto& t : kTools)
        if (ui::Tool* tool = bars.Tools.Find(t.id)) tool->Enabled = false;
}

void frmMDIGroupingPolicy::GroupingPolicyToolBarModified(const std::string& toolbarName, bool visible) {
    // Applies a visibility chosen elsewhere to the named bar; a name this window does not have is
    // ignored.
    if (ui::Bar* bar = SSActiveToolBars->Bars.Find(toolbarName)) bar->Visible = visible;
}

// Hands the toolbar buttons to the same commands the editor uses elsewhere. An id without a branch
// returns before UpdateMenus, so it changes nothing; after a command the menus are brought up to
// date, since it may have changed what is allowed.
void frmMDIGroupingPolicy::SSActiveToolBars_ToolClick(ui::Tool& tool) {
    guard_(
        "SSActiveToolBars_ToolClick",
        [&] {
            const std::string id = tool.ID();
            bool hidden = false;
            if (id == "ID_RULES_HIDDEN")
                CmdToggleHidden(hidden, false);
            else if (id == "ID_RULES_NEWRULE")
                CmdNewRule(false, true);
            else if (id == "ID_GROUPING_NEWGROUP")
                CmdNewGroup(false);
            else if (id == "ID_GROUPING_NEWCONDITION")
                CmdNewCondition(false);
            else if (id == "ID_GROUPING_NEWREQUIREMENT")
                CmdNewRequirement(false);
            else
                return;
            UpdateMenus();
        },
        [] { core::CancelHourglass(); });
}

void frmMDIGroupingPolicy::SSActiveToolBars_BarNotify(ui::Bar& bar, int32_t code) {
    guard_("SSActiveToolBars_BarNotify", [&] {
        // Only two notifications matter: code 3 sets the frame's item to 1 and code 0 sets it to
        // 0, which keeps that item in step when a bar is shown or closed in this window. Bars
        // other than the two named below are ignored.
        if (code != 0 && code != 3) return;
        const char* tool = bar.Name() == kGroupingBar ? kGroupingBarTool
                           : bar.Name() == kRulesBar  ? kRulesBarTool
                                                      : nullptr;
        if (!tool) return;
        if (frmMain* frame = Frame()) frame->UpdateMainToolbar(tool, code == 3 ? 1 : 0);
    });
}
