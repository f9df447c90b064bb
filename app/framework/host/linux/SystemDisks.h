// The devices the running system lives on.
#pragma once

#include "SysfsBlockDevices.h"

#include <QSet>
#include <QString>

namespace host::linux_host {

// Kernel names of the devices mounted at /, /boot, /boot/efi, /usr, /var or
// /home or used as swap, and of everything beneath them: a partition's
// disk, the devices a mapped or RAID device is built from (its slaves/),
// and the device holding a loop device's backing file.
QSet<QString> SystemDeviceNames(const SystemRoots& roots, const QList<BlockDevice>& devices);

} // namespace host::linux_host
