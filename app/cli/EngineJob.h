// One engine job run from the command line: the same job as the window's,
// through the same client, with its progress shown, its failure texts on
// standard error and SIGINT/SIGTERM answered as the stop question.
#pragma once

#include "Console.h"
#include "JobOutcome.h"

#include <QString>

#include <cstdint>

struct JobReport {
    JobOutcome outcome;   // with the unreadable sectors the job filled
    QString copiedDigest; // CopyHasher's, of the bytes written, when they were hashed
};

// `phase` is "clone" or "restore"; `progressTotal` the source size the
// progress shows, 0 when unknown (the verdict holds the written bytes
// against the size the engine reports); `unreadableFails` makes filled
// unreadable sectors a failure; `hashCopy` hashes the bytes written, for the
// check afterwards.
JobReport RunEngineJob(Console& console, const QString& phase, const QString& source,
                       const QString& destination, uint8_t replaceByte, uint64_t progressTotal,
                       bool unreadableFails, bool hashCopy);
