/*
 * Copies the engine's rescue message into an owned RescueStatus: phase codes become the enum, the
 * figures are copied one by one, and the block array goes into a QVector so that nothing points
 * into the message. RescuePhaseName gives each phase the word the texts use.
 */
#include "RescueStatus.h"

namespace {

RescueStatus::Phase PhaseOf(uint32_t phase) {
    switch (phase) {
    case VORLIK_RESCUE_TRIMMING:
        return RescueStatus::Phase::Trimming;
    case VORLIK_RESCUE_SCRAPING:
        return RescueStatus::Phase::Scraping;
    case VORLIK_RESCUE_RETRYING:
        return RescueStatus::Phase::Retrying;
    case VORLIK_RESCUE_FINISHED:
        return RescueStatus::Phase::Finished;
    // Any other code, an unknown one too, reads as Copying.
    default:
        return RescueStatus::Phase::Copying;
    }
}

} // namespace

RescueStatus DecodeRescueStatus(const VorlikRescueStatus& status) {
    RescueStatus decoded;
    decoded.phase = PhaseOf(status.phase);
    decoded.pass = status.pass;
    decoded.position = status.position;
    decoded.size = status.size;
    decoded.rescued = status.rescued;
    decoded.nonTried = status.nonTried;
    decoded.nonTrimmed = status.nonTrimmed;
    decoded.nonScraped = status.nonScraped;
    decoded.badBytes = status.badBytes;
    decoded.badAreas = status.badAreas;
    decoded.msSinceGoodRead = status.msSinceGoodRead;
    decoded.msLeft = status.msLeft;
    // A null array leaves the map empty whatever blockCount says; otherwise blockCount entries are
    // read from it.
    if (status.blocks) {
        decoded.blocks.reserve(static_cast<qsizetype>(status.blockCount));
        for (uint64_t i = 0; i < status.blockCount; ++i) {
            const VorlikRescueBlock& block = status.blocks[i];
            // The status is narrowed to a char, the block's map file character.
            decoded.blocks.append({block.pos, block.size, static_cast<char>(block.status)});
        }
    }
    return decoded;
}

QString RescuePhaseName(RescueStatus::Phase phase) {
    switch (phase) {
    case RescueStatus::Phase::Copying:
        return QStringLiteral("copying");
    case RescueStatus::Phase::Trimming:
        return QStringLiteral("trimming");
    case RescueStatus::Phase::Scraping:
        return QStringLiteral("scraping");
    case RescueStatus::Phase::Retrying:
        return QStringLiteral("retrying");
    case RescueStatus::Phase::Finished:
        return QStringLiteral("finished");
    }
    // Only a value outside the enum reaches here, and it gets empty text.
    return {};
}
