# The Linux storage backend.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BLKID REQUIRED IMPORTED_TARGET blkid)

set(VORLIK_OS_SOURCES
    linux/DiskNumbers.cpp
    linux/FailingMedia.cpp
    linux/Files.cpp
    linux/MapFiles.cpp
    linux/ZeroAreas.cpp
    linux/PageCache.cpp
    linux/PartitionSync.cpp
    linux/PathKinds.cpp
    linux/RecordedImageSize.cpp
    linux/SourceOverlap.cpp
    linux/SourceUse.cpp
    linux/VolumeLocks.cpp
    linux/VolumeSize.cpp
    linux/VersionNote.cpp
)
# The one version of both deliverables, as the library's version note.
set_source_files_properties(linux/VersionNote.cpp PROPERTIES COMPILE_DEFINITIONS
    "VORLIK_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};VORLIK_VERSION_MINOR=${PROJECT_VERSION_MINOR};VORLIK_VERSION_PATCH=${PROJECT_VERSION_PATCH};VORLIK_VERSION_TWEAK=${PROJECT_VERSION_TWEAK}")
set(VORLIK_OS_LIBRARIES PkgConfig::BLKID vorlik_blockdev vorlik_fsmap)

# Exactly the three exports are visible.
function(vorlik_os_link_options target)
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/linux/vorlik.map
        -Wl,--no-undefined)
    set_target_properties(${target} PROPERTIES
        LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/linux/vorlik.map)
endfunction()
