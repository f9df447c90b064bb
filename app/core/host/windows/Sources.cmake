# The Windows host queries: drive letters, physical drives, the registry,
# version resources and the system's memory and folder queries.
set(TOLVANE_HOST_SOURCES
    host/windows/AdministratorRights.cpp
    host/windows/AllocatedSize.cpp
    host/windows/BlockDevices.cpp
    host/windows/DeviceAccess.cpp
    host/windows/DeviceDetails.cpp
    host/windows/DeviceHandle.cpp
    host/windows/DeviceMonitor.cpp
    host/windows/Environment.cpp
    host/windows/FileIdentity.cpp
    host/windows/FreeSpace.cpp
    host/windows/InvokingUserOpen.cpp
    host/windows/MemoryStatus.cpp
    host/windows/OSVersion.cpp
    host/windows/PathFacts.cpp
    host/windows/Paths.cpp
    host/windows/ProgramSettings.cpp
    host/windows/SystemFolders.cpp
    host/windows/TypedPath.cpp
    host/windows/VersionResource.cpp)
set(TOLVANE_HOST_LIBRARIES version)
