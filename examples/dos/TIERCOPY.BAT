@ECHO OFF
REM TIERCOPY.BAT - asks tiercopy-bridge, on the host of this DOS emulator,
REM to run Tiercopy in the current (node) directory, and shows what the run
REM printed. In $$LOGON.BAT:  CALL C:\PCB\TIERCOPY
REM
REM TCLOOK makes the emulator read the shared folder again before each look.
REM An emulator whose shared drives need no RESCAN, or that has none, takes
REM SET TCLOOK=REM (each look is then only IF EXIST, so raise TCWAIT).
SET TCLOOK=RESCAN
REM The wait, in thousands of looks: one x each. The count, not the clock,
REM bounds it: 10 is about five seconds in DOSBox 0.74 on a current PC.
REM A first argument of x's replaces it: CALL C:\PCB\TIERCOPY xxxxx
SET TCWAIT=xxxxxxxxxx
IF NOT "%1"=="" SET TCWAIT=%1
REM Where the lines go: the screen, or the file or device in TCSHOW when the
REM caller sets it (they are added at its end).
SET TCTO=%TCSHOW%
IF "%TCTO%"=="" SET TCTO=CON

%TCLOOK% >NUL
IF EXIST TIERCOPY.DON DEL TIERCOPY.DON
IF EXIST TIERCOPY.OUT DEL TIERCOPY.OUT
ECHO Tiercopy run asked by TIERCOPY.BAT> TIERCOPY.REQ
SET TCK=
:THOUSAND
SET TCH=
:HUNDRED
SET TCT=
:TEN
SET TCU=
:LOOK
%TCLOOK% >NUL
IF EXIST TIERCOPY.DON GOTO ANSWER
SET TCU=%TCU%x
IF NOT "%TCU%"=="xxxxxxxxxx" GOTO LOOK
SET TCT=%TCT%x
IF NOT "%TCT%"=="xxxxxxxxxx" GOTO TEN
SET TCH=%TCH%x
IF NOT "%TCH%"=="xxxxxxxxxx" GOTO HUNDRED
SET TCK=%TCK%x
IF NOT "%TCK%"=="%TCWAIT%" GOTO THOUSAND
IF EXIST TIERCOPY.REQ DEL TIERCOPY.REQ
ECHO Tiercopy: no answer from tiercopy-bridge on the host; is it running?>> %TCTO%
GOTO END
:ANSWER
IF EXIST TIERCOPY.OUT TYPE TIERCOPY.OUT>> %TCTO%
IF NOT EXIST TIERCOPY.OUT ECHO Tiercopy: tiercopy-bridge answered without output; see its log.>> %TCTO%
IF EXIST TIERCOPY.OUT DEL TIERCOPY.OUT
IF EXIST TIERCOPY.DON DEL TIERCOPY.DON
:END
SET TCLOOK=
SET TCWAIT=
SET TCTO=
SET TCK=
SET TCH=
SET TCT=
SET TCU=
