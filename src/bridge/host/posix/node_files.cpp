#include "bridge/host/posix/node_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace tiercopy::bridge::posix {

namespace {

std::string systemProblem(int error) { return std::strerror(error); }

}  // namespace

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
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Files::isExecutable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bridge::Problem Files::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return systemProblem(errno);
}

bridge::Problem Files::remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return std::nullopt;
  return systemProblem(errno);
}

namespace {
std::string readFrom(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[8192];
  while (bytes.size() < limit) {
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

// A link in its place is refused, so the bridge never writes outside the node.
// The capture file carries a whole-file lock on its open file description. A
// run gets that description as its standard output, so the lock lasts as
// long as the run, also past the bridge that started it.
bridge::CaptureOpen Files::openCapture(const std::string& path) {
  bridge::CaptureOpen result;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    result.problem = systemProblem(errno);
    return result;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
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

bridge::Problem Files::emptyCapture(bridge::CaptureHandle handle) {
  if (::ftruncate(handle, 0) != 0 || ::lseek(handle, 0, SEEK_SET) < 0) return systemProblem(errno);
  return std::nullopt;
}

bridge::Problem Files::appendCapture(bridge::CaptureHandle handle, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(handle, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return systemProblem(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

void Files::closeCapture(bridge::CaptureHandle handle) {
  if (handle >= 0) ::close(handle);
}

std::string Files::join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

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
  // Lexical clean-up: no empty or "." components, ".." takes one back.
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    auto slash = whole.find('/', at);
    if (slash == std::string::npos) slash = whole.size();
    std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string Files::directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Files::ownDirectory() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  return directoryOf(std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace tiercopy::bridge::posix
