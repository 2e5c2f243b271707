/*
 * Loads TIERCOPY.CFG with the run's own reading code inside a trial and explains the outcome line
 * by line. TableInspection::run sets the order: the file must exist and open, then its raw bytes
 * are kept, the table is loaded, and count, entries, duplicates and levels are judged in turn. The
 * raw bytes turn read offsets into line numbers, so they must be set before a problem is placed.
 * Entries found faulty are collected in flagged_ and handed to inspectLevels at the end. A fatal
 * finding returns early with the section as filled so far.
 */
#include "check/inspect/table_inspection.hpp"

#include <cmath>
#include <map>
#include <set>

#include "check/inspect/host_user.hpp"
#include "check/inspect/level_table.hpp"
#include "check/view/stage_trial.hpp"
#include "runtime/channels/field_reader.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/values/number_field.hpp"

namespace tiercopy::check {

using namespace tiercopy::stages;
using runtime::FileContext;
using runtime::Text;
namespace errors = runtime::errors;

namespace {

constexpr int kChannel = 1;
constexpr char kCfg[] = "TIERCOPY.CFG";
// missing() cuts the first six characters, "write ", to fit the rest into a longer sentence, so
// the text must keep that beginning.
constexpr char kEntryForm[] = "write each entry as \"NAME.TXT\",level on a line of its own";
// Built during start-up; lineEndFix works from literals alone, so it does not depend on other
// globals being ready.
const std::string kUnixToDos = lineEndFix("TIERCOPY.CFG");

bool hasDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// Only digits, a sign, a point and blanks: what a sysop writes for a level.
bool isPlainNumber(std::string_view text) {
  // Also true for an empty text or a lone sign, which is why entryProblems asks hasDigit first.
  return text.find_first_not_of("0123456789+-. \t") == std::string_view::npos;
}

bool isWhole(float value) { return std::floor(value) == value; }

// The outcome of one trial load. The first element of reads is the count, at position 0; the
// entries follow with their numbers as positions.
struct Loaded {
  StageTrial trial;
  ConfigTable table;
  std::vector<ConfigRead> reads;
  int ignored = 0;  // entries after the count, as a run would read them
  std::uint32_t ignoredFrom = 0;
};

// Reads the table as a run loads it, and then what lies after the entries.
Loaded load(NodeKnowledge& node, const std::string& raw) {
  Loaded loaded;
  // The lambda fills loaded by reference, so the fields read before a failure survive it, and
  // loadFailure can tell how many entries came through.
  loaded.trial = tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TRY(runtime::openForInput(files, kCfg, kChannel));
    TIERCOPY_TRY(readConfigFields(files, kChannel, loaded.table,
                                  [&](const ConfigRead& read) { loaded.reads.push_back(read); }));
    // With a count of 0 the load stops here, and entries that follow are not counted as ignored;
    // count() reports the 0 by itself.
    if (loaded.table.count == 0.0f) return {};
    for (;;) {
      const std::uint32_t at = runtime::readPosition(*files.channels.find(kChannel));
      const std::uint32_t next = skipSpace(raw, at);
      // 1Ah is the DOS end-of-file mark. Blanks and line ends after the last entry are skipped
      // first, so they do not pass for another entry.
      if (next >= raw.size() || raw[next] == '\x1A') return {};
      TIERCOPY_TAKE(const bool atEnd, runtime::endOfFile(files, kChannel));
      if (atEnd) return {};
      if (loaded.ignored == 0) loaded.ignoredFrom = next;
      // Counted before its fields are read. A failed read then ends the loop with success, so a
      // fault among ignored entries does not make the whole load count as failed.
      ++loaded.ignored;
      Text name;
      float level = 0.0f;
      // Half an entry at the end still counts as one.
      if (!runtime::readField(files, kChannel, {&name, &level}).ok()) return {};
    }
  });
  return loaded;
}

// Serves for a single call of run(), which moves section_ out to the caller.
class TableInspection {
 public:
  TableInspection(NodeKnowledge& node, std::vector<LevelRange>& ranges) : node_(node), ranges_(ranges) {}

