/*
 * Works out what a run would do with the file that OLDFILE.$$$ names, and reports it as a section.
 * It tries the clean-up stage through tryStage and keeps its error number, then reads the name
 * with the program's own input routines and uses both to choose a finding. The cases go from the
 * record itself to the name in it and then to the file it leads to, and each early return narrows
 * what the later code may assume. A target that the clean-up does not refuse as a needed file is
 * left in node.previousTarget for later inspections.
 */
#include "check/inspect/previous_file_inspection.hpp"

#include "check/view/stage_trial.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

using runtime::FileContext;
using stages::kPreviousFileRecord;
namespace errors = runtime::errors;

namespace {

constexpr int kChannel = 1;
constexpr char kForget[] = "delete OLDFILE.$$$ (a run then deletes nothing and makes a new one)";

// Needs a normalised name, which has a backslash. In "C:\TMP\85" the last one is at 6, which gives
// "C:\TMP"; in "C:\85" it is at 2, so three characters are kept and the root stays "C:\".
std::string directoryOf(const std::string& normalised) {
  auto split = normalised.rfind('\\');
  return normalised.substr(0, split == 2 ? 3 : split);
}

}  // namespace

Section inspectPreviousFile(NodeKnowledge& node) {
  Section section{"previous-file", "OLDFILE.$$$ (the previous security file)", {}, {}};
  NameLookup record = lookUp(node.files, kPreviousFileRecord);
  // Kept before roleOf is asked below, so an OLDFILE.$$$ that names itself is recognised as a file
  // the node needs.
  node.keep("OLDFILE.$$$", record);
  StageTrial cleanUp = tryStage(node.files, [](FileContext& files) { return stages::cleanUpPreviousFile(files); });

  // Missing and zero length both mean that there is no name to act on, so the clean-up's error
  // number alone decides between a problem and a note.
  if (!record.exists() || (record.isFile() && record.facts->size == 0)) {
    section.fact("file", record.exists() ? record.facts->hostPath + ", empty" : "missing");
    if (cleanUp.errorNumber != 0 && record.exists()) {
      const std::string why = refusalWords(*record.facts, node.user);
      section.problem(kPreviousFileRecord,
                      (why.empty() ? std::string("a run cannot open it") : why) +
                          ": a run opens it to append and fails with " + errorWords(cleanUp.errorNumber) +
                          ", before it deletes anything",
                      cleanUp.errorNumber, permissionFix(*record.facts, node.user));
    } else if (cleanUp.errorNumber != 0) {
      section.problem(kPreviousFileRecord, "a run cannot make it: it fails with " + errorWords(cleanUp.errorNumber),
                      cleanUp.errorNumber,
                      record.facts ? permissionFix(*record.facts, node.user) : "check the permissions of the node directory");
    } else {
      section.note(kPreviousFileRecord, record.exists() ? "is empty: a run deletes nothing"
                                                        : "is missing: a run creates it empty and deletes nothing");
    }
    return section;
  }
  section.fact("file", record.facts->hostPath + ", " + byteCount(record.facts->size));
  // Tested before the read, so that a file the host refuses is reported with its reason and not as
  // a bare read error.
  if (record.facts->opening) {
    const std::string why = refusalWords(*record.facts, node.user);
    section.problem(kPreviousFileRecord,
                    why + ": a run fails with " + errorWords(cleanUp.errorNumber) +
                        " at its first file, before it deletes anything",
                    cleanUp.errorNumber, permissionFix(*record.facts, node.user));
    return section;
  }

  // Filled by reference inside the trial; it holds the line only once both error checks below have
  // passed.
  runtime::Text name;
  StageTrial read = tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TRY(runtime::openForInput(files, kPreviousFileRecord, kChannel));
    TIERCOPY_TAKE(name, runtime::readLine(files, kChannel));
    return {};
  });
  const std::string where = std::string(kPreviousFileRecord) + " line 1";
  // Told apart from other read errors because permissions are not the remedy: size 0 was handled
  // above, so the file has bytes but yields no line.
  if (read.errorNumber == errors::InputPastEnd) {
    section.problem(where, "holds no line (it starts with an end-of-text mark, 1Ah): a run fails with 62", 62, kForget);
    return section;
  }
  if (read.errorNumber != 0) {
    section.problem(kPreviousFileRecord, "a run cannot read it: it fails with " + errorWords(read.errorNumber),
                    read.errorNumber, permissionFix(*record.facts, node.user));
    return section;
  }
  section.fact("names", quoted(name));
  // A blank first line reads without error, so the checks above let it through.
  if (name.empty()) {
    section.problem(where, "is empty: a run fails with 52 when it looks for the file it names",
                    errors::BadFileNameOrNumber, kForget);
    return section;
  }
  NameLookup target = lookUp(node.files, name);
  if (target.nameError != 0) {
    section.problem(where,
                    quoted(name) + " is not a valid DOS name: every run fails with " +
                        errorWords(target.nameError) + " until OLDFILE.$$$ is changed",
                    target.nameError, kForget);
    return section;
  }
  if (target.cause) {
    section.problem(where,
                    "the directory of " + *target.normalised + " does not exist: every run fails with " +
                        errorWords(cleanUp.errorNumber) + " until OLDFILE.$$$ is changed",
                    cleanUp.errorNumber, kForget);
    return section;
  }
  // Relies on lookUp giving facts whenever it sets neither nameError nor cause.
  const auto& facts = *target.facts;
  // The clean-up refuses to delete a file the run itself needs.
  if (auto role = node.roleOf(facts.hostPath); role && cleanUp.errorNumber == errors::PathFileAccessError) {
    section.fact("a run keeps", facts.hostPath + " (" + *role + ")");
    section.problem(where,
                    "names " + *role + ", one of the files the node needs: a run refuses to delete it and fails " +
                        "with " + errorWords(cleanUp.errorNumber) + " every time, until OLDFILE.$$$ is changed",
                    cleanUp.errorNumber, kForget);
    return section;
  }
  // Set only after the refusal above: inspectSharing and inspectOutsideLinks take this path for
  // the previous security file, which a file the node needs is not.
  node.previousTarget = facts.hostPath;
  section.fact("a run deletes",
               facts.hostPath + (facts.exists ? " (" + byteCount(facts.size) + ")"
                                              : " (gone already: a run makes it empty and deletes it)"));
  if (cleanUp.errorNumber != 0) {
    const std::string why = removalWords(facts, node.user);
    section.problem(where,
                    "a run cannot delete " + *target.normalised + (why.empty() ? "" : " (" + why + ")") +
                        ": it fails with " + errorWords(cleanUp.errorNumber),
                    cleanUp.errorNumber, facts.exists ? removalFix(facts, node.user) : kForget);
    return section;
  }
  // Reached only when the clean-up succeeds, so the deletion would really happen; the error number
  // is 0 because the run itself does not fail. The role is tested first, so a needed file is named
  // as such even when it also lies outside the security directory.
  if (auto role = node.roleOf(facts.hostPath)) {
    section.problem(where, "names " + *role + ", one of the files the node needs: a run deletes it", 0, kForget);
  } else if (node.securityDirectory && directoryOf(*target.normalised) != *node.securityDirectory) {
    section.problem(where,
                    "names a file outside the security directory " + *node.securityDirectory +
                        ": a run deletes whatever file that is",
                    0, kForget);
  }
  return section;
}

}  // namespace tiercopy::check
