#include "platform/posix/posix_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

// For calls on an open handle, where a missing file cannot be the cause.
Cause causeOf(int error) { return causeOf(error, "/"); }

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

Result<std::optional<std::string>> PosixFiles::findEntry(const std::string& directory,
                                                         const std::string& component) {
  std::string exact = joinHost(directory, component);
  struct stat info{};
  if (::lstat(exact.c_str(), &info) == 0) return std::optional<std::string>(component);
  DIR* dir = ::opendir(directory.c_str());
  // A directory that cannot be read keeps its cause: no handle left is not a missing path.
  if (dir == nullptr) return causeOf(errno, directory);
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (hasDosForm(name, component) && (!best || name < *best)) best = std::string(name);
  }
  ::closedir(dir);
  return best;
}

PosixFiles::PosixFiles(std::map<char, std::string> drives, std::string workingDirectory)
    : drives_(std::move(drives)), workingDirectory_(canonical(workingDirectory)) {}

std::map<char, std::string> PosixFiles::drivesFromEnvironment() {
  constexpr std::string_view kPrefix = "TIERCOPY_DRIVE_";
  std::map<char, std::string> drives;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    if (variable.size() < kPrefix.size() + 2 || variable.substr(0, kPrefix.size()) != kPrefix) continue;
    char letter = variable[kPrefix.size()];
    if (letter < 'A' || letter > 'Z' || variable[kPrefix.size() + 1] != '=') continue;
    drives[letter] = std::string(variable.substr(kPrefix.size() + 2));
  }
  return drives;
}

const std::optional<std::string>& PosixFiles::driveRoot(char drive) {
  if (auto known = roots_.find(drive); known != roots_.end()) return known->second;
  std::optional<std::string> root;
  if (drives_.empty()) {
    if (drive == 'C') root = "/";
  } else if (auto it = drives_.find(drive);
             it != drives_.end() && !it->second.empty() && isDirectory(it->second)) {
    root = canonical(it->second);
  }
  return roots_[drive] = std::move(root);
}

std::optional<char> PosixFiles::currentDrive() {
  if (currentDrive_) return *currentDrive_;
  std::optional<char> best;
  std::size_t bestDepth = 0;
  std::string letters = drives_.empty() ? "C" : "";
  for (const auto& [letter, path] : drives_) letters += letter;
  for (char letter : letters) {
    const auto& root = driveRoot(letter);
    if (!root || !below(*root, workingDirectory_)) continue;
    if (!best || root->size() > bestDepth) {
      best = letter;
      bestDepth = root->size();
    }
  }
  currentDrive_ = best;
  return best;
}

std::optional<std::string> PosixFiles::currentDirectory(char drive) {
  if (auto known = currentDirectories_.find(drive); known != currentDirectories_.end()) return known->second;
  auto& answer = currentDirectories_[drive];
  const auto& root = driveRoot(drive);
  if (!root) return answer = std::nullopt;
  if (currentDrive() != drive) return answer = std::string();
  auto rest = below(*root, workingDirectory_);
  if (!rest) return answer = std::nullopt;
  std::string dos;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find('/', start);
    if (end == std::string::npos) end = rest->size();
    auto form = shapeComponent(std::string_view(*rest).substr(start, end - start));
    if (!form) return answer = std::nullopt;
    if (!dos.empty()) dos += '\\';
    dos += *form;
    start = end + 1;
  }
  return answer = dos;
}

Result<PosixFiles::Resolved> PosixFiles::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const auto& root = driveRoot(path[0]);
  if (!root) return Cause::PathNotFound;
  std::string host = *root;
  std::string parent = host;
  std::size_t start = 3;
  // The directory part is usually known already, from an earlier name.
  if (auto split = path.rfind('\\'); split > 2) {
    if (auto known = directories_.find(std::string_view(path).substr(0, split)); known != directories_.end()) {
      host = known->second;
      start = split + 1;
    }
  }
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
    if (!last) {
      if (auto known = directories_.find(std::string_view(path).substr(0, end)); known != directories_.end()) {
        host = known->second;
        start = end + 1;
        continue;
      }
    }
    auto found = findEntry(host, component);
    if (!found.ok()) return found.cause();
    const auto& entry = found.value();
    if (!entry && !last) return Cause::PathNotFound;
    host = joinHost(host, entry ? *entry : component);
    if (!last) {
      if (!isDirectory(host)) return Cause::PathNotFound;
      directories_[path.substr(0, end)] = host;
    }
    start = end + 1;
  }
  return Resolved{host, parent};
}

