// The view object: the forms model's View, answering its modal services with
// Qt dialogs and driving its event loop and virtual clock from Qt's.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "os/Help.h"
#include "qt/FormHost.h"
#include "ui/View.h"

class QEventLoop;

namespace qtview::detail {
class InputDeferral;
}

namespace qtview::detail {

class QtViewImpl final : public QObject, public ui::View {
  public:
    QtViewImpl();
    ~QtViewImpl() override;

    // ---- Observer
    void FormLoaded(ui::Form& f) override;
    void FormShown(ui::Form& f, bool modal) override;
    void FormHidden(ui::Form& f) override;
    void FormUnloaded(ui::Form& f) override;
    void FormActivated(ui::Form& f) override;
    void FormMoved(ui::Form& f) override;
    void FormPropertyChanged(ui::Form& f, std::string_view name) override;
    void ControlCreated(ui::Control& c) override;
    void ControlRemoved(ui::Control& c) override;
    void PropertyChanged(ui::Control& c, std::string_view name) override;
    void ItemsChanged(ui::Control& c) override;
    void FocusChanged(ui::Form& f, ui::Control* focused) override;
    void ScreenChanged(std::string_view name) override;

    // ---- View
    int32_t ShowMsgBox(const ui::MsgBoxRequest& request) override;
    ui::Menu* ShowPopup(const ui::PopupRequest& request) override;
    ui::FileDialogResult ShowFileDialog(const ui::FileDialogRequest& request) override;
    void ShowHelp(const ui::HelpRequest& request) override;
    bool RunModal(ui::Form& form) override;
    void ProcessInput() override;
    int32_t ScrollArrowPixels() const override;
    std::optional<ui::PixelRect> ScreenRectOf(const ui::Control& control) const override;
    std::optional<std::pair<int32_t, int32_t>> TextPixels(const ui::Control& control,
                                                          std::string_view text) const override;
    bool ProcessWaiting() override;
    void WaitEnded() override;

    FormHost* Host(const ui::Form* f) const;
    // The window dialogs of a form hang on (its top-level window).
    QWidget* DialogParent(const ui::Form* f) const;
    std::vector<FormHost*> Hosts() const;

    // Activation the model asked for, so that Qt's late notice of an older
    // activation is not taken for the person's choice.
    void NoteActivationRequest(const ui::Form* f);
    bool IsStaleActivation(const ui::Form* f) const;

    void SetClock(std::function<int64_t()> nowMs);
    void Tick();
    void SetExecuting(bool on) { executing_ = on; }
    // A press on a list waits for its release: the timers (an automatic update
    // that sorts the rows again) wait with it, for two seconds at most.
    void HoldTimersForClick(bool on) { clickHoldUntil_ = on ? realClock_.elapsed() + 2000 : 0; }
    void SetHelpResolver(std::function<std::string(const ui::HelpRequest&)> r) {
        helpResolver_ = std::move(r);
    }
    QWidget* HelpWindow() const { return helpWindow_; }
    // While the Menu key (or Shift+F10) is handled: a context menu opened then
    // shows at this widget's current item, not at the mouse pointer.
    void KeyboardMenuFrom(QWidget* w) { keyboardMenuFrom_ = w; }
    // A modal form, an input turn or a clock tick of the view is running.
    bool Nested() const { return !modalLoops_.empty() || inputDepth_ > 0 || tickDepth_ > 0; }
    void CloseAll();

  private:
    void ForgetHost(const ui::Form* f);
    void QuitModalLoops(const ui::Form* f);
    void MaybeQuit();
    void IdleCheck();

    std::map<const ui::Form*, FormHost*> hosts_;
    struct ModalLoop {
        const ui::Form* form;
        QEventLoop* loop;
    };
    std::vector<ModalLoop> modalLoops_;
    QTimer tickTimer_;
    QElapsedTimer realClock_;
    std::function<int64_t()> clock_;
    int64_t lastTick_ = 0;
    int64_t clickHoldUntil_ = 0;
    int tickDepth_ = 0;
    int inputDepth_ = 0;
    bool tickQueued_ = false;
    bool executing_ = false;
    const ui::Form* requestedActive_ = nullptr;
    int64_t requestedAt_ = 0;
    std::function<std::string(const ui::HelpRequest&)> helpResolver_;
    QPointer<QDialog> helpWindow_;
    QPointer<QLabel> helpTitle_;
    QPointer<QTextBrowser> helpText_;
    void ShowHelpPage(const os::HelpPage& page);
    int overrideCursors_ = 0;
    InputDeferral* deferral_ = nullptr;  // while the model waits on something outside
    QPointer<QWidget> keyboardMenuFrom_;
};

QtViewImpl* TheView();

}  // namespace qtview::detail
