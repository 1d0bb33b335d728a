# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads).
# Tests and other built programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TOOLCHAIN_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_HOST}-windres)

# The target's own files first; wxWidgets lies in a folder of the build's
# choosing, named to FindwxWidgets by its wx-config.
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable to ship: the C and C++ runtimes and the thread library are
# linked in, so no DLL has to lie beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
