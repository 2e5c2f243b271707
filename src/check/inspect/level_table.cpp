/*
 * Shows which entry each caller level from 0 to 255 gets, and what becomes of its template. The
 * table is sorted and searched with the program's own routines, neighbouring levels with the same
 * slot are joined into ranges, and each template path is surveyed once, by its bytes and by a
 * trial read. The facts and findings go to the section, the ranges to the caller's list, and the
 * sorted table with its map from slots to entries stays in the node. The search for name clashes
 * comes last, because it looks for the templates that the ranges have made known to the node.
 */
#include "check/inspect/level_table.hpp"

#include <map>
#include <system_error>

#include "check/view/host_entry.hpp"
#include "check/view/stage_trial.hpp"
#include "platform/ascii.hpp"
#include "platform/dos_name.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "stages/caller_level.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

using namespace tiercopy::stages;
using runtime::FileContext;
using runtime::Text;
namespace errors = runtime::errors;

namespace {

// The trial opens, tests and reads the template through this one number, so all three must use it.
constexpr int kTemplateChannel = 2;
#ifdef _WIN32
// Serves both to cut a name from a host path and to join one to a directory.
constexpr char kSeparator[] = "\\";
#else
constexpr char kSeparator[] = "/";
#endif

// The names of the entries of a host directory.
std::vector<std::string> hostNames(platform::FileInspector& host, const std::string& directory) {
  std::vector<std::string> names;
  auto listed = host.listHost(directory);
  if (!listed.ok()) return names;
  // A path without a separator is kept whole, since npos + 1 is 0.
  for (const auto& path : listed.value()) names.push_back(path.substr(path.find_last_of(kSeparator) + 1));
  return names;
}

// Two views of one template side by side: raw and ends hold it as an editor sees it, while
// runLines, lineStart and trial hold what a run makes of it. The findings come from where the two
// differ.
struct TemplateSurvey {
  NameLookup name;
  std::optional<std::string> raw;
  LineEnds ends;
  int runLines = 0;
  std::uint32_t lineStart = 0;  // of the last line a run began to read
  StageTrial trial;
};

// The trial is made even when the name leads to no plain file, because its error number is the one
// that callers would meet.
TemplateSurvey surveyTemplate(NodeKnowledge& node, const std::string& path) {
  TemplateSurvey survey;
  survey.name = lookUp(node.files, path);
  if (survey.name.isFile()) {
    survey.raw = rawBytes(node.files, *survey.name.normalised);
    if (survey.raw) survey.ends = lineEnds(*survey.raw);
  }
  survey.trial = tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TRY(runtime::openForInput(files, path, kTemplateChannel));
    Text line;
    for (;;) {
      TIERCOPY_TAKE(const bool atEnd, runtime::endOfFile(files, kTemplateChannel));
      if (atEnd) return {};
      // Noted before the read, so that after a failure it still points at the line that failed. If
      // two lines are read and the third is too long, runLines is 2 and lineStart is where the
      // third begins.
      survey.lineStart = runtime::readPosition(*files.channels.find(kTemplateChannel));
      TIERCOPY_TRY(runtime::readLineInto(files, kTemplateChannel, line));
      ++survey.runLines;
    }
  });
  return survey;
}

// Gives "level 10" for 10 to 10, and "levels 10 to 19" otherwise.
std::string levels(int from, int to) {
  return from == to ? "level " + std::to_string(from) : "levels " + std::to_string(from) + " to " + std::to_string(to);
}

// Lives for one call only: it holds references to the node, the input, the section and the ranges,
// and owns none of them.
class LevelTable {
 public:
  LevelTable(NodeKnowledge& knowledge, const LevelTableInput& given, Section& out, std::vector<LevelRange>& shown)
      : node(knowledge), input(given), section(out), ranges(shown) {}

