// The Windows host's folders as the drive map and the name resolver see
// them: paths in UTF-8 here and UTF-16 at the system, names compared
// without regard to case, and DOS forms shaped from a name's OEM bytes
// (never the system's short names). With no drive mapped, the letters are
// the system's own.
#pragma once

#include <string>

#include "platform/folders/host_tree.hpp"

namespace tiercopy::platform::win32 {

class Win32Tree final : public HostTree {
 public:
  std::optional<std::string> mappedRoot(const std::string& folder) override;
  std::optional<std::string> systemRoot(char letter) override;
  std::optional<char> systemDriveOf(const std::string& path) override;
  std::optional<std::string> systemCurrentDirectory(char letter) override;

  char separator() const override { return '\\'; }
  bool sameName(std::string_view a, std::string_view b) override;
  std::optional<std::string_view> dosBytes(std::string_view name, std::string& scratch) override;
  std::string join(const std::string& directory, std::string_view name) override;

  Result<void> list(const std::string& directory, EntryVisitor& visit) override;
  Result<EntryKind> kindOf(const std::string& path) override;
  // The system is asked for the name first: it matches without regard to
  // case, and also by its short names, which do not count here.
  Result<ExactAnswer> exactEntry(const std::string& directory, std::string_view component) override;
  bool isExactName(std::string_view name, std::string_view component) override;

 private:
  // The component last compared, in UTF-16: a listing compares every entry with it.
  std::string component_;
  std::wstring wideComponent_;
  const std::wstring& wideComponent(std::string_view component);
};

// Every call gets the \\?\ form: no length limit, and a DOS name such as CON
// or NUL is a file like any other, as on every other host.
std::wstring extended(const std::string& path);
// A full host path without the \\?\ form and without a trailing backslash
// (except at a drive root).
std::wstring fullPath(const std::wstring& path);
// Where a handle's file is, as the system names it after every link.
std::string finalPath(void* handle);
// The same for a host path, opened for nothing; the full path itself when it cannot be opened.
std::string finalPathOf(const std::string& path);

}  // namespace tiercopy::platform::win32
