// The check as a second process on a POSIX host: forked, detached from any
// terminal, in the node directory.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "check/check_run.hpp"

namespace tiercopy::testing {

namespace {

// Returns at end of file, which comes once the last write end of the pipe is closed; the parent
// must therefore close its own copies first.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

CheckRun runCheck(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& env) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // Numbers up to 2 are the redirected streams by now and must stay open; the originals above
    // them go, so the program inherits no spare pipe ends.
    for (int fd : {out[0], out[1], err[0], err[1], null}) {
      if (fd > STDERR_FILENO) ::close(fd);
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : env) {
      // An empty value removes the variable, so a caller can hide one that the test process
      // inherited.
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Holds borrowed pointers into arguments, which stay valid until execv; the closing null ends
    // the list.
    std::vector<const char*> argv{TIERCOPY_CHECK_BINARY};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    ::execv(TIERCOPY_CHECK_BINARY, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CheckRun run;
  // The report is small; errors are read after it.
  run.output = drain(out[0]);
  run.errors = drain(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tiercopy::testing
