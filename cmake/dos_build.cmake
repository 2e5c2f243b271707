# The DOS build: TIERCOPY.EXE from the core with the host and runtime of
# src/platform/dos, and the small DOS programs of the DOSBox tests.
set(CMAKE_EXECUTABLE_SUFFIX .EXE)

# A DOS program of the given sources, with the runtime, relinked when the
# linker script changes.
function(tiercopy_dos_program target output)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE tiercopy_dos_crt)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/dos/crt/dos_exe.ld)
endfunction()
enable_testing()
include(cmake/ctest_builds_first.cmake)
add_subdirectory(src)
add_subdirectory(tests/dos)
include(cmake/dos_archive.cmake)
