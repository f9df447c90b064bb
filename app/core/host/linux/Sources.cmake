# The Linux host queries: block-device facts (sysfs, the mount table) through
# the engine's block-device library, /proc and the C library.
set(TOLVANE_HOST_SOURCES
    host/linux/AdministratorRights.cpp
    host/linux/AllocatedSize.cpp
    host/linux/BlockDevices.cpp
    host/linux/DeviceAccess.cpp
    host/linux/DeviceDetails.cpp
    host/linux/DeviceHandle.cpp
    host/linux/DeviceMonitor.cpp
    host/linux/DiskIdentity.cpp
    host/linux/Environment.cpp
    host/linux/FileIdentity.cpp
    host/linux/FreeSpace.cpp
    host/linux/InvokingUserOpen.cpp
    host/linux/MemoryStatus.cpp
    host/linux/OSVersion.cpp
    host/linux/PathFacts.cpp
    host/linux/Paths.cpp
    host/linux/ProgramSettings.cpp
    host/linux/SystemFolders.cpp
    host/linux/TypedPath.cpp
    host/linux/VersionResource.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
set(TOLVANE_HOST_LIBRARIES ${CMAKE_DL_LIBS} PkgConfig::LIBUDEV vorlik_blockdev)
