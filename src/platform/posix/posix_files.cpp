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
  // A working directory the system cannot name (deleted under the run) lies on no drive.
  if (path.empty() || path.front() != '/') return std::nullopt;
  if (root == "/") return path.substr(1);
  if (path == root) return std::string();
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/') {
    return path.substr(root.size() + 1);
  }
  return std::nullopt;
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

// A missing entry on the way, which a look-up by the rules may still find.
bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

char upperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Calls each(name, type) for the entries of a host directory but . and ..,
// reading it in one pass with a buffer on the stack; a cause when it cannot
// be opened. A failing read ends the listing, as the end of it would. Names
// come as C strings: most are passed over on their first byte.
template <class Each>
std::optional<Cause> listDirectory(const std::string& directory, Each&& each) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return causeOf(errno, directory);
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      each(name, entry->d_type);
    }
  }
  ::close(fd);
  return std::nullopt;
}

// Whether a listed entry is of the kind wanted; links and unknown types are
// asked for what they lead to.
bool listedAs(const std::string& path, unsigned char type, unsigned char wanted, mode_t mode) {
  if (type == wanted) return true;
  if (type != DT_LNK && type != DT_UNKNOWN) return false;
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == mode;
}

// The host path of a name in a host directory.
std::string joinHost(const std::string& directory, std::string_view name) {
  const std::size_t base = directory == "/" ? 0 : directory.size();
  std::string path;
  path.reserve(base + 1 + name.size());
  path.append(directory, 0, base).append(1, '/').append(name);
  return path;
}

// The same for the rest of a DOS name, spelt as it is, its backslashes slashes.
std::string joinDosRest(const std::string& directory, std::string_view rest) {
  std::string path = joinHost(directory, rest);
  std::replace(path.end() - static_cast<std::ptrdiff_t>(rest.size()), path.end(), '\\', '/');
  return path;
}

int openHost(const std::string& path, int flags, int& error) {
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) error = errno;
  return fd;
}

bool lstatHost(const std::string& path, struct stat& info, int& error) {
  if (::lstat(path.c_str(), &info) == 0) return true;
  error = errno;
  return false;
}

}  // namespace

PosixFiles::PosixFiles(std::map<char, std::string> drives, std::string workingDirectory, bool isCanonical)
    : drives_(std::move(drives)),
      workingDirectory_(isCanonical ? std::move(workingDirectory) : canonical(workingDirectory)) {}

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

const std::optional<std::vector<PosixFiles::WorkingLink>>& PosixFiles::workingLinks() {
  if (workingLinks_) return *workingLinks_;
  auto& links = workingLinks_.emplace();
  const auto drive = currentDrive();
  if (!drive) return links;
  const auto& root = driveRoot(*drive);
  auto rest = below(*root, workingDirectory_);
  if (!rest) return links;
  std::vector<WorkingLink> chain;
  std::string dos{*drive, ':'};
  std::string host = *root;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find('/', start);
    if (end == std::string::npos) end = rest->size();
    const std::string_view name = std::string_view(*rest).substr(start, end - start);
    auto form = shapeComponent(name);
    if (!form) return links;
    dos += '\\';
    dos += *form;
    host = joinHost(host, name);
    chain.push_back({dos, host, *form == name});
    start = end + 1;
  }
  links = std::move(chain);
  return links;
}

std::optional<std::string> PosixFiles::currentDirectory(char drive) {
  if (!driveRoot(drive)) return std::nullopt;
  if (currentDrive() != drive) return std::string();
  const auto& links = workingLinks();
  if (!links) return std::nullopt;
  if (links->empty()) return std::string();
  return links->back().dos.substr(3);
}

const std::string* PosixFiles::workingSpelling(const std::string& parent, std::string_view dosPrefix) {
  const auto& links = workingLinks();
  if (!links) return nullptr;
  for (std::size_t i = 0; i < links->size(); ++i) {
    const WorkingLink& link = (*links)[i];
    if (link.dos != dosPrefix) continue;
    const std::string& expected = i == 0 ? *driveRoot(dosPrefix[0]) : (*links)[i - 1].host;
    return link.spelledAsDos && parent == expected ? &link.host : nullptr;
  }
  return nullptr;
}

Result<std::optional<PosixFiles::Entry>> PosixFiles::findEntry(const std::string& directory,
                                                               std::string_view component) {
  std::optional<Entry> exact;
  std::optional<Entry> best;
  auto cause = listDirectory(directory, [&](const char* entryName, unsigned char type) {
    // The exact name and any name of that DOS form begin with its first byte, in either case.
    if (upperByte(entryName[0]) != component.front()) return;
    const std::string_view name(entryName);
    if (name == component) {
      exact = Entry{std::string(name), type};
    } else if (!exact && hasDosForm(name, component) && (!best || name < best->name)) {
      best = Entry{std::string(name), type};
    }
  });
  // A directory that cannot be read keeps its cause: no handle left is not a missing path.
  if (cause) return *cause;
  return exact ? exact : best;
}

