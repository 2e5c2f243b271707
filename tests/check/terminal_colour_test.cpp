// Colour only on a terminal, and never with NO_COLOR set: the check runs on
// a real pseudo-terminal, and redirected.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "check/check_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

// The check's output as a terminal of 80 columns shows it.
std::string onTerminal(const std::string& directory, bool noColour) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (noColour) {
      ::setenv("NO_COLOR", "1", 1);
    } else {
      ::unsetenv("NO_COLOR");
    }
    ::execl(TIERCOPY_CHECK_BINARY, TIERCOPY_CHECK_BINARY, directory.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string output;
  char buffer[4096];
  ssize_t got;
  // The terminal reports EIO once the check has ended and closed it.
  while ((got = ::read(master, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return output;
}

TEST(CheckColour, OnlyOnATerminalAndNeverWithNoColor) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.writePcboardSys(0);  // a problem, shown in red
  const std::string coloured = onTerminal(dir.path(), false);
  EXPECT_NE(coloured.find("\x1b[1;31m  ! PCBOARD.SYS bytes 23 and 24:\x1b[0m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[1m1. DOS names\x1b[0m"), std::string::npos);

  const std::string plain = onTerminal(dir.path(), true);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_NE(plain.find("  ! PCBOARD.SYS bytes 23 and 24:"), std::string::npos);

  CheckRun redirected = runCheck(dir.path(), {}, {{"NO_COLOR", ""}});
  EXPECT_EQ(redirected.output.find('\x1b'), std::string::npos);
}

}  // namespace
