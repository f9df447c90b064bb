// A small tree shaped like sysfs and /proc's mount and swap tables, for the
// block-device facts: block devices under devices/, listed in class/block/
// and dev/block/, with the buses, links and attributes a case needs.
#pragma once

#include "TempDir.h"
#include "blockdev/SystemRoots.h"

#include <cstdint>
#include <string>

namespace testsupport {

class FakeSysfs {
  public:
    vorlik::blockdev::SystemRoots Roots() const;

    // A whole disk whose folder is devices/<folder>, ending in its name.
    void Disk(const std::string& folder, const std::string& dev, uint64_t sectors = 2048);
    // A partition inside its disk's folder.
    void Partition(const std::string& diskFolder, const std::string& name, const std::string& dev,
                   int number = 1, uint64_t startSector = 2048);
    // An attribute of a block device, e.g. "removable" or "loop/backing_file".
    void Attribute(const std::string& name, const std::string& attribute, const std::string& text);
    // A device folder on the way to a disk, and the bus it belongs to.
    void Bus(const std::string& folder, const std::string& subsystem);
    // The disk's device/ link, where its model and serial live.
    void DeviceLink(const std::string& name, const std::string& folder);
    void File(const std::string& devicesPath, const std::string& text);
    // `upper` is built from `lower`, as a mapped or RAID device is.
    void Stack(const std::string& upper, const std::string& lower);
    // A line of the mount table; `mountPoint` and `source` as the kernel
    // writes them, escapes included.
    void Mount(const std::string& dev, const std::string& mountPoint, const std::string& source,
               const std::string& type = "ext4");
    void Swap(const std::string& path, const std::string& type);

  private:
    std::string Sys(const std::string& path) const;

    TempDir m_root;
    std::string m_mountInfo;
    std::string m_swaps = "Filename\tType\tSize\tUsed\tPriority\n";
    int m_mountId = 20;
};

} // namespace testsupport