  Section run() {
    NameLookup cfg = lookUp(node_.files, kCfg);
    node_.keep("TIERCOPY.CFG", cfg);
    // An empty regular file is treated like a missing one. An entry that is no regular file goes
    // on to the opening trial whatever its size.
    if (!cfg.exists() || (cfg.facts->regular && cfg.facts->size == 0)) {
      missing(cfg);
      return std::move(section_);
    }
    // Tried before the load because a run opens the file to append before it reads, so a file that
    // can be read but not written already stops it here.
    StageTrial ensured = tryStage(node_.files, ensureConfigFile);
    if (ensured.errorNumber != 0) {
      const std::string why = refusalWords(*cfg.facts);
      section_.problem(kCfg,
                       (why.empty() ? std::string("a run cannot open it") : why) +
                           ": a run opens it to append and fails with " + errorWords(ensured.errorNumber),
                       ensured.errorNumber, permissionFix(*cfg.facts));
      return std::move(section_);
    }
    // Adds its finding without returning: the table can still be read, and its faults are worth
    // showing in the same report.
    if (auto refusal = hostUserRefusal(node_, cfg, kCfg)) section_.findings.push_back(*refusal);
    // Unreadable bytes become an empty string, and lineAt then answers with the end of the file.
    raw_ = rawBytes(node_.files, *cfg.normalised).value_or("");
    ends_ = lineEnds(raw_);
    section_.fact("file", cfg.facts->hostPath + ", " + byteCount(cfg.facts->size) + ", " +
                              plural(ends_.lines, "line", "lines") + ", " + ends_.words());
    Loaded loaded = load(node_, raw_);
    table_ = loaded.table;
    reads_ = loaded.reads;
    loadFailed_ = loaded.trial.errorNumber != 0;
    // Once count() has returned true, reads_ holds at least the count, and reads_.front() further
    // down relies on that.
    if (!count(loaded)) return std::move(section_);
    // Runs before the failure is reported, so entries loaded ahead of the failing field get their
    // facts and problems too.
    entries();
    if (loaded.trial.errorNumber != 0) {
      loadFailure(loaded);
      return std::move(section_);
    }
    // Reached when the load went through; loadFailure has its own words for LF line ends.
    if (ends_.lfAlone > 0) {
      section_.problem(lineAt(static_cast<std::uint32_t>(raw_.find('\n'))),
                       plural(ends_.lfAlone, "line ends", "lines end") +
                           " in LF alone, which a run does not take for a line end: the fields of those lines run "
                           "together",
                       0, kUnixToDos);
    }
    // A count above 50 has its own problem from count(). Otherwise the proposed count is the
    // entries read plus those ignored, at most 50: a count of 3 before five entries gives four
    // reads and two ignored, so 4 - 1 + 2 = 5.
    if (loaded.ignored > 0 && rawCount_ <= static_cast<float>(kMaxEntries)) {
      section_.problem(
          lineAt(loaded.ignoredFrom),
          plural(loaded.ignored, "entry after the count is", "entries after the count are") + " ignored by a run", 0,
          "set the count on line " + std::to_string(countLine_) + " to " +
              std::to_string(std::min(static_cast<int>(reads_.size()) - 1 + loaded.ignored, kMaxEntries)));
    }
    // Must follow entries(), whose line texts it uses, and precede inspectLevels, which receives
    // the entries it flags.
    duplicates();
    std::vector<int> entries;
    for (const ConfigRead& read : reads_) {
      // Position 0 is the count itself and no entry.
      if (read.position != 0.0f) entries.push_back(static_cast<int>(read.position));
    }
    inspectLevels(node_, {table_, entries, flagged_, lineAt(reads_.front().start)}, section_, ranges_);
    return std::move(section_);
  }

 private:
  std::string lineAt(std::uint32_t offset) const {
    // A read may start on the blanks or line end left by the field before it; without the skip the
    // line named could be the previous one.
    const std::uint32_t at = skipSpace(raw_, offset);
    if (at >= raw_.size())
      return std::string(kCfg) + " line " + std::to_string(std::max(ends_.lines, 1)) + " (the end)";
    return std::string(kCfg) + " line " + std::to_string(editorLine(raw_, at));
  }

