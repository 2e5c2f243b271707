#include "bridge/node_service.hpp"

#include <algorithm>

#include "bridge/case_hint.hpp"
#include "bridge/marker_names.hpp"
#include "bridge/run_outcome.hpp"

namespace tiercopy::bridge {

namespace {

// Enough of the console bytes to tell the outcome.
constexpr std::size_t kOutcomeBytes = 64 * 1024;

std::string what(const EntryFacts& facts) {
  switch (facts.kind) {
    case EntryFacts::Kind::Directory:
      return "a directory";
    case EntryFacts::Kind::Link:
      return "a link";
    case EntryFacts::Kind::Special:
      return "a FIFO or device";
    case EntryFacts::Kind::File:
      return facts.otherNames ? "a file with other names (a hard link)" : "an unreadable file";
    case EntryFacts::Kind::Missing:
      break;
  }
  return "gone";
}

bool missing(const EntryFacts& facts) { return facts.kind == EntryFacts::Kind::Missing; }

// The process number at the start of a lock file, or nothing.
std::string processNamed(std::string_view lockText) {
  std::string digits;
  for (char c : lockText.substr(0, 12)) {
    if (c < '0' || c > '9') break;
    digits += c;
  }
  return digits;
}

}  // namespace

std::string NodeService::path(ServeContext& context, std::string_view name) const {
  return context.host.files.join(directory_, std::string(name));
}

void NodeService::passOver(ServeContext& context, const std::string& name) {
  passedOver_[name] = context.host.files.facts(path(context, name)).kind;
}

bool NodeService::passedOver(ServeContext& context, const std::optional<std::string>& name) {
  auto found = passedOver_.find(*name);
  if (found == passedOver_.end()) return false;
  if (context.host.files.facts(path(context, *name)).kind == found->second) return true;
  passedOver_.erase(found);  // something new in its place
  return false;
}

std::string NodeService::elapsed(ServeContext& context) const {
  return ", " + std::to_string(context.host.clock.nowMs() - startMs_) + " ms";
}

void NodeService::start(ServeContext& context) {
  if (!context.host.files.isDirectory(directory_)) {
    becomeGone(context);
    return;
  }
  serveAnew(context, false);
}

void NodeService::serveAnew(ServeContext& context, bool back) {
  replaced_ = false;
  passedOver_.clear();
  if (!lock(context)) return;
  phase_ = Phase::Idle;
  if (back) context.log.node(directory_, "directory is there; served");
  if (auto names = context.host.files.list(directory_); names && !findDosName(*names, kHostConfigName)) {
    context.log.node(directory_, "holds no " + std::string(kHostConfigName) + "; is it a node directory?");
  }
  rewatch(context);
  look(context);
}

bool NodeService::lock(ServeContext& context) {
  unlock(context);
  NodeLock got = context.host.files.lockNode(path(context, kLockName));
  switch (got.state) {
    case NodeLock::State::Ours:
      lock_ = got.handle;
      return true;
    case NodeLock::State::Others: {
      const std::string process = processNamed(got.holder);
      context.log.node(directory_, "served by another tiercopy-bridge (" +
                                       (process.empty() ? std::string("a process it does not name")
                                                        : "process " + process) +
                                       "); not served here");
      break;
    }
    case NodeLock::State::Failed:
      if (!context.host.files.isDirectory(directory_)) {
        becomeGone(context);  // gone just now: served when it is back
        return false;
      }
      context.log.node(directory_, "cannot lock " + std::string(kLockName) + ": " + got.problem + "; not served");
      break;
  }
  phase_ = Phase::Refused;
  return false;
}

void NodeService::unlock(ServeContext& context) {
  if (lock_) context.host.files.unlockNode(*lock_);
  lock_.reset();
}

void NodeService::rewatch(ServeContext& context) {
  if (watch_ >= 0) context.host.events.unwatch(watch_);
  auto watched = context.host.events.watch(directory_);
  watch_ = watched.ok() ? watched.value() : -1;
  const std::string problem = watched.ok() ? "" : watched.error();
  if (!watched.ok() && problem != watchProblem_) {
    context.log.node(directory_, "not watched (" + problem + "); looked at periodically");
  }
  watchProblem_ = problem;
}

void NodeService::look(ServeContext& context) {
  // Each pass serves or ends one request, so a few passes clear what is there.
  for (int pass = 0; pass < 4 && phase_ == Phase::Idle && !context.stopping; ++pass) {
    if (replaced_) {
      // The directory or its lock went meanwhile: serve what is there now.
      unlock(context);
      start(context);
      return;
    }
    auto names = context.host.files.list(directory_);
    if (!names) {
      becomeGone(context);
      return;
    }
    if (watch_ < 0) rewatch(context);  // lost during a run, or not to be had so far
    auto taken = findDosName(*names, kTakenName);
    auto request = findDosName(*names, kRequestName);
    if (taken && !passedOver(context, taken)) {
      takeUp(context, *names, *taken, true);
    } else if (request && !passedOver(context, request)) {
      takeUp(context, *names, *request, false);
    } else {
      return;
    }
  }
}

void NodeService::takeUp(ServeContext& context, const std::vector<std::string>& names, const std::string& holder,
                         bool leftBehind) {
  auto& files = context.host.files;
  startMs_ = context.host.clock.nowMs();
  leftBehind_ = leftBehind;
  takenName_ = holder;
  const EntryFacts facts = files.facts(path(context, holder));
  if (missing(facts)) return;  // withdrawn by the DOS side
  if (!plainFile(facts)) {
    refuse(context, holder, holder, holder + " is " + what(facts));
    return;
  }
  if (!leftBehind) {
    // The request's content is never read: whatever it says, the one thing
    // done is a run of the program here.
    if (auto taken = files.rename(path(context, holder), path(context, kTakenName)); !taken.ok()) {
      if (missing(files.facts(path(context, holder)))) return;
      refuse(context, holder, {}, "cannot take it up: " + taken.error());
      return;
    }
    takenName_ = std::string(kTakenName);
  }
  // An earlier answer leaves plain files, which go before the run; anything
  // else in their place ends the request.
  std::vector<std::string> stale;
  for (auto marker : {kDoneName, kOutputName}) {
    auto old = findDosName(names, marker);
    if (!old) continue;
    const EntryFacts oldFacts = files.facts(path(context, *old));
    if (missing(oldFacts)) continue;
    if (!plainFile(oldFacts)) {
      refuse(context, takenName_, *old, *old + " is " + what(oldFacts));
      return;
    }
    stale.push_back(*old);
  }
  outputName_ = findDosName(names, kOutputName).value_or(std::string(kOutputName));
  if (leftBehind && answerFromEarlierRun(context)) return;
  startRun(context, stale);
}

bool NodeService::answerFromEarlierRun(ServeContext& context) {
  CaptureOpen earlier = context.host.files.openEarlierCapture(path(context, outputName_));
  switch (earlier.state) {
    case CaptureOpen::State::Busy:
      // Only a run that an earlier bridge started holds it: wait for that run
      // rather than start a second one.
      phase_ = Phase::AwaitingEarlierRun;
      context.log.node(directory_, "waiting for the run an earlier bridge started");
      return true;
    case CaptureOpen::State::Held: {
      const std::string console = context.host.files.readCapture(earlier.handle, kOutcomeBytes);
      context.host.files.closeCapture(earlier.handle);
      // A run that got to its end is not run again; any other is.
      if (!showsEnd(console)) return false;
      finish(context, runOutcome(console, std::nullopt) + " (run by an earlier bridge, which ended before answering)");
      return true;
    }
    case CaptureOpen::State::Failed:
      break;
  }
  return false;
}

void NodeService::startRun(ServeContext& context, const std::vector<std::string>& stale) {
  auto& files = context.host.files;
  // A done marker still here answers an earlier request: it must not pass for
  // the answer to this one. The capture file is new for each run.
  for (const auto& name : stale) {
    if (auto removed = files.remove(path(context, name)); !removed.ok() && !missing(files.facts(path(context, name)))) {
      refuse(context, takenName_, {}, "cannot remove the earlier " + name + ": " + removed.error());
      return;
    }
  }
  CaptureOpen capture = files.createCapture(path(context, kOutputName));
  if (capture.state != CaptureOpen::State::Held) {
    refuse(context, takenName_, {}, "cannot create " + std::string(kOutputName) + ": " + capture.problem);
    return;
  }
  RunSpec spec{context.program, directory_, context.environment, capture.handle};
  auto started = context.host.runs.start(spec);
  if (!started.ok()) {
    // The caller sees why nothing happened, through the batch file's TYPE.
    static_cast<void>(files.appendCapture(capture.handle, "tiercopy-bridge: " + started.error() + "\r\n"));
    files.closeCapture(capture.handle);
    finish(context, "not run: " + started.error());
    return;
  }
  phase_ = Phase::Running;
  run_ = started.value();
  capture_ = capture.handle;
}

void NodeService::runEnded(ServeContext& context, const RunEnd& end) {
  // Read through the handle: a DOS side asking anew may have deleted the name.
  const std::string console = context.host.files.readCapture(capture_, kOutcomeBytes);
  context.host.files.closeCapture(capture_);
  capture_ = -1;
  finish(context, runOutcome(console, end));
  look(context);
}

void NodeService::checkEarlierRun(ServeContext& context) {
  if (phase_ != Phase::AwaitingEarlierRun) return;
  CaptureOpen capture = context.host.files.openEarlierCapture(path(context, outputName_));
  if (capture.state == CaptureOpen::State::Busy) return;
  std::string console;
  if (capture.state == CaptureOpen::State::Held) {
    console = context.host.files.readCapture(capture.handle, kOutcomeBytes);
    context.host.files.closeCapture(capture.handle);
  }
  finish(context, runOutcome(console, std::nullopt) + " (run started by an earlier bridge)");
  look(context);
}

void NodeService::finish(ServeContext& context, const std::string& outcome) {
  auto& files = context.host.files;
  std::string line = outcome + elapsed(context);
  if (leftBehind_) line += ", request left by an earlier bridge";
  // One rename answers: the DOS side sees the done marker only once the
  // capture file is complete, and a crash before it leaves the request taken
  // up, to be served at the next start.
  if (auto answered = files.rename(path(context, takenName_), path(context, kDoneName)); !answered.ok()) {
    // A request that cannot be answered is dropped, never run again.
    line += "; cannot mark it done: " + answered.error();
    if (files.remove(path(context, takenName_)).ok()) {
      line += "; request dropped";
    } else if (!missing(files.facts(path(context, takenName_)))) {
      passOver(context, takenName_);
    }
  }
  context.log.node(directory_, line);
  phase_ = Phase::Idle;
  run_ = -1;
}

// Ends a request without a run. What stands in the way goes when it can; an
// answer, where one can be written, tells the DOS side why; and the request
// never stays to be taken up again.
void NodeService::refuse(ServeContext& context, const std::string& holder, const std::string& obstacle,
                         const std::string& why) {
  auto& files = context.host.files;
  std::string line = "not run: " + why;
  if (!obstacle.empty() && files.remove(path(context, obstacle)).ok()) line += " (removed)";

  // What goes wrong below shows in the log line: no answer, or the request kept.
  const std::string output = path(context, kOutputName);
  if (plainFile(files.facts(output))) static_cast<void>(files.remove(output));
  static_cast<void>(files.createFile(output, "tiercopy-bridge: not run: " + why + "; see its log\r\n"));

  const std::string done = path(context, kDoneName);
  if (plainFile(files.facts(done))) static_cast<void>(files.remove(done));
  bool answered = false;
  if (missing(files.facts(done))) {
    if (holder == obstacle || missing(files.facts(path(context, holder)))) {
      answered = files.createFile(done, "").ok();
    } else {
      answered = files.rename(path(context, holder), done).ok();
    }
  }
  if (!answered) line += "; no answer can be written";
  if (!missing(files.facts(path(context, holder))) && !files.remove(path(context, holder)).ok()) {
    passOver(context, holder);
    line += "; " + holder + " is passed over while it stays";
  }
  context.log.node(directory_, line + elapsed(context));
  phase_ = Phase::Idle;
}

void NodeService::changed(ServeContext& context, const std::string& name) {
  // An empty name: a host that only says that something changed.
  if (name.empty() || sameDosName(name, kLockName)) checkLock(context);
  if (phase_ == Phase::AwaitingEarlierRun && (name.empty() || sameDosName(name, kOutputName))) {
    checkEarlierRun(context);
  } else if (name.empty() || sameDosName(name, kRequestName)) {
    look(context);
  }
}

// The lock file went, alone or with its directory. Held open in a deleted
// directory, it would keep the host from telling that the directory is gone;
// locked anew at once, it would keep the directory from being deleted. The
// next look serves what is there then.
void NodeService::checkLock(ServeContext& context) {
  if (!lock_ || !missing(context.host.files.facts(path(context, kLockName)))) return;
  unlock(context);
  replaced_ = true;
}

void NodeService::parentChanged(ServeContext& context, const std::string& name) {
  if (phase_ != Phase::Gone) return;
  const std::string parent = context.host.files.directoryOf(directory_);
  if (name.empty() || context.host.files.join(parent, name) == directory_) comeBack(context);
}

void NodeService::periodic(ServeContext& context) {
  if (phase_ == Phase::Gone) comeBack(context);
  look(context);
}

void NodeService::comeBack(ServeContext& context) {
  if (context.stopping || !context.host.files.isDirectory(directory_)) return;
  if (parentWatch_ >= 0) context.host.events.unwatch(parentWatch_);
  parentWatch_ = -1;
  serveAnew(context, true);
}

void NodeService::lost(ServeContext& context) {
  context.host.events.unwatch(watch_);
  watch_ = -1;
  if (phase_ == Phase::Running) {
    replaced_ = true;  // the run's end looks again
    return;
  }
  if (phase_ != Phase::Idle && phase_ != Phase::AwaitingEarlierRun) return;
  phase_ = Phase::Idle;  // a request awaited went with its directory
  unlock(context);
  // Moved away and something else put in its place: serve what is there now.
  start(context);
}

void NodeService::parentLost(ServeContext& context) {
  context.host.events.unwatch(parentWatch_);
  parentWatch_ = -1;  // the periodic look finds the directory
}

void NodeService::becomeGone(ServeContext& context) {
  unlock(context);
  if (watch_ >= 0) context.host.events.unwatch(watch_);
  watch_ = -1;
  phase_ = Phase::Gone;
  std::string line = "directory is missing or cannot be read; skipped until it is there";
  if (auto near = sameButForCase(context.host.files, directory_)) line += " (" + *near + " differs only in case)";
  context.log.node(directory_, line);
  // Made again, it is served at once.
  if (parentWatch_ < 0) {
    auto watched = context.host.events.watch(context.host.files.directoryOf(directory_));
    parentWatch_ = watched.ok() ? watched.value() : -1;
  }
}

void NodeService::release(ServeContext& context) {
  unlock(context);
  if (watch_ >= 0) context.host.events.unwatch(watch_);
  if (parentWatch_ >= 0) context.host.events.unwatch(parentWatch_);
  watch_ = parentWatch_ = -1;
}

}  // namespace tiercopy::bridge
