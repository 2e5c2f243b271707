// What a check found: for each section, in the order a run takes them, the
// facts it read and the problems (or notes) with where, what, the error
// number a run would show and the fix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tiercopy::check {

struct Finding {
  bool problem = true;            // a note says something worth knowing that is no fault
  std::string where;              // "TIERCOPY.CFG line 3", "PCBOARD.SYS bytes 23 and 24"
  std::string what;               // in the sysop's words
  std::uint16_t errorNumber = 0;  // what a run would end with here; 0 when it would not fail
  std::string fix;
  bool wrongPrefix = false;  // line 25 is wrong: every template and security file path joined to it is too
  // Findings that follow from this one and go once it is fixed.
  std::vector<Finding> follows;
};

struct Fact {
  std::string label;
  std::string value;
};

struct Section {
  std::string key;  // for scripts: "names", "previous-file", "table", "caller", "run"
  std::string title;
  std::vector<Fact> facts;
  std::vector<Finding> findings;

  void fact(std::string label, std::string value) { facts.push_back({std::move(label), std::move(value)}); }
  Finding& problem(std::string where, std::string what, std::uint16_t errorNumber, std::string fix);
  Finding& note(std::string where, std::string what, std::string fix = {});
  // A problem that sends every path joined from it astray.
  Finding& rootProblem(std::string where, std::string what, std::uint16_t errorNumber, std::string fix) {
    Finding& made = problem(std::move(where), std::move(what), errorNumber, std::move(fix));
    made.wrongPrefix = true;
    return made;
  }
};

// Levels that get the same entry, as the table shows them.
struct LevelRange {
  int from = 0;
  int to = 0;
  std::string templateName;
  std::string templatePath;   // as a run names it
  std::string securityFiles;  // "SECURITY\0 ... SECURITY\10"
  bool templateThere = false;
  std::uint16_t errorNumber = 0;  // what a run for these levels would end with, when it is known here
};

// What a run now would do, as the program did it on the in-memory disk.
struct Prediction {
  enum class Ending { Complete, EarlyEnd, Failure };
  Ending ending = Ending::Complete;
  std::optional<int> forLevel;  // --level: a caller of this level, no caller record read
  std::uint16_t errorNumber = 0;
  std::uint16_t fatalNumber = 0;
  std::string step;
  std::string templatePath;
  std::string securityFile;
  std::vector<std::string> deletes, creates, writes;  // host paths
  // The call the run failed at, when it was refused: what a sysop is told when no finding names it.
  std::string refusedFile;  // host path
  std::string refusedWhy;   // "it is a directory"
  std::string refusedFix;
  // For TIERCOPY.EXE: the most its heap held at once, whether it refused a
  // request, and whether it ran out with nothing left to free.
  std::size_t dosHeapUsed = 0;
  bool dosHeapRefused = false;
  bool dosHeapEnded = false;
};

struct Report {
  std::string nodeDirectory;  // as given, or the current one
  std::optional<int> level;
  std::string program;      // the program whose run it predicts, in words
  std::string programKey;   // the same for scripts: "posix", "windows", "dos"
  std::vector<Section> sections;
  std::vector<LevelRange> ranges;
  Prediction prediction;
  std::vector<std::string> refused;  // writes the read-only view refused: there should be none

  int problems() const;
  int notes() const;
};

}  // namespace tiercopy::check
