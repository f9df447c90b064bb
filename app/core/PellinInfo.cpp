/*
 * Builds the system information block of a saved log as lines appended to the caller's list.
 * AddSystemInfo runs the sections in a fixed order. Each section step that takes only the list
 * asks the host layer for its facts, then hands them to an overload that only formats, so the
 * formatting can also be fed given facts. Every section ends with the 56-hyphen separator, and the
 * block ends with a closing line and one more separator.
 */
#include "PellinInfo.h"

#include "LogText.h"
#include "SecretText.h"
#include "ShownText.h"
#include "SizeText.h"
#include "VersionInfo.h"

namespace {

void AddSeparator(QStringList& lines) {
    lines << QLatin1String(kSeparatorLine);
}

// A failed folder query shows its error code where the path would be.
QString FolderText(const host::FolderAnswer& answer) {
    if (answer.ok)
        return answer.path;
    return QStringLiteral("Cannot get the required infomation. Error Code: %1.")
        .arg(answer.errorCode);
}

// The label, then the byte count formatted with FormatByteCount, then " bytes".
QString BytesLine(const char* label, uint64_t bytes) {
    return QLatin1String(label) + FormatByteCount(bytes) + QStringLiteral(" bytes");
}

QString DriveLine(const host::Drive& drive) {
    const QString head = drive.root + QStringLiteral(", ") + DriveTypeName(drive.type);
    // Only fixed drives get space figures; every other type shows its root and type name alone,
    // with no size query.
    if (drive.type != host::DriveType::Fixed)
        return head;
    // Each figure has its own query; one that fails reads -1.
    const int64_t total = host::TotalDiskSpace(drive.root).value_or(-1);
    const int64_t available = host::FreeDiskSpaceForUser(drive.root).value_or(-1);
    return head + QStringLiteral(", Total Disk Spaces: ") + FormatByteCount(total) +
           QStringLiteral(" bytes, Free Disk Spaces: ") + FormatByteCount(available) +
           QStringLiteral(" bytes.");
}

} // namespace

// Each section closes with its own separator; after the drive section the closing line gets one
// more.
void AddSystemInfo(QStringList& lines) {
    // The version section describes the running program's own file.
    AddVersionInfo(host::ProgramFilePath(), lines);
    AddOSInfo(lines);
    AddDirectoryInfo(lines);
    AddMemoryInfo(lines);
    AddEnvironmentInfo(lines);
    AddDriveInfo(lines);
    lines << QStringLiteral("End of System Information");
    AddSeparator(lines);
}

void AddVersionInfo(const QString& fileName, QStringList& lines) {
    lines << QStringLiteral("Version Information:")
          << QStringLiteral("File Version: ") +
                 GetVersionText(fileName, TVersionKind::FullFileVersion)
          << QStringLiteral("Product Version: ") +
                 GetVersionText(fileName, TVersionKind::FullProductVersion);
    AddSeparator(lines);
}

void AddOSInfo(QStringList& lines) {
    AddOSInfo(host::QueryOSVersion(), lines);
}

void AddOSInfo(const host::OSVersion& version, QStringList& lines) {
    // The minor number is padded to two digits: platform "Windows", major 6, minor 1 and build
    // 7601 read "Windows 6.01.7601".
    lines << QStringLiteral("Operating System: %1 %2.%3.%4")
                 .arg(version.platformName)
                 .arg(version.major)
                 .arg(version.minor, 2, 10, QChar(u'0'))
                 .arg(version.build);
    AddSeparator(lines);
}

void AddDirectoryInfo(QStringList& lines) {
    // All three folder queries finish before any line is written.
    AddDirectoryInfo(host::WindowsDirectory(), host::SystemDirectory(), host::TemporaryDirectory(),
                     lines);
}

void AddDirectoryInfo(const host::FolderAnswer& windows, const host::FolderAnswer& system,
                      const host::FolderAnswer& temporary, QStringList& lines) {
    lines << QStringLiteral("Windows Directory: ") + FolderText(windows)
          << QStringLiteral("System Directory: ") + FolderText(system)
          << QStringLiteral("Temporary Directory: ") + FolderText(temporary);
    AddSeparator(lines);
}

void AddMemoryInfo(QStringList& lines) {
    AddMemoryInfo(host::QueryMemoryStatus(), lines);
}

void AddMemoryInfo(const host::MemoryStatus& status, QStringList& lines) {
    // The trailing "%" is literal, because arg replaces only %1: a load of 42 reads "Memory in
    // use: 42%".
    lines << QStringLiteral("Memory Status:")
          << QStringLiteral("Memory in use: %1%").arg(status.loadPercent)
          << BytesLine("Total physical memory: ", status.totalPhysical)
          << BytesLine("Free physical memory: ", status.availablePhysical)
          << BytesLine("Total page file memory: ", status.totalPageFile)
          << BytesLine("Free page file memory: ", status.availablePageFile)
          << BytesLine("Total virtual memory: ", status.totalVirtual)
          << BytesLine("Free virtual memory: ", status.availableVirtual);
    AddSeparator(lines);
}

void AddEnvironmentInfo(QStringList& lines) {
    AddEnvironmentInfo(host::EnvironmentStrings(), lines);
}

void AddEnvironmentInfo(const QStringList& environment, QStringList& lines) {
    lines << QStringLiteral("Environment Information:");
    // One line per entry, in the order the host gave them.
    for (const QString& entry : environment)
        lines << EnvironmentLine(entry);
    AddSeparator(lines);
}

QString EnvironmentLine(const QString& entry) {
    // Windows keeps per-drive folders as "=C:=C:\": the name may begin with "=".
    const qsizetype equals = entry.indexOf(u'=', 1);
    if (equals < 0)
        return QLatin1String(kHiddenValue);
    const QString name = entry.left(equals);
    // A name that is not known to be harmless gets the hidden marker in place of its value; both
    // the name and the value then pass through ShownText.
    const QString value = IsHarmlessName(name) ? WithoutAddressSecrets(entry.mid(equals + 1))
                                               : QLatin1String(kHiddenValue);
    return ShownText(name) + u'=' + ShownText(value);
}

void AddDriveInfo(QStringList& lines) {
    AddDriveInfo(host::LogicalDrives(), lines);
}

void AddDriveInfo(const QList<host::Drive>& drives, QStringList& lines) {
    lines << QStringLiteral("Drive Information:");
    // One line per drive, in the order the host listed them.
    for (const host::Drive& drive : drives)
        lines << DriveLine(drive);
    AddSeparator(lines);
}

QString DriveTypeName(host::DriveType type) {
    // Each listed drive type maps to its report name; a value outside the listed ones gives empty
    // text.
    switch (type) {
    case host::DriveType::Unknown:
        return QStringLiteral("Unknown Drive Type");
    case host::DriveType::NoRootDir:
        return QStringLiteral("Invalid Root Path");
    case host::DriveType::Removable:
        return QStringLiteral("Removable Drive");
    case host::DriveType::Fixed:
        return QStringLiteral("Fixed Drive");
    case host::DriveType::Remote:
        return QStringLiteral("Remote Network Drive");
    case host::DriveType::CdRom:
        return QStringLiteral("CD-ROM Drive");
    case host::DriveType::RamDisk:
        return QStringLiteral("RAM Disk");
    }
    return {};
}
