// What clone and restore share once their job has run: the verdict, the
// engine's end figures, and the check that --verify asks for.
#pragma once

#include "CommandResult.h"
#include "DriveChoice.h"
#include "EngineJob.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The job's own status, before any check: stopped wins over success, and a
// job that the engine reported a failure in, or that wrote less than its
// source holds, failed.
ExitStatus JobStatus(const JobOutcome& outcome);

// The status of the whole run, check included.
ExitStatus RunStatus(const JobReport& report);

// What the check found, as the result object carries it: its status, the
// bytes compared, the digests or the first difference.
QJsonObject VerifyJson(const VerifyResult& check);

// Adds the job's figures to the result object.
void RecordJob(CommandResult& result, const JobReport& report);

// What the check after writing found, or why it was skipped; the job read
// `source` and wrote `destination`.
void ReportCheck(Console& console, CommandResult& result, const JobReport& report,
                 const QString& source, const QString& destination);

// Whether a restore's image was held against a checksum file and what that
// found: in the result object always, and on standard output once the
// restore succeeded (only a verified restore whose target read back equal
// holds it).
void ReportChecksumFile(Console& console, CommandResult& result, const JobReport& report,
                        const QString& image, bool verifyAsked);

// The first reason the target must not take the image, said and ended as
// every restore ends it: a target that may never be written is refused, the
// others fail the command; nothing when it may take it.
std::optional<ExitStatus> RefuseRestoreTarget(Console& console, CommandResult& result,
                                              const DriveChoice& target, const QString& image);

// Compares and reports; the status of the check alone.
ExitStatus CompareAndReport(Console& console, CommandResult& result, const QString& a,
                            const QString& b, uint64_t sizeOfA);

// The length in bytes of a file or device, through the engine's disk size
// for devices; 0 when unknown.
uint64_t MeasuredSize(const QString& path);
