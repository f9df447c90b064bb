#include "DiskImageFile.h"

#include "CloneChecks.h"
#include "PathBytes.h"
#include "host/PathFacts.h"

#include <QFile>

#include <fcntl.h>

namespace {

constexpr qint64 kSectorSize = 512;

// A whole sector count, and 0x55 0xAA closing the first sector, as an MBR
// and the protective MBR before a GPT have it.
bool HasBootSignature(const QString& path) {
    const int64_t length = host::FileLength(path).value_or(0);
    QFile file;
    const int fd = ::open(PathToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) || length < kSectorSize ||
        length % kSectorSize != 0)
        return false;
    const QByteArray sector = file.read(kSectorSize);
    return sector.size() == kSectorSize && static_cast<uint8_t>(sector[510]) == 0x55 &&
           static_cast<uint8_t>(sector[511]) == 0xAA;
}

} // namespace

bool IsDiskImageFile(const QString& path) {
    if (!host::IsFilePath(path))
        return false;
    return HasImageExtension(path) || HasBootSignature(path);
}
