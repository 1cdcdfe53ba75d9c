# Cross build for 64-bit Windows with Debian's mingw-w64 compilers. The -posix names are
# the ones with the posix thread model: the win32 model has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(YARROWIN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${YARROWIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${YARROWIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${YARROWIN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${YARROWIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs must run with no DLLs beside them: the C++ and GCC run-times go in
# statically, and -static also takes winpthread's archive instead of its DLL. No link time
# in the program's header, so that a build of the same sources gives the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
