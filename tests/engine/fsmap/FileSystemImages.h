// Volume images for the map's tests, made and read back with the file
// systems' own tools. Images start as random bytes, so that free space that
// a map wrongly keeps or skips is never zeros by chance.
#pragma once

#include "LoopDisk.h"

#include "fsmap/FileSystemMap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fsmaptest {

// How a test reaches the files of a volume: through the kernel's driver,
// through the NTFS FUSE driver on a loop device, or with mtools, which
// needs no driver (the kernel here has no FAT).
enum class Access { Kernel, Ntfs3g, Mtools };

// `size` random bytes from a seed: the same for every run, so that a
// signature that random bytes happen to hold fails every time or never.
void WriteRandomFile(const std::filesystem::path& file, uint64_t size, uint64_t seed = 0x5eed);

// The files of one volume image, mounted (or opened with mtools) until it goes.
class VolumeFiles {
  public:
    VolumeFiles(Access access, const std::filesystem::path& image,
                const std::filesystem::path& workDir, bool readOnly);
    ~VolumeFiles();
    VolumeFiles(const VolumeFiles&) = delete;
    VolumeFiles& operator=(const VolumeFiles&) = delete;

    // `name` is relative to the root; folders are made as needed.
    void Put(const std::filesystem::path& local, const std::string& name);
    void Remove(const std::string& name);
    // A local path that holds the file's content.
    std::filesystem::path Fetch(const std::string& name);
    // Free bytes as the file system reports them.
    uint64_t FreeBytes() const;

  private:
    Access m_access;
    std::filesystem::path m_image;
    std::filesystem::path m_work;
    std::unique_ptr<testsupport::LoopDisk> m_loop;
    std::filesystem::path m_mountPoint;
};

// The source's maps, read through a descriptor of its own.
std::vector<fsmap::VolumeMap> MapFile(const std::filesystem::path& source);
std::vector<fsmap::VolumeMap> MapFile(const std::filesystem::path& source, uint64_t size);

// Copies `source` with `areas` written as zeros.
void CopyWithZeroedAreas(const std::filesystem::path& source, const std::filesystem::path& copy,
                         const std::vector<fsmap::Area>& areas);

// Whether `needle` occurs anywhere in the file.
bool FileContains(const std::filesystem::path& file, const std::string& needle);

// The failures of a list that a map must never produce: areas out of order,
// overlapping, not in whole sectors, outside their volume, or listed for a
// volume copied whole. Empty when there are none.
std::string MalformedAreas(const std::vector<fsmap::VolumeMap>& maps, uint64_t sourceSize);

} // namespace fsmaptest
