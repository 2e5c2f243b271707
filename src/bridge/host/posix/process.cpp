/*
 * Forks a child, makes it the requested program and tells the caller whether that worked. The
 * parent prepares the environment and arguments, then blocks on a pipe until the child either
 * executes the program, which closes the pipe, or sends the step and errno that stopped it. A
 * failed child is collected here; a started one is left to the caller.
 */
#include "bridge/host/posix/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "bridge/host/posix/signals.hpp"

extern char** environ;

namespace tiercopy::bridge::posix {

namespace {

// What the child reports through the pipe when it cannot become the run.
struct ChildFailure {
  int step;  // 0: the directory, 1: standard input, 2: the program
  int error;
};

std::vector<std::string> runEnvironment(const bridge::RunSpec& spec) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    bool replaced = false;
    for (const auto& [name, value] : spec.environment) {
      // The '=' must follow the name at once, so a setting for "PATH" replaces "PATH=/bin" but not
      // "PATH_EXTRA=/x".
      if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 && text[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : spec.environment) entries.push_back(name + "=" + value);
  return entries;
}

// errno is taken first, so no other call may come between the failing step and this one. _exit
// skips the exit handlers and buffered output copied from the bridge.
[[noreturn]] void failChild(int report, int step) {
  ChildFailure failure{step, errno};
  [[maybe_unused]] ssize_t put = ::write(report, &failure, sizeof failure);
  ::_exit(127);
}

[[noreturn]] void becomeRun(const bridge::RunSpec& spec, char* const* argv, char* const* envp, int report) {
  ::setsid();
  resetSignalsForChild();
  if (::chdir(spec.directory.c_str()) != 0) failChild(report, 0);
  // The original descriptor closes when the program starts; the copies made by dup2 do not carry
  // that flag and stay open as the standard streams.
  int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) failChild(report, 1);
  if (::dup2(spec.capture, STDOUT_FILENO) < 0 || ::dup2(spec.capture, STDERR_FILENO) < 0) failChild(report, 1);
  ::execve(spec.program.c_str(), argv, envp);
  failChild(report, 2);
}

}  // namespace

Spawned spawnRun(const bridge::RunSpec& spec) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> environment = runEnvironment(spec);
  std::vector<char*> envp;
  // These pointers lead into the strings of the environment vector, which must stay unchanged
  // until the fork.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = spec.program;
  char* argv[] = {program.data(), nullptr};

  Spawned spawned;
  int report[2];
  if (::pipe(report) != 0) {
    spawned.problem = std::string("cannot start a run: ") + std::strerror(errno);
    return spawned;
  }
  ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
  pid_t pid = ::fork();
  if (pid == 0) becomeRun(spec, argv, envp.data(), report[1]);
  ::close(report[1]);
  if (pid < 0) {
    spawned.problem = std::string("cannot start a run: ") + std::strerror(errno);
    ::close(report[0]);
    return spawned;
  }
  // The pipe closes unread when the program has started.
  ChildFailure failure{};
  ssize_t got;
  // The parent has closed its own write end by now; with it open, the read would never meet the
  // end of a pipe that stays silent.
  while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    static const char* const kSteps[] = {"cannot enter ", "cannot open the null device in ", "cannot run "};
    // Steps 0 and 1 name the directory and step 2 the program, for example "cannot enter /a: " and
    // the error text.
    spawned.problem = std::string(kSteps[failure.step]) +
                      (failure.step == 2 ? spec.program : spec.directory) + ": " + std::strerror(failure.error);
    return spawned;
  }
  spawned.pid = pid;
  return spawned;
}

}  // namespace tiercopy::bridge::posix
