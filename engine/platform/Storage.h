// The storage services the engine needs from the operating system. One
// implementation per OS lives in engine/<os>/, chosen by the build.
#pragma once

#include "codec/ImageFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlik::os {

using Handle = intptr_t;                     // file descriptor or HANDLE
inline constexpr Handle kInvalidHandle = -1; // what a failed open yields

enum class OpenMode {
    ReadSource,     // read; others may read and write; must exist
    WriteDevice,    // write; others may read and write; must exist
    CreateForWrite, // write; no sharing; created, an existing file emptied
    ContinueImage   // write; no sharing; an existing regular file, kept as it is
};

// Failure causes of the file class, in the order of CFileException.
enum class FileCause : int {
    None = 0,
    Generic,
    FileNotFound,
    BadPath,
    TooManyOpenFiles,
    AccessDenied,
    InvalidFile,
    RemoveCurrentDir,
    DirectoryFull,
    BadSeek,
    HardIO,
    SharingViolation,
    LockViolation,
    DiskFull,
    EndOfFile
};

// The last system error number of the calling thread (errno, GetLastError).
int LastError();
FileCause CauseFromError(int systemError);

// Files and devices. On failure the functions return false (or
// kInvalidHandle) and set `error` to the system error number.
Handle Open(const std::u16string& path, OpenMode mode, int& error);
bool ReadAt(Handle h, void* buffer, size_t count, uint64_t offset, size_t& got, int& error);
bool WriteAt(Handle h, const void* buffer, size_t count, uint64_t offset, size_t& put, int& error);
// A write that failed only because the destination takes nothing more for
// now (a FIFO whose reader is slow); `put` counts what went through. The
// writer waits for room with WaitWritable, up to `msecs`, and tries again.
bool IsWriteBusy(int error);
void WaitWritable(Handle h, int msecs);
bool Flush(Handle h, int& error);
bool Close(Handle h, int& error);
// Zero areas. A destination that keeps holes (a regular file on a file
// system with sparse files) is left unwritten where the data is zero and
// given its length at the end; a disk or volume is asked to zero a range
// without the zeros being sent. ZeroRange is false where the device cannot;
// the caller then writes zeros.
bool KeepsHoles(Handle h);
bool SetLength(Handle h, uint64_t length, int& error);
bool ZeroRange(Handle h, uint64_t offset, uint64_t length);
// Bytes in a file, or the length of a device.
bool Length(Handle h, uint64_t& length, int& error);
// The absolute form of a path, as recorded when a file is opened.
std::u16string FullPath(const std::u16string& path);
// A plain file, which can be written at any offset (not a pipe or device).
bool IsRegularFile(Handle h);

// Rescue maps: small text files beside the image. ReadWholeFile is false
// with ENOENT or ERROR_FILE_NOT_FOUND's number when the file is not there.
bool ReadWholeFile(const std::u16string& path, std::string& content, int& error);
// Replaces the file's content so that a crash or power cut leaves either
// the old file or the new one whole: a temporary file beside it, flushed,
// then renamed over it.
bool ReplaceFileContent(const std::u16string& path, const std::string& content, int& error);
// What a path names: nothing yet, a plain file, or anything else (a folder,
// a device, a pipe), which a map must never replace.
enum class PathKind { Missing, File, Other };
PathKind KindOfPath(const std::u16string& path);
// True also when there was no such file.
bool RemoveFile(const std::u16string& path, int& error);
bool IsFileMissingError(int error);

// True when the OS refuses the path for its length before opening anything.
bool IsPathTooLong(const std::u16string& fullPath);
// Where a path's last component begins: after the last of these characters.
bool IsPathSeparator(char16_t c);

// True when writing to `destination` would overwrite what the open source
// reads, whatever names the two paths use: the same disk or volume, a disk
// and a volume on it, a file and the disk or volume it backs. `error` is
// then the system's number for a sharing violation.
bool OverlapsSource(Handle source, const std::u16string& destination, int& error);

