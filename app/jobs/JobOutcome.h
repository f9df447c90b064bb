// What one engine job reported, and whether its run counts as a success.
// The engine returns 1 whenever it wrote anything, so its result alone
// cannot tell a finished copy from one that broke off half way. Every
// caller of the engine (the windows' runs, the command line) judges a run
// here, so that all of them call the same runs failures.
#pragma once

#include <cstdint>

struct JobMessage;

struct JobOutcome {
    int32_t engineResult = 0;     // what the engine returned
    bool failureReported = false; // a failure text arrived during the job
    bool imageDamaged = false;    // that text says a compressed image is damaged
    uint64_t totalBytes = 0;      // bytes written, as reported at the end
    uint64_t expectedBytes = 0;   // what a whole copy writes, as the engine told; 0 when unknown
    bool stopRequested = false;   // the user asked the job to stop
    uint64_t badSectors = 0;      // unreadable source sectors, filled with the replace byte
    uint64_t lastBytesDone = 0;   // the last running count of bytes written
    // A restore: filler bytes written onto a disk in place of the image's
    // data make the run a failure. A clone keeps its image, counted.
    bool unreadableFails = false;

    // Forgets the previous job.
    void Begin(bool unreadableIsFailure = false);
    // Takes note of one decoded engine message; those that do not bear on
    // the verdict are ignored.
    void Note(const JobMessage& message);
    // A failure text, or fewer bytes written than the source holds without a
    // stop, is a failure whatever the engine returned. Unreadable sectors
    // are filled and counted, so they do not shorten the total.
    bool Succeeded() const;
    // The engine copied the whole source before it could see a stop: a stop
    // that came later found nothing left of the copy to stop.
    bool CopyEnded() const;
    // What the destination received: the total, or after a stop (whose
    // total is 0) the last count.
    uint64_t ReceivedBytes() const;
    // From the end figures, before the engine has returned (it returns 1
    // exactly when it wrote something): whether the copy got through the
    // whole source without a stop or a failure.
    bool LooksComplete(bool stopAsked) const;
};
