// One node served over the in-memory host: a request and its answer, a
// bridge killed and started again, a directory that goes and comes back.
#include <gtest/gtest.h>

#include "fake_serving.hpp"

namespace tiercopy::bridge::testing {
namespace {

const std::string kNode = nodePath(1);
// The output of a run that stops with error 53. Its plan below ends just like the complete one,
// with {true, 0}, so the bridge has to tell the failure from these lines and not from the exit.
const std::string kTrap =
    "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n"
    "An error has occurred, please notify the author:\r\n\r\n\r\nError # 53 \r\n\r\n\r\n\r\n";

// Whatever becomes of the run, the request is answered once and the bridge itself ends with 0. A
// program that cannot start leaves no run behind, yet the DOS side still gets an output file, with
// the bridge's own line in it.
TEST(BridgeNodeRequest, IsRunOnceAndAnsweredWithItsConsoleLines) {
  struct Case {
    const char* what;
    fake::RunPlan plan;
    std::optional<std::string> startProblem;
    int runs;
    std::string output;
    std::string logged;
  };
  // The plan's second value is the run time, which comes back in the log: 7 in the plan gives "7
  // ms". In its last pair, {false, 9} stands for an end by signal 9.
  const Case cases[] = {
      {"a complete run", {kComplete, 7, false, {true, 0}}, {}, 1, kComplete, ": complete, 7 ms"},
      {"a failed run", {kTrap, 3, false, {true, 0}}, {}, 1, kTrap, ": failed with error 53, 3 ms"},
      {"a run ended by a signal", {"", 2, false, {false, 9}}, {}, 1, "",
       ": no console output; ended by signal 9, 2 ms"},
      {"a program that cannot start", {}, "cannot run /usr/bin/tiercopy: No such file or directory", 0,
       "tiercopy-bridge: cannot run /usr/bin/tiercopy: No such file or directory\r\n",
       ": not run: cannot run /usr/bin/tiercopy: No such file or directory, 0 ms"},
  };
  // Repeated for a host that reports only that a directory changed, so the bridge must find the
  // request by itself.
  for (const bool nameless : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (nameless ? ", changes without names" : ""));
      Serving s(nameless);
      s.makeNode(kNode);
      s.fake.program = [&](const fake::FakeRun&) { return c.plan; };
      s.fake.startProblem = c.startProblem;
      s.askAt(100, kNode);
      s.stopAt(1000);
      EXPECT_EQ(s.serve({kNode}), 0);
      EXPECT_TRUE(s.answered(kNode));
      EXPECT_EQ(s.output(kNode), c.output);
      // Asserted because front() below needs at least one run.
      ASSERT_EQ(s.fake.runsIn(kNode), c.runs);
      if (c.runs == 1) {
        const auto& run = s.fake.runs().front();
        EXPECT_EQ(run.program, kProgram);
        // The look interval is 2000 ms here, so a start at exactly 100 comes from the change
        // notice and not from a periodic look.
        EXPECT_EQ(run.startMs, 100) << "taken up as soon as it is there";
        EXPECT_EQ(run.environment, (std::vector<std::pair<std::string, std::string>>{{"TIERCOPY_DRIVE_C", kDrive}}));
      }
      EXPECT_EQ(s.fake.logCount("2026-12-24 12:00:00 " + kNode + c.logged), 1) << s.fake.logText();
    }
  }
}

TEST(BridgeNodeRequest, WaitingAtTheStartIsServedAndAnOldAnswerIsClearedFirst) {
  Serving s;
  s.makeNode(kNode);
  s.fake.writeFile(kNode + "/TIERCOPY.DON", "old");
  s.fake.writeFile(kNode + "/TIERCOPY.OUT", "old lines\r\n");
  s.fake.writeFile(kNode + "/TIERCOPY.REQ", "new");
  // The check sits in the program callback because it must hold while the run starts; after the
  // run, the new answer stands at the same name.
  s.fake.program = [&](const fake::FakeRun&) {
    EXPECT_FALSE(s.fake.exists(kNode + "/TIERCOPY.DON")) << "an old answer passes for the new one";
    return fake::RunPlan{kComplete};
  };
  s.stopAt(100);
  s.serve({kNode});
  EXPECT_TRUE(s.answered(kNode));
  EXPECT_EQ(s.output(kNode), kComplete);
  EXPECT_EQ(s.fake.runsIn(kNode), 1);
}

