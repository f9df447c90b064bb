// What a front end sees of a running job: the engine's messages as they
// come and the check's progress, all on the job's thread. The report comes
// back from the runner; the observer only shows what happens meanwhile.
#pragma once

#include <cstdint>

struct JobMessage;
struct JobOutcome;
struct JobReport;

class JobObserver {
  public:
    virtual ~JobObserver() = default;

    // Asked at every poll of the engine and before every chunk of the
    // check: true stops the job or the check.
    virtual bool StopRequested() = 0;
    // Every message the runner does not answer itself (progress, counts,
    // failure texts, the rescue's status), with the outcome so far, which
    // already holds it.
    virtual void MessageArrived(const JobMessage& message, const JobOutcome& soFar) = 0;
    // The engine has returned: `report` holds the job's outcome and
    // verdict, not yet the check's.
    virtual void JobEnded(const JobReport& report) { (void)report; }
    // The check after writing reads `length` bytes back.
    virtual void CheckStarted(uint64_t length) { (void)length; }
    virtual void CheckProgress(uint64_t done, uint64_t length) {
        (void)done;
        (void)length;
    }
    virtual void CheckEnded() {}
};
