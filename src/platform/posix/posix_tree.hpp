// The POSIX host's folders as the drive map and the name resolver see
// them: names are bytes, compared as they are, and a name is its own DOS
// bytes. With no drive mapped, C: is /.
#pragma once

#include "platform/folders/host_tree.hpp"

namespace tiercopy::platform::posix {

class PosixTree final : public HostTree {
 public:
  std::optional<std::string> mappedRoot(const std::string& folder) override;
  std::optional<std::string> systemRoot(char letter) override;
  std::optional<char> systemDriveOf(const std::string&) override { return 'C'; }
  std::optional<std::string> systemCurrentDirectory(char) override { return std::nullopt; }

  char separator() const override { return '/'; }
  bool sameName(std::string_view a, std::string_view b) override { return a == b; }
  std::optional<std::string_view> dosBytes(std::string_view name, std::string&) override { return name; }
  std::string join(const std::string& directory, std::string_view name) override;

  // Reads the folder in one pass with a buffer on the stack; a failing read
  // ends the listing, as the end of it would.
  Result<void> list(const std::string& directory, EntryVisitor& visit) override;
  Result<EntryKind> kindOf(const std::string& path) override;
  // A component with one host spelling is asked for by it; others are left
  // to the listing, which sees the exact name too.
  Result<ExactAnswer> exactEntry(const std::string& directory, std::string_view component) override;
  bool isExactName(std::string_view name, std::string_view component) override { return name == component; }
};

// The canonical form of a host path; the path itself when it has none.
std::string canonical(const std::string& path);

}  // namespace tiercopy::platform::posix
