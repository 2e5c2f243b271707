/*
 * Judges file operations for one user by the owner, group and mode that the view below reports.
 * describe rewrites the causes for refusing an open, a create or a delete in those facts, and open
 * and remove consult it before they pass a call down. groupsOf gathers group names of the kind
 * permits compares with a file's group.
 */
#include "check/view/user_files.hpp"

#include <fstream>
#include <sstream>
#include <vector>

namespace tiercopy::check {

using platform::Cause;

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, ':')) parts.push_back(part);
  return parts;
}

std::string parentOf(const std::string& path) {
  const auto split = path.rfind('\\');
  return split == std::string::npos ? path : path.substr(0, split == 2 ? 3 : split);
}

}  // namespace

std::set<std::string> groupsOf(const std::string& user) {
  std::set<std::string> groups;
  std::string primary;
  // The user list gives the primary group only as a number, so it is read first and the number is
  // matched to a name in the group list below.
  std::ifstream passwd("/etc/passwd");
  for (std::string line; std::getline(passwd, line);) {
    auto parts = fields(line);
    if (parts.size() > 3 && parts[0] == user) primary = parts[3];
  }
  std::ifstream group("/etc/group");
  for (std::string line; std::getline(group, line);) {
    auto parts = fields(line);
    if (parts.size() < 3) continue;
    if (parts[2] == primary) groups.insert(parts[0]);
    // A group with no members, such as staff:x:50:, splits into three parts only, because getline
    // yields no empty last field.
    std::stringstream members(parts.size() > 3 ? parts[3] : "");
    for (std::string member; std::getline(members, member, ',');) {
      if (member == user) groups.insert(parts[0]);
    }
  }
  return groups;
}

bool UserFiles::permits(const platform::FileFacts& facts, std::uint32_t bits) const {
  if (user_ == "root" || facts.owner.empty()) return true;
  const auto split = facts.owner.find(':');
  const std::string owner = facts.owner.substr(0, split);
  const std::string group = split == std::string::npos ? "" : facts.owner.substr(split + 1);
  // Only one class of bits counts: an owner is held to the owner bits even where the group is
  // granted more. With mode 0640 a group member gets 064, whose low three bits are 4, so reading
  // passes and writing fails.
  const std::uint32_t granted = owner == user_ ? facts.mode >> 6 : groups_.count(group) != 0 ? facts.mode >> 3 : facts.mode;
  return (granted & bits) == bits;
}

platform::Result<platform::FileFacts> UserFiles::describe(const std::string& path) {
  auto found = below_.describe(path);
  if (!found.ok() || (found.value().owner.empty() && found.value().exists)) return found;
  platform::FileFacts facts = found.value();
  facts.privileged = user_ == "root";
  std::optional<platform::FileFacts> directory;
  if (path.size() > 3) {
    auto parent = below_.describe(parentOf(path));
    if (parent.ok() && parent.value().exists) directory = parent.value();
  }
  // 3 is write and search together: adding or removing an entry needs both on the directory.
  const bool directoryWritable = !directory || permits(*directory, 3);
  if (!facts.exists) {
    if (!facts.creating && !directoryWritable) facts.creating = Cause::AccessDenied;
    if (facts.creating == Cause::AccessDenied && directoryWritable) facts.creating.reset();
    return facts;
  }
  // Only a refusal of permissions is judged anew; a read-only file or a directory refuses everyone.
  if (facts.regular && !facts.readOnly && (!facts.opening || facts.opening == Cause::AccessDenied)) {
    facts.opening = permits(facts, 2) ? std::nullopt : std::optional<Cause>(Cause::AccessDenied);
  }
  // Removal hangs on the directory's permissions, not on the file's own mode bits.
  if (!facts.directory && !facts.readOnly && (!facts.removing || facts.removing == Cause::AccessDenied)) {
    facts.removing = directoryWritable ? std::nullopt : std::optional<Cause>(Cause::AccessDenied);
  }
  return facts;
}

platform::Result<platform::Opened> UserFiles::open(const std::string& path, platform::Access access,
                                                   platform::Sharing sharing, platform::Disposition disposition) {
  auto facts = describe(path);
  if (facts.ok() && facts.value().exists && facts.value().regular && !permits(facts.value(), 4)) {
    return Cause::AccessDenied;
  }
  return below_.open(path, access, sharing, disposition);
}

platform::Result<void> UserFiles::remove(const std::string& path) {
  auto facts = describe(path);
  if (facts.ok() && facts.value().removing) return *facts.value().removing;
  return below_.remove(path);
}

}  // namespace tiercopy::check
