/*
 * Runs one job request through JobRunner on this thread and keeps the report it returns, while
 * relaying the runner's observer calls to the main form; every relay is skipped when the form
 * pointer is null. A stop is seen when the thread's own flag is set or the form reports a stop
 * request. Check progress goes to the form only when its whole percent changes, with the time
 * since the check began.
 */
#include "PellinMainThread.h"

#include "JobRunner.h"
#include "PellinMain.h"

TPellinMainThread::TPellinMainThread(TPellinMainForm* mainForm, JobRequest request)
    : FMainForm(mainForm), FRequest(std::move(request)) {}

void TPellinMainThread::run() {
    FReport = JobRunner().Run(FRequest, *this);
}

bool TPellinMainThread::StopRequested() {
    return Terminated() || (FMainForm && FMainForm->IsStopRequested());
}

void TPellinMainThread::MessageArrived(const JobMessage& message, const JobOutcome&) {
    if (FMainForm)
        FMainForm->SendEngineMessage(message);
}

void TPellinMainThread::JobEnded(const JobReport& report) {
    if (FMainForm)
        FMainForm->SendJobEnded(report);
}

void TPellinMainThread::CheckStarted(uint64_t length) {
    FCheckClock.start();
    FCheckPercent = -1;
    if (FMainForm)
        FMainForm->PostCheckProgress(0, length, 0);
}

void TPellinMainThread::CheckProgress(uint64_t done, uint64_t length) {
    // An empty length counts as finished; otherwise, e.g., done 512 of length 2048 gives 25.
    const int percent = length == 0 ? 100 : static_cast<int>(done * 100 / length);
    if (percent == FCheckPercent || !FMainForm)
        return;
    FCheckPercent = percent;
    FMainForm->PostCheckProgress(done, length, FCheckClock.elapsed());
}
