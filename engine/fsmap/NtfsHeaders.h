// libntfs-3g's headers, which are C and expect these system headers (and
// their HAVE_* settings) to be in first.
// The standard headers that libntfs-3g's min and max macros would break
// come first too.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

extern "C" {
#include <ntfs-3g/types.h>

#include <ntfs-3g/attrib.h>
#include <ntfs-3g/device.h>
#include <ntfs-3g/inode.h>
#include <ntfs-3g/logfile.h>
#include <ntfs-3g/logging.h>
#include <ntfs-3g/volume.h>
}

// The headers define min and max as macros, which break the standard library's.
#undef min
#undef max
