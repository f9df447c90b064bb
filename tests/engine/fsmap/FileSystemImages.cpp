/*
 * Builds and reads back the volume images used by the map's tests. WriteRandomFile fills an image
 * with seeded random bytes, and VolumeFiles then reaches the image's files in one of two ways. For
 * Mtools it passes the image file to an mtools command on each call. For the other kinds it
 * attaches a loop disk, mounts it under workDir/mnt, syncs after each change and unmounts in its
 * destructor. MapFile runs fsmap::MapVolumes on a descriptor of its own. CopyWithZeroedAreas and
 * MalformedAreas then check the resulting maps, by content and by shape.
 */
#include "FileSystemImages.h"

#include "Command.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::MustRun;
using testsupport::Quote;

namespace fsmaptest {

namespace {

// One MiB, the most that WriteRandomFile and CopyWithZeroedAreas hold in memory at a time, however
// large the image.
constexpr size_t kChunk = 1 << 20;

// The returned prefix ends in a blank, so callers append the arguments directly.
std::string Mtools(const std::string& tool, const fs::path& image) {
    // The images' geometry is not a floppy's: mtools would refuse them.
    return "MTOOLS_SKIP_CHECK=1 " + tool + " -i " + Quote(image.string()) + " ";
}

// Owns a read-only descriptor and closes it when it goes out of scope, even if the call using it
// throws. O_CLOEXEC keeps it out of the processes the tests start.
class Descriptor {
  public:
    explicit Descriptor(const fs::path& file) : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd < 0)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~Descriptor() { ::close(m_fd); }
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

// Draws a whole chunk of 64-bit words each round but writes only `n` bytes of it. For 2.5 MiB that
// is 1 MiB, 1 MiB, then the first half of a freshly drawn chunk. Size 0 leaves an empty file.
void WriteRandomFile(const fs::path& file, uint64_t size, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<uint64_t> chunk(kChunk / 8);
    for (uint64_t done = 0; done < size;) {
        for (uint64_t& word : chunk)
            word = random();
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, size - done));
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
        done += n;
    }
    // A failed write sets the stream's state and it stays set, so one check after the loop catches
    // a failure in any chunk.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

VolumeFiles::VolumeFiles(Access access, const fs::path& image, const fs::path& workDir,
                         bool readOnly)
    : m_access(access), m_image(image), m_work(workDir) {
    fs::create_directories(m_work);
    // Mtools needs neither loop device nor mount. m_mountPoint stays empty, which tells the
    // destructor there is nothing to unmount.
    if (m_access == Access::Mtools)
        return;
    m_loop = std::make_unique<testsupport::LoopDisk>(image, readOnly ? "--read-only" : "");
    m_mountPoint = m_work / "mnt";
    fs::create_directories(m_mountPoint);
    // A read-only volume is opened read-only both at the loop disk and at the mount.
    const std::string options = readOnly ? "-o ro " : "";
    // On a block device the FUSE driver's unmount waits for its last write.
    const std::string mount = m_access == Access::Ntfs3g ? "ntfs-3g " : "mount ";
    MustRun(mount + options + Quote(m_loop->Device()) + " " + Quote(m_mountPoint.string()));
}

// The body runs before the members are destroyed, so the unmount happens while m_loop still
// exists.
VolumeFiles::~VolumeFiles() {
    if (!m_mountPoint.empty())
        testsupport::RunCommand("umount " + Quote(m_mountPoint.string()));
}

void VolumeFiles::Put(const fs::path& local, const std::string& name) {
    const fs::path parent = fs::path(name).parent_path();
    if (m_access == Access::Mtools) {
        // Only the immediate parent is made with mmd, and its result goes unchecked, unlike the
        // mcopy that follows.
        if (!parent.empty())
            testsupport::RunCommand(Mtools("mmd", m_image) + Quote("::/" + parent.string()));
        MustRun(Mtools("mcopy", m_image) + Quote(local.string()) + " " + Quote("::/" + name));
        return;
    }
    fs::create_directories(m_mountPoint / parent);
    // With default options copy_file throws if `name` already exists. The sync then flushes the
    // file system so that the image holds the file before it is mapped.
    fs::copy_file(local, m_mountPoint / name);
    MustRun("sync -f " + Quote(m_mountPoint.string()));
}

void VolumeFiles::Remove(const std::string& name) {
    if (m_access == Access::Mtools) {
        MustRun(Mtools("mdel", m_image) + Quote("::/" + name));
        return;
    }
    fs::remove(m_mountPoint / name);
    MustRun("sync -f " + Quote(m_mountPoint.string()));
}

// On a mount the returned path is only valid while this object lives. With mtools the file lands
// in the work folder under its base name, so names sharing a base name share a local path.
fs::path VolumeFiles::Fetch(const std::string& name) {
    if (m_access != Access::Mtools)
        return m_mountPoint / name;
    const fs::path local = m_work / fs::path(name).filename();
    MustRun(Mtools("mcopy", m_image) + Quote("::/" + name) + " " + Quote(local.string()));
    return local;
}

uint64_t VolumeFiles::FreeBytes() const {
    if (m_access == Access::Mtools) {
        // mdir ends with "<n> bytes free", the number grouped with blanks.
        const std::string listing = MustRun(Mtools("mdir", m_image) + "::/");
        // Walks back over digits and blanks from " bytes free" and then drops the blanks. For "...
        // 1 234 567 bytes free" that gives 1234567.
        const size_t end = listing.rfind(" bytes free");
        size_t begin = end;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(listing[begin - 1])) ||
                             listing[begin - 1] == ' '))
            --begin;
        std::string digits;
        for (size_t i = begin; i < end; ++i)
            if (listing[i] != ' ')
                digits += listing[i];
        return std::stoull(digits);
    }
    struct statvfs facts {};
    if (::statvfs(m_mountPoint.c_str(), &facts) != 0)
        throw std::runtime_error("statvfs failed on " + m_mountPoint.string());
    // f_bfree counts every free block, including any reserved for the superuser, in units of
    // f_frsize.
    return static_cast<uint64_t>(facts.f_bfree) * facts.f_frsize;
}

