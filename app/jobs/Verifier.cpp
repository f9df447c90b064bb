#include "Verifier.h"

#include "ImageChunkReader.h"
#include "PathBytes.h"
#include "Sha256.h"
#include "ShownText.h"
#include "Xxh128.h"

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

VerifyResult Failed(QString problem) {
    VerifyResult result;
    result.problem = std::move(problem);
    return result;
}

VerifyResult Stopped(uint64_t bytes) {
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Stopped;
    result.bytes = bytes;
    return result;
}

VerifyResult EndsEarly(const QString& shorter, const QString& other, uint64_t at) {
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Different;
    result.differenceFound = true;
    result.firstDifference = at;
    result.problem = QStringLiteral("'%1' ends at offset %2, before '%3' does.")
                         .arg(ShownText(shorter))
                         .arg(at)
                         .arg(ShownText(other));
    return result;
}

// The chunk cut to the bytes still wanted.
ImageChunkReader::Chunk Limited(ImageChunkReader::Chunk chunk, uint64_t done, uint64_t limit) {
    if (limit - done < chunk.size) {
        chunk.size = static_cast<size_t>(limit - done);
        chunk.failure.clear();
    }
    return chunk;
}

} // namespace

bool CanBeReadBack(const QString& destination) {
    struct stat info {};
    if (::stat(PathToBytes(destination).constData(), &info) != 0)
        return true; // gone: the check says so with the system's reason
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

VerifyResult CompareAndHash(const QString& a, const QString& b, const VerifyWatch& watch,
                            uint64_t limit) {
    QString problem;
    // A download waiting for its server must not hold a stop up.
    const auto readerA = ImageChunkReader::Open(a, problem, watch.stopRequested);
    const auto readerB =
        readerA ? ImageChunkReader::Open(b, problem, watch.stopRequested) : nullptr;
    if (!readerB)
        return Failed(problem);
    Sha256 hash;
    uint64_t done = 0;
    for (;;) {
        if (watch.stopRequested())
            return Stopped(done);
        const ImageChunkReader::Chunk chunkA = Limited(readerA->Next(), done, limit);
        const ImageChunkReader::Chunk chunkB = Limited(readerB->Next(), done, limit);
        const size_t common = std::min(chunkA.size, chunkB.size);
        const auto [atA, atB] = std::mismatch(chunkA.data, chunkA.data + common, chunkB.data);
        if (atA != chunkA.data + common ||
            (chunkB.size < chunkA.size && chunkB.failure.isEmpty())) {
            // Damage garbles a compressed image's bytes before its checksum
            // tells: the damage is what to report, not the bytes it garbled.
            for (const auto& [reader, chunk] :
                 {std::pair{readerA.get(), &chunkA}, std::pair{readerB.get(), &chunkB}}) {
                if (!reader->Compressed())
                    continue;
                const QString damage = chunk->failure.isEmpty()
                                           ? reader->DamageAhead(watch.stopRequested)
                                           : chunk->failure;
                if (!damage.isEmpty())
                    return Failed(damage);
            }
        }
        if (atA != chunkA.data + common) {
            VerifyResult result;
            result.verdict = VerifyResult::Verdict::Different;
            result.differenceFound = true;
            result.firstDifference = chunkA.offset + static_cast<uint64_t>(atA - chunkA.data);
            result.problem = QStringLiteral("'%1' and '%2' differ, first at offset %3.")
                                 .arg(ShownText(a), ShownText(b))
                                 .arg(result.firstDifference);
            return result;
        }
        if (chunkB.size < chunkA.size && chunkB.failure.isEmpty())
            return EndsEarly(b, a, chunkA.offset + common);
        if (!chunkA.failure.isEmpty())
            return Failed(chunkA.failure);
        if (!chunkB.failure.isEmpty())
            return Failed(chunkB.failure);
        hash.Update(chunkA.data, chunkA.size);
        done += chunkA.size;
        readerA->Release();
        readerB->Release();
        watch.progress(done);
        if (chunkA.size < ChunkReader::kChunkSize)
            break;
    }
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Identical;
    result.bytes = done;
    result.sha256 = hash.HexDigest();
    result.storedSha256 = readerA->StoredSha256();
    return result;
}

namespace {

VerifyResult EndsBeforeCopied(const QString& destination, uint64_t done, uint64_t length) {
    VerifyResult shorter = EndsEarly(destination, destination, done);
    shorter.problem = QStringLiteral("'%1' ends at offset %2, before the %3 bytes copied to it.")
                          .arg(ShownText(destination))
                          .arg(done)
                          .arg(length);
    return shorter;
}

// A compressed image holds the bytes copied into it and nothing more, and
// its data is sound to its end: a stream cut or damaged after the last of
// them would fail the next restore.
VerifyResult CheckImageEnd(ImageChunkReader& reader, const QString& image, uint64_t length,
                           bool moreInLast, const QString& failureInLast) {
    if (!failureInLast.isEmpty())
        return Failed(failureInLast);
    const ImageChunkReader::Chunk rest = moreInLast ? ImageChunkReader::Chunk{} : reader.Next();
    if (!rest.failure.isEmpty())
        return Failed(rest.failure);
    if (moreInLast || rest.size > 0) {
        VerifyResult longer;
        longer.verdict = VerifyResult::Verdict::Different;
        longer.differenceFound = true;
        longer.firstDifference = length;
        longer.problem = QStringLiteral("'%1' holds more than the %2 bytes copied to it.")
                             .arg(ShownText(image))
                             .arg(length);
        return longer;
    }
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Identical;
    result.storedSha256 = reader.StoredSha256();
    return result;
}

// The destination's first `length` bytes read back: their SHA-256 for the
// log and their XXH3-128 to hold against the copy's; a compressed image's
// decompressed bytes, all of them.
struct ReadBack {
    VerifyResult result;
    QString digest; // XXH3-128
};

ReadBack HashReadBack(const QString& destination, uint64_t length, const VerifyWatch& watch) {
    QString problem;
    const auto reader = ImageChunkReader::Open(destination, problem);
    if (!reader)
        return {Failed(problem), {}};
    Sha256 sha256;
    Xxh128 digest;
    uint64_t done = 0;
    bool moreInLast = false; // the last chunk went on past `length`
    QString failureInLast;   // and failed there
    while (done < length) {
        if (watch.stopRequested())
            return {Stopped(done), {}};
        const ImageChunkReader::Chunk chunk = reader->Next();
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(chunk.size, length - done));
        if (wanted == chunk.size && !chunk.failure.isEmpty())
            return {Failed(chunk.failure), {}};
        // Beside the SHA-256, which alone takes about as long as the reads.
        std::thread beside([&] { digest.Update(chunk.data, wanted); });
        sha256.Update(chunk.data, wanted);
        beside.join();
        done += wanted;
        moreInLast = wanted < chunk.size;
        failureInLast = moreInLast ? chunk.failure : QString();
        const bool ended = chunk.size < ChunkReader::kChunkSize;
        reader->Release();
        watch.progress(done);
        if (ended && done < length)
            return {EndsBeforeCopied(destination, done, length), {}};
    }
    VerifyResult result;
    if (reader->Compressed()) {
        result = CheckImageEnd(*reader, destination, length, moreInLast, failureInLast);
        if (result.verdict != VerifyResult::Verdict::Identical)
            return {result, {}};
    }
    result.verdict = VerifyResult::Verdict::Identical;
    result.bytes = done;
    result.sha256 = sha256.HexDigest();
    return {result, digest.HexDigest()};
}

} // namespace

VerifyResult VerifyCopy(const QString& source, const QString& destination, uint64_t length,
                        const QString& copiedDigest, const VerifyWatch& watch) {
    if (copiedDigest.isEmpty()) // the bytes were not hashed as they were copied
        return CompareAndHash(source, destination, watch, length);
    ReadBack readBack = HashReadBack(destination, length, watch);
    if (readBack.result.verdict != VerifyResult::Verdict::Identical ||
        readBack.digest == copiedDigest)
        return readBack.result;
    // Rare: the bytes from the source tell where the destination went wrong.
    VerifyResult compared = CompareAndHash(source, destination, watch, length);
    if (compared.verdict != VerifyResult::Verdict::Identical)
        return compared;
    // The source now reads as the destination does: it changed since the copy.
    VerifyResult changed = readBack.result;
    changed.verdict = VerifyResult::Verdict::Different;
    changed.sha256.clear();
    changed.problem = QStringLiteral("'%1' does not hold the bytes copied to it, and '%2' now "
                                     "reads as it does: the source changed since the copy.")
                          .arg(ShownText(destination), ShownText(source));
    return changed;
}
