// The frame's life cycle and its session commands.
#include <cmath>
#include <filesystem>

#include "contracts/Alerts.h"
#include "contracts/Audit.h"
#include "contracts/Policies.h"
#include "contracts/Reporting.h"
#include "contracts/Users.h"
#include "core/EngineEvents.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsClipboard.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "core/frmLogon.h"
#include "core/frmOptions.h"
#include "engine/Application.h"
#include "engine/ErrorInfo.h"
#include "engine/Settings.h"
#include "engine/Users.h"
#include "frame/FrameServices.h"
#include "frame/Main.h"
#include "frame/SubclassHooks.h"
#include "frame/ToolTableLayout.h"
#include "frame/frmDragOverScroll.h"
#include "frame/frmMain.h"
#include "frame/frmMakingStore.h"
#include "frame/frmResources.h"
#include "frame/frmSplash.h"
#include "os/Registry.h"
#include "rt/Printable.h"
#include "rt/ScopedFlag.h"
#include "rt/Strings.h"
#include "rt/UserDirs.h"

using PublicsVrdgui::Application;

namespace {

// The six kinds of child window, by class name.
constexpr std::string_view kChildKinds[] = {frame::wnd::AuditSystem,    frame::wnd::PolicyExplorer,
                                            frame::wnd::GroupingPolicy, frame::wnd::UserManagement,
                                            frame::wnd::RealTimeAlert,  frame::wnd::MailExcerpts};

bool IsChildKind(std::string_view name) {
    for (auto k : kChildKinds)
        if (k == name) return true;
    return false;
}

// After a failed step of an event the busy stack is emptied and the event goes on.
void CancelBusy() { frmMain::CancelHourglass(); }

std::string ErrorText(std::string_view procedure) {
    return std::string(procedure) + ": " + std::to_string(rt::Err().Number) + ": " + rt::Err().Description;
}

void UnloadNamed(std::string_view name) {
    for (auto& f : ui::Forms())
        if (f->Name() == name) f->Unload();
}

// Opens the engine's store; one that cannot be used is told once and ends the
// program (false).
bool OpenStoreOrEnd(frmMain& mdi) {
    std::string why;
    // A first start shows what it makes while the engine makes the store.
    Application->OnMakingStore([](const vrdeng50::StoreMaking& making) {
        rt::IgnoringFailure([&] { frmMakingStore::instance().Tell(making); });
    });
    const auto made = [] {
        Application->OnMakingStore(nullptr);
        frmMakingStore::Done();
    };
    bool opened = false;
    try {
        Application->Settings();
        opened = true;
    } catch (const rt::Error& e) {
        made();
        if (vrdeng50::EngineCode(e.Number()) != vrdeng50::code::StoreError) {
            rt::Err().Clear();
            return true;  // the steps report it
        }
        why = e.Description();
        // The message once, without the parameters it was made of.
        if (auto par = why.find(" ((par)"); par != std::string::npos) why.erase(par);
    } catch (...) {
        made();
        throw;
    }
    if (opened) {
        made();
        return true;
    }
    rt::Err().Clear();
    std::string store;
    rt::IgnoringFailure([&] { store = Application->StorePath(); });
    // The splash goes first: its timer would show the frame behind the message.
    if (frmSplash::hasInstance()) frmSplash::instance().Unload();
    rt::IgnoringFailure([&] {
        ui::MsgBox("The console cannot open its server store and stops.\r\n\r\n" + rt::Printable(why) +
                       "\r\n\r\nMend or move away the file " + rt::Printable(store) +
                       " (a new store is then made in its place), or start the console with --store and the "
                       "path of another store.",
                   ui::vbCritical, std::string(ErrorFeedback::kApplicationTitle));
    });
    mdi.Unload();
    frame::EndProgram(1);
    return false;
}

}  // namespace

// ---- engine shortcuts ----------------------------------------------------------------

bool frmMain::ClassicMode() { return core::App().Settings()->ClassicMode(); }

bool frmMain::LoggedOn() { return Application && Application->LoggedOn(); }

// ---- initialisation and load -------------------------------------------------------

void frmMain::MDIForm_Initialize() {
    ui::UseMDIFrame<frmMain>();
    ResetBusyStack();
    // The shared clipboard object first: everything after it may fail.
    gClipboard = std::make_shared<clsClipboard>();
    guard_("MDIForm_Initialize", [&] {
        LoadWindowStates();
        // The form's properties start afresh at its load, so record 0 is applied there.
        if (IsLoaded())
            ApplyWindowState(*this, 0, true);
        else
            applyFrameRecordAtLoad_ = true;
    });
}

