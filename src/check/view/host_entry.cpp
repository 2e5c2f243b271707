#include "check/view/host_entry.hpp"

#include <filesystem>
#include <system_error>

#include "platform/ascii.hpp"

namespace tiercopy::check {

namespace fs = std::filesystem;

namespace {

bool sameCaseAside(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (platform::upperAscii(a[i]) != platform::upperAscii(b[i])) return false;
  }
  return true;
}

std::optional<fs::path> childCaseAside(const fs::path& directory, std::string_view part) {
  std::error_code error;
  fs::path exact = directory / std::string(part);
  if (fs::exists(exact, error)) return exact;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (sameCaseAside(it->path().filename().string(), part)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

HostEntry hostEntry(const std::string& hostPath) {
  HostEntry entry;
  if (hostPath.empty()) return entry;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(hostPath, error);
  if (error) return entry;
  entry.link = fs::is_symlink(own);
  const fs::file_status led = fs::status(hostPath, error);
  if (error) {
    entry.loops = error == std::errc::too_many_symbolic_link_levels;
    return entry;
  }
  entry.pipe = fs::is_fifo(led);
  if (entry.link) {
    fs::path target = fs::canonical(hostPath, error);
    if (!error) entry.leadsTo = target.string();
  }
  return entry;
}

bool liesIn(const std::string& path, const std::string& directory) {
  // An empty path makes some libraries throw even where an error code is given.
  if (path.empty() || directory.empty()) return false;
  std::error_code error;
  const fs::path where = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path root = fs::weakly_canonical(directory, error);
  if (error) return false;
  auto [rootEnd, whereAt] = std::mismatch(root.begin(), root.end(), where.begin(), where.end());
  // A trailing separator leaves an empty last part.
  return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

std::optional<std::string> findBelow(const std::string& root, std::string_view dosParts) {
  fs::path at(root);
  std::size_t start = 0;
  while (start < dosParts.size()) {
    auto end = dosParts.find('\\', start);
    if (end == std::string_view::npos) end = dosParts.size();
    if (end > start) {
      auto child = childCaseAside(at, dosParts.substr(start, end - start));
      if (!child) return std::nullopt;
      at = *child;
    }
    start = end + 1;
  }
  return at.string();
}

std::optional<std::uint64_t> freeBytes(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  std::error_code error;
  const fs::space_info space = fs::space(directory, error);
  if (error || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return static_cast<std::uint64_t>(space.available);
}

std::string hostParentOf(const std::string& hostPath) {
  const fs::path parent = fs::path(hostPath).parent_path();
  return parent.empty() ? hostPath : parent.string();
}

}  // namespace tiercopy::check
