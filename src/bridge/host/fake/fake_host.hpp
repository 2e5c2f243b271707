// An in-memory host for the bridge's tests: a tree of directories and files,
// runs that the test scripts, watches that report every change, and a clock
// that moves only when the bridge waits. Nothing touches the real system.
//
// Time passes only in wait(): it jumps to the next scripted action or run end
// (or the end of the wait), so a test of seconds of serving runs in
// microseconds and always the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::fake {

// Thrown out of wait() to end a bridge as a kill would: its handles and
// locks go, the runs it started go on.
struct Crash {};

// What a started run does: prints `console` and ends `lastsMs` after its
// start with `end`; a run that `holds` lasts until endRun() is called.
struct RunPlan {
  std::string console;
  std::int64_t lastsMs = 5;
  bool holds = false;
  RunEnd end{true, 0};
};

struct FakeRun {
  RunId id = -1;
  int bridge = 0;  // which bridge started it
  std::string program;
  std::string directory;
  std::vector<std::pair<std::string, std::string>> environment;
  std::int64_t startMs = 0;
  bool ended = false;
};

class FakeHost : public NodeFiles, public Runs, public Events, public BridgeClock, public LogSink {
 public:
  FakeHost();
  ~FakeHost() override;
  BridgeHost& host() { return host_; }

  // --- The tree, as a test sets it up and looks at it (paths "/a/b").
  void makeDirectory(const std::string& path);  // and its parents
  void writeFile(const std::string& path, const std::string& bytes);
  void makeLink(const std::string& path, const std::string& target);  // a symbolic link
  void makeHardLink(const std::string& path, const std::string& existing);
  void makeFifo(const std::string& path);
  void makeUnreadable(const std::string& path);
  void makeExecutable(const std::string& path);
  void erase(const std::string& path);  // and everything below it
  void move(const std::string& from, const std::string& to);  // and everything below it
  bool exists(const std::string& path) const;
  std::optional<std::string> content(const std::string& path) const;
  std::vector<std::string> namesIn(const std::string& directory) const;
  // Every path with what it holds, for "nothing else changed".
  std::map<std::string, std::string> snapshot() const;
  // Another process holds the lock in the file `path`, which names it.
  void holdLock(const std::string& path, int process);
  // The bridge serving now holds the lock in `path`.
  bool locked(const std::string& path) const;

  // --- Runs.
  std::function<RunPlan(const FakeRun&)> program;  // default: a complete run in 5 ms
  std::optional<std::string> startProblem;         // every start fails with it
  const std::vector<FakeRun>& runs() const { return runs_; }
  int runsIn(const std::string& directory) const;
  void endRun(RunId id);  // ends a run that holds

  // --- Time and the script.
  void at(std::int64_t ms, std::function<void()> action);
  void stop();   // a stop signal
  void crash();  // the bridge now serving ends at its next wait
  void overflow();  // the changes not yet reported are lost: "look at everything" instead
  // A new bridge process: the next one to use this host after a crash.
  void restart();
  bool namelessChanges = false;  // changes reported without a name, as on Windows
  std::int64_t now() const { return now_; }
  int waits() const { return waits_; }

  // --- The log.
  const std::vector<std::string>& logLines() const { return log_; }
  int logCount(const std::string& text) const;  // lines holding `text`
  std::string logText() const;
  std::string output;  // what out() got

