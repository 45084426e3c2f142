// The frame window: controls, design, and the small members the child windows call.
#include "frame/frmMain.h"

#include "frame/ToolTableLayout.h"

// ---- construction and design ---------------------------------------------------------

frmMain::frmMain() : MDIFormClass("frmMain") {
    // The menu controls must exist before Design runs, because it looks each one up through Menu,
    // which raises for an unknown name. On a repeated name emplace keeps the first control.
    for (const auto& menu : frame::PlainMenuBar()) {
        menus_.emplace(std::string(menu.Name),
                       std::make_unique<ui::Ctl<ui::Menu>>(this, std::string(menu.Name)));
        for (const auto& item : menu.Items)
            menus_.emplace(std::string(item.Name),
                           std::make_unique<ui::Ctl<ui::Menu>>(this, std::string(item.Name)));
    }
    BindSenders();
    BindPaneEvents();
}

frmMain::~frmMain() = default;

ui::Menu& frmMain::Menu(std::string_view name) {
    auto it = menus_.find(name);
    // HasMenu answers the same question without raising, for names that may be absent.
    if (it == menus_.end()) rt::Raise(rt::errc::ElementNotFound, "frmMain", "Element not found");
    return it->second->get();
}

bool frmMain::HasMenu(std::string_view name) const { return menus_.find(name) != menus_.end(); }

void frmMain::Design() {
    Caption.StoreQuiet(std::string(frame::kFrameCaption));

    // The panes and the status bar area.
    Pictures[PaneNavigate].Align = 3;
    Pictures[PanePolicy].Align = 3;
    Pictures[PictureStatus].Align = 2;
    for (int i : {PaneNavigate, PanePolicy}) {
        Frames[i].Container = &Pictures[i];
        TreeViews[i].Container = &Pictures[i];
        Labels[i].Container = &Pictures[i];
    }
    Labels[PaneNavigate].Caption = "Navigate";
    Labels[PanePolicy].Caption = "Policy Explorer";
    Pictures[PanePolicy].Visible = false;
    DesignPanes();

    StatusBar->Container = &Pictures[PictureStatus];
    auto& panels = StatusBar->Panels;
    panels(1).AutoSize = 1;
    // Panel 1 is already there, so these additions become panels 2 to 6. Their order must match
    // the numbers in frame::panel, through which the texts are addressed.
    panels.Add(-1, {}, "Vorlane Server");
    panels.Add(-1, {}, "Vorlane User");
    panels.Add(-1, {}, {}, ui::sbrDate);
    panels.Add(-1, {}, {}, ui::sbrTime);
    panels.Add(-1, {}, {});

    Toolbar->Visible = false;
    DesignToolBars();

    // The plain menu bar of the classic layout.
    for (const auto& menu : frame::PlainMenuBar()) {
        ui::Menu& top = Menu(menu.Name);
        top.Caption = std::string(menu.Caption);
        top.WindowList = menu.WindowList;
        // Submenu items attach to the latest item of depth 0, so the table order matters: depths
        // 0, 1, 1, 0 put the second and third items under the first. One that comes before any
        // such item falls back to the top menu.
        ui::Menu* parent = nullptr;
        for (const auto& item : menu.Items) {
            ui::Menu& m = Menu(item.Name);
            m.Caption = std::string(item.Caption);
            m.Checked = item.Checked;
            m.Enabled = !item.OutOfUse;
            if (item.Depth == 0) {
                m.Container = &top;
                parent = &m;
            } else {
                m.Container = parent ? parent : &top;
            }
        }
    }
    DesignMenuShortcuts();
}

// ---- counters and marks ------------------------------------------------------------------

void frmMain::IncreaseMenuEventEnableCount() { ++menuEventEnableCount_; }

// Every decrease asks for a menu refresh, also a nested one from 2 to 1, whereas an increase only
// counts.
void frmMain::DecreaseMenuEventEnableCount() {
    --menuEventEnableCount_;
    UpdateMenusUnlessSystemAudit();
}

void frmMain::SystemAuditIsLoaded(bool loaded) {
    systemAuditIsLoaded_ = loaded;
    // Refreshes are held back while the mark is set, so clearing it runs one to catch up.
    if (!loaded) UpdateMenusUnlessSystemAudit();
}

void frmMain::UpdateMenusUnlessSystemAudit() {
    if (!systemAuditIsLoaded_) UpdateMenus();
}

bool frmMain::AnyFormNamed(std::string_view name) { return ui::AnyFormNamed(name); }

// The high bit marks a system colour index rather than an RGB value. Active gives 0x80000002 with
// text 0x80000009, inactive 0x80000003 with text 0x80000013. Only the title's colours and the
// stored flag change here; the focus is not moved.
void frmMain::NavigateActive(bool active) {
    // System colours: active caption 2 / caption text 9; inactive caption 3 / its text 19.
    Labels[PaneNavigate].BackColor = static_cast<int32_t>(0x80000000u | (active ? 2u : 3u));
    Labels[PaneNavigate].ForeColor = static_cast<int32_t>(0x80000000u | (active ? 9u : 19u));
    navigateActive_ = active;
}
