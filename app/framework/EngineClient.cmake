# The program's side of the engine interface. Built with or without the
# program: the engine's tests drive the engine through it, as the program does.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/FolderInterface.cmake)
add_library(tolvane_engine_client STATIC ${CMAKE_CURRENT_LIST_DIR}/CallEngineJob.cpp)
tolvane_folder_interface(tolvane_engine_client SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    HEADERS CallEngineJob.h)
target_link_libraries(tolvane_engine_client PUBLIC vorlik)
