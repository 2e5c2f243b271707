/*
 * Runs the program's own control sequence on an in-memory disk over the node, and turns the
 * outcome into a Section and a Prediction. predictRun takes the error numbers and the last step
 * from the run's ending, and the deletions, creations and writes from the disk's list of changes.
 * The Prediction is filled in step by step and read again further down, so refusedFile must be set
 * before securityFileRefused looks at it. node.hostFiles must be filled beforehand, since roleOf
 * uses it to say what a changed file is.
 */
#include "check/inspect/run_prediction.hpp"

#include "check/view/captured_console.hpp"
#include "check/view/files_outside_dos_heap.hpp"
#include "platform/memory/memory_files.hpp"
#include "control/program.hpp"
#include "control/run_sequence.hpp"
#include "control/run_state.hpp"
#include "runtime/channels/channel_close.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

using namespace tiercopy::stages;
using platform::memory::MemoryFiles;
using Change = MemoryFiles::ChangeKind;
using runtime::Text;

namespace {

// The phrases are placed after "while " in the messages, so a new step needs one of the same form.
std::string stepWords(control::RunStep step) {
  using control::RunStep;
  switch (step) {
    case RunStep::DeletingPreviousFile: return "deleting the previous security file named in OLDFILE.$$$";
    case RunStep::ReadingTable: return "reading TIERCOPY.CFG";
    case RunStep::ReadingCallerFile: return "reading PCBOARD.SYS";
    case RunStep::ReadingHostConfig: return "reading PCBOARD.DAT";
    case RunStep::ReadingUsersFile: return "reading the users file";
    case RunStep::ChoosingEntry: return "choosing the entry for the caller's level";
    case RunStep::WritingSecurityFile: return "writing the security file";
    case RunStep::EndedEarly: return "ending early";
    case RunStep::Done: return "ending";
  }
  return "running";
}

// The program's own run on the in-memory disk.
control::RunEnding runOn(platform::Platform& platform, std::optional<int> level, bool tellNames = true) {
  control::LevelSource source;
  if (level) source.given = static_cast<float>(*level);
  return control::runProgramTelling(platform, source, tellNames);
}

// The run refused at the caller's own security file: that file is the cause, named as line 25 joins it.
bool securityFileRefused(NodeKnowledge& node, const Prediction& prediction, Section& section) {
  if (prediction.refusedFile.empty() || !node.prefixLine || !node.callerLevel) return false;
  const std::string level = levelText(*node.callerLevel);
  const std::string name = joinedNames(*node.prefixLine, level, "").securityFile;
  NameLookup file = lookUp(node.files, name);
  // Compares host paths, not DOS names. A refusal of some other file during the same step fails
  // here and is left to the general finding.
  if (!file.facts || file.facts->hostPath != prediction.refusedFile) return false;
  std::string why = file.loops ? "is a link that leads round in a circle" : refusalWords(*file.facts, node.user);
  // The reason is set after the file's path in the sentence, so a leading "it " is cut: "it is
  // locked" would become "is locked".
  if (why.rfind("it ", 0) == 0) why.erase(0, 3);
  if (!file.facts->exists && !why.empty()) why = "cannot be made: " + why;
  const std::string fix = file.facts->directory ? "rmdir " + asTyped(file.facts->hostPath) + " (a run makes the file itself)"
                          : file.loops          ? "remove the link: a run makes the file itself"
                                                : permissionFix(*file.facts, node.user);
  section.problem(name,
                  "the security file for level " + level + ", " + file.facts->hostPath + ", " +
                      (why.empty() ? "refuses writing" : why) + ": a run cannot write it and fails with " +
                      errorWords(prediction.errorNumber),
                  prediction.errorNumber, fix);
  return true;
}

}  // namespace

