// The keyboard, clock and standard streams of a POSIX process, and the
// signal settings for a run.
#pragma once

#include <optional>

#include "platform/platform.hpp"

namespace tiercopy::platform::posix {

class PosixKeyboard : public Keyboard {
 public:
  void pause() override;
  void discardTypeahead() override;
  // One byte from standard input, without echo, the terminal restored after.
  void waitKey() override;
};

class PosixClock : public Clock {
 public:
  DateTime now() override;
};

class PosixStreams : public StdStreams {
 public:
  PosixStreams();
  bool stdoutIsConsole() override { return stdoutIsTerminal_; }
  // Asked only on the fatal path, for its key prompt.
  bool stdinIsConsole() override;
  void writeStdout(std::string_view bytes) override;

 private:
  bool stdoutIsTerminal_;
  std::optional<bool> stdinIsTerminal_;
};

// A break typed during the run, output that is not taken and a file-size
// limit must not end the run.
void ignoreRunSignals();

}  // namespace tiercopy::platform::posix
