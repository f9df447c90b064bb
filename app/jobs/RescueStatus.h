// Where a rescue of a failing source stands, as the engine last told it:
// the phase, the figures and the map of the source, copied out of the
// engine's message so that it outlives the callback.
#pragma once

#include "vorlik/Vorlik.h"

#include <QString>
#include <QVector>

#include <cstdint>

struct RescueBlock {
    uint64_t pos = 0;
    uint64_t size = 0;
    char status = '?'; // the map file's character: ? * / - +
};

struct RescueStatus {
    enum class Phase { Copying, Trimming, Scraping, Retrying, Finished };

    Phase phase = Phase::Copying;
    uint32_t pass = 0;
    uint64_t position = 0;
    uint64_t size = 0;
    uint64_t rescued = 0;
    uint64_t nonTried = 0;
    uint64_t nonTrimmed = 0;
    uint64_t nonScraped = 0;
    uint64_t badBytes = 0;
    uint64_t badAreas = 0;
    uint64_t msSinceGoodRead = 0;
    uint64_t msLeft = UINT64_MAX; // UINT64_MAX: not known
    QVector<RescueBlock> blocks;
};

RescueStatus DecodeRescueStatus(const VorlikRescueStatus& status);

// "copying", "trimming", "scraping", "retrying", "finished"
QString RescuePhaseName(RescueStatus::Phase phase);
