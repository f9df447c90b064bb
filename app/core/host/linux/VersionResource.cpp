// Linux executables carry no version resource. The version is compiled into
// the program, so the running program's own file has a version record; the
// engine library carries its version as an ELF note, read from the copy
// that this process has loaded.
#include "host/HostQueries.h"

#include <QFile>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>

namespace host {
namespace {

constexpr char kNoteName[] = "Vorlik";
constexpr uint32_t kVersionNoteType = 1;
constexpr uint32_t kFileTypeLibrary = 2;

bool SameFile(const QByteArray& a, const QByteArray& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

constexpr size_t Aligned4(size_t size) {
    return (size + 3) & ~size_t{3};
}

// The version note among the notes of one loaded segment.
bool FindVersionNote(const char* notes, size_t size, TFixedFileInfo& info) {
    size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        const size_t name = at + sizeof header;
        const size_t description = name + Aligned4(header.n_namesz);
        at = description + Aligned4(header.n_descsz);
        if (at > size)
            return false;
        if (header.n_type == kVersionNoteType && header.n_namesz == sizeof kNoteName &&
            std::memcmp(notes + name, kNoteName, sizeof kNoteName) == 0 &&
            header.n_descsz == 4 * sizeof(uint32_t)) {
            uint32_t numbers[4];
            std::memcpy(numbers, notes + description, sizeof numbers);
            info = FixedFileInfoOf(numbers[0], numbers[1], numbers[2], numbers[3]);
            info.dwFileType = kFileTypeLibrary;
            return true;
        }
    }
    return false;
}

struct LoadedLibrarySearch {
    QByteArray file;
    TFixedFileInfo* info;
    bool found = false;
};

int SearchLoadedObject(dl_phdr_info* object, size_t, void* context) {
    auto* search = static_cast<LoadedLibrarySearch*>(context);
    if (!object->dlpi_name || !*object->dlpi_name || !SameFile(object->dlpi_name, search->file))
        return 0;
    for (ElfW(Half) i = 0; i < object->dlpi_phnum && !search->found; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE)
            search->found =
                FindVersionNote(reinterpret_cast<const char*>(object->dlpi_addr + segment.p_vaddr),
                                segment.p_memsz, *search->info);
    }
    return 1;
}

} // namespace

bool ReadFixedFileInfo(const QString& fileName, TFixedFileInfo& info) {
    if (fileName.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(fileName);
    if (SameFile(file, "/proc/self/exe")) {
        info = BuiltFixedFileInfo();
        return true;
    }
    LoadedLibrarySearch search{file, &info};
    dl_iterate_phdr(SearchLoadedObject, &search);
    return search.found;
}

} // namespace host