std::pair<std::size_t, const std::string*> PosixFiles::knownPrefix(std::string_view directory) {
  for (std::size_t cut = directory.size(); cut > 2; cut = directory.rfind('\\', cut - 1)) {
    if (auto known = directories_.find(directory.substr(0, cut)); known != directories_.end()) {
      return {cut, &known->second};
    }
  }
  return {2, nullptr};
}

Result<std::string> PosixFiles::childDirectory(const std::string& parent, std::string_view dosPrefix,
                                               std::string_view component) {
  if (const std::string* spelt = workingSpelling(parent, dosPrefix)) return *spelt;
  if (hasOneHostSpelling(component)) {
    std::string host = joinHost(parent, component);
    struct stat info{};
    if (::stat(host.c_str(), &info) != 0) {
      const int error = errno;
      return isMissing(error) || error == ELOOP || error == EACCES ? Cause::PathNotFound : causeOf(error);
    }
    if (!S_ISDIR(info.st_mode)) return Cause::PathNotFound;
    return host;
  }
  auto found = findEntry(parent, component);
  if (!found.ok()) return found.cause();
  if (!found.value()) return Cause::PathNotFound;
  std::string host = joinHost(parent, found.value()->name);
  if (!listedAs(host, found.value()->type, DT_DIR, S_IFDIR)) return Cause::PathNotFound;
  return host;
}

Result<const std::string*> PosixFiles::hostDirectory(std::string_view directory) {
  const auto& root = driveRoot(directory[0]);
  if (!root) return Cause::PathNotFound;
  auto [start, host] = knownPrefix(directory);
  if (host == nullptr) host = &*root;
  while (start < directory.size()) {
    std::size_t end = directory.find('\\', start + 1);
    if (end == std::string_view::npos) end = directory.size();
    const std::string_view component = directory.substr(start + 1, end - start - 1);
    if (component.empty()) return Cause::PathNotFound;
    auto child = childDirectory(*host, directory.substr(0, end), component);
    if (!child.ok()) return child.cause();
    host = &directories_.emplace(directory.substr(0, end), child.value()).first->second;
    start = end;
  }
  return host;
}

Result<PosixFiles::Target> PosixFiles::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const std::string_view dos(path);
  const std::size_t split = dos.rfind('\\');
  auto found = hostDirectory(dos.substr(0, split));
  if (!found.ok()) return found.cause();
  const std::string& directory = *found.value();
  const std::string_view last = dos.substr(split + 1);
  if (last.empty()) return Target{directory, directory.size(), true};  // the directory itself
  if (hasOneHostSpelling(last)) return Target{joinHost(directory, last), directory.size(), true};
  auto entry = findEntry(directory, last);
  if (!entry.ok()) return entry.cause();
  const std::string_view name = entry.value() ? std::string_view(entry.value()->name) : last;
  return Target{joinHost(directory, name), directory.size(), true};
}

Result<PosixFiles::Target> PosixFiles::locate(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const std::string_view dos(path);
  const std::size_t split = dos.rfind('\\');
  const std::string_view directory = dos.substr(0, split);
  // The directories along the working directory are looked up by the rules:
  // their host names are seldom their DOS forms, so their exact spelling
  // would only fail first.
  std::size_t settled = knownPrefix(directory).first;
  if (const auto& links = workingLinks()) {
    for (const auto& link : *links) {
      const std::size_t size = link.dos.size();
      if (directory.substr(0, size) != link.dos || (directory.size() > size && directory[size] != '\\')) break;
      settled = std::max(settled, size);
    }
  }
  const std::string_view rest = dos.substr(settled + 1);
  if (rest.empty() || rest.back() == '\\' || rest.find("\\\\") != std::string_view::npos) return resolve(path);
  auto base = hostDirectory(directory.substr(0, settled));
  if (!base.ok()) return base.cause();
  Target target{joinDosRest(*base.value(), rest), 0, false};
  target.parentEnd = target.host.rfind('/');
  target.checked = rest.find('\\') == std::string_view::npos && hasOneHostSpelling(rest);
  return target;
}

Result<Opened> PosixFiles::open(const std::string& path, Access access, Sharing, Disposition disposition) {
  found_.reset();
  auto located = locate(path);
  if (!located.ok()) return located.cause();
  const Target* target = &located.value();
  const bool create = disposition == Disposition::OpenOrCreate;
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // Never O_TRUNC: an output channel cuts the file only at its first block.
  // A last component with one host spelling is created where it is spelt:
  // when its directories are not all there, nothing is created.
  const bool lastHasOneSpelling = hasOneHostSpelling(std::string_view(path).substr(path.rfind('\\') + 1));
  int error = 0;
  int fd = openHost(target->host, flags | (create && lastHasOneSpelling ? O_CREAT : 0), error);
  std::optional<Result<Target>> resolved;
  if (fd < 0 && !target->checked && isMissing(error)) {
    resolved = resolve(path);
    if (!resolved->ok()) return resolved->cause();
    const bool another = resolved->value().host != target->host;
    target = &resolved->value();
    if (another || (create && !lastHasOneSpelling)) fd = openHost(target->host, flags | (create ? O_CREAT : 0), error);
  }
  if (fd < 0) {
    if (error == ENOSPC && create) return Cause::DirectoryFull;
    return causeOf(error, target->parent());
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
  found_.reset();
  if (::close(static_cast<int>(handle)) != 0 && errno != EINTR) return causeOf(errno);
  return std::nullopt;
}

Result<std::size_t> PosixFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) {
  found_.reset();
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
  // Only regular files are opened: a short read is the end of the file.
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return causeOf(errno);
  }
}

