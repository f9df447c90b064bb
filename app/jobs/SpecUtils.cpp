/*
 * Fills a drive list with the host's logical drives and then the whole disks that open, each
 * labelled with a type or number and its size, and measures sources and devices by their path
 * kind. A size the engine cannot read shows as unknown text in a label and as 0 from the measuring
 * calls.
 */
#include "SpecUtils.h"

#include "DriveTexts.h"
#include "SizeText.h"
#include "host/DeviceHandle.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"
#include "vorlik/Vorlik.h"

#include <optional>

namespace {

// Unknown drives and drives without a root directory get empty type text, so their label shows
// empty parentheses.
QString TypeText(host::DriveType type) {
    switch (type) {
    case host::DriveType::Removable:
        return QLatin1String(kFloppyDriveText);
    case host::DriveType::Fixed:
        return QLatin1String(kFixedDriveText);
    case host::DriveType::Remote:
        return QLatin1String(kNetworkDriveText);
    case host::DriveType::CdRom:
        return QLatin1String(kCdRomDriveText);
    case host::DriveType::RamDisk:
        return QLatin1String(kRamDriveText);
    case host::DriveType::Unknown:
    case host::DriveType::NoRootDir:
        break;
    }
    return {};
}

std::optional<uint64_t> VolumeSize(const QString& root) {
    uint64_t size = 0;
    // The engine takes the root's UTF-16 text; a return of 0 means it gave no size.
    if (EngineGetVolumeSize(reinterpret_cast<const VorlikChar*>(root.utf16()), &size) == 0)
        return std::nullopt;
    return size;
}

std::optional<uint64_t> DiskSize(const host::DeviceHandle& disk) {
    uint64_t size = 0;
    if (!disk.IsOpen() || EngineGetDiskSize(disk.Handle(), &size) == 0)
        return std::nullopt;
    return size;
}

QString SizeText(const std::optional<uint64_t>& size) {
    return size ? FormatSize(static_cast<int64_t>(*size)) : QLatin1String(kUnknownSize);
}

void AddDrives(TDriveList& list) {
    for (const host::Drive& drive : host::LogicalDrives()) {
        list.Append(drive.root + QStringLiteral("  (") + TypeText(drive.type) +
                        QStringLiteral(") (") + SizeText(VolumeSize(drive.root)) + u')',
                    drive.device);
    }
}

// A disk that cannot be opened is left out.
void AddDisks(TDriveList& list) {
    unsigned opened = 0;
    for (const host::DiskCandidate& disk : host::WholeDisks()) {
        const host::DeviceHandle handle(disk.device);
        if (!handle.IsOpen())
            continue;
        // A system number n shows as n+1; a disk without one takes its place among the opened
        // disks, so the third disk opened gets 3.
        const unsigned number = disk.systemNumber.value_or(opened) + 1;
        ++opened;
        // A disk with no medium is not asked for its size and shows as unknown.
        const auto size = disk.noMedium ? std::nullopt : DiskSize(handle);
        list.Append(QString(QLatin1String(kHardDiskName)).arg(number) + QStringLiteral("  (") +
                        SizeText(size) + u')',
                    disk.device);
    }
}

int64_t FileSize(const QString& path) {
    return host::FileLength(path).value_or(0);
}

} // namespace

int EnumDrivesAndDisks(TDriveList& list) {
    // Cleared first, so a second call rebuilds the list rather than adding to it.
    list.Clear();
    AddDrives(list);
    AddDisks(list);
    return list.Count();
}

QString GetBareDisplayName(const QString& text) {
    const QString name = host::FileNamePart(text);
    return name.startsWith(QLatin1String(kHardDiskPrefix)) ? name : text;
}

int64_t GetSrcSize(const TDriveList& list, const QString& srcFile) {
    const QString internal = list.GetInternalName(GetBareDisplayName(srcFile));
    // Text naming no entry, or naming a file entry, is measured as a file under the text as given.
    if (internal.isEmpty() || host::DevicePathKind(internal) == host::PathKind::File)
        return FileSize(srcFile);
    return static_cast<int64_t>(DeviceCapacity(internal));
}

uint64_t DeviceCapacity(const QString& device) {
    switch (host::DevicePathKind(device)) {
    case host::PathKind::WholeDisk:
        return DiskSize(host::DeviceHandle(device)).value_or(0);
    case host::PathKind::Volume:
        return VolumeSize(host::VolumeSizeRoot(device)).value_or(0);
    case host::PathKind::File:
        break;
    }
    return 0;
}
