// Zero areas on real destinations: a clone of a mostly empty disk leaves
// holes in its image file, a restore zeroes the disk's empty areas without
// sending zeros, and wherever holes cannot be kept (a file system without
// them, a pipe) or old bytes could show through (a larger file overwritten)
// the result is still exact.
#include "Command.h"
#include "JobRecorder.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kDiskSize = 16 * kMiB;

struct Island {
    uint64_t begin, end;
};
// Data among zeros: islands smaller than a block, across a block boundary,
// a whole megabyte, and the disk's last bytes.
const std::vector<Island> kIslands = {{0, 1000},
                                      {kMiB + 100, kMiB + 300},
                                      {5 * kMiB, 6 * kMiB},
                                      {9 * kMiB + 4095, 9 * kMiB + 4097},
                                      {kDiskSize - 10, kDiskSize}};

void WriteIslands(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.seekp(static_cast<std::streamoff>(kDiskSize - 1));
    out.put(0);
    for (const Island& island : kIslands) {
        out.seekp(static_cast<std::streamoff>(island.begin));
        for (uint64_t i = island.begin; i < island.end; ++i)
            out.put(static_cast<char>(PatternByte(i) | 1));
    }
}

uint64_t AllocatedBytes(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : UINT64_MAX;
}

class ZeroAreas : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        WriteIslands(m_dir / "islands.raw");
        m_source = std::make_unique<LoopDisk>(m_dir / "islands.raw", kDiskSize, "");
    }

    // Clones the source disk into `image` and checks the job's end.
    void Clone(const fs::path& image) {
        JobRecorder job;
        EXPECT_EQ(job.Run(fs::path(m_source->Device()), image), 1);
        EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u) << job.Text(JOBMSG_LOG_TEXT);
        EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kDiskSize);
    }

    TempDir m_dir;
    std::unique_ptr<LoopDisk> m_source;
};

TEST_F(ZeroAreas, CloneLeavesHolesAndReadsBackExact) {
    const fs::path image = m_dir / "image.img";

    Clone(image);

    EXPECT_TRUE(SameContent(image, m_dir / "islands.raw"));
    // The data's blocks, and nothing like the image's 16 MiB.
    EXPECT_LE(AllocatedBytes(image), 1 * kMiB + 64 * 1024);
}

TEST_F(ZeroAreas, RestoreOfASparseImageLeavesNoOldByteOnTheDisk) {
    const fs::path image = m_dir / "image.img";
    Clone(image);
    MustRun("head -c " + std::to_string(kDiskSize) + " /dev/zero | tr '\\0' '\\377' > " +
            Quote((m_dir / "target.raw").string()));
    LoopDisk target(m_dir / "target.raw", kDiskSize, "");
    JobRecorder job;

    EXPECT_EQ(job.Run(image, fs::path(target.Device())), 1);

    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u) << job.Text(JOBMSG_LOG_TEXT);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kDiskSize);
    EXPECT_TRUE(SameContent(target.Device(), m_dir / "islands.raw"));
}

TEST_F(ZeroAreas, ALargerFileOverwrittenKeepsNoOldByte) {
    const fs::path image = m_dir / "image.img";
    MustRun("head -c " + std::to_string(2 * kDiskSize) + " /dev/zero | tr '\\0' '\\377' > " +
            Quote(image.string()));

    Clone(image);

    EXPECT_EQ(fs::file_size(image), kDiskSize);
    EXPECT_TRUE(SameContent(image, m_dir / "islands.raw"));
}

TEST_F(ZeroAreas, AFileSystemWithoutHolesGetsEveryByte) {
    if (RunCommand("command -v mkfs.vfat").exitCode != 0)
        GTEST_SKIP() << "mkfs.vfat missing (package dosfstools)";
    if (RunCommand("grep -qw vfat /proc/filesystems || modprobe vfat 2>/dev/null").exitCode != 0)
        GTEST_SKIP() << "this kernel has no vfat file system";
    LoopDisk fatDisk(m_dir / "fat.raw", 32 * kMiB, "");
    MustRun("mkfs.vfat " + Quote(fatDisk.Device()) + " >/dev/null");
    fs::create_directories(m_dir / "fat");
    MustRun("mount " + Quote(fatDisk.Device()) + " " + Quote((m_dir / "fat").string()));
    struct Unmount {
        fs::path at;
        ~Unmount() { RunCommand("umount " + Quote(at.string())); }
    } unmount{m_dir / "fat"};

    Clone(m_dir / "fat" / "image.img");

    EXPECT_TRUE(SameContent(m_dir / "fat" / "image.img", m_dir / "islands.raw"));
}

TEST_F(ZeroAreas, APipeGetsEveryByte) {
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the job opens the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto clone = std::async(std::launch::async, [&] { Clone(fifo); });
    std::vector<uint8_t> received;
    std::vector<uint8_t> chunk(1 << 16);
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        ::poll(&ready, 1, 1000);
        const ssize_t n = ::read(reader, chunk.data(), chunk.size());
        if (n > 0)
            received.insert(received.end(), chunk.begin(), chunk.begin() + n);
        else if (n == 0 && clone.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            break;
    }
    ::close(reader);
    clone.get();

    EXPECT_EQ(received, ReadFileBytes(m_dir / "islands.raw"));
}

} // namespace
