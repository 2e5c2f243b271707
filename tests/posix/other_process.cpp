/*
 * Forks real child processes, so that a test sees a file and its locks as the kernel shows them to
 * someone else. Each child makes its system calls and leaves by _exit, which runs none of the exit
 * handlers it inherited from the test. Answers come back through a pipe or the exit status.
 */
#include "posix/other_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tiercopy::testing {

std::string readInOtherProcess(const std::string& path) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    int fd = ::open(path.c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t got;
    while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
      if (::write(pipeFds[1], buffer, static_cast<std::size_t>(got)) != got) break;
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  // The end of the data is seen only once every write end is closed, hence the close above.
  // Waiting for the child before reading would hang on a file larger than the pipe holds.
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  return bytes;
}

bool lockableInOtherProcess(const std::string& path) {
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open(path.c_str(), O_RDWR);
    // A zero start and length cover the whole file, however long it grows.
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

LockHolder::LockHolder(const std::string& path, off_t start, off_t length, bool writeLock, Kind kind) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  child_ = ::fork();
  if (child_ == 0) {
    ::close(ready[0]);
    int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock{};
    lock.l_type = static_cast<short>(writeLock ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int command = kind == Kind::Classic ? F_SETLKW : F_OFD_SETLKW;
    char status = (fd >= 0 && ::fcntl(fd, command, &lock) == 0) ? 'y' : 'n';
    if (::write(ready[1], &status, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char status = 'n';
  // Blocks until the child has tried its lock, so the range is already held when the constructor
  // returns.
  if (::read(ready[0], &status, 1) != 1) status = 'n';
  ::close(ready[0]);
  if (status != 'y') throw std::runtime_error("the lock holder could not lock " + path);
}

// The kernel drops the lock as the child dies; the wait makes sure that has happened before the
// test goes on.
LockHolder::~LockHolder() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

}  // namespace tiercopy::testing
