// A request to end the program (SIGTERM) while an update runs ends every
// event loop: the update's own, and the program's main loop, also when that
// loop starts only after the update (an update run at the program's start).
#include "host/QuitOnSignal.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The update runs inside a loop of its own, under another loop that is not
// the main loop (a box shown before it), before the main loop starts.
TEST(QuitOnSignal, ARequestBeforeTheMainLoopEndsEveryLoopAndTheMainLoopWhenItStarts) {
    QEventLoop box;
    QTimer::singleShot(0, &box, [&box] {
        const host::QuitOnSignal guard;
        QEventLoop update;
        QTimer::singleShot(0, &update, [] { ::raise(SIGTERM); });
        QTimer::singleShot(20000, &update, [&update] { update.exit(-1); });
        EXPECT_EQ(update.exec(), 128 + SIGTERM);
    });
    QTimer::singleShot(20000, &box, [&box] { box.exit(-1); });
    EXPECT_EQ(box.exec(), 128 + SIGTERM);
    // Events handled outside any loop, as a program does before its main loop.
    QCoreApplication::processEvents();
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    bound.start(20000);

    EXPECT_EQ(QApplication::exec(), 128 + SIGTERM);
    EXPECT_TRUE(bound.isActive()) << "the main loop did not end";

    // Once the main loop has ended, loops run as before.
    QEventLoop later;
    QTimer::singleShot(0, &later, [&later] { later.exit(7); });
    EXPECT_EQ(later.exec(), 7);
}

volatile sig_atomic_t g_requests = 0;

// A request that comes just before the update's guard goes, with no event
// loop turn left to see it, still reaches the program: as it would have
// without the guard (here a handler of the test's own, in a program the
// default action, ending it).
TEST(QuitOnSignal, ARequestAsTheGuardGoesIsPassedOn) {
    struct sigaction counting {
    }, before{};
    counting.sa_handler = [](int) { g_requests = g_requests + 1; };
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &counting, &before), 0);
    {
        const host::QuitOnSignal guard;
        ::raise(SIGTERM);
        EXPECT_EQ(g_requests, 0) << "the guard did not take the request";
    }
    EXPECT_EQ(g_requests, 1);
    ::sigaction(SIGTERM, &before, nullptr);
}

} // namespace
