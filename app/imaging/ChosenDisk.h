// The drive or disk a batch row was chosen for. A display name is only a
// position in today's list: attaching or removing a disk renumbers the list
// and the same name comes to mean another disk. A row therefore remembers
// what tells its disk apart, and is run only on that disk.
#pragma once

#include "host/DeviceDetails.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

struct TChosenDisk {
    QString device;        // the path the engine opens
    uint64_t number = 0;   // device number, where the system has one
    uint64_t sequence = 0; // the system's attach count of its disk, where it has one
    QString model;
    QString serial;
    QString backingFile; // the file behind a loop disk
    bool removable = false;
    // A loop device keeps its node and numbers when its file is detached;
    // it then holds nothing.
    uint64_t sizeBytes = 0;

    bool operator==(const TChosenDisk&) const = default;
};
Q_DECLARE_METATYPE(TChosenDisk)

// Where a batch row keeps it: data of the row's first column.
inline constexpr int kChosenDiskRole = Qt::UserRole + 1;

// What tells the disk behind `device` apart now.
TChosenDisk ChosenDiskOf(const QString& device);
TChosenDisk ChosenDiskOf(const QString& device, const host::DeviceDetails& details);

enum class ChosenDiskState {
    Same,     // `device` is still the chosen disk
    Gone,     // the chosen disk is no longer attached
    Replaced, // it is attached, but `device` (or no device) stands where it stood
};
// How the chosen disk stands now that its name means `device` (empty when
// the list has no such name).
ChosenDiskState ChosenDiskStateOf(const TChosenDisk& chosen, const QString& device);

// Whether `now` is the chosen disk, wherever it is attached now: the same
// attachment, the same loop file, or a fixed disk's own serial number.
bool IsChosenDisk(const TChosenDisk& chosen, const TChosenDisk& now);

// The index in `devices` (paths the engine opens) of the one device that is
// the chosen disk; -1 when none is, or when several look alike.
int IndexOfChosenDisk(const TChosenDisk& chosen, const QStringList& devices);

// Why a row chosen for `chosen` under `displayName` cannot run now that the
// name means `device` (empty when the list has no such name), or empty
// text when the name still means the chosen disk.
QString ChosenDiskRefusal(const QString& displayName, const TChosenDisk& chosen,
                          const QString& device);
