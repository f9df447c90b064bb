#include "Verifier.h"

#include "ChunkReader.h"
#include "Sha256.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens for reading what the medium holds, not what memory remembers of it:
// direct reads where the file system or device takes them, otherwise
// through the cache with its pages dropped first (what a job wrote was
// flushed before it ended).
std::unique_ptr<ChunkReader> OpenForCheck(const QString& path, QString& problem) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (fd < 0 && errno == EINVAL)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = QStringLiteral("Cannot open '%1': %2.").arg(path, SystemText(errno));
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<ChunkReader>(fd);
}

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

VerifyResult ReadFailure(const QString& path, const ChunkReader::Chunk& chunk) {
    return Failed(QStringLiteral("Cannot read '%1' at offset %2: %3.")
                      .arg(path)
                      .arg(chunk.offset + chunk.size)
                      .arg(SystemText(chunk.error)));
}

VerifyResult EndsEarly(const QString& shorter, const QString& other, uint64_t at) {
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Different;
    result.differenceFound = true;
    result.firstDifference = at;
    result.problem =
        QStringLiteral("'%1' ends at offset %2, before '%3' does.").arg(shorter).arg(at).arg(other);
    return result;
}

// The chunk cut to the bytes still wanted.
ChunkReader::Chunk Limited(ChunkReader::Chunk chunk, uint64_t done, uint64_t limit) {
    if (limit - done < chunk.size) {
        chunk.size = static_cast<size_t>(limit - done);
        chunk.error = 0;
    }
    return chunk;
}

} // namespace

bool CanBeReadBack(const QString& destination) {
    struct stat info {};
    if (::stat(QFile::encodeName(destination).constData(), &info) != 0)
        return true; // gone: the check says so with the system's reason
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

VerifyResult CompareAndHash(const QString& a, const QString& b, const VerifyWatch& watch,
                            uint64_t limit) {
    QString problem;
    const auto readerA = OpenForCheck(a, problem);
    const auto readerB = readerA ? OpenForCheck(b, problem) : nullptr;
    if (!readerB)
        return Failed(problem);
    Sha256 hash;
    uint64_t done = 0;
    for (;;) {
        if (watch.stopRequested())
            return Stopped(done);
        const ChunkReader::Chunk chunkA = Limited(readerA->Next(), done, limit);
        const ChunkReader::Chunk chunkB = Limited(readerB->Next(), done, limit);
        const size_t common = std::min(chunkA.size, chunkB.size);
        const auto [atA, atB] = std::mismatch(chunkA.data, chunkA.data + common, chunkB.data);
        if (atA != chunkA.data + common) {
            VerifyResult result;
            result.verdict = VerifyResult::Verdict::Different;
            result.differenceFound = true;
            result.firstDifference = chunkA.offset + static_cast<uint64_t>(atA - chunkA.data);
            result.problem = QStringLiteral("'%1' and '%2' differ, first at offset %3.")
                                 .arg(a, b)
                                 .arg(result.firstDifference);
            return result;
        }
        if (chunkB.size < chunkA.size && chunkB.error == 0)
            return EndsEarly(b, a, chunkA.offset + common);
        if (chunkA.error != 0)
            return ReadFailure(a, chunkA);
        if (chunkB.error != 0)
            return ReadFailure(b, chunkB);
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
    return result;
}

namespace {

// The destination's first `length` bytes, hashed.
VerifyResult HashReadBack(const QString& destination, uint64_t length, const VerifyWatch& watch) {
    QString problem;
    const auto reader = OpenForCheck(destination, problem);
    if (!reader)
        return Failed(problem);
    Sha256 hash;
    uint64_t done = 0;
    while (done < length) {
        if (watch.stopRequested())
            return Stopped(done);
        const ChunkReader::Chunk chunk = Limited(reader->Next(), done, length);
        if (chunk.error != 0)
            return ReadFailure(destination, chunk);
        hash.Update(chunk.data, chunk.size);
        done += chunk.size;
        reader->Release();
        watch.progress(done);
        if (chunk.size < ChunkReader::kChunkSize && done < length) {
            VerifyResult shorter = EndsEarly(destination, destination, done);
            shorter.problem = QStringLiteral("'%1' ends at offset %2, before the %3 bytes copied "
                                             "to it.")
                                  .arg(destination)
                                  .arg(done)
                                  .arg(length);
            return shorter;
        }
    }
    VerifyResult result;
    result.verdict = VerifyResult::Verdict::Identical;
    result.bytes = done;
    result.sha256 = hash.HexDigest();
    return result;
}

} // namespace

VerifyResult VerifyCopy(const QString& source, const QString& destination, uint64_t length,
                        const QString& copiedSha256, const VerifyWatch& watch) {
    if (copiedSha256.isEmpty()) // the bytes were not hashed as they were copied
        return CompareAndHash(source, destination, watch, length);
    VerifyResult readBack = HashReadBack(destination, length, watch);
    if (readBack.verdict != VerifyResult::Verdict::Identical || readBack.sha256 == copiedSha256)
        return readBack;
    // Rare: the bytes from the source tell where the destination went wrong.
    VerifyResult compared = CompareAndHash(source, destination, watch, length);
    if (compared.verdict != VerifyResult::Verdict::Identical)
        return compared;
    // The source now reads as the destination does: it changed since the copy.
    readBack.verdict = VerifyResult::Verdict::Different;
    readBack.problem = QStringLiteral("'%1' does not hold the bytes copied to it: their SHA-256 "
                                      "was %2, it reads back as %3.")
                           .arg(destination, copiedSha256, readBack.sha256);
    return readBack;
}
