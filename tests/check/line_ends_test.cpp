// The report as the Windows check writes it: every line ends in CR LF, in
// text and in JSON, and no LF stands alone.
#include <gtest/gtest.h>

#include "check/check_tool.hpp"
#include "platform/posix/posix_facts.hpp"
#include "platform/posix/posix_files.hpp"
#include "support/example_node.hpp"
#include "support/fake_platform.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy;
using namespace tiercopy::testing;

namespace {

TEST(CheckLineEnds, TheWindowsReportEndsEveryLineInCrLf) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("PCBOARD.SYS", std::string(128, ' '));  // a problem, so findings and fixes are shown too
  for (bool json : {false, true}) {
    platform::posix::PosixFiles files({{'C', dir.path()}}, dir.path());
    platform::posix::PosixFacts facts(files.names());
    TestHost host(files, false, false);
    check::CheckOptions options;
    options.json = json;
    platform::Platform platform{files, host.screen, host.keyboard, host.clock, host.streams};
    EXPECT_EQ(check::runCheck(platform, facts, options, dir.path(), true, true), 1);
    const std::string& out = host.streams.written;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) {
      ASSERT_GT(at, 0u);
      EXPECT_EQ(out[at - 1], '\r') << "LF alone at " << at;
      if (at > 1) {
        EXPECT_NE(out[at - 2], '\r') << "CR CR LF at " << at;
      }
    }
  }
}

}  // namespace
