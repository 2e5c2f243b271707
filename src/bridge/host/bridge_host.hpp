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

#include "platform/result.hpp"

namespace tiercopy::bridge {

// A value, or what went wrong in the host's words.
template <class T = void>
using HostResult = platform::Result<T, std::string>;

// An open capture file: the run's console bytes go there.
using CaptureHandle = int;

struct CaptureOpen {
  enum class State { Held, Busy, Failed } state = State::Failed;
  CaptureHandle handle = -1;
  std::string problem;  // when Failed
};

// What stands at a path; a link there is looked at, not followed.
struct EntryFacts {
  enum class Kind {
    Missing,
    File,
    Directory,
    Link,     // a symbolic link or another reparse point
    Special,  // a FIFO, a device or a socket
  } kind = Kind::Missing;
  bool otherNames = false;  // a file that has other names too (hard links)
  bool readable = true;
};

// What the bridge's own names may hold: a file that is only theirs.
inline bool plainFile(const EntryFacts& facts) {
  return facts.kind == EntryFacts::Kind::File && !facts.otherNames && facts.readable;
}

// The lock that keeps a node directory to one bridge.
using LockHandle = int;

struct NodeLock {
  enum class State { Ours, Others, Failed } state = State::Failed;
  LockHandle handle = -1;
  std::string holder;   // when Others: the start of the lock file, which names the holder
  std::string problem;  // when Failed
};

class NodeFiles {
 public:
  virtual ~NodeFiles() = default;
  // The names in a directory; nothing when it is not there (or not a directory).
  virtual std::optional<std::vector<std::string>> list(const std::string& directory) = 0;
  virtual EntryFacts facts(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  virtual bool isExecutable(const std::string& path) = 0;
  // Replaces `to` when it exists and is not a directory.
  virtual HostResult<> rename(const std::string& from, const std::string& to) = 0;
  // A file or a link (never what it leads to), or an empty directory.
  virtual HostResult<> remove(const std::string& path) = 0;
  // At most `limit` bytes from the start of a file; nothing when it cannot be read.
  virtual std::optional<std::string> readStart(const std::string& path, std::size_t limit) = 0;
  // A new file holding `bytes`; refused when anything, a link included, is in its place.
  virtual HostResult<> createFile(const std::string& path, std::string_view bytes) = 0;

  // A new capture file for this bridge alone, refused as createFile is. A run
  // that has it keeps it busy, also past a bridge that crashed.
  virtual CaptureOpen createCapture(const std::string& path) = 0;
  // The capture file an earlier bridge made: Busy while a run it started still
  // has it, so that a restarted bridge waits for that run instead of starting
  // another. Fails for anything but a plain file.
  virtual CaptureOpen openEarlierCapture(const std::string& path) = 0;
  virtual HostResult<> appendCapture(CaptureHandle handle, std::string_view bytes) = 0;
  // At most `limit` bytes from its start, also when its name was deleted meanwhile.
  virtual std::string readCapture(CaptureHandle handle, std::size_t limit) = 0;
  virtual void closeCapture(CaptureHandle handle) = 0;

  // Takes the lock in the file `path` (creating it) and writes this process
  // into it; Others while another process holds it. The lock goes with the
  // process, and a run never inherits it. Fails for anything but a plain file.
  virtual NodeLock lockNode(const std::string& path) = 0;
  virtual void unlockNode(LockHandle handle) = 0;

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
  // `path` is `folder` or lies below it, by the host's rule for names (both absolute).
  virtual bool within(const std::string& path, const std::string& folder) = 0;
  // What a run sees as drive C: when no drive is mapped.
  virtual std::string unmappedDriveC() = 0;
};

using RunId = std::int64_t;

struct RunSpec {
  std::string program;    // run with no arguments
  std::string directory;  // its working directory
  std::vector<std::pair<std::string, std::string>> environment;  // set over the bridge's own
  CaptureHandle capture = -1;  // standard output and standard error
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
  virtual HostResult<RunId> start(const RunSpec& spec) = 0;
};

class Events {
 public:
  virtual ~Events() = default;
  // A watch on a directory, for its entries and its own going; refused when
  // the host cannot watch it (it is then only looked at by the periodic
  // look). Two watches on one directory may be one: each is unwatched, and a
  // Lost happening ends them all.
  virtual HostResult<int> watch(const std::string& directory) = 0;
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
