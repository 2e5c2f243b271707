// The keyboard (BIOS), clock (DOS), standard streams (DOS handles) and
// system settings of a DOS program, and the process settings for a run.
#pragma once

#include "platform/platform.hpp"

namespace tiercopy::platform::dos {

class BiosKeyboard : public Keyboard {
 public:
  // Two timer ticks, 55 to 110 ms.
  void pause() override;
  void discardTypeahead() override;
  void waitKey() override;
};

class DosClock : public Clock {
 public:
  DateTime now() override;
};

class DosStreams : public StdStreams {
 public:
  DosStreams();
  bool stdoutIsConsole() override { return stdoutIsConsole_; }
  bool stdinIsConsole() override { return stdinIsConsole_; }
  void writeStdout(std::string_view bytes) override;

 private:
  bool stdoutIsConsole_;
  bool stdinIsConsole_;
};

// DOS's version (INT 21h 30h) and its extended break checking (33h).
class DosSystem : public SystemSettings {
 public:
  unsigned version() override;
  bool breakChecking() override;
  void setBreakChecking(bool on) override;
};

// A break typed during the run does not end it, and a drive fault fails the
// call that met it instead of asking "Abort, Retry, Fail?". DOS puts both
// handlers back when the process ends.
void shieldRun();

}  // namespace tiercopy::platform::dos
