# ctest first brings the build up to date, so that a configure followed by
# ctest runs the tests of what is there now, never those of a stale or
# missing build.
cmake_host_system_information(RESULT tiercopy_cores QUERY NUMBER_OF_LOGICAL_CORES)
file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
  "set(CTEST_CUSTOM_PRE_TEST \"\\\"${CMAKE_COMMAND}\\\" --build \\\"${PROJECT_BINARY_DIR}\\\" --parallel ${tiercopy_cores}\")\n")
