// Where a normalised DOS name lies on a POSIX host: the drive map and the
// name resolver over this host's folders, and the shortcut that tries a
// name's exact spelling below the directories already found before any
// look-up by the rules.
#pragma once

#include <map>
#include <string>

#include "platform/folders/drive_map.hpp"
#include "platform/folders/name_resolver.hpp"
#include "platform/posix/posix_tree.hpp"

struct stat;

namespace tiercopy::platform::posix {

class PosixNames {
 public:
  // A working directory from getcwd() is canonical already; any other is
  // made canonical first.
  PosixNames(std::map<char, std::string> drives, const std::string& workingDirectory, bool isCanonical);
  PosixNames(const PosixNames&) = delete;
  PosixNames& operator=(const PosixNames&) = delete;

  // Drive roots named by TIERCOPY_DRIVE_A to TIERCOPY_DRIVE_Z in the environment.
  static std::map<char, std::string> drivesFromEnvironment();

  DriveMap& drives() { return drives_; }
  NameResolver& resolver() { return resolver_; }
  PosixTree& tree() { return tree_; }

  // Checked: by the rules, every component looked up; otherwise the exact
  // spelling below the directories already found, which wins whenever it
  // exists and is tried first.
  struct Target {
    std::string host;
    std::size_t parentEnd = 0;  // host[0, parentEnd) is the host folder that holds it
    bool checked = false;
    std::string parent() const { return parentEnd == 0 ? std::string("/") : host.substr(0, parentEnd); }
  };
  Result<Target> locate(const std::string& path);
  Result<Target> resolve(const std::string& path);
  // The entry a name reaches, as lstat() sees it: the exact spelling, else
  // the one the rules find (target becomes it). False when there is none.
  Result<bool> statEntry(const std::string& path, Target& target, struct stat& info);

 private:
  PosixTree tree_;
  DriveMap drives_;
  NameResolver resolver_;
};

}  // namespace tiercopy::platform::posix
