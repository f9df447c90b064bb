/*
 * Builds a fake sysfs tree, plus mountinfo and swaps files, in a temp folder, so that block-device
 * code can be pointed at it through Roots. Disk and Partition write attribute files under
 * sys/devices and link the folder from class/block/<name> and dev/block/<dev>. Attribute,
 * DeviceLink and Stack address a device through those class/block links, so the device must be
 * created first. Mount and Swap append to tables kept in memory and rewrite the whole file each
 * time.
 */
#include "FakeSysfs.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::trunc);
    file << text << '\n';
    // A failed write fails the running test, reporting the path.
    ASSERT_TRUE(file.good()) << path;
}

void Link(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    ASSERT_FALSE(ec) << link << ": " << ec.message();
}

std::string LastName(const std::string& folder) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is the name.
    return folder.substr(folder.rfind('/') + 1);
}

} // namespace

vorlik::blockdev::SystemRoots FakeSysfs::Roots() const {
    return {Sys(""), (m_root / "mountinfo").string(), (m_root / "swaps").string()};
}

std::string FakeSysfs::Sys(const std::string& path) const {
    // Sys("class/block/sda") gives <root>/sys/class/block/sda; an empty path gives <root>/sys with
    // no trailing slash.
    return (m_root / "sys").string() + (path.empty() ? "" : "/" + path);
}

void FakeSysfs::Disk(const std::string& folder, const std::string& dev, uint64_t sectors) {
    const std::string dir = Sys("devices/" + folder);
    Write(dir + "/dev", dev);
    Write(dir + "/size", std::to_string(sectors));
    Link(dir, Sys("class/block/" + LastName(folder)));
    Link(dir, Sys("dev/block/" + dev));
}

void FakeSysfs::Partition(const std::string& diskFolder, const std::string& name,
                          const std::string& dev, int number, uint64_t startSector) {
    const std::string dir = Sys("devices/" + diskFolder + "/" + name);
    Write(dir + "/dev", dev);
    // Every partition's size is fixed at 1024 sectors, whatever its start.
    Write(dir + "/size", "1024");
    Write(dir + "/start", std::to_string(startSector));
    Write(dir + "/partition", std::to_string(number));
    Link(dir, Sys("class/block/" + name));
    Link(dir, Sys("dev/block/" + dev));
}

void FakeSysfs::Attribute(const std::string& name, const std::string& attribute,
                          const std::string& text) {
    Write(Sys("class/block/" + name) + "/" + attribute, text);
}

void FakeSysfs::Bus(const std::string& folder, const std::string& subsystem) {
    // The device folder's subsystem link points at bus/<subsystem>; create_symlink makes the link
    // even when that folder does not exist.
    Link(Sys("bus/" + subsystem), Sys("devices/" + folder + "/subsystem"));
}

void FakeSysfs::DeviceLink(const std::string& name, const std::string& folder) {
    Link(Sys("devices/" + folder), Sys("class/block/" + name) + "/device");
}

void FakeSysfs::File(const std::string& devicesPath, const std::string& text) {
    Write(Sys("devices/" + devicesPath), text);
}

void FakeSysfs::Stack(const std::string& upper, const std::string& lower) {
    // Both directions are linked: the upper device's slaves/ lists the lower one, and the lower
    // device's holders/ lists the upper one.
    Link(Sys("class/block/" + lower), Sys("class/block/" + upper) + "/slaves/" + lower);
    Link(Sys("class/block/" + upper), Sys("class/block/" + lower) + "/holders/" + upper);
}

void FakeSysfs::Mount(const std::string& dev, const std::string& mountPoint,
                      const std::string& source, const std::string& type) {
    // Ids start at 21 and rise by one per line. The parent id 1, the root "/" and the options are
    // fixed, so only the device, mount point, type and source vary.
    m_mountInfo += std::to_string(++m_mountId) + " 1 " + dev + " / " + mountPoint +
                   " rw shared:1 - " + type + " " + source + " rw\n";
    Write(m_root / "mountinfo", m_mountInfo);
}

void FakeSysfs::Swap(const std::string& path, const std::string& type) {
    // Size, used and priority are fixed; the header line comes from the initial value of m_swaps.
    m_swaps += path + "\t" + type + "\t1024\t0\t-2\n";
    Write(m_root / "swaps", m_swaps);
}

} // namespace testsupport
