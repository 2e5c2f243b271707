// The real program with no file handle left to open: the first open is an
// access error, not a missing path.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

std::string trapOutput(int number) {
  return std::string(kBanner) + "\r\nAn error has occurred, please notify the author:\r\n\r\n\r\nError # " +
         std::to_string(number) + " \r\n\r\n\r\n\r\n";
}

TEST(FileLimit, NoFileHandleLeftIsAnAccessErrorNotAMissingPath) {
#ifdef TIERCOPY_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime needs file handles of its own to start";
#endif
  NodeDir dir;  // below the drive root, so names resolve through directory listings
  buildExampleNode(dir);
  BinaryRun run = runBinary(dir.path(), {}, 3);
  EXPECT_TRUE(std::regex_match(
      run.output,
      std::regex(std::regex_replace(trapOutput(75), std::regex("[\\[\\]$.]"), "\\$&") +
                 "\r\nPath/File access error in line No line number in module TIERCOPY at address "
                 "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << run.output;
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

}  // namespace
