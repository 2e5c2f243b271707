// What a tool asks of a host beside a run's file services: the facts of the
// file a normalised name leads to, which a run never needs. The host hands
// it to a tool alone (runToolOnHost).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform {

// What a host can tell of the file that a normalised name leads to, without
// opening or changing anything: for a tool that explains a node to its sysop.
struct FileFacts {
  std::string hostPath;  // the host file the name leads to, there or not
  bool exists = false;   // an entry of that name is there, of any kind
  bool regular = false;
  bool directory = false;
  bool readOnly = false;  // the read-only attribute
  bool otherNames = false;  // the file has a name besides this one (a hard link)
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
};

}  // namespace tiercopy::platform
