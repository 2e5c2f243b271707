/*
 * Looks up the error log as a run would open it and tells of one problem when an entry could not
 * be appended. An existing log is judged by its own facts, a missing one by whether it could be
 * created.
 */
#include "check/inspect/error_log_inspection.hpp"

#include "control/error_trap.hpp"

namespace tiercopy::check {

void inspectErrorLog(NodeKnowledge& node, Section& section) {
  NameLookup log = lookUp(node.files, control::kErrorLog);
  if (!log.facts) return;
  const platform::FileFacts& facts = *log.facts;
  std::string why;
  std::string fix;
  // Tested before the other refusals, since a directory is no regular file either and would get
  // the fix for permissions.
  if (facts.exists && facts.directory) {
    why = "is a directory";
    fix = "rmdir " + asTyped(facts.hostPath) + " (a run makes the log itself)";
  } else if (facts.exists && (facts.readOnly || facts.opening || !facts.regular)) {
    why = refusalWords(facts, node.user);
    // The reason follows the name TIERCOPY.ERR in the finding, so "it is read-only" becomes "is
    // read-only".
    if (!why.empty() && why.rfind("it ", 0) == 0) why = why.substr(3);
    fix = permissionFix(facts, node.user);
  } else if (!facts.exists && facts.creating) {
    why = "cannot be made: " + refusalWords(facts, node.user);
    fix = "let the node's account create files in the node directory";
  } else {
    // The log can be appended to, or is missing and can be made.
    return;
  }
  section.problem("TIERCOPY.ERR",
                  why + ": a run that fails cannot append its entry, so it leaves no trace of why and ends with "
                        "the fatal report, which on a console waits at \"Hit any key to return to system\" and "
                        "hangs a node nobody watches",
                  0,
                  fix + "; and start the program in $$LOGON.BAT as " + withoutKeyboard(node.program) +
                      ", so that no failure ever waits for a key");
}

}  // namespace tiercopy::check
