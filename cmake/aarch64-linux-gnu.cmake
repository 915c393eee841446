# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 libraries installed
# beside the machine's own (multiarch: scripts/arm_deps.sh). Programs built here run under the
# user-mode emulator, which CTest starts for every test program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and their pkg-config files from the arm64 multiarch folders only; headers are shared,
# and the architecture-independent packages (CLI11, GoogleTest's CMake files) are found as usual.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# No QEMU_LD_PREFIX: with it set, every threaded program hangs under this emulator; without it the
# emulator finds the arm64 loader and libraries in their multiarch places.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
