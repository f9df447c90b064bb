// The one way both front ends run an engine job: it calls the engine,
// answers its callback (the stop question, the optional messages asked for,
// a rescue's set-up, the hashing of the bytes written), then runs the check
// after writing and the checksum-file step, and hands back one report. A
// front end only observes it.
#pragma once

#include "JobReport.h"
#include "JobRequest.h"
#include "vorlik/Vorlik.h"

#include <cstdint>
#include <functional>

class JobObserver;

// The call into the engine: the program's engine client; a test's stand-in.
using EngineCall =
    std::function<int32_t(const char16_t* srcFile, const TOptionsStruct* options,
                          const char16_t* dstFile, JobCallback callback, uintptr_t context)>;

class JobRunner {
  public:
    JobRunner();
    explicit JobRunner(EngineCall engine);

    // Runs on the calling thread until the job and its check have ended;
    // the observer is called on that thread too.
    JobReport Run(const JobRequest& request, JobObserver& observer) const;

  private:
    EngineCall m_engine;
};
