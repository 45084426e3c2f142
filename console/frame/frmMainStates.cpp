// The frame's window-state records and the view settings it keeps in the
// per-user settings store.
#include <climits>
#include <cstdint>
#include <optional>

#include "contracts/Alerts.h"
#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "contracts/Reporting.h"
#include "contracts/Users.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Policy.h"
#include "frame/FrameServices.h"
#include "frame/frmMain.h"
#include "os/Diagnostics.h"
#include "os/Settings.h"
#include "rt/Convert.h"
#include "rt/Strings.h"

using PublicsVrdgui::Application;

namespace frame {

std::string GetWindowStateName(int32_t index) {
    // The position in this list is the window index used throughout: 0 is the frame and 1 to 6 are
    // the child windows. The name is also the section under which the settings are stored, so
    // changing the order or a name detaches the saved values.
    static constexpr std::string_view names[] = {
        "frmMain",           wnd::AuditSystem,   wnd::PolicyExplorer, wnd::GroupingPolicy,
        wnd::UserManagement, wnd::RealTimeAlert, wnd::MailExcerpts};
    // An index outside 0 to 6 gives an empty name, not an error; callers that index the records
    // use CheckIndex, which raises.
    if (index < 0 || index > 6) return {};
    return std::string(names[index]);
}

}  // namespace frame

namespace {

using frame::kWindowStatesApp;

void CheckIndex(int32_t index) {
    if (index < 0 || index >= frame::kWindowStateCount) rt::Raise(rt::errc::SubscriptOutOfRange);
}

constexpr int32_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

std::string Num(int32_t v) { return std::to_string(v); }

// A stored number; a value that is not one (or not in range) keeps the default.
int32_t ReadNumber(const std::string& section, const char* key, int32_t def, int32_t min, int32_t max) {
    // The default goes in as text, so a setting that was not stored comes back as the default and
    // passes through the same conversion as a stored one.
    std::string text = os::GetSetting(kWindowStatesApp, section, key, Num(def));
    std::optional<int32_t> v;
    // Text that cannot be converted leaves v empty, and a damaged setting then costs just its own
    // value and does not stop the start.
    rt::IgnoringFailure([&] { v = rt::CLng(rt::Variant(text)); });
    // Both bounds are inclusive. A stored State of "7" with bounds 0 and 2 is turned down, written
    // to the diagnostics, and the default is used.
    if (v && *v >= min && *v <= max) return *v;
    os::Diagnostic("WindowStates\\" + section + "\\" + key + ": unusable value \"" + text +
                   "\", default kept");
    return def;
}

void Write(const std::string& section, const char* key, const std::string& value) {
    os::SaveSetting(kWindowStatesApp, section, key, value);
}

}  // namespace

// Gives a reference to the live record, so later saves show through it; copy it to keep a
// snapshot. A bad index raises.
const frame::WindowStateRecord& frmMain::WindowStateRecord(int32_t index) const {
    CheckIndex(index);
    return windowStates_[index];
}

void frmMain::SaveWindowState(int32_t index, int32_t state, int32_t left, int32_t top, int32_t width,
                              int32_t height, int32_t visible, int32_t active) {
    CheckIndex(index);
    auto& r = windowStates_[index];
    r.State = state;
    // For visible and active, -1 means "leave as it is", so a caller can save the placement
    // without touching the flags.
    if (visible != -1) r.Visible = visible;
    if (active != -1) r.Active = active;
    // A minimized or maximized window has no useful placement of its own. The record keeps the
    // last normal one, so saving state 2 changes State and leaves Left, Top, Width and Height as
    // they were.
    if (state != ui::vbMinimized && state != ui::vbMaximized) {
        r.Left = left;
        r.Top = top;
        r.Width = width;
        r.Height = height;
    }
}

