/*
 * Puts the process's terminal, clock and standard streams behind the platform interfaces with
 * direct system calls. The classes share no state; PosixStreams alone remembers something, namely
 * whether stdout is a terminal, asked when it is built, and the same of stdin, asked at first use.
 */
#include "platform/posix/posix_host.hpp"

#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace tiercopy::platform::posix {

void PosixKeyboard::pause() {
  timespec delay{0, 100'000'000};
  ::nanosleep(&delay, nullptr);
}

void PosixKeyboard::discardTypeahead() { ::tcflush(STDIN_FILENO, TCIFLUSH); }

void PosixKeyboard::waitKey() {
  termios saved{};
  // This fails when standard input is no terminal; the settings are then left alone and a byte is
  // simply read.
  const bool haveSettings = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveSettings) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // Without line mode, VMIN 1 and VTIME 0 make read wait without limit for a single byte.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char key;
  // Only an interrupted read is repeated; end of input and other errors count as a key, so an
  // empty input does not hang.
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  if (haveSettings) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

DateTime PosixClock::now() {
  timespec spec{};
  ::clock_gettime(CLOCK_REALTIME, &spec);
  tm local{};
  ::localtime_r(&spec.tv_sec, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // A leap second comes as 60 and is held at 59.
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // 370'000'000 nanoseconds give 37.
  result.hundredths = static_cast<int>(spec.tv_nsec / 10'000'000);
  return result;
}

PosixStreams::PosixStreams() : stdoutIsTerminal_(::isatty(STDOUT_FILENO) == 1) {}

bool PosixStreams::stdinIsConsole() {
  if (!stdinIsTerminal_) stdinIsTerminal_ = ::isatty(STDIN_FILENO) == 1;
  return *stdinIsTerminal_;
}

void PosixStreams::writeStdout(std::string_view bytes) {
  // A pipe or terminal may take only part of the bytes; the rest is offered again.
  while (!bytes.empty()) {
    ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // what the system does not take is lost
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void ignoreRunSignals() {
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_IGN);
}

}  // namespace tiercopy::platform::posix
