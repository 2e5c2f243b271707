/*
 * Builds the report on one node, prints it and gives the exit status that goes with it. checkNode
 * stacks views of the files, the read-only one at the bottom, then one user's and DOSBox's if
 * asked for, and hands the topmost to a NodeKnowledge that the inspections share. They run in an
 * order that suits what they pass on to each other, and the sections are then put together in
 * another order for the report. runCheck works out the status before the text, because the JSON
 * report carries it.
 */
#include "check/check_tool.hpp"

#include <cstdlib>

#include <cstdio>

#include "check/inspect/caller_inspection.hpp"
#include "check/inspect/dos_memory.hpp"
#include "check/inspect/dosbox_dangers.hpp"
#include "check/inspect/error_log_inspection.hpp"
#include "check/inspect/logon_batch.hpp"
#include "check/inspect/names_inspection.hpp"
#include "check/inspect/outside_links.hpp"
#include "check/inspect/previous_file_inspection.hpp"
#include "check/inspect/run_prediction.hpp"
#include "check/inspect/security_sharing.hpp"
#include "check/inspect/table_inspection.hpp"
#include "check/inspect/cause_first.hpp"
#include "check/report/json_report.hpp"
#include "check/report/text_report.hpp"
#include "check/view/dosbox_files.hpp"
#include "check/view/read_only_files.hpp"
#include "check/view/user_files.hpp"
#include "control/error_trap.hpp"
#include "platform/last_words.hpp"

namespace tiercopy::check {

namespace {

// The user this check runs as, as the login set it.
std::string currentUser() {
  // The first variable that is set and not empty wins; an empty one counts as not set.
  for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
    if (const char* name = std::getenv(variable); name != nullptr && *name != '\0') return name;
  }
  return "";
}

}  // namespace

Report checkNode(platform::Platform& platform, platform::FileInspector& facts, const CheckOptions& options,
                 const std::string& nodeShown) {
  ReadOnlyFiles readOnly(platform.files, facts);
  // Judged for the user who runs the node, and then as DOSBox shows the files.
  UserFiles asUser(readOnly, options.user.value_or(""), groupsOf(options.user.value_or("")));
  // The cast gives both arms the type InspectableFiles, so the reference binds to the view itself.
  // The views refer to one another and must all live until the report is done.
  InspectableFiles& judged = options.user ? static_cast<InspectableFiles&>(asUser) : readOnly;
  DosBoxFiles asDosBox(judged);
  InspectableFiles& view = options.dos ? static_cast<InspectableFiles&>(asDosBox) : judged;
  NodeKnowledge node(view, platform.clock, options.level, nodeShown);
  if (options.dos) node.program = PredictedProgram::Dos;
  node.user = options.user ? *options.user : currentUser();
  Report report;
  report.nodeDirectory = nodeShown;
  report.level = options.level;
  report.program = programWords(node.program);
  report.programKey = programKey(node.program);

  Section names = inspectNames(node);
  if (node.outOfReach) {
    // No file of the node can be named: what the other sections would say of them is not so.
    Section run = predictRun(node, platform.clock, report.prediction);
    report.sections = {std::move(names), std::move(run)};
  } else {
    node.keep("TIERCOPY.ERR", lookUp(view, control::kErrorLog));
    Section caller = inspectCaller(node);
    Section table = inspectTable(node, report.ranges);
    Section previous = inspectPreviousFile(node);
    inspectSharing(node, caller);
    // The steps below take this section, and some also report.prediction, so the prediction has to
    // come before them.
    Section run = predictRun(node, platform.clock, report.prediction);
    inspectErrorLog(node, run);
    inspectOutsideLinks(node, report.prediction, run);
    inspectLogonBatch(node, run);
    if (options.dos) {
      inspectDosBoxDangers(node, run);
      Section memory;
      inspectDosMemory(node, report.prediction, memory);
      // Goes to the head of the names section. Findings put there later land in front of these.
      names.findings.insert(names.findings.begin(), memory.findings.begin(), memory.findings.end());
    }
    // With --user the files are already judged for a named user, so the note would have no point.
    if (!options.user && node.node && node.node->privileged) {
      // Keeps what stands before the colon: "bbs:users" gives "bbs". Without a colon the whole
      // text is kept.
      const std::string owner = node.node->owner.substr(0, node.node->owner.find(':'));
      Section top;
      top.note("user", "this check runs as root, who may write files that other users may not: it judges the node "
                       "for root",
               "if the node runs as another user, check for that one: --user " +
                   (owner.empty() || owner == "root" ? std::string("NAME") : owner));
      names.findings.insert(names.findings.begin(), top.findings.front());
    }
    if (node.program != PredictedProgram::Dos) {
      if (auto sign = dosProgramSign(node, programCalls(node))) {
        Section top;
        top.note("program", *sign + ": this report predicts " + programWords(node.program) +
                                 ", whose names and limits differ from the DOS program's",
                 "for TIERCOPY.EXE as DOSBox runs it, check with --dos");
        names.findings.insert(names.findings.begin(), top.findings.front());
      }
    }
    // The sections are moved out here, so nothing may be added to names or run after this line.
    report.sections = {std::move(names), std::move(previous), std::move(table), std::move(caller), std::move(run)};
  }
  putCausesFirst(report, node);
  // Read last, so that it takes in whatever the inspections above tried through the views.
  report.refused = readOnly.refused();
  return report;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  // Leaves room for one added CR in every 32 characters: 3200 characters get room for 100. Text
  // with more line ends still works, as the string grows.
  out.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

// The check could not go on: it says so and ends as one that could not check.
int endOnLanguageFault(void*, platform::LanguageFault fault) {
  // Both messages are fixed text, so no string has to be built when memory has run out.
  std::fputs(fault == platform::LanguageFault::NoMemory ? "tiercopy-check: no memory left to check the node\n"
                                                         : "tiercopy-check: a fault of the check itself\n",
             stderr);
  return 2;
}

}  // namespace

int runCheck(platform::Platform& platform, platform::FileInspector& facts, const CheckOptions& options,
             const std::string& nodeShown, bool noColour, bool crlf) {
  // Set up before the check starts, and given a name so that it lasts until the function returns;
  // an unnamed object would be gone at the end of this line.
  const platform::LastWords lastWords(endOnLanguageFault, nullptr);
  Report report = checkNode(platform, facts, options, nodeShown);
  // Anything the read-only view had to refuse is a fault of the check itself.
  const int status = !report.refused.empty() ? 2 : report.problems() > 0 ? 1 : 0;
  // JSON never gets colour, and text gets it only when standard output is a console.
  const bool colour = !options.json && !noColour && platform.streams.stdoutIsConsole();
  const std::string text = options.json ? jsonReport(report, status) : textReport(report, colour);
  platform.streams.writeStdout(crlf ? withCrLf(text) : text);
  return status;
}

}  // namespace tiercopy::check
