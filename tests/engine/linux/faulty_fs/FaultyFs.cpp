// A FUSE file system with one file, disk.img, whose reads fail with EIO
// where they touch an unreadable stretch. Reads are direct: a read that
// begins before a stretch returns the bytes before it, as a short read, and
// the next read fails at the stretch, as a failing medium behind FUSE does.
// A failing read takes FAULTY_DELAY_US microseconds, as on a medium that
// tries hard before it gives up; the file failed_reads tells how many
// reads have failed so far. SIGUSR1 makes every later read of disk.img
// fail, as when a disk's controller gives up; SIGUSR2 makes that happen
// FAULTY_DIE_AFTER_US microseconds later. The file read_counts holds one
// byte per 512-byte sector of disk.img: how often the sector was read
// well (at most 255). The folder locked is listed but cannot be opened
// (EACCES), as a folder that even root may not read. With FAULTY_CONTENT,
// disk.img holds that file's bytes (as far as FAULTY_SIZE) instead of the
// test pattern, so that a given image can lie on failing storage.
//
//   FAULTY_SIZE=<bytes> FAULTY_BAD=<begin>-<end>,... FAULTY_DELAY_US=<us>
//   FAULTY_DIE_AFTER_US=<us> [FAULTY_CONTENT=<file>] faulty_fs <mountpoint> -f
#define FUSE_USE_VERSION 35

#include "TempDir.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kFileName = "/disk.img";
constexpr const char* kCountName = "/failed_reads";
constexpr const char* kLockedName = "/locked";
constexpr const char* kReadCountsName = "/read_counts";
constexpr uint64_t kSector = 512;
constexpr size_t kCountSize = 20; // digits of any 64-bit count, right-aligned

struct Stretch {
    uint64_t begin, end;
};

uint64_t fileSize = 0;
std::vector<Stretch> unreadable;
std::chrono::microseconds failingReadDelay{0};
std::atomic<uint64_t> failedReads{0};
volatile sig_atomic_t everyReadFails = 0;
std::chrono::microseconds dieAfter{0};
std::atomic<int64_t> deathAt{INT64_MAX}; // steady-clock microseconds
std::vector<std::atomic<uint8_t>>* readCounts = nullptr;
int contentFd = -1; // the file whose bytes disk.img holds; -1: the test pattern

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t SectorCount() {
    return (fileSize + kSector - 1) / kSector;
}

void ReadConfig() {
    const char* size = std::getenv("FAULTY_SIZE");
    fileSize = size ? std::strtoull(size, nullptr, 10) : 0;
    std::istringstream bad(std::getenv("FAULTY_BAD") ? std::getenv("FAULTY_BAD") : "");
    std::string item;
    while (std::getline(bad, item, ',')) {
        const auto dash = item.find('-');
        if (dash != std::string::npos)
            unreadable.push_back(
                {std::stoull(item.substr(0, dash)), std::stoull(item.substr(dash + 1))});
    }
    const char* delay = std::getenv("FAULTY_DELAY_US");
    failingReadDelay = std::chrono::microseconds(delay ? std::strtoull(delay, nullptr, 10) : 0);
    const char* die = std::getenv("FAULTY_DIE_AFTER_US");
    dieAfter = std::chrono::microseconds(die ? std::strtoull(die, nullptr, 10) : 0);
    readCounts = new std::vector<std::atomic<uint8_t>>(SectorCount());
    if (const char* content = std::getenv("FAULTY_CONTENT"); content && *content)
        contentFd = ::open(content, O_RDONLY | O_CLOEXEC);
}

// The bytes of disk.img in [begin, end).
void FillContent(char* buffer, uint64_t begin, uint64_t end) {
    if (contentFd >= 0) {
        const ssize_t got = ::pread(contentFd, buffer, end - begin, static_cast<off_t>(begin));
        const size_t read = got > 0 ? static_cast<size_t>(got) : 0;
        std::memset(buffer + read, 0, (end - begin) - read);
        return;
    }
    for (uint64_t i = begin; i < end; ++i)
        buffer[i - begin] = static_cast<char>(testsupport::PatternByte(i));
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, kReadCountsName) == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(SectorCount());
        return 0;
    }
    if (std::strcmp(path, "/") == 0 || std::strcmp(path, kLockedName) == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    const bool isCount = std::strcmp(path, kCountName) == 0;
    if (!isCount && std::strcmp(path, kFileName) != 0)
        return -ENOENT;
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = static_cast<off_t>(isCount ? kCountSize : fileSize);
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kFileName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kCountName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kLockedName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kReadCountsName + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int OpenDir(const char* path, fuse_file_info*) {
    return std::strcmp(path, kLockedName) == 0 ? -EACCES : 0;
}

int Open(const char* path, fuse_file_info* fi) {
    if (std::strcmp(path, kFileName) != 0 && std::strcmp(path, kCountName) != 0 &&
        std::strcmp(path, kReadCountsName) != 0)
        return -ENOENT;
    fi->direct_io = 1;
    return 0;
}

int ReadCount(char* buffer, size_t size, off_t offset) {
    char text[kCountSize + 1];
    std::snprintf(text, sizeof text, "%20llu", static_cast<unsigned long long>(failedReads.load()));
    const auto begin = std::min<size_t>(static_cast<size_t>(offset), kCountSize);
    const size_t n = std::min(size, kCountSize - begin);
    std::memcpy(buffer, text + begin, n);
    return static_cast<int>(n);
}

int ReadReadCounts(char* buffer, size_t size, off_t offset) {
    const auto begin = std::min<uint64_t>(static_cast<uint64_t>(offset), SectorCount());
    const auto n = static_cast<size_t>(std::min<uint64_t>(size, SectorCount() - begin));
    for (size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char>((*readCounts)[begin + i].load());
    return static_cast<int>(n);
}

void CountGoodRead(uint64_t begin, uint64_t end) {
    for (uint64_t sector = begin / kSector; sector < (end + kSector - 1) / kSector; ++sector) {
        auto& count = (*readCounts)[sector];
        uint8_t now = count.load();
        while (now < 255 && !count.compare_exchange_weak(now, static_cast<uint8_t>(now + 1))) {
        }
    }
}

int Fail() {
    std::this_thread::sleep_for(failingReadDelay);
    ++failedReads;
    return -EIO;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (std::strcmp(path, kCountName) == 0)
        return ReadCount(buffer, size, offset);
    if (std::strcmp(path, kReadCountsName) == 0)
        return ReadReadCounts(buffer, size, offset);
    const auto begin = static_cast<uint64_t>(offset);
    if (begin >= fileSize)
        return 0;
    uint64_t end = std::min<uint64_t>(begin + size, fileSize);
    if (everyReadFails || NowMicros() >= deathAt.load())
        return Fail();
    for (const Stretch& s : unreadable) {
        if (begin >= s.begin && begin < s.end)
            return Fail();
        if (s.begin > begin && s.begin < end)
            end = s.begin;
    }
    FillContent(buffer, begin, end);
    CountGoodRead(begin, end);
    return static_cast<int>(end - begin);
}

} // namespace

int main(int argc, char* argv[]) {
    ReadConfig();
    struct sigaction failAll {};
    failAll.sa_handler = [](int) { everyReadFails = 1; };
    sigaction(SIGUSR1, &failAll, nullptr);
    struct sigaction dieLater {};
    dieLater.sa_handler = [](int) { deathAt = NowMicros() + dieAfter.count(); };
    sigaction(SIGUSR2, &dieLater, nullptr);
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.opendir = OpenDir;
    operations.open = Open;
    operations.read = Read;
    return fuse_main(argc, argv, &operations, nullptr);
}
