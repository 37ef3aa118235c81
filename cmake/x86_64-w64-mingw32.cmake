# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers (the
# posix thread model, which C++20's threads and mutexes need):
#   cmake -S . -B build/cross-windows --toolchain cmake/x86_64-w64-mingw32.cmake \
#         -DCMAKE_PREFIX_PATH="$(scripts/lib/windows-libs.sh | tail -n1);$(scripts/lib/cross-gtest.sh windows | tail -n1)"
# The SDL libraries are the ones scripts/lib/windows-libs.sh builds from
# Debian's sources; their CMake packages are found through CMAKE_PREFIX_PATH. Test
# programs run under Wine (scripts/lib/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
find_program(CMAKE_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)

# Programs are the build machine's own; libraries and headers are the
# toolchain's or the prefix's, never the native ones.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} "")
