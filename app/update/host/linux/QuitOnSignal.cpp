#include "host/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <tuple>

namespace host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The handler only writes the signal's number down; the window thread
// reads it from the pipe.
int g_pipe[2] = {-1, -1};

extern "C" void NoteSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal to act on.
    std::ignore = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

struct Installed {
    struct sigaction previous[std::size(kSignals)] = {};
    std::unique_ptr<QSocketNotifier> notifier;
};

int g_depth = 0;
Installed* g_installed = nullptr;

// After a request to end, every event loop ends as soon as it runs, until
// the program's main loop has ended: the update's own loops, a box it
// interrupted, and the main loop also when it starts only later (an update
// run at start, before the main loop).
void EndEveryLoop(int status) {
    QCoreApplication* app = QCoreApplication::instance();
    QCoreApplication::exit(status);
    auto* again = new QTimer(app);
    QObject::connect(again, &QTimer::timeout, [status] { QCoreApplication::exit(status); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, again, &QTimer::stop);
    QObject::connect(app, &QCoreApplication::aboutToQuit, again, &QObject::deleteLater);
    again->start(0);
}

// Every event loop ends, the open windows with them, and the program with
// the status a shell gives a process ended by the signal.
void EndProgram() {
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) == 1)
        EndEveryLoop(128 + number);
}

} // namespace

QuitOnSignal::QuitOnSignal() {
    if (g_depth++ > 0)
        return;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // A signal noted just as the last guard went is not this one's.
    unsigned char stale = 0;
    while (::read(g_pipe[0], &stale, 1) == 1) {
    }
    g_installed = new Installed;
    g_installed->notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_installed->notifier.get(), &QSocketNotifier::activated, &EndProgram);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_installed->previous[i]);
}

QuitOnSignal::~QuitOnSignal() {
    if (--g_depth > 0 || g_installed == nullptr)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_installed->previous[i], nullptr);
    delete g_installed;
    g_installed = nullptr;
    // A request that came after the window thread last looked is passed on
    // as it would have come without the guard: the update has unwound.
    unsigned char number = 0;
    if (::read(g_pipe[0], &number, 1) == 1)
        ::raise(number);
}

} // namespace host
