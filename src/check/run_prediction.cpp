/*
 * Runs the program's own code against an overlay of the node's files and a captured console, then
 * works out from what it left behind how the run ended. With a level asked for, runForLevel goes
 * through the stages itself; without one, the whole program runs. predictRun reads the overlay's
 * changes and journal and the console's output, so it can do so only after the run. It fills the
 * caller's Prediction and returns a section of facts and findings on the same run, with stepOf
 * naming the step a failed run had reached.
 */
#include "check/run_prediction.hpp"

#include "check/captured_console.hpp"
#include "check/host_user.hpp"
#include "check/language_failures.hpp"
#include "check/overlay_files.hpp"
#include "control/program.hpp"
#include "control/run_sequence.hpp"
#include "control/run_state.hpp"
#include "runtime/channels/channel_close.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

using namespace tiercopy::stages;
using OverlayChange = OverlayFiles::ChangeKind;
using runtime::Text;

namespace {

// The stages with a level in place of the caller's record: what a caller of
// that level would get. The error trap is not run; its log entry is told.
control::RunEnding runForLevel(platform::Platform& platform, float level) {
  control::Run run(platform);
  control::RunEnding ending;
  ending.errorNumber = failureNumberOf(
      [&]() -> runtime::Status {
        run.console.line(control::kBanner);
        TIERCOPY_TRY(cleanUpPreviousFile(run.files));
        TIERCOPY_TRY(ensureConfigFile(run.files));
        TIERCOPY_TAKE(ConfigTable table, loadConfigTable(run.files));
        // A count of 0 leaves without the termination line, and by that line's absence predictRun
        // tells an early end from a complete run.
        if (table.count == 0.0f) return {};
        TIERCOPY_TRY(sortConfigTable(table));
        TIERCOPY_TAKE(const HostLines lines, readHostLines(run.files));
        TIERCOPY_TAKE(const float chosen, chooseEntry(table, level));
        TIERCOPY_TAKE(const Text* const name, table.name(chosen));
        TIERCOPY_TRY(writeSecurityFile(run.files, run.console, lines.prefixLine, levelText(level), *name));
        run.console.line(control::kTerminationLine);
        return {};
      },
      &ending.where);
  ending.fatalNumber = failureNumberOf([&] { return runtime::closeAll(run.files); });
  return ending;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

// How far the run got, from the files it opened in turn.
std::string stepOf(NodeKnowledge& node, const control::RunEnding& ending,
                   const std::vector<OverlayFiles::Call>& journal, const std::string& console) {
  if (console.find("Writing new Security file...") != std::string::npos) return "writing the security file";
  std::string step = "deleting the previous security file named in OLDFILE.$$$";
  // Later calls overwrite step, so the last file with one of these roles wins; a run that touched
  // none of them stays at the deletion.
  for (const auto& call : journal) {
    NameLookup file = lookUp(node.files, call.dosName);
    auto role = file.facts ? node.roleOf(file.facts->hostPath) : std::nullopt;
    if (!role) continue;
    if (*role == "TIERCOPY.CFG") step = "reading TIERCOPY.CFG";
    if (*role == "PCBOARD.SYS") step = "reading PCBOARD.SYS";
    if (*role == "PCBOARD.DAT") step = "reading PCBOARD.DAT";
    // The users file counts only once one of the three above has been seen; before that the step
    // is still the deletion.
    if (*role == "the users file" && step != "deleting the previous security file named in OLDFILE.$$$") {
      step = "reading the users file";
    }
  }
  const std::string file = ending.where.file;
  // Matched as text against the place of the failure, so a new name for config_table must be
  // carried over here, or such a failure is told as reading the users file.
  if (step == "reading the users file" && file.find("config_table") != std::string::npos) {
    step = "choosing the entry for the caller's level";
  }
  return step;
}

}  // namespace

Section predictRun(NodeKnowledge& node, platform::Clock& clock, Prediction& prediction) {
  Section section{"run",
                  node.askedLevel ? "What a run would do for a caller of level " + std::to_string(*node.askedLevel)
                                  : "What a run now would do",
                  {},
                  {}};
  OverlayFiles overlay(node.files);
  CapturedConsole console;
  platform::Platform platform = capturedPlatform(overlay, console, clock);
  control::RunEnding ending = node.askedLevel ? runForLevel(platform, static_cast<float>(*node.askedLevel))
                                              : control::runProgramTelling(platform);
  prediction.forLevel = node.askedLevel;
  prediction.errorNumber = ending.errorNumber;
  prediction.fatalNumber = ending.fatalNumber;
  const bool complete = console.output().find(control::kTerminationLine) != std::string::npos;
  // The error number is tested first: a run that showed the termination line and failed afterwards
  // is still a failure.
  prediction.ending = ending.errorNumber != 0 ? Prediction::Ending::Failure
                      : complete              ? Prediction::Ending::Complete
                                              : Prediction::Ending::EarlyEnd;

  NameLookup record = lookUp(node.files, kPreviousFileRecord);
  std::string securityFile;
  // The run records its security file for the next run to delete, so after a complete run the
  // first line of the record names it. The path is looked up in the node's view, but the contents
  // must come from the overlay, where this run wrote them.
  if (prediction.ending == Prediction::Ending::Complete && record.facts) {
    securityFile = firstLine(overlay.contents(record.facts->hostPath).value_or(""));
  }
  prediction.securityFile = securityFile;

  NameLookup target = lookUp(node.files, securityFile);
  const std::string securityHost = target.facts ? target.facts->hostPath : "";
  std::vector<Fact> others;
  std::uint32_t securitySize = 0;
  for (const auto& change : overlay.changes()) {
    auto role = node.roleOf(change.hostPath);
    const std::string what = change.hostPath + (role ? " (" + *role + ")" : "") + ", " + byteCount(change.size);
    // The to and record facts below cover these two files, so they stay out of others but still go
    // into the prediction's lists. Without a complete run there is no record fact, and a change to
    // the record is listed like any other.
    const bool told = change.hostPath == securityHost || (record.facts && change.hostPath == record.facts->hostPath &&
                                                          prediction.ending == Prediction::Ending::Complete);
    if (change.hostPath == securityHost) securitySize = change.size;
    switch (change.kind) {
      case OverlayChange::Deleted:
        prediction.deletes.push_back(change.hostPath);
        section.fact("delete", what);
        break;
      case OverlayChange::Created:
        prediction.creates.push_back(change.hostPath);
        if (!told) others.push_back({"create", what});
        break;
      case OverlayChange::Written:
        prediction.writes.push_back(change.hostPath);
        if (!told) others.push_back({"write", what});
        break;
    }
  }
  if (prediction.deletes.empty()) section.fact("delete", "nothing");

  switch (prediction.ending) {
    case Prediction::Ending::Complete: {
      // The template is found by making the choice again with the stages' own functions. With no
      // table or no caller level known, templatePath is not filled in here and there is no copy
      // fact.
      if (node.table && node.callerLevel) {
        const auto chosen = chooseEntry(*node.table, *node.callerLevel);
        // A failed choice hands its error on as a failed name, so the one test of name.ok() covers
        // both steps.
        const auto name = chosen.ok() ? node.table->name(chosen.value()) : runtime::Outcome<Text*>(chosen.error());
        if (name.ok()) {
          prediction.templatePath =
              joinedNames(node.prefixLine.value_or(""), levelText(*node.callerLevel), *name.value()).templatePath;
        }
      }
      if (!prediction.templatePath.empty()) {
        section.fact("copy", lookUp(node.files, prediction.templatePath).normalised.value_or(prediction.templatePath));
      }
      section.fact("to",
                   target.normalised.value_or(securityFile) + " (" + securityHost + "), " + byteCount(securitySize));
      section.fact("record", "\"" + securityFile + "\" in OLDFILE.$$$, for the next run to delete");
      if (auto refusal = hostUserRefusal(node, target, securityFile)) section.findings.push_back(*refusal);
      break;
    }
    case Prediction::Ending::EarlyEnd:
      section.fact("end", "early, on a count of 0: no security file is written");
      // Carries error number 0, yet counts as a problem, since the report counts by the flag.
      section.problem("run", "a run now writes no security file: TIERCOPY.CFG gives it a count of 0", 0,
                      "see TIERCOPY.CFG above");
      break;
    case Prediction::Ending::Failure:
      prediction.step = stepOf(node, ending, overlay.journal(), console.output());
      section.fact("end", errorWords(ending.errorNumber) + ", while " + prediction.step);
      section.fact("log", node.askedLevel ? "a run appends an entry for it to TIERCOPY.ERR"
                                          : "an entry for it is appended to TIERCOPY.ERR");
      if (ending.fatalNumber != 0) {
        section.fact("then", "writing TIERCOPY.ERR fails with " + errorWords(ending.fatalNumber) +
                                 ": the fatal report is shown");
      }
      section.problem("run", "a run now ends with " + errorWords(ending.errorNumber) + " while " + prediction.step,
                      ending.errorNumber, "see the problems above");
      break;
  }
  // Added last, so that the facts read deletions, then the ending, then the other changes.
  section.facts.insert(section.facts.end(), others.begin(), others.end());
  if (ending.errorNumber != 0 || ending.fatalNumber != 0) {
    NameLookup log = lookUp(node.files, "TIERCOPY.ERR");
    if (auto refusal = hostUserRefusal(node, log, "TIERCOPY.ERR")) section.findings.push_back(*refusal);
  }
  return section;
}

}  // namespace tiercopy::check