// Works in two passes: the built-in defaults fill the records, then each stored value replaces its
// field. The order matters because the second pass hands the current field to ReadNumber as the
// default.
void frmMain::LoadWindowStates() {
    struct Default {
        int32_t index, state, left, top, width, height, visible, active;
    };
    // Rows carry their own index and are not sorted by it. The System Audit row starts maximized
    // (state 2), so SaveWindowState ignores its four zeros for the placement.
    static constexpr Default defaults[] = {
        {0, 0, 5715, 1785, 12015, 8925, 1, 1}, {1, 2, 0, 0, 0, 0, 1, 1},       {6, 0, 0, 0, 7755, 5910, 0, 0},
        {4, 0, 0, 0, 8265, 5865, 0, 0},        {2, 0, 0, 0, 3570, 6900, 0, 0}, {3, 0, 0, 0, 3570, 6900, 0, 0},
        {5, 0, 0, 0, 6975, 4275, 0, 0}};
    for (const auto& d : defaults)
        SaveWindowState(d.index, d.state, d.left, d.top, d.width, d.height, d.visible, d.active);

    constexpr int32_t kMin = kInt32Min, kMax = kInt32Max;
    for (int32_t i = 0; i <= 6; ++i) {
        auto& r = windowStates_[i];
        std::string section = frame::GetWindowStateName(i);
        // State is read before the placement because the test below depends on it. The range 0 to
        // 2 admits normal, minimized and maximized.
        r.State = ReadNumber(section, "State", r.State, 0, 2);
        r.Visible = ReadNumber(section, "Visible", r.Visible, kMin, kMax);
        r.Active = ReadNumber(section, "Active", r.Active, kMin, kMax);
        if (r.State != ui::vbMinimized && r.State != ui::vbMaximized) {
            r.Left = ReadNumber(section, "Left", r.Left, kMin, kMax);
            r.Top = ReadNumber(section, "Top", r.Top, kMin, kMax);
            r.Width = ReadNumber(section, "Width", r.Width, kMin, kMax);
            r.Height = ReadNumber(section, "Height", r.Height, kMin, kMax);
        }
    }
    // The user's name is kept in the frame's own section; RestoreWindows compares it with the
    // current user before reopening anything.
    windowsUser_ = os::GetSetting(kWindowStatesApp, frame::GetWindowStateName(0), "User", "");
}

void frmMain::SaveWindowStates() {
    for (int32_t i = 0; i <= 6; ++i) {
        const auto& r = windowStates_[i];
        std::string section = frame::GetWindowStateName(i);
        Write(section, "State", Num(r.State));
        Write(section, "Visible", Num(r.Visible));
        Write(section, "Active", Num(r.Active));
        // For a minimized or maximized window the placement is not written, so values from an
        // earlier session stay in the store.
        if (r.State != ui::vbMinimized && r.State != ui::vbMaximized) {
            Write(section, "Left", Num(r.Left));
            Write(section, "Top", Num(r.Top));
            Write(section, "Width", Num(r.Width));
            Write(section, "Height", Num(r.Height));
        }
    }
    Write(frame::GetWindowStateName(0), "User", windowsUser_);
}

// A child counts only when it is loaded, visible and maximized; one that is merely visible does
// not. The frame itself is left out by address and by name.
bool frmMain::IsChildWindowShown() const {
    for (auto& f : ui::Forms()) {
        if (f.get() == this || f->Name() == "frmMain") continue;
        if (f->IsLoaded() && f->Visible.Raw() && f->WindowState.Raw() == ui::vbMaximized) return true;
    }
    return false;
}

void frmMain::ApplyWindowState(ui::Form& window, int32_t index, bool force) {
    CheckIndex(index);
    // Without force, three cases end early. If a maximized child is on screen, the window is left
    // untouched. Any window but System Audit is set to normal. System Audit is also set to normal
    // when some child is visible. Otherwise its stored record is applied.
    if (!force) {
        if (IsChildWindowShown()) return;
        if (window.Name() != frame::wnd::AuditSystem) {
            window.WindowState = ui::vbNormal;
            return;
        }
        // The loop does not leave out the window being placed, so its record is used only while it
        // is still hidden.
        for (auto& f : ui::Forms()) {
            if (f.get() == this || f->Name() == "frmMain") continue;
            if (f->IsLoaded() && f->Visible.Raw()) {
                window.WindowState = ui::vbNormal;
                return;
            }
        }
    }
    const auto& r = windowStates_[index];
    // A minimized or maximized record sets the state alone; the placement is applied just for a
    // normal window.
    if (r.State != ui::vbMaximized && r.State != ui::vbMinimized) {
        window.Top = r.Top;
        window.Left = r.Left;
        window.Height = r.Height;
        window.Width = r.Width;
    }
    window.WindowState = r.State;
}

