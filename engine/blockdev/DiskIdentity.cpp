#include "DiskIdentity.h"

#include "LoopBacking.h"
#include "Sysfs.h"

#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace vorlik::blockdev {
namespace {

std::string SubsystemOf(const fs::path& dir) {
    std::error_code ec;
    const fs::path link = dir / "subsystem";
    if (!fs::is_symlink(link, ec))
        return {};
    return fs::read_symlink(link, ec).filename().string();
}

bool Below(const std::string& dir, const std::string& top) {
    return !top.empty() && dir.size() > top.size() + 1 && dir.starts_with(top + '/');
}

// The device folders from the disk's own up to the top of sysfs' device tree.
std::vector<fs::path> DeviceChain(const SystemRoots& roots, const std::string& diskName) {
    std::error_code ec;
    const std::string top = fs::canonical(roots.sysfs + "/devices", ec).string();
    fs::path dir = fs::canonical(roots.sysfs + "/class/block/" + diskName, ec);
    std::vector<fs::path> chain;
    while (!ec && Below(dir.string(), top)) {
        chain.push_back(dir);
        dir = dir.parent_path();
    }
    return chain;
}

Attachment KindOfBus(const std::string& subsystem) {
    static const std::map<std::string, Attachment> kinds{
        {"nvme", Attachment::Nvme},
        {"mmc", Attachment::MmcSd},
        {"virtio", Attachment::Virtio},
        {"scsi", Attachment::SataScsi},
    };
    const auto kind = kinds.find(subsystem);
    return kind == kinds.end() ? Attachment::Unknown : kind->second;
}

// SCSI, SATA and NVMe disks keep their serial number under device/, virtio
// disks beside it, a USB stick on its USB device.
std::string SerialOf(const SystemRoots& roots, const std::string& diskName) {
    const std::string dir = SysfsDir(roots, diskName);
    for (const char* file : {"device/serial", "serial"}) {
        if (std::string serial = ReadSysfsLine(dir + file); !serial.empty())
            return serial;
    }
    for (const fs::path& device : DeviceChain(roots, diskName)) {
        if (SubsystemOf(device) == "usb") {
            if (std::string serial = ReadSysfsLine(device / "serial"); !serial.empty())
                return serial;
        }
    }
    return {};
}

// Memory cards name their product in name, other disks in model.
std::string ModelOf(const SystemRoots& roots, const std::string& diskName) {
    const std::string dir = SysfsDir(roots, diskName);
    const std::string model = ReadSysfsLine(dir + "device/model");
    return model.empty() ? ReadSysfsLine(dir + "device/name") : model;
}

} // namespace

Attachment AttachmentOf(const SystemRoots& roots, const std::string& diskName) {
    if (SysfsExists(SysfsDir(roots, diskName) + "loop"))
        return Attachment::Loop;
    Attachment nearest = Attachment::Unknown;
    for (const fs::path& dir : DeviceChain(roots, diskName)) {
        const std::string subsystem = SubsystemOf(dir);
        // A USB bridge shows its disk as SCSI or NVMe below it: the bus the
        // user plugs into is what tells the disk apart.
        if (subsystem == "usb")
            return Attachment::Usb;
        if (nearest == Attachment::Unknown)
            nearest = KindOfBus(subsystem);
    }
    return nearest;
}

DiskIdentity IdentityOf(const SystemRoots& roots, const std::string& diskName) {
    DiskIdentity identity;
    identity.model = ModelOf(roots, diskName);
    identity.serial = SerialOf(roots, diskName);
    identity.attachment = AttachmentOf(roots, diskName);
    identity.backingFile = LoopBackingPath(roots, diskName);
    identity.sequence = ReadSysfsNumber(SysfsDir(roots, diskName) + "diskseq");
    return identity;
}

} // namespace vorlik::blockdev
