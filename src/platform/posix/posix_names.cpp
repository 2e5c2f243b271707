#include "platform/posix/posix_names.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/blank_padding.hpp"
#include "platform/dos_name.hpp"
#include "platform/posix/errno_cause.hpp"

namespace tiercopy::platform::posix {

namespace {

// The host path of the rest of a DOS name below a host folder, spelt as it
// is, its backslashes slashes.
std::string joinDosRest(HostTree& tree, const std::string& directory, std::string_view rest) {
  std::string path = tree.join(directory, rest);
  // Only the last rest.size() characters are changed: a backslash in the host folder's own name is
  // an ordinary character and must stay.
  std::replace(path.end() - static_cast<std::ptrdiff_t>(rest.size()), path.end(), '\\', '/');
  return path;
}

bool lstatHost(const std::string& path, struct stat& info, int& error) {
  if (::lstat(path.c_str(), &info) == 0) return true;
  error = errno;
  return false;
}

}  // namespace

PosixNames::PosixNames(std::map<char, std::string> drives, const std::string& workingDirectory, bool isCanonical)
    : drives_(tree_, std::move(drives), isCanonical ? workingDirectory : canonical(workingDirectory)),
      resolver_(tree_, drives_) {}

std::map<char, std::string> PosixNames::drivesFromEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // Compared where they differ, without measuring every variable first.
    if (std::strncmp(*entry, "TIERCOPY_DRIVE_", 15) == 0) entries.emplace_back(*entry);
  }
  return DriveMap::fromVariables(entries, false);
}

Result<PosixNames::Target> PosixNames::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const std::string_view dos(path);
  // In "C:\A.TXT" the split is at 2, which leaves "C:" as the directory and "A.TXT" as the last
  // component. The check above makes sure that a backslash is found.
  const std::size_t split = dos.rfind('\\');
  auto found = resolver_.hostDirectory(dos.substr(0, split));
  if (!found.ok()) return found.cause();
  const std::string& directory = *found.value();
  std::string scratch;
  // A missing file is created without its padding blanks, as DOS creates it.
  const std::string_view last = unpadded(dos.substr(split + 1), scratch);
  if (last.empty()) return Target{directory, directory.size(), true};  // the directory itself
  if (hasOneHostSpelling(last)) return Target{tree_.join(directory, last), directory.size(), true};
  auto entry = resolver_.findEntry(directory, last);
  if (!entry.ok()) return entry.cause();
  // An existing entry gives its host spelling; a missing one keeps the name asked for, so the
  // target can still serve to create it.
  const std::string_view name = entry.value() ? std::string_view(entry.value()->name) : last;
  return Target{tree_.join(directory, name), directory.size(), true};
}

Result<PosixNames::Target> PosixNames::locate(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const std::string_view dos(path);
  const std::size_t split = dos.rfind('\\');
  const std::string_view directory = dos.substr(0, split);
  // The directories along the working directory are looked up by the rules:
  // their host names are seldom their DOS forms, so their exact spelling
  // would only fail first.
  const auto [known, knownHost] = resolver_.knownPrefix(directory);
  std::size_t settled = known;
  // A directory known whole needs no link of the working directory.
  if (const auto& links = drives_.workingLinks(); links && known < directory.size()) {
    for (const auto& link : *links) {
      const std::size_t size = link.dos.size();
      if (directory.substr(0, size) != link.dos || (directory.size() > size && directory[size] != '\\')) break;
      settled = std::max(settled, size);
    }
  }
  std::string scratch;
  const std::string_view rest = unpaddedPath(dos.substr(settled + 1), scratch);
  if (rest.empty() || rest.back() == '\\' || rest.find("\\\\") != std::string_view::npos) return resolve(path);
  const std::string* base = knownHost;
  if (base == nullptr || settled != known) {
    auto found = resolver_.hostDirectory(directory.substr(0, settled));
    if (!found.ok()) return found.cause();
    base = found.value();
  }
  Target target{joinDosRest(tree_, *base, rest), 0, false};
  target.parentEnd = target.host.rfind('/');
  target.checked = rest.find('\\') == std::string_view::npos && hasOneHostSpelling(rest);
  return target;
}

// Gives true with info filled in, false when the entry is missing, and a cause for any other
// failure. target may be changed to the resolved path, so callers must use it as it stands
// afterwards.
Result<bool> PosixNames::statEntry(const std::string& path, Target& target, struct stat& info) {
  int error = 0;
  if (lstatHost(target.host, info, error)) return true;
  if (!isMissing(error)) return causeOf(error, target.parent());
  if (target.checked) return false;
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  const bool another = resolved.value().host != target.host;
  target = resolved.value();
  // The look-up led to the same host path, which has just been found missing, so a second lstat is
  // spared.
  if (!another) return false;
  if (lstatHost(target.host, info, error)) return true;
  if (!isMissing(error)) return causeOf(error, target.parent());
  return false;
}

}  // namespace tiercopy::platform::posix
