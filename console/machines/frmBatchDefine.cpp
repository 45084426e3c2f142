/*
 * Passes a machine definition file to the engine's batch object and relays that object's events to
 * the log window. Form_Load takes the object and binds three handlers; Run checks the choices,
 * hides the dialog, opens the log and makes one engine call. The log and progress handlers write
 * to the frmLog instance that Run opened and send its Cancelled flag back through their cancel
 * argument. Release unbinds the handlers at unload, while the remembered file name and test choice
 * stay in the object.
 */
#include "machines/frmBatchDefine.h"

#include "contracts/Audit.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/frmLog.h"
#include "engine/Application.h"
#include "engine/Network.h"
#include "rt/Error.h"

static const frame::WindowRegistration registration{
    frame::wnd::BatchDefine, [] { return std::shared_ptr<ui::Form>(frmBatchDefine::instancePtr()); }};

namespace {

constexpr const char* kTitle = "Batch Define Machines";

// The System Audit window, when it is loaded.

void EnableAuditSystem(bool enabled) {
    // The window is looked up again on each call, so it may open or close between the disabling
    // and the enabling call.
    if (auto* audit = frame::LoadedAuditWindow()) audit->Window().Enabled = enabled;
}

}  // namespace

frmBatchDefine::frmBatchDefine() : FormClass("frmBatchDefine") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmBatchDefine::Design() {
    Caption = kTitle;
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    HelpContextID = kHelpContext;
    SetClientSize(5535, 2055);

    Labels[0].Caption = " &Machine definition filename:";
    Labels[0].Move(120, 120, 4095, 255);
    Texts[0].Move(120, 390, 4095, 315);
    Commands[CommandBrowse].Caption = "&Browse...";
    Commands[CommandBrowse].Move(4320, 360, 1095, 375);
    Checks[CheckTest].Caption = "&Test IP and port";
    Checks[CheckTest].Move(120, 870, 4095, 255);
    Checks[CheckRemove].Caption = "&Remove machines";
    Checks[CheckRemove].Move(120, 1170, 4095, 255);

    const char* captions[] = {"OK", "Cancel", "&Help"};
    for (int c = CommandOK; c <= CommandHelp; ++c) {
        Commands[c].Caption = captions[c - CommandOK];
        // The lefts come out as 2040, 3180 and 4320, so Help stands under Browse and ends at 5415,
        // 120 short of the form's width.
        Commands[c].Move(2040 + 1140 * (c - CommandOK), 1560, 1095, 375);
    }
    Commands[CommandOK].Default = true;
    Commands[CommandCancel].Cancel = true;
    // The label stands just before the text box because a label's access key moves the focus to
    // the next control in this order.
    SetTabOrder({&Labels[0], &Texts[0], &Commands[CommandBrowse], &Checks[CheckTest], &Checks[CheckRemove],
                 &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmBatchDefine::Form_Load() {
    guard_("Form_Load", [&] {
        batchDefine_ = core::App().BatchDefine();
        logToken_ = batchDefine_->Log.Bind(
            [this](std::string& text, bool& cancel) { BatchDefine_Log(text, cancel); });
        progressToken_ = batchDefine_->Progress.Bind(
            [this](int32_t value, bool& cancel) { BatchDefine_Progress(value, cancel); });
        errToken_ = batchDefine_->Err.Bind([this](std::string& message, std::string& title, int32_t unused) {
            BatchDefine_Err(message, title, unused);
        });
        // A fresh load starts with the box unchecked, so just the checked state needs restoring.
        if (lastTest_) Checks[CheckTest].Value = ui::vbChecked;
        Texts[0].Text = lastFileName_;
        Texts[0].SelStart = 0;
        // The whole remembered name is selected, so typing replaces it.
        Texts[0].SelLength = static_cast<int32_t>(lastFileName_.size());
    });
}

void frmBatchDefine::Form_Unload(bool&) {
    guard_("Form_Unload", [&] { Release(); });
}

void frmBatchDefine::Release() {
    if (!batchDefine_) return;
    // The handlers capture this, so they are unbound before the reference is dropped; another
    // owner may keep the engine object alive.
    batchDefine_->Log.Unbind(logToken_);
    batchDefine_->Progress.Unbind(progressToken_);
    batchDefine_->Err.Unbind(errToken_);
    batchDefine_.reset();
}

// The last lambda is the failure path. It unloads the dialog, which Run may already have hidden,
// so a failed run does not leave it loaded out of sight.
void frmBatchDefine::Commands_Click(int Index) {
    guard_(
        "Commands_Click",
        [&] {
            switch (Index) {
                case CommandBrowse:
                    Browse();
                    break;
                case CommandOK:
                    Run();
                    break;
                case CommandCancel:
                    Unload();
                    break;
                case CommandHelp:
                    UserHelp();
                    break;
                default:
                    break;
            }
        },
        [&] { Unload(); });
}

void frmBatchDefine::Browse() {
    auto& open = CommonDialogs[0];
    open.FileName = Texts[0].Text();
    open.Flags = 0x1004;  // file must exist, read-only box hidden
    open.ShowOpen();
    Texts[0].Text = open.FileName();
    Texts[0].SelStart = static_cast<int32_t>(Texts[0].Text().size());
}

void frmBatchDefine::Run() {
    bool test = Checks[CheckTest].Value() == ui::vbChecked;
    bool remove = Checks[CheckRemove].Value() == ui::vbChecked;
    // Testing applies to defining machines, so it cannot be combined with removal. The return
    // comes before Hide, leaving the dialog open for another choice.
    if (test && remove) {
        ErrorFeedback::ShowFeedback(71, "((par)Test IP and port(par)Remove machines)", 0, kTitle);
        return;
    }
    if (Texts[0].Text().empty()) return;
    if (!batchDefine_) rt::Raise(rt::errc::ObjectNotSet);  // the load had failed
    lastTest_ = test;
    // Both choices are stored before the engine is called, so they are offered again even after a
    // failed run.
    lastFileName_ = Texts[0].Text;

    // Hidden, not unloaded: unloading would run Release and drop the engine object and handlers
    // that the run needs.
    Hide();
    auto& log = frmLog::instance();
    // A log left open by a failed run gives way to this run's.
    if (log.IsLoaded()) log.Unload();
    log.Load();
    log.Left = Left();
    log.Top = Top();
    log.Caption = Caption();
    // Modeless, because a modal log would hold Run here until the user closed it.
    log.Show(ui::vbModeless, ui::MDIFrame());
    // Lets the log paint before the engine call occupies this thread.
    ui::DoEvents();
    // Nothing of the System Audit window runs while the engine works.
    EnableAuditSystem(false);
    try {
        if (remove)
            batchDefine_->RemoveMachines(lastFileName_);
        else
            batchDefine_->DefineMachines(lastFileName_, lastTest_);
    } catch (...) {
        // The log stays open for reading, and can be closed.
        if (log.IsLoaded()) log.EndRun();
        EnableAuditSystem(true);
        // Thrown on so that the guard in Commands_Click still handles the failure.
        throw;
    }
    log.Finished();
    EnableAuditSystem(true);
    if (auto* audit = frame::LoadedAuditWindow()) audit->RedrawSysTree();
    Unload();
}

void frmBatchDefine::BatchDefine_Log(std::string& text, bool& cancel) {
    guard_("BatchDefine_Log", [&] {
        auto& log = frmLog::instance();
        log.AddText(text);
        // The flag is set but not cleared here, so a cancel requested elsewhere survives.
        if (log.Cancelled) cancel = true;
    });
}

void frmBatchDefine::BatchDefine_Progress(int32_t value, bool& cancel) {
    guard_("BatchDefine_Progress", [&] {
        auto& log = frmLog::instance();
        log.SetProgress(value);
        if (log.Cancelled) cancel = true;
    });
}

void frmBatchDefine::BatchDefine_Err(std::string& message, std::string& title, int32_t) {
    guard_("BatchDefine_Err", [&] {
        // "Not found" becomes "Not found." and an empty message becomes "."; the empty test must
        // come first because back() is undefined on an empty string.
        if (message.empty() || message.back() != '.') message += ".";
        ErrorFeedback::ShowFeedback(70, "((par)" + message + ")", 0, title);
    });
}
