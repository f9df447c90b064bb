// What tells one block device from another, as the block-device facts give
// it under given roots, so that tests can point it at a tree of their own.
#pragma once

#include "blockdev/SystemRoots.h"
#include "host/DeviceDetails.h"

namespace host::linux_host {

// The details of the device with this kernel name; empty details when sysfs
// lists no such device.
DeviceDetails DetailsOf(const vorlik::blockdev::SystemRoots& roots, const QString& name);

} // namespace host::linux_host
