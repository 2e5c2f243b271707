// The fake host's runs: what the test's program plan says, on the fake clock.
#include "bridge/host/fake/fake_host.hpp"

#include <algorithm>

namespace tiercopy::bridge::fake {

namespace {

// Plays runs on the fake clock. start asks the test's plan, or this default, what the run will do,
// makes the run a holder of the capture's inode and puts its end on the script. wait() later
// reaches that end and calls finishRun, which adds the console bytes all at once, lets go of the
// inode and queues RunEnded. The capture in the RunSpec must still be open when start is called.
RunPlan completeRun(const FakeRun&) {
  return RunPlan{"Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n"
                 "Writing new Security file...\r\n"
                 "Normal Program Termination...............\r\n"};
}

}  // namespace

HostResult<RunId> FakeHost::start(const RunSpec& spec) {
  if (startProblem) return *startProblem;
  const Entry* directory = find(spec.directory);
  if (directory == nullptr || directory->kind != Kind::Directory) {
    return "cannot enter " + spec.directory + ": " + kNoEntry;
  }
  const Capture& capture = captures_.at(spec.capture);
  FakeRun run{static_cast<RunId>(runs_.size() + 1), bridge_, spec.program, spec.directory, spec.environment, now_,
              false};
  runs_.push_back(run);
  RunPlan plan = program ? program(runs_.back()) : completeRun(runs_.back());
  ++capture.inode->holders;
  live_[run.id] = Live{runs_.size() - 1, capture.inode, capture.path, plan};
  if (!plan.holds) at(now_ + plan.lastsMs, [this, id = run.id] { finishRun(id); });
  return run.id;
}

void FakeHost::finishRun(RunId id) {
  auto found = live_.find(id);
  // A run ended by hand is already out of live_, so its scripted end finds nothing and does no
  // harm.
  if (found == live_.end()) return;
  Live live = std::move(found->second);
  live_.erase(found);
  FakeRun& run = runs_[live.index];
  run.ended = true;
  live.capture->bytes += live.plan.console;
  --live.capture->holders;
  const Entry* entry = find(live.capturePath);
  if (entry != nullptr && entry->inode == live.capture) changed(live.capturePath);
  // Only the bridge that started it is told: a run is the child of one process.
  if (run.bridge == bridge_) {
    Happening ended{Happening::Kind::RunEnded, -1, {}, run.id, live.plan.end};
    queue_.push_back(ended);
  }
}

void FakeHost::endRun(RunId id) { finishRun(id); }

int FakeHost::runsIn(const std::string& directory) const {
  return static_cast<int>(
      std::count_if(runs_.begin(), runs_.end(), [&](const FakeRun& run) { return run.directory == directory; }));
}

}  // namespace tiercopy::bridge::fake