void frmMain::MDIForm_Load() {
    // A failed step is reported, the busy stack emptied, and the load goes on.
    const auto step = [this](auto&& body) { guard_("MDIForm_Load", body, CancelBusy); };
    if (applyFrameRecordAtLoad_) {
        applyFrameRecordAtLoad_ = false;
        guard_(
            "MDIForm_Initialize", [&] { ApplyWindowState(*this, 0, true); }, CancelBusy);
    }

    if (!Application) {
        rt::IgnoringFailure([&] { Application = frame::CreateEngine(); });
    }
    if (!Application) {
        rt::IgnoringFailure([&] {
            frame::Feedback(25, "((par)'VRDENG50.dll')", ui::vbCritical, ErrorFeedback::kApplicationTitle);
        });
        if (frmSplash::hasInstance()) frmSplash::instance().Unload();
        Unload();
        frame::EndProgram(1);
        return;
    }

    // The store is opened once, here: one that cannot be used ends the program with
    // one message, before any step depends on it.
    if (!OpenStoreOrEnd(*this)) return;

    // Browse and detection events reach the windows through the event loop, which
    // also runs while a call waits on the network.
    core::BindEngineToEventLoop();
    step([&] {
        // Before any logon: the switches hold for this console's session, the store keeps its setting.
        if (frame::CommandLineHas("/TRACEON")) Application->Settings()->OverrideTrace(true);
        if (frame::CommandLineHas("/TRACEOFF")) Application->Settings()->OverrideTrace(false);
    });
    step([&] { Application->StartupMode(0); });
    step([&] { Application->ApplicationFolder(ui::App().Path); });
    // The log in the user's state folder, never beside the program.
    step([&] { Application->LogFolder(rt::StateFolder()); });
    // No installer writes the machine hive: the product key the reporting URL is
    // kept under is made here, without a value, when it is missing.
    rt::IgnoringFailure([&] {
        clsRegistryKeyVrdgui machine;
        machine.Handle(os::HKEY_LOCAL_MACHINE);
        machine.CreateKey("SOFTWARE\\Tamsel\\Qor/Management Console", os::KEY_READ);
    });
    step([&] { PublicsVrdgui::gDemoMode = frame::CommandLineHas("/DEMO"); });
    step([&] {
        std::string help = ui::App().Path + "/nadrix.hlp";
        ui::App().HelpFile = help;
        Application->HelpFile(help);
        CommonDialogs[DialogHelp].HelpFile = help;
    });
    // Install logs and configuration files beside the store.
    step([&] {
        Application->TransferFolder(
            (std::filesystem::absolute(Application->StorePath()).parent_path() / "transfer").string());
    });
    ui::Ref<ui::ImageList> images;
    step([&] { images = frmResources::instance().CurrentImageList(); });
    step([&] {
        if (!ClassicMode()) {
            LoadToolbarLayout();
            TreeViews[PanePolicy].ImageList = images;
        }
    });
    step([&] { TreeViews[PaneNavigate].ImageList = images; });
    step([&] {
        Toolbar->ImageList = ui::Ref<ui::ImageList>(&frmResources::instance().ImageListToolbar.get());
    });
    step([&] { frame::HookFocus(TreeViews[PaneNavigate]); });
    step([&] { frame::HookSize(*this); });
    step([&] { navigateActive_ = ClassicMode(); });
    step([&] {
        if (ClassicMode()) return;
        int32_t w = ui::Screen().Width(), h = ui::Screen().Height();
        Move(w / 3, h / 3, (2 * w) / 3, (2 * h) / 3);
    });
    // The count of windows taking MenuClick starts at 0 with the frame object;
    // windows counted in before the frame's load keep their count.
    systemAuditIsLoaded_ = false;
    step([&] { SyncMenusWithTools(); });
    FirstActivation = true;
    repaintSuspendCount_ = 0;
    SkipGridViewSettings = true;
}

// The toolbar layout lives in the user's configuration folder, never in the
// folder the console was started from.
std::string frmMain::ToolbarLayoutFile() { return rt::ConfigFolder() + "/SSActiveToolBarsLayout.cfg"; }

