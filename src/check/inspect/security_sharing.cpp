#include "check/inspect/security_sharing.hpp"

#include <fstream>

#include "check/view/host_entry.hpp"
#include "runtime/values/text.hpp"
#include "stages/caller_level.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

namespace {

constexpr std::uint32_t kHostConfigRead = 64u << 10;  // far more than line 25 needs

// The host directory another node's line 25 names, when it names one.
std::optional<std::string> securityDirectoryOf(NodeKnowledge& node, const std::string& otherNode) {
  auto dat = findBelow(node.files, otherNode, "PCBOARD.DAT");
  if (!dat) return std::nullopt;
  auto facts = node.files.describeHost(*dat);
  if (!facts.ok() || !facts.value().regular) return std::nullopt;
  std::ifstream in(*dat, std::ios::binary);
  std::string bytes(kHostConfigRead, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the bound puts the stream in a failed state, but gcount still tells how
  // much arrived; without the cut the text would end in null bytes.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  const auto lines = editorLines(bytes);
  if (lines.size() < 25) return std::nullopt;
  std::string line(runtime::trimLeadingBlanks(runtime::trimTrailingBlanks(lines[24])));
  if (line.empty()) return otherNode;
  // "C:\SEC\" becomes "C:\SEC". "C:\" becomes "C:", and the lookup below puts its backslash back,
  // since a bare drive in DOS means the current directory there and not the root.
  if (line.back() == '\\') line.pop_back();
  if (line.size() >= 2 && line[1] == ':') {
    NameLookup named = lookUp(node.files, line.size() == 2 ? line + "\\" : line);
    if (!named.facts || !named.facts->exists) return std::nullopt;
    return named.facts->hostPath;
  }
  return findBelow(node.files, otherNode, line);
}

// Two directories are the same when each lies in the other; this relies on liesIn counting a
// directory as lying in itself.
bool sameDirectory(platform::FileInspector& host, const std::string& a, const std::string& b) {
  return liesIn(host, a, b) && liesIn(host, b, a);
}

// The host's command that deletes a file, read-only or not.
std::string deletion(const platform::FileFacts& facts) {
#ifdef _WIN32
  return (facts.readOnly ? "attrib -r " + asTyped(facts.hostPath) + " & " : std::string()) + "del " + asTyped(facts.hostPath);
#else
  return "rm -f " + asTyped(facts.hostPath);
#endif
}

// Accepts "0" to "255" without leading zeros: "85" passes, "085" and "256" do not. The limit of
// three digits also keeps stoi within range.
bool isLevelName(const std::string& name) {
  if (name.empty() || name.size() > 3 || name.find_first_not_of("0123456789") != std::string::npos) return false;
  if (name.size() > 1 && name[0] == '0') return false;
  return std::stoi(name) <= 255;
}

}  // namespace

void inspectSharing(NodeKnowledge& node, Section& section) {
  if (!node.securityDirectory || node.nodeHostPath.empty()) return;
  NameLookup directory = lookUp(node.files, *node.securityDirectory);
  if (!directory.facts || !directory.facts->directory) return;
  const std::string security = directory.facts->hostPath;
  const std::string where = "PCBOARD.DAT line 25";

  std::vector<std::string> sharers;
  auto siblings = node.files.listHost(hostParentOf(node.nodeHostPath));
  // A parent directory that cannot be listed counts as having no siblings, and the search for
  // level files still goes on.
  for (const auto& sibling : siblings.ok() ? siblings.value() : std::vector<std::string>{}) {
    auto kind = node.files.describeHost(sibling);
    // The node's own directory is among its parent's entries and would otherwise be reported as
    // sharing with itself.
    if (!kind.ok() || !kind.value().directory || sameDirectory(node.files, sibling, node.nodeHostPath)) continue;
    auto other = securityDirectoryOf(node, sibling);
    if (other && sameDirectory(node.files, *other, security)) sharers.push_back(sibling);
  }
  if (!sharers.empty()) {
    std::string list;
    for (std::size_t i = 0; i < sharers.size(); ++i) list += (i == 0 ? "" : ", ") + sharers[i];
    section.problem(where,
                    "the security directory " + *node.securityDirectory + " is also the one of the " +
                        (sharers.size() == 1 ? "node in " : "nodes in ") + list +
                        ": nodes that share it delete each other's security files, and a run whose previous file "
                        "another node deleted first fails with 53",
                    0, "give each node a security directory of its own, with a copy of the templates, on line 25");
  }

  auto listed = node.files.findFiles(*node.securityDirectory, "*");
  if (!listed.ok()) return;
  // A root such as "C:\" has three characters and already ends in a backslash; "C:\SEC" needs one
  // added.
  const std::string prefix = *node.securityDirectory + (node.securityDirectory->size() == 3 ? "" : "\\");
  // The caller's own security file is the one a run writes next: no stray.
  std::string callersOwn;
  if (node.prefixLine && node.callerLevel) {
    NameLookup own = lookUp(node.files, joinedNames(*node.prefixLine, stages::levelText(*node.callerLevel), "").securityFile);
    if (own.facts) callersOwn = own.facts->hostPath;
  }
  std::vector<std::string> strays;
  std::string removal;
  for (const auto& name : listed.value()) {
    if (!isLevelName(name)) continue;
    NameLookup file = lookUp(node.files, prefix + name);
    if (!file.facts || node.roleOf(file.facts->hostPath)) continue;
    // Compares host paths, so the match does not depend on how OLDFILE.$$$ spells the name.
    if (node.previousTarget && file.facts->hostPath == *node.previousTarget) continue;
    if (file.facts->hostPath == callersOwn) continue;
    strays.push_back(prefix + name);
    removal += (removal.empty() ? "" : ", ") + deletion(*file.facts);
  }
  if (strays.empty()) return;
  std::string list;
  // With six strays the list shows four names and " and 2 more", while the remedy gives the
  // deletion command for all six.
  for (std::size_t i = 0; i < strays.size() && i < 4; ++i) list += (i == 0 ? "" : ", ") + strays[i];
  if (strays.size() > 4) list += " and " + std::to_string(strays.size() - 4) + " more";
  Finding stray{true, where,
                "the security directory holds " + plural(static_cast<long>(strays.size()), "security file", "security files") +
                    " that this node's OLDFILE.$$$ does not name (" + list +
                    "): another node writes there, or they are left from before, and no run of this node deletes "
                    "them",
                0,
                "if no other node names " + *node.securityDirectory + " on its line 25, delete them (" + removal +
                    "); otherwise give each node a security directory of its own",
                false,
                {}};
  if (!sharers.empty()) {
    // With sharers, the last finding is the sharing problem added above, so the strays hang on it.
    // A finding added between the two would take its place here.
    section.findings.back().follows.push_back(std::move(stray));
  } else {
    section.findings.push_back(std::move(stray));
  }
}

}  // namespace tiercopy::check
