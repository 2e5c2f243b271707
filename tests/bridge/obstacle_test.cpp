// Whatever stands in the place of a marker or the capture file ends its
// request once: no run, one log line, an answer where one can be written,
// nothing written outside the node; and the next request is served.
#include <gtest/gtest.h>

#include "fake_serving.hpp"

namespace tiercopy::bridge::testing {
namespace {

const std::string kNode = nodePath(1);
// Lies outside the node, so a write through a planted link or hard link shows up as a changed text
// here.
const std::string kSecret = "/srv/secret";

enum class Plant { EmptyDirectory, FullDirectory, Link, HardLink, Fifo, Unreadable };

// The text in `what` has to match the bridge's wording, as it is compared with the log and the
// answer. The empty and the full directory share one wording, so the trace adds "(not empty)" to
// tell them apart.
struct Kind {
  Plant plant;
  const char* what;
};
const Kind kKinds[] = {
    {Plant::EmptyDirectory, "a directory"},
    {Plant::FullDirectory, "a directory"},
    {Plant::Link, "a link"},
    {Plant::HardLink, "a file with other names (a hard link)"},
    {Plant::Fifo, "a FIFO or device"},
    {Plant::Unreadable, "an unreadable file"},
};

void plant(fake::FakeHost& fake, const std::string& path, Plant what) {
  switch (what) {
    case Plant::EmptyDirectory:
      fake.makeDirectory(path);
      break;
    case Plant::FullDirectory:
      // Writing a file below the path makes the path itself a directory, one that cannot be
      // removed while KEEP is in it.
      fake.writeFile(path + "/KEEP", "kept");
      break;
    case Plant::Link:
      fake.makeLink(path, kSecret);
      break;
    case Plant::HardLink:
      fake.makeHardLink(path, kSecret);
      break;
    case Plant::Fifo:
      fake.makeFifo(path);
      break;
    case Plant::Unreadable:
      fake.writeFile(path, "x");
      fake.makeUnreadable(path);
      break;
  }
}

std::map<std::string, std::string> outside(const fake::FakeHost& fake) {
  auto all = fake.snapshot();
  // rfind with position 0 tests for a prefix. The slash after the node keeps a neighbour such as
  // NODE10 in the result, which a bare NODE1 prefix would drop.
  std::erase_if(all, [](const auto& entry) { return entry.first.rfind(kNode + "/", 0) == 0; });
  return all;
}

// Four names, six obstacles and two kinds of change notice make 48 scripts. Each has two halves:
// the blocked request is judged at 4000 ms, then the obstacle is erased and a second request must
// succeed.
TEST(BridgeObstacle, EndsItsRequestOnceAndTheNextIsServed) {
  const char* const markers[] = {"TIERCOPY.REQ", "TIERCOPY.RUN", "TIERCOPY.DON", "TIERCOPY.OUT"};
  for (const bool nameless : {false, true}) {
    for (const std::string marker : markers) {
      for (const auto& kind : kKinds) {
        SCOPED_TRACE(marker + " is " + kind.what + (kind.plant == Plant::FullDirectory ? " (not empty)" : "") +
                     (nameless ? ", changes without names" : ""));
        Serving s(nameless);
        s.makeNode(kNode);
        s.fake.writeFile(kSecret, "secret\r\n");
        const std::string at = kNode + "/" + marker;
        // A request left taken up is there at the start; the others come with a request.
        if (marker == "TIERCOPY.RUN") plant(s.fake, at, kind.plant);
        s.fake.at(10, [&] {
          if (marker == "TIERCOPY.REQ") {
            plant(s.fake, at, kind.plant);
          } else if (marker != "TIERCOPY.RUN") {
            // Request and obstacle come in one scripted step, so the bridge cannot start a run
            // before the obstacle is there.
            s.fake.writeFile(kNode + "/TIERCOPY.REQ", "asked");
            plant(s.fake, at, kind.plant);
          }
        });
        const auto before = outside(s.fake);
        // With a look every 100 ms, the bridge has had dozens of chances since 10 ms to report the
        // same obstacle again; the count must still be 1.
        s.fake.at(4000, [&] {
          EXPECT_EQ(s.fake.runsIn(kNode), 0);
          EXPECT_EQ(s.fake.logCount(kNode + ": not run: " + marker + " is " + kind.what), 1) << s.fake.logText();
          EXPECT_EQ(s.fake.logCount("not run"), 1) << "ended more than once:\n" << s.fake.logText();
          EXPECT_EQ(outside(s.fake), before) << "written outside the node";
          // An answer is expected in spite of the other obstacles, even an empty directory at
          // TIERCOPY.DON. Only a full directory there keeps the place blocked.
          const bool answerPlace = !(marker == "TIERCOPY.DON" && kind.plant == Plant::FullDirectory);
          EXPECT_EQ(s.fake.content(kNode + "/TIERCOPY.DON").has_value(), answerPlace);
          if (!(marker == "TIERCOPY.OUT" && kind.plant == Plant::FullDirectory)) {
            EXPECT_EQ(s.output(kNode),
                      "tiercopy-bridge: not run: " + marker + " is " + kind.what + "; see its log\r\n");
          }
          // The DOS side asks again once what blocked it is gone.
          s.fake.erase(at);
          s.ask(kNode);
        });
        s.stopAt(8000);
        s.serve({kNode}, 100);
        // No run had been made at 4000 ms, so this one belongs to the second request.
        EXPECT_EQ(s.fake.runsIn(kNode), 1);
        EXPECT_TRUE(s.answered(kNode));
        EXPECT_EQ(s.output(kNode), kComplete);
        EXPECT_EQ(s.fake.content(kSecret), "secret\r\n");
      }
    }
  }
}

// Here the obstacle appears after the run has begun, so the work is done but cannot be marked
// done. The logged 20 ms are the run's time, from 10 to 30. TIERCOPY.RUN is removed all the same;
// if it stayed, a later look could take the request for unfinished.
TEST(BridgeObstacle, InTheAnswersPlaceDuringTheRunDropsTheRequest) {
  Serving s;
  s.makeNode(kNode);
  s.fake.program = [](const fake::FakeRun&) { return fake::RunPlan{kComplete, 0, true}; };
  s.askAt(10, kNode);
  s.fake.at(20, [&] { s.fake.writeFile(kNode + "/TIERCOPY.DON/KEEP", "kept"); });
  s.fake.at(30, [&] { s.fake.endRun(1); });
  s.stopAt(5000);
  s.serve({kNode}, 100);
  EXPECT_EQ(s.fake.runsIn(kNode), 1) << "the request was run again";
  EXPECT_EQ(s.fake.logCount(kNode + ": complete, 20 ms; cannot mark it done: Is a directory; request dropped"), 1)
      << s.fake.logText();
  EXPECT_FALSE(s.fake.exists(kNode + "/TIERCOPY.RUN"));
}

}  // namespace
}  // namespace tiercopy::bridge::testing