void frmMain::LoadToolbarLayout() {
    const std::string file = ToolbarLayoutFile();
    struct DisableInert {
        frmMain& frame;
        ui::ToolBarManager& bars;
        ~DisableInert() {
            frame.DesignToolShortcuts();
            for (std::string_view id : frame::ToolsWithoutAction())
                if (ui::Tool* t = bars.Tools.Find(id)) {
                    t->Behavior = ui::ssBehaviorNormal;
                    t->State.StoreQuiet(0);
                    t->Enabled = false;
                }
            for (std::string_view id : frame::CustomizeTools())
                if (ui::Tool* t = bars.Tools.Find(id)) {
                    t->Behavior = ui::ssBehaviorNormal;
                    t->Enabled = true;
                }
        }
    } inert{*this, SSActiveToolBars};
    try {
        SSActiveToolBars->LoadLayout(file);
    } catch (const rt::Error& e) {
        rt::Err().Set(e);
        if (e.Number() != rt::errc::FileAlreadyExists && e.Number() != rt::errc::ClassNotFound) {
            frame::HandleCurrentError();
            return;
        }
        rt::Err().Clear();
        rt::MakePrivateFolder(std::filesystem::path(file).parent_path().string());
        SSActiveToolBars->SaveLayout(file);
        SSActiveToolBars->LoadLayout(file);
    }
}

// ---- first activation --------------------------------------------------------------

void frmMain::MDIForm_Activate() {
    if (frame::UnitTestMode()) return;
    if (!FirstActivation) return;
    FirstActivation = false;
    // A failed step is reported, the busy stack emptied, and the activation goes on.
    const auto step = [this](auto&& body) { guard_("MDIForm_Activate", body, CancelBusy); };

    step([&] {
        bool classic = ClassicMode();
        SSActiveToolBars->Visible = !classic;
        Toolbar->Visible = classic;
        ShowMenuBarOfLayout(classic);
    });
    step([&] {
        std::string caption(frame::kFrameCaption);
        int32_t n = Application->MdiNumber();
        if (n > 1) caption += " (MDI - " + std::to_string(n) + ")";
        Caption = caption;
    });
    step([&] { RegisterPolicyClipboardFormat(); });
    step([&] {
        if (ClassicMode()) {
            InitClassicToolbar();
            return;
        }
        const std::pair<const char*, const char*> bars[] = {
            {"Main", "ID_VIEW_TOOLBARS_MAIN"},
            {"EditSimple", "ID_VIEW_TOOLBARS_EDIT"},
            {"EditExtensions", "ID_VIEW_TOOLBARS_EDITEXTENSIONS"}};
        for (auto& [bar, tool] : bars)
            if (!SSActiveToolBars->Bars(bar).Visible) UpdateMainToolbar(tool, 0);
    });
    step([&] { Pictures[PaneNavigate].Visible = ClassicMode(); });
    step([&] { RedrawNavigatePane(); });
    step([&] {
        if (frmSplash::hasInstance()) frmSplash::instance().Unload();
    });
    // Before the first session nothing but Help looks as if it could run, as after a logoff.
    step([&] {
        DisableAllMenus();
        if (!ClassicMode()) UpdateMainToolBarAccess();
    });
    step([&] { Logon(false); });
    if (frame::ProgramEnded()) return;

    bool loggedOn = false;
    step([&] { loggedOn = LoggedOn(); });
    if (loggedOn) {
        step([&] {
            if (ClassicMode()) {
                Menu("mnuFileLogon").Enabled = false;
                SetMenuIcons();
                UpdateMenus();
                RefreshPoliciesNavigate();
            } else {
                UpdateMainToolBarAccess();
                RestoreWindows();
            }
        });
    } else {
        step([&] { Unload(); });
        frame::EndProgram();
    }
}

// ---- closing ----------------------------------------------------------------------------

void frmMain::MarkOpenWindows() {
    ClearWindowFlags();
    // The marks are this user's: another user gets none of his windows back.
    windowsUser_.clear();
    if (Application && Application->LoggedOn())
        if (auto user = Application->CurrentUser()) windowsUser_ = user->Name();
    ui::Form* active = ActiveForm();
    if (!active) return;
    std::string activeName = rt::LCase(active->Name());
    for (auto& f : ui::Forms()) {
        if (!f->IsLoaded() || !IsChildKind(f->Name())) continue;
        StoreViewSettings(*f, rt::LCase(f->Name()) == activeName);
    }
}

void frmMain::MDIForm_QueryUnload(bool&, int) {
    try {
        if (frame::UnitTestMode() || !LoggedOn()) return;
        MarkOpenWindows();
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly(ErrorText("MDIForm_QueryUnload"));
        rt::Err().Clear();
    }
}

