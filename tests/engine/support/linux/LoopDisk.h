// A small disk of the test's own: a file behind a loop device, with a
// partition table and partition nodes. Detached and removed on every exit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class LoopDisk {
  public:
    // `layout` is an sfdisk script ("label: dos\n,4M,L\n..."); empty for none.
    LoopDisk(const std::filesystem::path& backingFile, uint64_t size, const std::string& layout);
    // Attaches an existing file as it is, with further losetup options
    // ("--direct-io=on --sector-size 4096").
    LoopDisk(const std::filesystem::path& existingFile, const std::string& losetupOptions);
    ~LoopDisk();
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    const std::string& Device() const { return m_device; }
    std::string Partition(int number) const;
    // Partition numbers the kernel has nodes for, in order.
    std::vector<int> PartitionNumbers() const;
    // Size in bytes of a partition as the kernel maps it.
    uint64_t PartitionSize(int number) const;
    // Fills every partition with random bytes, so that a copy of one says
    // which it came from.
    void FillPartitions() const;
    // Formats a partition with ext4 and mounts it on a new folder.
    std::filesystem::path MountExt4(int number, const std::filesystem::path& mountPoint);
    // Formats the whole disk with ext4, without a partition table, and mounts it.
    std::filesystem::path MountWholeExt4(const std::filesystem::path& mountPoint);
    void UnmountAll();
    // Sets the block device's read-only flag, as a write-protected card has
    // it; cleared again before detaching, since the kernel keeps it on the
    // loop device for whatever file is attached next.
    void SetReadOnly();
    const std::filesystem::path& BackingFile() const { return m_backing; }

  private:
    std::filesystem::path FormatAndMount(const std::string& node,
                                         const std::filesystem::path& mountPoint);

    std::filesystem::path m_backing;
    std::string m_device;
    std::vector<std::filesystem::path> m_mounts;
    bool m_readOnly = false;
};

// True when this process can open the node exclusively right now: nothing
// has it mounted or locked.
bool CanOpenExclusively(const std::string& node);

} // namespace testsupport
