include_guard(GLOBAL)

# A folder's library compiles against its whole folder, but the folders that
# build on it see only the headers it names as its interface: each one is
# reached through a forwarding header in the build tree, so that including
# any other header of the folder from outside fails to compile. The folder's
# own tests and benchmarks reach its internals through <target>_internals.
function(tolvane_folder_interface target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SOURCE_DIR" "HEADERS")
    if(NOT ARG_SOURCE_DIR)
        set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(interface ${CMAKE_CURRENT_BINARY_DIR}/${target}_interface)
    file(GLOB_RECURSE stale RELATIVE ${interface} ${interface}/*)
    foreach(header IN LISTS stale)
        if(NOT header IN_LIST ARG_HEADERS)
            file(REMOVE ${interface}/${header})
        endif()
    endforeach()
    foreach(header IN LISTS ARG_HEADERS)
        if(NOT EXISTS ${ARG_SOURCE_DIR}/${header})
            message(FATAL_ERROR "${target}: no interface header ${header}")
        endif()
        file(CONFIGURE OUTPUT ${interface}/${header}
            CONTENT "#pragma once\n#include \"${ARG_SOURCE_DIR}/${header}\"\n" @ONLY)
    endforeach()
    target_include_directories(${target} PRIVATE ${ARG_SOURCE_DIR})
    if(ARG_HEADERS)
        target_include_directories(${target} PUBLIC ${interface})
    endif()
    add_library(${target}_internals INTERFACE)
    target_include_directories(${target}_internals INTERFACE ${ARG_SOURCE_DIR})
    target_link_libraries(${target}_internals INTERFACE ${target})
endfunction()