// An answer without a request is no work for the bridge. With a look every 100 ms until 5000, the
// old file must survive repeated looks, as the DOS side may not have read it yet.
TEST(BridgeNodeRequest, AnAnswerAloneIsLeftToTheDosSide) {
  Serving s;
  s.makeNode(kNode);
  s.fake.writeFile(kNode + "/TIERCOPY.DON", "old");
  s.stopAt(5000);
  s.serve({kNode}, 100);
  EXPECT_EQ(s.fake.content(kNode + "/TIERCOPY.DON"), "old");
  EXPECT_EQ(s.fake.runsIn(kNode), 0);
}

// A bridge killed while its run goes on, or after the run died with it.
TEST(BridgeNodeCrash, TheNextBridgeAnswersTheRequestOnce) {
  struct Case {
    const char* what;
    bool outlives;  // else it ends before the next bridge starts
    std::string console;
    int runs;
    std::string logged;
  };
  // What the second bridge does depends on the capture left behind. Cut to 60 characters it lacks
  // the termination line, so the request is run again, making 2 runs in total; with a complete or
  // a failed ending it is answered from the file, and the count stays at 1.
  const Case cases[] = {
      {"the run outlives the killed bridge", true, kComplete, 1, "complete (run started by an earlier bridge)"},
      {"the run died with the bridge", false, "", 2, "complete, 5 ms, request left by an earlier bridge"},
      {"the run was cut short", false, kComplete.substr(0, 60), 2, "complete, 5 ms, request left by an earlier bridge"},
      // Its output shows that it ended: answered from it, not run again.
      {"the run ended while no bridge was up", false, kComplete, 1,
       "complete (run by an earlier bridge, which ended before answering), 0 ms, request left by an earlier bridge"},
      {"the run failed while no bridge was up", false, kTrap, 1,
       "failed with error 53 (run by an earlier bridge, which ended before answering)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Serving s;
    s.makeNode(kNode);
    // Only the first run gets the case's console text, and its third value keeps it going until
    // endRun(1). A repeated run completes by itself.
    s.fake.program = [&](const fake::FakeRun& run) {
      if (run.id == 1) return fake::RunPlan{c.console, 0, true};
      return fake::RunPlan{kComplete};
    };
    s.askAt(10, kNode);
    s.crashAt(50);
    ASSERT_EQ(s.serve({kNode}), -1);
    // A run that outlives its bridge ends at 500 ms, while the second bridge is already serving;
    // otherwise it ends here, before that bridge starts.
    if (c.outlives) {
      s.fake.at(500, [&] { s.fake.endRun(1); });
    } else {
      s.fake.endRun(1);
    }
    EXPECT_TRUE(s.fake.exists(kNode + "/TIERCOPY.RUN")) << "the request stays taken up";
    EXPECT_FALSE(s.fake.exists(kNode + "/TIERCOPY.DON"));

    s.stopAt(2000);
    EXPECT_EQ(s.serve({kNode}), 0);
    EXPECT_TRUE(s.answered(kNode));
    // One run means the answer came from the first run's own output; two mean that the repeated
    // run replaced it.
    EXPECT_EQ(s.output(kNode), c.runs == 1 ? c.console : kComplete);
    EXPECT_EQ(s.fake.runsIn(kNode), c.runs);
    EXPECT_EQ(s.fake.logCount(kNode + ": " + c.logged), 1) << s.fake.logText();
  }
}

// The request is taken up at 10 ms and its bridge killed at 20, but the run holds the capture
// until 300. The next bridge must wait for that end and answer from it, and log the wait once
// instead of at each look.
TEST(BridgeNodeCrash, ARequestMadeWhileTheEarlierRunHoldsTheCaptureWaitsForIt) {
  Serving s;
  s.makeNode(kNode);
  s.fake.program = [&](const fake::FakeRun& run) { return fake::RunPlan{kComplete, 0, run.id == 1}; };
  s.askAt(10, kNode);
  s.crashAt(20);
  s.serve({kNode});

  s.fake.at(300, [&] { s.fake.endRun(1); });
  s.stopAt(1000);
  s.serve({kNode});
  EXPECT_EQ(s.fake.logCount(kNode + ": waiting for the run an earlier bridge started"), 1) << s.fake.logText();
  EXPECT_EQ(s.fake.runsIn(kNode), 1) << "a second run while the first still runs";
  EXPECT_TRUE(s.answered(kNode));
  EXPECT_EQ(s.output(kNode), kComplete);
}

TEST(BridgeNodeDirectory, GoneAndBackIsReportedOnceAndServedAgain) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeHost&)> away;
    std::function<void(fake::FakeHost&)> back;
  };
  const std::string away = kDrive + "/PCB/AWAY";
  // A directory made again is a new one, while one moved back is the old one under its former
  // name. Both must be recognised as the node's return.
  const Case cases[] = {
      {"removed and made again", [&](fake::FakeHost& f) { f.erase(kNode); },
       [&](fake::FakeHost& f) { f.makeDirectory(kNode); }},
      {"moved away and back", [&](fake::FakeHost& f) { f.move(kNode, away); },
       [&](fake::FakeHost& f) { f.move(away, kNode); }},
  };
  for (const bool nameless : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (nameless ? ", changes without names" : ""));
      Serving s(nameless);
      const std::string other = nodePath(2);
      s.makeNode(kNode);
      s.makeNode(other);
      s.fake.at(100, [&] { c.away(s.fake); });
      s.askAt(200, other);
      s.fake.at(3000, [&] { c.back(s.fake); });
      // Asked one millisecond after the return, so the start at 3001 checked below leaves no room
      // for a delay in noticing the directory.
      s.askAt(3001, kNode);
      s.stopAt(9000);
      // No periodic look in that time: the directory is served again at once.
      s.serve({kNode, other}, 600000);
      EXPECT_EQ(s.fake.logCount(kNode + ": directory is missing"), 1) << s.fake.logText();
      EXPECT_EQ(s.fake.logCount(kNode + ": directory is there; served"), 1) << s.fake.logText();
      EXPECT_TRUE(s.answered(other)) << "the other node is served meanwhile";
      EXPECT_TRUE(s.answered(kNode));
      ASSERT_EQ(s.fake.runsIn(kNode), 1);
      EXPECT_EQ(s.fake.runs().back().startMs, 3001);
    }
  }
}

