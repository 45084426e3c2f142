// How a view (the Qt one, or a test) attaches to the forms model.
//
// Observe: add an Observer, or set a View (which is one). The model tells it
// when forms load, show, hide, move, activate and unload, when a control is
// made or removed, and when any property of a form or control changes (by
// name: read the new value with GetProperty(name) or the typed member) or the
// items of a list-like control change (nodes, list entries, panels, tools).
// Nothing is window-specific: a view renders any form from TypeName(),
// Properties() and Controls().
//
// Drive: a View also answers the modal services and runs modal loops. Headless
// (no view set) the Headless driver answers from scripts.
//
// Push input back: call the User... members of forms and controls
// (Form::UserClose, Control::UserClick, TextBox::UserSetText,
// ListBox::UserSelect, CheckBox::UserClick, TreeView::UserClickNode, ...);
// they raise exactly the events a person's action raises.
//
// Time: the view advances the model's virtual clock from its real one
// (ui::AdvanceTime from a periodic timer) and calls ui::DoEvents when idle.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Screen.h"
#include "ui/Services.h"

namespace ui {

class Form;
class Control;

class Observer {
  public:
    virtual ~Observer() = default;
    virtual void FormLoaded(Form&) {}  // controls made, before Form_Load
    virtual void FormShown(Form&, bool modal) {}
    virtual void FormHidden(Form&) {}
    virtual void FormUnloaded(Form&) {}
    virtual void FormActivated(Form&) {}
    virtual void FormMoved(Form&) {}  // Left, Top, Width, Height or WindowState
    virtual void FormPropertyChanged(Form&, std::string_view name) {}
    virtual void ControlCreated(Control&) {}
    virtual void ControlRemoved(Control&) {}
    virtual void PropertyChanged(Control&, std::string_view name) {}
    virtual void ItemsChanged(Control&) {}
    virtual void FocusChanged(Form&, Control* focused) {}
    virtual void ScreenChanged(std::string_view name) {}
};

class View : public Observer {
  public:
    virtual int32_t ShowMsgBox(const MsgBoxRequest& request) = 0;
    // The picked entry, or nullptr.
    virtual Menu* ShowPopup(const PopupRequest& request) = 0;
    virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
    virtual void ShowHelp(const HelpRequest& request) = 0;
    // Runs until the form is no longer shown (hidden or unloaded), delivering
    // input meanwhile. False when it cannot (the modal Show then raises).
    virtual bool RunModal(Form& form) = 0;
    // Called by DoEvents: deliver the input that is waiting, without blocking.
    virtual void ProcessInput() {}
    // Called by WaitTurn: deliver what is not a person's input (painting) and keep
    // that input for later; True when the person pressed Esc meanwhile.
    virtual bool ProcessWaiting() { return false; }
    // The outermost wait has ended: deliver the input kept.
    virtual void WaitEnded() {}
    // The width in pixels of a horizontal scroll bar's arrow: the view's style
    // (headless a fixed width).
    virtual int32_t ScrollArrowPixels() const { return kHeadlessScrollArrowPixels; }
    static constexpr int32_t kHeadlessScrollArrowPixels = 16;
    // Where the view shows the control's window on the screen; nothing when it
    // shows none (headless, or not made yet): the model reckons it then.
    virtual std::optional<PixelRect> ScreenRectOf(const Control&) const { return std::nullopt; }
    // Width and height in pixels of the text as the view draws it in the control;
    // nothing headless (the model's metrics hold).
    virtual std::optional<std::pair<int32_t, int32_t>> TextPixels(const Control&, std::string_view) const {
        return std::nullopt;
    }
};

// Attaches a view (nullptr: back to headless). The view also gets every notification.
void SetView(View* view);
View& CurrentView();
bool HasRealView();
void AddObserver(Observer* o);
void RemoveObserver(Observer* o);

// The headless driver: records every request and answers from scripts.
class Headless final : public View {
  public:
    struct MsgBoxRecord {
        MsgBoxRequest request;
        int32_t result = 0;
        bool scripted = false;
    };
    struct PopupRecord {
        std::string form, menu;
        std::vector<std::string> entries;  // names of the visible, enabled entries
        int flags = 0;
        float x = 0, y = 0;
        std::string picked;  // empty when none
    };
    struct FileDialogRecord {
        FileDialogRequest request;
        FileDialogResult result;
    };

    // Message boxes: answered in order; a non-empty promptContains must occur
    // in the prompt, and the answer must be one of the box's buttons, or the
    // box fails loudly. Unscripted boxes get their default button.
    void ScriptMsgBox(int32_t answer, std::string promptContains = {});
    // Popup menus: the entry to pick, by name ("mnuDelete", "mnuItems(3)") or
    // by caption without "&"; empty picks none. Unscripted: none.
    void ScriptPopup(std::string entry);
    // File dialogs: the file name to return; ScriptFileDialogCancel cancels.
    // Unscripted: cancelled.
    void ScriptFileDialog(std::string fileName);
    void ScriptFileDialogCancel();
    // Modal forms: the driver runs when the named form (empty: any) is shown
    // modally and must hide or unload it. Without one, a modal show fails.
    void ScriptModal(std::string formName, std::function<void(Form&)> driver);
    // A wait (ui::WaitTurn): Esc is pressed at its turn number n (1-based,
    // counted from now over every wait).
    void ScriptEscapeWhileWaiting(int turn = 1);
    // The wait turns run so far.
    int WaitTurns() const { return waitTurns_; }

    const std::vector<MsgBoxRecord>& MsgBoxes() const { return msgBoxes_; }
    const std::vector<PopupRecord>& Popups() const { return popups_; }
    const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }
    const std::vector<HelpRequest>& HelpRequests() const { return help_; }
    // Every loud failure (undriven modal form, unfitting script), also raised.
    const std::vector<std::string>& Failures() const { return failures_; }
    size_t PendingScripts() const;
    // Forgets scripts and records.
    void Clear();

    int32_t ShowMsgBox(const MsgBoxRequest& request) override;
    Menu* ShowPopup(const PopupRequest& request) override;
    FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
    void ShowHelp(const HelpRequest& request) override;
    bool RunModal(Form& form) override;
    bool ProcessWaiting() override;

    // Records the failure and raises it (errNoModalDriver).
    [[noreturn]] void Fail(const std::string& what);

  private:
    struct MsgScript {
        int32_t answer;
        std::string contains;
    };
    struct FileScript {
        bool cancel;
        std::string fileName;
    };
    struct ModalScript {
        std::string form;
        std::function<void(Form&)> driver;
    };
    std::deque<MsgScript> msgScripts_;
    std::deque<std::string> popupScripts_;
    std::deque<FileScript> fileScripts_;
    std::deque<ModalScript> modalScripts_;
    std::vector<MsgBoxRecord> msgBoxes_;
    std::vector<PopupRecord> popups_;
    std::vector<FileDialogRecord> fileDialogs_;
    std::vector<HelpRequest> help_;
    std::vector<std::string> failures_;
    int waitTurns_ = 0;
    int escapeAtTurn_ = 0;  // 0: none scripted
};

Headless& headless();

namespace detail {
// Broadcast to the view and the observers.
void Notify(const std::function<void(Observer&)>& fn);
}  // namespace detail

}  // namespace ui
