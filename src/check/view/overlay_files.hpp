// A copy-on-write overlay of the host's files, kept in memory: reads come
// from the host until a file is written, and every create, write, cut and
// delete stays here. The program can run on it in full and leave the node
// as it was; afterwards the overlay tells what that run would have changed.
// A write asks the host first whether it would be granted, so a read-only
// file or directory refuses it here as it would there. Each file is read
// from the host up to a bound; past it, it ends, so a run on the overlay
// answers quickly however large the node's files are.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/view/inspectable_files.hpp"

namespace tiercopy::check {

class OverlayFiles : public InspectableFiles {
 public:
  // Below is the view it reads through; only its reads are ever used.
  static constexpr std::uint32_t kReadBound = 4u << 20;

  explicit OverlayFiles(InspectableFiles& below) : below_(below) {}
  ~OverlayFiles() override;
  OverlayFiles(const OverlayFiles&) = delete;
  OverlayFiles& operator=(const OverlayFiles&) = delete;

  enum class ChangeKind { Created, Written, Deleted };
  struct Change {
    ChangeKind kind;
    std::string dosName;  // the name the program first used for it
    std::string hostPath;
    std::uint32_t size;  // afterwards; for a deleted file, before
    bool replaced = false;  // a Written file that was deleted first
  };
  // What the host would hold differently, in the order the files were first touched.
  std::vector<Change> changes() const;
  // A file's bytes as the overlay holds them now; nothing when it is not there.
  std::optional<std::string> contents(const std::string& hostPath);

  // Every open, delete and search asked for, in order, with what it met.
  struct Call {
    std::string what;  // "open for input", "open for writing", "create", "delete", "search"
    std::string dosName;
    std::optional<platform::Cause> refused;
  };
  const std::vector<Call>& journal() const { return journal_; }
  // Host paths of the files whose reads reached the bound, in the order they did.
  const std::vector<std::string>& boundedFiles() const { return bounded_; }

  std::optional<char> currentDrive() override { return below_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return below_.currentDirectory(drive); }
  bool sharingAvailable() override { return below_.sharingAvailable(); }
  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override;
  platform::Result<void> close(platform::Handle handle) override;
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) override;
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override;
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override;
  platform::Result<std::uint32_t> size(platform::Handle handle) override;
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override;
  platform::Result<platform::FileFacts> describe(const std::string& path) override;

 private:
  struct Node {
    std::string dosName;
    std::string hostPath;
    std::string component;      // the last part of the DOS name
    platform::FileFacts facts;  // the host's, when first touched
    bool present = false;       // there now
    bool hostContent = false;   // what is there now is the host's own file
    bool written = false;
    bool replaced = false;  // deleted here, then made again
    bool pipe = false;
    bool link = false;  // the host's entry at the name is a link
    std::optional<platform::Cause> unreachable;  // what an open meets where the host shows no entry
    std::uint32_t hostBytesRead = 0;
    std::optional<std::vector<std::uint8_t>> bytes;  // held here once written or created
    std::size_t order = 0;
  };
  struct OpenFile {
    std::string key;
    platform::Handle hostHandle = -1;  // for reads of the host's own bytes
  };

  platform::Result<Node*> nodeFor(const std::string& path);
  Node* nodeOf(platform::Handle handle, OpenFile** open = nullptr);
  void holdInMemory(Node& node, OpenFile& open);
  platform::Result<std::size_t> readHost(Node& node, platform::Handle handle, std::uint32_t offset,
                                         std::uint8_t* buffer, std::size_t count, bool respectLocks);
  platform::Result<platform::Opened> refuse(const std::string& what, const std::string& path, platform::Cause cause);

  InspectableFiles& below_;
  std::map<std::string, Node> nodes_;  // by host path
  std::map<platform::Handle, OpenFile> open_;
  platform::Handle nextHandle_ = 1;
  std::vector<Call> journal_;
  std::vector<std::string> bounded_;
  // Free bytes left on the disk of each host directory written, as the writes here would leave it.
  std::map<std::string, std::optional<std::int64_t>> room_;
  std::optional<std::int64_t>& roomFor(const std::string& hostPath);
};

}  // namespace tiercopy::check
