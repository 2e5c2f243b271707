// The keyboard, clock and standard streams of a Windows process, and the
// process settings for a run.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::win32 {

class Win32Keyboard : public Keyboard {
 public:
  void pause() override;
  void discardTypeahead() override;
  // One key press from the console input, the input mode restored after.
  void waitKey() override;
};

class Win32Clock : public Clock {
 public:
  DateTime now() override;
};

class Win32Streams : public StdStreams {
 public:
  Win32Streams();
  bool stdoutIsConsole() override { return stdoutIsConsole_; }
  bool stdinIsConsole() override { return stdinIsConsole_; }
  void writeStdout(std::string_view bytes) override;

 private:
  void* stdout_;
  bool stdoutIsConsole_;
  bool stdinIsConsole_;
};

// A fault of a drive or medium is reported to the program, never asked
// about in a dialog.
void reportDriveFaultsQuietly();

// Ctrl+C and Ctrl+Break typed during the run do not end it.
void ignoreBreaks();

// The process's working directory in UTF-8.
std::string processDirectory();

}  // namespace tiercopy::platform::win32
