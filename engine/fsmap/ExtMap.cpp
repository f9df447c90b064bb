#include "ExtMap.h"

#include "AreaList.h"

#include <ext2fs/ext2fs.h>
#include <memory>
#include <mutex>

// com_err declares its functions without C linkage for C++.
extern "C" {
#include <et/com_err.h>
}

namespace fsmap {

namespace {

struct Closer {
    void operator()(ext2_filsys fs) const { ext2fs_close_free(&fs); }
};
using FileSystem = std::unique_ptr<std::remove_pointer_t<ext2_filsys>, Closer>;

std::string ErrorText(errcode_t error) {
    // error_message knows libext2fs's codes only once its table is added.
    static std::once_flag added;
    std::call_once(added, [] { initialize_ext2_error_table(); });
    return error_message(error);
}

// Opened read-only through the descriptor, so that a source that is not a
// path (a deleted file, a device opened by the caller) works too.
errcode_t Open(const Extent& partition, FileSystem& fs) {
    const std::string path = "/proc/self/fd/" + std::to_string(partition.fd);
    const std::string options = "offset=" + std::to_string(partition.offset);
    ext2_filsys opened = nullptr;
    const errcode_t error = ext2fs_open2(path.c_str(), options.c_str(), EXT2_FLAG_64BITS, 0, 0,
                                         unix_io_manager, &opened);
    fs.reset(error ? nullptr : opened);
    return error;
}

// Why the bitmap cannot be trusted, or Nothing.
WholeBecause Untrusted(const ext2_filsys fs, uint64_t partitionSize) {
    ext2_super_block* super = fs->super;
    if (super->s_state & EXT2_ERROR_FS)
        return WholeBecause::Unreadable;
    // A journal to replay, or an ext2 that was not unmounted cleanly: the
    // bitmap on disk may miss blocks that are in use.
    if (ext2fs_has_feature_journal_needs_recovery(super) || !(super->s_state & EXT2_VALID_FS))
        return WholeBecause::NeedsRecovery;
    if (ext2fs_blocks_count(super) * fs->blocksize > partitionSize)
        return WholeBecause::LargerThanPartition;
    return WholeBecause::Nothing;
}

// The groups' own metadata are copied whatever the bitmap says: superblock
// and descriptor copies, bitmaps and inode tables. The descriptors were
// checked, so their locations lie inside the file system.
void KeepGroupMetadata(const ext2_filsys fs) {
    for (dgrp_t group = 0; group < fs->group_desc_count; ++group) {
        ext2fs_reserve_super_and_bgd(fs, group, fs->block_map);
        ext2fs_mark_block_bitmap2(fs->block_map, ext2fs_block_bitmap_loc(fs, group));
        ext2fs_mark_block_bitmap2(fs->block_map, ext2fs_inode_bitmap_loc(fs, group));
        ext2fs_mark_block_bitmap_range2(fs->block_map, ext2fs_inode_table_loc(fs, group),
                                        fs->inode_blocks_per_group);
    }
}

std::vector<Area> FreeRuns(const ext2_filsys fs, const Extent& partition) {
    AreaList areas(partition.offset, partition.End());
    const blk64_t last = ext2fs_blocks_count(fs->super) - 1;
    blk64_t block = fs->super->s_first_data_block;
    while (block <= last) {
        blk64_t freeStart = 0;
        if (ext2fs_find_first_zero_block_bitmap2(fs->block_map, block, last, &freeStart) != 0)
            break;
        blk64_t usedStart = last + 1;
        if (freeStart < last)
            ext2fs_find_first_set_block_bitmap2(fs->block_map, freeStart + 1, last, &usedStart);
        areas.Add(partition.offset + freeStart * fs->blocksize,
                  partition.offset + usedStart * fs->blocksize);
        block = usedStart + 1;
    }
    return areas.Take();
}

} // namespace

MapResult MapExt(const Extent& partition) {
    FileSystem fs;
    if (const errcode_t error = Open(partition, fs))
        return CopyWhole(WholeBecause::Unreadable, ErrorText(error));
    if (const WholeBecause why = Untrusted(fs.get(), partition.size); why != WholeBecause::Nothing)
        return CopyWhole(why, why == WholeBecause::Unreadable ? "the file system has errors" : "");
    // Group descriptors that point outside their groups, or fail their
    // checksums, would give a bitmap of anything.
    if (const errcode_t error = ext2fs_check_desc(fs.get()))
        return CopyWhole(WholeBecause::Unreadable, ErrorText(error));
    if (const errcode_t error = ext2fs_read_block_bitmap(fs.get()))
        return CopyWhole(WholeBecause::Unreadable, ErrorText(error));
    KeepGroupMetadata(fs.get());
    return {WholeBecause::Nothing, {}, FreeRuns(fs.get(), partition)};
}

} // namespace fsmap