  // The order matters: the sort fills entryOfSlot, which range needs to name an entry, and the
  // ranges must be done before unused entries and clashes can be told.
  void levelTable() {
    ConfigTable sorted = input.table;
    ConfigTable tags = input.table;
    // In this copy each name is replaced by its slot number before the sort. If the sort moves
    // entry 3 to slot 1, the tag in slot 1 reads "3", and entryOfSlot[1] becomes 3.
    for (std::size_t slot = 0; slot < tags.names.size(); ++slot) tags.names[slot] = std::to_string(slot);
    // Positions from 1 to a count of at most 50 address slots that exist.
    (void)sortConfigTable(sorted);
    (void)sortConfigTable(tags);  // the same exchanges, so each slot's tag names its entry
    node.entryOfSlot.assign(sorted.names.size(), 0);
    for (std::size_t slot = 0; slot < tags.names.size(); ++slot) node.entryOfSlot[slot] = std::stoi(tags.names[slot]);
    node.table = sorted;

    const Text prefixLine = node.prefixLine.value_or("");
    if (!node.prefixLine) section.fact("", "(PCBOARD.DAT unread: names shown without the security directory)");
    // A slot of -1 marks a level for which a run finds no entry; failureOf then holds the error
    // number, and otherwise 0.
    std::vector<int> slotOf(256);
    std::vector<std::uint16_t> failureOf(256, 0);
    for (int level = 0; level <= 255; ++level) {
      const auto chosen = chooseEntry(sorted, static_cast<float>(level));
      // Either step can fail, the choice itself or turning its position into a slot, and the error
      // of the first one to fail is kept.
      const auto slot = chosen.ok() ? ConfigTable::slot(chosen.value()) : runtime::Outcome<int>(chosen.error());
      slotOf[static_cast<std::size_t>(level)] = slot.ok() ? slot.value() : -1;
      if (!slot.ok()) failureOf[static_cast<std::size_t>(level)] = slot.error().number();
    }
    std::set<int> chosen;
    std::map<std::string, TemplateSurvey> surveys;
    // Each pass takes the longest stretch of levels with the same slot. If levels 0 to 9 get slot
    // 1 and 10 to 255 get slot 2, range is called twice, with 0 and 9, then with 10 and 255.
    for (int from = 0; from <= 255;) {
      int to = from;
      while (to < 255 && slotOf[static_cast<std::size_t>(to + 1)] == slotOf[static_cast<std::size_t>(from)]) ++to;
      range(from, to, slotOf[static_cast<std::size_t>(from)], failureOf[static_cast<std::size_t>(from)], sorted,
            prefixLine, surveys);
      // Kept by entry number and not by slot, because the entries compared with it below are
      // numbered as they stood before the sort.
      if (slotOf[static_cast<std::size_t>(from)] >= 0)
        chosen.insert(node.entryOfSlot[static_cast<std::size_t>(slotOf[static_cast<std::size_t>(from)])]);
      from = to + 1;
    }
    for (int entry : input.entries) {
      // An entry already flagged is left out, so that it gets no second finding here.
      if (chosen.count(entry) != 0 || input.flagged.count(entry) != 0) continue;
      section.problem(node.entryWhere[entry], "entry " + std::to_string(entry) + " is never chosen for any level", 0,
                      "give it a level from 0 to 255 that no other entry has");
    }
    securityNameClashes(sorted, slotOf, prefixLine);
  }

