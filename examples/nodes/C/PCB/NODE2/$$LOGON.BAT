@ECHO OFF
REM The host runs this in the node directory after each logon,
REM while PCBOARD.SYS describes the caller.
REM Input from NUL: when TIERCOPY.ERR cannot be written, the program would
REM otherwise wait at "Hit any key to return to system" for a key at the
REM console. (CALL C:\PCB\TIERCOPY, for the bridge, needs none: the bridge
REM gives the run no keyboard.)
TIERCOPY < NUL
