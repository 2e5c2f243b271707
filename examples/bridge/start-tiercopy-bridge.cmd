@ECHO OFF
REM Starts tiercopy-bridge minimised, with its log beside it. Keep this file
REM in the folder of tiercopy-bridge.exe, tiercopy.exe and tiercopy-bridge.conf.
START "Tiercopy bridge" /MIN CMD /C ""%~dp0tiercopy-bridge.exe" --config "%~dp0tiercopy-bridge.conf" 2>> "%~dp0tiercopy-bridge.log""
