#include "ChosenDisk.h"

#include "SpecConsts.h"
#include "host/DeviceDetails.h"

#include <QObject>

TChosenDisk ChosenDiskOf(const QString& device) {
    return ChosenDiskOf(device, host::DescribeDevice(device));
}

TChosenDisk ChosenDiskOf(const QString& device, const host::DeviceDetails& details) {
    return {device,        details.number, details.sequence,
            details.model, details.serial, details.sizeBytes};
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
