// The window's one run: which kind is going, whether it was asked to stop
// or to close once it has ended, when it and its current job started, and
// the current job's report. The pages and the product read it; only the
// framework's run cycle changes it.
#pragma once

#include "JobReport.h"

#include <QDateTime>

#include <atomic>
#include <optional>

struct RunState {
    enum class Kind { None, Clone, Batch, Restore };

    Kind kind = Kind::None;
    // Read by the job's thread too, at every poll of the engine.
    std::atomic<bool> stopping{false};
    bool closeAfterRun = false; // the run was stopped for a close
    QDateTime batchStart;
    QDateTime jobStart;    // the current job's log began
    QDateTime engineStart; // the current job's engine was called
    // The current job's, once its engine was called.
    std::optional<JobReport> report;
    // The user chose to continue the rescue recorded beside the current
    // job's existing output.
    bool continueRescue = false;
};
