# Debian's JUCE compiles against the system's zlib, libpng and libjpeg instead of its own copies,
# and on Windows leaves linking them to the project. zlib comes with Debian's MinGW-w64 package;
# libpng and libjpeg are built from Debian's sources by tools/build-mingw-deps. Only static
# archives are linked, so the deliverables need no DLL beside them.

set (DORVAN_MINGW_DEPS "${CMAKE_BINARY_DIR}/mingw-deps" CACHE PATH
    "Prefix of the MinGW-w64 builds of libpng and libjpeg (made by tools/build-mingw-deps)")

find_library (DORVAN_MINGW_ZLIB NAMES libz.a REQUIRED)
find_path (DORVAN_MINGW_ZLIB_INCLUDE zlib.h REQUIRED)

function (dorvan_import_static_library name archive include_folder)
    if (NOT EXISTS "${archive}")
        message (FATAL_ERROR "${archive} is missing: run tools/build-mingw-deps ${DORVAN_MINGW_DEPS}")
    endif()

    add_library (${name} STATIC IMPORTED)
    set_target_properties (${name} PROPERTIES
        IMPORTED_LOCATION "${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${include_folder}")
endfunction()

dorvan_import_static_library (dorvan_mingw_zlib "${DORVAN_MINGW_ZLIB}" "${DORVAN_MINGW_ZLIB_INCLUDE}")
dorvan_import_static_library (dorvan_mingw_png "${DORVAN_MINGW_DEPS}/lib/libpng16.a" "${DORVAN_MINGW_DEPS}/include")
dorvan_import_static_library (dorvan_mingw_jpeg "${DORVAN_MINGW_DEPS}/lib/libjpeg.a" "${DORVAN_MINGW_DEPS}/include")
set_target_properties (dorvan_mingw_png PROPERTIES INTERFACE_LINK_LIBRARIES dorvan_mingw_zlib)

target_link_libraries (juce_core INTERFACE dorvan_mingw_zlib)
target_link_libraries (juce_graphics INTERFACE dorvan_mingw_png dorvan_mingw_jpeg)

# Test programs run under Wine; tools/wine-run keeps its Wine prefixes in the build folder.
set (CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine-run;${CMAKE_BINARY_DIR}/wine")
