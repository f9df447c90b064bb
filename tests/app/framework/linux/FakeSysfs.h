// A small tree shaped like sysfs and /proc's mount and swap tables, for the
// disk identity queries: block devices under devices/, listed in
// class/block/, with the buses, links and attributes a case needs.
#pragma once

#include "host/linux/SysfsBlockDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class FakeSysfs {
  public:
    FakeSysfs() { EXPECT_TRUE(m_root.isValid()); }

    host::linux_host::SystemRoots Roots() const {
        return {m_root.path() + "/sys", m_root.path() + "/mountinfo", m_root.path() + "/swaps"};
    }

    // A whole disk whose folder is devices/<folder>, ending in its name.
    void Disk(const QString& folder, const QString& dev, uint64_t sectors = 2048) {
        const QString dir = Sys("devices/" + folder);
        Write(dir + "/dev", dev);
        Write(dir + "/size", QString::number(sectors));
        Link(dir, Sys("class/block/" + Name(folder)));
    }
    // A partition inside its disk's folder.
    void Partition(const QString& diskFolder, const QString& name, const QString& dev) {
        const QString dir = Sys("devices/" + diskFolder + "/" + name);
        Write(dir + "/dev", dev);
        Write(dir + "/size", "1024");
        Write(dir + "/partition", "1");
        Link(dir, Sys("class/block/" + name));
    }
    // An attribute of a block device, e.g. "removable" or "loop/backing_file".
    void Attribute(const QString& name, const QString& attribute, const QString& text) {
        Write(Sys("class/block/" + name) + "/" + attribute, text);
    }
    // A device folder on the way to a disk, and the bus it belongs to.
    void Bus(const QString& folder, const QString& subsystem) {
        Link(Sys("bus/" + subsystem), Sys("devices/" + folder + "/subsystem"));
    }
    // The disk's device/ link, where its model and serial live.
    void DeviceLink(const QString& name, const QString& folder) {
        Link(Sys("devices/" + folder), Sys("class/block/" + name) + "/device");
    }
    void File(const QString& devicesPath, const QString& text) {
        Write(Sys("devices/" + devicesPath), text);
    }
    // `upper` is built from `lower`, as a mapped or RAID device is.
    void Stack(const QString& upper, const QString& lower) {
        Link(Sys("class/block/" + lower), Sys("class/block/" + upper) + "/slaves/" + lower);
        Link(Sys("class/block/" + upper), Sys("class/block/" + lower) + "/holders/" + upper);
    }
    void Mount(const QString& dev, const QString& mountPoint, const QString& source) {
        m_mountInfo +=
            QString("%1 1 %2 / %3 rw - ext4 %4 rw\n").arg(++m_mountId).arg(dev, mountPoint, source);
        Write(m_root.path() + "/mountinfo", m_mountInfo);
    }
    void Swap(const QString& path, const QString& type) {
        m_swaps += path + "\t" + type + "\t1024\t0\t-2\n";
        Write(m_root.path() + "/swaps", m_swaps);
    }

  private:
    static QString Name(const QString& folder) { return folder.section('/', -1); }
    QString Sys(const QString& path) const { return m_root.path() + "/sys/" + path; }
    static void Write(const QString& path, const QString& text) {
        QDir().mkpath(path.section('/', 0, -2));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8() + "\n");
    }
    static void Link(const QString& target, const QString& link) {
        QDir().mkpath(link.section('/', 0, -2));
        ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
    }

    QTemporaryDir m_root;
    QString m_mountInfo;
    QString m_swaps = "Filename\tType\tSize\tUsed\tPriority\n";
    int m_mountId = 20;
};