  // NodeFiles
  std::optional<std::vector<std::string>> list(const std::string& directory) override;
  bool isDirectory(const std::string& path) override;
  bool isExecutable(const std::string& path) override;
  HostResult<> rename(const std::string& from, const std::string& to) override;
  HostResult<> remove(const std::string& path) override;
  std::optional<std::string> readStart(const std::string& path, std::size_t limit) override;
  EntryFacts facts(const std::string& path) override;
  HostResult<> createFile(const std::string& path, std::string_view bytes) override;
  CaptureOpen createCapture(const std::string& path) override;
  CaptureOpen openEarlierCapture(const std::string& path) override;
  HostResult<> appendCapture(CaptureHandle handle, std::string_view bytes) override;
  std::string readCapture(CaptureHandle handle, std::size_t limit) override;
  void closeCapture(CaptureHandle handle) override;
  NodeLock lockNode(const std::string& path) override;
  void unlockNode(LockHandle handle) override;
  std::string join(const std::string& directory, const std::string& name) override;
  std::string absolute(const std::string& path, const std::string& base) override;
  std::string directoryOf(const std::string& path) override;
  std::string ownDirectory() override { return "/usr/bin"; }
  std::string programFileName() override { return "tiercopy"; }
  bool within(const std::string& path, const std::string& folder) override;
  std::string unmappedDriveC() override { return "the host root /"; }

  // Runs
  HostResult<RunId> start(const RunSpec& spec) override;

  // Events
  HostResult<int> watch(const std::string& directory) override;
  void unwatch(int watch) override;
  std::vector<Happening> wait(int timeoutMs) override;

  // BridgeClock
  std::int64_t nowMs() override { return now_; }
  std::string localTimeText() override { return "2026-12-24 12:00:00"; }

  // LogSink
  void line(std::string_view text) override { log_.emplace_back(text); }
  void out(std::string_view text) override { output += text; }

 private:
  // A file's bytes and who holds it open, apart from the names it has.
  struct Inode {
    std::string bytes;
    int holders = 0;  // open capture handles and live runs that have it
    int names = 0;
    int lockedBy = 0;  // a bridge, or minus another process
  };
  enum class Kind { File, Directory, Link, Fifo };
  struct Entry {
    Kind kind = Kind::File;
    std::shared_ptr<Inode> inode;  // files
    std::string target;            // links
    bool readable = true;
    bool executable = false;
  };
  struct Capture {
    std::shared_ptr<Inode> inode;
    std::string path;
    int bridge = 0;
  };
  struct Scheduled {
    std::int64_t ms;
    std::uint64_t order;
    std::function<void()> action;
  };
  struct Live {
    std::size_t index;  // in runs_
    std::shared_ptr<Inode> capture;
    std::string capturePath;
    RunPlan plan;
  };
  struct Watch {
    std::string directory;
    int uses = 0;  // one directory has one watch, as with inotify
  };

  inline static const std::string kNoEntry = "No such file or directory";

  static std::string parentOf(const std::string& path);
  static bool below(const std::string& path, const std::string& directory);
  static std::string nameOf(const std::string& path);
  const Entry* find(const std::string& path) const;
  // What a bridge's own file may be opened as: nothing when it may.
  HostResult<> unplain(const Entry* entry) const;
  CaptureOpen newFile(const std::string& path, const std::string& bytes);
  // Tells the watch on `path`'s directory that `path` changed.
  void changed(const std::string& path);
  // The watches on `directory` and below it end; as with inotify, not while
  // a bridge holds a lock in it open.
  void lost(const std::string& directory, bool deleted);
  void put(const std::string& path, Entry entry);
  void drop(const std::string& path);
  void finishRun(RunId id);
  void crashNow();

  BridgeHost host_;
  std::map<std::string, Entry> tree_;
  std::map<CaptureHandle, Capture> captures_;
  std::map<LockHandle, std::shared_ptr<Inode>> locks_;
  CaptureHandle nextCapture_ = 3;
  std::vector<FakeRun> runs_;
  std::map<RunId, Live> live_;
  std::map<int, Watch> watches_;
  std::vector<std::pair<int, std::shared_ptr<Inode>>> pendingLost_;  // until the lock goes
  int nextWatch_ = 1;
  std::vector<Happening> queue_;
  std::vector<Scheduled> script_;
  std::uint64_t order_ = 0;
  std::int64_t now_ = 0;
  int waits_ = 0;
  int bridge_ = 1;
  bool crashing_ = false;
  std::vector<std::string> log_;
};

}  // namespace tiercopy::bridge::fake
