/*
 * Runs the program's binary in a forked child and collects its standard output and exit status.
 * The child sets itself up between fork and exec, where a failed chdir, user change or exec ends
 * it with 126, 125 or 127.
 */
#include "support/binary_run.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tiercopy::testing {

BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env,
                    int fileLimit, std::size_t memoryLimit, int userId) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal: clear screen touches nothing
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    // A descriptor of 0 to 2 is one of the child's standard streams by now and must stay open.
    if (null > STDERR_FILENO) ::close(null);
    // Descriptors already open outlive a lower limit: with 3, streams 0 to 2 keep working and the
    // next open fails.
    if (fileLimit > 0) {
      rlimit limit{static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (memoryLimit > 0) {
      rlimit limit{static_cast<rlim_t>(memoryLimit), static_cast<rlim_t>(memoryLimit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    // The user goes last, because dropping root first would take away the right to change groups.
    if (userId >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(userId)) != 0 ||
                        ::setuid(static_cast<uid_t>(userId)) != 0)) {
      ::_exit(125);
    }
    ::execl(TIERCOPY_BINARY, TIERCOPY_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  BinaryRun run;
  char buffer[4096];
  ssize_t got;
  // Reading ends once every write end is closed, hence the parent's own close above. Waiting first
  // could hang on a child blocked by a full pipe.
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit code and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tiercopy::testing
