# TIERCOPY.ZIP, the DOS archive as a BBS shares a DOS utility: 8.3 names
# only, the program, its manual TIERCOPY.DOC, the sample TIERCOPY.CFG,
# $$LOGON.BAT and DOSBOX.CNF, FILE_ID.DIZ and LICENSE.TXT, all text as DOS
# text (CR LF). Included by the DOS build, it adds the target that leaves
# the archive at the top of the build tree; run with -P, it makes it:
#   cmake -DSOURCE=dir -DPROGRAM=TIERCOPY.EXE -DVERSION=x.y.z -DSTAGE=dir -DARCHIVE=file -P dos_archive.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_program(TIERCOPY_BASH bash REQUIRED)
  set(archive_sources docs/dos.md docs/errors.tsv scripts/dos-manual.sh scripts/error-table.sh
    examples/node/C/PCB/NODE1/TIERCOPY.CFG examples/dos/DOSBOX.CNF packaging/dos/FILE_ID.DIZ.in LICENSE
    cmake/dos_archive.cmake cmake/dos_text.cmake)
  list(TRANSFORM archive_sources PREPEND ${PROJECT_SOURCE_DIR}/)
  file(GLOB logon_batch ${PROJECT_SOURCE_DIR}/examples/node/C/PCB/NODE1/*LOGON.BAT)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/TIERCOPY.ZIP
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DPROGRAM=$<TARGET_FILE:tiercopy>
      -DVERSION=${PROJECT_VERSION} -DSTAGE=${CMAKE_BINARY_DIR}/archive -DARCHIVE=${CMAKE_BINARY_DIR}/TIERCOPY.ZIP
      -DBASH=${TIERCOPY_BASH} -P ${PROJECT_SOURCE_DIR}/cmake/dos_archive.cmake
    DEPENDS tiercopy ${archive_sources} ${logon_batch}
    COMMENT "Making the DOS archive TIERCOPY.ZIP"
    VERBATIM)
  add_custom_target(tiercopy_archive ALL DEPENDS ${CMAKE_BINARY_DIR}/TIERCOPY.ZIP)
  return()
endif()

cmake_minimum_required(VERSION 3.25)
set(text ${SOURCE}/cmake/dos_text.cmake)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY_FILE ${PROGRAM} ${STAGE}/TIERCOPY.EXE)

execute_process(COMMAND ${BASH} ${SOURCE}/scripts/dos-manual.sh ${VERSION}
  OUTPUT_FILE ${STAGE}/manual.txt RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "scripts/dos-manual.sh could not make TIERCOPY.DOC")
endif()
foreach(pair "${STAGE}/manual.txt:TIERCOPY.DOC"
             "${SOURCE}/examples/node/C/PCB/NODE1/TIERCOPY.CFG:TIERCOPY.CFG"
             "${SOURCE}/examples/node/C/PCB/NODE1/$$LOGON.BAT:$$LOGON.BAT"
             "${SOURCE}/examples/dos/DOSBOX.CNF:DOSBOX.CNF"
             "${SOURCE}/packaging/dos/FILE_ID.DIZ.in:FILE_ID.DIZ"
             "${SOURCE}/LICENSE:LICENSE.TXT")
  string(FIND "${pair}" ":" colon REVERSE)
  string(SUBSTRING "${pair}" 0 ${colon} from)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${pair}" ${colon} -1 name)
  execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${from} -DOUT=${STAGE}/${name} -DVERSION=${VERSION} -P ${text}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot write ${name}")
  endif()
endforeach()
file(REMOVE ${STAGE}/manual.txt)

# In the order a sysop reads them, with one time stamp, so that builds repeat.
set(members FILE_ID.DIZ TIERCOPY.DOC TIERCOPY.EXE TIERCOPY.CFG $$LOGON.BAT DOSBOX.CNF LICENSE.TXT)
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE} --format=zip "--mtime=2026-12-01 00:00:00Z" ${members}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot make ${ARCHIVE}")
endif()
