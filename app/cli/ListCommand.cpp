// Every drive and disk the window lists, with what tells them apart.
#include "Commands.h"

#include "CommandResult.h"
#include "DiskIdentityText.h"
#include "DriveTexts.h"
#include "RightsText.h"
#include "SpecUtils.h"
#include "host/DeviceDetails.h"
#include "host/HostQueries.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject Describe(const TDriveList& list, int index) {
    const QString& name = list.DisplayNames[index];
    const QString& node = list.InternalNames[index];
    const host::DeviceDetails details = host::DescribeDevice(node);
    QJsonArray mounts;
    for (const host::MountedVolume& mount : details.mounts)
        mounts << QJsonObject{{"device", mount.device}, {"mountPoint", mount.mountPoint}};
    return QJsonObject{
        {"displayName", name},
        {"node", node},
        {"kind", name.startsWith(QLatin1String(kHardDiskPrefix)) ? "disk" : "drive"},
        // The line the windows show under a drive list and as its tool tip.
        {"identity", KnownDiskIdentityText(details)},
        // The device's own length, as the window's identity line shows it: a
        // drive's file system may be smaller, and a disk that cannot be
        // opened has a length all the same.
        {"sizeBytes", static_cast<qint64>(details.sizeBytes)},
        {"model", details.model},
        {"serial", details.serial},
        {"attachment", AttachmentText(details)},
        {"removable", details.removable},
        {"readOnly", details.readOnly},
        {"holdsSystem", details.holdsSystem},
        {"mounts", mounts},
    };
}

QString OrDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString YesNo(bool yes) {
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

void SayEntry(const Console& console, const QJsonObject& entry) {
    console.Say(entry["displayName"].toString());
    console.Say(QStringLiteral("  node:      ") + entry["node"].toString());
    console.Say(QStringLiteral("  identity:  ") + entry["identity"].toString());
    console.Say(QStringLiteral("  size:      %1 bytes").arg(entry["sizeBytes"].toInteger()));
    console.Say(QStringLiteral("  model:     ") + OrDash(entry["model"].toString()));
    console.Say(QStringLiteral("  serial:    ") + OrDash(entry["serial"].toString()));
    console.Say(QStringLiteral("  attached:  ") + entry["attachment"].toString());
    console.Say(QStringLiteral("  removable: ") + YesNo(entry["removable"].toBool()));
    console.Say(QStringLiteral("  read-only: ") + YesNo(entry["readOnly"].toBool()));
    console.Say(QStringLiteral("  system:    ") + YesNo(entry["holdsSystem"].toBool()));
    const QJsonArray mounts = entry["mounts"].toArray();
    if (mounts.isEmpty())
        console.Say(QStringLiteral("  mounted:   -"));
    for (const QJsonValue& mount : mounts)
        console.Say(QStringLiteral("  mounted:   %1 on %2")
                        .arg(mount["device"].toString(), mount["mountPoint"].toString()));
}

} // namespace

ExitStatus RunList(Console& console) {
    CommandResult result(console, QStringLiteral("list"));
    // Without the rights the list holds volumes only, and no disk at all:
    // said first, so that no one takes it for all there is.
    const bool rights = host::HasAdministratorRights();
    result.Set("administratorRights", rights);
    if (!rights) {
        console.Note(RightsNotice());
        result.Set("notice", RightsNotice());
    }
    TDriveList list;
    EnumDrivesAndDisks(list);
    QJsonArray entries;
    for (int i = 0; i < list.Count(); ++i) {
        const QJsonObject entry = Describe(list, i);
        entries << entry;
        if (i > 0)
            console.Say({});
        SayEntry(console, entry);
    }
    result.Set("devices", entries);
    return result.End(ExitStatus::Success);
}
