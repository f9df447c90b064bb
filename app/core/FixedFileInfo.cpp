/*
 * Fills a fixed version record from four 16-bit version numbers, with the product version set
 * equal to the file version. BuiltFixedFileInfo supplies the version numbers the build defined.
 */
#include "FixedFileInfo.h"

#include "TolvaneVersion.h"

namespace {

constexpr uint32_t kSignature = 0xFEEF04BD;
constexpr uint32_t kStructureVersion = 0x00010000;
constexpr uint32_t kFlagsMask = 0x3F;
constexpr uint32_t kTypeApplication = 1;

// Puts one 16-bit number in each half of a word: Word(2, 5) gives 0x00020005.
constexpr uint32_t Word(uint32_t high, uint32_t low) {
    return (high << 16) | (low & 0xFFFF);
}

} // namespace

TFixedFileInfo FixedFileInfoOf(uint16_t major, uint16_t minor, uint16_t patch, uint16_t tweak) {
    TFixedFileInfo info;
    info.dwSignature = kSignature;
    info.dwStrucVersion = kStructureVersion;
    info.dwFileVersionMS = Word(major, minor);
    info.dwFileVersionLS = Word(patch, tweak);
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = kFlagsMask;
    info.dwFileType = kTypeApplication;
    return info;
}

TFixedFileInfo BuiltFixedFileInfo() {
    return FixedFileInfoOf(TOLVANE_VERSION_MAJOR, TOLVANE_VERSION_MINOR, TOLVANE_VERSION_PATCH,
                           TOLVANE_VERSION_TWEAK);
}
