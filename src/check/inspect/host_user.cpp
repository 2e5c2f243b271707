/*
 * Works out from owner, group and mode bits whether the account that owns the node directory could
 * write a file, since a check run as root is not refused itself. An existing file is judged by its
 * own mode, a missing one by that of its directory. No file is opened or changed for this.
 */
#include "check/inspect/host_user.hpp"

#include <cstdio>

#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

namespace {

// Both parts stay text and are compared as text.
struct Owner {
  std::string user, group;
};

// "pcb:users" gives user "pcb" and group "users"; without a colon the whole is the user and the
// group is empty.
Owner ownerOf(const std::string& words) {
  auto split = words.find(':');
  if (split == std::string::npos) return {words, ""};
  return {words.substr(0, split), words.substr(split + 1)};
}

// The first class that matches decides, as on a POSIX host: with mode 0466 the owner is refused,
// though group and others may write.
bool writableBy(const platform::FileFacts& facts, const Owner& who) {
  const Owner owner = ownerOf(facts.owner);
  if (owner.user == who.user) return (facts.mode & 0200) != 0;
  if (owner.group == who.group) return (facts.mode & 0020) != 0;
  return (facts.mode & 0002) != 0;
}

// The mask drops the file type, so 0100644 shows as "0644"; four digits at most fit the buffer.
std::string octal(std::uint32_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string parentDos(const std::string& normalised) {
  auto split = normalised.rfind('\\');
  return split == 2 ? normalised.substr(0, 3) : normalised.substr(0, split);
}

}  // namespace

std::optional<Finding> hostUserRefusal(const NodeKnowledge& node, const NameLookup& file, const std::string& where) {
  // Without root's rights the check meets the refusals itself, so there is nothing to add.
  if (!node.node || !node.node->privileged || !file.facts || !file.normalised) return std::nullopt;
  const Owner host = ownerOf(node.node->owner);
  if (host.user == "root" || host.user == "0") return std::nullopt;
  const std::string as = "a host process running as " + host.user + " (the owner of the node directory)";
  if (file.facts->exists) {
    if (!file.facts->regular || writableBy(*file.facts, host)) return std::nullopt;
    return Finding{true, where,
                   file.facts->hostPath + " belongs to " + file.facts->owner + " with mode " + octal(file.facts->mode) +
                       ": " + as + " cannot write it, and its run fails with 75 (this check runs as root)",
                   runtime::errors::PathFileAccessError,
                   "chown " + host.user + " " + file.facts->hostPath + ", or chmod a+w it", true, false, {}};
  }
  // Making a file needs the right to write its directory, not the file.
  auto directory = node.files.describe(parentDos(*file.normalised));
  if (!directory.ok() || !directory.value().exists || writableBy(directory.value(), host)) return std::nullopt;
  return Finding{true, where,
                 "a run creates " + file.facts->hostPath + ", but its directory belongs to " + directory.value().owner +
                     " with mode " + octal(directory.value().mode) + ": " + as +
                     " cannot create it, and its run fails with 75 (this check runs as root)",
                 runtime::errors::PathFileAccessError,
                 "chown " + host.user + " " + directory.value().hostPath + ", or chmod a+w it", true, false, {}};
}

}  // namespace tiercopy::check
