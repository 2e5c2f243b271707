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
  if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return causeOf(errno, parent);
  struct stat directory{};
  const uid_t self = ::geteuid();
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
  FileFacts facts;
  facts.hostPath = resolved.value().host;
  facts.privileged = ::geteuid() == 0;
  const std::string parent = resolved.value().parent();
  struct stat info{};
  if (::stat(facts.hostPath.c_str(), &info) != 0) {
    struct statvfs disk{};
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      facts.creating = causeOf(errno, parent);
    } else if (::statvfs(parent.c_str(), &disk) == 0 && disk.f_files != 0 && disk.f_favail == 0) {
      facts.creating = Cause::DirectoryFull;  // no inode left for a new file
    }
    return facts;
  }
  facts.exists = true;
  facts.regular = S_ISREG(info.st_mode);
  facts.directory = S_ISDIR(info.st_mode);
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
