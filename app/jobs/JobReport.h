// What one job came to, for the front ends to show: a verdict, the engine's
// figures, the check after writing and the texts that go with it.
// "Stopped" is no failure: it is what the user asked for.
#pragma once

#include "JobOutcome.h"
#include "RescueStatus.h"
#include "Verifier.h"
#include "VolumeUse.h"

#include <QString>

#include <optional>
#include <vector>

struct JobReport {
    enum class Verdict { Succeeded, Stopped, Failed };

    Verdict verdict = Verdict::Failed;
    JobOutcome outcome;
    // The check after writing, when it read the destination back.
    std::optional<VerifyResult> verify;
    QString verifySkipped;   // why the check asked for did not run
    QString compressedImage; // the checked job's image, when it is compressed
    // A verified restore's image held against its checksum file: run only
    // once the target read back equal.
    enum class ChecksumCheck { NotRun, Matched, Mismatch, NoneFound };
    ChecksumCheck checksumCheck = ChecksumCheck::NotRun;
    QString checksumMismatch; // a restored image disagrees with its checksum file
    QString checksumMatch;    // a restore's image agrees with it: which file, for the log
    // Written beside a verified clone's image; the one a restore's image was
    // held against.
    QString checksumFile;
    QString checksumFailure; // why a clone's could not be written; the image is sound
    // Where the rescue stood when the engine last told, when it rescued.
    std::optional<RescueStatus> rescue;
    // The source's partitions as mapped, when only used areas were asked for.
    std::vector<VolumeUse> volumes;

    bool Succeeded() const { return verdict == Verdict::Succeeded; }
    bool Stopped() const { return verdict == Verdict::Stopped; }
    // Nothing failed: the engine reported no failure and the check, when it
    // ran, found the copy equal. A stop is no failure, so a stopped job
    // holds as far as it got (a batch counts a copy that had finished when
    // the stop came).
    bool CopyHeld() const;
    // The SHA-256 a checksum file gives for the image: of its bytes as
    // stored, which for a compressed image are not the copied ones. Empty
    // unless the check found the copy equal.
    QString ImageFileSha256() const;
};
