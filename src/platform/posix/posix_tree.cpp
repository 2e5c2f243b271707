/*
 * Answers questions about host folders for the look-up of DOS names: what a folder holds, what
 * kind an entry is, and whether one exact spelling is there. A listing takes kinds from the
 * directory records and leaves links unknown, while kindOf follows them with stat(). exactEntry
 * goes through kindOf, so it reads no folder.
 */
#include "platform/posix/posix_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos_name.hpp"
#include "platform/posix/errno_cause.hpp"

namespace tiercopy::platform::posix {

namespace {

EntryKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

EntryKind kindOfType(unsigned char type) {
  switch (type) {
    case DT_REG: return EntryKind::Regular;
    case DT_DIR: return EntryKind::Directory;
    // The record does not say where a link leads, and some file systems give no type at all.
    case DT_LNK:
    case DT_UNKNOWN: return EntryKind::Unknown;
    default: return EntryKind::Other;
  }
}

}  // namespace

// A path that cannot be followed comes back as given, so the result alone does not show a failure.
std::string canonical(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return path;
  return buffer;
}

std::optional<std::string> PosixTree::mappedRoot(const std::string& folder) {
  struct stat info{};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return canonical(folder);
}

std::optional<std::string> PosixTree::systemRoot(char letter) {
  if (letter == 'C') return std::string("/");
  return std::nullopt;
}

std::string PosixTree::join(const std::string& directory, std::string_view name) {
  // The root adds nothing before the slash: "/" and "a" make "/a", not "//a".
  const std::size_t base = directory == "/" ? 0 : directory.size();
  std::string path;
  path.reserve(base + 1 + name.size());
  path.append(directory, 0, base).append(1, '/').append(name);
  return path;
}

Result<void> PosixTree::list(const std::string& directory, EntryVisitor& visit) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return causeOf(errno, directory);
  // Aligned so that the records can be read in place; the names passed to the visitor point into
  // this buffer, which the next read overwrites.
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // Records vary in length; the step comes before the skips below, which would otherwise meet
      // the same record for ever.
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (visit.passesOver(name[0])) continue;
      const std::string_view view(name, std::strlen(name));
      visit.entry(view, view, kindOfType(entry->d_type));
    }
  }
  ::close(fd);
  return {};
}

Result<EntryKind> PosixTree::kindOf(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    // A link loop or a folder that may not be searched counts as missing, not as a failure.
    if (isMissing(error) || error == ELOOP || error == EACCES) return EntryKind::Missing;
    return causeOf(error);
  }
  return kindOfMode(info.st_mode);
}

Result<HostTree::ExactAnswer> PosixTree::exactEntry(const std::string& directory, std::string_view component) {
  // With several host spellings possible, one stat() could not prove the name absent, so the
  // answer stays empty.
  if (!hasOneHostSpelling(component)) return ExactAnswer{};
  auto kind = kindOf(join(directory, component));
  if (!kind.ok()) return kind.cause();
  ExactAnswer answer{true, true, std::nullopt};
  if (kind.value() != EntryKind::Missing) answer.found = Exact{std::string(component), kind.value()};
  return answer;
}

}  // namespace tiercopy::platform::posix
