// One image written onto several drives or disks in one run. The image is
// read and decompressed once; every target gets the same bytes through an
// engine job of its own, which writes it as a restore writes one disk (zero
// areas zeroed by the device, its own page-cache window, its own failure
// texts and counts). A target that fails ends alone while the others go
// on; a slow one holds the others up only once its queue of chunks is full.
#pragma once

#include "JobReport.h"
#include "JobRunner.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct ManyTargetsRequest {
    QString image;
    QStringList targets; // the paths the engine opens, each once
    bool verify = false; // read every target back, and hold the image against its checksum file
};

struct ManyTargetsReport {
    enum class Verdict { AllSucceeded, SomeFailed, NoneSucceeded, Stopped };

    Verdict verdict = Verdict::NoneSucceeded;
    // Why the image could not be read to its end; empty when it was.
    QString imageFailure;
    uint64_t imageBytes = 0; // the image's bytes read and handed on
    bool imageComplete = false;
    // An image downloaded from a web address: the checksum published beside
    // it, held against the bytes downloaded. NotRun for an image file, whose
    // checksum file the check after writing holds it against.
    JobReport::ChecksumCheck publishedCheck = JobReport::ChecksumCheck::NotRun;
    QString publishedChecksum; // the address of the file that gave it
    // One per target, in the request's order: its engine job and its check.
    std::vector<JobReport> targets;

    int SucceededCount() const;
};

// What a front end sees of the run, all on the thread that runs it.
class ManyTargetsObserver {
  public:
    virtual ~ManyTargetsObserver() = default;
    // Asked often, also from the thread of an image's download; true stops
    // every target.
    virtual bool StopRequested() = 0;
    // Bytes written so far over all targets, of `total` (0 when unknown).
    virtual void Progress(uint64_t written, uint64_t total) = 0;
    // An image downloaded from a web address: the bytes received so far.
    virtual void Downloaded(uint64_t bytes) { (void)bytes; }
    // A text one target's engine job sent for the log (a failure).
    virtual void TargetText(size_t target, const QString& text) = 0;
    // A target's check after writing reads `length` bytes back.
    virtual void CheckStarted(size_t target, uint64_t length) {
        (void)target;
        (void)length;
    }
    virtual void CheckProgress(size_t target, uint64_t done, uint64_t length) {
        (void)target;
        (void)done;
        (void)length;
    }
    virtual void CheckEnded(size_t target) { (void)target; }
};

// Runs on the calling thread until every target's job and check has ended.
ManyTargetsReport RestoreToMany(const ManyTargetsRequest& request, ManyTargetsObserver& observer,
                                const EngineCall& engine = {});
