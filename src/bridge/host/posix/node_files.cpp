#include "bridge/host/posix/node_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "bridge/host/slash_paths.hpp"

namespace tiercopy::bridge::posix {

namespace {

std::string systemProblem(int error) { return std::strerror(error); }

}  // namespace

// No value means the directory could not be opened; an empty one gives an empty list.
std::optional<std::vector<std::string>> Files::list(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool Files::isDirectory(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to a directory counts as a directory here, unlike in facts.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Files::isExecutable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bridge::HostResult<> Files::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return systemProblem(errno);
}

bridge::HostResult<> Files::remove(const std::string& path) {
  struct stat info {};
  const bool directory = ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if ((directory ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0) return {};
  return systemProblem(errno);
}

namespace {
// Reads from the start of the file up to the limit. pread leaves the file offset alone, so reading
// a capture does not move the place where its run writes next.
std::string readFrom(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[8192];
  while (bytes.size() < limit) {
    // With a limit of 10000 and a longer file, full reads ask for 8192 bytes at offset 0, then
    // 1808 at offset 8192.
    ssize_t got = ::pread(fd, buffer, std::min(sizeof buffer, limit - bytes.size()),
                          static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}
}  // namespace

std::optional<std::string> Files::readStart(const std::string& path, std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes = readFrom(fd, limit);
  ::close(fd);
  return bytes;
}

std::string Files::readCapture(bridge::CaptureHandle handle, std::size_t limit) {
  return readFrom(handle, limit);
}

namespace {

// A new file that nothing stands in the place of: no link is followed, no
// other name of a file is written through.
int createFresh(const std::string& path, std::string& problem) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) problem = systemProblem(errno);
  return fd;
}

// A file of one name at `path` itself, no link followed; -1 and the problem
// for anything else.
int openPlain(const std::string& path, int flags, std::string& problem) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no other end. The type is then
  // judged on the descriptor, so the file checked is the file opened.
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = systemProblem(errno);
    return -1;
  }
  struct stat info {};
  // A link count of 2 means another name reaches the file, and 0 means its name is already gone;
  // both are refused.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    problem = "not a plain file";
    return -1;
  }
  return fd;
}

// 0 when taken, else the errno.
int lockWhole(int fd) {
  // LOCK_NB makes a lock held elsewhere return EWOULDBLOCK at once, which callers tell apart from
  // real errors.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bridge::HostResult<> writeAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return systemProblem(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return {};
}

}  // namespace

bridge::EntryFacts Files::facts(const std::string& path) {
  using Kind = bridge::EntryFacts::Kind;
  bridge::EntryFacts facts;
  struct stat info {};
  // An entry that cannot be looked at leaves the facts at their defaults.
  if (::lstat(path.c_str(), &info) != 0) return facts;
  if (S_ISREG(info.st_mode)) {
    facts.kind = Kind::File;
    facts.otherNames = info.st_nlink > 1;
    facts.readable = ::access(path.c_str(), R_OK) == 0;
  } else if (S_ISDIR(info.st_mode)) {
    facts.kind = Kind::Directory;
  } else if (S_ISLNK(info.st_mode)) {
    facts.kind = Kind::Link;
  } else {
    facts.kind = Kind::Special;
  }
  return facts;
}

bridge::HostResult<> Files::createFile(const std::string& path, std::string_view bytes) {
  std::string problem;
  int fd = createFresh(path, problem);
  if (fd < 0) return problem;
  auto written = writeAt(fd, bytes, 0);
  ::close(fd);
  return written;
}

// The capture file carries a whole-file lock on its open file description. A
// run gets that description as its standard output, so the lock lasts as
// long as the run, also past the bridge that started it.
bridge::CaptureOpen Files::createCapture(const std::string& path) {
  bridge::CaptureOpen result;
  int fd = createFresh(path, result.problem);
  if (fd < 0) return result;
  // The lock is taken before the handle is given out, so a run started on this capture holds it
  // from its first moment.
  if (int error = lockWhole(fd); error != 0) {
    ::close(fd);
    result.problem = systemProblem(error);
    return result;
  }
  result.state = bridge::CaptureOpen::State::Held;
  result.handle = fd;
  return result;
}

bridge::CaptureOpen Files::openEarlierCapture(const std::string& path) {
  bridge::CaptureOpen result;
  int fd = openPlain(path, O_RDONLY, result.problem);
  if (fd < 0) return result;
  if (int error = lockWhole(fd); error != 0) {
    ::close(fd);
    // Busy is a normal answer, with no problem text: another open description, such as that of a
    // living run, still has the lock.
    if (error == EWOULDBLOCK) {
      result.state = bridge::CaptureOpen::State::Busy;
    } else {
      result.problem = systemProblem(error);
    }
    return result;
  }
  result.state = bridge::CaptureOpen::State::Held;
  result.handle = fd;
  return result;
}

bridge::HostResult<> Files::appendCapture(bridge::CaptureHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(handle, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return systemProblem(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

// The lock file stays: removing it would let a second bridge lock a new file
// while the first still holds the old one.
bridge::NodeLock Files::lockNode(const std::string& path) {
  bridge::NodeLock result;
  int fd = openPlain(path, O_RDWR | O_CREAT, result.problem);
  if (fd < 0) return result;
  if (int error = lockWhole(fd); error != 0) {
    if (error == EWOULDBLOCK) {
      result.state = bridge::NodeLock::State::Others;
      result.holder = readFrom(fd, 64);
    } else {
      result.problem = systemProblem(error);
    }
    ::close(fd);
    return result;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0) {
    result.problem = systemProblem(errno);
    ::close(fd);
    return result;
  }
  if (auto checked = writeAt(fd, pid, 0); !checked.ok()) {
    result.problem = checked.error();
    ::close(fd);
    return result;
  }
  result.state = bridge::NodeLock::State::Ours;
  result.handle = fd;
  return result;
}

void Files::unlockNode(bridge::LockHandle handle) {
  if (handle >= 0) ::close(handle);
}

void Files::closeCapture(bridge::CaptureHandle handle) {
  // This closes the bridge's descriptor alone; a run that still has its copy keeps the capture
  // locked.
  if (handle >= 0) ::close(handle);
}

std::string Files::join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The base counts only for a relative path: "../b" on "/a/c" joins to "/a/c/../b" and cleans to
// "/a/b". An empty base stands for the current directory, or "/" if that cannot be read.
std::string Files::absolute(const std::string& path, const std::string& base) {
  std::string whole = path;
  if (whole.empty() || whole.front() != '/') {
    std::string from = base;
    if (from.empty()) {
      char cwd[PATH_MAX];
      from = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    }
    whole = join(from, path);
  }
  return cleanSlashPath(whole);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string Files::directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Files::within(const std::string& path, const std::string& folder) {
  // The root needs its own case: in "/a" the character after the folder text is 'a', not '/'.
  if (folder == "/") return true;
  // A folder is within itself, but "/ab" is not within "/a", because the next character must be
  // '/'.
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string Files::ownDirectory() {
  char buffer[PATH_MAX];
  // readlink writes no ending null, so the string below is built from the returned length.
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  return directoryOf(std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace tiercopy::bridge::posix
