#include "win32/binary_run.hpp"

#include "win32/child_process.hpp"

namespace tiercopy::testing {

BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env) {
  ChildProcess program(TIERCOPY_BINARY, {}, directory, env);
  BinaryRun run;
  run.output = program.readAll();
  run.status = program.wait();
  return run;
}

}  // namespace tiercopy::testing
