// Where a normalised DOS name lies on a Windows host: the drive map and the
// name resolver over this host's folders.
#pragma once

#include <map>
#include <string>

#include "platform/folders/drive_map.hpp"
#include "platform/folders/name_resolver.hpp"
#include "platform/win32/win32_tree.hpp"

namespace tiercopy::platform::win32 {

class Win32Names {
 public:
  // Drive roots and the working directory are host paths in UTF-8. With no
  // drive given, the letters are the system's drives.
  Win32Names(std::map<char, std::string> drives, const std::string& workingDirectory);
  Win32Names(const Win32Names&) = delete;
  Win32Names& operator=(const Win32Names&) = delete;

  // Drive roots named by TIERCOPY_DRIVE_A to TIERCOPY_DRIVE_Z in the
  // environment, whose names this system compares in any case.
  static std::map<char, std::string> drivesFromEnvironment();

  DriveMap& drives() { return drives_; }
  NameResolver& resolver() { return resolver_; }
  Win32Tree& tree() { return tree_; }

  struct Resolved {
    std::string directory;   // full host path, without the \\?\ form
    std::string name;        // the host entry of the last component, or the component itself
    std::string component;   // the last DOS component ("" for a directory)
    bool exists = false;     // whether the last component names an entry
    std::string path() const;
  };
  // The last component need not exist.
  Result<Resolved> resolve(const std::string& path);

 private:
  Win32Tree tree_;
  DriveMap drives_;
  NameResolver resolver_;
};

}  // namespace tiercopy::platform::win32
