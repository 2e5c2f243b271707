#include "check/inspect/cause_first.hpp"

#include <functional>

#include "check/inspect/misplaced_paths.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

namespace {

using Follows = std::function<bool(const Section&, const Finding&)>;

Section* sectionOf(Report& report, const std::string& key) {
  for (auto& section : report.sections) {
    if (section.key == key) return &section;
  }
  return nullptr;
}

// Moves the problems that follow from root under it, and root to the front of its section.
void putFirst(Report& report, const std::string& key, Finding root, const Follows& follows) {
  for (auto& section : report.sections) {
    std::vector<Finding> kept;
    for (auto& finding : section.findings) {
      if (finding.problem && follows(section, finding)) {
        root.follows.push_back(std::move(finding));
      } else {
        kept.push_back(std::move(finding));
      }
    }
    section.findings = std::move(kept);
  }
  if (Section* section = sectionOf(report, key)) section->findings.insert(section->findings.begin(), std::move(root));
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Findings a wrong path of PCBOARD.DAT makes: its lines, the users file, the templates and the run.
bool followsFromPaths(const Section& section, const Finding& finding) {
  return section.key == "run" || startsWith(finding.where, "PCBOARD.DAT line 2") ||
         startsWith(finding.where, "users file") ||
         (section.key == "table" && (finding.errorNumber == runtime::errors::PathNotFound ||
                                     finding.errorNumber == runtime::errors::FileNotFound ||
                                     finding.errorNumber == runtime::errors::BadFileName));
}

// Problems on one line of a file, and the problems of a table that does not
// read as it should, come from one mistake: the first of them names it.
void groupWithinSections(Report& report) {
  for (auto& section : report.sections) {
    std::vector<Finding> kept;
    for (auto& finding : section.findings) {
      Finding* first = nullptr;
      for (auto& earlier : kept) {
        const bool sameLine = earlier.where == finding.where;
        if (first == nullptr && earlier.problem && (sameLine || section.key == "table")) first = &earlier;
      }
      if (finding.problem && first != nullptr) {
        first->follows.push_back(std::move(finding));
      } else {
        kept.push_back(std::move(finding));
      }
    }
    section.findings = std::move(kept);
  }
}

// Whether a finding, or one that follows from it, names the error number.
bool carries(const Finding& finding, std::uint16_t number) {
  if (finding.errorNumber == number) return true;
  for (const auto& follow : finding.follows) {
    if (carries(follow, number)) return true;
  }
  return false;
}

// A run that fails at a file it deleted itself fails because OLDFILE.$$$ named that file.
Finding* deletedByTheRun(Report& report) {
  const Prediction& prediction = report.prediction;
  bool deleted = false;
  for (const auto& path : prediction.deletes) deleted = deleted || path == prediction.refusedFile;
  if (!deleted) return nullptr;
  Section* previous = sectionOf(report, "previous-file");
  if (previous == nullptr) return nullptr;
  for (auto& finding : previous->findings) {
    if (finding.problem) return &finding;
  }
  return nullptr;
}

// The run's finding follows the first that names its number; with none, it names the file it stopped at.
void placeTheRun(Report& report) {
  Section* run = sectionOf(report, "run");
  if (run == nullptr) return;
  for (std::size_t i = 0; i < run->findings.size(); ++i) {
    Finding& own = run->findings[i];
    if (!own.problem || own.where != "run") continue;
    Finding* cause = nullptr;
    for (auto& section : report.sections) {
      if (&section == run) continue;
      for (auto& finding : section.findings) {
        const bool sameNumber = own.errorNumber != 0 && carries(finding, own.errorNumber);
        const bool countOfNothing = own.errorNumber == 0 && section.key == "table";
        if (cause == nullptr && finding.problem && (sameNumber || countOfNothing)) cause = &finding;
      }
    }
    if (cause == nullptr && own.errorNumber != 0) cause = deletedByTheRun(report);
    if (cause != nullptr) {
      cause->follows.push_back(std::move(own));
      run->findings.erase(run->findings.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    const Prediction& prediction = report.prediction;
    if (own.errorNumber != 0 && !prediction.refusedFile.empty()) {
      own.what += ": " + prediction.refusedFile + (prediction.refusedWhy.empty() ? "" : " " + prediction.refusedWhy);
      own.fix = prediction.refusedFix;
    }
    return;
  }
}

}  // namespace

void putCausesFirst(Report& report, NodeKnowledge& node) {
  const std::uint16_t runError = report.prediction.errorNumber;
  auto everything = [](const Section&, const Finding&) { return true; };
  Section* names = sectionOf(report, "names");
  if (names != nullptr) {
    // A drive variable that names no directory leaves the node without a DOS name: it is the cause.
    bool noNodeName = false;
    for (const auto& finding : names->findings) noNodeName = noNodeName || finding.where == "node directory";
    for (std::size_t i = 0; i < names->findings.size() && noNodeName; ++i) {
      if (!names->findings[i].problem || names->findings[i].where.rfind("TIERCOPY_DRIVE_", 0) != 0) continue;
      Finding root = std::move(names->findings[i]);
      names->findings.erase(names->findings.begin() + static_cast<std::ptrdiff_t>(i));
      putFirst(report, "names", std::move(root), everything);
      return;
    }
    for (std::size_t i = 0; i < names->findings.size(); ++i) {
      if (names->findings[i].where != "node directory") continue;
      // A node with no DOS name reaches none of its files: everything else follows.
      Finding root = std::move(names->findings[i]);
      names->findings.erase(names->findings.begin() + static_cast<std::ptrdiff_t>(i));
      putFirst(report, "names", std::move(root), everything);
      return;
    }
  }
  if (auto mapping = wrongDriveMapping(node, runError)) {
    putFirst(report, "names", std::move(*mapping), followsFromPaths);
    return;
  }
  if (auto step = hostConfigOutOfStep(node, runError)) {
    putFirst(report, "caller", std::move(*step), followsFromPaths);
    return;
  }
  // A wrong line 25 makes every template and security file path wrong.
  if (Section* caller = sectionOf(report, "caller")) {
    for (std::size_t i = 0; i < caller->findings.size(); ++i) {
      const Finding& finding = caller->findings[i];
      if (!finding.problem || !finding.wrongPrefix) continue;
      Finding root = std::move(caller->findings[i]);
      caller->findings.erase(caller->findings.begin() + static_cast<std::ptrdiff_t>(i));
      putFirst(report, "caller", std::move(root), [](const Section& section, const Finding& other) {
        return section.key == "run" || (section.key == "table" && other.errorNumber != 0);
      });
      return;
    }
  }
  groupWithinSections(report);
  placeTheRun(report);
}

}  // namespace tiercopy::check
