/*
 * Answers questions about host paths from the inspector's facts and directory listings, keeping no
 * state between calls. The case-blind walks go down one part at a time: the path a listing gives
 * for a child becomes the directory for the next step, so the result carries the host's own
 * spelling. Containment is judged on real paths, after links are followed. A failed lookup becomes
 * an empty entry, an empty optional or the path as given, not an error.
 */
#include "check/view/host_entry.hpp"

#include <vector>

#include "platform/ascii.hpp"

namespace tiercopy::check {

namespace {

#ifdef _WIN32
constexpr char kSeparators[] = "\\/";
#else
// Here a backslash is an ordinary character of a name, so it must not split a path.
constexpr char kSeparators[] = "/";
#endif

bool isSeparator(char c) { return std::string_view(kSeparators).find(c) != std::string_view::npos; }

// Windows takes a name in any case.
bool sameName(std::string_view a, std::string_view b) {
#ifdef _WIN32
  return platform::sameCaseAside(a, b);
#else
  return a == b;
#endif
}

std::string_view lastPart(std::string_view path) {
  const auto split = path.find_last_of(kSeparators);
  return split == std::string_view::npos ? path : path.substr(split + 1);
}

// The entry of a host directory spelt as the part, else the first whose letters match it case aside.
std::optional<std::string> childCaseAside(platform::FileInspector& host, const std::string& directory,
                                          std::string_view part) {
  // Two passes let the exact spelling win wherever it stands: for "data" in a listing of
  // "/r/DATA", "/r/data", the second entry is returned.
  auto listed = host.listHost(directory);
  if (!listed.ok()) return std::nullopt;
  for (const auto& path : listed.value()) {
    if (lastPart(path) == part) return path;
  }
  for (const auto& path : listed.value()) {
    if (platform::sameCaseAside(lastPart(path), part)) return path;
  }
  return std::nullopt;
}

std::string realPathOf(platform::FileInspector& host, const std::string& path) {
  auto facts = host.describeHost(path);
  // A path that cannot be described is compared as it was given.
  return facts.ok() && !facts.value().realPath.empty() ? facts.value().realPath : path;
}

}  // namespace

HostEntry hostEntry(platform::FileInspector& host, const std::string& hostPath) {
  HostEntry entry;
  if (hostPath.empty()) return entry;
  auto facts = host.describeHost(hostPath);
  if (!facts.ok()) return entry;
  entry.link = facts.value().link;
  entry.loops = facts.value().loops;
  entry.pipe = facts.value().pipe;
  // A link that leads nowhere keeps leadsTo empty, though link is set.
  if (entry.link && facts.value().exists) entry.leadsTo = facts.value().realPath;
  return entry;
}

bool liesIn(platform::FileInspector& host, const std::string& path, const std::string& directory) {
  if (path.empty() || directory.empty()) return false;
  const std::string where = realPathOf(host, path);
  // Trailing separators go, but one character stays, so "/" remains a root.
  std::string root = realPathOf(host, directory);
  while (root.size() > 1 && isSeparator(root.back())) root.pop_back();
  if (where.size() < root.size() || !sameName(std::string_view(where).substr(0, root.size()), root)) return false;
  // The prefix must end where a part ends: under "/data", "/data/x" counts, while "/database" has
  // a "b" at that place and does not. The last test serves a root that is itself a separator.
  return where.size() == root.size() || isSeparator(where[root.size()]) || isSeparator(root.back());
}

std::optional<std::string> findBelow(platform::FileInspector& host, const std::string& root,
                                     std::string_view dosParts) {
  std::string at = root;
  std::size_t start = 0;
  while (start < dosParts.size()) {
    auto end = dosParts.find('\\', start);
    if (end == std::string_view::npos) end = dosParts.size();
    // Empty parts from doubled or leading backslashes are skipped; with no parts at all the root
    // comes back unchanged.
    if (end > start) {
      auto child = childCaseAside(host, at, dosParts.substr(start, end - start));
      if (!child) return std::nullopt;
      at = *child;
    }
    start = end + 1;
  }
  return at;
}

std::optional<std::string> directoryCaseAside(platform::FileInspector& host, const std::string& hostPath) {
  std::size_t rootEnd = 0;
  if (!hostPath.empty() && isSeparator(hostPath[0])) {
    rootEnd = 1;
  } else if (hostPath.size() >= 3 && hostPath[1] == ':' && isSeparator(hostPath[2])) {
    rootEnd = 3;
  } else {
    // A relative path has no root to start the walk from.
    return std::nullopt;
  }
  std::string at = hostPath.substr(0, rootEnd);
  std::size_t start = rootEnd;
  while (start < hostPath.size()) {
    auto end = hostPath.find_first_of(kSeparators, start);
    if (end == std::string::npos) end = hostPath.size();
    if (end > start) {
      auto child = childCaseAside(host, at, std::string_view(hostPath).substr(start, end - start));
      if (!child) return std::nullopt;
      at = *child;
    }
    start = end + 1;
  }
  // The last part may have matched a plain file, so the kind is checked once the walk is over.
  auto facts = host.describeHost(at);
  if (!facts.ok() || !facts.value().directory) return std::nullopt;
  return at;
}

std::string hostParentOf(const std::string& hostPath) {
  const auto split = hostPath.find_last_of(kSeparators);
  if (split == std::string::npos) return hostPath;
  const std::size_t rootEnd = hostPath.size() >= 3 && hostPath[1] == ':' && isSeparator(hostPath[2]) ? 3
                              : isSeparator(hostPath[0])                                              ? 1
                                                                                                      : 0;
  // The root keeps its separator: "/data" splits at 0, below rootEnd 1, and gives "/", while
  // "/a/b" splits at 2 and gives "/a".
  if (split < rootEnd) return hostPath.substr(0, rootEnd);
  return hostPath.substr(0, split);
}

}  // namespace tiercopy::check