  // Adds one LevelRange on every path, also when no entry is found or the template's path is
  // unknown. The findings about a template are told only for the first range that leads to it.
  void range(int from, int to, int slot, std::uint16_t failed, const ConfigTable& sorted, const Text& prefixLine,
             std::map<std::string, TemplateSurvey>& surveys) {
    LevelRange shownRange;
    shownRange.from = from;
    shownRange.to = to;
    const std::string label = from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
    if (slot < 0) {
      shownRange.errorNumber = failed;
      section.fact(label, "no entry");
      // No entry can be blamed here, so the finding is placed at the count.
      section.problem(input.countWhere,
                      "callers of " + levels(from, to) + " get no entry: a run fails with " + errorWords(failed),
                      failed, "set the count to the number of entries");
      ranges.push_back(shownRange);
      return;
    }
    const int entry = node.entryOfSlot[static_cast<std::size_t>(slot)];
    // Asks with count first, since looking up a missing key with [] would add it. A slot without a
    // place of its own is one that no line of the file filled, and the count is blamed for it.
    const bool read = node.entryWhere.count(entry) != 0;
    const std::string where = read ? node.entryWhere[entry] : input.countWhere;
    const Text& name = sorted.names[static_cast<std::size_t>(slot)];
    // The security file depends on the level, so the first and last of the range are joined and
    // shown. The template's path depends on the prefix and the name alone, and the first will do
    // for both.
    SecurityNames first = joinedNames(prefixLine, levelText(static_cast<float>(from)), name);
    SecurityNames last = joinedNames(prefixLine, levelText(static_cast<float>(to)), name);
    shownRange.templateName = name;
    shownRange.templatePath = first.templatePath;
    shownRange.securityFiles = first.securityFile + (from == to ? "" : " ... " + last.securityFile);
    section.fact(label,
                 (name.empty() ? std::string("(an empty slot)") : shown(name, 30)) + " -> " + shownRange.securityFiles);

    // Without line 25 a template's path is not known.
    if (!node.prefixLine) {
      ranges.push_back(shownRange);
      return;
    }
    // Several entries may name the same template. The survey is then taken from the map, and
    // firstTime keeps its status and problems from being told again.
    auto known = surveys.find(first.templatePath);
    const bool firstTime = known == surveys.end();
    if (firstTime) known = surveys.emplace(first.templatePath, surveyTemplate(node, first.templatePath)).first;
    const TemplateSurvey& survey = known->second;
    // The role begins with "the template", the words by which securityNameClashes tells templates
    // from the host's files; the two must change together.
    if (survey.name.facts) node.keep("the template " + name, survey.name);
    shownRange.templateThere = survey.name.isFile() && survey.trial.errorNumber == 0;
    shownRange.errorNumber = survey.trial.errorNumber;
    ranges.push_back(shownRange);

    const std::string path = survey.name.normalised.value_or(first.templatePath);
    std::string status;
    if (survey.name.isFile()) {
      status = byteCount(survey.name.facts->size) + ", " + plural(survey.ends.lines, "line", "lines") + ", " +
               survey.ends.words();
      // A template of 12 lines that end in LF alone shows "12 lines, LF alone (1 line to a run)".
      // After a failed trial the run's count is only partial and is left out.
      if (survey.trial.errorNumber == 0 && survey.runLines != survey.ends.lines) {
        status += " (" + plural(survey.runLines, "line", "lines") + " to a run)";
      }
    } else if (survey.name.nameError != 0) {
      status = "not a valid DOS name";
    } else if (survey.name.exists()) {
      status = "not a plain file";
    } else {
      status = "missing";
    }
    if (!firstTime) return;
    section.fact("", "template " + path + ": " + status);
    // An unfilled slot has no name to correct, so the problems of the template itself are passed
    // over.
    if (!read) {
      section.problem(
          where,
          "callers of " + levels(from, to) + " get slot " + std::to_string(slot) +
              ", which holds no entry (the count " + numberWords(input.table.count) +
              " is not a whole number): a run takes the security directory itself for the template" +
              (failed != 0 || survey.trial.errorNumber != 0 ? " and fails with " + errorWords(survey.trial.errorNumber)
                                                            : ""),
          survey.trial.errorNumber, "set the count to the number of entries");
      return;
    }
    templateProblems(survey, path, where, levels(from, to), name);
  }

  // The host file in the security directory that a template name means, its
  // letters' case aside, when it is there; and the host path of the directory.
  std::optional<std::string> meantFile(const std::string& name, std::string* directory = nullptr) {
    if (!node.securityDirectory) return std::nullopt;
    auto facts = node.files.describe(*node.securityDirectory);
    if (!facts.ok() || !facts.value().directory) return std::nullopt;
    // Set before the search, so a caller that wants only the directory can pass an empty name and
    // ignore the result. It stays untouched when there is no such directory, which hiddenByItsName
    // sees by its being empty.
    if (directory != nullptr) *directory = facts.value().hostPath;
    return findBelow(node.files, facts.value().hostPath, name);
  }

  // A host file in the security directory whose name has no DOS form, and whose DOS name would be this one.
  std::optional<std::string> hiddenByItsName(const std::string& dosName) {
    std::string directory;
    (void)meantFile("", &directory);
    if (directory.empty()) return std::nullopt;
    auto listed = hostNames(node.files, directory);
    for (const auto& host : listed) {
      const auto shape = platform::shapeComponent(host);
      // Here the host name has no DOS form at all, so its nearest DOS name is compared with the
      // one that the table gives.
      if (!shape && dosNameFor(host) == dosName) return host;
      // DOSBox shows a name that is not eight-and-three already only by a short name of its own.
      if (node.program == PredictedProgram::Dos && shape == dosName && platform::upperAsciiText(host) != dosName) return host;
    }
    return std::nullopt;
  }

