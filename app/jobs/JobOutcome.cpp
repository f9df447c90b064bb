#include "JobOutcome.h"

#include "vorlik/Vorlik.h"

#include <algorithm>

void JobOutcome::Begin(uint64_t expected, bool unreadableIsFailure) {
    *this = JobOutcome{};
    expectedBytes = expected;
    unreadableFails = unreadableIsFailure;
}

void JobOutcome::Note(uintptr_t msg, uintptr_t param) {
    switch (msg) {
    case JOBMSG_LOG_TEXT:
        failureReported = true;
        break;
    case JOBMSG_TOTAL_BYTES:
        if (param != 0)
            totalBytes = *reinterpret_cast<const uint64_t*>(param);
        break;
    case JOBMSG_BYTES_DONE:
        if (param != 0)
            lastBytesDone = *reinterpret_cast<const uint64_t*>(param);
        break;
    case JOBMSG_BAD_SECTORS:
        if (param != 0)
            badSectors = *reinterpret_cast<const uint64_t*>(param);
        break;
    default:
        break;
    }
}

bool JobOutcome::Succeeded() const {
    if (engineResult == 0 || failureReported || (unreadableFails && badSectors > 0))
        return false;
    if (stopRequested || expectedBytes == 0)
        return true;
    return totalBytes >= expectedBytes;
}

uint64_t JobOutcome::ReceivedBytes() const {
    return std::max(totalBytes, lastBytesDone);
}
