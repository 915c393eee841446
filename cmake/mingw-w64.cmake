# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (its POSIX threads flavour, which
# gives the C++ library std::thread), against the libraries that scripts/windows_libs.sh builds
# from Debian's sources. Programs built here run under Wine, which CTest starts for every test.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries, headers and packages come only from the compiler's own root and the libraries' prefixes
# (CMAKE_PREFIX_PATH, given by scripts/windows.sh); the machine's Linux ones never mix in.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefixes are absolute paths outside the root, so they are searched as they are.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
# pkg-config reads the prefixes' own folders (CMake adds them) and never the machine's, whose
# libraries are Linux ones.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The C and C++ runtimes are linked in, so a program needs no compiler's DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# A release program carries no symbols: they would double its size, and no one debugs it from them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
