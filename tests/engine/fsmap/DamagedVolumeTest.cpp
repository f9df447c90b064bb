// Volumes whose map cannot be trusted are copied whole, with the reason and,
// where a library refused, its words.
#include "Command.h"
#include "FileSystemImages.h"
#include "TempDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace fsmaptest;
using fsmap::WholeBecause;
using testsupport::MustRun;
using testsupport::Quote;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& file, uint64_t offset, size_t length) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<uint8_t> bytes(length);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return bytes;
}

void WriteBytes(const fs::path& file, uint64_t offset, const std::string& bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint64_t Little(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= uint64_t{bytes[at + i]} << (8 * i);
    return value;
}

// Where an NTFS keeps MFT record `record` and its copy in $MFTMirr (records 0 to 3).
struct MftRecord {
    uint64_t offset;
    uint64_t mirrorOffset;
};
MftRecord LocateMftRecord(const fs::path& image, uint64_t record) {
    const std::vector<uint8_t> boot = ReadBytes(image, 0, 512);
    const uint64_t cluster = Little(boot, 0x0b, 2) * boot[0x0d];
    const int8_t perRecord = static_cast<int8_t>(boot[0x40]);
    const uint64_t recordSize = perRecord < 0 ? uint64_t{1} << -perRecord : perRecord * cluster;
    return {Little(boot, 0x30, 8) * cluster + record * recordSize,
            Little(boot, 0x38, 8) * cluster + record * recordSize};
}

void BreakNtfsBitmapRecord(const fs::path& image) {
    WriteBytes(image, LocateMftRecord(image, 6).offset, "BAAD-RECORD");
}

// Sets VOLUME_IS_DIRTY in $Volume's information attribute, in $MFT and in
// its mirror, as a volume in use or not shut down cleanly has it.
// What Windows leaves when it hibernates, also for its fast startup: a
// hibernation file that begins with its signature.
void HibernateNtfs(const fs::path& image) {
    const fs::path header = image.parent_path() / "hiberfil.sys";
    std::ofstream(header, std::ios::binary) << "HIBR" << std::string(8188, '\0');
    VolumeFiles(Access::Ntfs3g, image, image.parent_path() / "hibernate", false)
        .Put(header, "hiberfil.sys");
}

void MarkNtfsDirty(const fs::path& image) {
    const MftRecord volume = LocateMftRecord(image, 3);
    const std::vector<uint8_t> record = ReadBytes(image, volume.offset, 1024);
    for (size_t at = Little(record, 0x14, 2); at + 8 < record.size();) {
        const uint64_t type = Little(record, at, 4);
        ASSERT_NE(type, 0xffffffffu) << "no volume information attribute";
        if (type == 0x70) {
            const size_t flags = at + Little(record, at + 0x14, 2) + 0x0a;
            // The last two bytes of each sector hold the update sequence.
            ASSERT_LT(flags % 512, 510u);
            const std::string dirty(1, static_cast<char>(record[flags] | 0x01));
            WriteBytes(image, volume.offset + flags, dirty);
            WriteBytes(image, volume.mirrorOffset + flags, dirty);
            return;
        }
        at += Little(record, at + 4, 4);
    }
    FAIL() << "no volume information attribute";
}

struct Damage {
    const char* name;
    uint64_t size;
    const char* format;
    std::function<void(const fs::path&)> damage;
    uint64_t mappedSize; // of the source as the map is told; 0 for the whole image
    const char* fileSystem;
    WholeBecause whole;
    bool libraryWords; // whether the reason comes with the library's words
};

void RunOn(const std::string& command, const fs::path& image) {
    MustRun(command + " " + Quote(image.string()) + " >/dev/null 2>&1");
}

const Damage kDamages[] = {
    {"ExtWithErrors", 32 << 20, "mkfs.ext4 -q -F -E nodiscard",
     [](const fs::path& image) { RunOn("tune2fs -E force_fsck", image); }, 0, "ext4",
     WholeBecause::Unreadable, true},
    {"ExtJournalToReplay", 32 << 20, "mkfs.ext4 -q -F -E nodiscard",
     [](const fs::path& image) { RunOn("debugfs -w -R 'feature needs_recovery'", image); }, 0,
     "ext4", WholeBecause::NeedsRecovery, false},
    {"ExtBlockBitmapDamaged", 32 << 20, "mkfs.ext4 -q -F -E nodiscard -b 4096",
     [](const fs::path& image) {
         const std::string at =
             MustRun("dumpe2fs " + Quote(image.string()) +
                     " 2>/dev/null | sed -n 's/.*Block bitmap at \\([0-9]*\\).*/\\1/p' | head -1");
         WriteBytes(image, std::stoull(at) * 4096, std::string(4096, '\x5a'));
     },
     0, "ext4", WholeBecause::Unreadable, true},
    // Descriptors that point anywhere: their bitmaps must not be read as maps.
    {"ExtGroupDescriptorsOverwritten", 32 << 20, "mkfs.ext4 -q -F -E nodiscard -b 4096",
     [](const fs::path& image) { WriteBytes(image, 4096, std::string(4096, '\xff')); }, 0, "ext4",
     WholeBecause::Unreadable, true},
    {"ExtCutShort", 32 << 20, "mkfs.ext4 -q -F -E nodiscard", nullptr, 16 << 20, "ext4",
     WholeBecause::LargerThanPartition, false},
    {"NtfsBitmapRecordBroken", 32 << 20, "mkntfs -q -F -f", BreakNtfsBitmapRecord, 0, "ntfs",
     WholeBecause::Unreadable, true},
    {"NtfsDirty", 32 << 20, "mkntfs -q -F -f", MarkNtfsDirty, 0, "ntfs",
     WholeBecause::NeedsRecovery, false},
    {"NtfsHibernated", 32 << 20, "mkntfs -q -F -f", HibernateNtfs, 0, "ntfs",
     WholeBecause::NeedsRecovery, false},
    // As Linux marks a volume mounted for writing, and as Windows marks one
    // not shut down cleanly (the clean bit of the table's second entry).
    {"FatMountedForWriting", 32 << 20, "mkfs.fat -F 16",
     [](const fs::path& image) { WriteBytes(image, 0x25, std::string(1, '\x01')); }, 0, "vfat",
     WholeBecause::NeedsRecovery, false},
    {"FatNotShutDownCleanly", 32 << 20, "mkfs.fat -F 32",
     [](const fs::path& image) {
         const std::vector<uint8_t> reserved = ReadBytes(image, 14, 2);
         const uint64_t table = (reserved[0] | reserved[1] << 8) * 512ull;
         WriteBytes(image, table + 7, std::string(1, '\x07')); // bit 27 of entry 1 cleared
     },
     0, "vfat", WholeBecause::NeedsRecovery, false},
    {"FatCutShort", 32 << 20, "mkfs.fat -F 16", nullptr, 16 << 20, "vfat",
     WholeBecause::LargerThanPartition, false},
    {"FatCutBeforeItsData", 32 << 20, "mkfs.fat -F 16", nullptr, 8 << 10, "vfat",
     WholeBecause::Unreadable, true},
    {"SwapHoldingHibernation", 8 << 20, "mkswap",
     [](const fs::path& image) { WriteBytes(image, 4096 - 10, "S1SUSPEND"); }, 0, "swsuspend",
     WholeBecause::UnknownFileSystem, false},
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedVolume : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedVolume, IsCopiedWholeWithItsReason) {
    const Damage& c = GetParam();
    testsupport::TempDir dir;
    const fs::path image = dir / "volume.img";
    WriteRandomFile(image, c.size);
    RunOn(c.format, image);
    if (c.damage)
        c.damage(image);
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<fsmap::VolumeMap> maps = MapFile(image, c.mappedSize ? c.mappedSize : c.size);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].fileSystem, c.fileSystem);
    EXPECT_EQ(maps[0].whole, c.whole) << maps[0].detail;
    EXPECT_TRUE(maps[0].unused.empty());
    EXPECT_EQ(!maps[0].detail.empty(), c.libraryWords) << maps[0].detail;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedVolume, ::testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
