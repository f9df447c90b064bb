// clone --used-only: a disk of the test's own, filled with random bytes
// before it was partitioned and formatted without discard, with FAT32,
// ext4, NTFS, a swap area, a gap and a partition of no file system. Only
// what the file systems use is read; the image restores onto a disk full
// of 0xFF into file systems that check clean and hold every file.
#include "CliRunner.h"
#include "Command.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace clitest;
using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::RunCommand;
namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kDiskSize = 96 * kMiB;
constexpr const char* kBasicData = "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7";
// Partitions in sectors of 512 bytes: FAT32, ext4, NTFS, swap, 2 MiB
// unpartitioned, then one of random bytes.
struct Slot {
    int number;
    uint64_t start, sectors;
};
constexpr Slot kFat{1, 2048, 81920}, kExt4{2, 83968, 49152}, kNtfs{3, 133120, 32768},
    kSwap{4, 165888, 8192}, kUnknown{5, 178176, 8192};
constexpr uint64_t kGapStart = 174080, kGapSectors = 4096;
// What a deleted file held: it must not reach the image.
const std::string kDeletedLine = "This line was in a deleted file; an image must not hold it.\n";

std::string Layout() {
    std::string layout = "label: gpt\n";
    const auto line = [&](Slot slot, const std::string& type) {
        layout += "start=" + std::to_string(slot.start) + ", size=" + std::to_string(slot.sectors) +
                  ", type=" + type + "\n";
    };
    line(kFat, kBasicData);
    line(kExt4, "L");
    line(kNtfs, kBasicData);
    line(kSwap, "S");
    line(kUnknown, "L");
    return layout;
}

std::string ReadBytes(const std::string& path, uint64_t offset, uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string Sha256(const fs::path& file) {
    return MustRun("sha256sum " + Quote(file.string())).substr(0, 64);
}

// A disk of random bytes with the layout above, formatted without discard,
// its files written, one of them deleted. Every file's SHA-256 is kept by
// its path inside its partition.
class SourceDisk {
  public:
    explicit SourceDisk(const fs::path& folder) {
        const fs::path backing = folder / "source.bin";
        MustRun("head -c " + std::to_string(kDiskSize) + " /dev/urandom >" +
                Quote(backing.string()));
        m_disk = std::make_unique<LoopDisk>(backing, kDiskSize, Layout());
        MustRun("mkfs.fat -F 32 -s 1 " + Quote(Node(kFat)) + " >/dev/null");
        MustRun("mkfs.ext4 -q -F -b 4096 -E nodiscard " + Quote(Node(kExt4)));
        MustRun("mkntfs -q -F -f " + Quote(Node(kNtfs)));
        MustRun("mkswap " + Quote(Node(kSwap)) + " >/dev/null");
        Fill(folder, kFat, "vfat");
        Fill(folder, kExt4, "ext4");
        Fill(folder, kNtfs, "ntfs-3g");
    }

    const std::string& Device() const { return m_disk->Device(); }
    std::string Node(Slot slot) const { return m_disk->Partition(slot.number); }
    const fs::path& Backing() const { return m_disk->BackingFile(); }
    const std::map<std::string, std::string>& Files() const { return m_files; }

  private:
    // Files go in through a mount, or for FAT, which the kernel may lack,
    // through mtools.
    void Fill(const fs::path& folder, Slot slot, const std::string& type) {
        const fs::path staging = folder / "staging";
        fs::create_directories(staging / "folder");
        for (const auto& [name, size] :
             {std::pair{"small.bin", 7000}, {"big.bin", 3 << 20}, {"folder/inner.bin", 300000}}) {
            MustRun("head -c " + std::to_string(size) + " /dev/urandom >" +
                    Quote((staging / name).string()));
            m_files[std::to_string(slot.number) + "/" + name] = Sha256(staging / name);
        }
        std::string deleted;
        while (deleted.size() < kMiB)
            deleted += kDeletedLine;
        std::ofstream(staging / "deleted.txt", std::ios::binary) << deleted;
        if (type == "vfat") {
            const std::string tool = "MTOOLS_SKIP_CHECK=1 ";
            const std::string on = " -i " + Quote(Node(slot)) + " ";
            MustRun(tool + "mmd" + on + "::folder");
            for (const char* name : {"small.bin", "big.bin", "folder/inner.bin", "deleted.txt"})
                MustRun(tool + "mcopy" + on + Quote((staging / name).string()) + " ::" + name);
            MustRun(tool + "mdel" + on + "::deleted.txt");
        } else {
            const fs::path mountPoint = folder / "mnt";
            fs::create_directories(mountPoint);
            MustRun("mount -t " + type + " " + Quote(Node(slot)) + " " +
                    Quote(mountPoint.string()));
            MustRun("cp -r " + Quote(staging.string()) + "/. " + Quote(mountPoint.string()) +
                    " && sync && rm " + Quote((mountPoint / "deleted.txt").string()) +
                    " && sync; umount " + Quote(mountPoint.string()));
        }
        fs::remove_all(staging);
    }

    std::unique_ptr<LoopDisk> m_disk;
    std::map<std::string, std::string> m_files;
};

class CliUsedOnly : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!testsupport::LoopDevicesUnavailable().empty())
            return;
        s_dir = std::make_unique<testsupport::TempDir>();
        s_source = std::make_unique<SourceDisk>(s_dir->Path());
    }
    static void TearDownTestSuite() {
        s_source.reset();
        s_dir.reset();
    }
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    static QJsonObject Partition(const QJsonObject& result, Slot slot) {
        for (const QJsonValue value : result["partitions"].toArray()) {
            if (value["number"].toInt() == slot.number)
                return value.toObject();
        }
        return {};
    }
    static bool SameRange(const std::string& a, const std::string& b, uint64_t start,
                          uint64_t sectors) {
        return ReadBytes(a, start * 512, sectors * 512) == ReadBytes(b, start * 512, sectors * 512);
    }

    testsupport::TempDir m_dir;
    static inline std::unique_ptr<testsupport::TempDir> s_dir;
    static inline std::unique_ptr<SourceDisk> s_source;
};

