// The real program under a limit on its address space: from the lowest
// limit it starts under up to one that leaves it all it needs, every run
// ends as with memory to spare, or fails through the trap with 14 where the
// store of texts has no room for a name of the table and with 7 where
// anything else has none, logged as any failure, or, when a request is
// larger than the reserve that was freed for it, with 7 on the fatal path;
// none crashes.
#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>

#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

std::string trapOutput(int number, bool writing = false) {
  return std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
         "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

// The fatal report of 7 after the banner, at any address.
bool fatalOutput7(const std::string& output) {
  const std::string start = std::string(kBanner) + "\r\n\r\nOut of memory in line No line number in module TIERCOPY at address ";
  return output.starts_with(start) && output.size() == start.size() + 11 && output.ends_with("\r\n");
}

std::string logTail(int number) { return "Error # " + std::to_string(number) + " \r\n" + std::string(62, '*') + "\r\n"; }

TEST(MemoryLimit, EveryLimitEndsTheRunOrFailsWith14Or7) {
#ifdef TIERCOPY_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime reserves more address space than any limit here leaves";
#endif
  NodeDir dir;
  buildExampleNode(dir);
  // 50 names of 32,000 bytes: a table of 1.6 MB, whose names come from the file.
  std::string table = "50\r\n";
  for (int entry = 0; entry < 50; ++entry) {
    table += std::string(32000, static_cast<char>('A' + entry % 26)) + "," + std::to_string(entry) + "\r\n";
  }
  dir.write("TIERCOPY.CFG", table);
  const BinaryRun spare = runBinary(dir.path());
  ASSERT_EQ(spare.status, 0);
  // The chosen name shapes to a template that is not there.
  ASSERT_EQ(spare.output, trapOutput(53, true));

  constexpr std::size_t kStep = 32 * 1024;
  int started = 0, outOfStringSpace = 0, outOfMemory = 0, complete = 0;
  for (std::size_t limit = 512 * 1024; limit <= 64u * 1024 * 1024 && complete < 4; limit += kStep) {
    dir.remove("TIERCOPY.ERR");
    const BinaryRun run = runBinary(dir.path(), {}, 0, limit);
    SCOPED_TRACE("address space of " + std::to_string(limit / 1024) + " KiB");
    // Below some limit the C runtime itself cannot start; the program must from there on.
    if (started == 0 && run.output.empty()) continue;
    ++started;
    EXPECT_EQ(run.status, 0);
    const std::string log = dir.read("TIERCOPY.ERR").value_or("");
    if (run.output == trapOutput(14)) {
      ++outOfStringSpace;
      EXPECT_TRUE(log.ends_with(logTail(14))) << log;
    } else if (run.output == trapOutput(7)) {
      ++outOfMemory;
      EXPECT_TRUE(log.ends_with(logTail(7))) << log;
    } else if (fatalOutput7(run.output)) {
      ++outOfMemory;
    } else {
      EXPECT_EQ(run.output, spare.output);
      EXPECT_TRUE(log.ends_with(logTail(53))) << log;
      ++complete;
    }
    EXPECT_EQ(dir.read("TIERCOPY.CFG"), table) << "never rewritten";
  }
  EXPECT_GT(started, 0);
  EXPECT_GT(outOfStringSpace, 0) << "no limit left the table's names without room";
  std::cout << "  " << started << " limits: " << outOfMemory << " with 7, " << outOfStringSpace << " with 14, "
            << complete << " as with memory to spare\n";
  EXPECT_EQ(complete, 4);
}

}  // namespace
