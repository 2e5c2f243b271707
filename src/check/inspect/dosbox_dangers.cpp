/*
 * Lists the host folders that a run works in and tells of each FIFO and link found there. The
 * folders are the node's own, the security directory and the parents of the host files known to
 * the node, so the node must have learned of those files first. A FIFO is a problem because it
 * hangs the node; a link is only a note.
 */
#include "check/inspect/dosbox_dangers.hpp"

#include <set>

#include "check/view/host_entry.hpp"

namespace tiercopy::check {

void inspectDosBoxDangers(NodeKnowledge& node, Section& section) {
  std::set<std::string> folders{node.nodeHostPath};
  if (node.securityDirectory) {
    NameLookup security = lookUp(node.files, *node.securityDirectory);
    if (security.facts && security.facts->directory) folders.insert(security.facts->hostPath);
  }
  for (const auto& [role, path] : node.hostFiles) folders.insert(hostParentOf(path));
  std::set<std::string> told;
  for (const auto& folder : folders) {
    auto entries = node.files.listHost(folder);
    // A folder that cannot be listed is passed over without a finding.
    if (!entries.ok()) continue;
    for (const std::string& path : entries.value()) {
      const HostEntry entry = hostEntry(node.files, path);
      // The insertion stands first so that it happens for every path, plain files too, and a path
      // met again is dropped.
      if (!told.insert(path).second || (!entry.link && !entry.pipe)) continue;
      auto role = node.roleOf(path);
      const std::string where = role ? *role : path;
      if (entry.pipe) {
        section.problem(where,
                        path + " is a FIFO: DOSBox opens it as a file and waits for a writer for good, so a run that "
                               "opens it hangs DOSBox and the node",
                        0, "put a plain file in its place: rm " + path + ", then write the file");
      } else if (entry.loops || !entry.leadsTo) {
        // This case must come before the last one, which reads leadsTo without a test.
        section.note(where,
                     path + (entry.loops ? " is a link that leads round in a circle" : " is a link to nothing") +
                         ": DOSBox does not show it, so a run finds no file of that name",
                     "put the file itself in place of the link");
      } else {
        section.note(where,
                     path + " is a link to " + *entry.leadsTo +
                         ": DOSBox follows it, for writing too and off the mounted folders, where the program for "
                         "this host refuses",
                     "put the file itself in place of the link");
      }
    }
  }
}

}  // namespace tiercopy::check
