// One served node directory: takes up its requests one at a time, runs the
// program there and answers, and copes with what a crash or a vanished
// directory leaves behind.
#pragma once

#include <cstdint>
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
  int watch() const { return watch_; }
  bool runs(RunId run) const { return phase_ == Phase::Running && run_ == run; }
  bool running() const { return phase_ == Phase::Running; }
  // A run that an earlier bridge started still holds this node.
  bool awaitingEarlierRun() const { return phase_ == Phase::AwaitingEarlierRun; }

  // Watches the directory and takes up what is waiting there.
  void start(ServeContext& context);
  // Takes up a waiting request unless one is being served.
  void look(ServeContext& context);
  // An entry of the directory changed.
  void changed(ServeContext& context, const std::string& name);
  // The periodic look: also finds a directory that has come back.
  void periodic(ServeContext& context);
  // The watch reports the directory gone or moved.
  void lost(ServeContext& context);
  void runEnded(ServeContext& context, const RunEnd& end);
  // Finishes the request once the earlier bridge's run has let go of the capture file.
  void checkEarlierRun(ServeContext& context);

 private:
  enum class Phase { Idle, Running, AwaitingEarlierRun, Gone };

  std::string path(ServeContext& context, std::string_view name) const;
  void takeUp(ServeContext& context, const std::vector<std::string>& names, bool leftBehind);
  void runProgram(ServeContext& context, CaptureHandle capture);
  void finish(ServeContext& context, const std::string& outcome);
  void becomeGone(ServeContext& context);
  void rewatch(ServeContext& context);
  // Logs a problem once, not at every look while it lasts.
  void problemOnce(ServeContext& context, const std::string& text);

  std::string directory_;
  Phase phase_ = Phase::Idle;
  int watch_ = -1;
  std::string takenName_;   // the host spelling of TIERCOPY.RUN
  std::string outputName_;  // the host spelling of TIERCOPY.OUT
  bool leftBehind_ = false;  // the request was taken up by an earlier bridge
  RunId run_ = -1;
  CaptureHandle capture_ = -1;
  std::int64_t startMs_ = 0;
  std::string lastProblem_;
  std::string watchProblem_;
};

}  // namespace tiercopy::bridge
