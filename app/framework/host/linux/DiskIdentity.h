// What tells one block device from another, read from sysfs and the mount
// table under given roots, so that tests can point it at a tree of their own.
#pragma once

#include "SysfsBlockDevices.h"
#include "host/DeviceDetails.h"

namespace host::linux_host {

// The details of the device with this kernel name; empty details when sysfs
// lists no such device.
DeviceDetails DetailsOf(const SystemRoots& roots, const QString& name);

// How a disk is attached, from the buses its sysfs device path runs through.
Attachment AttachmentOf(const SystemRoots& roots, const QString& diskName);

} // namespace host::linux_host
