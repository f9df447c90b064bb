/*
 * Fills and refreshes a drive combo box. Each entry stores its disk's TChosenDisk under
 * kChosenDiskRole and an identity tool tip. FollowDriveList reselects the same disk after a refill
 * by exact identity. ShowChosenDrive shows the identity line and records the disk as it is at the
 * moment the user chooses it.
 */
#include "DriveDropDown.h"

#include "ChosenDisk.h"
#include "DiskIdentityText.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

QLabel* NewDriveIdentityLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // models and paths may hold '<'
    label->setWordWrap(true);
    label->setStyleSheet("color: #404040;");
    return label;
}

// Each entry keeps what its disk was when listed: a choice is followed by
// that, never by a name or node another disk may take.
void FillDriveDropDown(QComboBox* drives, const TDriveList& list) {
    // Blocks the box's signals until the function returns, so clearing and refilling does not
    // announce passing index changes.
    const QSignalBlocker blocker(drives);
    drives->clear();
    for (int i = 0; i < list.Count(); ++i) {
        const QString& device = list.InternalNames[i];
        const host::DeviceDetails details = host::DescribeDevice(device);
        drives->addItem(list.DisplayNames[i]);
        drives->setItemData(i, DiskIdentityToolTip(KnownDiskIdentityText(details)),
                            Qt::ToolTipRole);
        drives->setItemData(i, QVariant::fromValue(ChosenDiskOf(device, details)), kChosenDiskRole);
    }
    // A fresh list starts with nothing chosen.
    drives->setCurrentIndex(-1);
}

TChosenDisk ChosenDriveDisk(const QComboBox* drives) {
    // With nothing chosen, the device is empty, which FollowDriveList takes as nothing to
    // reselect.
    return drives->currentIndex() < 0 ? TChosenDisk{}
                                      : drives->currentData(kChosenDiskRole).value<TChosenDisk>();
}

void FollowDriveList(QComboBox* drives, const TDriveList& list) {
    const TChosenDisk chosen = ChosenDriveDisk(drives);
    FillDriveDropDown(drives, list);
    const QSignalBlocker blocker(drives);
    for (int i = 0; i < drives->count() && !chosen.device.isEmpty(); ++i) {
        // Every field must match, number and attach count included, so a disk attached again or
        // resized is not reselected and the box stays unchosen.
        if (drives->itemData(i, kChosenDiskRole).value<TChosenDisk>() == chosen) {
            drives->setCurrentIndex(i);
            break;
        }
    }
}

// The user chose what the line shows: the entry keeps that disk.
void ShowChosenDrive(QComboBox* drives, const TDriveList& list, QLabel* identity) {
    if (drives->currentIndex() < 0) {
        identity->clear();
        return;
    }
    // A display name no longer in the list gives an empty device and empty details, and the entry
    // then records an empty disk.
    const QString device = list.GetInternalName(drives->currentText());
    const host::DeviceDetails details =
        device.isEmpty() ? host::DeviceDetails{} : host::DescribeDevice(device);
    identity->setText(KnownDiskIdentityText(details));
    drives->setItemData(drives->currentIndex(), QVariant::fromValue(ChosenDiskOf(device, details)),
                        kChosenDiskRole);
}
