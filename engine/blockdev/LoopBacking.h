// The file behind a loop disk.
#pragma once

#include "SystemRoots.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace vorlik::blockdev {

// The path of the file behind a loop disk, as the kernel keeps it; empty
// for any other device.
std::string LoopBackingPath(const SystemRoots& roots, const std::string& diskName);

// A file by identity: the device of its file system and its inode.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
// The file behind a loop disk; nullopt for any other disk.
std::optional<FileId> LoopBackingFile(dev_t disk, const SystemRoots& roots = {});

} // namespace vorlik::blockdev
