// Several nodes served at once over the in-memory host: stop signals, and
// bursts of requests.
#include <gtest/gtest.h>

#include "fake_serving.hpp"

namespace tiercopy::bridge::testing {
namespace {

const std::string kNode = nodePath(1);

TEST(BridgeStop, WhileIdleEndsAtOnceWithStatusZero) {
  Serving s;
  s.makeNode(kNode);
  s.stopAt(300);
  EXPECT_EQ(s.serve({kNode}), 0);
  // The clock stands at the time of the stop, so the signal itself ended the wait.
  EXPECT_EQ(s.fake.now(), 300);
  ASSERT_FALSE(s.fake.logLines().empty());
  EXPECT_EQ(s.fake.logLines().back(), "2026-12-24 12:00:00 tiercopy-bridge: stopped");
}

TEST(BridgeStop, DuringARunWaitsForItAndTakesUpNothingNew) {
  Serving s;
  const std::string other = nodePath(2);
  s.makeNode(kNode);
  s.makeNode(other);
  // The third member holds a run open until endRun is called for it: run 1 lasts until 400, well
  // past the stop at 20 and the other node's request at 30.
  s.fake.program = [](const fake::FakeRun& run) { return fake::RunPlan{kComplete, 0, run.id == 1}; };
  s.askAt(10, kNode);
  s.stopAt(20);
  s.askAt(30, other);
  s.fake.at(400, [&] { s.fake.endRun(1); });
  EXPECT_EQ(s.serve({kNode, other}), 0);
  EXPECT_EQ(s.fake.logCount("tiercopy-bridge: stopping after 1 run(s) in progress"), 1) << s.fake.logText();
  EXPECT_GE(s.fake.now(), 400) << "stopped before its run ended";
  EXPECT_TRUE(s.answered(kNode));
  EXPECT_TRUE(s.fake.exists(other + "/TIERCOPY.REQ")) << "a request made while stopping is left for the next start";
  EXPECT_EQ(s.fake.runsIn(other), 0);
}

TEST(BridgeStop, ASecondStopEndsAtOnceAndLeavesTheRequestTakenUp) {
  Serving s;
  s.makeNode(kNode);
  // No endRun follows, so the run never ends by itself and serve can return only through the
  // second stop.
  s.fake.program = [](const fake::FakeRun&) { return fake::RunPlan{kComplete, 0, true}; };
  s.askAt(10, kNode);
  s.stopAt(20);
  s.stopAt(30);
  EXPECT_EQ(s.serve({kNode}), 0);
  EXPECT_EQ(s.fake.now(), 30);
  EXPECT_EQ(s.fake.logCount("stopped at once; the next start finishes the runs in progress"), 1);
  EXPECT_TRUE(s.fake.exists(kNode + "/TIERCOPY.RUN"));
}

// Eight nodes whose DOS sides ask again as soon as each answer is there.
TEST(BridgeBurst, EveryRequestOfEveryNodeIsRunOnceAndAnswered) {
  constexpr int kNodes = 8;
  constexpr int kRounds = 50;
  for (const bool nameless : {false, true}) {
    SCOPED_TRACE(nameless ? "changes without names" : "named changes");
    Serving s(nameless);
    std::vector<std::string> nodes;
    for (int n = 1; n <= kNodes; ++n) {
      nodes.push_back(nodePath(n));
      s.makeNode(nodes.back());
    }
    std::map<std::string, int> asked;
    // The DOS side looks every millisecond for its answer, then asks again.
    std::function<void()> dosSides = [&] {
      bool done = true;
      for (const auto& node : nodes) {
        // The first request needs no answer before it, and a node not yet in the map counts as 0.
        // Later ones go out only once the previous answer is there.
        if (asked[node] == 0 || (s.answered(node) && asked[node] < kRounds)) {
          ++asked[node];
          s.ask(node);
        }
        done = done && asked[node] == kRounds && s.answered(node);
      }
      if (done) {
        s.fake.stop();
      } else if (s.fake.now() < 60000) {
        // The function puts itself on the clock again and captures by reference, so it, the counts
        // and the nodes must live until serve returns. The limit of 60000 ends the chain if an
        // answer never comes; the stop at 60001 then lets serve return.
        s.fake.at(s.fake.now() + 1, dosSides);
      }
    };
    s.fake.at(0, dosSides);
    s.stopAt(60001);
    s.serve(nodes, 2000);
    for (const auto& node : nodes) {
      SCOPED_TRACE(node);
      EXPECT_EQ(asked[node], kRounds);
      // Exactly 50: fewer would mean a lost request, more a request run twice.
      EXPECT_EQ(s.fake.runsIn(node), kRounds);
      EXPECT_TRUE(s.answered(node));
      EXPECT_EQ(s.fake.logCount(node + ": complete, 5 ms"), kRounds);
    }
    EXPECT_EQ(s.fake.logCount("cannot"), 0) << s.fake.logText();
    // Even one after another, 400 runs of 5 ms take about 2000 ms, below the limit of 4000, while
    // 50 rounds that each waited 2000 ms would take 100000.
    EXPECT_LT(s.fake.runs().back().startMs, 2000 * 2) << "requests waited for the periodic look";
  }
}

TEST(BridgeBurst, ARequestWhileItsNodeRunsIsServedAfterIt) {
  Serving s;
  s.makeNode(kNode);
  // Run 1 lasts from 10 to 110, so the request written at 50 falls inside it and can start at 110
  // at the earliest.
  s.fake.program = [](const fake::FakeRun& run) { return fake::RunPlan{kComplete, run.id == 1 ? 100 : 5}; };
  s.askAt(10, kNode);
  // A second logon in the same node before the first is answered.
  s.fake.at(50, [&] { s.fake.writeFile(kNode + "/TIERCOPY.REQ", "again"); });
  s.stopAt(5000);
  s.serve({kNode});
  ASSERT_EQ(s.fake.runsIn(kNode), 2);
  EXPECT_EQ(s.fake.runs()[1].startMs, 110) << "started while the first one ran, or late";
  EXPECT_TRUE(s.answered(kNode));
}

TEST(BridgeBurst, LostEventsMakeEveryNodeLook) {
  Serving s;
  const std::string other = nodePath(2);
  s.makeNode(kNode);
  s.makeNode(other);
  s.fake.at(10, [&] {
    s.fake.writeFile(kNode + "/TIERCOPY.REQ", "r");
    s.fake.writeFile(other + "/TIERCOPY.REQ", "r");
    s.fake.overflow();
  });
  s.stopAt(1000);
  // A look every 600000 ms lies far behind the stop at 1000, so the periodic look cannot be what
  // finds the two requests.
  s.serve({kNode, other}, 600000);
  EXPECT_EQ(s.fake.runsIn(kNode), 1);
  EXPECT_EQ(s.fake.runsIn(other), 1);
}

}  // namespace
}  // namespace tiercopy::bridge::testing
