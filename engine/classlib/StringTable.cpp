/*
 * Keeps the engine's texts in a table keyed by numeric id and fills in their placeholders.
 * LoadEngineString copies a text out by id, and FormatText then puts arguments into it, so callers
 * load a format first and format it second. The table's keys are the values of StringId in the
 * header. Two placeholder styles coexist: the lower ids use "%s", filled in order, while the
 * file-failure texts use "%1", which always takes the first argument.
 */
#include "StringTable.h"

#include <map>
#include <vector>

namespace vorlik {
namespace {

// Built once, on the first call, as a function-local static whose initialization is thread-safe;
// the views point into string literals, so they stay valid for the whole run.
const std::map<unsigned, std::u16string_view>& Table() {
    // Ids 61856 to 61870 are the fifteen texts reached as kTextFileCauseFirst plus a cause from 0
    // to 14.
    static const std::map<unsigned, std::u16string_view> table = {
        {10, u"Error 1: Cannot open the file to be repaired. %s"},
        {11, u"Error 2: General error. %s"},
        {12, u"Error 3: Unknown error in %s."},
        {13, u"\\\\.\\PHYSICALDRIVE"},
        {14, u"\\\\.\\"},
        {15, u"Error 4: Cannot create the destination file. %s"},
        {28, u"Error 7: Share violation when opening the source file '%s'.\r\n"
             u"Please close any other applications accessing the file and try again.\r\n"
             u"If this still cannot work, then please make a copy of the source file, then "
             u"restore the copy instead."},
        {29, u"whole recovery process"},
        {30, u"The source %s disappeared after %s bytes had been read."},
        {31, u"The source %s shrank from %s to %s bytes while it was being read."},
        {32, u"The write to %s failed at byte offset %s."},
        {33, u"The write to %s failed at or after byte offset %s; the bytes before it reached "
             u"the medium."},
        {34, u"The image file %s is damaged: %s, at decompressed byte offset %s."},
        {35, u"The image file %s is %s-compressed, and this build of the engine cannot read or "
             u"write that format."},
        {36, u"Compressing into or decompressing from the image file %s failed: %s."},
        {37, u"The rescue map %s cannot be read: %s."},
        {38, u"The rescue map %s is of a source of %s bytes, not of %s with %s bytes; nothing "
             u"was overwritten."},
        {39, u"The image file %s cannot be continued from its rescue map %s: %s; nothing was "
             u"overwritten."},
        {40, u"The rescue map %s could not be written: %s."},
        {41, u"it is not there"},
        {42, u"it is shorter than its map says it holds"},
        {43, u"The rescue map %s would take the place of %s; choose another name for the map."},
        {44, u"The rescue map %s names something that is not a file."},
        {45, u"The image file %s could not be read whole: %s sector(s) of it are unreadable, the "
             u"first at file offset %s."},
        {61472, u"No error message is available."},
        {61856, u"No error occurred."},
        {61857, u"An unknown error occurred while accessing %1."},
        {61858, u"%1 was not found."},
        {61859, u"%1 contains an incorrect path."},
        {61860, u"Could not open %1 because there are too many open files."},
        {61861, u"Access to %1 was denied."},
        {61862, u"An incorrect file handle was associated with %1."},
        {61863, u"Could not remove %1 because it is the current directory."},
        {61864, u"Could not create %1 because the directory is full."},
        {61865, u"Seek failed on %1"},
        {61866, u"Encountered a hardware I/O error while accessing %1."},
        {61867, u"Encountered a sharing violation while accessing %1."},
        {61868, u"Encountered a locking violation while accessing %1."},
        {61869, u"Disk full while accessing %1."},
        {61870, u"Attempted to access %1 past its end."},
        {61871, u"Out of memory."},
        {61872, u"Attempted an unsupported operation."},
        {61873, u"an unnamed file"},
    };
    return table;
}

} // namespace

std::u16string LoadEngineString(unsigned id) {
    const auto it = Table().find(id);
    // An id that is not in the table gives an empty string rather than an error; the second
    // Table() call returns the same map, so comparing against its end is valid.
    return it == Table().end() ? std::u16string() : std::u16string(it->second);
}

std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> arguments) {
    // Copied into a vector so that arguments can be picked by index.
    const std::vector<std::u16string_view> args(arguments);
    std::u16string out;
    // Index of the argument that the next "%s" takes; "%1" leaves it unchanged.
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        // Past the last character the lookahead is a null unit, so a trailing '%' matches no case
        // and is copied as is.
        const char16_t spec = i + 1 < format.size() ? format[i + 1] : u'\0';
        if (c == u'%' && spec == u's') {
            // Surplus "%s" markers vanish: FormatText(u"%s to %s", {u"a"}) gives "a to ".
            if (next < args.size())
                out += args[next++];
            ++i;
        } else if (c == u'%' && spec == u'1') {
            // With no arguments "%1" is dropped; with several it still takes only the first.
            if (!args.empty())
                out += args[0];
            ++i;
        } else if (c == u'%' && spec == u'%') {
            out += u'%';
            ++i;
        } else {
            // Any other unit is copied, including a '%' before a character that is not s, 1 or %,
            // so "%d" stays "%d".
            out += c;
        }
    }
    return out;
}

} // namespace vorlik
