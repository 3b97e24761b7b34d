# Cross-builds for Windows x64 with Debian's MinGW-w64 (the POSIX-threads variant, which
# std::thread needs). The JUCE CMake package and its juceaide come from the Linux host: pass
# -DJUCE_DIR=<the Linux JUCE CMake folder>.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingw_triple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set (CMAKE_RC_COMPILER ${mingw_triple}-windres)

set (CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libgcc, libstdc++, winpthreads) is linked in, so the program and
# the plug-in need no DLL beside them.
set (static_runtime "-static -static-libgcc -static-libstdc++")
set (CMAKE_EXE_LINKER_FLAGS_INIT "${static_runtime}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${static_runtime}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${static_runtime}")
