/*
 * Reads loop/backing_file from sysfs in two ways: by kernel name as the path text, and by device
 * number as the identity that stat gives that path.
 */
#include "LoopBacking.h"

#include "Sysfs.h"

#include <sys/stat.h>

namespace vorlik::blockdev {

std::string LoopBackingPath(const SystemRoots& roots, const std::string& diskName) {
    return ReadSysfsLine(SysfsDir(roots, diskName) + "loop/backing_file");
}

std::optional<FileId> LoopBackingFile(dev_t disk, const SystemRoots& roots) {
    const std::string path = ReadSysfsLine(SysfsDir(roots, disk) + "loop/backing_file");
    struct stat st {};
    // A missing attribute, or a file stat cannot reach, gives nullopt.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

} // namespace vorlik::blockdev
