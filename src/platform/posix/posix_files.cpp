#include "platform/posix/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/blank_padding.hpp"
#include "platform/dos_name.hpp"
#include "platform/posix/errno_cause.hpp"

namespace tiercopy::platform::posix {

namespace {

bool isReadOnly(const struct stat& info) { return (info.st_mode & 0222) == 0; }

// error is written only on failure and keeps an older value after a success, so callers must test
// the descriptor first.
int openHost(const std::string& path, int flags, int& error) {
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) error = errno;
  return fd;
}

}  // namespace

Result<Opened> PosixFiles::open(const std::string& path, Access access, Sharing sharing, Disposition disposition) {
  auto located = names_.locate(path);
  if (!located.ok()) return located.cause();
  // Points into located or, after the look-up below, into resolved; both are declared at function
  // level so that the pointer stays good to the end.
  const PosixNames::Target* target = &located.value();
  const bool create = disposition != Disposition::OpenExisting;
  const bool replace = disposition == Disposition::Replace;
  // A link at the last component is never opened as such: see reachThroughLink.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // With O_EXCL an existing file is not opened but reported as EEXIST, which sends a replace to
  // replaceFile.
  const int createFlags = O_CREAT | (replace ? O_EXCL : 0);
  // Never O_TRUNC: an output channel cuts the file only at its first block.
  // A last component with one host spelling is created where it is spelt:
  // when its directories are not all there, nothing is created.
  std::string scratch;
  // For "C:\A\B.TXT" the last backslash is at 4 and the tail is "B.TXT". A tail with several host
  // spellings gets no create flags on the first try, or a second file could appear beside one that
  // differs only in spelling.
  const bool lastHasOneSpelling = hasOneHostSpelling(unpadded(std::string_view(path).substr(path.rfind('\\') + 1), scratch));
  int error = 0;
  bool fresh = create && lastHasOneSpelling;  // opened with the create flags
  int fd = openHost(target->host, flags | (fresh ? createFlags : 0), error);
  std::optional<Result<PosixNames::Target>> resolved;
  // A checked target is final: the look-up could give no other host path, so the miss stands.
  if (fd < 0 && !target->checked && isMissing(error)) {
    resolved = names_.resolve(path);
    if (!resolved->ok()) return resolved->cause();
    const bool another = resolved->value().host != target->host;
    target = &resolved->value();
    // The same host path would only be missing again, unless the first try had no create flags and
    // this one has them.
    if (another || (create && !lastHasOneSpelling)) {
      fresh = create;
      fd = openHost(target->host, flags | (create ? createFlags : 0), error);
    }
  }
  // Two ways to learn that the file to replace exists: it opened without the create flags, or the
  // exclusive create met it.
  if (replace && (fd >= 0 ? !fresh : error == EEXIST)) {
    if (fd >= 0) ::close(fd);
    return replaceFile(*target, flags | createFlags);
  }
  // O_NOFOLLOW reports a link at the last component as ELOOP. An exclusive create reports it as
  // EEXIST instead and has already gone to replaceFile, which refuses links.
  if (fd < 0 && error == ELOOP) return reachThroughLink(*target, flags, access, sharing, create);
  if (fd < 0) {
    // Creating an entry found no room, before any data was written; causeOf would call this
    // DiskFull.
    if (error == ENOSPC && create) return Cause::DirectoryFull;
    return causeOf(error, target->parent());
  }
  return checkedOpen(fd, access);
}

Result<Opened> PosixFiles::checkedOpen(int fd, Access access) {
  struct stat info{};
  // fstat asks about the descriptor, so the answer holds for the file that was opened even if its
  // name now leads elsewhere.
  bool refused = ::fstat(fd, &info) != 0;
  if (!refused && !S_ISREG(info.st_mode)) refused = true;
  // The mode bits are tested although the open succeeded, because root may open a file for writing
  // that has no write bit.
  if (!refused && access != Access::Read && isReadOnly(info)) refused = true;
  if (refused) {
    ::close(fd);
    return Cause::AccessDenied;
  }
  // O_NONBLOCK kept a FIFO from hanging the open; on a regular file it changes nothing.
  return Opened{fd, static_cast<std::uint32_t>(info.st_size)};
}

Result<Opened> PosixFiles::replaceFile(const PosixNames::Target& target, int flags) {
  struct stat info{};
  if (::lstat(target.host.c_str(), &info) != 0) return causeOf(errno, target.parent());
  // A link, a directory or a device is no file to delete; a read-only file refuses it.
  if (!S_ISREG(info.st_mode) || isReadOnly(info)) return Cause::AccessDenied;
  int error = 0;
  if (info.st_nlink == 1) {
    // The name's own file is opened in place, so that a template that names
    // it is read as the channel writes it.
    const int fd = openHost(target.host, flags & ~(O_CREAT | O_EXCL), error);
    if (fd < 0) return causeOf(error, target.parent());
    if (::fstat(fd, &info) == 0 && info.st_nlink == 1) return checkedOpen(fd, Access::Write);
    ::close(fd);  // given another name since: made afresh after all
  }
  if (::unlink(target.host.c_str()) != 0) return causeOf(errno, target.parent());
  const int fd = openHost(target.host, flags, error);
  if (fd < 0) {
    if (error == ENOSPC) return Cause::DirectoryFull;
    return error == EEXIST ? Cause::AccessDenied : causeOf(error, target.parent());
  }
  return checkedOpen(fd, Access::Write);
}

