// DOS drives over host folders: TIERCOPY_DRIVE_<letter> maps a letter onto
// a folder; with none mapped, the letters are the system's own. The drive
// of the working directory is the deepest root that holds it, and its DOS
// form is shaped component by component.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders/host_tree.hpp"

namespace tiercopy::platform {

class DriveMap {
 public:
  // The working directory is a host path in the form mappedRoot gives.
  DriveMap(HostTree& tree, std::map<char, std::string> drives, std::string workingDirectory);

  // The drives that TIERCOPY_DRIVE_A to TIERCOPY_DRIVE_Z name among
  // NAME=VALUE entries; anyCase where the host's variable names ignore case.
  static std::map<char, std::string> fromVariables(const std::vector<std::string>& entries, bool anyCase);

  // The host folder of a drive; nothing when the letter names none.
  const std::optional<std::string>& root(char drive);
  std::optional<char> currentDrive();
  // As Files::currentDirectory.
  std::optional<std::string> currentDirectory(char drive);

  // One component of the working directory below its drive's root.
  struct WorkingLink {
    std::string dos;    // "C:\TMP"
    std::string host;   // "/tmp"
    bool spelledAsDos;  // the host name is its own DOS form
  };
  // Nothing when the working directory lies on no drive or a component has no DOS form.
  const std::optional<std::vector<WorkingLink>>& workingLinks();
  // The working directory's own host folder for a DOS prefix of it, when its
  // host name is its DOS form and parent is the folder that holds it: no
  // look-up can find another.
  const std::string* workingSpelling(const std::string& parent, std::string_view dosPrefix);

  // Whether a host path lies on a drive: below the root of a mapped one, or
  // of the system's own when none is mapped.
  bool holds(const std::string& path);

  // The part of a host path below a root, or nothing when the root does not hold it.
  std::optional<std::string> below(const std::string& root, const std::string& path);

 private:
  // The DOS form of a host path below a root ("" for the root itself).
  std::optional<std::string> dosForm(const std::string& root, const std::string& path);

  HostTree& tree_;
  std::map<char, std::string> drives_;
  std::string workingDirectory_;
  // Taken once: a run is short, and these are asked for at every name.
  std::map<char, std::optional<std::string>> roots_;
  std::optional<std::optional<char>> currentDrive_;
  std::optional<std::optional<std::vector<WorkingLink>>> workingLinks_;
  std::map<char, std::optional<std::string>> otherDirectories_;
};

}  // namespace tiercopy::platform
