/*
 * Shows how host directories appear as DOS drives and finds the DOS name of the node directory.
 * Drives come first, then the current drive, then the path on it; when one of the last two is
 * lacking, the section ends there and node.currentDirectory stays as it was.
 */
#include "check/names_inspection.hpp"

#include <cstdlib>

#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

namespace {

// Drive D is set by TIERCOPY_DRIVE_D.
std::string variableFor(char letter) { return std::string("TIERCOPY_DRIVE_") + letter; }

const char* environmentValue(char letter) { return std::getenv(variableFor(letter).c_str()); }

}  // namespace

Section inspectNames(NodeKnowledge& node) {
  Section section{"names", "DOS names", {}, {}};
  bool anyVariable = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) anyVariable = anyVariable || environmentValue(letter) != nullptr;

  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char* value = environmentValue(letter);
    auto root = node.files.describe(std::string{letter, ':', '\\'});
    if (root.ok()) {
      std::string how = value != nullptr ? "(" + variableFor(letter) + ")" : "(no TIERCOPY_DRIVE_ variable is set)";
      section.fact(std::string{letter, ':'}, root.value().hostPath + " " + how);
    } else if (value != nullptr) {
      // Reported for a drive whose variable is set but leads nowhere; a letter with neither root
      // nor variable is passed over in silence.
      section.problem(variableFor(letter),
                      std::string("names \"") + value + "\", which is not a directory, so drive " + letter +
                          ": does not exist and every name on it fails with 76",
                      0, "make the directory, or correct or unset " + variableFor(letter));
    }
  }

  auto drive = node.files.currentDrive();
  if (!drive) {
    // Without a drive there is no path to ask for, so the check stops here.
    section.problem(
        "node directory", "lies under no drive root, so it has no DOS name: a run fails with 68 at its first file",
        runtime::errors::DeviceUnavailable, "set TIERCOPY_DRIVE_C to a directory that holds the node directory");
    return section;
  }
  auto directory = node.files.currentDirectory(*drive);
  if (!directory) {
    section.problem("node directory",
                    "a part of its path has no DOS form (a leading point, two points, a blank or one of "
                    "+ , ; = [ ]): a run fails with 68 at its first file",
                    runtime::errors::DeviceUnavailable, "move the node to a directory with DOS-shaped names");
    return section;
  }
  // The path from the drive carries no leading backslash, so C and NODE give C:\NODE.
  node.currentDirectory = std::string{*drive, ':', '\\'} + *directory;
  auto facts = node.files.describe(*node.currentDirectory);
  // Left unset when the directory cannot be described; the fact below then shows the DOS name
  // without a host path.
  if (facts.ok()) node.node = facts.value();
  section.fact("current", *node.currentDirectory + (facts.ok() ? " (" + facts.value().hostPath + ")" : ""));
  return section;
}

}  // namespace tiercopy::check
