// The worker thread of one job. It runs the job through the job runner
// once and keeps its report, and is the runner's observer: the engine's
// messages and the job's end go to the window and back before the job goes
// on, the check's progress is posted to it. A stop request sets its
// terminate flag, which the job polls; so does the window's stop.
#pragma once

#include "JobObserver.h"
#include "JobReport.h"
#include "JobRequest.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdint>

class TPellinMainForm;

class TPellinMainThread : public QThread, public JobObserver {
  public:
    TPellinMainThread(TPellinMainForm* mainForm, JobRequest request);

    // Read once the thread has ended.
    const JobReport& Report() const { return FReport; }
    // Asks the running job to stop; it sees the request at its next poll.
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    TPellinMainForm* MainForm() const { return FMainForm; }

    bool StopRequested() override;
    void MessageArrived(const JobMessage& message, const JobOutcome& soFar) override;
    void JobEnded(const JobReport& report) override;
    void CheckStarted(uint64_t length) override;
    void CheckProgress(uint64_t done, uint64_t length) override;

  protected:
    void run() override;

  private:
    TPellinMainForm* FMainForm;
    JobRequest FRequest;
    JobReport FReport;
    std::atomic<bool> FTerminated{false};
    QElapsedTimer FCheckClock;
    int FCheckPercent = -1; // the check's progress is shown per percent
};