TEST_F(CliUsedOnly, ImageRestoresIntoCleanFileSystemsHoldingEveryFile) {
    const std::string image = (m_dir.Path() / "disk.img").string();
    const std::string source = s_source->Backing().string();
    ASSERT_NE(ReadBytes(source, 0, kDiskSize).find(kDeletedLine), std::string::npos)
        << "the deleted file's bytes must be on the source for the test to tell";

    const CliRun clone = RunCli(
        {"clone", Q(s_source->Device()), Q(image), "--used-only", "--verify", "--yes", "--json"});

    ASSERT_EQ(clone.status, 0) << clone.err;
    const QJsonObject result = clone.Result();
    EXPECT_TRUE(result["usedOnly"].toBool());
    EXPECT_EQ(result["verify"]["status"].toString(), "identical");
    EXPECT_EQ(result["verify"]["sha256"].toString().toStdString(), Sha256(image));
    EXPECT_EQ(result["bytesWritten"].toInteger(), static_cast<qint64>(kDiskSize));
    uint64_t used = kDiskSize;
    for (const auto& [slot, type] :
         {std::pair{kFat, "vfat"}, {kExt4, "ext4"}, {kNtfs, "ntfs"}, {kSwap, "swap"}}) {
        const QJsonObject partition = Partition(result, slot);
        EXPECT_EQ(partition["fileSystem"].toString(), type);
        EXPECT_FALSE(partition.contains("copiedWhole"))
            << partition["reason"].toString().toStdString();
        EXPECT_EQ(partition["offset"].toInteger(), static_cast<qint64>(slot.start * 512));
        EXPECT_EQ(partition["usedBytes"].toInteger() + partition["skippedBytes"].toInteger(),
                  static_cast<qint64>(slot.sectors * 512));
        EXPECT_GT(partition["skippedBytes"].toInteger(), partition["size"].toInteger() / 4) << type;
        used -= static_cast<uint64_t>(partition["skippedBytes"].toInteger());
    }
    EXPECT_EQ(Partition(result, kUnknown)["copiedWhole"].toString(), "noFileSystem");
    // What was not read is a hole: the image takes about what was read.
    struct stat st {};
    ASSERT_EQ(::stat(image.c_str(), &st), 0);
    EXPECT_LE(static_cast<uint64_t>(st.st_blocks) * 512, used + used / 20);
    EXPECT_EQ(ReadBytes(image, 0, kDiskSize).find(kDeletedLine), std::string::npos);
    EXPECT_TRUE(SameRange(image, source, 0, kFat.start)) << "the table";
    EXPECT_TRUE(SameRange(image, source, kGapStart, kGapSectors)) << "the gap";
    EXPECT_TRUE(SameRange(image, source, kUnknown.start, kUnknown.sectors)) << "no file system";

    // Restored onto a disk full of 0xFF: the skipped areas become zeros.
    const fs::path targetFile = m_dir.Path() / "target.bin";
    MustRun("head -c " + std::to_string(kDiskSize) + " /dev/zero | tr '\\0' '\\377' >" +
            Quote(targetFile.string()));
    LoopDisk target(targetFile, "");
    const CliRun restore = RunCli({"restore", Q(image), Q(target.Device()), "--yes"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    // The nodes of the partitions it now has.
    RunCommand("partx -a " + Quote(target.Device()));
    const auto node = [&](Slot slot) { return target.Partition(slot.number); };
    EXPECT_EQ(RunCommand("fsck.fat -n " + Quote(node(kFat))).exitCode, 0);
    EXPECT_EQ(RunCommand("e2fsck -fn " + Quote(node(kExt4))).exitCode, 0);
    EXPECT_EQ(RunCommand("ntfsfix -n " + Quote(node(kNtfs))).exitCode, 0);
    const fs::path mountPoint = m_dir.Path() / "restored";
    fs::create_directories(mountPoint);
    for (const auto& [slot, type] : {std::pair{kExt4, "ext4"}, {kNtfs, "ntfs-3g"}}) {
        MustRun("mount -o ro -t " + std::string(type) + " " + Quote(node(slot)) + " " +
                Quote(mountPoint.string()));
        for (const auto& [name, sha256] : s_source->Files()) {
            if (name.rfind(std::to_string(slot.number) + "/", 0) == 0) {
                EXPECT_EQ(Sha256(mountPoint / name.substr(2)), sha256) << name;
            }
        }
        MustRun("umount " + Quote(mountPoint.string()));
    }
    for (const auto& [name, sha256] : s_source->Files()) {
        if (name.rfind(std::to_string(kFat.number) + "/", 0) != 0)
            continue;
        const fs::path out = m_dir.Path() / "fat-file";
        MustRun("MTOOLS_SKIP_CHECK=1 mcopy -n -i " + Quote(node(kFat)) + " ::" + name.substr(2) +
                " " + Quote(out.string()));
        EXPECT_EQ(Sha256(out), sha256) << name;
    }
    EXPECT_TRUE(SameRange(target.Device(), source, kUnknown.start, kUnknown.sectors));
}

// Without the option the image is the disk, byte for byte, as always.
TEST_F(CliUsedOnly, WithoutTheOptionEveryByteIsCopied) {
    const std::string image = (m_dir.Path() / "disk.img").string();

    const CliRun clone = RunCli({"clone", Q(s_source->Device()), Q(image), "--yes", "--json"});

    ASSERT_EQ(clone.status, 0) << clone.err;
    EXPECT_FALSE(clone.Result()["usedOnly"].toBool());
    EXPECT_FALSE(clone.Result().contains("partitions"));
    EXPECT_TRUE(SameRange(image, s_source->Backing().string(), 0, kDiskSize / 512));
}

// A compressed image holds the skipped areas as zeros: it decompresses to
// the raw image of the same clone.
TEST_F(CliUsedOnly, ACompressedImageHoldsTheSkippedAreasAsZeros) {
    const std::string raw = (m_dir.Path() / "disk.img").string();
    const std::string packed = (m_dir.Path() / "disk.img.zst").string();
    ASSERT_EQ(RunCli({"clone", Q(s_source->Device()), Q(raw), "--used-only", "--yes"}).status, 0);

    const CliRun clone =
        RunCli({"clone", Q(s_source->Device()), Q(packed), "--used-only", "--yes"});

    ASSERT_EQ(clone.status, 0) << clone.err;
    const std::string unpacked = (m_dir.Path() / "unpacked.img").string();
    MustRun("zstd -q -d -c " + Quote(packed) + " >" + Quote(unpacked));
    EXPECT_TRUE(testsupport::SameContent(unpacked, raw));
}

// A file system mounted for writing may take what its map calls free while
// it is read: it is read whole, and the others are still mapped.
TEST_F(CliUsedOnly, AFileSystemMountedForWritingIsReadWhole) {
    const fs::path mountPoint = m_dir.Path() / "mounted";
    fs::create_directories(mountPoint);
    MustRun("ntfs-3g " + Quote(s_source->Node(kNtfs)) + " " + Quote(mountPoint.string()));
    const std::string image = (m_dir.Path() / "disk.img").string();

    const CliRun clone =
        RunCli({"clone", Q(s_source->Device()), Q(image), "--used-only", "--yes", "--json"});

    RunCommand("umount " + Quote(mountPoint.string()));
    ASSERT_EQ(clone.status, 0) << clone.err;
    const QJsonObject ntfs = Partition(clone.Result(), kNtfs);
    EXPECT_EQ(ntfs["copiedWhole"].toString(), "mountedWritable");
    EXPECT_EQ(ntfs["skippedBytes"].toInteger(), 0);
    EXPECT_FALSE(Partition(clone.Result(), kExt4).contains("copiedWhole"));
}

// A file system whose map cannot be read is copied whole, and the output
// says so: an ext4 whose group descriptors are overwritten, an NTFS whose
// bitmap's record is broken.
TEST_F(CliUsedOnly, FileSystemsWhoseMapsCannotBeReadAreCopiedWhole) {
    const fs::path copy = m_dir.Path() / "damaged.bin";
    MustRun("cp --sparse=never " + Quote(s_source->Backing().string()) + " " +
            Quote(copy.string()));
    const auto overwrite = [&](uint64_t offset, uint64_t size) {
        MustRun("head -c " + std::to_string(size) +
                " /dev/zero | tr '\\0' '\\377' | dd of=" + Quote(copy.string()) +
                " bs=1 seek=" + std::to_string(offset) + " conv=notrunc status=none");
    };
    overwrite(kExt4.start * 512 + 4096, 4096); // the group descriptors
    // The NTFS's $Bitmap record: the sixth of the MFT, whose cluster the
    // boot sector gives.
    const std::string boot = ReadBytes(copy.string(), kNtfs.start * 512, 512);
    const auto field = [&](size_t at, size_t size) {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(boot[at + i])) << (8 * i);
        return value;
    };
    const uint64_t clusterSize = field(11, 2) * field(13, 1);
    overwrite(kNtfs.start * 512 + field(48, 8) * clusterSize + 6 * 1024, 1024);
    LoopDisk damaged(copy, "");
    MustRun("partx -a " + Quote(damaged.Device()));
    const std::string image = (m_dir.Path() / "disk.img").string();

    const CliRun clone = RunCli({"clone", Q(damaged.Device()), Q(image), "--used-only", "--yes"});

    ASSERT_EQ(clone.status, 0) << clone.err;
    const QStringList lines = clone.out.split(u'\n');
    EXPECT_TRUE(lines.contains("Only the used areas of known file systems: on; what they leave "
                               "unused is not read and is zeros in the image."))
        << clone.out;
    for (const Slot slot : {kExt4, kNtfs}) {
        const QString prefix = QStringLiteral("Partition %1 (").arg(slot.number);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.startsWith(prefix); });
        ASSERT_NE(line, lines.end()) << clone.out;
        EXPECT_TRUE(line->contains("): copied whole: its file system's map could not be read ("))
            << *line;
        EXPECT_TRUE(SameRange(image, copy.string(), slot.start, slot.sectors)) << slot.number;
    }
    // A mapped partition's line: its file system and size, used and skipped.
    EXPECT_GE(
        lines.indexOf(QRegularExpression(
            R"(Partition 1 \(vfat, 40\.00 MB\): \d+\.\d\d [KM]B used, \d+\.\d\d MB skipped\.)")),
        0)
        << clone.out;
}

} // namespace
