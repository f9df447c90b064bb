/*
 * Gathers one job's verdict figures from its decoded messages and judges them. Begin clears them,
 * Note takes each message as it arrives, and Succeeded, CopyEnded and LooksComplete read what has
 * been noted.
 */
#include "JobOutcome.h"

#include "JobMessage.h"

#include <algorithm>

namespace {

// The engine's text for a compressed image whose data is damaged.
bool SaysImageDamaged(const QString& text) {
    // Both fragments must be there, so a failure text that contains only one of them is not taken
    // as damage.
    return text.contains(QStringLiteral(" is damaged: ")) &&
           text.contains(QStringLiteral(", at decompressed byte offset "));
}

} // namespace

void JobOutcome::Begin(bool unreadableIsFailure) {
    *this = JobOutcome{};
    unreadableFails = unreadableIsFailure;
}

void JobOutcome::Note(const JobMessage& message) {
    switch (message.kind) {
    case JobMessage::Kind::LogText:
        failureReported = true;
        imageDamaged = imageDamaged || SaysImageDamaged(message.text);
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
    // Failures win over everything: a result of 0, any failure text, or filled sectors when they
    // count as failure.
    if (engineResult == 0 || failureReported || (unreadableFails && badSectors > 0))
        return false;
    // With a stop or an unknown size the length cannot be judged; otherwise expected 1000 and
    // total 800 gives false.
    if (stopRequested || expectedBytes == 0)
        return true;
    return totalBytes >= expectedBytes;
}

bool JobOutcome::CopyEnded() const {
    return engineResult != 0 && expectedBytes > 0 && totalBytes >= expectedBytes;
}

uint64_t JobOutcome::ReceivedBytes() const {
    // After a stop the total is 0, so total 0 with a last count of 5000 gives 5000.
    return std::max(totalBytes, lastBytesDone);
}

bool JobOutcome::LooksComplete(bool stopAsked) const {
    JobOutcome ended = *this;
    // The engine returns 1 whenever it wrote, so a total above 0 gives the result it will return.
    ended.engineResult = totalBytes > 0 ? 1 : 0;
    ended.stopRequested = stopAsked;
    // A stop that came after the whole copy found nothing of it to stop.
    return (!stopAsked || ended.CopyEnded()) && ended.Succeeded();
}
