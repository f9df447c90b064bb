/*
 * Wraps a loop device over a backing file using shell tools. The first constructor sizes the file,
 * writes an optional sfdisk table and attaches it with partition scanning. The second attaches an
 * existing file with the caller's options. Partition nodes are the device name plus p<number>, and
 * numbers and sizes are read from /sys/class/block. Mounts made through FormatAndMount are
 * recorded, so the destructor can unmount them, clear the read-only flag, drop partition nodes and
 * detach.
 */
#include "LoopDisk.h"

#include "Command.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

LoopDisk::LoopDisk(const fs::path& backingFile, uint64_t size, const std::string& layout)
    : m_backing(backingFile) {
    // truncate sets the file to exactly this size, cutting or extending whatever it held.
    MustRun("truncate -s " + std::to_string(size) + " " + Quote(m_backing.string()));
    if (!layout.empty())
        MustRun("printf '%s' " + Quote(layout) + " | sfdisk -q " + Quote(m_backing.string()));
    std::string device = MustRun("losetup -f --show -P " + Quote(m_backing.string()));
    // losetup prints the device with a trailing newline, which is trimmed so m_device can go into
    // paths and commands.
    device.erase(device.find_last_not_of("\n ") + 1);
    m_device = device;
    // Our kernel parses no partition tables itself: add the nodes from the table.
    if (!layout.empty())
        RunCommand("partx -a " + Quote(m_device));
}

LoopDisk::LoopDisk(const fs::path& existingFile, const std::string& losetupOptions)
    : m_backing(existingFile) {
    std::string device =
        MustRun("losetup -f --show " + losetupOptions + " " + Quote(m_backing.string()));
    device.erase(device.find_last_not_of("\n ") + 1);
    m_device = device;
}

LoopDisk::~LoopDisk() {
    UnmountAll();
    if (m_readOnly)
        RunCommand("blockdev --setrw " + Quote(m_device));
    // Results are not checked, so the detach below still runs when partx has nothing to remove.
    RunCommand("partx -d " + Quote(m_device));
    RunCommand("losetup -d " + Quote(m_device));
}

std::string LoopDisk::Partition(int number) const {
    // /dev/loop3 and 2 give /dev/loop3p2.
    return m_device + "p" + std::to_string(number);
}

std::vector<int> LoopDisk::PartitionNumbers() const {
    std::vector<int> numbers;
    // Entries of the disk's sysfs folder with a readable partition file are its partitions; all
    // others are skipped.
    const fs::path sys = "/sys/class/block/" + fs::path(m_device).filename().string();
    std::error_code ec;
    // With an error_code, a missing folder gives an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(sys, ec)) {
        std::ifstream in(entry.path() / "partition");
        int number = 0;
        if (in >> number)
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

uint64_t LoopDisk::PartitionSize(int number) const {
    std::ifstream in("/sys/class/block/" + fs::path(Partition(number)).filename().string() +
                     "/size");
    uint64_t sectors = 0;
    in >> sectors;
    // sysfs counts size in 512-byte units whatever the sector size, so 8192 gives 4 MiB. An
    // unreadable size file gives 0.
    return sectors * 512;
}

// "|| true" makes the command succeed even though dd exits non-zero when a partition fills, so
// MustRun does not fail.
void LoopDisk::FillPartitions() const {
    // dd stops with "no space left" at the partition's end: that is the fill.
    for (int number : PartitionNumbers())
        MustRun("dd if=/dev/urandom of=" + Quote(Partition(number)) +
                " bs=1M status=none conv=fsync 2>/dev/null || true");
}

fs::path LoopDisk::MountExt4(int number, const fs::path& mountPoint) {
    return FormatAndMount(Partition(number), mountPoint);
}

fs::path LoopDisk::MountWholeExt4(const fs::path& mountPoint) {
    return FormatAndMount(m_device, mountPoint);
}

fs::path LoopDisk::FormatAndMount(const std::string& node, const fs::path& mountPoint) {
    // -F makes mkfs go ahead without asking, even on a whole device that has no table.
    MustRun("mkfs.ext4 -q -F " + Quote(node));
    fs::create_directories(mountPoint);
    MustRun("mount " + Quote(node) + " " + Quote(mountPoint.string()));
    // Recorded for UnmountAll and the destructor.
    m_mounts.push_back(mountPoint);
    return mountPoint;
}

void LoopDisk::SetReadOnly() {
    MustRun("blockdev --setro " + Quote(m_device));
    // The flag tells the destructor to make the device writable again.
    m_readOnly = true;
}

void LoopDisk::UnmountAll() {
    for (const auto& mountPoint : m_mounts)
        RunCommand("umount " + Quote(mountPoint.string()));
    m_mounts.clear();
}

bool CanOpenExclusively(const std::string& node) {
    // O_EXCL without O_CREAT on a block device asks for exclusive use. It fails while the node is
    // mounted or held exclusively by someone else.
    const int fd = ::open(node.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace testsupport
