// The check after a successful job, in its one order: skipped when the job
// filled unreadable sectors or the destination cannot be read back; else
// the destination read back and held against the bytes copied; then a
// restored image held against its checksum file, or a cloned image's
// checksum file written beside it.
#pragma once

#include <QString>

class JobObserver;
struct JobReport;
struct JobRequest;

// `copiedDigest` is CopyHasher's of the bytes the job wrote. Sets the
// report's check fields, and its verdict when the check fails or stops.
void CheckAfterJob(const JobRequest& request, const QString& copiedDigest, JobObserver& observer,
                   JobReport& report);
