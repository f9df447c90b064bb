/*
 * Builds sysfs paths by kernel name (class/block) or by major:minor (dev/block), and reads
 * attributes from them. Failures give empty or zero results rather than errors.
 */
#include "Sysfs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace vorlik::blockdev {

std::string SysfsDir(const SystemRoots& roots, const std::string& name) {
    return roots.sysfs + "/class/block/" + name + '/';
}

std::string SysfsDir(const SystemRoots& roots, dev_t device) {
    return roots.sysfs + "/dev/block/" + std::to_string(major(device)) + ':' +
           std::to_string(minor(device)) + '/';
}

std::string ReadSysfsLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // Only blanks, tabs and carriage returns are trimmed; a line of nothing else gives empty.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

uint64_t ReadSysfsNumber(const std::string& path) {
    std::istringstream in(ReadSysfsLine(path));
    uint64_t number = 0;
    // Text that does not start with a number, an empty line included, gives 0.
    return in >> number ? number : 0;
}

bool SysfsExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> SysfsEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no entries.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    // The sort is bytewise, so "dm-10" comes before "dm-2".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<dev_t> ParseMajorMinor(const std::string& text) {
    unsigned ma = 0, mi = 0;
    char colon = 0;
    std::istringstream in(text);
    // The colon must be there: "8:1" gives makedev(8, 1), "8 1" gives nullopt.
    if (in >> ma >> colon >> mi && colon == ':')
        return makedev(ma, mi);
    return std::nullopt;
}

} // namespace vorlik::blockdev