  // Reports a missing or empty file. The trial tells apart a run that fails to create it from one
  // that writes a 0 and ends, and in the second case a table put into the security directory by
  // mistake is looked for.
  void missing(const NameLookup& cfg) {
    section_.fact("file", cfg.exists() ? cfg.facts->hostPath + ", empty" : "missing");
    StageTrial ensured = tryStage(node_.files, ensureConfigFile);
    if (ensured.errorNumber != 0) {
      section_.problem(kCfg,
                       std::string(cfg.exists() ? "is empty" : "is missing") +
                           ", and a run cannot create it: it fails with " + errorWords(ensured.errorNumber),
                       ensured.errorNumber, "write TIERCOPY.CFG in the node directory");
      return;
    }
    section_.problem(kCfg,
                     std::string(cfg.exists() ? "is empty" : "is missing from the node directory") +
                         ": a run writes \"0\" into it and ends without writing a security file (it deletes "
                         "the previous one all the same)",
                     0,
                     "write the table into TIERCOPY.CFG in the node directory: the count, then " +
                         std::string(kEntryForm).substr(6));
    if (node_.securityDirectory) {
      const std::string elsewhere =
          *node_.securityDirectory + (node_.securityDirectory->size() == 3 ? "" : "\\") + kCfg;
      NameLookup other = lookUp(node_.files, elsewhere);
      // Compares host paths because two DOS names can lead to one file, and the empty file already
      // reported is not a second table.
      if (other.isFile() && (!cfg.facts || other.facts->hostPath != cfg.facts->hostPath)) {
        section_.note(elsewhere,
                      "is a TIERCOPY.CFG in the security directory; a run reads only the one in the "
                      "node directory",
                      "move it to the node directory");
      }
    }
  }

  // The count; false when there is nothing more to look at.
  bool count(const Loaded& loaded) {
    // No read at all means the load failed before the count was taken, or ended without one; in
    // the second case nothing is reported here.
    if (loaded.reads.empty()) {
      if (loaded.trial.errorNumber != 0) loadFailure(loaded);
      return false;
    }
    const ConfigRead& read = loaded.reads.front();
    const std::string& field = read.scanned.front();
    rawCount_ = runtime::convertNumberField(field).value();  // read by the run already, so it converts
    countLine_ = editorLine(raw_, skipSpace(raw_, read.start));
    const std::string where = lineAt(read.start);
    section_.fact("count", numberWords(rawCount_) + " (line " + std::to_string(countLine_) + ")");
    // The byte-order mark needs its own test: a count written as 3 after the mark does hold a
    // digit, yet it reads as 0.
    if (!hasDigit(field) || (ends_.byteOrderMark && rawCount_ == 0.0f)) {
      // A first field that starts like a comment changes the advice, not the finding.
      const bool comment = !field.empty() && (field[0] == ';' || field[0] == '#' || field[0] == '\'');
      section_.problem(where,
                       ends_.byteOrderMark
                           ? "starts with a byte-order mark (EF BB BF), which a run reads as part of the count: the "
                             "count reads as 0, and a run ends without writing a security file"
                           : "the count " + quoted(field) + " holds no number: a run reads 0 and ends without "
                                 "writing a security file",
                       0,
                       ends_.byteOrderMark ? "save it as plain text, without a byte-order mark"
                       : comment           ? "put the number of entries first: TIERCOPY.CFG has no comment lines"
                                           : "put the number of entries first");
      return false;
    }
    if (rawCount_ == 0.0f) {
      section_.problem(where, "the count is 0: a run ends without writing a security file", 0,
                       "set the count to the number of entries");
      return false;
    }
    if (rawCount_ > static_cast<float>(kMaxEntries)) {
      // Counts above 50, below 0 or with a fraction do not stop a run, so this chain reports one
      // problem and goes on to the entries. For a count below 0 the entries in the file then show
      // up as ignored.
      section_.problem(
          where,
          "the count " + numberWords(rawCount_) + " is above 50: a run reads the first 50 entries and ignores the rest",
          0, "keep at most 50 entries, and set the count to their number");
    } else if (rawCount_ < 0.0f) {
      section_.problem(where, "the count " + numberWords(rawCount_) + " is below 0: a run reads no entry", 0,
                       "set the count to the number of entries");
    } else if (!isWhole(rawCount_)) {
      section_.problem(where, "the count " + numberWords(rawCount_) + " is not a whole number", 0,
                       "set the count to the number of entries");
    }
    return true;
  }

