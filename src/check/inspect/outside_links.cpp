/*
 * Adds a problem for each node file, template or security file that is a link to a host file
 * outside both the node directory and the security directory. Candidates come from node.hostFiles,
 * the predicted security file and node.previousTarget, so the inspections and the prediction must
 * have filled these first.
 */
#include "check/inspect/outside_links.hpp"

#include <set>

#include "check/view/host_entry.hpp"

namespace tiercopy::check {

namespace {

// The role strings must match the ones the files were collected under; an unmatched role is
// reported as only read.
bool written(const std::string& role) {
  return role == "PCBOARD.SYS" || role == "TIERCOPY.CFG" || role == "OLDFILE.$$$" || role == "TIERCOPY.ERR" ||
         role == "the security file" || role == "the previous security file";
}

}  // namespace

void inspectOutsideLinks(NodeKnowledge& node, const Prediction& prediction, Section& section) {
  std::vector<std::pair<std::string, std::string>> files;  // role, host path
  for (const auto& [role, path] : node.hostFiles) {
    if (role != "the users file") files.emplace_back(role, path);  // it lies where line 29 says
  }
  if (!prediction.securityFile.empty()) {
    NameLookup security = lookUp(node.files, prediction.securityFile);
    if (security.facts) files.emplace_back("the security file", security.facts->hostPath);
  }
  if (node.previousTarget) files.emplace_back("the previous security file", *node.previousTarget);
  // Stays empty when the security directory is not known; the test below then compares with the
  // node directory alone.
  std::string securityHost;
  if (node.securityDirectory) {
    NameLookup directory = lookUp(node.files, *node.securityDirectory);
    if (directory.facts) securityHost = directory.facts->hostPath;
  }
  std::set<std::string> told;
  for (const auto& [role, path] : files) {
    const HostEntry entry = hostEntry(node.files, path);
    // The insert comes last, so a path held under two roles gives one finding.
    if (!entry.link || !entry.leadsTo || !told.insert(path).second) continue;
    if (liesIn(node.files, *entry.leadsTo, node.nodeHostPath) ||
        (!securityHost.empty() && liesIn(node.files, *entry.leadsTo, securityHost))) {
      continue;
    }
    // Off every drive a run reaches nothing through it: the file's own finding says so.
    if (!onSomeDrive(node.files, *entry.leadsTo)) continue;
    section.problem(role, path + " is a link to " + *entry.leadsTo +
                              ", outside the node and security directories: a run " +
                              (written(role) ? "opens that file for writing" : "reads that file"),
                    0, "put the file itself in place of the link, or correct the link");
  }
}

}  // namespace tiercopy::check
