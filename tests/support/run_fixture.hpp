// The fixture of whole in-process runs: a node on the real host or in
// memory, a screen model, captured standard output and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/example_node.hpp"
#include "support/fake_platform.hpp"
#include "support/memory_node.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::testing {

enum class HostKind { Memory, Real };

// The tests of the core alone run in memory only.
#ifdef TIERCOPY_MEMORY_ONLY
inline const auto kHostKinds = ::testing::Values(HostKind::Memory);
#else
inline const auto kHostKinds = ::testing::Values(HostKind::Memory, HostKind::Real);
#endif
// The node of a test that runs once: the host's real files where there is a host.
#ifdef TIERCOPY_MEMORY_ONLY
inline constexpr HostKind kOneHost = HostKind::Memory;
#else
inline constexpr HostKind kOneHost = HostKind::Real;
#endif

inline std::unique_ptr<Node> makeNode(HostKind kind) {
  if (kind == HostKind::Memory) return std::make_unique<MemoryNode>();
  return std::make_unique<NodeDir>();
}

inline std::string hostKindName(HostKind kind) { return kind == HostKind::Memory ? "memory" : "real"; }
inline void PrintTo(HostKind kind, std::ostream* out) { *out << hostKindName(kind); }

inline HostKind kindOf(HostKind kind) { return kind; }
template <class T>
HostKind kindOf(const std::tuple<HostKind, T>& param) {
  return std::get<0>(param);
}

inline std::vector<std::string> trapLines(int number) {
  return {"An error has occurred, please notify the author:", "", "", "Error # " + std::to_string(number), "", "", ""};
}

inline std::string trapBytes(int number) {
  return "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

template <class Param>
class RunWith : public ::testing::TestWithParam<Param> {
 protected:
  std::unique_ptr<Node> node = makeNode(kindOf(this->GetParam()));
  Node& dir = *node;
  std::unique_ptr<TestHost> host;

  void SetUp() override { buildExampleNode(dir); }

  int run(bool console = true) {
    host = std::make_unique<TestHost>(dir.files(), console, console);
    int before = dir.openHandles();
    int status = host->run();
    EXPECT_EQ(dir.openHandles(), before) << "every host handle is closed";
    EXPECT_TRUE(host->screen.finished);
    return status;
  }
  std::vector<std::string> rows(int count) const {
    std::vector<std::string> result;
    for (int r = 1; r <= count; ++r) result.push_back(host->screen.row(r));
    return result;
  }
  // The screen after a failure: the lines before the trap, then its seven.
  void expectTrapScreen(const std::vector<std::string>& before, int number) {
    auto expected = before;
    for (const auto& line : trapLines(number)) expected.push_back(line);
    int count = static_cast<int>(expected.size());
    EXPECT_EQ(rows(count), expected);
    EXPECT_EQ(host->screen.cursorAt, (std::pair{count + 1, 1}));
    EXPECT_EQ(host->screen.row(count + 1), "");
  }
  // A failed run: the trap's screen, one log entry, OLDFILE.$$$ unchanged.
  void expectFailedRun(int number, bool wroteHeader = false) {
    std::vector<std::string> before{kBanner};
    if (wroteHeader) before.emplace_back(kWriting);
    expectTrapScreen(before, number);
    EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(number));
    EXPECT_EQ(host->keyboard.waits, 0) << "the trap asks for no key";
    EXPECT_TRUE(host->streams.written.empty());
  }
};

class Run : public RunWith<HostKind> {};

}  // namespace tiercopy::testing
