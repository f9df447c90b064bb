/*
 * Identifies the file system in one slot with a libblkid probe limited to that slot's offset and
 * size, with partition probing off and only the superblock type asked for. A failed setup, no
 * match or a missing TYPE gives an empty Probed. The safe probe's -2 sets ambiguous and its -1
 * error sets unreadable.
 */
#include "FileSystemProbe.h"

#include <blkid/blkid.h>
#include <memory>

namespace fsmap {

namespace {

struct ProbeFree {
    void operator()(blkid_probe probe) const { blkid_free_probe(probe); }
};

} // namespace

Probed ProbeFileSystem(int fd, uint64_t offset, uint64_t size) {
    const std::unique_ptr<std::remove_pointer_t<blkid_probe>, ProbeFree> probe(blkid_new_probe());
    if (!probe || blkid_probe_set_device(probe.get(), fd, static_cast<blkid_loff_t>(offset),
                                         static_cast<blkid_loff_t>(size)) != 0)
        return {};
    blkid_probe_enable_partitions(probe.get(), 0);
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_TYPE);
    const int found = blkid_do_safeprobe(probe.get());
    if (found == -2)
        return {{}, true, false};
    if (found == -1)
        return {{}, false, true};
    const char* type = nullptr;
    if (found != 0 || blkid_probe_lookup_value(probe.get(), "TYPE", &type, nullptr) != 0 || !type)
        return {};
    return {type, false, false};
}

} // namespace fsmap
