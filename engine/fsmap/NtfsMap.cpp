#include "NtfsMap.h"

#include "AreaList.h"
#include "ClearBitRuns.h"
#include "NtfsDevice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace fsmap {

namespace {

struct Unmount {
    void operator()(ntfs_volume* volume) const { ntfs_umount(volume, FALSE); }
};
using Volume = std::unique_ptr<ntfs_volume, Unmount>;

// The library logs to stderr by default; its failures reach the caller as errno.
void SilenceLibrary() {
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        ntfs_log_set_handler(ntfs_log_handler_null);
        ntfs_log_clear_levels(~0u);
    });
}

// Mounted read-only on our device; the volume owns the device from then on.
Volume Mount(NtfsPartition& partition, int& error) {
    ntfs_device* device =
        ntfs_device_alloc("partition", 0, ReadOnlyPartitionOperations(), &partition);
    if (!device) {
        error = errno;
        return nullptr;
    }
    ntfs_volume* volume = ntfs_device_mount(device, NTFS_MNT_RDONLY);
    // A failed mount closes the device but leaves it to us to free.
    if (!volume) {
        error = errno;
        ntfs_device_free(device);
    }
    return Volume(volume);
}

constexpr uint64_t kChunk = 1 << 20;

// Bit i of the bitmap is cluster i.
bool CollectFreeRuns(ntfs_volume* volume, const Extent& partition, AreaList& areas) {
    const auto clusters = static_cast<uint64_t>(volume->nr_clusters);
    std::vector<uint8_t> chunk(kChunk);
    ClearBitRuns runs(clusters);
    for (uint64_t first = 0; first < clusters; first += kChunk * 8) {
        const s64 bytes = static_cast<s64>(std::min<uint64_t>(kChunk, (clusters - first + 7) / 8));
        if (ntfs_attr_pread(volume->lcnbmp_na, static_cast<s64>(first / 8), bytes, chunk.data()) !=
            bytes)
            return false;
        runs.Feed(chunk.data(), first, static_cast<uint64_t>(bytes));
    }
    for (const BitRun& run : runs.Finish())
        areas.Add(partition.offset + run.first * volume->cluster_size,
                  partition.offset + run.end * volume->cluster_size);
    return true;
}

// Windows left the volume in use: hibernated (also by its fast startup),
// or with a journal it has not played back. Its bitmap may then not be
// what Windows goes on with when it resumes or replays.
bool LeftInUse(ntfs_volume* volume) {
    if (ntfs_volume_check_hiberfile(volume, 0) != 0)
        return true;
    ntfs_inode* logFile = ntfs_inode_open(volume, FILE_LogFile);
    if (!logFile)
        return true;
    ntfs_attr* journal = ntfs_attr_open(logFile, AT_DATA, AT_UNNAMED, 0);
    RESTART_PAGE_HEADER* restart = nullptr;
    const bool clean =
        journal && ntfs_check_logfile(journal, &restart) && ntfs_is_logfile_clean(journal, restart);
    free(restart);
    if (journal)
        ntfs_attr_close(journal);
    ntfs_inode_close(logFile);
    return !clean;
}

std::string ErrorText(int error) {
    return error ? std::strerror(error) : "unknown error";
}

} // namespace

MapResult MapNtfs(const Extent& extent) {
    SilenceLibrary();
    NtfsPartition partition{extent, 0};
    int error = 0;
    const Volume volume = Mount(partition, error);
    if (!volume)
        return CopyWhole(WholeBecause::Unreadable, ErrorText(error));
    if ((volume->flags & VOLUME_IS_DIRTY) || LeftInUse(volume.get()))
        return CopyWhole(WholeBecause::NeedsRecovery);
    if (static_cast<uint64_t>(volume->nr_clusters) * volume->cluster_size > extent.size)
        return CopyWhole(WholeBecause::LargerThanPartition);
    AreaList areas(extent.offset, extent.End());
    errno = 0;
    if (!CollectFreeRuns(volume.get(), extent, areas))
        return CopyWhole(WholeBecause::Unreadable, ErrorText(errno ? errno : EIO));
    return {WholeBecause::Nothing, {}, areas.Take()};
}

} // namespace fsmap
