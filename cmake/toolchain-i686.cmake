# Cross build for 32-bit Windows with mingw-w64 (the product target).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELO_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Large-address-aware: under 64-bit Windows a 32-bit program then gets 4 GB
# of address space instead of 2 GB. Nothing of ours keeps addresses in
# signed integers, so addresses above 2 GB are safe.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
