// DOS names onto host entries, component by component: the entry spelt as
// the component first, else the first in host order whose DOS form it is.
// A component is taken without its padding blanks (see blank_padding.hpp).
// Directories found are kept by DOS prefix for the run: the program never
// creates or removes one.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/folders/drive_map.hpp"
#include "platform/folders/host_tree.hpp"

namespace tiercopy::platform {

class NameResolver {
 public:
  NameResolver(HostTree& tree, DriveMap& drives) : tree_(tree), drives_(drives) {}

  // The host folder of a DOS directory ("C:" or "C:\TMP\X").
  Result<const std::string*> hostDirectory(std::string_view directory);
  // The length of the longest prefix of a DOS directory already found, and
  // its host folder (none for the drive alone).
  std::pair<std::size_t, const std::string*> knownPrefix(std::string_view directory);

  struct Entry {
    std::string name;
    EntryKind kind;
  };
  // The host entry of a folder that a DOS component names; nothing when
  // there is none, a cause when the folder cannot be read.
  Result<std::optional<Entry>> findEntry(const std::string& directory, std::string_view component);

  // The DOS forms of the regular files of a host folder that match a
  // pattern with * and ?, in host order (DOS find first and next).
  Result<std::vector<std::string>> search(const std::string& directory, std::string_view pattern);

 private:
  Result<std::string> childDirectory(const std::string& parent, std::string_view dosPrefix,
                                     std::string_view component);
  // Whether a listed entry is of the kind wanted; what the listing does not
  // tell is asked for.
  bool isKind(const std::string& directory, const Entry& entry, EntryKind wanted);

  HostTree& tree_;
  DriveMap& drives_;
  std::map<std::string, std::string, std::less<>> directories_;
  // The last directory knownPrefix was asked about and its answer, until
  // another directory is found.
  std::string lastAsked_;
  std::pair<std::size_t, const std::string*> lastKnown_{0, nullptr};
};

}  // namespace tiercopy::platform
