// A file lies on a volume when its drive part names the volume's letter; it
// lies on a disk when one of its volume's extents is on that disk.
#include "host/OutputLocation.h"

#include <QDir>
#include <QFileInfo>
#include <vector>
#include <windows.h>
#include <winioctl.h>

namespace host {
namespace {

// Volumes are named like \\.\C: and disks like \\.\PHYSICALDRIVE0. The disk prefix begins with the
// device prefix, so the volume check must exclude it explicitly.
const QString kDevicePrefix = "\\\\.\\";
const QString kDiskPrefix = "\\\\.\\PHYSICALDRIVE";

// Takes the first two characters of the absolute native path, for example "C:" for
// C:\images\disk.img. For a UNC path, these are two backslashes, which match no drive letter.
QString DrivePart(const QString& file) {
    const QString full = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    return full.left(2);
}

std::vector<DWORD> DisksOfVolume(const QString& volume) {
    std::vector<DWORD> disks;
    // Access 0 opens the device only for queries, not for reading its data.
    const HANDLE h =
        CreateFileW(reinterpret_cast<LPCWSTR>(volume.utf16()), 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return disks;
    // There is room for 32 extents: one inside VOLUME_DISK_EXTENTS and 31 more. A volume with more
    // extents makes the call fail, which leaves the list empty.
    std::vector<char> buffer(sizeof(VOLUME_DISK_EXTENTS) + 31 * sizeof(DISK_EXTENT));
    DWORD returned = 0;
    if (DeviceIoControl(h, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer.data(),
                        static_cast<DWORD>(buffer.size()), &returned, nullptr)) {
        const auto* extents = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buffer.data());
        for (DWORD i = 0; i < extents->NumberOfDiskExtents; ++i)
            disks.push_back(extents->Extents[i].DiskNumber);
    }
    CloseHandle(h);
    return disks;
}

} // namespace

bool FileLiesOnVolume(const QString& file, const QString& volumeDevice) {
    if (!volumeDevice.startsWith(kDevicePrefix) || volumeDevice.startsWith(kDiskPrefix))
        return false;
    // \\.\C: gives "C:", which is compared with the file's drive part without regard to case, so
    // "c:" matches.
    return volumeDevice.mid(kDevicePrefix.size()).compare(DrivePart(file), Qt::CaseInsensitive) ==
           0;
}

bool FileLiesOnDisk(const QString& file, const QString& diskDevice) {
    if (!diskDevice.startsWith(kDiskPrefix))
        return false;
    bool ok = false;
    // \\.\PHYSICALDRIVE2 gives disk 2; anything after the prefix that is not a number makes the
    // answer false.
    const DWORD disk = diskDevice.mid(kDiskPrefix.size()).toULong(&ok);
    if (!ok)
        return false;
    // The file's volume is opened by the device prefix plus its drive part; the file lies on the
    // disk when any extent of that volume is on it.
    for (const DWORD d : DisksOfVolume(kDevicePrefix + DrivePart(file)))
        if (d == disk)
            return true;
    return false;
}

} // namespace host