// Record 0, the frame's, is left alone. This has to run before a new round of StoreViewSettings,
// which gives the active mark to a window only while no child has it.
void frmMain::ClearWindowFlags() {
    for (int32_t i = 1; i <= 6; ++i) {
        windowStates_[i].Visible = 0;
        windowStates_[i].Active = 0;
    }
}

bool frmMain::AnyChildActive() const {
    for (int32_t i = 1; i <= 6; ++i)
        if (windowStates_[i].Active == 1) return true;
    return false;
}

void frmMain::StoreViewSettings(ui::Form& window, bool isActive) {
    // A name that matches none of the child windows stays at 0 and updates the frame's own record.
    int32_t index = 0;
    const std::string& name = window.Name();
    if (name == frame::wnd::AuditSystem) {
        index = 1;
        // The view's details are written only if the window offers the interface; the flags at the
        // end are set either way.
        if (auto* w = dynamic_cast<frame::IAuditViewState*>(&window)) {
            // This section has no number after the name. It holds what RestoreViewSettings reads,
            // apart from the numbered sections kept for each grid view.
            std::string section(frame::wnd::AuditSystem);
            Write(section, "GridView", Num(w->View()));
            Write(section, "SortCol", Num(w->SortCol()));
            Write(section, "SortOrder", Num(w->SortOrder()));
            Write(section, "SortDirection", Num(w->Sortdirection()));
        }
    } else if (name == frame::wnd::PolicyExplorer) {
        index = 2;
        if (auto* w = dynamic_cast<frame::IPolicyExplorerWindow*>(&window))
            Write(std::string(frame::wnd::PolicyExplorer), "NodeIndex", Num(w->SelectedNodeIndex()));
    } else if (name == frame::wnd::GroupingPolicy) {
        index = 3;
        if (auto* w = dynamic_cast<frame::IGroupingPolicyWindow*>(&window)) {
            // An editor without a policy writes nothing, so the name stored before remains.
            if (auto policy = w->Policy())
                Write(std::string(frame::wnd::GroupingPolicy), "PolicyName", policy->Name());
        }
    } else if (name == frame::wnd::UserManagement) {
        index = 4;
    } else if (name == frame::wnd::RealTimeAlert) {
        index = 5;
    } else if (name == frame::wnd::MailExcerpts) {
        index = 6;
    }
    auto& r = windowStates_[index];
    r.Visible = window.Visible.Raw() ? 1 : 0;
    // The first window stored as active gets 1 and later ones get 0. The window's own old mark
    // counts too: storing the same active window twice, with no ClearWindowFlags between, turns
    // its 1 into 0.
    r.Active = isActive && !AnyChildActive() ? 1 : 0;
}

// Reopens the windows of the last session for the same user, those his roles let him open.
void frmMain::RestoreWindows() {
    auto user = Application ? Application->CurrentUser() : nullptr;
    // An empty stored name fits any user. Otherwise the names must agree apart from case, so one
    // user does not get another's windows.
    if (!user || (!windowsUser_.empty() && rt::UCase(windowsUser_) != rt::UCase(user->Name()))) return;
    int32_t active = -1;
    for (int32_t i = 1; i <= 6; ++i) {
        if (!MayReopen(i)) continue;
        // The active window is held back and opened last, so that the others do not end up in
        // front of it. It is reopened even if its Visible flag is 0. If several records are marked
        // active, the highest index wins and the rest are not reopened.
        if (windowStates_[i].Active == 1) {
            active = i;
            continue;
        }
        if (windowStates_[i].Visible == 1) RestoreViewSettings(i);
    }
    if (active != -1) RestoreViewSettings(active);
}

// A window kind the session's roles open (as its main tool says): the policy windows
// with a policy role, Alert Maintenance, User Management and Email Excerpt with theirs.
bool frmMain::MayReopen(int32_t index) {
    switch (index) {
        // Either of the two roles is enough for both policy windows.
        case 2:
        case 3:
            return UserHasRole("QOREDPOL") || UserHasRole("QORDLPOL");
        case 4:
            return UserHasRole("QORUSRMN");
        case 5:
            return UserHasRole("QORADAUD");
        case 6: {
            // The answer comes back through this argument; starting at false refuses the window if
            // the call leaves it unset.
            bool allowed = false;
            MailExcerptSettings(true, false, allowed);
            return allowed;
        }
        // Of the indexes RestoreWindows passes, this is 1, System Audit, which needs no role here.
        default:
            return true;
    }
}

