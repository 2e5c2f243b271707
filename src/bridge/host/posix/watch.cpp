#include "bridge/host/posix/watch.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace tiercopy::bridge::posix {

using bridge::Happening;

#if defined(__linux__)

DirectoryWatcher::DirectoryWatcher() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DirectoryWatcher::~DirectoryWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bridge::HostResult<int> DirectoryWatcher::add(const std::string& directory) {
  if (fd_ < 0) return std::string("no inotify instance");
  // Creation and renames bring requests; a close after writing tells that a
  // run has let go of its capture file; attributes change on a touch. A
  // deleted directory is reported only once nothing in it is open, so the
  // deletion of its entries (the node's lock among them) is watched too.
  constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE |
                                  IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  int watch = ::inotify_add_watch(fd_, directory.c_str(), kMask);
  if (watch < 0) return std::string(std::strerror(errno));
  ++live_[watch];  // inotify gives a directory one watch, however often it is asked
  return watch;
}

void DirectoryWatcher::remove(int watch) {
  auto found = live_.find(watch);
  if (found == live_.end() || --found->second > 0) return;
  live_.erase(found);
  ::inotify_rm_watch(fd_, watch);
}

void DirectoryWatcher::drain(std::vector<Happening>& into) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (char* at = buffer; at < buffer + got;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        into.push_back(Happening{Happening::Kind::LookAll, -1, {}, -1, {}});
      } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
        // Reported once, while the bridge still counts on the watch.
        if (live_.erase(event->wd) > 0) {
          if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event->wd);
          into.push_back(Happening{Happening::Kind::Lost, event->wd, {}, -1, {}});
        }
      } else if (event->len > 0) {
        into.push_back(Happening{Happening::Kind::Changed, event->wd, std::string(event->name), -1, {}});
      }
    }
  }
}

#else

DirectoryWatcher::DirectoryWatcher() = default;
DirectoryWatcher::~DirectoryWatcher() = default;

bridge::HostResult<int> DirectoryWatcher::add(const std::string&) {
  return std::string("no directory watching on this host");
}

void DirectoryWatcher::remove(int) {}

void DirectoryWatcher::drain(std::vector<Happening>&) {}

#endif

}  // namespace tiercopy::bridge::posix
