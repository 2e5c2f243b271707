// Every platform call of a run, failed in turn with every cause it can
// meet: the run must end in the trap with the number the failure tables
// give, and touch nothing it only reads.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "control/program.hpp"
#include "runtime/failures/messages.hpp"
#include "support/example_node.hpp"
#include "support/fake_platform.hpp"
#include "support/faulty_files.hpp"
#include "support/run_fixture.hpp"

using namespace tiercopy::testing;
using tiercopy::platform::Cause;

namespace {

const std::vector<Cause>& causesFor(CallKind kind) {
  static const std::map<CallKind, std::vector<Cause>> causes = {
      {CallKind::Open, {Cause::FileNotFound, Cause::PathNotFound, Cause::AccessDenied, Cause::SharingViolation,
                        Cause::LockViolation, Cause::NoHandles, Cause::DirectoryFull, Cause::DiskFull,
                        Cause::WriteProtected, Cause::DriveNotReady, Cause::UnknownMedia, Cause::UnknownUnit,
                        Cause::GeneralFailure}},
      {CallKind::Close, {Cause::DiskFull, Cause::WriteFault, Cause::DriveNotReady, Cause::GeneralFailure}},
      {CallKind::Read, {Cause::SharingViolation, Cause::LockViolation, Cause::DriveNotReady, Cause::UnknownMedia,
                        Cause::GeneralFailure}},
      {CallKind::Write, {Cause::DiskFull, Cause::LockViolation, Cause::WriteProtected, Cause::WriteFault,
                         Cause::DriveNotReady, Cause::UnknownMedia, Cause::GeneralFailure}},
      {CallKind::Truncate, {Cause::WriteProtected, Cause::WriteFault, Cause::DriveNotReady, Cause::GeneralFailure}},
      {CallKind::Size, {Cause::DriveNotReady, Cause::GeneralFailure}},
      {CallKind::Remove, {Cause::AccessDenied, Cause::SharingViolation, Cause::WriteProtected,
                          Cause::DriveNotReady, Cause::GeneralFailure}},
      {CallKind::Find, {Cause::PathNotFound, Cause::NoHandles, Cause::DriveNotReady, Cause::UnknownMedia,
                        Cause::GeneralFailure}},
  };
  return causes.at(kind);
}

enum class Mode { Input, Output, Append, Record };

// The channel mode an open asked for, told from the request alone.
Mode modeOf(const OpenRequest& request) {
  using tiercopy::platform::Access;
  if (request.access == Access::Read) return Mode::Input;
  if (request.access == Access::Write) return Mode::Output;
  return request.sharing == tiercopy::platform::Sharing::DenyNone ? Mode::Record : Mode::Append;
}

// The error number a call failing with a cause must give, written out apart
// from the program's own table so that the two check each other.
int expectedNumber(const CallRecord& call, Cause cause) {
  switch (cause) {
    case Cause::WriteProtected: return call.kind == CallKind::Size ? 63 : 70;
    case Cause::UnknownUnit: return 68;
    case Cause::WriteFault: return 25;
    case Cause::DriveNotReady: return call.kind == CallKind::Size ? 63 : 71;
    case Cause::UnknownMedia: return 72;
    case Cause::GeneralFailure: return call.kind == CallKind::Size ? 63 : 57;
    default: break;
  }
  const bool conflict = cause == Cause::SharingViolation || cause == Cause::LockViolation;
  const bool refused = conflict || cause == Cause::AccessDenied;
  switch (call.kind) {
    case CallKind::Open: {
      const Mode mode = modeOf(call.opened);
      if (cause == Cause::PathNotFound) return 76;
      if (cause == Cause::FileNotFound) return 53;
      // Append asks again for writing alone; that succeeds or finds no file: 75.
      if (refused) return mode == Mode::Append ? 75 : conflict ? 70 : 75;
      if (cause == Cause::DirectoryFull) return mode == Mode::Input ? 53 : 67;
      return mode == Mode::Input ? 53 : mode == Mode::Output ? 67 : 75;
    }
    case CallKind::Write: return cause == Cause::DiskFull ? 61 : conflict ? 70 : 75;
    case CallKind::Close: return cause == Cause::DiskFull ? 61 : conflict ? 70 : 75;
    case CallKind::Read:
    case CallKind::Truncate: return conflict ? 70 : 75;
    case CallKind::Size: return 63;
    case CallKind::Remove: return refused ? 75 : 53;
    case CallKind::Find: return 53;
  }
  return 0;
}

struct Outcome {
  int status;
  std::string output;
  std::vector<CallRecord> calls;
};

// One in-process run in a node directory, with call `failAt` (0: none) failing.
Outcome runWithFault(Node& dir, int failAt, Cause cause) {
  TestHost host(dir.files(), false, false);
  FaultyFiles faulty(host.files);
  faulty.failAt(failAt, cause);
  tiercopy::platform::Platform platform{faulty, host.screen, host.keyboard, host.clock, host.streams};
  int status = tiercopy::control::runProgram(platform);
  return {status, host.streams.written, faulty.calls()};
}

struct Snapshot {
  explicit Snapshot(const Node& dir) {
    for (const char* name : {"TIERCOPY.CFG", "PCBOARD.SYS", "PCBOARD.DAT", "USERS", "SEC/VISITOR.TXT",
                             "SEC/MEMBER.TXT", "SEC/SUPPORT.TXT", "SEC/SYSOP.TXT"}) {
      inputs.push_back(dir.read(name));
    }
    previousFile = dir.read("OLDFILE.$$$");
    log = dir.read("TIERCOPY.ERR").value_or("");
  }
  std::vector<std::optional<std::string>> inputs;
  std::optional<std::string> previousFile;
  std::string log;
};

// OLDFILE.$$$ stays as it was, but a first run creates it empty; a failure
// while it is being rewritten may leave it cut (a full disk) or, when the
// trap's close-all writes out its buffer, naming the new security file.
bool previousFileKept(const Snapshot& before, const Snapshot& after, bool whileRewriting) {
  if (after.previousFile == before.previousFile) return true;
  if (!before.previousFile && after.previousFile == "") return true;
  return whileRewriting && (after.previousFile == "" || after.previousFile == "SEC\\20\r\n");
}

void buildFirstRun(const Node& dir) { buildExampleNode(dir); }

void buildLaterRun(const Node& dir) {
  buildExampleNode(dir);
  dir.write("SEC/OLD", "the previous caller's file\r\n");
  dir.write("OLDFILE.$$$", "SEC\\OLD\r\n");
  dir.write("TIERCOPY.ERR", logEntry(53));
  dir.write("SEC/20", "stale\r\n");
}

struct FaultedRun {
  Snapshot before;
  Snapshot after;
  std::string output;
};

// Builds a fresh node, runs it with call n failing, and checks what every
// faulted run must keep: status 0, no handle left open, inputs untouched.
FaultedRun faultedRun(HostKind kind, const std::function<void(const Node&)>& build, int n, Cause cause) {
  auto node = makeNode(kind);
  Node& dir = *node;
  build(dir);
  Snapshot before(dir);
  int handles = dir.openHandles();
  Outcome faulted = runWithFault(dir, n, cause);
  EXPECT_EQ(faulted.status, 0);
  EXPECT_EQ(dir.openHandles(), handles) << "a host handle was left open";
  Snapshot after(dir);
  EXPECT_EQ(after.inputs, before.inputs) << "a file that is only read changed";
  return {before, after, faulted.output};
}

std::string describe(const char* name, int n, const CallRecord& call, Cause cause) {
  return std::string(name) + ": call " + std::to_string(n) + " (" + callKindName(call.kind) + " " + call.path +
         ") failing with " + tiercopy::platform::causeName(cause);
}

int sweepRuns(HostKind kind, const char* name, const std::function<void(const Node&)>& build) {
  auto cleanNode = makeNode(kind);
  Node& cleanDir = *cleanNode;
  build(cleanDir);
  Outcome clean = runWithFault(cleanDir, 0, Cause::GeneralFailure);
  const std::string complete = std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";
  EXPECT_EQ(clean.output, complete);
  const int calls = static_cast<int>(clean.calls.size());
  int writingFrom = calls + 1, recordFrom = calls + 1;
  for (int i = 0; i < calls; ++i) {
    if (clean.calls[static_cast<std::size_t>(i)].path.ends_with("SEC\\20") && writingFrom > calls) writingFrom = i + 1;
    if (i + 1 > writingFrom && clean.calls[static_cast<std::size_t>(i)].path.ends_with("OLDFILE.$$$") && recordFrom > calls) recordFrom = i + 1;
  }

  // Before it deletes a previous file, the clean-up reads PCBOARD.DAT and
  // TIERCOPY.CFG to keep from deleting the node's own files; that is before
  // the configuration is first opened for append. A failed read there only
  // leaves it without those names, so the run ends as the clean one.
  const Snapshot cleanAfter(cleanDir);
  int guardUntil = 0;
  for (int i = 0; i < calls && guardUntil == 0; ++i) {
    const CallRecord& call = clean.calls[static_cast<std::size_t>(i)];
    if (call.kind == CallKind::Open && call.path.ends_with("TIERCOPY.CFG") && modeOf(call.opened) == Mode::Append) {
      guardUntil = i + 1;
    }
  }
  auto guardRead = [&](int n, const CallRecord& call) {
    return n < guardUntil && (call.path.ends_with("PCBOARD.DAT") || call.path.ends_with("TIERCOPY.CFG"));
  };

  int pairs = 0, guardPairs = 0;
  for (int n = 1; n <= calls; ++n) {
    const CallRecord& call = clean.calls[static_cast<std::size_t>(n - 1)];
    for (Cause cause : causesFor(call.kind)) {
      ++pairs;
      SCOPED_TRACE(describe(name, n, call, cause));
      auto [before, after, output] = faultedRun(kind, build, n, cause);
      if (guardRead(n, call)) {
        ++guardPairs;
        EXPECT_EQ(output, clean.output);
        EXPECT_EQ(after.log, cleanAfter.log);
        EXPECT_EQ(after.previousFile, cleanAfter.previousFile);
        continue;
      }
      const int number = expectedNumber(call, cause);
      std::string expected = std::string(kBanner) + "\r\n";
      if (n >= writingFrom) expected += std::string(kWriting) + "\r\n";
      EXPECT_EQ(output, expected + trapBytes(number));
      EXPECT_EQ(after.log, before.log + logEntry(number)) << "one well-formed entry";
      EXPECT_TRUE(previousFileKept(before, after, n >= recordFrom)) << ::testing::PrintToString(after.previousFile);
    }
  }
  std::printf("[ sweep    ] %s, %s: %d platform calls, %d (call, cause) pairs swept, %d of them in the clean-up's guard\n",
              hostKindName(kind).c_str(), name, calls, pairs, guardPairs);
  return pairs;
}

class FaultSweep : public ::testing::TestWithParam<HostKind> {};

INSTANTIATE_TEST_SUITE_P(Hosts, FaultSweep, kHostKinds,
                         [](const auto& kind) { return hostKindName(kind.param); });

TEST_P(FaultSweep, EveryCallOfAFirstRunFailsCleanly) { EXPECT_GT(sweepRuns(GetParam(), "first run", buildFirstRun), 0); }

TEST_P(FaultSweep, EveryCallOfALaterRunFailsCleanly) { EXPECT_GT(sweepRuns(GetParam(), "later run", buildLaterRun), 0); }

// Failures inside the trap take the fatal path: the report follows the
// trap's lines, and the log holds at most part of one new entry.
int sweepTrap(HostKind kind, const char* name, const std::function<void(const Node&)>& build, int trapNumber,
              bool writing) {
  auto cleanNode = makeNode(kind);
  Node& cleanDir = *cleanNode;
  build(cleanDir);
  Outcome clean = runWithFault(cleanDir, 0, Cause::GeneralFailure);
  std::string trapped = std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
                        trapBytes(trapNumber);
  EXPECT_EQ(clean.output, trapped);
  int firstTrapCall = 0;
  for (std::size_t i = 0; i < clean.calls.size(); ++i) {
    if (clean.calls[i].path.ends_with("TIERCOPY.ERR")) {
      firstTrapCall = static_cast<int>(i) + 1;
      break;
    }
  }
  EXPECT_GT(firstTrapCall, 0);
  int pairs = 0;
  for (int n = firstTrapCall; n <= static_cast<int>(clean.calls.size()); ++n) {
    const CallRecord& call = clean.calls[static_cast<std::size_t>(n - 1)];
    for (Cause cause : causesFor(call.kind)) {
      const int number = expectedNumber(call, cause);
      ++pairs;
      SCOPED_TRACE(describe(name, n, call, cause));
      auto [before, after, output] = faultedRun(kind, build, n, cause);
      EXPECT_TRUE(previousFileKept(before, after, false)) << ::testing::PrintToString(after.previousFile);
      EXPECT_EQ(after.log.substr(0, before.log.size()), before.log);
      if (after.log.size() < before.log.size()) continue;
      EXPECT_EQ(logEntry(trapNumber).substr(0, after.log.size() - before.log.size()),
                after.log.substr(before.log.size()))
          << "at most the part of one entry that reached the disk";
      std::string text = tiercopy::runtime::messageText(static_cast<std::uint16_t>(number)).data();
      EXPECT_TRUE(std::regex_match(
          output.substr(std::min(trapped.size(), output.size())),
          std::regex("\r\n" + text + " in line No line number in module TIERCOPY at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
          << output;
      EXPECT_EQ(output.substr(0, trapped.size()), trapped);
    }
  }
  std::printf("[ sweep    ] %s, %s: %d (call, cause) pairs swept inside the trap\n", hostKindName(kind).c_str(), name,
              pairs);
  return pairs;
}

TEST_P(FaultSweep, EveryCallOfTheTrapTakesTheFatalPath) {
  const HostKind kind = GetParam();
  // No PCBOARD.DAT: the trap writes its log with no other channel open.
  sweepTrap(kind, "missing PCBOARD.DAT", [](const Node& dir) {
    buildLaterRun(dir);
    dir.remove("PCBOARD.DAT");
  }, 53, false);
  // A missing template: the trap's close-all also writes out the security file.
  sweepTrap(kind, "missing template", [](const Node& dir) {
    buildLaterRun(dir);
    dir.remove("SEC/MEMBER.TXT");
  }, 53, true);
  // No log yet: the trap creates it.
  sweepTrap(kind, "no log yet", [](const Node& dir) {
    buildFirstRun(dir);
    dir.writePcboardSys(0);
  }, 63, false);
}

}  // namespace
