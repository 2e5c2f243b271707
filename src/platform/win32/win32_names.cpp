/*
 * Turns a normalised DOS path into a host folder and an entry name in it. The resolver maps the
 * folder part first, then the last component is looked up there; a missing component is an answer
 * with exists false, not a failure.
 */
#include "platform/win32/win32_names.hpp"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/blank_padding.hpp"
#include "platform/win32/wide_text.hpp"

namespace tiercopy::platform::win32 {

// Members are built in the order of their declaration, and each is handed the ones before it, so
// that order must stay.
Win32Names::Win32Names(std::map<char, std::string> drives, const std::string& workingDirectory)
    : drives_(tree_, std::move(drives), utf8FromWide(fullPath(wideFromUtf8(workingDirectory)))),
      resolver_(tree_, drives_) {}

std::map<char, std::string> Win32Names::drivesFromEnvironment() {
  std::vector<std::string> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return {};
  // The block is a run of null-terminated strings closed by an empty one.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    entries.push_back(utf8FromWide(entry));
  }
  ::FreeEnvironmentStringsW(block);
  return DriveMap::fromVariables(entries, true);
}

std::string Win32Names::Resolved::path() const {
  if (name.empty()) return directory;
  return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

Result<Win32Names::Resolved> Win32Names::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  // C:\DOS\A.TXT splits into C:\DOS and A.TXT, and C:\A.TXT into C: and A.TXT.
  const std::size_t split = path.rfind('\\');
  auto found = resolver_.hostDirectory(std::string_view(path).substr(0, split));
  if (!found.ok()) return found.cause();
  const std::string& directory = *found.value();
  std::string scratch;
  // A missing file is created without its padding blanks, as DOS creates it.
  std::string component(unpadded(std::string_view(path).substr(split + 1), scratch));
  if (component.empty()) return Resolved{directory, {}, {}, true};  // the directory itself
  auto entry = resolver_.findEntry(directory, component);
  if (!entry.ok()) return entry.cause();
  const bool exists = entry.value().has_value();
  // An existing entry keeps the host's spelling; a new one gets its OEM bytes converted to UTF-8.
  std::string name = exists ? entry.value()->name : utf8FromWide(wideFromOem(component));
  return Resolved{directory, std::move(name), std::move(component), exists};
}

}  // namespace tiercopy::platform::win32
