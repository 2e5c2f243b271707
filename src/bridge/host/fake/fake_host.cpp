#include "bridge/host/fake/fake_host.hpp"

#include <algorithm>

#include "bridge/host/slash_paths.hpp"

namespace tiercopy::bridge::fake {

namespace {

// A serve loop that never stops would wait for ever; a test fails instead.
constexpr int kMaxWaits = 200000;

const std::string kNoEntry = "No such file or directory";

bool below(const std::string& path, const std::string& directory) {
  return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
         (directory == "/" || path[directory.size()] == '/');
}

RunPlan completeRun(const FakeRun&) {
  return RunPlan{"Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n"
                 "Writing new Security file...\r\n"
                 "Normal Program Termination...............\r\n"};
}

}  // namespace

FakeHost::FakeHost() : host_{*this, *this, *this, *this, *this} {}
FakeHost::~FakeHost() = default;

std::string FakeHost::parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FakeHost::nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

const FakeHost::Entry* FakeHost::find(const std::string& path) const {
  static const Entry root{Kind::Directory, nullptr, {}, true, false};
  if (path == "/") return &root;
  auto found = tree_.find(path);
  return found == tree_.end() ? nullptr : &found->second;
}

// --- The tree ---------------------------------------------------------------

void FakeHost::put(const std::string& path, Entry entry) {
  drop(path);
  if (entry.inode) ++entry.inode->names;
  tree_[path] = std::move(entry);
  changed(path);
}

void FakeHost::drop(const std::string& path) {
  auto found = tree_.find(path);
  if (found == tree_.end()) return;
  if (found->second.inode) --found->second.inode->names;
  tree_.erase(found);
}

void FakeHost::makeDirectory(const std::string& path) {
  if (path == "/" || find(path) != nullptr) return;
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Directory, nullptr, {}, true, false});
}

void FakeHost::writeFile(const std::string& path, const std::string& bytes) {
  makeDirectory(parentOf(path));
  const Entry* existing = find(path);
  if (existing != nullptr && existing->kind == Kind::File) {
    existing->inode->bytes = bytes;
    changed(path);  // a close after writing
    return;
  }
  put(path, Entry{Kind::File, std::make_shared<Inode>(Inode{bytes, 0, 0, 0}), {}, true, false});
}

void FakeHost::makeLink(const std::string& path, const std::string& target) {
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Link, nullptr, target, true, false});
}

void FakeHost::makeHardLink(const std::string& path, const std::string& existing) {
  Entry entry = tree_.at(existing);
  put(path, entry);
}

void FakeHost::makeFifo(const std::string& path) {
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Fifo, nullptr, {}, true, false});
}

void FakeHost::makeUnreadable(const std::string& path) { tree_.at(path).readable = false; }
void FakeHost::makeExecutable(const std::string& path) { tree_.at(path).executable = true; }

void FakeHost::erase(const std::string& path) {
  std::vector<std::string> gone;
  for (const auto& [at, entry] : tree_) {
    if (at == path || below(at, path)) gone.push_back(at);
  }
  for (const auto& at : gone) changed(at);
  lost(path, true);
  for (const auto& at : gone) drop(at);
}

void FakeHost::move(const std::string& from, const std::string& to) {
  lost(from, false);
  std::map<std::string, Entry> moved;
  for (auto entry = tree_.begin(); entry != tree_.end();) {
    if (entry->first == from || below(entry->first, from)) {
      moved[to + entry->first.substr(from.size())] = std::move(entry->second);
      entry = tree_.erase(entry);
    } else {
      ++entry;
    }
  }
  for (auto& [path, entry] : moved) tree_[path] = std::move(entry);
  changed(to);
}

bool FakeHost::exists(const std::string& path) const { return find(path) != nullptr; }

std::optional<std::string> FakeHost::content(const std::string& path) const {
  const Entry* entry = find(path);
  if (entry == nullptr || entry->kind != Kind::File) return std::nullopt;
  return entry->inode->bytes;
}

std::vector<std::string> FakeHost::namesIn(const std::string& directory) const {
  std::vector<std::string> names;
  for (const auto& [path, entry] : tree_) {
    if (parentOf(path) == directory && path != directory) names.push_back(nameOf(path));
  }
  return names;
}

std::map<std::string, std::string> FakeHost::snapshot() const {
  std::map<std::string, std::string> all;
  for (const auto& [path, entry] : tree_) {
    all[path] = entry.kind == Kind::File ? "file " + entry.inode->bytes
                : entry.kind == Kind::Link ? "link " + entry.target
                                           : entry.kind == Kind::Fifo ? "fifo" : "directory";
  }
  return all;
}

