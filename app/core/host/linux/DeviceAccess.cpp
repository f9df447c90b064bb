#include "host/DeviceAccess.h"

#include "host/HostQueries.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

// Asked of the node's permissions for the effective user, without opening
// it: a device closed after an open for writing is rescanned by the system,
// and its partitions may vanish for a moment just as the job opens them.
DeviceAccess CheckDeviceAccess(const QString& device, DeviceUse use) {
    const int mode = use == DeviceUse::Write ? W_OK : R_OK;
    if (::faccessat(AT_FDCWD, QFile::encodeName(device).constData(), mode, AT_EACCESS) == 0)
        return {};
    const int error = errno;
    const bool denied = error == EACCES || error == EPERM;
    return {false, denied && !HasAdministratorRights(),
            QString::fromLocal8Bit(std::strerror(error))};
}

} // namespace host
