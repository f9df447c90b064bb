/*
 * Finds the drive that a command-line name means. It tries the name first as a display name in the
 * drive list, then as a block device node matched by device number against the list's internal
 * names. When nothing matches, NotChosenText tells missing rights apart from an unknown name.
 */
#include "DriveChoice.h"

#include "DriveTexts.h"
#include "PathBytes.h"
#include "RightsText.h"
#include "host/HostQueries.h"

#include <QFile>

#include <sys/stat.h>

namespace {

dev_t BlockDeviceNumber(const QString& path) {
    struct stat st {};
    // 0 is the not-a-block-device answer: a failed stat or any other kind of file.
    if (::stat(PathToBytes(path).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return 0;
    return st.st_rdev;
}

} // namespace

std::optional<DriveChoice> ChooseDrive(const TDriveList& list, const QString& text) {
    const QString byName = list.GetInternalName(text);
    // The display name the user typed is kept as the choice's name.
    if (!byName.isEmpty())
        return DriveChoice{text, byName};
    // Nodes are compared by device number, so links and other spellings of
    // the same node find it.
    const dev_t wanted = BlockDeviceNumber(text);
    if (wanted == 0)
        return std::nullopt;
    for (int i = 0; i < list.Count(); ++i) {
        if (BlockDeviceNumber(list.InternalNames[i]) == wanted)
            return DriveChoice{list.DisplayNames[i], list.InternalNames[i]};
    }
    return std::nullopt;
}

QString NotChosenText(const QString& text) {
    const bool namesDevice = BlockDeviceNumber(text) != 0 ||
                             text.startsWith(QLatin1String(kHardDiskPrefix), Qt::CaseInsensitive);
    // The rights text is chosen only when the name looks like a device and rights are actually
    // missing; otherwise the name is simply unknown.
    if (namesDevice && !host::HasAdministratorRights())
        return QStringLiteral("'%1' cannot be opened: drives and disks need administrator rights.")
                   .arg(text) +
               u'\n' + RightsNotice();
    return QStringLiteral("'%1' is no drive or disk that Tolvane lists; 'tolvane-cli list' shows "
                          "them.")
        .arg(text);
}
