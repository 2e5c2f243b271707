# The Windows release: a zip holding tiercopy.exe with a README.TXT of its
# own for the Windows sysop, the manual pages of the three programs rendered
# for Windows as text, the example installation of three nodes, the licence
# and the licences of the runtime code linked into the programs, all text as
# DOS text (CR LF line ends); beside them every other program of the project
# (tiercopy-bridge.exe, with a commented configuration, what it needs to
# start at logon and the batch file of the DOS side) and, in the folder DOS,
# the files of the DOS archive. The programs are stripped in the zip and
# carry a version resource.
find_program(TIERCOPY_GROFF groff)
if(NOT TIERCOPY_GROFF)
  message(FATAL_ERROR "the Windows package needs groff for its manual pages (apt-get install groff-base)")
endif()
find_program(TIERCOPY_BASH bash REQUIRED)

set(text_dir ${CMAKE_BINARY_DIR}/package)
set(dos_text ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake)

# The error table of README.TXT, made from docs/errors.tsv with the Windows fixes.
add_custom_command(OUTPUT ${text_dir}/errors-windows.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${text_dir}
  COMMAND ${TIERCOPY_BASH} ${PROJECT_SOURCE_DIR}/scripts/error-table.sh --text windows > ${text_dir}/errors-windows.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/errors.tsv ${PROJECT_SOURCE_DIR}/scripts/error-table.sh)
add_custom_command(OUTPUT ${text_dir}/README.TXT
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT.in -DOUT=${text_dir}/README.TXT
    -DTABLE=${text_dir}/errors-windows.txt -DVERSION=${PROJECT_VERSION} -P ${dos_text}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT.in ${text_dir}/errors-windows.txt ${dos_text})
set(package_text ${text_dir}/README.TXT)

# The manual pages as the Windows manuals, rendered without hyphenation so
# that no name is broken.
foreach(page tiercopy tiercopy-bridge tiercopy-check)
  string(TOUPPER ${page} text_name)
  add_custom_command(OUTPUT ${text_dir}/${text_name}.TXT
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/man/${page}.1 -DOUT=${text_dir}/${text_name}.TXT
      -DGROFF=${TIERCOPY_GROFF} -DWINDOWS=ON -P ${dos_text}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 ${dos_text})
  list(APPEND package_text ${text_dir}/${text_name}.TXT)
endforeach()

# Plain text files as DOS text, under the names they have in the zip.
foreach(pair examples/bridge/windows-start-at-logon.txt:windows-start-at-logon.txt
             packaging/windows/tiercopy-bridge.conf:tiercopy-bridge.conf LICENSE:LICENSE.TXT)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${text_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source} -DOUT=${text_dir}/${name} -P ${dos_text}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${dos_text})
  list(APPEND package_text ${text_dir}/${name})
endforeach()
# The licences of the runtime code linked statically into the programs, as
# the toolchain's Debian packages state them.
set(TIERCOPY_RUNTIME_LICENSES /usr/share/doc/mingw-w64-x86-64-dev/copyright
  /usr/share/doc/gcc-mingw-w64-base/copyright CACHE STRING
  "The licence texts of the mingw-w64 runtime, winpthreads, libgcc and libstdc++ linked into the programs")
foreach(licence ${TIERCOPY_RUNTIME_LICENSES})
  if(NOT EXISTS ${licence})
    message(FATAL_ERROR "no ${licence}: set TIERCOPY_RUNTIME_LICENSES to the licence files of the toolchain's runtime")
  endif()
endforeach()
add_custom_command(OUTPUT ${text_dir}/RUNTIME-LICENSES.TXT
  COMMAND ${CMAKE_COMMAND} -E cat ${PROJECT_SOURCE_DIR}/packaging/windows/RUNTIME-LICENSES.head
    ${TIERCOPY_RUNTIME_LICENSES} > ${text_dir}/runtime-licenses.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${text_dir}/runtime-licenses.txt -DOUT=${text_dir}/RUNTIME-LICENSES.TXT -P ${dos_text}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/RUNTIME-LICENSES.head ${TIERCOPY_RUNTIME_LICENSES} ${dos_text})
list(APPEND package_text ${text_dir}/RUNTIME-LICENSES.TXT)
add_custom_target(tiercopy_package_text ALL DEPENDS ${package_text})

# A version resource for each program, added once every target exists.
enable_language(RC)
function(tiercopy_version_resources)
  foreach(entry "tiercopy:Tiercopy, the security file for a PCBoard caller's level"
                "tiercopy-bridge:Tiercopy bridge, runs Tiercopy for a host in DOSBox"
                "tiercopy-check:Tiercopy check, what the next logon will do on a node")
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} TIERCOPY_RC_NAME)
    math(EXPR colon "${colon} + 1")
    string(SUBSTRING "${entry}" ${colon} -1 TIERCOPY_RC_DESCRIPTION)
    if(TARGET ${TIERCOPY_RC_NAME})
      configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in
        ${CMAKE_BINARY_DIR}/package/${TIERCOPY_RC_NAME}.rc @ONLY)
      target_sources(${TIERCOPY_RC_NAME} PRIVATE ${CMAKE_BINARY_DIR}/package/${TIERCOPY_RC_NAME}.rc)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tiercopy_version_resources)

# Programs installed to the binary directory land beside tiercopy.exe.
set(CMAKE_INSTALL_BINDIR .)

install(TARGETS tiercopy tiercopy-check RUNTIME DESTINATION .)
install(FILES ${package_text} DESTINATION .)
install(DIRECTORY examples/nodes/ DESTINATION EXAMPLE)
install(FILES examples/bridge/start-tiercopy-bridge.cmd examples/dos/TIERCOPY.BAT DESTINATION .)
# The DOS archive's files, for a host in DOSBox or in the DOS subsystem of
# 32-bit Windows, in a folder of their own (beside tiercopy.exe the DOS
# program's name would be the same file); TIERCOPY_WITH_DOS builds them
# (cmake/dos_program.cmake).
if(TIERCOPY_DOS_ARCHIVE_FILES)
  install(DIRECTORY ${TIERCOPY_DOS_ARCHIVE_FILES}/ DESTINATION DOS)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tiercopy)
set(CPACK_PACKAGE_FILE_NAME tiercopy-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
