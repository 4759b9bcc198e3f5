# Cross build for 64-bit Windows with mingw-w64 on Debian (the -posix
# compilers: the win32 thread model has no std::mutex, which GoogleTest needs).
# Programs are linked statically, so they import only the system's own DLLs,
# and run here under Wine (the tests' emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# GCC for Windows cannot align the stack to 32 bytes, so a spilled AVX value
# would fault on an aligned move: the assembler turns those into unaligned ones.
# _POSIX_THREAD_SAFE_FUNCTIONS: the runtime's localtime_r, which the date
# routines use on both systems.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move -D_POSIX_THREAD_SAFE_FUNCTIONS")
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move -D_POSIX_THREAD_SAFE_FUNCTIONS")

# Tests run under Wine, in a throwaway prefix of the build directory.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --tests ${CMAKE_BINARY_DIR}/wine-prefix)
