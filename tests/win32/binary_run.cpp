/*
 * Runs the built program as a child process for its output and status, refusing limits or a user
 * this host cannot apply.
 */
#include "support/binary_run.hpp"

#include <stdexcept>

#include "win32/child_process.hpp"

namespace tiercopy::testing {

BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env, int fileLimit,
                    std::size_t memoryLimit, int userId) {
  if (fileLimit != 0 || memoryLimit != 0) throw std::logic_error("no file or memory limit on this host");
  if (userId != -1) throw std::logic_error("no run as another user on this host");
  ChildProcess program(TIERCOPY_BINARY, {}, directory, env);
  BinaryRun run;
  // Read before waiting: a child blocked on unread output would never exit.
  run.output = program.readAll();
  run.status = program.wait();
  return run;
}

}  // namespace tiercopy::testing
