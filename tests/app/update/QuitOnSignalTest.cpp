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

TEST(QuitOnSignal, ARequestBeforeTheMainLoopEndsItWhenItStarts) {
    {
        const host::QuitOnSignal guard;
        QEventLoop update; // the update's own loop, before the main loop runs
        QTimer::singleShot(0, &update, [] { ::kill(::getpid(), SIGTERM); });
        QTimer::singleShot(20000, &update, [&update] { update.exit(-1); });
        EXPECT_EQ(update.exec(), 128 + SIGTERM);
    }
    // Events handled outside any loop, as a program does before its main loop.
    QCoreApplication::processEvents();
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    bound.start(20000);

    EXPECT_EQ(QApplication::exec(), 128 + SIGTERM);
    EXPECT_TRUE(bound.isActive()) << "the main loop did not end";
}

} // namespace