// --- Watches ------------------------------------------------------------------

void FakeHost::changed(const std::string& path) {
  const std::string directory = parentOf(path);
  for (const auto& [id, watched] : watches_) {
    if (watched.directory == directory) {
      queue_.push_back(Happening{Happening::Kind::Changed, id, namelessChanges ? "" : nameOf(path), -1, {}});
    }
  }
}

void FakeHost::lost(const std::string& directory, bool deleted) {
  for (auto watched = watches_.begin(); watched != watches_.end();) {
    const std::string at = watched->second.directory;
    if (at != directory && !below(at, directory)) {
      ++watched;
      continue;
    }
    std::shared_ptr<Inode> held;
    for (const auto& [path, entry] : tree_) {
      if (deleted && below(path, at) && entry.inode && entry.inode->lockedBy > 0) held = entry.inode;
    }
    if (held) {
      pendingLost_.emplace_back(watched->first, held);
      watched->second.directory.clear();  // reports nothing more
      ++watched;
    } else {
      queue_.push_back(Happening{Happening::Kind::Lost, watched->first, {}, -1, {}});
      watched = watches_.erase(watched);
    }
  }
}

int FakeHost::watch(const std::string& directory, std::string& problem) {
  const Entry* entry = find(directory);
  if (entry == nullptr || entry->kind != Kind::Directory) {
    problem = kNoEntry;
    return -1;
  }
  for (auto& [id, watched] : watches_) {
    if (watched.directory == directory) {
      ++watched.uses;
      return id;
    }
  }
  watches_[nextWatch_] = Watch{directory, 1};
  return nextWatch_++;
}

void FakeHost::unwatch(int watch) {
  auto found = watches_.find(watch);
  if (found != watches_.end() && --found->second.uses == 0) watches_.erase(found);
}

// --- NodeFiles ------------------------------------------------------------------

std::optional<std::vector<std::string>> FakeHost::list(const std::string& directory) {
  const Entry* entry = find(directory);
  if (entry == nullptr || entry->kind != Kind::Directory) return std::nullopt;
  return namesIn(directory);
}

bool FakeHost::isDirectory(const std::string& path) {
  const Entry* entry = find(path);
  for (int hops = 0; entry != nullptr && entry->kind == Kind::Link && hops < 8; ++hops) entry = find(entry->target);
  return entry != nullptr && entry->kind == Kind::Directory;
}

bool FakeHost::isExecutable(const std::string& path) {
  const Entry* entry = find(path);
  return entry != nullptr && entry->kind == Kind::File && entry->executable;
}

Problem FakeHost::rename(const std::string& from, const std::string& to) {
  const Entry* source = find(from);
  if (source == nullptr) return kNoEntry;
  if (from == to) return std::nullopt;
  const Entry* target = find(to);
  if (target != nullptr && target->kind == Kind::Directory) {
    if (source->kind != Kind::Directory) return std::string("Is a directory");
    if (!namesIn(to).empty()) return std::string("Directory not empty");
  }
  if (target != nullptr && target->kind != Kind::Directory && source->kind == Kind::Directory) {
    return std::string("Not a directory");
  }
  if (source->kind == Kind::Directory) {
    drop(to);
    move(from, to);
    return std::nullopt;
  }
  Entry entry = *source;
  changed(from);
  drop(from);
  put(to, entry);
  return std::nullopt;
}

Problem FakeHost::remove(const std::string& path) {
  const Entry* entry = find(path);
  if (entry == nullptr) return kNoEntry;
  if (entry->kind == Kind::Directory) {
    if (!namesIn(path).empty()) return std::string("Directory not empty");
    lost(path, true);
  }
  changed(path);
  drop(path);
  return std::nullopt;
}

std::optional<std::string> FakeHost::readStart(const std::string& path, std::size_t limit) {
  const Entry* entry = find(path);
  for (int hops = 0; entry != nullptr && entry->kind == Kind::Link && hops < 8; ++hops) entry = find(entry->target);
  if (entry == nullptr || entry->kind != Kind::File || !entry->readable) return std::nullopt;
  return entry->inode->bytes.substr(0, limit);
}

