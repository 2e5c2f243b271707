// DOS file services held in memory: directories and files keyed by their
// normalised DOS names, read-only flags, other processes' locks and
// conflicting opens, limits on handles and disk space, and a log of every
// call. It needs no host at all; given one below it, it reads through to
// it: a name is asked of the host when first used, a file's bytes are read
// when first needed, and every create, write, cut and delete stays here.
// What only the host can tell (a link, a pipe, free room, a refusal) comes
// from its file facts, so an open or delete here meets what it would there.
// Over a host it reads each file up to a bound, so that a run on it answers
// quickly however large the host's files are, and afterwards it tells what
// that run would have changed on the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::platform::memory {

class MemoryFiles : public Files, public FileInspector {
 public:
  // The working directory is a normalised DOS name ("C:\NODE"); it and the
  // roots of its drive exist from the start.
  explicit MemoryFiles(const std::string& workingDirectory);
  // Over a host: its working directory, its files and their facts.
  MemoryFiles(Files& below, FileInspector& facts);
  ~MemoryFiles() override;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  // Test set-up, in DOS names; missing parent directories are made.
  void makeDirectory(const std::string& path);
  void writeFile(const std::string& path, const std::string& bytes);
  std::optional<std::string> readFile(const std::string& path) const;
  bool exists(const std::string& path) const;
  void removeEntry(const std::string& path);
  void setReadOnly(const std::string& path, bool readOnly);
  // Another process's lock on bytes of a file: record reads over them are
  // refused as lock violations.
  void lockByOtherProcess(const std::string& path, std::uint32_t start, std::uint32_t length);
  // Another process holds the file open denying everything: opens and
  // deletes of it are sharing violations.
  void holdByOtherProcess(const std::string& path);
  // At most this many handles open at once (0: no limit).
  void limitHandles(std::size_t handles) { handleLimit_ = handles; }
  // Bytes that files may hold in all; writes beyond are cut short.
  void limitDisk(std::size_t bytes) { diskLimit_ = bytes; }
  void setCurrentDirectoryUnreadable() { workingDirectory_.reset(); }

  std::size_t openHandles() const { return handles_.size(); }

  // Bytes of one host file read at the most; past them it ends.
  static constexpr std::uint32_t kReadBound = 4u << 20;
  // Host paths of the files whose reads reached the bound, in the order they did.
  const std::vector<std::string>& boundedFiles() const { return bounded_; }

  enum class ChangeKind { Created, Written, Deleted };
  struct Change {
    ChangeKind kind;
    std::string dosName;  // the name first used for it
    std::string hostPath;  // the DOS name itself with no host below
    std::uint32_t size;  // afterwards; for a deleted file, before
    bool replaced = false;  // a Written file that was deleted first
  };
  // What the host would hold differently, in the order the files were first opened or deleted.
  std::vector<Change> changes() const;

  // Every open, delete and search asked for, in order, with what it met.
  struct Call {
    std::string what;  // "open for reading", "open for writing", "create", "delete", "search"
    std::string dosName;
    std::optional<Cause> refused;
  };
  const std::vector<Call>& journal() const { return journal_; }

  std::optional<char> currentDrive() override;
  std::optional<std::string> currentDirectory(char drive) override;
  bool sharingAvailable() override { return below_ == nullptr || below_->sharingAvailable(); }
  Result<Opened> open(const std::string& path, Access access, Sharing sharing, Disposition disposition) override;
  Result<void> close(Handle handle) override;
  Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                             bool respectLocks) override;
  WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) override;
  Result<void> truncate(Handle handle, std::uint32_t length) override;
  Result<std::uint32_t> size(Handle handle) override;
  Result<void> remove(const std::string& path) override;
  Result<std::vector<std::string>> findFiles(const std::string& directory, const std::string& pattern) override;
  // The host path is the DOS name itself; there are no owners or modes.
  Result<FileFacts> describe(const std::string& path) override;
  // Over a host, the host's own facts and entries, as they were before any
  // change here; alone, a host path is a DOS name.
  Result<FileFacts> describeHost(const std::string& hostPath) override;
  Result<std::vector<std::string>> listHost(const std::string& hostDirectory) override;

 private:
  struct File {
    std::string bytes;
    bool readOnly = false;
    bool heldByOther = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lockedByOther;  // start, length
    // The host's own file, its bytes not yet read here: size and refusals are the host's.
    bool onHost = false;
    std::uint32_t hostSize = 0;
    std::optional<Cause> opening;
    std::optional<Cause> removing;
    bool pipe = false;
    bool link = false;  // the host's link stands at the name: nothing writes through it
    bool unlisted = false;  // hidden or system: a search passes it by
    bool otherNames = false;  // the host's file has a name besides this one
    std::uint32_t hostBytesRead = 0;
  };
  // A file as it was when first opened or deleted, and what became of it.
  struct Touched {
    std::string dosName;
    std::string hostPath;
    bool existed = false;
    std::uint32_t size = 0;
    bool written = false;
    bool deleted = false;
  };
  struct OpenFile {
    std::string path;
    Access access;
    Handle hostHandle = -1;  // the host's file, read from until its bytes are held here
  };
  static std::string parentOf(const std::string& path);
  std::size_t diskUsed() const;
  // Asks the host once of a name and of the folders above it.
  void learn(const std::string& path);
  // The name a file is kept under: the first that led to its host file.
  const std::string& keyOf(const std::string& path);
  Touched& touch(const std::string& key);
  Result<Opened> openFile(const std::string& path, Access access, Sharing sharing, Disposition disposition);
  Result<void> removeFile(const std::string& path);
  Result<std::vector<std::string>> findNames(const std::string& directory, const std::string& pattern);
  void holdBytes(File& file, OpenFile& open);
  Result<std::size_t> readHost(File& file, const std::string& key, Handle handle, std::uint32_t offset,
                               std::uint8_t* buffer, std::size_t count, bool respectLocks);
  WriteOutcome writeOnHostDisk(File& file, const std::string& path, std::uint32_t offset, const std::uint8_t* bytes,
                               std::size_t count);
  std::uint32_t sizeOf(const File& file) const { return file.onHost ? file.hostSize : static_cast<std::uint32_t>(file.bytes.size()); }

  Files* below_ = nullptr;
  FileInspector* facts_ = nullptr;
  std::set<std::string> learned_;
  // What an open meets at a name the host shows no file at, beyond its absence.
  std::map<std::string, Cause> unreachable_;
  std::map<std::string, Cause> createRefused_;
  // The host's links that lead to no file (nowhere, or round in a circle).
  std::set<std::string> brokenLinks_;
  // Bytes free on the host's disk of each folder, less what the writes here took.
  std::map<std::string, std::optional<std::uint64_t>> room_;
  std::map<std::string, std::string> hostPaths_;  // by key
  std::map<std::string, std::string> keyOfHost_;  // by host path
  std::map<std::string, std::string> sameFile_;   // a later name of a host file -> its key
  std::map<std::string, Touched> touched_;
  std::vector<std::string> touchOrder_;
  std::vector<Call> journal_;
  std::vector<std::string> bounded_;

  std::optional<std::string> workingDirectory_;
  std::set<std::string> directories_;
  std::map<std::string, File> files_;
  std::map<Handle, OpenFile> handles_;
  Handle nextHandle_ = 1;
  std::size_t handleLimit_ = 0;
  std::size_t diskLimit_ = 0;
};

}  // namespace tiercopy::platform::memory
