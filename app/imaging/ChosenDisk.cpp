#include "ChosenDisk.h"

#include "SpecConsts.h"
#include "framework/host/DeviceDetails.h"

#include <QObject>

TChosenDisk ChosenDiskOf(const QString& device) {
    const host::DeviceDetails details = host::DescribeDevice(device);
    return {device, details.number, details.sequence, details.model, details.serial};
}

QString ChosenDiskRefusal(const QString& displayName, const TChosenDisk& chosen,
                          const QString& device) {
    if (!device.isEmpty() && ChosenDiskOf(device) == chosen)
        return {};
    // Still attached under another name: the name is what no longer fits.
    if (device.isEmpty() && ChosenDiskOf(chosen.device) != chosen)
        return QObject::tr(kChosenDiskGone).arg(displayName);
    return QObject::tr(kChosenDiskReplaced).arg(displayName);
}
