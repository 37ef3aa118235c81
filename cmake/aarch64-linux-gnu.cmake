# Cross-building for 64-bit ARM (Debian's arm64) on another Debian machine:
#   cmake -S . -B build/cross-arm64 --toolchain cmake/aarch64-linux-gnu.cmake
# The arm64 libraries come from Debian's own archive, installed beside the
# native ones (multiarch: scripts/install-deps.sh cross-arm64), so headers and
# libraries are found in the usual places and the architecture's subdirectory
# tells them apart. Test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The native strip would refuse an arm64 binary, and packaging strips.
find_program(CMAKE_STRIP NAMES aarch64-linux-gnu-strip REQUIRED)

# Programs are the build machine's own; libraries, headers and CMake packages
# are only ever the arm64 ones.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the arm64 .pc files and the architecture-independent
# ones, never the native ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# ctest, and the test discovery at build time, run the arm64 programs under
# qemu-user, which takes the arm64 loader and libraries from their multiarch
# places under /.
find_program(QUARNEX_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARNEX_QEMU_AARCH64} -L /)
