// One engine job run from the command line: the job runner, observed with
// its progress shown, its failure texts on standard error and SIGINT/SIGTERM
// answered as the stop question.
#pragma once

#include "Console.h"
#include "JobReport.h"
#include "JobRequest.h"

#include <QString>

#include <cstdint>

// `phase` is "clone" or "restore"; `progressTotal` the source size the
// progress shows, 0 when unknown (the verdict holds the written bytes
// against the size the engine reports).
JobReport RunEngineJob(Console& console, const QString& phase, const JobRequest& request,
                       uint64_t progressTotal);
