# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which has std::thread and std::mutex). Every target of the project
# builds with it unchanged; only libraries and packages of the Windows
# system root, or of a prefix named in CMAKE_PREFIX_PATH, are found.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIERCOPY_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIERCOPY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIERCOPY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TIERCOPY_MINGW_TRIPLE}-windres)

# A prefix named by the user (a GoogleTest built for Windows) is a root of
# its own, so that nothing of the build machine's own /usr is taken.
set(CMAKE_FIND_ROOT_PATH /usr/${TIERCOPY_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links statically: a mingw program whose runtime DLLs are not
# found beside it exits at once, without a word.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
