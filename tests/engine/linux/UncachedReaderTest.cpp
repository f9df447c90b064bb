// Reads past the system's cache: any aligned length is read that way, so a
// rescue's large pieces never fall back to cached reads.
#include "TempDir.h"

#include "classlib/Utf16.h"
#include "src/UncachedReader.h"

#include <gtest/gtest.h>
#include <vector>

using namespace testsupport;
using vorlik::UncachedReader;

namespace {

constexpr uint64_t kMiB = 1 << 20;

TEST(UncachedReader, ReadsAnyAlignedLengthPastTheCacheAndNothingUnaligned) {
    TempDir dir;
    WritePatternFile(dir / "source.img", 4 * kMiB);
    UncachedReader reader;
    // Prepares the reader with 512-byte alignment, so lengths and offsets must be multiples of
    // 512.
    reader.Prepare(vorlik::FromUtf8((dir / "source.img").string()), 512);
    std::vector<unsigned char> buffer(2 * kMiB);
    size_t got = 0;
    int error = 0;
    // A probe read of 4096 bytes at offset 0 decides whether this file system takes uncached reads
    // at all.
    if (reader.Read(buffer.data(), 4096, 0, got, error) != UncachedReader::Result::Read)
        GTEST_SKIP() << "the temporary folder's file system takes no uncached reads";

    for (const size_t count : {size_t{512}, size_t{64 * 1024}, size_t{kMiB}, size_t{2 * kMiB}}) {
        // kMiB + 512 is a multiple of 512 but not of 4096, so 512-byte alignment alone must be
        // enough.
        const uint64_t offset = kMiB + 512;
        ASSERT_EQ(reader.Read(buffer.data(), count, offset, got, error),
                  UncachedReader::Result::Read)
            << count << " bytes";
        ASSERT_EQ(got, count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(buffer[i], PatternByte(offset + i)) << count << " bytes, at " << i;
    }
    // A length of 1000 is not a multiple of 512, and an offset of 100 is not aligned either; both
    // must be refused rather than read through the cache.
    EXPECT_EQ(reader.Read(buffer.data(), 1000, 0, got, error), UncachedReader::Result::Unavailable);
    EXPECT_EQ(reader.Read(buffer.data(), 4096, 100, got, error),
              UncachedReader::Result::Unavailable);
}

} // namespace
