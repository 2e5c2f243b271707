#include "platform/posix/posix_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_name.hpp"

namespace tiercopy::platform::posix {

namespace {

bool isDirectory(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isReadOnly(const struct stat& info) { return (info.st_mode & 0222) == 0; }

std::string canonical(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return path;
  return buffer;
}

// The part of path below root, or nothing when root does not hold it.
std::optional<std::string> below(const std::string& root, const std::string& path) {
  if (root == "/") return path.substr(1);
  if (path == root) return std::string();
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/') {
    return path.substr(root.size() + 1);
  }
  return std::nullopt;
}

std::string joinHost(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

Cause causeOf(int error, const std::string& parent) {
  switch (error) {
    case ENOENT: return isDirectory(parent) ? Cause::FileNotFound : Cause::PathNotFound;
    case ENOTDIR:
    case ELOOP: return Cause::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return Cause::AccessDenied;
    case EROFS: return Cause::WriteProtected;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return Cause::SharingViolation;
    case EMFILE:
    case ENFILE: return Cause::NoHandles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::DiskFull;
    default: return Cause::GeneralFailure;
  }
}

Cause causeOf(int error) {
  switch (error) {
    case EIO: return Cause::GeneralFailure;
    default: return causeOf(error, "/");
  }
}

// The host entry of dir that a DOS component names: the exact host name
// first, else the first in byte order whose DOS form equals it.
std::optional<std::string> findEntry(const std::string& directory, const std::string& component) {
  std::string exact = joinHost(directory, component);
  struct stat info{};
  if (::lstat(exact.c_str(), &info) == 0) return component;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    auto form = shapeComponent(name);
    if (form && *form == component && (!best || name < *best)) best = name;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

PosixFiles::PosixFiles(std::map<char, std::string> drives, std::string workingDirectory)
    : drives_(std::move(drives)), workingDirectory_(canonical(workingDirectory)) {}

std::map<char, std::string> PosixFiles::drivesFromEnvironment() {
  std::map<char, std::string> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string variable = std::string("TIERCOPY_DRIVE_") + letter;
    if (const char* value = std::getenv(variable.c_str())) drives[letter] = value;
  }
  return drives;
}

std::optional<std::string> PosixFiles::driveRoot(char drive) {
  if (drives_.empty()) {
    if (drive == 'C') return std::string("/");
    return std::nullopt;
  }
  auto it = drives_.find(drive);
  if (it == drives_.end() || it->second.empty() || !isDirectory(it->second)) return std::nullopt;
  return canonical(it->second);
}

std::optional<char> PosixFiles::currentDrive() {
  std::optional<char> best;
  std::size_t bestDepth = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = driveRoot(letter);
    if (!root || !below(*root, workingDirectory_)) continue;
    if (!best || root->size() > bestDepth) {
      best = letter;
      bestDepth = root->size();
    }
  }
  return best;
}

std::optional<std::string> PosixFiles::currentDirectory(char drive) {
  auto root = driveRoot(drive);
  if (!root) return std::nullopt;
  if (currentDrive() != drive) return std::string();
  auto rest = below(*root, workingDirectory_);
  if (!rest) return std::nullopt;
  std::string dos;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find('/', start);
    if (end == std::string::npos) end = rest->size();
    auto form = shapeComponent(std::string_view(*rest).substr(start, end - start));
    if (!form) return std::nullopt;
    if (!dos.empty()) dos += '\\';
    dos += *form;
    start = end + 1;
  }
  return dos;
}

Result<PosixFiles::Resolved> PosixFiles::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  auto root = driveRoot(path[0]);
  if (!root) return Cause::PathNotFound;
  std::string host = *root;
  std::string parent = host;
  std::size_t start = 3;
  while (start <= path.size()) {
    auto end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    const bool last = end == path.size();
    if (component.empty()) {
      if (!last) return Cause::PathNotFound;
      break;
    }
    parent = host;
    auto entry = findEntry(host, component);
    if (!entry && !last) return Cause::PathNotFound;
    host = joinHost(host, entry ? *entry : component);
    if (!last && !isDirectory(host)) return Cause::PathNotFound;
    start = end + 1;
  }
  return Resolved{host, parent};
}

