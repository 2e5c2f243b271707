// A real second process on this system, with pipes on its standard input
// and output, started from a path that the build gave.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tiercopy::testing {

// A path of the build machine as this system opens it: under wine the
// build's /work/x is Z:\work\x; a native path stays as it is.
std::string systemPath(const std::string& path);

class ChildProcess {
 public:
  // Runs program in directory ("" for this one) with env added to this
  // process's environment, detached from any console.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory = "", const std::map<std::string, std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Standard output up to and without the next line end, or up to its end.
  std::string readLine();
  std::string readAll();
  // Closes its standard input and waits; the exit status (again when asked again).
  int wait();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
  void* output_ = nullptr;
  int lastStatus_ = -1;
};

}  // namespace tiercopy::testing