EntryFacts FakeHost::facts(const std::string& path) {
  EntryFacts facts;
  const Entry* entry = find(path);
  if (entry == nullptr) return facts;
  switch (entry->kind) {
    case Kind::File:
      facts.kind = EntryFacts::Kind::File;
      facts.otherNames = entry->inode->names > 1;
      facts.readable = entry->readable;
      break;
    case Kind::Directory:
      facts.kind = EntryFacts::Kind::Directory;
      break;
    case Kind::Link:
      facts.kind = EntryFacts::Kind::Link;
      break;
    case Kind::Fifo:
      facts.kind = EntryFacts::Kind::Special;
      break;
  }
  return facts;
}

// The refusals of an open that follows no link and wants a file of one name.
Problem FakeHost::unplain(const Entry* entry) const {
  if (entry->kind == Kind::Link) return std::string("Too many levels of symbolic links");
  if (entry->kind != Kind::File || entry->inode->names > 1) return std::string("not a plain file");
  if (!entry->readable) return std::string("Permission denied");
  return std::nullopt;
}

CaptureOpen FakeHost::newFile(const std::string& path, const std::string& bytes) {
  CaptureOpen result;
  if (find(path) != nullptr) {
    result.problem = "File exists";
    return result;
  }
  const Entry* directory = find(parentOf(path));
  if (directory == nullptr || directory->kind != Kind::Directory) {
    result.problem = kNoEntry;
    return result;
  }
  put(path, Entry{Kind::File, std::make_shared<Inode>(Inode{bytes, 0, 0, 0}), {}, true, false});
  result.state = CaptureOpen::State::Held;
  return result;
}

Problem FakeHost::createFile(const std::string& path, std::string_view bytes) {
  CaptureOpen made = newFile(path, std::string(bytes));
  if (made.state != CaptureOpen::State::Held) return made.problem;
  return std::nullopt;
}

CaptureOpen FakeHost::createCapture(const std::string& path) {
  CaptureOpen result = newFile(path, {});
  if (result.state != CaptureOpen::State::Held) return result;
  const Entry* entry = find(path);
  ++entry->inode->holders;
  result.handle = nextCapture_++;
  captures_[result.handle] = Capture{entry->inode, path, bridge_};
  return result;
}

CaptureOpen FakeHost::openEarlierCapture(const std::string& path) {
  CaptureOpen result;
  const Entry* entry = find(path);
  if (entry == nullptr) {
    result.problem = kNoEntry;
    return result;
  }
  if (auto problem = unplain(entry)) {
    result.problem = *problem;
    return result;
  }
  if (entry->inode->holders > 0) {
    result.state = CaptureOpen::State::Busy;
    return result;
  }
  ++entry->inode->holders;
  result.state = CaptureOpen::State::Held;
  result.handle = nextCapture_++;
  captures_[result.handle] = Capture{entry->inode, path, bridge_};
  return result;
}

NodeLock FakeHost::lockNode(const std::string& path) {
  NodeLock result;
  if (find(path) == nullptr) {
    CaptureOpen made = newFile(path, {});
    if (made.state != CaptureOpen::State::Held) {
      result.problem = made.problem;
      return result;
    }
  }
  const Entry* entry = find(path);
  if (auto problem = unplain(entry)) {
    result.problem = *problem;
    return result;
  }
  Inode& inode = *entry->inode;
  if (inode.lockedBy != 0) {
    result.state = NodeLock::State::Others;
    result.holder = inode.bytes;
    return result;
  }
  inode.lockedBy = bridge_;
  inode.bytes = std::to_string(1000 + bridge_) + "\n";
  result.state = NodeLock::State::Ours;
  result.handle = nextCapture_++;
  locks_[result.handle] = entry->inode;
  return result;
}

void FakeHost::unlockNode(LockHandle handle) {
  auto found = locks_.find(handle);
  if (found == locks_.end()) return;
  found->second->lockedBy = 0;
  std::erase_if(pendingLost_, [&](const auto& pending) {
    if (pending.second != found->second) return false;
    queue_.push_back(Happening{Happening::Kind::Lost, pending.first, {}, -1, {}});
    watches_.erase(pending.first);
    return true;
  });
  locks_.erase(found);
}

void FakeHost::holdLock(const std::string& path, int process) {
  writeFile(path, std::to_string(process) + "\n");
  tree_.at(path).inode->lockedBy = -process;
}

bool FakeHost::locked(const std::string& path) const {
  const Entry* entry = find(path);
  return entry != nullptr && entry->inode && entry->inode->lockedBy == bridge_;
}

