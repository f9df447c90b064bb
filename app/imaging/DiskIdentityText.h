// The facts that tell one drive or disk from another, as one line of text
// for the user: shown under every drive list, as each entry's tool tip, and
// with the question before a restore overwrites it.
#pragma once

#include "framework/host/DeviceDetails.h"

#include <QString>

// Model, serial number, attachment, removable or fixed, exact size, mounted
// volumes, and whether the running system lives on it.
QString DiskIdentityText(const host::DeviceDetails& details);

// How the disk is attached: "USB", "SATA/SCSI", "NVMe", "MMC/SD", "virtio",
// "loop on <backing file>".
QString AttachmentText(const host::DeviceDetails& details);

// The identity line of the device behind an internal name.
QString DiskIdentityTextOf(const QString& device);
