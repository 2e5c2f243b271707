/*
 * Turns host paths into drive letters and DOS paths, leaving to the HostTree whatever depends on
 * the host. An empty drives_ means the system's own letters, and that test picks the branch in
 * root, holds and currentDrive. Answers are worked out on first use and kept: currentDrive is
 * built on root, and workingLinks on both, so a drive's root has to stay the same once it was
 * asked for.
 */
#include "platform/folders/drive_map.hpp"

#include <algorithm>
#include <utility>

#include "platform/ascii.hpp"
#include "platform/dos_name.hpp"

namespace tiercopy::platform {

DriveMap::DriveMap(HostTree& tree, std::map<char, std::string> drives, std::string workingDirectory)
    : tree_(tree), drives_(std::move(drives)), workingDirectory_(std::move(workingDirectory)) {}

std::map<char, std::string> DriveMap::fromVariables(const std::vector<std::string>& entries, bool anyCase) {
  constexpr std::string_view kPrefix = "TIERCOPY_DRIVE_";
  std::map<char, std::string> drives;
  for (const std::string& entry : entries) {
    const std::string_view variable(entry);
    // The shortest entry kept has a letter and '=' after the prefix, which is what makes the two
    // fixed positions below valid to read. An empty value passes, so TIERCOPY_DRIVE_C= gives C an
    // empty folder.
    if (variable.size() < kPrefix.size() + 2) continue;
    bool named = true;
    for (std::size_t i = 0; i < kPrefix.size() && named; ++i) {
      named = (anyCase ? upperAscii(variable[i]) : variable[i]) == kPrefix[i];
    }
    const char letter = anyCase ? upperAscii(variable[kPrefix.size()]) : variable[kPrefix.size()];
    if (!named || letter < 'A' || letter > 'Z' || variable[kPrefix.size() + 1] != '=') continue;
    // When a letter comes twice, the later entry wins.
    drives[letter] = std::string(variable.substr(kPrefix.size() + 2));
  }
  return drives;
}

const std::optional<std::string>& DriveMap::root(char drive) {
  if (auto known = roots_.find(drive); known != roots_.end()) return known->second;
  std::optional<std::string> root;
  if (drives_.empty()) {
    root = tree_.systemRoot(drive);
  } else if (auto it = drives_.find(drive); it != drives_.end() && !it->second.empty()) {
    // An empty value still maps its letter, onto nothing.
    root = tree_.mappedRoot(it->second);
  }
  // A failed look-up is stored too, so the host is asked once for each letter. Map elements stay
  // where they are, which lets callers hold the reference while other roots are added.
  return roots_[drive] = std::move(root);
}

std::optional<std::string> DriveMap::below(const std::string& root, const std::string& path) {
  const char separator = tree_.separator();
  const std::string_view head = std::string_view(path).substr(0, root.size());
  // A root that ends in the separator is followed directly by the rest. For a root like /tmp a
  // separator must come next, or /tmpfile would count as lying below it.
  if (!root.empty() && root.back() == separator) {
    if (path.size() >= root.size() && tree_.sameName(head, root)) return path.substr(root.size());
    return std::nullopt;
  }
  if (path.size() == root.size() && tree_.sameName(path, root)) return std::string();
  if (path.size() > root.size() && path[root.size()] == separator && tree_.sameName(head, root)) {
    return path.substr(root.size() + 1);
  }
  return std::nullopt;
}

bool DriveMap::holds(const std::string& path) {
  if (drives_.empty()) {
    const auto letter = tree_.systemDriveOf(path);
    return letter && root(*letter) && below(*root(*letter), path);
  }
  for (const auto& [letter, folder] : drives_) {
    if (root(letter) && below(*root(letter), path)) return true;
  }
  return false;
}

std::optional<char> DriveMap::currentDrive() {
  if (currentDrive_) return *currentDrive_;
  std::optional<char> best;
  if (drives_.empty()) {
    const auto letter = tree_.systemDriveOf(workingDirectory_);
    if (letter && root(*letter) && below(*root(*letter), workingDirectory_)) best = letter;
  } else {
    std::size_t bestDepth = 0;
    for (const auto& [letter, folder] : drives_) {
      const auto& found = root(letter);
      if (!found || !below(*found, workingDirectory_)) continue;
      // The longest root wins: with C on /data and D on /data/in, a working directory /data/in/x
      // lies on D. Roots of equal length leave the lower letter, since the map is walked in letter
      // order.
      if (!best || found->size() > bestDepth) {
        best = letter;
        bestDepth = found->size();
      }
    }
  }
  currentDrive_ = best;
  return best;
}

std::optional<std::string> DriveMap::dosForm(const std::string& root, const std::string& path) {
  auto rest = below(root, path);
  if (!rest) return std::nullopt;
  std::string dos;
  std::string scratch;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find(tree_.separator(), start);
    if (end == std::string::npos) end = rest->size();
    // The bytes may point into scratch, so they are shaped before the next round reuses it.
    auto bytes = tree_.dosBytes(std::string_view(*rest).substr(start, end - start), scratch);
    auto form = bytes ? shapeComponent(*bytes) : std::nullopt;
    if (!form) return std::nullopt;
    if (!dos.empty()) dos += '\\';
    dos += *form;
    start = end + 1;
  }
  return dos;
}

