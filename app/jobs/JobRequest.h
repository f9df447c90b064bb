// What a front end asks of one engine job: which way it copies, from where
// to where, and what follows the copy.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A rescue of a failing source: the engine reads the good areas first and
// keeps what it knows of the source in a map.
struct RescueRequest {
    QString mapPath;      // the map file; empty: the map lives only in memory
    uint32_t retries = 0; // further reads of each bad sector after scraping
    bool resume = false;  // continue from the map file when it is there
};

struct JobRequest {
    enum class Direction {
        Clone,  // a drive or disk into an image file
        Restore // an image file back onto a drive or disk
    };

    Direction direction = Direction::Clone;
    QString source;      // what the engine opens to read
    QString destination; // what it writes
    uint8_t replaceByte = 0;
    // Read the destination back after the copy; then a clone leaves its
    // image's checksum file and a restore holds the image against its own.
    bool verify = false;
    std::optional<RescueRequest> rescue;
    // A clone reads only the areas its source's known file systems use;
    // what they leave unused is zeros in the image.
    bool usedOnly = false;

    bool IsRestore() const { return direction == Direction::Restore; }
    // The image file's side of the job.
    const QString& Image() const { return IsRestore() ? source : destination; }
};
