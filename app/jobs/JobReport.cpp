/*
 * Judges a whole job's report and picks the SHA-256 a checksum file gives for its image.
 */
#include "JobReport.h"

bool JobReport::CopyHeld() const {
    if (!outcome.Succeeded() || !checksumMismatch.isEmpty())
        return false;
    return !verify || verify->verdict == VerifyResult::Verdict::Identical;
}

QString JobReport::ImageFileSha256() const {
    if (!verify || verify->verdict != VerifyResult::Verdict::Identical)
        return {};
    // The stored-byte hash, when set, wins over the copied bytes' one.
    return verify->storedSha256.isEmpty() ? verify->sha256 : verify->storedSha256;
}
