#include "check/inspect/misplaced_paths.hpp"

#include <cstdlib>

#include "check/view/host_entry.hpp"
#include "platform/ascii.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::check {

namespace {

struct NamedPath {
  int line;
  std::string dos;  // as the line holds it, trailing blanks cut
  bool directory;   // line 25 names a directory, line 29 a file
};

std::string trimmed(const std::string& text) { return std::string(runtime::trimTrailingBlanks(text)); }

bool fullPath(const std::string& dos) { return dos.size() >= 3 && dos[1] == ':' && dos[2] == '\\'; }

// What a path names is there, as a directory or a file.
bool there(NodeKnowledge& node, const NamedPath& path) {
  if (path.dos.empty()) return false;
  if (path.directory) {
    if (path.dos.back() != '\\') return false;
    const std::string directory = path.dos.size() == 3 ? path.dos : path.dos.substr(0, path.dos.size() - 1);
    NameLookup look = lookUp(node.files, directory);
    return look.facts && look.facts->exists && look.facts->directory;
  }
  return lookUp(node.files, path.dos).isFile();
}

std::string errorTail(std::uint16_t runError) {
  return runError != 0 ? ", and a run fails with " + errorWords(runError) : "";
}

}  // namespace

std::optional<Finding> wrongDriveMapping(NodeKnowledge& node, std::uint16_t runError) {
  std::vector<NamedPath> paths;
  if (node.prefixLine) paths.push_back({25, trimmed(*node.prefixLine), true});
  if (node.usersPath) paths.push_back({29, trimmed(*node.usersPath), false});
  std::vector<NamedPath> missing;
  for (const auto& path : paths) {
    if (fullPath(path.dos) && !there(node, path)) missing.push_back(path);
  }
  if (missing.empty()) return std::nullopt;
  const char letter = platform::upperAscii(missing.front().dos[0]);
  for (const auto& path : missing) {
    if (platform::upperAscii(path.dos[0]) != letter) return std::nullopt;
  }
  auto root = node.files.describe(std::string{letter, ':', '\\'});
  const std::string current = root.ok() ? root.value().hostPath : "";
  // The folders that hold the node, deepest first: one of them is the drive the sysop meant.
  for (std::string folder = node.nodeHostPath;; folder = hostParentOf(folder)) {
    if (folder != current) {
      bool all = true;
      for (const auto& path : missing) all = all && findBelow(node.files, folder, path.dos.substr(3)).has_value();
      if (all) {
        const std::string variable = std::string("TIERCOPY_DRIVE_") + letter;
        const char* value = std::getenv(variable.c_str());
        const bool set = value != nullptr && *value != '\0';
        std::string named;
        for (std::size_t i = 0; i < missing.size(); ++i) {
          named += (i == 0 ? "" : " and ") + missing[i].dos + " (line " + std::to_string(missing[i].line) + ")";
        }
        Finding finding;
        finding.where = variable;
        const std::string drive = std::string("drive ") + letter + ": ";
        finding.what = (set ? "makes " + drive + (current.empty() ? "no folder" : current)
                            : "is not set, so " + drive + "is " + (current.empty() ? "not there" : current)) +
                       ", but PCBOARD.DAT names " + named + ", which are not on it; they are there below " + folder +
                       ": the drive is mapped to the wrong folder" + errorTail(runError);
        finding.errorNumber = runError;
        finding.fix = "give the run " + variable + "=" + folder + " (tiercopy-bridge: --drive " + letter + "=" +
                      folder + ")";
        return finding;
      }
    }
    if (hostParentOf(folder) == folder) break;
  }
  return std::nullopt;
}

std::optional<Finding> hostConfigOutOfStep(NodeKnowledge& node, std::uint16_t runError) {
  const auto& lines = node.hostConfigLines;
  auto at = [&](int line) { return line >= 1 && line <= static_cast<int>(lines.size()) ? trimmed(lines[line - 1]) : ""; };
  if (lines.size() < 29) return std::nullopt;
  if (there(node, {25, at(25), true}) && there(node, {29, at(29), false})) return std::nullopt;
  for (int step : {-1, 1, -2, 2, -3, 3}) {
    if (!there(node, {25 + step, at(25 + step), true}) || !there(node, {29 + step, at(29 + step), false})) continue;
    const int distance = std::abs(step);
    Finding finding;
    finding.where = "PCBOARD.DAT line " + std::to_string(25 + step);
    finding.what = "the file is " + plural(distance, "line", "lines") + " out of step: the security directory " +
                   at(25 + step) + " stands on line " + std::to_string(25 + step) + " and the users file " +
                   at(29 + step) + " on line " + std::to_string(29 + step) + ", where a run reads " +
                   quoted(at(25)) + " (line 25) and " + quoted(at(29)) + " (line 29)" + errorTail(runError);
    finding.errorNumber = runError;
    finding.fix = step < 0 ? "a line is missing above line " + std::to_string(25 + step) +
                                 ": compare PCBOARD.DAT with the host's own (198 lines, the version line first), "
                                 "or let the host's set-up write it again"
                           : "remove the extra " + std::string(distance == 1 ? "line" : "lines") + " above line " +
                                 std::to_string(25 + step) + ", or let the host's set-up write the file again";
    return finding;
  }
  return std::nullopt;
}

}  // namespace tiercopy::check
