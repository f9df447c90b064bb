/*
 * Lists a source's partitions with a libblkid probe that looks only for partition tables. Each
 * non-extended entry becomes a byte-based Slot. An entry with no size, a negative start or a start
 * at or past the source's end is dropped, and a longer one is cut at that end. The slots are then
 * sorted by offset, and every pair that shares bytes is flagged overlapping.
 */
#include "PartitionWalk.h"

#include <algorithm>
#include <blkid/blkid.h>
#include <memory>

namespace fsmap {

namespace {

struct ProbeFree {
    void operator()(blkid_probe probe) const { blkid_free_probe(probe); }
};
using Probe = std::unique_ptr<std::remove_pointer_t<blkid_probe>, ProbeFree>;

constexpr uint64_t kSector = 512;

std::optional<Slot> SlotOf(blkid_partition partition, uint64_t sourceSize) {
    const auto start = blkid_partition_get_start(partition);
    const auto sectors = blkid_partition_get_size(partition);
    if (start < 0 || sectors <= 0)
        return std::nullopt;
    // libblkid gives starts and sizes in 512-byte sectors. With start 2048 and 1000 sectors on a
    // 1,500,000-byte source, the offset is 1,048,576 and the 512,000-byte size is cut to the
    // 451,424 bytes left.
    const uint64_t offset = static_cast<uint64_t>(start) * kSector;
    if (offset >= sourceSize)
        return std::nullopt;
    const uint64_t size = static_cast<uint64_t>(sectors) * kSector;
    return Slot{blkid_partition_get_partno(partition), offset, std::min(size, sourceSize - offset),
                false};
}

void MarkOverlaps(std::vector<Slot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            Slot& a = slots[i];
            Slot& b = slots[j];
            // The ranges are half-open, so slots that merely touch, one ending where the next
            // starts, are not marked overlapping.
            if (a.offset < b.offset + b.size && b.offset < a.offset + a.size)
                a.overlapping = b.overlapping = true;
        }
}

} // namespace

std::optional<std::vector<Slot>> ReadPartitionTable(int fd, uint64_t size) {
    const Probe probe(blkid_new_probe());
    if (!probe || blkid_probe_set_device(probe.get(), fd, 0, static_cast<blkid_loff_t>(size)) != 0)
        return std::nullopt;
    blkid_probe_enable_superblocks(probe.get(), 0);
    blkid_probe_enable_partitions(probe.get(), 1);
    blkid_partlist list = blkid_probe_get_partitions(probe.get());
    if (!list || !blkid_partlist_get_table(list))
        return std::nullopt;

    std::vector<Slot> slots;
    const int count = blkid_partlist_numof_partitions(list);
    for (int i = 0; i < count; ++i) {
        blkid_partition partition = blkid_partlist_get_partition(list, i);
        if (!partition || blkid_partition_is_extended(partition))
            continue;
        if (const auto slot = SlotOf(partition, size))
            slots.push_back(*slot);
    }
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
    MarkOverlaps(slots);
    return slots;
}

} // namespace fsmap
