// Model, serial number and removability from the storage property query;
// mounts are the drive letters whose volume lies on the disk.
#include "host/DeviceDetails.h"

#include <windows.h>
#include <winioctl.h>

#include <vector>

namespace host {
namespace {

const QString kDevicePrefix = QStringLiteral("\\\\.\\");
const QString kDiskPrefix = QStringLiteral("\\\\.\\PHYSICALDRIVE");

// Owns a handle opened with no access rights, which is enough for the queries here, and closes it
// at scope end. Copying is deleted so that the handle is closed only once.
class Handle {
  public:
    explicit Handle(const QString& path)
        : m_handle(::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr)) {}
    ~Handle() {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle;
};

// Descriptor texts are NUL-terminated Latin-1 strings found at an offset into the returned buffer.
// An offset of zero means the field is absent, and an offset at or past the buffer's end is
// refused.
QString DescriptorText(const std::vector<char>& buffer, DWORD offset) {
    if (offset == 0 || offset >= buffer.size())
        return {};
    return QString::fromLatin1(buffer.data() + offset).trimmed();
}

// Maps the storage bus to the program's attachment kinds; any bus not listed here is Unknown.
Attachment AttachmentOf(STORAGE_BUS_TYPE bus) {
    switch (bus) {
    case BusTypeUsb:
        return Attachment::Usb;
    case BusTypeAta:
    case BusTypeSata:
    case BusTypeScsi:
    case BusTypeSas:
    case BusTypeiScsi:
        return Attachment::SataScsi;
    case BusTypeNvme:
        return Attachment::Nvme;
    case BusTypeSd:
    case BusTypeMmc:
        return Attachment::MmcSd;
    case BusTypeFileBackedVirtual:
        return Attachment::Loop;
    default:
        return Attachment::Unknown;
    }
}

void ReadStorageProperty(const QString& device, DeviceDetails& details) {
    const Handle handle(device);
    if (handle.Get() == INVALID_HANDLE_VALUE)
        return;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::vector<char> buffer(4096);
    DWORD returned = 0;
    // If fewer bytes come back than the fixed descriptor holds, its offsets cannot be read, so the
    // details keep their defaults.
    if (!::DeviceIoControl(handle.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query),
                           buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr) ||
        returned < sizeof(STORAGE_DEVICE_DESCRIPTOR))
        return;
    const auto* descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer.data());
    details.model = DescriptorText(buffer, descriptor->ProductIdOffset);
    details.serial = DescriptorText(buffer, descriptor->SerialNumberOffset);
    details.removable = descriptor->RemovableMedia != FALSE;
    details.attachment = AttachmentOf(descriptor->BusType);
}

void ReadLengthAndWriteProtection(const QString& device, DeviceDetails& details) {
    const Handle handle(device);
    GET_LENGTH_INFORMATION length{};
    DWORD returned = 0;
    if (handle.Get() == INVALID_HANDLE_VALUE)
        return;
    // The size is left unchanged when the length query fails.
    if (::DeviceIoControl(handle.Get(), IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length,
                          sizeof(length), &returned, nullptr))
        details.sizeBytes = static_cast<uint64_t>(length.Length.QuadPart);
    // The device is counted read-only only when the writable query fails with the write-protect
    // error; any other failure counts as writable.
    details.readOnly = !::DeviceIoControl(handle.Get(), IOCTL_DISK_IS_WRITABLE, nullptr, 0, nullptr,
                                          0, &returned, nullptr) &&
                       ::GetLastError() == ERROR_WRITE_PROTECT;
}

// The disk number that the volume of a drive letter lies on; -1 when none.
long DiskNumberOfVolume(const QString& volume) {
    const Handle handle(volume);
    VOLUME_DISK_EXTENTS extents{};
    DWORD returned = 0;
    // Only the first extent is used, so a volume that spans several disks is credited to the disk
    // of its first extent.
    if (handle.Get() == INVALID_HANDLE_VALUE ||
        !::DeviceIoControl(handle.Get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents,
                           sizeof(extents), &returned, nullptr) ||
        extents.NumberOfDiskExtents == 0)
        return -1;
    return static_cast<long>(extents.Extents[0].DiskNumber);
}

// The volume Windows runs from, e.g. "\\.\C:".
QString SystemVolume() {
    wchar_t folder[MAX_PATH] = {};
    // The first two characters of the Windows folder are its drive, so "C:\Windows" gives
    // "\\.\C:". An answer shorter than two characters gives an empty text.
    if (::GetSystemWindowsDirectoryW(folder, MAX_PATH) < 2)
        return {};
    return kDevicePrefix + QString::fromWCharArray(folder, 2);
}

} // namespace

// Collects the descriptor facts, size and write protection, then walks the drive letters to find
// the volumes on the device. For "\\.\PHYSICALDRIVE2", the number 2 is compared with each volume's
// disk number. For a volume path, only the same volume matches, with letter case ignored.
DeviceDetails DescribeDevice(const QString& device) {
    DeviceDetails details;
    ReadStorageProperty(device, details);
    ReadLengthAndWriteProtection(device, details);
    const bool isDisk = device.startsWith(kDiskPrefix, Qt::CaseSensitive);
    const long diskNumber = isDisk ? device.mid(kDiskPrefix.size()).toLong() : -1;
    const DWORD mask = ::GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        if ((mask & (DWORD{1} << index)) == 0)
            continue;
        const QString letter(QChar(u'A' + index));
        const QString volume = kDevicePrefix + letter + u':';
        const bool belongs = isDisk ? DiskNumberOfVolume(volume) == diskNumber
                                    : volume.compare(device, Qt::CaseInsensitive) == 0;
        if (belongs)
            details.mounts << MountedVolume{volume, letter + QStringLiteral(":\\")};
    }
    const QString system = SystemVolume();
    // The system flag uses the same test as the mounts, so a disk holds the system when the
    // Windows volume lies on it.
    details.holdsSystem = isDisk ? DiskNumberOfVolume(system) == diskNumber
                                 : system.compare(device, Qt::CaseInsensitive) == 0;
    return details;
}

// Windows shares disks among programs as a rule; the engine's volume lock
// is what tells whether one is in use.
bool IsHeldByAnother(const QString&) {
    return false;
}

} // namespace host
