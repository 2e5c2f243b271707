// One served node directory: takes up its requests one at a time, runs the
// program there and answers, and copes with what a crash, a vanished
// directory or a second bridge leaves behind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bridge_log.hpp"
#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {

struct ServeContext {
  BridgeHost& host;
  BridgeLog& log;
  std::string program;
  std::vector<std::pair<std::string, std::string>> environment;  // set for every run
  bool stopping = false;  // no new requests are taken up
};

class NodeService {
 public:
  explicit NodeService(std::string directory) : directory_(std::move(directory)) {}

  const std::string& directory() const { return directory_; }
  bool watches(int watch) const { return watch >= 0 && watch == watch_; }
  bool watchesParent(int watch) const { return watch >= 0 && watch == parentWatch_; }
  bool runs(RunId run) const { return phase_ == Phase::Running && run_ == run; }
  bool running() const { return phase_ == Phase::Running; }
  // A run that an earlier bridge started still holds this node.
  bool awaitingEarlierRun() const { return phase_ == Phase::AwaitingEarlierRun; }
  // Another bridge serves it, or its lock cannot be had.
  bool refused() const { return phase_ == Phase::Refused; }

  // Locks and watches the directory and takes up what is waiting there.
  void start(ServeContext& context);
  // Takes up a waiting request unless one is being served.
  void look(ServeContext& context);
  // An entry of the directory changed.
  void changed(ServeContext& context, const std::string& name);
  // An entry of the directory above it changed, while it is gone.
  void parentChanged(ServeContext& context, const std::string& name);
  // The periodic look: also finds a directory that has come back.
  void periodic(ServeContext& context);
  // The watch reports the directory gone or moved.
  void lost(ServeContext& context);
  void parentLost(ServeContext& context);
  void runEnded(ServeContext& context, const RunEnd& end);
  // Finishes the request once the earlier bridge's run has let go of the capture file.
  void checkEarlierRun(ServeContext& context);
  // At the end of serving: the lock and the watches go.
  void release(ServeContext& context);

 private:
  enum class Phase { Idle, Running, AwaitingEarlierRun, Gone, Refused };

  std::string path(ServeContext& context, std::string_view name) const;
  // Serves the directory as it is now: locks it, watches it, looks.
  void serveAnew(ServeContext& context, bool back);
  bool lock(ServeContext& context);
  void takeUp(ServeContext& context, const std::vector<std::string>& names, const std::string& holder,
              bool leftBehind);
  // An earlier bridge's request: its run may still go on, or have ended.
  bool answerFromEarlierRun(ServeContext& context);
  void startRun(ServeContext& context, const std::vector<std::string>& stale);
  void finish(ServeContext& context, const std::string& outcome);
  void refuse(ServeContext& context, const std::string& holder, const std::string& obstacle,
              const std::string& why);
  void checkLock(ServeContext& context);
  void becomeGone(ServeContext& context);
  void comeBack(ServeContext& context);
  void rewatch(ServeContext& context);
  void unlock(ServeContext& context);
  std::string elapsed(ServeContext& context) const;
  void passOver(ServeContext& context, const std::string& name);
  bool passedOver(ServeContext& context, const std::optional<std::string>& name);

  std::string directory_;
  Phase phase_ = Phase::Idle;
  int watch_ = -1;
  int parentWatch_ = -1;  // while gone: tells when it is made again
  std::optional<LockHandle> lock_;
  bool replaced_ = false;    // the directory or its lock went while it was served
  std::string takenName_;    // the host spelling of TIERCOPY.RUN
  std::string outputName_;   // the host spelling of TIERCOPY.OUT
  bool leftBehind_ = false;  // the request was taken up by an earlier bridge
  // Names that could neither be answered nor removed: each was refused once
  // and is passed over while the same kind of entry stays.
  std::map<std::string, EntryFacts::Kind> passedOver_;
  RunId run_ = -1;
  CaptureHandle capture_ = -1;
  std::int64_t startMs_ = 0;
  std::string watchProblem_;
};

}  // namespace tiercopy::bridge
