// The check of a copy after it was written: the destination read back from
// its medium (direct reads where the medium takes them, so that the page
// cache cannot answer for it), the reads running ahead of the hashing. A
// compressed image (.gz, .xz, .zst) on either side is compared by its
// decompressed bytes; damage in it is a failure.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>

struct VerifyResult {
    enum class Verdict { Identical, Different, Failed, Stopped };
    Verdict verdict = Verdict::Failed;
    uint64_t bytes = 0;           // bytes compared and hashed
    bool differenceFound = false; // firstDifference holds the first differing byte
    uint64_t firstDifference = 0;
    QString sha256; // of the bytes checked, when they were read to their end
    // Of a compressed image's file as stored, when it was read to its end:
    // the digest a checksum file beside it gives.
    QString storedSha256;
    QString problem; // what went wrong or what differs, for the user
};

// How a pass is watched: asked before every chunk whether to stop, and told
// the bytes done so far after every chunk. Called on the checking thread.
struct VerifyWatch {
    std::function<bool()> stopRequested = [] { return false; };
    std::function<void(uint64_t bytesDone)> progress = [](uint64_t) {};
};

inline constexpr uint64_t kToTheEndOfA = std::numeric_limits<uint64_t>::max();

// Whether what a job wrote can be read back from `destination`: a regular
// file or a drive or disk. A character device or a FIFO gives back nothing
// of what went into it.
bool CanBeReadBack(const QString& destination);

// `a` and `b` compared byte for byte over `a`'s first `limit` bytes (all
// of it by default) while the SHA-256 of `a` is computed; the reads of both
// run ahead of the comparison.
VerifyResult CompareAndHash(const QString& a, const QString& b, const VerifyWatch& watch,
                            uint64_t limit = kToTheEndOfA);

// Reads the first `length` bytes of `destination` back and holds their
// XXH3-128 against `copiedDigest`, the digest CopyHasher took of the bytes
// the job wrote, so that only the destination is read; the result's SHA-256
// is of the bytes read back. A compressed image must decompress to exactly
// those bytes. Where they differ, `source` and the destination are compared
// to find the first differing byte; without a digest, they are compared
// from the start.
VerifyResult VerifyCopy(const QString& source, const QString& destination, uint64_t length,
                        const QString& copiedDigest, const VerifyWatch& watch);
