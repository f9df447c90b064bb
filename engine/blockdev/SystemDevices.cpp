/*
 * SystemWalk indexes the caller's devices by name, number and node. It then starts from each mount
 * at a system mount point and each swap entry, turning each one into a kernel name. FromName
 * follows a device down to its disk, its slaves and the device holding its loop file, and records
 * each name once in m_found. A name missing from the device list ends that branch.
 */
#include "SystemDevices.h"

#include "DeviceStack.h"
#include "LoopBacking.h"
#include "MountTable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace vorlik::blockdev {
namespace {

const std::array<std::string, 6> kSystemMountPoints{"/",    "/boot", "/boot/efi",
                                                    "/usr", "/var",  "/home"};

bool IsSystemMountPoint(const std::string& mountPoint) {
    return std::find(kSystemMountPoints.begin(), kSystemMountPoints.end(), mountPoint) !=
           kSystemMountPoints.end();
}

bool Contains(const std::string& mountPoint, const std::string& path) {
    // Every path lies under "/"; any other mount point needs an exact match or a following slash,
    // so "/boot" does not contain "/bootx/f".
    return path == mountPoint || mountPoint == "/" || path.starts_with(mountPoint + '/');
}

class SystemWalk {
  public:
    SystemWalk(const SystemRoots& roots, const std::vector<BlockDevice>& devices)
        : m_roots(roots), m_mounts(ReadMountTable(roots.mountInfo)) {
        for (const BlockDevice& device : devices) {
            m_byName.emplace(device.name, device);
            m_nameByNumber.emplace(device.device, device.name);
            m_nameByNode.emplace(device.node, device.name);
        }
    }

    std::set<std::string> Walk() {
        for (const Mount& mount : m_mounts) {
            if (IsSystemMountPoint(mount.mountPoint))
                FromName(NameOfMount(mount));
        }
        FromSwaps();
        return m_found;
    }

  private:
    // A mount names its device by number; where that number is no block
    // device (as with some file systems), its source names it.
    std::string NameOfMount(const Mount& mount) const {
        if (const auto name = m_nameByNumber.find(mount.device); name != m_nameByNumber.end())
            return name->second;
        return NameOfNode(mount.source);
    }

    // A link such as /dev/mapper/root or /dev/disk/by-uuid/... leads to the node.
    std::string NameOfNode(const std::string& path) const {
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        // A path that cannot be resolved is looked up as written.
        const auto name = m_nameByNode.find(ec ? path : real.string());
        return name == m_nameByNode.end() ? std::string() : name->second;
    }

    // The device whose file system holds the file: the last of the
    // innermost mounts above it.
    std::string NameHoldingFile(const std::string& file) const {
        const Mount* holder = nullptr;
        for (const Mount& mount : m_mounts) {
            // The longest containing mount point wins. Among mount points of equal length, the >=
            // lets the last one in the table win.
            if (Contains(mount.mountPoint, file) &&
                (!holder || mount.mountPoint.size() >= holder->mountPoint.size()))
                holder = &mount;
        }
        return holder ? NameOfMount(*holder) : std::string();
    }

    void FromSwaps() {
        std::ifstream swaps(m_roots.swaps);
        std::string line;
        std::getline(swaps, line); // the heading
        while (std::getline(swaps, line)) {
            std::istringstream fields(line);
            std::string path, type;
            if (!(fields >> path >> type))
                continue;
            path = UnescapeMountField(path);
            // A swap partition names its node. A swap file names a path, so its device is the one
            // whose mount holds that path.
            FromName(type == "partition" ? NameOfNode(path) : NameHoldingFile(path));
        }
    }

    void FromName(const std::string& name) {
        // The found check stops repeats and cycles; an empty name comes from a failed lookup.
        if (name.empty() || m_found.contains(name) || !m_byName.contains(name))
            return;
        // The name is inserted before recursing, so a path leading back to it does not recurse
        // again.
        m_found.insert(name);
        const BlockDevice& device = m_byName.at(name);
        if (device.isPartition)
            FromName(device.diskName);
        for (const std::string& slave : SlavesOf(m_roots, name))
            FromName(slave);
        const std::string backing = LoopBackingPath(m_roots, name);
        if (!backing.empty())
            FromName(NameHoldingFile(backing));
    }

    const SystemRoots& m_roots;
    const std::vector<Mount> m_mounts;
    std::map<std::string, BlockDevice> m_byName;
    std::map<dev_t, std::string> m_nameByNumber;
    std::map<std::string, std::string> m_nameByNode;
    std::set<std::string> m_found;
};

} // namespace

std::set<std::string> SystemDeviceNames(const SystemRoots& roots,
                                        const std::vector<BlockDevice>& devices) {
    return SystemWalk(roots, devices).Walk();
}

} // namespace vorlik::blockdev
