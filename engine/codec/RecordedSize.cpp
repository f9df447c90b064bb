#include "RecordedSize.h"

#include <algorithm>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#define ZSTD_STATIC_LINKING_ONLY // ZSTD_getFrameHeader, exported by the shared library too
#include <zstd.h>

namespace vorlik::codec {

namespace {

// deflate's largest ratio: below 2^32 / 1032 compressed bytes, ISIZE cannot
// have wrapped around.
constexpr uint64_t kDeflateMaxRatio = 1032;
// A gzip member's header and trailer, around its deflate data.
constexpr uint64_t kGzipFraming = 18;

bool ReadAt(int fd, void* out, size_t count, uint64_t offset) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        count -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

uint64_t FileSize(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

uint32_t LittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

RecordedSize GzipSize(int fd) {
    const uint64_t size = FileSize(fd);
    unsigned char header[2];
    unsigned char trailer[4];
    if (size < kGzipFraming || !ReadAt(fd, header, 2, 0) || header[0] != 0x1f ||
        header[1] != 0x8b || !ReadAt(fd, trailer, 4, size - 4))
        return {};
    // A trailer that claims more than deflate can make of the file's bytes
    // is none: the file was cut short, or ends in something else.
    const uint32_t recorded = LittleEndian32(trailer);
    if (recorded > (size - kGzipFraming) * kDeflateMaxRatio)
        return {};
    return {true, size * kDeflateMaxRatio < (uint64_t{1} << 32), recorded};
}

// liblzma's file-info decoder reads the stream footers and indexes; it asks
// for the bytes it wants next by position.
RecordedSize XzSize(int fd) {
    const uint64_t size = FileSize(fd);
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_index* index = nullptr;
    if (lzma_file_info_decoder(&stream, &index, 64ull << 20, size) != LZMA_OK)
        return {};
    std::vector<uint8_t> buffer(64 * 1024);
    uint64_t position = 0;
    RecordedSize recorded;
    for (;;) {
        if (stream.avail_in == 0 && position < size) {
            const size_t count =
                static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - position));
            if (!ReadAt(fd, buffer.data(), count, position))
                break;
            stream.next_in = buffer.data();
            stream.avail_in = count;
            position += count;
        }
        const lzma_ret result = lzma_code(&stream, position >= size ? LZMA_FINISH : LZMA_RUN);
        if (result == LZMA_SEEK_NEEDED) {
            position = stream.seek_pos;
            stream.avail_in = 0;
            continue;
        }
        if (result == LZMA_STREAM_END)
            recorded = {true, true, lzma_index_uncompressed_size(index)};
        if (result != LZMA_OK)
            break;
    }
    if (index)
        lzma_index_end(index, nullptr);
    lzma_end(&stream);
    return recorded;
}

// The frame's length from its block headers: the frame holds its content
// size in its header but not its own length.
bool SkipZstdBlocks(int fd, uint64_t& offset, bool checksum) {
    for (;;) {
        unsigned char header[3];
        if (!ReadAt(fd, header, 3, offset))
            return false;
        const uint32_t bits = header[0] | header[1] << 8 | header[2] << 16;
        const bool last = bits & 1;
        const uint32_t type = (bits >> 1) & 3;
        const uint32_t size = bits >> 3;
        if (type == 3)
            return false;
        offset += 3 + (type == 1 ? 1 : size);
        if (last) {
            offset += checksum ? 4 : 0;
            return true;
        }
    }
}

RecordedSize ZstdSize(int fd) {
    const uint64_t size = FileSize(fd);
    uint64_t offset = 0;
    uint64_t total = 0;
    while (offset < size) {
        unsigned char header[ZSTD_FRAMEHEADERSIZE_MAX] = {};
        const size_t count = static_cast<size_t>(std::min<uint64_t>(sizeof header, size - offset));
        if (!ReadAt(fd, header, count, offset))
            return {};
        ZSTD_frameHeader frame{};
        if (ZSTD_getFrameHeader(&frame, header, count) != 0)
            return {};
        if (frame.frameType == ZSTD_skippableFrame) {
            offset += frame.headerSize + frame.frameContentSize;
            continue;
        }
        if (frame.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN)
            return {};
        total += frame.frameContentSize;
        offset += frame.headerSize;
        if (!SkipZstdBlocks(fd, offset, frame.checksumFlag))
            return {};
    }
    if (offset != size)
        return {};
    return {true, true, total};
}

} // namespace

RecordedSize ReadRecordedSize(int fd, ImageFormat format) {
    switch (format) {
    case ImageFormat::Gzip:
        return GzipSize(fd);
    case ImageFormat::Xz:
        return XzSize(fd);
    case ImageFormat::Zstd:
        return ZstdSize(fd);
    case ImageFormat::Raw:
        break;
    }
    return {};
}

} // namespace vorlik::codec