TEST(BridgeNodeDirectory, MissingAtTheStartIsServedWhenItAppears) {
  Serving s;
  // The parent exists from the start, so only the node's own directory is missing.
  s.fake.makeDirectory(kDrive + "/PCB");
  s.fake.at(500, [&] { s.makeNode(kNode); });
  s.askAt(501, kNode);
  s.stopAt(5000);
  s.serve({kNode}, 1000);
  EXPECT_EQ(s.fake.logCount(kNode + ": directory is missing"), 1);
  EXPECT_EQ(s.fake.logCount(kNode + ": directory is there; served"), 1) << s.fake.logText();
  EXPECT_TRUE(s.answered(kNode));
}

// The directory goes at 20 ms and the run ends at 30, when there is no place left for an answer.
// The request is given up without a second run.
TEST(BridgeNodeDirectory, RemovedDuringARunIsReportedAndTheRunIsNotRepeated) {
  Serving s;
  s.makeNode(kNode);
  s.fake.program = [](const fake::FakeRun&) { return fake::RunPlan{kComplete, 0, true}; };
  s.askAt(10, kNode);
  s.fake.at(20, [&] { s.fake.erase(kNode); });
  s.fake.at(30, [&] { s.fake.endRun(1); });
  s.stopAt(5000);
  s.serve({kNode}, 1000);
  EXPECT_EQ(s.fake.runsIn(kNode), 1);
  EXPECT_EQ(s.fake.logCount(kNode + ": directory is missing"), 1) << s.fake.logText();
  // Writing the answer must not bring the directory back.
  EXPECT_FALSE(s.fake.exists(kNode));
}

}  // namespace
}  // namespace tiercopy::bridge::testing
