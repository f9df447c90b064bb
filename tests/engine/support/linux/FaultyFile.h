// A file on a FUSE file system of the test's own whose reads fail in given
// stretches, each failing read taking the given delay. Mounted on
// construction, unmounted on every exit. Its folder "locked" cannot be
// opened, by anyone.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport {

class FaultyFile {
  public:
    using Stretch = std::pair<uint64_t, uint64_t>; // [begin, end)

    FaultyFile(const std::filesystem::path& mountPoint, uint64_t size,
               const std::vector<Stretch>& unreadable,
               std::chrono::microseconds failingReadDelay = std::chrono::microseconds(0),
               std::chrono::microseconds dieAfter = std::chrono::microseconds(0));
    // The file holds `content`'s bytes instead of the test pattern.
    FaultyFile(const std::filesystem::path& mountPoint, const std::filesystem::path& content,
               const std::vector<Stretch>& unreadable);
    ~FaultyFile();
    FaultyFile(const FaultyFile&) = delete;
    FaultyFile& operator=(const FaultyFile&) = delete;

    // Empty when mounted, else why not.
    const std::string& Failure() const { return m_failure; }
    std::filesystem::path File() const { return m_mountPoint / "disk.img"; }
    // Reads of the file that failed since it was mounted.
    uint64_t FailedReads() const;
    std::filesystem::path MountPoint() const { return m_mountPoint; }
    // Stops the file system's program: every call that reaches it waits,
    // as on a stalled network or FUSE mount, until Resume.
    void Stall();
    void Resume();
    // Ends the file system's program, as when the medium behind it is gone:
    // later calls fail with ENOTCONN.
    void Kill();
    // Every later read of the file fails, as when a disk stops answering.
    void FailEveryRead();
    // Every read from `dieAfter` (given when mounting) on fails.
    void StartDying();
    // How often each 512-byte sector of the file has been read well since
    // it was mounted (at most 255).
    std::vector<uint8_t> ReadCounts() const;

  private:
    void Mount(uint64_t size, const std::vector<Stretch>& unreadable,
               std::chrono::microseconds failingReadDelay, std::chrono::microseconds dieAfter,
               const std::filesystem::path& content);

    std::filesystem::path m_mountPoint;
    pid_t m_pid = -1;
    bool m_stalled = false;
    std::string m_failure;
};

// Empty when FUSE can be used here, else the reason to skip.
std::string FuseUnavailable();

} // namespace testsupport