std::vector<fsmap::VolumeMap> MapFile(const fs::path& source) {
    // std::filesystem::file_size reports an error for anything but a regular file, so devices must
    // use the two-argument form.
    return MapFile(source, fs::file_size(source));
}

std::vector<fsmap::VolumeMap> MapFile(const fs::path& source, uint64_t size) {
    const Descriptor fd(source);
    return fsmap::MapVolumes(fd.Get(), size);
}

void CopyWithZeroedAreas(const fs::path& source, const fs::path& copy,
                         const std::vector<fsmap::Area>& areas) {
    // The whole source is copied first. It is then reopened with in|out so the zeros overwrite in
    // place instead of truncating the copy.
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    std::fstream out(copy, std::ios::binary | std::ios::in | std::ios::out);
    const std::vector<char> zeros(kChunk, 0);
    for (const fsmap::Area& area : areas) {
        out.seekp(static_cast<std::streamoff>(area.offset));
        // Each area is zeroed in pieces of at most one chunk. An area of 2.5 MiB takes three
        // writes: 1, 1 and 0.5 MiB.
        for (uint64_t done = 0; done < area.length;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, area.length - done));
            out.write(zeros.data(), static_cast<std::streamsize>(n));
            done += n;
        }
    }
    if (!out)
        throw std::runtime_error("cannot write " + copy.string());
}

bool FileContains(const fs::path& file, const std::string& needle) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find(needle) != std::string::npos;
}

// Returns the first failure found, prefixed with the offset of the volume and, where there is one,
// of the area.
std::string MalformedAreas(const std::vector<fsmap::VolumeMap>& maps, uint64_t sourceSize) {
    for (const fsmap::VolumeMap& map : maps) {
        const std::string where = "volume at " + std::to_string(map.offset) + ": ";
        if (map.offset + map.size > sourceSize)
            return where + "past the source's end";
        if (map.whole != fsmap::WholeBecause::Nothing && !map.unused.empty())
            return where + "copied whole yet lists unused areas";
        // Areas must be sorted, non-overlapping and merged. previousEnd starts at the volume's
        // offset, so only a first area may begin exactly there. For a volume at 1 MiB, [1 MiB,
        // +4096) followed by [1 MiB + 4096, …) is reported as not merged.
        uint64_t previousEnd = map.offset;
        for (const fsmap::Area& area : map.unused) {
            const std::string at = where + "area at " + std::to_string(area.offset) + ": ";
            if (area.offset % 512 != 0 || area.length % 512 != 0 || area.length == 0)
                return at + "not whole sectors";
            if (area.offset < previousEnd ||
                (area.offset == previousEnd && area.offset != map.offset))
                return at + "out of order, overlapping or not merged";
            if (area.End() > map.offset + map.size)
                return at + "outside its volume";
            previousEnd = area.End();
        }
    }
    return {};
}

} // namespace fsmaptest