bool FakeHost::within(const std::string& path, const std::string& folder) {
  return path == folder || below(path, folder);
}

Problem FakeHost::appendCapture(CaptureHandle handle, std::string_view bytes) {
  captures_.at(handle).inode->bytes += bytes;
  return std::nullopt;
}

std::string FakeHost::readCapture(CaptureHandle handle, std::size_t limit) {
  return captures_.at(handle).inode->bytes.substr(0, limit);
}

void FakeHost::closeCapture(CaptureHandle handle) {
  auto found = captures_.find(handle);
  if (found == captures_.end()) return;
  --found->second.inode->holders;
  const Entry* entry = find(found->second.path);
  if (entry != nullptr && entry->inode == found->second.inode) changed(found->second.path);
  captures_.erase(found);
}

std::string FakeHost::join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string FakeHost::absolute(const std::string& path, const std::string& base) {
  if (!path.empty() && path.front() == '/') return cleanSlashPath(path);
  return cleanSlashPath((base.empty() ? std::string("/work") : base) + "/" + path);
}

std::string FakeHost::directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return parentOf(path);
}

// --- Runs -------------------------------------------------------------------------

RunStart FakeHost::start(const RunSpec& spec) {
  if (startProblem) return RunStart{-1, *startProblem};
  const Entry* directory = find(spec.directory);
  if (directory == nullptr || directory->kind != Kind::Directory) {
    return RunStart{-1, "cannot enter " + spec.directory + ": " + kNoEntry};
  }
  const Capture& capture = captures_.at(spec.capture);
  FakeRun run{static_cast<RunId>(runs_.size() + 1), bridge_, spec.program, spec.directory, spec.environment, now_,
              false};
  runs_.push_back(run);
  RunPlan plan = program ? program(runs_.back()) : completeRun(runs_.back());
  ++capture.inode->holders;
  live_[run.id] = Live{runs_.size() - 1, capture.inode, capture.path, plan};
  if (!plan.holds) at(now_ + plan.lastsMs, [this, id = run.id] { finishRun(id); });
  return RunStart{run.id, {}};
}

void FakeHost::finishRun(RunId id) {
  auto found = live_.find(id);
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

// --- Time ---------------------------------------------------------------------------

void FakeHost::at(std::int64_t ms, std::function<void()> action) {
  script_.push_back(Scheduled{ms, order_++, std::move(action)});
}

void FakeHost::stop() { queue_.push_back(Happening{Happening::Kind::Stop, -1, {}, -1, {}}); }

void FakeHost::crash() { crashing_ = true; }

void FakeHost::overflow() {
  std::erase_if(queue_, [](const Happening& happening) { return happening.kind == Happening::Kind::Changed; });
  queue_.push_back(Happening{Happening::Kind::LookAll, -1, {}, -1, {}});
}

void FakeHost::crashNow() {
  crashing_ = false;
  for (auto& [handle, capture] : captures_) {
    if (capture.bridge == bridge_) --capture.inode->holders;
  }
  std::erase_if(captures_, [this](const auto& entry) { return entry.second.bridge == bridge_; });
  // A process's locks go with it.
  for (auto& [handle, inode] : locks_) inode->lockedBy = 0;
  locks_.clear();
  watches_.clear();
  pendingLost_.clear();
  queue_.clear();
  throw Crash{};
}

void FakeHost::restart() { ++bridge_; }

std::vector<Happening> FakeHost::wait(int timeoutMs) {
  if (++waits_ > kMaxWaits) throw std::runtime_error("the serve loop did not stop");
  if (crashing_) crashNow();
  const std::int64_t deadline = now_ + std::max(0, timeoutMs);
  while (queue_.empty()) {
    auto next = std::min_element(script_.begin(), script_.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.ms != b.ms ? a.ms < b.ms : a.order < b.order;
    });
    if (next == script_.end() || next->ms > deadline) {
      now_ = deadline;
      break;
    }
    now_ = std::max(now_, next->ms);
    auto action = std::move(next->action);
    script_.erase(next);
    action();
    if (crashing_) crashNow();
  }
  std::vector<Happening> happened;
  happened.swap(queue_);
  return happened;
}

// --- The log ------------------------------------------------------------------------

int FakeHost::logCount(const std::string& text) const {
  return static_cast<int>(
      std::count_if(log_.begin(), log_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::string FakeHost::logText() const {
  std::string text;
  for (const auto& line : log_) text += line + "\n";
  return text;
}

}  // namespace tiercopy::bridge::fake
