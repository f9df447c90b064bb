// One engine job of a run: the worker started and awaited while the window
// handles its events, and what the worker observes handed to the window.
#include "PellinMain.h"

#include "PellinMainThread.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include <memory>

const JobReport& TPellinMainForm::RunJob(const JobRequest& request) {
    FRun.engineStart = QDateTime::currentDateTime();
    TPellinMainThread thread(this, request);
    const auto ended = std::make_shared<bool>(false);
    connect(
        &thread, &QThread::finished, this, [ended] { *ended = true; }, Qt::QueuedConnection);
    struct JoinOnExit {
        TPellinMainThread& thread;
        ~JoinOnExit() {
            thread.Terminate();
            // The worker may be waiting for the window to take a message.
            while (!thread.wait(QDeadlineTimer(20)))
                QCoreApplication::processEvents();
        }
    } join{thread};
    thread.start(QThread::TimeCriticalPriority);
    while (!*ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    thread.wait();
    FRun.report = thread.Report();
    return *FRun.report;
}

void TPellinMainForm::JobFiguresArrived(const JobReport&) {}

void TPellinMainForm::ShowCheckProgress(uint64_t, uint64_t, int64_t) {}

void TPellinMainForm::SendEngineMessage(const JobMessage& message) {
    QObject* window = FHFormWnd;
    if (!window)
        return;
    if (QThread::currentThread() == window->thread()) {
        HFormWndProc(message);
        return;
    }
    // Blocking: the window sees messages in engine order, and a message box
    // holds the copy until it is closed.
    QMetaObject::invokeMethod(
        window, [this, &message] { HFormWndProc(message); }, Qt::BlockingQueuedConnection);
}

void TPellinMainForm::SendJobEnded(const JobReport& report) {
    const auto take = [this, &report] {
        FRun.report = report;
        JobFiguresArrived(report);
    };
    if (QThread::currentThread() == thread())
        take();
    else
        QMetaObject::invokeMethod(this, take, Qt::BlockingQueuedConnection);
}

// Queued after the messages before it, so that the check's figures follow
// the job's on the window.
void TPellinMainForm::PostCheckProgress(uint64_t done, uint64_t length, int64_t elapsedMsecs) {
    QMetaObject::invokeMethod(
        this, [=, this] { ShowCheckProgress(done, length, elapsedMsecs); }, Qt::QueuedConnection);
}

void TPellinMainForm::HFormWndProc(const JobMessage& message) {
    bool handled = true;
    if (message.kind == JobMessage::Kind::Progress) {
        SetProgress(message.percent, Gauge, labProgress);
        QCoreApplication::processEvents();
        return;
    }
    HandleEngineMessage(message, handled);
    // A message nobody handles is dropped, as the default processing does.
}
