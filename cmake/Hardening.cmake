include_guard(GLOBAL)

# The program runs as root through pkexec, so everything is built as Debian
# hardens its own packages: fortified functions, stack protector, format
# checks, relro and bindnow, and position-independent executables. The flags
# are asked of dpkg-buildflags, as the difference between all hardening on
# and all of it off, so that what Debian adds to hardening is taken up and
# nothing else (optimisation, debug information, path maps) is; the build
# type keeps deciding those.

# The words of `flag` (CFLAGS, LDFLAGS, ...) with Debian's hardening `setting`.
function(tolvane_dpkg_flags flag setting out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${setting}
                ${TOLVANE_DPKG_BUILDFLAGS} --get ${flag}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(value UNIX_COMMAND "${value}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

# What hardening adds to `flag`.
function(tolvane_hardening_flags flag out)
    tolvane_dpkg_flags(${flag} +all hardened)
    tolvane_dpkg_flags(${flag} -all plain)
    list(REMOVE_ITEM hardened ${plain})
    set(${out} ${hardened} PARENT_SCOPE)
endfunction()

# Included once by the top-level project, before its targets are made.
find_program(TOLVANE_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TOLVANE_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags (package dpkg-dev) names the hardening flags; "
                        "install it or configure with -DTOLVANE_HARDENING=OFF")
endif()
tolvane_hardening_flags(CPPFLAGS tolvane_cpp_flags)
tolvane_hardening_flags(CFLAGS tolvane_c_flags)
tolvane_hardening_flags(CXXFLAGS tolvane_cxx_flags)
tolvane_hardening_flags(LDFLAGS tolvane_link_flags)
list(JOIN tolvane_cpp_flags " " tolvane_shown_flags)
foreach(list tolvane_cxx_flags tolvane_link_flags)
    list(JOIN ${list} " " tolvane_words)
    string(APPEND tolvane_shown_flags " " ${tolvane_words})
endforeach()
message(STATUS "Hardening: ${tolvane_shown_flags} -fPIE -pie")
# Fortified functions need optimisation; without it glibc warns, and
# warnings are errors.
list(TRANSFORM tolvane_cpp_flags PREPEND "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:")
list(TRANSFORM tolvane_c_flags PREPEND "$<$<COMPILE_LANGUAGE:C>:")
list(TRANSFORM tolvane_cxx_flags PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
foreach(list tolvane_cpp_flags tolvane_c_flags tolvane_cxx_flags)
    list(TRANSFORM ${list} APPEND ">")
    add_compile_options(${${list}})
endforeach()
add_link_options(${tolvane_link_flags})
# Debian's compiler makes position-independent executables by default;
# asked for here, they are made by any compiler that can.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