Result<Opened> PosixFiles::open(const std::string& path, Access access, Sharing, Disposition disposition) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // Never O_TRUNC: an output channel cuts the file only at its first block.
  if (disposition == Disposition::OpenOrCreate) flags |= O_CREAT;
  int fd = ::open(resolved.value().hostPath.c_str(), flags, 0666);
  if (fd < 0) {
    if (errno == ENOSPC && disposition == Disposition::OpenOrCreate) return Cause::DirectoryFull;
    return causeOf(errno, resolved.value().parent);
  }
  struct stat info{};
  bool refused = ::fstat(fd, &info) != 0;
  if (!refused && !S_ISREG(info.st_mode)) refused = true;
  if (!refused && access != Access::Read && isReadOnly(info)) refused = true;
  if (refused) {
    ::close(fd);
    return Cause::AccessDenied;
  }
  // O_NONBLOCK kept a FIFO from hanging the open; on a regular file it changes nothing.
  return Opened{fd, static_cast<std::uint32_t>(info.st_size)};
}

std::optional<Cause> PosixFiles::close(Handle handle) {
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return causeOf(errno);
  return std::nullopt;
}

Result<std::size_t> PosixFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) {
  const int fd = static_cast<int>(handle);
  if (respectLocks && count > 0) {
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(count);
    lock.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) return Cause::LockViolation;
  }
  std::size_t total = 0;
  while (total < count) {
    ssize_t got = ::pread(fd, buffer + total, count - total, static_cast<off_t>(offset) + static_cast<off_t>(total));
    if (got < 0) {
      if (errno == EINTR) continue;
      return causeOf(errno);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

WriteOutcome PosixFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  const int fd = static_cast<int>(handle);
  WriteOutcome outcome;
  while (outcome.written < count) {
    ssize_t put = ::pwrite(fd, bytes + outcome.written, count - outcome.written,
                           static_cast<off_t>(offset) + static_cast<off_t>(outcome.written));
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

std::optional<Cause> PosixFiles::truncate(Handle handle, std::uint32_t length) {
  if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) != 0) return causeOf(errno);
  return std::nullopt;
}

Result<std::uint32_t> PosixFiles::size(Handle handle) {
  struct stat info{};
  if (::fstat(static_cast<int>(handle), &info) != 0) return causeOf(errno);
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

Result<std::vector<std::string>> PosixFiles::findFiles(const std::string& directory,
                                                      const std::string& pattern) {
  std::string dosPath = directory.size() == 3 ? directory : directory + "\\";
  auto resolved = resolve(dosPath);
  if (!resolved.ok()) return resolved.cause();
  std::string host = resolved.value().hostPath;
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return causeOf(errno, host);
  std::vector<std::pair<std::string, std::string>> found;  // host name, DOS form
  while (dirent* entry = ::readdir(dir)) {
    auto form = shapeComponent(entry->d_name);
    if (!form || !matchesPattern(*form, pattern)) continue;
    if (entry->d_type != DT_REG) {
      struct stat info{};
      if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
      if (::stat(joinHost(host, entry->d_name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    }
    found.emplace_back(entry->d_name, std::move(*form));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [name, form] : found) names.push_back(std::move(form));
  return names;
}

Result<FileFacts> PosixFiles::describe(const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  FileFacts facts;
  facts.hostPath = resolved.value().hostPath;
  facts.privileged = ::geteuid() == 0;
  const std::string& parent = resolved.value().parent;
  struct stat info{};
  if (::stat(facts.hostPath.c_str(), &info) != 0) {
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) facts.creating = causeOf(errno, parent);
    return facts;
  }
  facts.exists = true;
  facts.regular = S_ISREG(info.st_mode);
  facts.directory = S_ISDIR(info.st_mode);
  facts.readOnly = facts.regular && isReadOnly(info);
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
