# The Windows release: a zip holding tiercopy.exe, DOS\TIERCOPY.EXE, the
# README and the manual page as DOS text (CR LF line ends), and the example
# node; beside them every other program of the project (tiercopy-bridge.exe,
# with what it needs to start at logon and the batch file of the DOS side).
find_program(TIERCOPY_GROFF groff)
if(NOT TIERCOPY_GROFF)
  message(FATAL_ERROR "the Windows package needs groff for its manual page (apt-get install groff-base)")
endif()

set(text_dir ${CMAKE_BINARY_DIR}/package)
add_custom_command(OUTPUT ${text_dir}/README.TXT
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${text_dir}/README.TXT
    -P ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake)
add_custom_command(OUTPUT ${text_dir}/TIERCOPY.TXT
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/man/tiercopy.1 -DOUT=${text_dir}/TIERCOPY.TXT
    -DGROFF=${TIERCOPY_GROFF} -P ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/man/tiercopy.1 ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake)
add_custom_command(OUTPUT ${text_dir}/windows-start-at-logon.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/examples/bridge/windows-start-at-logon.txt
    -DOUT=${text_dir}/windows-start-at-logon.txt -P ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/bridge/windows-start-at-logon.txt ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake)
add_custom_target(tiercopy_package_text ALL
  DEPENDS ${text_dir}/README.TXT ${text_dir}/TIERCOPY.TXT ${text_dir}/windows-start-at-logon.txt)

# Programs installed to the binary directory land beside tiercopy.exe.
set(CMAKE_INSTALL_BINDIR .)

install(TARGETS tiercopy RUNTIME DESTINATION .)
# In a folder of its own: beside tiercopy.exe its name would be the same file.
if(TIERCOPY_DOS_PROGRAM)
  install(FILES ${TIERCOPY_DOS_EXE} DESTINATION DOS)
endif()
install(FILES ${text_dir}/README.TXT ${text_dir}/TIERCOPY.TXT DESTINATION .)
install(DIRECTORY examples/node/ DESTINATION EXAMPLE)
install(FILES examples/bridge/start-tiercopy-bridge.cmd ${text_dir}/windows-start-at-logon.txt
  examples/dos/TIERCOPY.BAT DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tiercopy)
set(CPACK_PACKAGE_FILE_NAME tiercopy-${PROJECT_VERSION}-windows-x86_64)
