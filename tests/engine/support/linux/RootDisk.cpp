/*
 * Finds the disk under / from the root's device number. Its /sys/dev/block entry is resolved to
 * the real folder, and the parent is taken when that folder is a partition.
 */
#include "RootDisk.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testsupport {

std::string RootDisk() {
    struct stat st {};
    if (::stat("/", &st) != 0)
        return {};
    std::error_code ec;
    auto dir = std::filesystem::canonical("/sys/dev/block/" + std::to_string(major(st.st_dev)) +
                                              ":" + std::to_string(minor(st.st_dev)),
                                          ec);
    if (ec)
        return {};
    // A partition folder such as .../sda/sda1 holds a partition file, so the name becomes sda.
    if (std::filesystem::exists(dir / "partition"))
        dir = dir.parent_path();
    return "/dev/" + dir.filename().string();
}

} // namespace testsupport