Section predictRun(NodeKnowledge& node, platform::Clock& clock, Prediction& prediction) {
  Section section{"run",
                  node.askedLevel ? "What a run would do for a caller of level " + std::to_string(*node.askedLevel)
                                  : "What a run now would do",
                  {},
                  {}};
  MemoryFiles disk(node.files, node.files);
  FilesOutsideDosHeap outside(disk);
  CapturedConsole console;
  platform::Platform platform = capturedPlatform(outside, console, clock);
  const bool dos = node.program == PredictedProgram::Dos;
  control::RunEnding ending;
  {
    // The heap object lives only for this block, so its readings are copied out before it is
    // destroyed. The second run below starts after the block has ended.
    const DosHeapRun heap(dos);
    ending = runOn(platform, node.askedLevel, !dos);
    prediction.dosHeapEnded = heap.processEnded();
    prediction.dosHeapUsed = heap.mostUsed();
    prediction.dosHeapRefused = heap.refused();
  }
  if (dos && ending.errorNumber == 0 && ending.step == control::RunStep::Done) {
    // TIERCOPY.EXE keeps no copy of the names it made: a second run, on a disk of its own, tells them.
    MemoryFiles again(node.files, node.files);
    // Only the two names are taken from the second run. Its console is not looked at, and the
    // error numbers, the step and the changes still come from the first run.
    CapturedConsole unseen;
    platform::Platform second = capturedPlatform(again, unseen, clock);
    const control::RunEnding named = runOn(second, node.askedLevel);
    ending.securityFile = named.securityFile;
    ending.templatePath = named.templatePath;
  }
  prediction.forLevel = node.askedLevel;
  prediction.errorNumber = ending.errorNumber;
  prediction.fatalNumber = ending.fatalNumber;
  // An error number decides first. Without one, an ending at a step other than Done counts as an
  // early end.
  prediction.ending = ending.errorNumber != 0                  ? Prediction::Ending::Failure
                      : ending.step == control::RunStep::Done ? Prediction::Ending::Complete
                                                              : Prediction::Ending::EarlyEnd;

  // Goes backwards through the journal and stops at the first refused call it meets, which is the
  // latest one. If that name has no facts the search still stops, and refusedFile is not set here.
  for (auto call = disk.journal().rbegin(); call != disk.journal().rend(); ++call) {
    if (!call->refused) continue;
    NameLookup file = lookUp(node.files, call->dosName);
    if (file.facts) {
      prediction.refusedFile = file.facts->hostPath;
      const std::string why = file.loops ? "it is a link that leads round in a circle" : refusalWords(*file.facts, node.user);
      prediction.refusedWhy = why.empty() ? "" : "(" + why + ")";
      prediction.refusedFix = permissionFix(*file.facts, node.user);
    }
    break;
  }

  NameLookup record = lookUp(node.files, kPreviousFileRecord);
  const bool complete = prediction.ending == Prediction::Ending::Complete;
  // A name is kept only from a complete run. After a failure or an early end it is empty, which is
  // also how inspectOutsideLinks knows that there is no new security file to look up.
  const std::string securityFile = complete ? ending.securityFile : "";
  prediction.securityFile = securityFile;

  NameLookup target = lookUp(node.files, securityFile);
  const std::string securityHost = target.facts ? target.facts->hostPath : "";
  std::vector<Fact> others;
  std::uint32_t securitySize = 0;
  for (const auto& change : disk.changes()) {
    auto role = node.roleOf(change.hostPath);
    const std::string what = change.hostPath + (role ? " (" + *role + ")" : "") + ", " + byteCount(change.size);
    // Marks the changes that the Complete case below tells as "to" and "record", so they are not
    // listed twice. After an unfinished run those lines are not written, and a change to
    // OLDFILE.$$$ is listed like the others.
    const bool told = change.hostPath == securityHost || (record.facts && change.hostPath == record.facts->hostPath &&
                                                          prediction.ending == Prediction::Ending::Complete);
    if (change.hostPath == securityHost) securitySize = change.size;
    // A replaced file is told as a deletion as well, and the switch still records its own kind.
    // The text ends in ", " and a size, so cutting at the last ", " leaves the path and role, even
    // if the path has a comma in it.
    if (change.replaced) section.fact("delete", what.substr(0, what.rfind(", ")) + ", then makes it anew");
    switch (change.kind) {
      case Change::Deleted:
        prediction.deletes.push_back(change.hostPath);
        section.fact("delete", what);
        break;
      case Change::Created:
        // The Prediction records the path whether or not it is told elsewhere; the line for the
        // reader waits in others, to be shown after the ending.
        prediction.creates.push_back(change.hostPath);
        if (!told) others.push_back({"create", what});
        break;
      case Change::Written:
        prediction.writes.push_back(change.hostPath);
        if (!told) others.push_back({"write", what});
        break;
    }
  }
  // Only deletions have been added to the facts so far, as creations and writes wait in others. An
  // empty list here therefore means that the run deletes nothing, and adding any other fact
  // earlier would break this test.
  if (section.facts.empty()) section.fact("delete", "nothing");

  switch (prediction.ending) {
    case Prediction::Ending::Complete: {
      prediction.templatePath = ending.templatePath;
      if (!prediction.templatePath.empty()) {
        section.fact("copy", lookUp(node.files, prediction.templatePath).normalised.value_or(prediction.templatePath));
      }
      section.fact("to",
                   target.normalised.value_or(securityFile) + " (" + securityHost + "), " + byteCount(securitySize));
      section.fact("record", quoted(securityFile) + " in OLDFILE.$$$, for the next run to delete");
      break;
    }
    case Prediction::Ending::EarlyEnd:
      section.fact("end", "early, on a count of 0: no security file is written");
      section.problem("run", "a run now writes no security file: TIERCOPY.CFG gives it a count of 0", 0,
                      "see TIERCOPY.CFG above");
      break;
    case Prediction::Ending::Failure:
      prediction.step = stepWords(ending.step);
      section.fact("end", errorWords(ending.errorNumber) + ", while " + prediction.step);
      section.fact("log", "an entry for it is appended to TIERCOPY.ERR");
      if (ending.fatalNumber != 0) {
        section.fact("then", "writing TIERCOPY.ERR fails with " + errorWords(ending.fatalNumber) +
                                 ": the fatal report is shown");
      }
      // The step is tested first because securityFileRefused adds a finding of its own when it
      // returns true. It is called only for a failure while writing the security file, and the
      // general finding follows only when it declines.
      if (ending.step != control::RunStep::WritingSecurityFile || !securityFileRefused(node, prediction, section)) {
        section.problem("run", "a run now ends with " + errorWords(ending.errorNumber) + " while " + prediction.step,
                        ending.errorNumber, "see the problems above");
      }
      break;
  }
  section.facts.insert(section.facts.end(), others.begin(), others.end());
  // The section is given the role as the place of the note where the file has one, and the bare
  // host path otherwise.
  for (const auto& path : disk.boundedFiles()) {
    auto role = node.roleOf(path);
    section.note(role ? *role : path,
                 path + " is larger than the check reads: it judged the file by its first " +
                     byteCount(MemoryFiles::kReadBound) + "; a run reads all of it, and what lies beyond is not shown",
                 "keep the node's files small: the host writes none this large");
  }
  if (ending.errorNumber != 0 || ending.fatalNumber != 0) {
    NameLookup log = lookUp(node.files, "TIERCOPY.ERR");
  }
  return section;
}

}  // namespace tiercopy::check
