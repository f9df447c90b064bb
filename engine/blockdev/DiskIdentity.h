// What tells one disk from another: its maker's model and serial number,
// how it is attached, the file behind a loop disk, and the system's count
// of attached disks when it was attached.
#pragma once

#include "SystemRoots.h"

#include <cstdint>
#include <string>

namespace vorlik::blockdev {

enum class Attachment { Unknown, Usb, SataScsi, Nvme, MmcSd, Virtio, Loop };

struct DiskIdentity {
    std::string model;  // empty when sysfs does not tell
    std::string serial; // empty when sysfs does not tell
    Attachment attachment = Attachment::Unknown;
    std::string backingFile; // of a loop disk
    uint64_t sequence = 0;   // 0 when sysfs does not tell
};

DiskIdentity IdentityOf(const SystemRoots& roots, const std::string& diskName);

// How a disk is attached, from the buses its sysfs device path runs through.
Attachment AttachmentOf(const SystemRoots& roots, const std::string& diskName);

} // namespace vorlik::blockdev
