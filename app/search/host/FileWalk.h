// The walk over the file system behind the image file search: every folder
// below the start folders is entered once, and every file whose name fits
// the mask is reported with its size, attributes and times, or, where
// those cost a call for each file and nothing asks for them, by its name
// alone. One backend per OS (host/linux, host/windows) is chosen by the
// build.
#pragma once

#include "NameMask.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// File attributes, with the values the other platform gives them.
enum FileAttribute : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrArchive = 0x20,
};

struct WalkedFile {
    std::string directory; // the folder as walked, without a trailing delimiter (but "/")
    std::string name;
    int64_t size = 0;
    uint32_t attributes = 0;
    std::chrono::system_clock::time_point created;
    std::chrono::system_clock::time_point accessed;
    std::chrono::system_clock::time_point modified;
    // False when the walk was asked for names only and left size,
    // attributes and times unknown (zero); LookUpSizeAndTimes tells them.
    bool detailsKnown = true;
};

struct WalkRequest {
    std::vector<std::string> roots; // start folders, walked in this order
    bool recurse = true;
    TNameMask mask;
    // Folders on these file systems are not entered (device numbers); the
    // start folders themselves are always walked.
    std::vector<uint64_t> skippedFileSystems;
    // Mount points not entered, known by path alone: a network share or a
    // FUSE file system may hang any call that touches it, even a stat.
    std::vector<std::string> skippedMountPoints;
    // The user's home folder: files owned by the system outside it carry the
    // system attribute.
    std::string homeFolder;
    // Whether files this user cannot write must carry the read-only
    // attribute. Where telling it costs a call for each file it is left
    // clear unless asked for.
    bool readOnlyNeeded = true;
    // Whether every file must come with its size, attributes and times.
    // Where telling them costs a call for each file, files are otherwise
    // reported by name alone, unless the call is needed anyway to tell
    // what the entry is (a link, a file system that gives no entry types).
    bool detailsNeeded = true;
};

// Called on the walking thread.
class WalkListener {
  public:
    virtual ~WalkListener() = default;
    // Asked often; true ends the walk soon.
    virtual bool StopRequested() = 0;
    virtual void FolderEntered(const std::string& path) = 0;
    virtual void FileFound(WalkedFile&& file) = 0;
    // A start folder that is missing, no folder, or cannot be read.
    virtual void StartFolderFailed(const std::string& path, const std::string& reason) = 0;
    // A folder met during the walk that cannot be read; it is passed over.
    virtual void FolderUnreadable(const std::string& path, const std::string& reason) = 0;
};

// Walks every start folder, however deep its folders and long their paths.
// A folder reached twice (overlapping start folders, bind mounts) is walked
// once; links to folders are not followed. Files are reported by path:
// a link to an image and its target, or two hard links, are two files.
// False when stopped before the end.
bool WalkFolders(const WalkRequest& request, WalkListener& listener);

// The size and times of a file reported by name alone, looked up by its
// path as a link leads (the walk's attributes are not). False, with the
// file unchanged, when it is gone or is no longer a regular file.
bool LookUpSizeAndTimes(WalkedFile& file);

} // namespace host