// The system's page cache. A job hands back the pages of the ranges it has
// finished with, so that imaging a large disk leaves other programs' data in
// memory. Where the system offers no such control these do nothing.
// Whether reads and writes through the handle go through the page cache.
bool HasPageCache(Handle h);
// Hands back the cached pages of a range that has been read; advisory.
void DropReadPages(Handle h, uint64_t offset, uint64_t length);
// Reads through the handle fetch only what they ask for, without the
// system's read-ahead: on a disk that starts failing, the first failing read
// then costs one read instead of one for every page of a read-ahead group.
// Advisory; nothing where the system has no such control.
void ReadWithoutReadAhead(Handle h);
// Waits until the writes of a range have reached the medium, then hands
// back its pages. False, with `error`, when writing the range failed.
bool DropWrittenPages(Handle h, uint64_t offset, uint64_t length, int& error);

// Failing media. A second handle on a source that reads past the system's
// cache, so that narrowing a failed read down to its sectors costs one device
// read per sector instead of a whole cached page or read-ahead group each;
// kInvalidHandle where the system or the file system offers no such reads.
// Its reads need offsets, lengths and buffers aligned to SectorSize.
Handle OpenUncached(const std::u16string& path, int& error);
// True when an uncached read failed for its alignment, not for the medium.
bool IsAlignmentError(int error);
bool IsBlockDevice(Handle h);
// The smallest unit the device reads (its logical sector); 512 for files.
uint32_t SectorSize(Handle h);
// True when a read's error says the medium is gone, not that a sector failed.
bool IsGoneError(int error);
enum class Presence { Present, Gone, Shrunk };
// Whether the open source is still there with at least `length` bytes;
// `now` is its length as the system sees it now.
Presence SourcePresence(Handle h, uint64_t length, uint64_t& now);

// Path kinds.
bool IsPhysicalDrivePath(const std::u16string& path);
bool IsDevicePath(const std::u16string& path);
inline constexpr uint32_t kNoDisk = 0xFFFFFFFFu;
uint32_t GetDiskNumber(const std::u16string& path);
// What the source reader hands to the volume size query for a volume path.
std::u16string VolumeSizeRoot(const std::u16string& volumePath);

// Sizes behind the engine's two measuring exports.
bool DiskLength(Handle device, uint64_t& length);
bool VolumeTotalSize(const std::u16string& rootPath, uint64_t& total);
// What a compressed image file records of its decompressed size, read
// without decompressing it: exact, or a lower bound where the format
// records no more; 0 when it records none or this build cannot read it.
uint64_t RecordedImageSize(Handle image, codec::ImageFormat format);

// Exclusive use of a disk or volume opened as a destination. The token is
// what UnlockVolume needs to give the lock back.
bool LockVolume(Handle target, const std::u16string& path, Handle& token);
bool UnlockVolume(Handle token);

// Locks every volume that lies on the given disk; a refused lock makes the
// result false but the walk goes on. ReleaseVolumes gives every lock back.
using LockedVolumes = std::vector<Handle>;
bool LockDiskVolumes(LockedVolumes& locked, uint32_t diskNumber);
bool ReleaseVolumes(LockedVolumes& locked);

// Makes the system read the disk's partition layout again; result ignored.
void UpdateDiskProperties(Handle disk);

// The file systems on a source, for a copy of only what they use: one
// entry per partition (or one for the whole source), and every area that
// their maps say is unused, sorted and merged. A build that reads no file
// systems lists the whole source, read whole.
struct VolumeUse {
    uint32_t number = 0; // in the partition table; 0 without one
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t unusedBytes = 0;
    std::u16string fileSystem;
    std::u16string detail; // why its map could not be read; may be empty
    uint32_t whole = 0;    // VORLIK_VOLUME_*
};
struct SourceArea {
    uint64_t offset = 0;
    uint64_t length = 0;
};
struct SourceUse {
    std::vector<VolumeUse> volumes;
    std::vector<SourceArea> unused;
};
SourceUse MapSourceUse(Handle source, uint64_t length);

} // namespace vorlik::os
