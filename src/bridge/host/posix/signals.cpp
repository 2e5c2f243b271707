/*
 * Catches signals and passes them to the event loop through a nonblocking pipe, one byte per
 * signal, which a later drain sums up. The handler can reach only file-wide state, so the pipe
 * ends are shared by every SignalPipe and one may live at a time.
 */
#include "bridge/host/posix/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tiercopy::bridge::posix {

namespace {

int pipeEnds[2] = {-1, -1};

constexpr char kStopByte = 'S';
constexpr char kChildByte = 'C';

extern "C" void onSignal(int signal) {
  // The handler can interrupt code that is about to read errno, and write may change it.
  const int saved = errno;
  const char byte = signal == SIGCHLD ? kChildByte : kStopByte;
  [[maybe_unused]] ssize_t put = ::write(pipeEnds[1], &byte, 1);  // a full pipe already wakes the loop
  errno = saved;
}

constexpr int kCaught[] = {SIGTERM, SIGINT, SIGHUP, SIGCHLD};

}  // namespace

SignalPipe::SignalPipe() {
  if (::pipe(pipeEnds) == 0) {
    for (int end : pipeEnds) {
      ::fcntl(end, F_SETFD, FD_CLOEXEC);
      ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
  } else {
    // poll skips a negative descriptor, and drain then reads nothing.
    pipeEnds[0] = pipeEnds[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kCaught) {
    // SA_NOCLDSTOP limits SIGCHLD to children that end, not ones that are merely stopped.
    action.sa_flags = SA_RESTART | (signal == SIGCHLD ? SA_NOCLDSTOP : 0);
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);
}

SignalPipe::~SignalPipe() {
  // Handlers go before the pipe, so none can write to a closed descriptor.
  for (int signal : kCaught) ::signal(signal, SIG_DFL);
  for (int& end : pipeEnds) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

int SignalPipe::readEnd() const { return pipeEnds[0]; }

SignalPipe::Drained SignalPipe::drain() {
  Drained drained;
  char bytes[64];
  for (;;) {
    ssize_t got = ::read(pipeEnds[0], bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (bytes[i] == kStopByte) ++drained.stops;
      if (bytes[i] == kChildByte) drained.child = true;
    }
  }
  return drained;
}

void resetSignalsForChild() {
  // An ignored SIGPIPE and a blocked mask would outlast execve.
  for (int signal : kCaught) ::signal(signal, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace tiercopy::bridge::posix
