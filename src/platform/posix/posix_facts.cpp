/*
 * Gathers what the host tells of one path and foretells what creating, opening or deleting it
 * would meet, changing nothing on the disk. A DOS path goes through the name rules, a host path is
 * split into folder and entry, and both end in factsOf. It needs the folder beside the path, since
 * free space and the rights to create and delete depend on the folder. A missing entry is an
 * answer, not a failure.
 */
#include "platform/posix/posix_facts.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/posix/errno_cause.hpp"

namespace tiercopy::platform::posix {

namespace {

bool isReadOnly(const struct stat& info) { return (info.st_mode & 0222) == 0; }

// The name of a user or group id from a file laid out like /etc/passwd; read
// by hand, since a static program cannot ask the system's name services.
std::string idName(const char* table, unsigned id) {
  // The number itself stands in when the table cannot be opened or has no line for the id.
  std::string fallback = std::to_string(id);
  FILE* file = std::fopen(table, "r");
  if (file == nullptr) return fallback;
  char line[1024];
  std::string found = fallback;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string_view entry(line);
    auto first = entry.find(':');
    auto second = first == std::string_view::npos ? first : entry.find(':', first + 1);
    auto third = second == std::string_view::npos ? second : entry.find(':', second + 1);
    if (third == std::string_view::npos) continue;
    // The third field is compared as text: in "root:x:0:0" the colons at 4, 6 and 8 leave "0".
    if (entry.substr(second + 1, third - second - 1) == fallback) {
      found = std::string(entry.substr(0, first));
      break;
    }
  }
  std::fclose(file);
  return found;
}

// What deleting a file from a directory would meet, beyond its own attribute.
std::optional<Cause> removalCause(const std::string& parent, const struct stat& file) {
  // Deleting needs write and search rights on the folder, not on the file; AT_EACCESS asks for the
  // effective ids, which unlink() goes by.
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return causeOf(errno, parent);
  struct stat directory{};
  const uid_t self = ::geteuid();
  // In a sticky folder, such as one of mode 1777, only root and the owner of the file or of the
  // folder may delete.
  if (self != 0 && ::stat(parent.c_str(), &directory) == 0 && (directory.st_mode & S_ISVTX) != 0 &&
      file.st_uid != self && directory.st_uid != self) {
    return Cause::AccessDenied;
  }
  return std::nullopt;
}

}  // namespace

Result<FileFacts> PosixFacts::describe(const std::string& path) {
  auto resolved = names_.resolve(path);
  if (!resolved.ok()) return resolved.cause();
  return factsOf(resolved.value().host, resolved.value().parent());
}

Result<FileFacts> PosixFacts::describeHost(const std::string& hostPath) {
  // The search starts before the last character, so a closing slash is not taken for the split:
  // "/a/b/" gives the parent "/a".
  const auto split = hostPath.find_last_of('/', hostPath.size() > 1 ? hostPath.size() - 2 : 0);
  const std::string parent = split == std::string::npos || split == 0 ? std::string("/") : hostPath.substr(0, split);
  struct stat folder{};
  if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return Cause::PathNotFound;
  return factsOf(hostPath, parent);
}

Result<std::vector<std::string>> PosixFacts::listHost(const std::string& hostDirectory) {
  return entryPaths(names_.tree(), hostDirectory);
}

FileFacts PosixFacts::factsOf(const std::string& hostPath, const std::string& parent) {
  FileFacts facts;
  facts.hostPath = hostPath;
  facts.privileged = ::geteuid() == 0;
  facts.realPath = canonical(hostPath);
  // An unchanged path is either canonical already or could not be followed. Both go the same way:
  // with /a a link to /b, a missing /a/new becomes /b/new.
  if (facts.realPath == hostPath && hostPath != parent) {
    // Nothing there, or a link that leads nowhere: its folder's links are followed all the same.
    const std::string folder = canonical(parent);
    facts.realPath = (folder == "/" ? folder : folder + "/") + hostPath.substr(hostPath.find_last_of('/') + 1);
  }
  struct statvfs disk{};
  const bool diskKnown = ::statvfs(parent.c_str(), &disk) == 0;
  // Widened before the multiplication; 1000 free blocks of 4096 bytes give 4096000.
  if (diskKnown) facts.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  struct stat own{};
  facts.link = ::lstat(facts.hostPath.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  struct stat info{};
  if (::stat(facts.hostPath.c_str(), &info) != 0) {
    // Read before faccessat() below can overwrite errno.
    facts.loops = errno == ELOOP;
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      facts.creating = causeOf(errno, parent);
    } else if (diskKnown && disk.f_files != 0 && disk.f_favail == 0) {
      facts.creating = Cause::DirectoryFull;  // no inode left for a new file
    }
    return facts;
  }
  facts.exists = true;
  facts.regular = S_ISREG(info.st_mode);
  facts.directory = S_ISDIR(info.st_mode);
  facts.pipe = S_ISFIFO(info.st_mode);
  facts.readOnly = facts.regular && isReadOnly(info);
  facts.otherNames = facts.regular && info.st_nlink > 1;
  facts.size = facts.regular ? static_cast<std::uint32_t>(info.st_size) : 0;
  facts.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  facts.owner = idName("/etc/passwd", info.st_uid) + ":" + idName("/etc/group", info.st_gid);
  // The same refusals as open and remove give.
  if (!facts.regular || facts.readOnly) {
    facts.opening = Cause::AccessDenied;
  } else if (::faccessat(AT_FDCWD, facts.hostPath.c_str(), W_OK, AT_EACCESS) != 0) {
    facts.opening = causeOf(errno, parent);
  }
  if (facts.directory || facts.readOnly) {
    facts.removing = Cause::AccessDenied;
  } else {
    facts.removing = removalCause(parent, info);
  }
  return facts;
}

}  // namespace tiercopy::platform::posix
