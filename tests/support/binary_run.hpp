// Runs the real program in a directory, detached from any terminal or
// console, with standard input from the null device and standard output
// captured. Each host folder of the tests implements it.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace tiercopy::testing {

struct BinaryRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string output;
};

// fileLimit, when not 0, caps the open files of the program, standard
// streams included; memoryLimit, when not 0, its address space in bytes;
// userId, when not -1, the user (and the group of the same number) it runs
// as, for a test run by root (POSIX hosts; elsewhere 0, 0 and -1).
BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env = {},
                    int fileLimit = 0, std::size_t memoryLimit = 0, int userId = -1);

}  // namespace tiercopy::testing
