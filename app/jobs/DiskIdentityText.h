// The facts that tell one drive or disk from another, as one line of text
// for the user: shown under every drive list, as each entry's tool tip, and
// with the question before a restore overwrites it.
#pragma once

#include "host/DeviceDetails.h"

#include <QString>

// Model, serial number, attachment, removable or fixed, exact size, mounted
// volumes, and whether the running system lives on it.
QString DiskIdentityText(const host::DeviceDetails& details);

// How the disk is attached: "USB", "SATA/SCSI", "NVMe", "MMC/SD", "virtio",
// "loop on <backing file>".
QString AttachmentText(const host::DeviceDetails& details);

// The identity line, or empty text when the details know nothing (no such
// device).
QString KnownDiskIdentityText(const host::DeviceDetails& details);

// The identity line of the device behind an internal name; empty text when
// nothing is known of it.
QString DiskIdentityTextOf(const QString& device);

// The node and identity of a restore's target, for the question before it
// is overwritten and for the run's log: a partition, whose own facts are
// its disk's, says which partition of which disk it is, with that disk's
// identity. Empty text when nothing is known of it.
QString TargetIdentityText(const QString& device);

// The identity as a tool tip: rich text, so that a long line wraps, with the
// facts escaped, so that no name turns into markup.
QString DiskIdentityToolTip(const QString& identity);