  void entries() {
    for (const ConfigRead& read : reads_) {
      if (read.position == 0.0f) continue;
      const int entry = static_cast<int>(read.position);
      // Names and levels are indexed by the entry number itself, without subtracting one.
      const auto slot = static_cast<std::size_t>(entry);
      const std::string where = lineAt(read.start);
      // Kept in node under the entry number; duplicates() takes its line text from there.
      node_.entryWhere[entry] = where;
      const Text& name = table_.names[slot];
      const float level = table_.levels[slot];
      // A read may hold fewer than two fields. The lacking one counts as empty, and an empty level
      // is then reported as holding no number.
      const std::string nameField = read.scanned.size() > 0 ? read.scanned[0] : "";
      const std::string levelField = read.scanned.size() > 1 ? read.scanned[1] : "";
      section_.fact("entry " + std::to_string(entry),
                    "line " + std::to_string(editorLine(raw_, skipSpace(raw_, read.start))) + ": " + shown(name, 40) +
                        ", level " + numberWords(level));
      entryProblems(entry, where, name, level, nameField, levelField);
    }
  }

  // Reports at most one problem for the level and one for the name, each by the first test that
  // matches. The level is judged from its written field as well as its value, because text such as
  // 2O5 still converts to some number.
  void entryProblems(int entry, const std::string& where, const Text& name, float level, const std::string& nameField,
                     const std::string& levelField) {
    auto problem = [&](std::string what, std::string fix) {
      // Marks the entry as faulty for inspectLevels; the set keeps it once even when level and
      // name are both wrong.
      flagged_.insert(entry);
      section_.problem(where, std::move(what), 0, std::move(fix));
    };
    // Looks in both fields: with NAME.TXT;10 there is no comma, so the 10 stays in the name and
    // the level comes from the next field.
    const bool semicolon = (nameField + levelField).find(';') != std::string::npos;
    if (!hasDigit(levelField)) {
      problem("the level " + quoted(levelField, 30) + " holds no number: a run reads level 0" +
                  (semicolon ? "; a ';' stands where a ',' belongs" : ""),
              kEntryForm);
    } else if (levelField.find('\n') != std::string::npos) {
      // Tested before isPlainNumber, which does not accept a line feed and would blame the digits
      // instead of the line end.
      problem("the level field " + quoted(levelField, 30) + " runs on past a line that ends in LF alone: a run reads it as " + numberWords(level),
              kUnixToDos);
    } else if (!isPlainNumber(levelField)) {
      std::string asDigits = levelField;
      // Tries the usual mix-ups: 2O5 becomes 205, which is plain, so the words can point to a
      // letter. In 10x the x stays, and no such hint is given.
      for (char& c : asDigits) c = c == 'O' || c == 'o' ? '0' : c == 'I' || c == 'l' ? '1' : c;
      const bool letter = isPlainNumber(asDigits);
      problem("the level " + quoted(levelField, 30) + " is read as " + numberWords(level) +
                  (letter      ? ": a letter stands where a digit belongs"
                   : semicolon ? ": a ';' stands where a ',' belongs"
                               : ""),
              semicolon ? kEntryForm : "write the level in digits only");
    } else if (level < 0.0f || level > 255.0f) {
      problem("the level " + numberWords(level) + " is outside 0 to 255: no caller has it",
              "use a level from 0 to 255");
    } else if (!isWhole(level)) {
      problem("the level " + numberWords(level) + " is not a whole number", "use a whole level from 0 to 255");
    }
    if (name.empty()) {
      problem("the template name is empty", kEntryForm);
    } else if (name.find_first_not_of("0123456789 ") == std::string::npos && (!hasDigit(levelField) || loadFailed_)) {
      // Sign of a shift: if A.TXT lacks its level and B.TXT,10 follows, B.TXT is read as the level
      // and 10 as the next name. A name of digits beside a good level in a load that succeeded is
      // left alone.
      problem("the template name " + quoted(name, 30) + " is a number: a field seems to be missing before it, so the fields after it are read one place "
                  "off",
              "give every entry a name and a level");
    } else if (name.find(';') != std::string::npos) {
      problem(
          "the template name " + quoted(name, 30) + " holds a ';': a name and its level are separated by a comma",
          kEntryForm);
    } else if (auto blank = name.rfind(' '); blank != std::string::npos && hasDigit(name.substr(blank))) {
      // Looks from the last blank on: in "A.TXT 10" the rest is " 10" and holds a digit, so a
      // comma was probably forgotten.
      problem("the template name " + quoted(name, 30) + " holds a blank and a number: without a comma they are one name, and the level is read from the "
                  "next field",
              kEntryForm);
    }
  }