Result<Handle> PosixFiles::open(const std::string& path, Access access, Sharing) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  int fd = ::open(resolved.value().hostPath.c_str(), flags);
  if (fd < 0) return causeOf(errno, resolved.value().parent);
  struct stat info{};
  Cause refusal = Cause::AccessDenied;
  bool refused = ::fstat(fd, &info) != 0;
  if (!refused && !S_ISREG(info.st_mode)) refused = true;
  if (!refused && access != Access::Read && isReadOnly(info)) refused = true;
  if (refused) {
    ::close(fd);
    return refusal;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Result<Handle> PosixFiles::create(const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  int fd = ::open(resolved.value().hostPath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC | O_NOCTTY,
                  0666);
  if (fd < 0) {
    if (errno == ENOSPC) return Cause::DirectoryFull;
    return causeOf(errno, resolved.value().parent);
  }
  return fd;
}

std::optional<Cause> PosixFiles::close(Handle handle) {
  if (::close(handle) != 0 && errno != EINTR) return causeOf(errno);
  return std::nullopt;
}

Result<std::size_t> PosixFiles::read(Handle handle, std::uint8_t* buffer, std::size_t count,
                                     bool respectLocks) {
  if (respectLocks && count > 0) {
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_CUR;
    lock.l_start = 0;
    lock.l_len = static_cast<off_t>(count);
    lock.l_pid = 0;
    if (::fcntl(handle, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) {
      return Cause::LockViolation;
    }
  }
  std::size_t total = 0;
  while (total < count) {
    ssize_t got = ::read(handle, buffer + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return causeOf(errno);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

WriteOutcome PosixFiles::write(Handle handle, const std::uint8_t* bytes, std::size_t count) {
  WriteOutcome outcome;
  while (outcome.written < count) {
    ssize_t put = ::write(handle, bytes + outcome.written, count - outcome.written);
    if (put < 0) {
      if (errno == EINTR) continue;
      outcome.cause = causeOf(errno);
      break;
    }
    if (put == 0) {
      outcome.cause = Cause::DiskFull;
      break;
    }
    outcome.written += static_cast<std::size_t>(put);
  }
  return outcome;
}

std::optional<Cause> PosixFiles::truncate(Handle handle) {
  off_t position = ::lseek(handle, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(handle, position) != 0) return causeOf(errno);
  return std::nullopt;
}

Result<std::uint32_t> PosixFiles::seek(Handle handle, std::int64_t offset, Whence whence) {
  int how = whence == Whence::Start ? SEEK_SET : whence == Whence::Current ? SEEK_CUR : SEEK_END;
  off_t position = ::lseek(handle, static_cast<off_t>(offset), how);
  if (position < 0) return causeOf(errno);
  return static_cast<std::uint32_t>(position);
}

Result<std::uint32_t> PosixFiles::size(Handle handle) {
  struct stat info{};
  if (::fstat(handle, &info) != 0) return causeOf(errno);
  return static_cast<std::uint32_t>(info.st_size);
}

std::optional<Cause> PosixFiles::remove(const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  const std::string& host = resolved.value().hostPath;
  struct stat info{};
  if (::lstat(host.c_str(), &info) != 0) return causeOf(errno, resolved.value().parent);
  if (S_ISDIR(info.st_mode)) return Cause::AccessDenied;
  if (S_ISREG(info.st_mode) && isReadOnly(info)) return Cause::AccessDenied;
  if (::unlink(host.c_str()) != 0) return causeOf(errno, resolved.value().parent);
  return std::nullopt;
}

Result<std::vector<std::string>> PosixFiles::listFiles(const std::string& directory) {
  std::string dosPath = directory.size() == 3 ? directory : directory + "\\";
  auto resolved = resolve(dosPath);
  if (!resolved.ok()) return resolved.cause();
  std::string host = resolved.value().hostPath;
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return causeOf(errno, host);
  std::vector<std::string> hostNames;
  while (dirent* entry = ::readdir(dir)) hostNames.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::string> names;
  for (const auto& name : hostNames) {
    auto form = shapeComponent(name);
    if (!form) continue;
    struct stat info{};
    if (::stat(joinHost(host, name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(*form);
  }
  return names;
}

}  // namespace tiercopy::platform::posix
