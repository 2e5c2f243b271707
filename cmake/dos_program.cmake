# TIERCOPY.EXE for a package of another host: the DOS build of the same
# sources, made with its own toolchain in the build tree's dos/ folder.
option(TIERCOPY_WITH_DOS "Build TIERCOPY.EXE, the DOS program, into the package" OFF)
if(TIERCOPY_WITH_DOS)
  include(ExternalProject)
  ExternalProject_Add(tiercopy_dos
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/dos
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos-i386.cmake
      -DCMAKE_BUILD_TYPE=MinSizeRel -DTIERCOPY_WERROR=${TIERCOPY_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tiercopy_archive
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  # What the packages ship: the program, and the DOS archive made with it
  # (cmake/dos_archive.cmake), as one file and as the folder of its files.
  set(TIERCOPY_DOS_PROGRAM ${CMAKE_BINARY_DIR}/dos/TIERCOPY.EXE)
  set(TIERCOPY_DOS_ARCHIVE ${CMAKE_BINARY_DIR}/dos/TIERCOPY.ZIP)
  set(TIERCOPY_DOS_ARCHIVE_FILES ${CMAKE_BINARY_DIR}/dos/archive)
endif()
