@ECHO OFF
REM The host runs this in the node directory after each logon,
REM while PCBOARD.SYS describes the caller.
TIERCOPY
