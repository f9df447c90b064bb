/*
 * Parses mountinfo lines into Mount records and answers questions about them. Each query rereads
 * the table through ReadMountTable, so it sees the file as it is at that call. Lines split on
 * whitespace. The lone "-" ends the optional fields, so type, source and super-options are found
 * relative to it, not by fixed position.
 */
#include "MountTable.h"

#include "Sysfs.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace vorlik::blockdev {
namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

// The mount's own options, "rw,nosuid,relatime".
bool HasOption(const std::string& options, const std::string& option) {
    std::istringstream in(options);
    for (std::string one; std::getline(in, one, ',');) {
        if (one == option)
            return true;
    }
    return false;
}

} // namespace

std::string UnescapeMountField(const std::string& field) {
    // The kernel writes blanks, tabs, newlines and backslashes as \ooo.
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs a backslash and three octal digits after it; any other backslash, as one
        // near the field's end, is kept as it is. "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        const bool escape = field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
                            IsOctal(field[i + 2]) && IsOctal(field[i + 3]);
        if (escape) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<Mount> ReadMountTable(const std::string& mountInfo) {
    std::vector<Mount> mounts;
    std::ifstream table(mountInfo);
    for (std::string line; std::getline(table, line);) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const std::vector<std::string> fields = Fields(line);
        const auto separator = std::find(fields.begin(), fields.end(), "-");
        // A line is skipped when it has fewer than five fields, has no separator, or has fewer
        // than two fields after the separator.
        if (fields.size() < 5 || separator == fields.end() || fields.end() - separator < 3)
            continue;
        // An unparsable major:minor gives device 0. writable needs "rw" among the mount options in
        // field 5, not among the super-options.
        mounts.push_back({ParseMajorMinor(fields[2]).value_or(0), UnescapeMountField(fields[4]),
                          *(separator + 1), UnescapeMountField(*(separator + 2)),
                          fields.size() > 5 && HasOption(fields[5], "rw")});
    }
    return mounts;
}

std::map<dev_t, std::string> MountPoints(const std::string& mountInfo) {
    std::map<dev_t, std::string> points;
    for (const Mount& mount : ReadMountTable(mountInfo))
        points.emplace(mount.device, mount.mountPoint); // the first one stays
    return points;
}

bool MountedWritable(dev_t device, const std::string& mountInfo) {
    for (const Mount& mount : ReadMountTable(mountInfo)) {
        if (!mount.writable)
            continue;
        struct stat source {};
        // Read-only mounts were skipped above. A mount matches either by its reported device
        // number or, when that differs, by its source being a block device node with this number,
        // as with FUSE.
        if (mount.device == device || (::stat(mount.source.c_str(), &source) == 0 &&
                                       S_ISBLK(source.st_mode) && source.st_rdev == device))
            return true;
    }
    return false;
}

std::string MountPointOf(dev_t device, const std::string& mountInfo) {
    for (const Mount& mount : ReadMountTable(mountInfo)) {
        if (mount.device == device)
            return mount.mountPoint;
    }
    return {};
}

} // namespace vorlik::blockdev
