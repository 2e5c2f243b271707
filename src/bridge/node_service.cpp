#include "bridge/node_service.hpp"

#include "bridge/marker_names.hpp"
#include "bridge/run_outcome.hpp"

namespace tiercopy::bridge {


namespace {
// Enough of the console bytes to tell the outcome.
constexpr std::size_t kOutcomeBytes = 64 * 1024;
}  // namespace

std::string NodeService::path(ServeContext& context, std::string_view name) const {
  return context.host.files.join(directory_, std::string(name));
}

void NodeService::start(ServeContext& context) {
  if (!context.host.files.isDirectory(directory_)) {
    becomeGone(context);
    return;
  }
  rewatch(context);
  look(context);
}

void NodeService::rewatch(ServeContext& context) {
  if (watch_ >= 0) context.host.events.unwatch(watch_);
  std::string problem;
  watch_ = context.host.events.watch(directory_, problem);
  if (watch_ < 0 && problem != watchProblem_) {
    context.log.node(directory_, "not watched (" + problem + "); looked at periodically");
  }
  watchProblem_ = problem;
}

void NodeService::look(ServeContext& context) {
  if (phase_ != Phase::Idle || context.stopping) return;
  auto names = context.host.files.list(directory_);
  if (!names) {
    becomeGone(context);
    return;
  }
  if (watch_ < 0) rewatch(context);  // lost during a run, or not to be had so far
  if (auto taken = findDosName(*names, kTakenName)) {
    takenName_ = *taken;
    takeUp(context, *names, true);
    return;
  }
  auto request = findDosName(*names, kRequestName);
  if (!request) return;
  // The request's content is never read: whatever it says, the one thing done
  // is a run of the program here.
  takenName_ = std::string(kTakenName);
  if (auto problem = context.host.files.rename(path(context, *request), path(context, takenName_))) {
    // The DOS side may have withdrawn it in the meantime; anything else is logged once.
    auto now = context.host.files.list(directory_);
    if (now && findDosName(*now, kRequestName)) problemOnce(context, "cannot take up " + *request + ": " + *problem);
    return;
  }
  takeUp(context, *names, false);
}

void NodeService::takeUp(ServeContext& context, const std::vector<std::string>& names, bool leftBehind) {
  lastProblem_.clear();
  leftBehind_ = leftBehind;
  startMs_ = context.host.clock.nowMs();
  // A done marker still here answers an earlier request: it must not pass for
  // the answer to this one.
  if (auto done = findDosName(names, kDoneName)) context.host.files.remove(path(context, *done));
  outputName_ = findDosName(names, kOutputName).value_or(std::string(kOutputName));

  CaptureOpen capture = context.host.files.openCapture(path(context, outputName_));
  switch (capture.state) {
    case CaptureOpen::State::Busy:
      // Only a run that an earlier bridge started holds it: wait for that run
      // rather than start a second one.
      phase_ = Phase::AwaitingEarlierRun;
      context.log.node(directory_, "waiting for the run an earlier bridge started");
      return;
    case CaptureOpen::State::Failed:
      finish(context, "not run: cannot open " + outputName_ + ": " + capture.problem);
      return;
    case CaptureOpen::State::Held:
      runProgram(context, capture.handle);
      return;
  }
}

void NodeService::runProgram(ServeContext& context, CaptureHandle capture) {
  if (auto problem = context.host.files.emptyCapture(capture)) {
    context.host.files.closeCapture(capture);
    finish(context, "not run: cannot empty " + outputName_ + ": " + *problem);
    return;
  }
  RunSpec spec{context.program, directory_, context.environment, capture};
  auto started = context.host.runs.start(spec);
  if (started.id < 0) {
    // The caller sees why nothing happened, through the batch file's TYPE.
    context.host.files.appendCapture(capture, "tiercopy-bridge: " + started.problem + "\r\n");
    context.host.files.closeCapture(capture);
    finish(context, "not run: " + started.problem);
    return;
  }
  phase_ = Phase::Running;
  run_ = started.id;
  capture_ = capture;
}

void NodeService::runEnded(ServeContext& context, const RunEnd& end) {
  // Read through the handle: a DOS side asking anew may have deleted the name.
  const std::string console = context.host.files.readCapture(capture_, kOutcomeBytes);
  context.host.files.closeCapture(capture_);
  capture_ = -1;
  finish(context, runOutcome(console, end));
}

void NodeService::checkEarlierRun(ServeContext& context) {
  if (phase_ != Phase::AwaitingEarlierRun) return;
  CaptureOpen capture = context.host.files.openCapture(path(context, outputName_));
  if (capture.state == CaptureOpen::State::Busy) return;
  std::string console;
  if (capture.state == CaptureOpen::State::Held) {
    console = context.host.files.readCapture(capture.handle, kOutcomeBytes);
    context.host.files.closeCapture(capture.handle);
  }
  finish(context, runOutcome(console, std::nullopt) + " (run started by an earlier bridge)");
}

void NodeService::finish(ServeContext& context, const std::string& outcome) {
  std::string line = outcome;
  const auto elapsed = context.host.clock.nowMs() - startMs_;
  line += ", " + std::to_string(elapsed) + " ms";
  if (leftBehind_) line += ", request left by an earlier bridge";
  // One rename answers: the DOS side sees the done marker only once the
  // capture file is complete, and a crash before it leaves the request taken
  // up, to be served at the next start.
  if (auto problem = context.host.files.rename(path(context, takenName_), path(context, kDoneName))) {
    line += "; cannot mark it done: " + *problem;
  }
  context.log.node(directory_, line);
  phase_ = Phase::Idle;
  run_ = -1;
  look(context);
}

void NodeService::changed(ServeContext& context, const std::string& name) {
  // An empty name: a host that only says that something changed.
  if (phase_ == Phase::AwaitingEarlierRun && (name.empty() || sameDosName(name, kOutputName))) {
    checkEarlierRun(context);
  } else if (name.empty() || sameDosName(name, kRequestName)) {
    look(context);
  }
}

void NodeService::periodic(ServeContext& context) {
  if (phase_ == Phase::Gone) {
    if (context.stopping || !context.host.files.isDirectory(directory_)) return;
    context.log.node(directory_, "directory is there; served");
    phase_ = Phase::Idle;
    lastProblem_.clear();
    rewatch(context);
  }
  look(context);
}

void NodeService::lost(ServeContext& context) {
  context.host.events.unwatch(watch_);
  watch_ = -1;
  if (phase_ == Phase::Running) return;  // the run's end looks again
  if (!context.host.files.isDirectory(directory_)) {
    becomeGone(context);
    return;
  }
  // Moved away and something else put in its place: serve what is there now.
  rewatch(context);
  look(context);
}

void NodeService::becomeGone(ServeContext& context) {
  if (watch_ >= 0) context.host.events.unwatch(watch_);
  watch_ = -1;
  phase_ = Phase::Gone;
  context.log.node(directory_, "directory is missing or cannot be read; skipped until it is there");
}

void NodeService::problemOnce(ServeContext& context, const std::string& text) {
  if (text == lastProblem_) return;
  lastProblem_ = text;
  context.log.node(directory_, text);
}

}  // namespace tiercopy::bridge
