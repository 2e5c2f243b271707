// What the bridge says at its start about drives and node directories, over
// the in-memory host: a slip that would fail every logon is named before the
// first one.
#include <gtest/gtest.h>

#include "bridge/bridge.hpp"
#include "fake_serving.hpp"

namespace tiercopy::bridge::testing {
namespace {

using Args = std::vector<std::string>;

const std::string kNode = nodePath(1);

struct Started {
  int status;
  std::string log;
};

// The bridge from its command line, stopped soon after it starts.
Started start(Serving& s, const Args& args) {
  // The program is in place and executable in each test, so its absence cannot be what the log
  // speaks of.
  s.fake.writeFile(kProgram, "");
  s.fake.makeExecutable(kProgram);
  // The stop has to be on the clock before runBridge is called, which otherwise returns early only
  // when it refuses to start.
  s.stopAt(10);
  Args all{"--program", kProgram};
  all.insert(all.end(), args.begin(), args.end());
  const int status = runBridge(all, s.fake.host());
  return Started{status, s.fake.logText()};
}

TEST(BridgeStartChecks, ADriveFolderThatDoesNotExistIsRefused) {
  Serving s;
  s.makeNode(kNode);
  // D: is mapped to a folder that exists and holds the node, so one bad drive is enough for a
  // refusal.
  const auto started = start(s, {"--drive", "C=/srv/nonexistent", "--drive", "D=" + kDrive, kNode});
  EXPECT_EQ(started.status, 1);
  // The whole log is compared: the refusal stands alone, without the time that the warnings below
  // carry.
  EXPECT_EQ(started.log, "tiercopy-bridge: drive C: is mapped to /srv/nonexistent, which is not a directory\n");
  EXPECT_FALSE(s.fake.exists(kNode + "/TIERCOPY.LCK")) << "served before refusing";
}

TEST(BridgeStartChecks, WarnOfWhatWouldFailEveryLogon) {
  struct Case {
    const char* what;
    Args args;
    std::string warning;  // empty: none
  };
  const std::string outside = "/srv/other/NODE1";
  // kNode lies in kDrive/PCB, so kDrive/PC matches the start of its text without being a folder
  // above it: a mapping has to match whole parts of the path.
  const Case cases[] = {
      {"a node on the mapped drive", {"--drive", "C=" + kDrive, kNode}, ""},
      {"a node on the second drive", {"--drive", "C=/srv/other", "--drive", "D=" + kDrive, kNode}, ""},
      {"no drive mapped", {kNode},
       "tiercopy-bridge: no drive is mapped (--drive C=FOLDER): runs see drive C: as the host root /"},
      {"a node on no mapped drive", {"--drive", "C=" + kDrive, outside},
       outside + ": lies on no mapped drive; runs there end with error 68"},
      {"a drive that only starts like the node's folder", {"--drive", "C=" + kDrive + "/PC", kNode},
       kNode + ": lies on no mapped drive; runs there end with error 68"},
      {"a directory without PCBOARD.DAT", {"--drive", "C=" + kDrive, kDrive + "/PCB"},
       kDrive + "/PCB: holds no PCBOARD.DAT; is it a node directory?"},
      {"a node path in another case", {"--drive", "C=" + kDrive, kDrive + "/pcb/node1"},
       kDrive + "/pcb/node1: directory is missing or cannot be read; skipped until it is there (" + kNode +
           " differs only in case)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serving s;
    // Both nodes and the PC folder exist in every case, so the mapped folders pass the check that
    // refuses a start and the case gets as far as its warning.
    s.makeNode(kNode);
    s.makeNode("/srv/other/NODE1");
    s.fake.makeDirectory(kDrive + "/PC");
    const auto started = start(s, c.args);
    // A warning does not keep the bridge from starting, unlike a missing drive folder.
    EXPECT_EQ(started.status, 0);
    if (c.warning.empty()) {
      EXPECT_EQ(s.fake.logLines().size(), 2u) << "only its start and stop:\n" << started.log;
    } else {
      EXPECT_EQ(s.fake.logCount("2026-12-24 12:00:00 " + c.warning), 1) << started.log;
    }
  }
}

}  // namespace
}  // namespace tiercopy::bridge::testing
