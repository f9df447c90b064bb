// An installer on Linux is a package or image for the desktop's handler;
// it counts as started only when the opener says so.
#include "host/InstallerLaunch.h"

#include "ShellOpen.h"

#include <QUrl>

namespace host {

bool LaunchInstaller(const QString& fileName) {
    return ShellLaunch(QUrl::fromLocalFile(fileName));
}

} // namespace host