Result<Opened> PosixFiles::reachThroughLink(const PosixNames::Target& target, int flags, Access access,
                                            Sharing sharing, bool create) {
  struct stat info{};
  // Too many links on the way, not at the end: a path that leads nowhere.
  if (::lstat(target.host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return causeOf(ELOOP);
  if (opensToWrite(access, sharing)) return Cause::AccessDenied;
  char real[PATH_MAX];
  if (::realpath(target.host.c_str(), real) == nullptr) {
    // Nothing is created at the end of a link.
    return create ? Cause::AccessDenied : causeOf(errno, target.parent());
  }
  // A DOS program reaches only the files of its drives.
  if (!linksLeaveTheDrives_ && !names_.drives().holds(real)) return Cause::AccessDenied;
  int error = 0;
  const int fd = openHost(real, flags & ~(O_CREAT | O_EXCL), error);
  if (fd < 0) return error == ELOOP ? Cause::AccessDenied : causeOf(error, target.parent());
  return checkedOpen(fd, access);
}

Result<void> PosixFiles::close(Handle handle) {
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return causeOf(errno);
  return {};
}

Result<std::size_t> PosixFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) {
  const int fd = static_cast<int>(handle);
  // A length of 0 would mean everything up to the end of the file, so an empty read asks nothing.
  // An offset of 512 and a count of 128 ask about bytes 512 to 639. Asking for a write lock meets
  // shared locks as well as exclusive ones, and the F_OFD commands require l_pid to be 0.
  if (respectLocks && count > 0) {
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(count);
    lock.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) return Cause::LockViolation;
  }
  // Only regular files are opened: a short read is the end of the file.
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return causeOf(errno);
  }
}

WriteOutcome PosixFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  const int fd = static_cast<int>(handle);
  WriteOutcome outcome;
  // written is the place in both the buffer and the file: when 1000 of 4096 bytes are taken, the
  // next call offers 3096 from offset + 1000. It keeps its count when a later call fails, so the
  // caller sees cause and progress together.
  while (outcome.written < count) {
    ssize_t put = ::pwrite(fd, bytes + outcome.written, count - outcome.written,
                           static_cast<off_t>(offset) + static_cast<off_t>(outcome.written));
    if (put < 0) {
      if (errno == EINTR) continue;
      outcome.cause = causeOf(errno);
      break;
    }
    // No progress and no errno: taken as a full disk, since going round again might never end.
    if (put == 0) {
      outcome.cause = Cause::DiskFull;
      break;
    }
    outcome.written += static_cast<std::size_t>(put);
  }
  return outcome;
}

Result<void> PosixFiles::truncate(Handle handle, std::uint32_t length) {
  if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) != 0) return causeOf(errno);
  return {};
}

Result<std::uint32_t> PosixFiles::size(Handle handle) {
  struct stat info{};
  if (::fstat(static_cast<int>(handle), &info) != 0) return causeOf(errno);
  return static_cast<std::uint32_t>(info.st_size);
}

Result<void> PosixFiles::remove(const std::string& path) {
  std::optional<Found> found = std::move(found_);
  found_.reset();
  auto located = names_.locate(path);
  if (!located.ok()) return located.cause();
  PosixNames::Target target = std::move(located.value());
  bool directory = false;
  bool readOnly = false;
  if (found && found->host == target.host) {
    readOnly = found->readOnly;  // a file the search found: no directory
  } else {
    struct stat info{};
    auto present = names_.statEntry(path, target, info);
    if (!present.ok()) return present.cause();
    if (!present.value()) return causeOf(ENOENT, target.parent());
    directory = S_ISDIR(info.st_mode);
    readOnly = S_ISREG(info.st_mode) && isReadOnly(info);
  }
  if (directory || readOnly) return Cause::AccessDenied;
  if (::unlink(target.host.c_str()) != 0) return causeOf(errno, target.parent());
  return {};
}

Result<std::vector<std::string>> PosixFiles::findFiles(const std::string& directory,
                                                      const std::string& pattern) {
  std::string_view dosDirectory(directory);
  // Left in place, that backslash would be doubled when the name is appended below.
  if (dosDirectory.size() == 3) dosDirectory.remove_suffix(1);  // the root, "C:\"
  if (!hasWildcard(pattern) && hasOneHostSpelling(pattern)) {
    // Only the exact name can match: asked for, not searched.
    std::string path;
    path.reserve(dosDirectory.size() + 1 + pattern.size());
    path.append(dosDirectory).append(1, '\\').append(pattern);
    auto located = names_.locate(path);
    if (!located.ok()) return located.cause();
    PosixNames::Target target = std::move(located.value());
    struct stat info{};
    auto present = names_.statEntry(path, target, info);
    if (!present.ok()) return present.cause();
    if (!present.value()) return std::vector<std::string>();
    bool regular = S_ISREG(info.st_mode);
    // A link is listed when it leads to a regular file, but the note keeps readOnly false for it,
    // to agree with what remove decides from lstat.
    if (S_ISLNK(info.st_mode)) {
      struct stat led{};
      regular = ::stat(target.host.c_str(), &led) == 0 && S_ISREG(led.st_mode);
    }
    if (!regular) return std::vector<std::string>();
    found_ = Found{std::move(target.host), S_ISREG(info.st_mode) && isReadOnly(info)};
    std::string scratch;
    // With one host spelling the name asked for is the name on disk, less its padding blanks.
    return std::vector<std::string>{std::string(unpadded(pattern, scratch))};
  }
  auto found = names_.resolver().hostDirectory(dosDirectory);
  if (!found.ok()) return found.cause();
  return names_.resolver().search(*found.value(), pattern);
}

}  // namespace tiercopy::platform::posix
