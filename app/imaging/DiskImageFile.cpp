#include "DiskImageFile.h"

#include "CloneChecks.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kSectorSize = 512;

// A whole sector count, and 0x55 0xAA closing the first sector, as an MBR
// and the protective MBR before a GPT have it.
bool HasBootSignature(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kSectorSize ||
        file.size() % kSectorSize != 0)
        return false;
    const QByteArray sector = file.read(kSectorSize);
    return sector.size() == kSectorSize && static_cast<uint8_t>(sector[510]) == 0x55 &&
           static_cast<uint8_t>(sector[511]) == 0xAA;
}

} // namespace

bool IsDiskImageFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    return HasImageExtension(path) || HasBootSignature(path);
}
