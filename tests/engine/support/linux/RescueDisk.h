// A failing disk for rescue tests: a loop device reading a FUSE file of the
// test's own directly, and the checks that an image and a map of it are
// what a rescue must leave.
#pragma once

#include "FaultyFile.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using Ranges = std::vector<FaultyFile::Stretch>;
inline constexpr uint8_t kRescueFill = 0xA5;

class RescueDisk {
  public:
    static constexpr uint64_t kSize = 4ull << 20;

    RescueDisk(const TempDir& dir, const Ranges& unreadable, uint64_t sectorSize = 512,
               const std::string& mountName = "mnt",
               std::chrono::microseconds failingReadDelay = std::chrono::microseconds(0));
    const std::string& Failure() const { return m_backing.Failure(); }
    const std::string& Device() const { return m_disk->Device(); }
    FaultyFile& Backing() { return m_backing; }

  private:
    FaultyFile m_backing;
    std::unique_ptr<LoopDisk> m_disk;
};

// Empty when a rescue disk can be made here, else the reason to skip.
std::string RescueDiskUnavailable();

bool Inside(uint64_t offset, const Ranges& ranges);
// The image holds the source where it was readable and the filler where not.
void ExpectImage(const std::filesystem::path& image, const Ranges& badSectors, uint64_t size);
// A finished map: its bad areas are exactly the bad sectors, the rest read.
void ExpectFinishedMap(const std::filesystem::path& map, const Ranges& badSectors);
uint64_t SectorsIn(const Ranges& ranges, uint64_t sectorSize);
// No sector inside `finished` was read well between the two counts.
void ExpectNotReadAgain(const Ranges& finished, const std::vector<uint8_t>& before,
                        const std::vector<uint8_t>& after);

} // namespace testsupport