WriteOutcome PosixFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  found_.reset();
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
  found_.reset();
  if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(length)) != 0) return causeOf(errno);
  return std::nullopt;
}

Result<std::uint32_t> PosixFiles::size(Handle handle) {
  found_.reset();
  struct stat info{};
  if (::fstat(static_cast<int>(handle), &info) != 0) return causeOf(errno);
  return static_cast<std::uint32_t>(info.st_size);
}

Result<bool> PosixFiles::statEntry(const std::string& path, Target& target, struct stat& info) {
  int error = 0;
  if (lstatHost(target.host, info, error)) return true;
  if (!isMissing(error)) return causeOf(error, target.parent());
  if (target.checked) return false;
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  const bool another = resolved.value().host != target.host;
  target = resolved.value();
  if (!another) return false;
  if (lstatHost(target.host, info, error)) return true;
  if (!isMissing(error)) return causeOf(error, target.parent());
  return false;
}

std::optional<Cause> PosixFiles::remove(const std::string& path) {
  const std::optional<Found> found = std::move(found_);
  found_.reset();
  auto located = locate(path);
  if (!located.ok()) return located.cause();
  Target target = std::move(located.value());
  bool directory = false;
  bool readOnly = false;
  if (found && found->host == target.host) {
    readOnly = found->readOnly;  // a file the search found: no directory
  } else {
    struct stat info{};
    auto present = statEntry(path, target, info);
    if (!present.ok()) return present.cause();
    if (!present.value()) return causeOf(ENOENT, target.parent());
    directory = S_ISDIR(info.st_mode);
    readOnly = S_ISREG(info.st_mode) && isReadOnly(info);
  }
  if (directory || readOnly) return Cause::AccessDenied;
  if (::unlink(target.host.c_str()) != 0) return causeOf(errno, target.parent());
  return std::nullopt;
}

Result<std::vector<std::string>> PosixFiles::findFiles(const std::string& directory,
                                                      const std::string& pattern) {
  found_.reset();
  std::string_view dosDirectory(directory);
  if (dosDirectory.size() == 3) dosDirectory.remove_suffix(1);  // the root, "C:\"
  if (!hasWildcard(pattern) && hasOneHostSpelling(pattern)) {
    // Only the exact name can match: asked for, not searched.
    std::string path;
    path.reserve(dosDirectory.size() + 1 + pattern.size());
    path.append(dosDirectory).append(1, '\\').append(pattern);
    auto located = locate(path);
    if (!located.ok()) return located.cause();
    Target target = std::move(located.value());
    struct stat info{};
    auto present = statEntry(path, target, info);
    if (!present.ok()) return present.cause();
    if (!present.value()) return std::vector<std::string>();
    bool regular = S_ISREG(info.st_mode);
    if (S_ISLNK(info.st_mode)) {
      struct stat led{};
      regular = ::stat(target.host.c_str(), &led) == 0 && S_ISREG(led.st_mode);
    }
    if (!regular) return std::vector<std::string>();
    found_ = Found{std::move(target.host), S_ISREG(info.st_mode) && isReadOnly(info)};
    return std::vector<std::string>{pattern};
  }
  auto found = hostDirectory(dosDirectory);
  if (!found.ok()) return found.cause();
  const std::string& host = *found.value();
  const bool wildcards = hasWildcard(pattern);
  std::vector<std::pair<std::string, std::string>> matches;  // host name, DOS form
  char form[kMaxShapedLength];
  const bool fixedStart = !pattern.empty() && pattern.front() != '*' && pattern.front() != '?';
  auto cause = listDirectory(host, [&](const char* entryName, unsigned char type) {
    if (fixedStart && upperByte(entryName[0]) != pattern.front()) return;
    const std::string_view name(entryName);
    // Without wildcards only names of that DOS form match.
    if (!wildcards && !hasDosForm(name, pattern)) return;
    const std::size_t length = shapeComponentInto(name, form);
    if (length == 0) return;
    const std::string_view dosName(form, length);
    if (wildcards && !matchesPattern(dosName, pattern)) return;
    if (!listedAs(joinHost(host, name), type, DT_REG, S_IFREG)) return;
    matches.emplace_back(name, dosName);
  });
  if (cause) return *cause;
  // Only the matches are put in order.
  std::sort(matches.begin(), matches.end());
  std::vector<std::string> names;
  names.reserve(matches.size());
  for (auto& [name, dosForm] : matches) names.push_back(std::move(dosForm));
  return names;
}

Result<FileFacts> PosixFiles::describe(const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  FileFacts facts;
  facts.hostPath = resolved.value().host;
  facts.privileged = ::geteuid() == 0;
  const std::string parent = resolved.value().parent();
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
