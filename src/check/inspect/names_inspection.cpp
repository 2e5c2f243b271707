#include "check/inspect/names_inspection.hpp"

#include <cstdlib>

#include "check/view/host_entry.hpp"
#include "platform/dos_name.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

namespace {

std::string variableFor(char letter) { return std::string("TIERCOPY_DRIVE_") + letter; }

const char* environmentValue(char letter) { return std::getenv(variableFor(letter).c_str()); }

// Why a part of a host path has no DOS form, in a sysop's words.
std::string whyNoDosForm(const std::string& part) {
  const auto point = part.find('.');
  if (part == "." || part == "..") return "it is a step, not a name";
  if (point == 0) return "it begins with a point";
  if (point != std::string::npos && part.find('.', point + 1) != std::string::npos) return "it holds two points";
  if (point != std::string::npos && point > 8) return "it has more than eight characters before its point";
  if (point != std::string::npos && part.size() - point - 1 > 3) return "it has more than three after its point";
  for (unsigned char c : part) {
    if (c == ' ') return "it holds a blank";
    if (c < 0x20 || c == '\\' || platform::isForbiddenNameByte(c)) {
      return std::string("it holds ") + (c < 0x20 ? "a control character" : std::string("a ") + static_cast<char>(c));
    }
  }
  return "it has no eight-and-three form";
}

// The first part of the node's host path below the drive root that has no
// DOS form, with why; empty when every part has one.
std::string partWithoutDosForm(NodeKnowledge& node, char drive) {
  auto root = node.files.describe(std::string{drive, ':', '\\'});
  if (!root.ok()) return "";
  const std::string& top = root.value().hostPath;
  if (!liesIn(node.files, node.nodeHostPath, top)) return "";
  std::string rest = node.nodeHostPath.substr(std::min(top.size(), node.nodeHostPath.size()));
  std::size_t start = 0;
  while (start < rest.size()) {
    auto end = rest.find_first_of("/\\", start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    if (!part.empty() && !platform::shapeComponent(part)) return quoted(part) + ": " + whyNoDosForm(part);
    start = end + 1;
  }
  return "";
}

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
      if (auto meant = directoryCaseAside(node.files, value); meant && *meant != value) {
        section.problem(variableFor(letter),
                        std::string("names \"") + value + "\", which is not a directory, but " + *meant +
                            " is: its letters differ in case, which this host does not pass over, so drive " +
                            letter + ": does not exist",
                        0, "set " + variableFor(letter) + "=" + *meant);
        continue;
      }
      section.problem(variableFor(letter),
                      std::string("names \"") + value + "\", which is not a directory, so drive " + letter +
                          ": does not exist and every name on it fails with 76",
                      0, "make the directory, or correct or unset " + variableFor(letter));
    }
  }

  auto drive = node.files.currentDrive();
  node.outOfReach = !drive || !node.files.currentDirectory(*drive);
  if (!drive) {
    section.problem(
        "node directory", "lies under no drive root, so it has no DOS name: a run fails with 68 at its first file",
        runtime::errors::DeviceUnavailable, "set TIERCOPY_DRIVE_C to a directory that holds the node directory");
    return section;
  }
  auto directory = node.files.currentDirectory(*drive);
  if (!directory) {
    const std::string part = partWithoutDosForm(node, *drive);
    section.problem("node directory",
                    (part.empty() ? std::string("a part of its path has no DOS form")
                                  : "the part " + part + ", so the path has no DOS form") +
                        ": a run fails with 68 at its first file, and every file of the node is out of its reach",
                    runtime::errors::DeviceUnavailable,
                    "rename that directory, or move the node to one whose every part is a DOS name: up to eight "
                    "letters or digits, then at most a point and three more");
    return section;
  }
  node.currentDirectory = std::string{*drive, ':', '\\'} + *directory;
  auto facts = node.files.describe(*node.currentDirectory);
  if (facts.ok()) node.node = facts.value();
  section.fact("current", *node.currentDirectory + (facts.ok() ? " (" + facts.value().hostPath + ")" : ""));
  return section;
}

}  // namespace tiercopy::check