  // Tells at most one problem, the first case that fits, so the order of the cases matters: what
  // explains a failure closely comes before the general "missing" and "cannot read". The last case
  // is for a template that a run reads without error but with its lines run together.
  void templateProblems(const TemplateSurvey& survey, const std::string& path, const std::string& where,
                        const std::string& who, const std::string& name) {
    const std::uint16_t failed = survey.trial.errorNumber;
    const std::string line = where.substr(where.rfind(' ') + 1);
    // A name with a drive or directory in it is not looked for in the security directory by its
    // name.
    const bool plainName = name.find_first_of("\\/:") == std::string::npos;
    std::optional<std::string> onDisk = plainName ? meantFile(name) : std::nullopt;
    if (survey.name.nameError != 0 && onDisk) {
      // Correcting the table alone would leave the file unseen: both need the DOS name.
      const std::string dos = dosNameFor(name);
      // For MEMBERLIST.TXT the point is at index 10, past 8, so the finding speaks of more than
      // eight characters before it.
      section.problem(where,
                      "the template name " + check::quoted(name) + " is not a DOS name (" +
                          (name.find('.') != std::string::npos && name.find('.') > 8 ? "more than eight characters before its point"
                                                                                      : "no eight-and-three form") +
                          "), and neither is the file " + *onDisk + ": callers of " + who + " get " + errorWords(failed),
                      failed,
                      "rename the file and the entry both to a DOS name: " + renaming(*onDisk, dos) + ", and write \"" +
                          dos + "\" in place of \"" + name + "\" on line " + line);
    } else if (survey.name.nameError != 0) {
      section.problem(where,
                      "the template path " + survey.name.given + " is not a valid DOS name: callers of " + who +
                          " get " + errorWords(failed),
                      failed, "correct the name here, or end line 25 of PCBOARD.DAT with a backslash");
    } else if (survey.name.cause) {
      section.problem(
          where,
          "the directory of the template " + path + " does not exist: callers of " + who + " get " + errorWords(failed),
          failed, "correct line 25 of PCBOARD.DAT, or the name here");
    } else if (survey.name.loops) {
      section.problem(where,
                      "the template " + path + " is a link that leads round in a circle: callers of " + who + " get " +
                          errorWords(failed),
                      failed, "put the template itself in place of the link");
    } else if (auto hidden = plainName && !survey.name.exists() ? hiddenByItsName(name) : std::nullopt) {
      std::string directory;
      (void)meantFile("", &directory);
      // The directory is not empty here, so back() may be called: hiddenByItsName gives a name
      // only after meantFile has filled in the directory in the same way.
      const std::string host = directory + (directory.back() == '/' || directory.back() == '\\' ? "" : kSeparator) + *hidden;
      section.problem(where,
                      "the template " + path + " is not there under that name: the file " + host +
                          (node.program == PredictedProgram::Dos
                               ? " has a long name, which DOSBox shows only by a short name of its own (like "
                                 "MEMBER~1), so TIERCOPY.EXE does not find it"
                               : " has a name with no DOS form, which a run cannot see") +
                          ": callers of " + who + " get " + errorWords(failed),
                      failed, "rename the file to the name the table gives: " + renaming(host, name));
    } else if (survey.name.facts && survey.name.facts->directory) {
      section.problem(where,
                      "the template " + path + " is a directory, not a file: callers of " + who + " get " +
                          errorWords(failed),
                      failed,
                      "move the directory out of the way and put the template file in its place: " +
                          moveAside(survey.name.facts->hostPath) + ", then write the template " + name + " there");
    } else if (auto entry = survey.name.facts ? hostEntry(node.files, survey.name.facts->hostPath) : HostEntry{};
               failed != 0 && entry.link && entry.leadsTo && !onSomeDrive(node.files, *entry.leadsTo)) {
      // Only a link that made the trial fail is told here; one that leads elsewhere on the
      // program's drives goes on to the cases below.
      section.problem(where,
                      "the template " + path + " is a link to " + *entry.leadsTo +
                          ", which lies on none of the program's drives: a run follows no link off them, and callers "
                          "of " + who + " get " + errorWords(failed),
                      failed,
                      "put a copy of the file in place of the link: " +
                          unlinking(survey.name.facts->hostPath, *entry.leadsTo));
    } else if (!survey.name.exists()) {
      // Must stay below the cases of a hidden name and a link off the drives, either of which can
      // also look missing to a run.
      section.problem(where,
                      "the template " + path + " is missing: callers of " + who + " get " + errorWords(failed) +
                          " and an empty security file",
                      failed, "put the template in the security directory, or correct its name here");
    } else if (failed == errors::IllegalFunctionCall && survey.raw) {
      section.problem(survey.name.given + " line " + std::to_string(editorLine(*survey.raw, survey.lineStart)),
                      "line " + std::to_string(survey.runLines + 1) + " as a run reads it is longer than 32,766 bytes" +
                          (survey.ends.lfAlone > 0 ? " (its lines end in LF alone, which a run does not take for line "
                                                     "ends)"
                                                   : "") +
                          ": callers of " + who + " get error 5 and a cut security file",
                      failed, survey.ends.lfAlone > 0 ? lineEndFix(survey.name.facts ? survey.name.facts->hostPath : survey.name.given) : "split the line");
    } else if (failed != 0) {
      // The facts are there, since a name without them was taken as missing above.
      const std::string why = refusalWords(*survey.name.facts, node.user);
      section.problem(where,
                      "a run cannot read the template " + path + (why.empty() ? "" : " (" + why + ")") +
                          ": callers of " + who + " get " + errorWords(failed),
                      failed, permissionFix(*survey.name.facts, node.user));
    } else if (survey.ends.lfAlone > 0) {
      // The trial succeeded, so nothing fails for the caller and the error number is 0; only the
      // copied lines are wrong.
      section.problem(survey.name.given + " line " + std::to_string(survey.ends.firstLfAloneLine),
                      plural(survey.ends.lfAlone, "line ends", "lines end") +
                          " in LF alone, which a run does not take for a line end: it copies the template as " +
                          plural(survey.runLines, "line", "lines"),
                      0, lineEndFix(survey.name.facts ? survey.name.facts->hostPath : survey.name.given));
    }
  }