void frmMain::RestoreViewSettings(int32_t index) {
    // A window kind that is not part of this build has nothing to reopen.
    static constexpr std::string_view kinds[] = {frame::wnd::AuditSystem,    frame::wnd::PolicyExplorer,
                                                 frame::wnd::GroupingPolicy, frame::wnd::UserManagement,
                                                 frame::wnd::RealTimeAlert,  frame::wnd::MailExcerpts};
    if (index < 1 || index > 6) return;
    // The list starts at window 1, hence the shift: index 3 reads kinds[2], the policy editor.
    if (!frame::IsWindowAvailable(kinds[index - 1])) return;
    ui::ToolBarManager& bars = SSActiveToolBars;
    switch (index) {
        case 1: {
            auto window = frame::MakeWindow(frame::wnd::AuditSystem);
            auto* audit = dynamic_cast<frame::IAuditViewState*>(window.get());
            if (!audit) return;
            std::string section(frame::wnd::AuditSystem);
            // Views 0 to 2 are accepted; anything else falls back to view 0. The sort values and
            // the window state are set before the view is opened, so they are in place when it is.
            int32_t view = ReadNumber(section, "GridView", 0, 0, 2);
            audit->SetSortCol(ReadNumber(section, "SortCol", 0, kInt32Min, kInt32Max));
            // The bounds are those of a 16-bit number, so the cast cannot change the value: a
            // stored 40000 is refused and 1 is used.
            audit->SetSortOrder(
                static_cast<int16_t>(ReadNumber(section, "SortOrder", 1, INT16_MIN, INT16_MAX)));
            audit->SetSortdirection(ReadNumber(section, "SortDirection", 0, kInt32Min, kInt32Max));
            audit->SetRegCall(true);
            window->WindowState = windowStates_[1].State;
            OpenSystemAuditView(view, false, true);
            break;
        }
        case 2: {
            ui::Tool& tool = bars.Tools("ID_MAINPOLICIES");
            // -1 stands in when no node was stored. The index is handed to the explorer before its
            // view is opened.
            int32_t node =
                ReadNumber(std::string(frame::wnd::PolicyExplorer), "NodeIndex", -1, kInt32Min, kInt32Max);
            auto window = frame::MakeWindow(frame::wnd::PolicyExplorer);
            if (auto* explorer = dynamic_cast<frame::IPolicyExplorerWindow*>(window.get()))
                explorer->SetSelectedNodeIndex(node);
            OpenViewByToolId(tool, false, true);
            break;
        }
        case 3: {
            std::string name =
                os::GetSetting(kWindowStatesApp, std::string(frame::wnd::GroupingPolicy), "PolicyName", "");
            // With no stored name, or a policy that can no longer be found, no editor is opened.
            if (name.empty()) return;
            auto policy = FindPolicyByName(name);
            if (!policy) return;
            auto window = frame::MakeWindow(frame::wnd::GroupingPolicy);
            auto* editor = dynamic_cast<frame::IGroupingPolicyWindow*>(window.get());
            if (!editor) return;
            // The policy is set before the window is shown. Force is true for the placement
            // because windows reopened earlier may be visible or maximized, and the stored record
            // would otherwise not be used.
            editor->SetPolicy(policy);
            ApplyWindowState(*window, 3, true);
            window->Show();
            TrySetFocus(*window);
            break;
        }
        case 4:
            OpenViewByToolId(bars.Tools("ID_MAINUSERS"), false, true);
            break;
        case 5:
            OpenViewByToolId(bars.Tools("ID_MAINREALTIMEALERT"), false, true);
            break;
        // The range check above leaves just index 6 for this case.
        default:
            OpenViewByToolId(bars.Tools("ID_MAINEMAILEXCERPT"), false, true);
            break;
    }
}

std::shared_ptr<vrdeng50::clsPolicy> frmMain::FindPolicyByName(const std::string& name) {
    // Sections are searched in this order, so a name found in two of them gives the policy of the
    // lower section.
    for (int32_t section : {1, 2, 3})
        if (auto policy = FindPolicyInSection(section, name)) return policy;
    return nullptr;
}

