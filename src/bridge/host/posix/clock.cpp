#include "bridge/host/posix/clock.hpp"

#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace tiercopy::bridge::posix {

namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // a log nobody takes is lost, the serving goes on
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

std::int64_t Clock::nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::string Clock::localTimeText() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char text[32];
  ::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// One write per line, so that lines from several bridges sharing a log stay whole.
void StandardLog::line(std::string_view text) {
  std::string whole(text);
  whole += '\n';
  writeAll(STDERR_FILENO, whole);
}

void StandardLog::out(std::string_view text) { writeAll(STDOUT_FILENO, text); }

}  // namespace tiercopy::bridge::posix