  // A security file named like a template or a file of the host is
  // overwritten by the run and deleted by the next one.
  void securityNameClashes(const ConfigTable& sorted, const std::vector<int>& slotOf, const Text& prefixLine) {
    std::set<std::string> told;
    // Goes level by level and not by ranges, because levels that share an entry still have
    // security files of their own.
    for (int level = 0; level <= 255; ++level) {
      const int slot = slotOf[static_cast<std::size_t>(level)];
      if (slot < 0) continue;
      SecurityNames names =
          joinedNames(prefixLine, levelText(static_cast<float>(level)), sorted.names[static_cast<std::size_t>(slot)]);
      NameLookup file = lookUp(node.files, names.securityFile);
      if (!file.facts) continue;
      auto role = node.roleOf(file.facts->hostPath);
      // A role is told once, for the lowest level that meets it. The test for a role comes first,
      // so nothing is inserted without one.
      if (!role || !told.insert(*role).second) continue;
      const bool isTemplate = role->rfind("the template", 0) == 0;
      section.problem(isTemplate ? node.entryWhere[node.entryOfSlot[static_cast<std::size_t>(slot)]]
                                 : std::string("PCBOARD.DAT line 25"),
                      "the security file for level " + std::to_string(level) + ", " + names.securityFile +
                          ", is also " + *role +
                          ": a run for a caller of that level overwrites it, and the next "
                          "run deletes it",
                      0,
                      isTemplate ? "rename the template so that its name is not a level"
                                 : "keep the security directory apart from the host's files");
    }
  }

 private:
  NodeKnowledge& node;
  const LevelTableInput& input;
  Section& section;
  std::vector<LevelRange>& ranges;
};

}  // namespace

// Appends to ranges without clearing it, and leaves entryOfSlot and table in the node filled for
// later use.
void inspectLevels(NodeKnowledge& node, const LevelTableInput& input, Section& section,
                   std::vector<LevelRange>& ranges) {
  LevelTable(node, input, section, ranges).levelTable();
}

}  // namespace tiercopy::check
