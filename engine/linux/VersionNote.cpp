// The library's version, set once in the build, as an ELF note: name
// "Vorlik", type 1, four 32-bit numbers from the most significant on. Linux
// libraries carry no version resource; a program reads this note from the
// engine it has loaded to tell which one that is.
#include <cstdint>

namespace {

struct VersionNote {
    uint32_t nameSize;
    uint32_t descriptionSize;
    uint32_t type;
    char name[8]; // "Vorlik", padded to four bytes
    uint32_t numbers[4];
};

[[gnu::used, gnu::section(".note.vorlik.version")]] alignas(4) const VersionNote kVersionNote{
    sizeof "Vorlik",
    sizeof kVersionNote.numbers,
    1,
    "Vorlik",
    {VORLIK_VERSION_MAJOR, VORLIK_VERSION_MINOR, VORLIK_VERSION_PATCH, VORLIK_VERSION_TWEAK}};

} // namespace
