# The DOS build: the runtime and host of src/platform/dos, and the small
# DOS programs of the DOSBox tests.
set(CMAKE_EXECUTABLE_SUFFIX .EXE)
enable_testing()
add_subdirectory(src/platform/dos)
add_subdirectory(tests/dos)
