# cmake -DIN=file -DOUT=file [-DGROFF=groff] -P dos_text.cmake
# Writes IN as DOS text with CR LF line ends; with GROFF, IN is a manual
# page and is rendered as plain text first.
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${IN}
    OUTPUT_VARIABLE text ERROR_VARIABLE problems RESULT_VARIABLE failed)
  if(failed OR problems)
    message(FATAL_ERROR "cannot render ${IN}: ${problems}")
  endif()
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
