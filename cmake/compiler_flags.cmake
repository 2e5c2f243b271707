# Warning, sanitizer and link flags, chosen by the compiler and the target.

# Sources are named from the project's root, as in its tree, so that no
# executable holds a path of the machine that built it.
if(NOT MSVC)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
add_library(tiercopy_warnings INTERFACE)
if(MSVC)
  target_compile_options(tiercopy_warnings INTERFACE /W4 $<$<BOOL:${TIERCOPY_WERROR}>:/WX>)
else()
  target_compile_options(tiercopy_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    $<$<BOOL:${TIERCOPY_WERROR}>:-Werror>)
endif()
# GCC 12 reports a false -Wrestrict on "literal" + std::string at -O2 (its bug 105329).
target_compile_options(tiercopy_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# A run lasts about a millisecond, mostly the system's; what the program adds
# is mostly the code it touches. Release builds keep that small: -O2 without
# alignment padding, and no unused sections in the executable.
if(NOT MSVC)
  target_compile_options(tiercopy_warnings INTERFACE $<$<CONFIG:Release>:-O2 -ffunction-sections -fdata-sections>)
  target_link_options(tiercopy_warnings INTERFACE $<$<CONFIG:Release>:-Wl,--gc-sections>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tiercopy_warnings INTERFACE
      $<$<CONFIG:Release>:-falign-functions=1 -falign-jumps=1 -falign-loops=1 -falign-labels=1>)
  endif()
endif()

if(TIERCOPY_SANITIZE OR TIERCOPY_FUZZ)
  if(MSVC OR NOT TIERCOPY_HOST STREQUAL "posix")
    message(FATAL_ERROR "the sanitizer and fuzz builds are for Linux with GCC or Clang")
  endif()
  target_compile_options(tiercopy_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(tiercopy_warnings INTERFACE -fsanitize=address,undefined)
endif()
if(TIERCOPY_FUZZ)
  target_compile_options(tiercopy_warnings INTERFACE -fsanitize=fuzzer-no-link)
endif()

# A static executable needs no runtime libraries beside it.
function(tiercopy_link_static target)
  if(TIERCOPY_STATIC AND NOT MSVC)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
