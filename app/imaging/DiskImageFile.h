// Whether a file handed to the program is a disk image to restore from.
#pragma once

#include <QString>

// An existing regular file named as a raw disk image, plain or compressed
// (.img, .img.gz, .img.xz, .img.zst, in any letter case), or one whose
// first sector ends in the boot signature of a partitioned disk.
bool IsDiskImageFile(const QString& path);