std::shared_ptr<vrdeng50::clsPolicy> frmMain::FindPolicyInSection(int32_t section, const std::string& name) {
    // Case is ignored; the wanted name is converted once, ahead of the loop. Application must be
    // set here, which RestoreWindows has checked before it comes this way.
    std::string wanted = rt::UCase(name);
    for (const auto& policy : Application->PolicySection(section)->Items())
        if (rt::UCase(policy->Name()) == wanted) return policy;
    return nullptr;
}

// ---- the System Audit window's grid views ------------------------------------------------

namespace {

// The grid settings are kept per grid view of the single System Audit window.
frame::IAuditViewState* GridWindow(std::shared_ptr<ui::Form>& holder) {
    // The returned pointer points into the form that holder owns, so the caller has to keep holder
    // for as long as it uses the pointer. The result is null if the window lacks the interface.
    holder = frame::MakeWindow(frame::wnd::AuditSystem);
    return dynamic_cast<frame::IAuditViewState*>(holder.get());
}

// View 2, for example, gives the System Audit name followed by "2", so each view has its own sort
// order and placement.
std::string GridSection(frame::IAuditViewState& audit) {
    return std::string(frame::wnd::AuditSystem) + std::to_string(audit.View());
}

}  // namespace

void frmMain::StoreGridViewSettings() {
    // In unit tests the flag turns saving off, so a test run can leave the stored settings alone;
    // loading has the same switch.
    if (frame::UnitTestMode() && SkipGridViewSettings) return;
    std::shared_ptr<ui::Form> holder;
    auto* audit = GridWindow(holder);
    if (!audit) return;
    ui::Form& window = *holder;
    Write(GridSection(*audit), "SortCol", Num(audit->SortCol()));
    Write(GridSection(*audit), "SortOrder", Num(audit->SortOrder()));
    Write(GridSection(*audit), "SortDirection", Num(audit->Sortdirection()));
    // The state comes from the window as it is now, while the two flags below come from record 1,
    // where StoreViewSettings put them.
    int32_t state = window.WindowState();
    Write(GridSection(*audit), "State", Num(state));
    Write(GridSection(*audit), "Visible", Num(windowStates_[1].Visible));
    Write(GridSection(*audit), "Active", Num(windowStates_[1].Active));
    if (state != ui::vbMinimized && state != ui::vbMaximized) {
        Write(GridSection(*audit), "Left", Num(window.Left()));
        Write(GridSection(*audit), "Top", Num(window.Top()));
        Write(GridSection(*audit), "Width", Num(window.Width()));
        Write(GridSection(*audit), "Height", Num(window.Height()));
    }
}

void frmMain::LoadGridViewSettings() {
    if (frame::UnitTestMode() && SkipGridViewSettings) return;
    std::shared_ptr<ui::Form> holder;
    auto* audit = GridWindow(holder);
    if (!audit) return;
    ui::Form& window = *holder;
    // The section follows the view the window has at this moment. When views are switched, the old
    // one has to be stored before the change and the new one loaded after it.
    std::string section = GridSection(*audit);
    audit->SetSortCol(ReadNumber(section, "SortCol", 0, kInt32Min, kInt32Max));
    audit->SetSortOrder(static_cast<int16_t>(ReadNumber(section, "SortOrder", 1, INT16_MIN, INT16_MAX)));
    audit->SetSortdirection(ReadNumber(section, "SortDirection", 0, kInt32Min, kInt32Max));
    // A minimized or maximized window is not moved. For a normal one the current placement is the
    // default, so a view with nothing stored leaves the window where it is.
    int32_t state = window.WindowState();
    if (state != ui::vbMinimized && state != ui::vbMaximized) {
        window.Left = ReadNumber(section, "Left", window.Left(), kInt32Min, kInt32Max);
        window.Top = ReadNumber(section, "Top", window.Top(), kInt32Min, kInt32Max);
        window.Width = ReadNumber(section, "Width", window.Width(), kInt32Min, kInt32Max);
        window.Height = ReadNumber(section, "Height", window.Height(), kInt32Min, kInt32Max);
    }
}
