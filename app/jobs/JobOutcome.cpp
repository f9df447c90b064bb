#include "JobOutcome.h"

#include "JobMessage.h"

#include <algorithm>

void JobOutcome::Begin(bool unreadableIsFailure) {
    *this = JobOutcome{};
    unreadableFails = unreadableIsFailure;
}

void JobOutcome::Note(const JobMessage& message) {
    switch (message.kind) {
    case JobMessage::Kind::LogText:
        failureReported = true;
        break;
    case JobMessage::Kind::TotalBytes:
        totalBytes = message.count;
        break;
    case JobMessage::Kind::BytesDone:
        lastBytesDone = message.count;
        break;
    case JobMessage::Kind::BadSectors:
        badSectors = message.count;
        break;
    case JobMessage::Kind::SourceSize:
        expectedBytes = message.count;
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

bool JobOutcome::CopyEnded() const {
    return engineResult != 0 && expectedBytes > 0 && totalBytes >= expectedBytes;
}

uint64_t JobOutcome::ReceivedBytes() const {
    return std::max(totalBytes, lastBytesDone);
}
