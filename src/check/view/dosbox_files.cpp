#include "check/view/dosbox_files.hpp"

#include "platform/ascii.hpp"

namespace tiercopy::check {

using platform::Cause;

namespace {

// The parts of a DOS path after its drive, or of a host path after a root.
std::vector<std::string> parts(const std::string& path, const char* separators) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < path.size()) {
    auto end = path.find_first_of(separators, start);
    if (end == std::string::npos) end = path.size();
    if (end > start) found.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

}  // namespace

std::optional<Cause> DosBoxFiles::unseen(const std::string& path) {
  if (path.size() < 3 || path[1] != ':') return std::nullopt;
  auto root = below_.describe(path.substr(0, 3));
  auto facts = below_.describe(path);
  if (!root.ok() || !facts.ok()) return std::nullopt;
  const std::string& top = root.value().hostPath;
  const std::string& host = facts.value().hostPath;
  if (host.rfind(top, 0) != 0) return std::nullopt;
  const auto dos = parts(path.substr(3), "\\");
  const auto own = parts(host.substr(top.size()), "/\\");
  if (dos.size() != own.size()) return std::nullopt;
  for (std::size_t i = 0; i < dos.size(); ++i) {
    if (platform::sameCaseAside(own[i], dos[i])) continue;
    return i + 1 == dos.size() ? Cause::FileNotFound : Cause::PathNotFound;
  }
  return std::nullopt;
}

bool DosBoxFiles::leadsNowhere(const std::string& path) {
  auto facts = below_.describe(path);
  return facts.ok() && facts.value().link && !facts.value().exists;
}

platform::Result<platform::Opened> DosBoxFiles::open(const std::string& path, platform::Access access,
                                                     platform::Sharing sharing, platform::Disposition disposition) {
  if (auto cause = unseen(path); cause && disposition == platform::Disposition::OpenExisting) return *cause;
  if (disposition == platform::Disposition::OpenExisting && leadsNowhere(path)) return Cause::FileNotFound;
  auto opened = below_.open(path, access, sharing, disposition);
  // A file its user may not read DOSBox reports as missing.
  if (!opened.ok() && opened.cause() == Cause::AccessDenied && access == platform::Access::Read) {
    auto facts = below_.describe(path);
    if (facts.ok() && facts.value().regular) return Cause::FileNotFound;
  }
  return opened;
}

platform::Result<void> DosBoxFiles::remove(const std::string& path) {
  if (auto cause = unseen(path)) return *cause;
  if (leadsNowhere(path)) return Cause::FileNotFound;
  return below_.remove(path);
}

platform::Result<std::vector<std::string>> DosBoxFiles::findFiles(const std::string& directory,
                                                                  const std::string& pattern) {
  auto found = below_.findFiles(directory, pattern);
  if (!found.ok()) return found;
  std::vector<std::string> seen;
  for (const auto& name : found.value()) {
    if (!unseen(directory + (directory.size() == 3 ? "" : "\\") + name)) seen.push_back(name);
  }
  return seen;
}

platform::Result<platform::FileFacts> DosBoxFiles::describe(const std::string& path) {
  auto facts = below_.describe(path);
  if (!facts.ok()) return facts;
  platform::FileFacts seen = facts.value();
  if (auto cause = unseen(path)) {
    if (*cause == Cause::PathNotFound) return *cause;
    seen = platform::FileFacts{};
    seen.hostPath = facts.value().hostPath;
    return seen;
  }
  // DOSBox sees a link as the file it leads to, for writing and deleting
  // too (a delete takes the link away), and one that leads nowhere not at
  // all: a create there makes the file at its end, unless it leads round
  // in a circle, where the create fails as if the directory were missing.
  if (seen.link) {
    seen.link = false;
    if (!seen.exists && seen.loops) seen.creating = Cause::FileNotFound;
    seen.loops = false;
  }
  // DOSBox run by root writes a file whatever its permissions say.
  if (seen.privileged && seen.readOnly) {
    seen.readOnly = false;
    if (seen.opening == Cause::AccessDenied) seen.opening.reset();
    if (seen.removing == Cause::AccessDenied) seen.removing.reset();
  }
  return seen;
}

}  // namespace tiercopy::check