  void loadFailure(const Loaded& loaded) {
    const std::uint16_t failed = loaded.trial.errorNumber;
    // When the trial gives no position, the size of the file is used, which lineAt words as the
    // end.
    const std::string where = lineAt(loaded.trial.position.value_or(static_cast<std::uint32_t>(raw_.size())));
    // Leaves out the count, so it is the number of entries read, or -1 when the count itself
    // failed; the test below keeps -1 out of the message.
    const int read = static_cast<int>(loaded.reads.size()) - 1;
    if (failed == errors::InputPastEnd && read >= 0) {
      // With LF line ends the fields have run together and the count may well be right, so the
      // advice is to convert the file, not to lower the count.
      section_.problem(
          where,
          "the file ends after " + plural(read, "entry", "entries") + " where the count asks for " +
              numberWords(table_.count) +
              (ends_.lfAlone > 0 ? " (its lines end in LF alone, so a run reads them as fewer fields)" : "") +
              ": a run fails with 62",
          failed,
          ends_.lfAlone > 0 ? kUnixToDos : "set the count to " + std::to_string(read) + ", or add the missing entries");
    } else if (failed == errors::Overflow) {
      section_.problem(where, "a number is beyond the range a run can hold: it fails with 6", failed,
                       "use a count and levels from 0 to 255");
    } else if (failed == errors::TypeMismatch) {
      section_.problem(where, "a number ends in % or & but does not fit it: a run fails with 13", failed,
                       "drop the type character");
    } else if (failed == errors::IllegalFunctionCall) {
      section_.problem(where, "a field is longer than 32,766 bytes: a run fails with 5", failed, kEntryForm);
    } else {
      // Other errors concern the file as a whole, so the problem names the file and no line.
      section_.problem(kCfg, "a run cannot read it: it fails with " + errorWords(failed), failed,
                       "give it read permission");
    }
  }

  void duplicates() {
    // Keyed by the exact value, so 10 and 10.5 stay apart. The map's order reports the levels
    // rising, and the entries of a level stand in the order they were read.
    std::map<float, std::vector<int>> byLevel;
    for (const ConfigRead& read : reads_) {
      if (read.position != 0.0f)
        byLevel[table_.levels[static_cast<std::size_t>(read.position)]].push_back(static_cast<int>(read.position));
    }
    for (const auto& [level, entries] : byLevel) {
      if (entries.size() < 2) continue;
      std::string list;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries 2, 4 and 7 give "2, 4 and 7"; two entries are joined by "and" alone.
        list += (i == 0 ? "" : i + 1 == entries.size() ? " and " : ", ") + std::to_string(entries[i]);
        flagged_.insert(entries[i]);
      }
      section_.problem(node_.entryWhere[entries.front()],
                       "entries " + list + " have the same level, " + numberWords(level) +
                           ": a caller of that level gets only one of them (the table below shows which)",
                       0, "give each entry its own level");
    }
  }

  // Both references belong to the caller and must outlive the inspection.
  NodeKnowledge& node_;
  std::vector<LevelRange>& ranges_;
  Section section_{"table", "TIERCOPY.CFG (the table)", {}, {}};
  std::string raw_;
  LineEnds ends_;
  ConfigTable table_;
  std::vector<ConfigRead> reads_;
  float rawCount_ = 0.0f;
  int countLine_ = 1;
  bool loadFailed_ = false;
  // Numbers of entries with a problem, added by entryProblems and duplicates and passed on to
  // inspectLevels.
  std::set<int> flagged_;
};

}  // namespace

// An inspection that ends early does not reach inspectLevels and leaves ranges as the caller
// passed it.
Section inspectTable(NodeKnowledge& node, std::vector<LevelRange>& ranges) {
  return TableInspection(node, ranges).run();
}

}  // namespace tiercopy::check
