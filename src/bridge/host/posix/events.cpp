#include "bridge/host/posix/events.hpp"

#include <poll.h>
#include <sys/wait.h>

#include <cerrno>

#include "bridge/host/posix/process.hpp"

namespace tiercopy::bridge::posix {

using bridge::Happening;

bridge::HostResult<bridge::RunId> Events::start(const bridge::RunSpec& spec) {
  Spawned spawned = spawnRun(spec);
  if (spawned.pid < 0) return spawned.problem;
  const bridge::RunId id = nextRun_++;
  runs_[spawned.pid] = id;
  return id;
}

bridge::HostResult<int> Events::watch(const std::string& directory) {
  return watcher_.add(directory);
}

void Events::unwatch(int watch) { watcher_.remove(watch); }

std::vector<Happening> Events::wait(int timeoutMs) {
  pollfd waits[2] = {{signals_.readEnd(), POLLIN, 0}, {watcher_.descriptor(), POLLIN, 0}};
  const nfds_t count = watcher_.descriptor() >= 0 ? 2 : 1;
  ::poll(waits, count, timeoutMs);  // EINTR: a signal, read from the pipe below

  std::vector<Happening> happenings;
  const auto drained = signals_.drain();
  // Live runs are checked on every wait, because a child byte is lost when the signal pipe is
  // full.
  if (drained.child || !runs_.empty()) reap(happenings);
  if (count == 2 && (waits[1].revents & POLLIN)) watcher_.drain(happenings);
  for (int i = 0; i < drained.stops; ++i) happenings.push_back(Happening{Happening::Kind::Stop, -1, {}, -1, {}});
  return happenings;
}

void Events::reap(std::vector<Happening>& into) {
  for (;;) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid < 0 && errno == EINTR) continue;
    if (pid <= 0) return;
    auto run = runs_.find(pid);
    // The wait takes any child of the process; one without a run id is collected and not reported.
    if (run == runs_.end()) continue;
    Happening ended{Happening::Kind::RunEnded, -1, {}, run->second, {}};
    ended.end.exited = WIFEXITED(status);
    // Exit code 3 gives exited true and status 3; an end by SIGKILL gives exited false and status
    // 9.
    ended.end.status = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    into.push_back(ended);
    runs_.erase(run);
  }
}

}  // namespace tiercopy::bridge::posix
