/*
 * Implements the callback table that libntfs-3g drives its device through, backed by the
 * NtfsPartition reached via d_private. Seek and Read move the partition's own position, while
 * PositionedRead leaves it alone. Every read is clamped to the partition and shifted by its offset
 * on the source descriptor. Writes fail with EROFS, and Stat and the size ioctl report the
 * partition's size, so the library sees a regular file of that length.
 */
#include "NtfsDevice.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

namespace fsmap {

namespace {

NtfsPartition& Of(ntfs_device* dev) {
    return *static_cast<NtfsPartition*>(dev->d_private);
}

// Only a read-only open is accepted; any write access fails with EROFS before the device is marked
// open.
int Open(ntfs_device* dev, int flags) {
    if ((flags & O_ACCMODE) != O_RDONLY) {
        errno = EROFS;
        return -1;
    }
    NDevSetOpen(dev);
    NDevSetReadOnly(dev);
    return 0;
}

int Close(ntfs_device* dev) {
    NDevClearOpen(dev);
    return 0;
}

s64 Seek(ntfs_device* dev, s64 offset, int whence) {
    NtfsPartition& partition = Of(dev);
    const s64 size = static_cast<s64>(partition.extent.size);
    // An unknown whence still yields a base here (the size), but it is rejected below before the
    // position changes. A resulting position below zero is refused too.
    const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? partition.position : size;
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    partition.position = base + offset;
    return partition.position;
}

// Reads within the partition only; a read from its end returns 0 as a file's does.
s64 ReadWithin(ntfs_device* dev, void* buffer, s64 count, s64 position) {
    const NtfsPartition& partition = Of(dev);
    const s64 size = static_cast<s64>(partition.extent.size);
    if (count < 0 || position < 0) {
        errno = EINVAL;
        return -1;
    }
    // Clamped to what is left before the partition's end: with size 1000 and position 900, a count
    // of 200 becomes 100, and position 1200 gives 0.
    count = std::min(count, std::max<s64>(0, size - position));
    s64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(
            partition.extent.fd, static_cast<char*>(buffer) + done,
            static_cast<size_t>(count - done),
            static_cast<off_t>(partition.extent.offset + static_cast<uint64_t>(position + done)));
        if (got < 0 && errno == EINTR)
            continue;
        // A failure after some bytes returns those bytes, so the caller sees a short read rather
        // than losing what was read.
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

s64 PositionedRead(ntfs_device* dev, void* buffer, s64 count, s64 position) {
    return ReadWithin(dev, buffer, count, position);
}

s64 Read(ntfs_device* dev, void* buffer, s64 count) {
    const s64 got = ReadWithin(dev, buffer, count, Of(dev).position);
    if (got > 0)
        Of(dev).position += got;
    return got;
}

s64 Write(ntfs_device*, const void*, s64) {
    errno = EROFS;
    return -1;
}

s64 PositionedWrite(ntfs_device*, const void*, s64, s64) {
    errno = EROFS;
    return -1;
}

int Sync(ntfs_device*) {
    return 0;
}

// A regular file of the partition's size: the library then asks no block
// device questions of it.
int Stat(ntfs_device* dev, struct stat* buffer) {
    if (::fstat(Of(dev).extent.fd, buffer) != 0)
        return -1;
    buffer->st_mode = (buffer->st_mode & ~S_IFMT) | S_IFREG;
    buffer->st_size = static_cast<off_t>(Of(dev).extent.size);
    return 0;
}

int Ioctl(ntfs_device* dev, unsigned long request, void* argument) {
    if (request == BLKGETSIZE64) {
        *static_cast<uint64_t*>(argument) = Of(dev).extent.size;
        return 0;
    }
    errno = ENOTTY;
    return -1;
}

ntfs_device_operations operations = {Open,           Close,           Seek, Read, Write,
                                     PositionedRead, PositionedWrite, Sync, Stat, Ioctl};

} // namespace

ntfs_device_operations* ReadOnlyPartitionOperations() {
    return &operations;
}

} // namespace fsmap
