// Stop signals and child ends turned into bytes on a pipe, so that one poll
// waits for them together with the directory watches.
#pragma once

namespace tiercopy::bridge::posix {

class SignalPipe {
 public:
  // Catches SIGTERM, SIGINT, SIGHUP and SIGCHLD; ignores SIGPIPE.
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int readEnd() const;
  struct Drained {
    int stops = 0;  // each one counts: a second stop means "at once"
    bool child = false;
  };
  Drained drain();
};

// What a started run must not inherit: the bridge's handlers and mask.
void resetSignalsForChild();

}  // namespace tiercopy::bridge::posix
