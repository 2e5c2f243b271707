// What a tool asks of a host beside a run's file services: the facts of the
// file a normalised name leads to, which a run never needs. The host hands
// it to a tool alone (runToolOnHost).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tiercopy::platform {

// What a host can tell of the file that a normalised name leads to, without
// opening or changing anything: for a tool that explains a node to its sysop.
struct FileFacts {
  std::string hostPath;  // the host file the name leads to, there or not
  // The same with every link on the way followed, as far as it leads: two
  // paths to one entry have the same; one lies in a folder when it begins
  // with the folder's.
  std::string realPath;
  bool exists = false;   // an entry of that name is there, of any kind
  bool regular = false;
  bool directory = false;
  bool readOnly = false;  // the read-only attribute
  // The hidden and system attributes: a DOS search passes such a file by.
  bool hidden = false;
  bool system = false;
  bool otherNames = false;  // the file has a name besides this one (a hard link)
  // The entry at the name is a link (or reparse point); loops: following it
  // leads round in a circle, so exists is false though an entry is there.
  bool link = false;
  bool loops = false;
  bool pipe = false;  // a named pipe: a write-only open of one nobody reads is refused
  // Bytes free to this process on the disk of the file's directory; nothing
  // when the host does not say.
  std::optional<std::uint64_t> freeBytes;
  std::uint32_t size = 0;
  // What each kind of call would meet now; nothing when it would be granted.
  std::optional<Cause> opening;  // an open that asks for write access
  std::optional<Cause> creating;  // the create of a missing file
  std::optional<Cause> removing;
  // Who the host says may use it, in its own words ("bbs:bbs", 0644); empty
  // and 0 on a host that has no owners and modes.
  std::string owner;
  std::uint32_t mode = 0;
  // This process passes the host's permission checks whoever owns the file.
  bool privileged = false;
};

// What a host tells of the files that names lead to, for a tool that
// explains a node to its sysop; every host answers it in its own terms.
class FileInspector {
 public:
  virtual ~FileInspector() = default;
  // The facts of a name; PathNotFound when it leads nowhere (no such drive or
  // directory).
  virtual Result<FileFacts> describe(const std::string& path) = 0;
  // The facts of a host path a tool holds already (from facts, or a folder
  // above one), whether a DOS name leads there or not; PathNotFound when
  // the folder that would hold it is not there.
  virtual Result<FileFacts> describeHost(const std::string& hostPath) = 0;
  // The host paths of a host folder's entries, in the host's order.
  virtual Result<std::vector<std::string>> listHost(const std::string& hostDirectory) = 0;
};

}  // namespace tiercopy::platform
