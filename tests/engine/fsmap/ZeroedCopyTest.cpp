// The strongest check of a map: a copy of the volume with every area the
// map calls unused written as zeros is still a sound file system (its own
// checker says so) that holds every file byte for byte, and has lost a
// deleted file's contents.
#include "Command.h"
#include "FileSystemImages.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace fsmaptest;
using testsupport::Quote;

namespace {

struct VolumeKind {
    const char* name;
    const char* blkidType;
    uint64_t size;
    const char* format; // the image's path follows
    const char* check;  // the file system's checker, read-only; the path follows
    Access access;
};

const VolumeKind kKinds[] = {
    {"ext4", "ext4", 48 << 20, "mkfs.ext4 -q -F -E nodiscard", "e2fsck -fn", Access::Kernel},
    {"ext2", "ext2", 32 << 20, "mkfs.ext2 -q -F -E nodiscard", "e2fsck -fn", Access::Kernel},
    {"fat12", "vfat", 4 << 20, "mkfs.fat -F 12", "fsck.fat -n", Access::Mtools},
    {"fat16", "vfat", 32 << 20, "mkfs.fat -F 16", "fsck.fat -n", Access::Mtools},
    {"fat32", "vfat", 64 << 20, "mkfs.fat -F 32 -s 1", "fsck.fat -n", Access::Mtools},
    {"ntfs", "ntfs", 32 << 20, "mkntfs -q -F -f", "ntfsfix -n", Access::Ntfs3g},
};

// Written into a file that is then deleted: it must not survive in the copy.
const std::string kDeletedMarker = "deleted-file-contents-that-a-copy-must-not-keep:";

struct KeptFile {
    std::string name;
    uint64_t size;
};
const KeptFile kKept[] = {{"small.bin", 3000}, {"big.bin", 1 << 20}, {"folder/nested.bin", 100000}};

void PrintTo(const VolumeKind& kind, std::ostream* out) {
    *out << kind.name;
}

class ZeroedCopy : public ::testing::TestWithParam<VolumeKind> {};

TEST_P(ZeroedCopy, IsSoundAndKeepsEveryFile) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const VolumeKind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path image = dir / "volume.img";
    WriteRandomFile(image, kind.size);
    testsupport::MustRun(std::string(kind.format) + " " + Quote(image.string()));

    std::string deletedContent;
    while (deletedContent.size() < (256 << 10))
        deletedContent += kDeletedMarker;
    std::ofstream(dir / "deleted.bin", std::ios::binary) << deletedContent;
    uint64_t freeBytes = 0;
    {
        VolumeFiles files(kind.access, image, dir / "source", false);
        // The deleted file lies between kept ones: its space is a run of its own.
        uint64_t seed = 1;
        for (const KeptFile& kept : kKept) {
            WriteRandomFile(dir / ("local-" + std::to_string(seed)), kept.size, seed);
            files.Put(dir / ("local-" + std::to_string(seed++)), kept.name);
            if (seed == 2)
                files.Put(dir / "deleted.bin", "deleted.bin");
        }
        files.Remove("deleted.bin");
        freeBytes = files.FreeBytes();
    }
    ASSERT_TRUE(FileContains(image, kDeletedMarker)) << "the fixture kept no deleted contents";

    const std::vector<fsmap::VolumeMap> maps = MapFile(image);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].fileSystem, kind.blkidType);
    ASSERT_EQ(maps[0].whole, fsmap::WholeBecause::Nothing) << maps[0].detail;
    EXPECT_EQ(MalformedAreas(maps, kind.size), "");
    // The allocation map is what the file system counts its free space from:
    // a map may keep some of it (a partial sector), never lose much of it,
    // and never call more unused than the file system does.
    EXPECT_GE(maps[0].UnusedBytes(), freeBytes / 10 * 9)
        << "free by the file system: " << freeBytes;
    EXPECT_LE(maps[0].UnusedBytes(), freeBytes);

    const fs::path copy = dir / "zeroed.img";
    CopyWithZeroedAreas(image, copy, fsmap::UnusedAreas(maps));
    const auto checked =
        testsupport::RunCommand(std::string(kind.check) + " " + Quote(copy.string()));
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_FALSE(FileContains(copy, kDeletedMarker));

    VolumeFiles copied(kind.access, copy, dir / "copy", true);
    uint64_t seed = 1;
    for (const KeptFile& kept : kKept)
        EXPECT_TRUE(testsupport::SameContent(dir / ("local-" + std::to_string(seed++)),
                                             copied.Fetch(kept.name)))
            << kept.name;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ZeroedCopy, ::testing::ValuesIn(kKinds),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
