# cmake -DIN=file -DOUT=file [-DGROFF=groff [-DWINDOWS=ON]] [-DTABLE=file] [-DVERSION=x.y.z] -P dos_text.cmake
# Writes IN as DOS text with CR LF line ends. With GROFF, IN is a manual
# page, rendered as plain text without hyphenation first (with WINDOWS, the
# page's Windows manual); with TABLE, the line @ERROR_TABLE@ becomes that
# file's text; with VERSION, @VERSION@ becomes the version.
cmake_minimum_required(VERSION 3.25)
if(GROFF)
  if(WINDOWS)
    set(windows -rW1)
  endif()
  execute_process(COMMAND ${GROFF} -man -Tascii -rHY=0 ${windows} -P-cbou ${IN}
    OUTPUT_VARIABLE text ERROR_VARIABLE problems RESULT_VARIABLE failed)
  if(failed OR problems)
    message(FATAL_ERROR "cannot render ${IN}: ${problems}")
  endif()
else()
  file(READ ${IN} text)
endif()
if(TABLE)
  file(READ ${TABLE} table)
  string(REPLACE "@ERROR_TABLE@\n" "${table}" text "${text}")
endif()
if(VERSION)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
