// How far a compressed image decompresses, found by decompressing it
// before a restore, for what its file's own records cannot be trusted to
// tell: whether it is of its format at all, and whether it really holds
// more than a target takes.
#pragma once

#include <QString>

#include <cstdint>

struct DecodeProbe {
    enum class End {
        Beyond,  // more than the limit came out: it was not decompressed further
        Ended,   // its data ended soundly within the limit
        Failed,  // it could not be opened or read: `failure` says why
        Damaged, // its data is not of its format, or damaged: `failure` says where
    };
    End end = End::Failed;
    uint64_t bytes = 0; // decompressed bytes seen
    QString failure;
};

// Decompresses `imageFile` (a raw one is read as it is) until more than
// `limit` bytes came out, its data ended, or it failed; with a limit of 0,
// its first chunk only, where its format's magic bytes are checked.
DecodeProbe ProbeDecoded(const QString& imageFile, uint64_t limit);
