// Runs the real program in a directory, detached from any console, with
// standard input from NUL and standard output captured.
#pragma once

#include <map>
#include <string>

namespace tiercopy::testing {

struct BinaryRun {
  int status = -1;
  std::string output;
};

BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env = {});

}  // namespace tiercopy::testing