const std::optional<std::vector<DriveMap::WorkingLink>>& DriveMap::workingLinks() {
  if (workingLinks_) return *workingLinks_;
  // The inner optional starts out empty, so each early return below stores failure as the answer;
  // the chain goes in only once every component has its form.
  auto& links = workingLinks_.emplace();
  const auto drive = currentDrive();
  if (!drive) return links;
  const std::string& base = *root(*drive);
  auto rest = below(base, workingDirectory_);
  if (!rest) return links;
  std::vector<WorkingLink> chain;
  chain.reserve(static_cast<std::size_t>(std::count(rest->begin(), rest->end(), tree_.separator())) + 1);
  std::string dos{*drive, ':'};
  std::string host = base;
  std::string scratch;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find(tree_.separator(), start);
    if (end == std::string::npos) end = rest->size();
    const std::string_view name = std::string_view(*rest).substr(start, end - start);
    auto bytes = tree_.dosBytes(name, scratch);
    auto form = bytes ? shapeComponent(*bytes) : std::nullopt;
    if (!form) return links;
    dos += '\\';
    dos += *form;
    host = tree_.join(host, name);
    chain.push_back({dos, host, *form == name});
    start = end + 1;
  }
  links = std::move(chain);
  return links;
}

std::optional<std::string> DriveMap::currentDirectory(char drive) {
  const auto& found = root(drive);
  if (!found) return std::nullopt;
  if (currentDrive() == drive) {
    const auto& links = workingLinks();
    if (!links) return std::nullopt;
    if (links->empty()) return std::string();
    // Drops the drive, colon and backslash: C:\TMP\X gives TMP\X.
    return links->back().dos.substr(3);
  }
  if (!drives_.empty()) return std::string();
  if (auto known = otherDirectories_.find(drive); known != otherDirectories_.end()) return known->second;
  // The system keeps a current directory for every drive.
  auto other = tree_.systemCurrentDirectory(drive);
  return otherDirectories_[drive] = other ? dosForm(*found, *other) : std::string();
}

const std::string* DriveMap::workingSpelling(const std::string& parent, std::string_view dosPrefix) {
  const auto& links = workingLinks();
  if (!links) return nullptr;
  for (std::size_t i = 0; i < links->size(); ++i) {
    const WorkingLink& link = (*links)[i];
    if (link.dos != dosPrefix) continue;
    // The first link must hang off the drive's root and each later one off the link before it;
    // with any other parent the caller gets null and searches the folder.
    const std::string& expected = i == 0 ? *root(dosPrefix[0]) : (*links)[i - 1].host;
    return link.spelledAsDos && parent == expected ? &link.host : nullptr;
  }
  return nullptr;
}

}  // namespace tiercopy::platform
