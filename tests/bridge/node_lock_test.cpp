// One bridge per node directory: a lock in the node directory, which a second
// bridge finds held and names the holder of.
#include <gtest/gtest.h>

#include "fake_serving.hpp"

namespace tiercopy::bridge::testing {
namespace {

const std::string kNode = nodePath(1);
// Built from kNode when the program starts, so it has to follow it.
const std::string kLock = kNode + "/TIERCOPY.LCK";

TEST(BridgeNodeLock, IsHeldWhileServingAndGoesAtTheStop) {
  Serving s;
  s.makeNode(kNode);
  bool heldWhileServing = false;
  // Runs from inside serve, when the fake clock reaches 50 ms. The lock has to be looked at there,
  // as it is already released when serve returns.
  s.fake.at(50, [&] { heldWhileServing = s.fake.locked(kLock); });
  s.stopAt(100);
  s.serve({kNode});
  EXPECT_TRUE(heldWhileServing);
  EXPECT_FALSE(s.fake.locked(kLock));
  // Stopping releases the lock but leaves the file and its text.
  EXPECT_EQ(s.fake.content(kLock), "1001\n") << "the lock names its process";
}

// The refusal concerns one node only: the free one is still served and the status is 0. With a
// look every 100 ms until 5000, the count of 1 also shows that the refusal is not logged again at
// later looks.
TEST(BridgeNodeLock, HeldByAnotherBridgeRefusesTheNodeAndNamesThatProcess) {
  Serving s;
  const std::string free = nodePath(2);
  s.makeNode(kNode);
  s.makeNode(free);
  s.fake.holdLock(kLock, 4242);
  s.askAt(10, kNode);
  s.askAt(10, free);
  s.stopAt(5000);
  EXPECT_EQ(s.serve({kNode, free}, 100), 0);
  EXPECT_EQ(s.fake.logCount(kNode + ": served by another tiercopy-bridge (process 4242); not served here"), 1)
      << s.fake.logText();
  EXPECT_EQ(s.fake.runsIn(kNode), 0) << "two bridges served one node";
  EXPECT_TRUE(s.fake.exists(kNode + "/TIERCOPY.REQ")) << "the other bridge's request was touched";
  EXPECT_TRUE(s.answered(free));
  // The refused bridge must not put its own number over the holder's.
  EXPECT_EQ(s.fake.content(kLock), "4242\n");
}

TEST(BridgeNodeLock, WhenEveryNodeIsAnotherBridgesTheBridgeEndsWithStatusOne) {
  Serving s;
  s.makeNode(kNode);
  s.fake.holdLock(kLock, 4242);
  EXPECT_EQ(s.serve({kNode}), 1);
  EXPECT_EQ(s.fake.logCount("tiercopy-bridge: no node directory left to serve"), 1) << s.fake.logText();
  // No stop is scripted in this test, so the bridge has to end by itself, before its first wait.
  EXPECT_EQ(s.fake.waits(), 0);
}

// The lock file gets the holder's number written into it, so a link accepted here would overwrite
// the file it leads to. A symbolic link fails with the system's own message, the others with "not
// a plain file".
TEST(BridgeNodeLock, ThatIsNoPlainFileRefusesTheNodeAndIsNotWrittenThrough) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeHost&)> plant;
    std::string problem;
  };
  const Case cases[] = {
      {"a link", [](fake::FakeHost& f) { f.makeLink(kLock, "/srv/secret"); }, "Too many levels of symbolic links"},
      {"a hard link", [](fake::FakeHost& f) { f.makeHardLink(kLock, "/srv/secret"); }, "not a plain file"},
      {"a directory", [](fake::FakeHost& f) { f.makeDirectory(kLock); }, "not a plain file"},
      {"a FIFO", [](fake::FakeHost& f) { f.makeFifo(kLock); }, "not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serving s;
    s.makeNode(kNode);
    s.fake.writeFile("/srv/secret", "secret");
    c.plant(s.fake);
    EXPECT_EQ(s.serve({kNode}), 1);
    EXPECT_EQ(s.fake.logCount(kNode + ": cannot lock TIERCOPY.LCK: " + c.problem + "; not served"), 1)
        << s.fake.logText();
    EXPECT_EQ(s.fake.content("/srv/secret"), "secret");
  }
}

// The fake clock runs on across the restart, so 20 and 100 ms fall in the second bridge's time.
// That bridge is a new process: the lock text changes from 1001 to 1002.
TEST(BridgeNodeLock, AKilledBridgesLockGoesWithIt) {
  Serving s;
  s.makeNode(kNode);
  s.crashAt(10);
  ASSERT_EQ(s.serve({kNode}), -1);
  s.askAt(20, kNode);
  s.stopAt(100);
  EXPECT_EQ(s.serve({kNode}), 0);
  EXPECT_TRUE(s.answered(kNode));
  EXPECT_EQ(s.fake.content(kLock), "1002\n");
}

TEST(BridgeNodeLock, IsTakenAgainInADirectoryMadeAgain) {
  Serving s;
  s.makeNode(kNode);
  bool heldAgain = false;
  s.fake.at(100, [&] { s.fake.erase(kNode); });
  s.fake.at(200, [&] { s.makeNode(kNode); });
  s.fake.at(300, [&] { heldAgain = s.fake.locked(kLock); });
  s.stopAt(400);
  // The look interval lies far beyond the stop at 400 ms, so the lock can only be taken again
  // because the directory's return was noticed.
  s.serve({kNode}, 600000);
  EXPECT_TRUE(heldAgain);
}

TEST(BridgeNodeLock, ADirectoryMadeAgainThatAnotherBridgeTookIsNotServed) {
  Serving s;
  s.makeNode(kNode);
  s.fake.at(100, [&] { s.fake.erase(kNode); });
  // Directory and foreign lock appear in one scripted step, so the bridge cannot take the lock
  // between them.
  s.fake.at(200, [&] {
    s.makeNode(kNode);
    s.fake.holdLock(kLock, 4242);
  });
  s.askAt(300, kNode);
  s.stopAt(5000);
  s.serve({kNode}, 100);
  EXPECT_EQ(s.fake.logCount("(process 4242); not served here"), 1) << s.fake.logText();
  EXPECT_EQ(s.fake.runsIn(kNode), 0);
}

}  // namespace
}  // namespace tiercopy::bridge::testing
