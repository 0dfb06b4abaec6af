# The posix-thread flavour of mingw-w64 gives std::thread and std::mutex;
# everything is linked statically so a run directory needs no toolchain DLLs.
set(CMAKE_C_COMPILER   ${KELO_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELO_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${KELO_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KELO_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