void frmMain::MDIForm_Unload(bool&) {
    rt::ScopedFlag unloading(unloading_);
    // A failed step is traced and the next one runs.
    const auto step = [this](auto&& body) { guard_.Quietly("MDIForm_Unload", body); };
    step([&] {
        if (frame::UnitTestMode() || frame::SessionEnding() || !frame::InternalErrorsOccurred()) return;
        auto settings = Application->Settings();
        // The choice is the store's: only a user who may write it is asked.
        if (!settings->ErrorReportingAsked() && core::CurrentUserHasRole("QORADAUD")) {
            settings->ErrorReportingAsked(true);
            int answer = ui::MsgBox(
                "The Vorlane Management Console has encountered internal errors.\r\nWould you like to turn "
                "on "
                "Error Reporting?",
                ui::vbYesNo + ui::vbQuestion, "Error Reporting");
            if (answer == ui::vbYes) {
                settings->ErrorReporting(true);
                frame::ShowErrorReport(this);
            }
        } else if (settings->ErrorReporting()) {
            frame::ShowErrorReport(this);
        }
    });
    step([&] {
        if (Application && Application->LoggedOn()) Logoff(false);
    });
    step([&] {
        if (frame::UnitTestMode()) return;
        if (WindowState.Raw() != ui::vbMinimized)
            SaveWindowState(0, WindowState.Raw(), Left.Raw(), Top.Raw(), Width.Raw(), Height.Raw(), -1, -1);
        SaveWindowStates();
    });
    step([&] {
        navigateTreeEx_.reset();
        policyTreeEx_.reset();
        registeredMDIs_.clear();
    });
    step([&] {
        if (frmDragOverScroll::hasInstance()) frmDragOverScroll::instance().Unload();
        UnloadNamed("frmPopup");
        if (frmResources::hasInstance()) frmResources::instance().Unload();
        UnloadNamed("frmFind");
    });
    step([&] {
        frame::UnhookSize(*this);
        frame::UnhookFocus();
    });
}

void frmMain::MDIForm_Resize() {
    try {
        ui::PictureBox& box = Pictures[PictureStatus];
        StatusBar->Move(box.ScaleLeft(), box.ScaleTop(), box.ScaleWidth(), box.ScaleHeight());
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly(ErrorText("MDIForm_Resize"));
        rt::Err().Clear();
    }
    rt::IgnoringFailure([&] { frame::SizeWindowProc(frame::WM_SIZE); });
}

void frmMain::MDIForm_Terminate() {}

// ---- session commands -------------------------------------------------------------------

bool frmMain::Logon(bool checkOnly) {
    if (LoggedOn()) return false;
    if (checkOnly) return true;
    // The dialog keeps no session for a user without the console-use role.
    frame::OpenModal(frmLogon::instance(), this);
    if (!LoggedOn()) return true;
    if (ClassicMode()) {
        Menu("mnuFileLogon").Enabled = false;
        Menu("mnuFileLogoff").Enabled = true;
    } else {
        SSActiveToolBars->Tools("ID_FILE_LOGON").Enabled = false;
        SSActiveToolBars->Tools("ID_FILE_LOGOFF").Enabled = true;
    }
    RefreshPoliciesNavigate();
    if (!ClassicMode()) RefreshPoliciesExplorer();
    // The refreshes yield to the event loop: the person may have closed the frame meanwhile.
    if (!IsLoaded() || !LoggedOn()) return true;
    UpdateMenus();
    SetStatusText(frame::panel::Server, Application->ServerName());
    if (auto user = Application->CurrentUser()) SetStatusText(frame::panel::User, user->Name());
    // After a logoff the child windows it closed come back, as at start-up.
    if (reopenAtLogon_ && !ClassicMode()) {
        reopenAtLogon_ = false;
        UpdateMainToolBarAccess();
        RestoreWindows();
    }
    return true;
}

bool frmMain::Logoff(bool checkOnly) {
    if (!LoggedOn()) return false;
    if (checkOnly) return true;
    // The frame's closing has marked the windows already; a logoff of the session alone marks them here.
    const bool reopen = !unloading_ && !frame::UnitTestMode();
    if (reopen) MarkOpenWindows();
    for (auto& f : ui::Forms())
        if (f->IsLoaded() && IsChildKind(f->Name())) f->Unload();
    if (AnyFormNamed(frame::wnd::GroupingPolicy)) return false;
    reopenAtLogon_ = reopen;
    Hourglass("Logging off...");
    Menu("mnuFileLogon").Enabled = true;
    Application->Logoff();
    Menu("mnuFileLogoff").Enabled = false;
    SetStatusText(frame::panel::Server, "");
    SetStatusText(frame::panel::User, "");
    UpdateMenus();
    EndHourglass();
    return true;
}

bool frmMain::Options(bool checkOnly) {
    if (!LoggedOn()) return false;
    if (checkOnly) return true;
    frame::OpenModal(frmOptions::instance(), this);
    return true;
}
