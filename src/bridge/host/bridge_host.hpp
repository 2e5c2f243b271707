// The seam between tiercopy-bridge and its host: the files of the served
// node directories, the runs it starts, the wait for the next thing to
// happen, the clock and the log. Paths are host paths; problems come back as
// the host's own words, ready for the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tiercopy::bridge {

// Nothing when it worked, else what went wrong.
using Problem = std::optional<std::string>;

// An open capture file: the run's console bytes go there.
using CaptureHandle = int;

struct CaptureOpen {
  enum class State { Held, Busy, Failed } state = State::Failed;
  CaptureHandle handle = -1;
  std::string problem;  // when Failed
};

class NodeFiles {
 public:
  virtual ~NodeFiles() = default;
  // The names in a directory; nothing when it is not there (or not a directory).
  virtual std::optional<std::vector<std::string>> list(const std::string& directory) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  virtual bool isExecutable(const std::string& path) = 0;
  // Replaces `to` when it exists.
  virtual Problem rename(const std::string& from, const std::string& to) = 0;
  virtual Problem remove(const std::string& path) = 0;
  // At most `limit` bytes from the start of a file; nothing when it cannot be read.
  virtual std::optional<std::string> readStart(const std::string& path, std::size_t limit) = 0;
  // Opens (creating it when missing) a capture file for this bridge alone. Busy
  // while a run that a bridge started still has it: that run outlives a bridge
  // that crashed, so a restarted bridge can wait for it instead of starting another.
  virtual CaptureOpen openCapture(const std::string& path) = 0;
  virtual Problem emptyCapture(CaptureHandle handle) = 0;
  virtual Problem appendCapture(CaptureHandle handle, std::string_view bytes) = 0;
  // At most `limit` bytes from its start, also when its name was deleted meanwhile.
  virtual std::string readCapture(CaptureHandle handle, std::size_t limit) = 0;
  virtual void closeCapture(CaptureHandle handle) = 0;

  // Path rules of the host.
  virtual std::string join(const std::string& directory, const std::string& name) = 0;
  // `path` made absolute against `base` (the working directory when empty), without
  // following links, and without a trailing separator.
  virtual std::string absolute(const std::string& path, const std::string& base) = 0;
  virtual std::string directoryOf(const std::string& path) = 0;
  // The directory holding the running bridge executable.
  virtual std::string ownDirectory() = 0;
  // The program's file name on this host ("tiercopy", "tiercopy.exe").
  virtual std::string programFileName() = 0;
};

using RunId = std::int64_t;

struct RunSpec {
  std::string program;    // run with no arguments
  std::string directory;  // its working directory
  std::vector<std::pair<std::string, std::string>> environment;  // set over the bridge's own
  CaptureHandle capture = -1;  // standard output and standard error
};

struct RunStart {
  RunId id = -1;
  std::string problem;  // when id is -1
};

struct RunEnd {
  bool exited = false;  // else ended by a signal (or, on Windows, never told)
  int status = 0;       // exit status, or the signal number
};

struct Happening {
  enum class Kind {
    Changed,   // an entry of a watched directory changed; `name` says which, when the host knows
    LookAll,   // events were lost: look at every directory
    Lost,      // the watched directory is gone or moved
    RunEnded,  // a run started by start() ended
    Stop,      // stop was asked (SIGTERM, SIGINT, Ctrl+C)
  } kind;
  int watch = -1;
  std::string name;
  RunId run = -1;
  RunEnd end;
};

class Runs {
 public:
  virtual ~Runs() = default;
  // Starts the program detached from any terminal, with standard input from
  // the null device. Reports a program that cannot be started.
  virtual RunStart start(const RunSpec& spec) = 0;
};

class Events {
 public:
  virtual ~Events() = default;
  // A watch on a directory; -1 when the host cannot watch it (it is then
  // only looked at by the periodic look).
  virtual int watch(const std::string& directory, std::string& problem) = 0;
  virtual void unwatch(int watch) = 0;
  // Waits up to `timeoutMs` (0: just looks) for happenings; returns early
  // with what happened.
  virtual std::vector<Happening> wait(int timeoutMs) = 0;
};

class BridgeClock {
 public:
  virtual ~BridgeClock() = default;
  // Milliseconds from an arbitrary start that never goes back.
  virtual std::int64_t nowMs() = 0;
  // Local date and time as "YYYY-MM-DD HH:MM:SS".
  virtual std::string localTimeText() = 0;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  // One line to standard error; `line` has no line end.
  virtual void line(std::string_view text) = 0;
  // For --help and --version.
  virtual void out(std::string_view text) = 0;
};

struct BridgeHost {
  NodeFiles& files;
  Runs& runs;
  Events& events;
  BridgeClock& clock;
  LogSink& log;
};

// The host of this build, ready to run; stop signals are caught from here on.
class HostServices {
 public:
  virtual ~HostServices() = default;
  virtual BridgeHost& host() = 0;
};
std::unique_ptr<HostServices> makeBridgeHost();

// The command line's arguments in UTF-8, without the program name.
std::vector<std::string> bridgeArguments(int argc, char** argv);

}  // namespace tiercopy::bridge
