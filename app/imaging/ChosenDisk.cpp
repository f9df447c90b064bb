#include "ChosenDisk.h"

#include "SpecConsts.h"
#include "host/DeviceDetails.h"

#include <QObject>

TChosenDisk ChosenDiskOf(const QString& device) {
    return ChosenDiskOf(device, host::DescribeDevice(device));
}

TChosenDisk ChosenDiskOf(const QString& device, const host::DeviceDetails& details) {
    return {device,         details.number,      details.sequence,  details.model,
            details.serial, details.backingFile, details.removable, details.sizeBytes};
}

bool IsChosenDisk(const TChosenDisk& chosen, const TChosenDisk& now) {
    if (chosen.sizeBytes != now.sizeBytes || chosen.model != now.model ||
        chosen.serial != now.serial || chosen.backingFile != now.backingFile)
        return false;
    // The same attachment: the list only renumbered it.
    if (chosen.number != 0 && chosen.number == now.number && chosen.sequence == now.sequence)
        return true;
    // Attached again: a loop disk's file is its content, and a fixed disk's
    // serial number is its own. A reader of removable media gives its own
    // serial for every medium put in, so a medium has none to follow.
    if (!chosen.backingFile.isEmpty())
        return true;
    return !chosen.serial.isEmpty() && !chosen.removable && !now.removable;
}

int IndexOfChosenDisk(const TChosenDisk& chosen, const QStringList& devices) {
    int found = -1;
    for (int i = 0; i < devices.size(); ++i) {
        if (devices[i].isEmpty() || !IsChosenDisk(chosen, ChosenDiskOf(devices[i])))
            continue;
        if (found >= 0)
            return -1; // two alike: neither is surely the one chosen
        found = i;
    }
    return found;
}

ChosenDiskState ChosenDiskStateOf(const TChosenDisk& chosen, const QString& device) {
    if (!device.isEmpty() && ChosenDiskOf(device) == chosen)
        return ChosenDiskState::Same;
    // Still attached under another name: the name is what no longer fits.
    if (ChosenDiskOf(chosen.device) == chosen)
        return ChosenDiskState::Replaced;
    return device.isEmpty() ? ChosenDiskState::Gone : ChosenDiskState::Replaced;
}

QString ChosenDiskRefusal(const QString& displayName, const TChosenDisk& chosen,
                          const QString& device) {
    switch (ChosenDiskStateOf(chosen, device)) {
    case ChosenDiskState::Same:
        return {};
    case ChosenDiskState::Gone:
        return QObject::tr(kChosenDiskGone).arg(displayName);
    case ChosenDiskState::Replaced:
        break;
    }
    return QObject::tr(kChosenDiskReplaced).arg(displayName);
}
