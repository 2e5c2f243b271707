// The check as a second process on Windows, detached from any console, in
// the node directory.
#include "check/check_run.hpp"
#include "win32/child_process.hpp"

namespace tiercopy::testing {

CheckRun runCheck(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& env) {
  // An empty value unsets a variable on POSIX; here the child simply does not get it.
  std::map<std::string, std::string> set;
  for (const auto& [name, value] : env) {
    if (!value.empty()) set[name] = value;
  }
  ChildProcess check(TIERCOPY_CHECK_BINARY, arguments, directory, set);
  CheckRun run;
  run.output = check.readAll();
  run.status = check.wait();
  return run;
}

}  // namespace tiercopy::testing
