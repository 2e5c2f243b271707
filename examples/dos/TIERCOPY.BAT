@ECHO OFF
REM TIERCOPY.BAT - asks tiercopy-bridge, on the host of this DOS emulator,
REM to run Tiercopy in the current (node) directory, and shows what the run
REM printed. In $$LOGON.BAT:  CALL C:\PCB\TIERCOPY
REM
REM TCLOOK makes the emulator read the shared folder again before each look.
REM An emulator whose shared drives need no RESCAN, or that has none, takes
REM SET TCLOOK=REM (each look is then only IF EXIST, and so shorter).
SET TCLOOK=RESCAN
REM How long to wait for the answer: a digit from 1 to 9 after the name,
REM CALL C:\PCB\TIERCOPY 5. It counts looks, not seconds, so the time is the
REM emulator's: in DOSBox 0.74 a step is about 1 s at its default cycles
REM (auto), about 0.3 s at cycles=max, and about a third of that with
REM TCLOOK=REM. Without a digit, or with anything else, the wait is 5 steps
REM (about 5 s at the default, 1.5 s at max), and anything else says so.
SET TCWAIT=xxxxx
IF "%1"=="1" SET TCWAIT=x
IF "%1"=="2" SET TCWAIT=xx
IF "%1"=="3" SET TCWAIT=xxx
IF "%1"=="4" SET TCWAIT=xxxx
IF "%1"=="6" SET TCWAIT=xxxxxx
IF "%1"=="7" SET TCWAIT=xxxxxxx
IF "%1"=="8" SET TCWAIT=xxxxxxxx
IF "%1"=="9" SET TCWAIT=xxxxxxxxx
REM Where the lines go: the screen, or the file or device in TCSHOW when the
REM caller sets it (they are added at its end).
SET TCTO=%TCSHOW%
IF "%TCTO%"=="" SET TCTO=CON
SET TCK=
IF "%1"=="" GOTO ASK
IF "%1"=="5" GOTO ASK
IF NOT "%TCWAIT%"=="xxxxx" GOTO ASK
ECHO Tiercopy: TIERCOPY.BAT waits 1 to 9 steps; it does not know its argument and waits 5.>> %TCTO%

:ASK
%TCLOOK% >NUL
IF EXIST TIERCOPY.DON DEL TIERCOPY.DON
IF EXIST TIERCOPY.OUT DEL TIERCOPY.OUT
ECHO Tiercopy run asked by TIERCOPY.BAT> TIERCOPY.REQ
REM A step is 16 hundred looks. TCWAIT holds 1 to 9 x's and TCK gains one
REM a step, so the two meet: the wait always ends.
:STEP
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
IF NOT "%TCH%"=="xxxxxxxxxxxxxxxx" GOTO HUNDRED
SET TCK=%TCK%x
IF NOT "%TCK%"=="%TCWAIT%" GOTO STEP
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
