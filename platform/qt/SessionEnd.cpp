// The end of the desktop session (SIGHUP) or a request to stop (SIGTERM): the
// signal is only noted in its handler; the program's loop then closes what is
// open on top and hands over to the program's own close.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>

#include "qt/Common.h"
#include "qt/QtView.h"

namespace qtview {

namespace {

int gSignalPipe[2] = {-1, -1};
bool gEnding = false;

std::function<void()>& Close() {
    static auto* close = new std::function<void()>();
    return *close;
}

void OnSignal(int sig) {
    const int saved = errno;
    const char c = static_cast<char>(sig);
    (void)::write(gSignalPipe[1], &c, 1);
    errno = saved;
}

// Closes the menu or the modal window on top (a message box as Esc does, a
// form's window as its close box does), until none is left and the program's
// own loop runs again; then the program closes. A window that will not close
// does not hold the program for ever.
void CloseWhatIsOpen(int roundsLeft) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    } else if (QThread::currentThread()->loopLevel() <= detail::BaseLoopLevel() || roundsLeft <= 0) {
        if (Close()) Close()();
        return;
    }
    QTimer::singleShot(10, [roundsLeft] { CloseWhatIsOpen(roundsLeft - 1); });
}

}  // namespace

void CloseOnEndSignals(std::function<void()> close) {
    Close() = std::move(close);
    gEnding = false;
    static QPointer<QSocketNotifier> notifier;
    if (notifier) return;
    if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char c[16];
        while (::read(gSignalPipe[0], c, sizeof c) > 0) {
        }
        if (gEnding) return;
        gEnding = true;
        CloseWhatIsOpen(500);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool SessionEnding() { return gEnding; }

}  // namespace qtview
