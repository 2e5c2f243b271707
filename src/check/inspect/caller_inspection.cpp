#include "check/inspect/caller_inspection.hpp"

#include <cmath>

#include "check/view/stage_trial.hpp"
#include "platform/ascii.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "stages/caller_level.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

using namespace tiercopy::stages;
using runtime::FileContext;
namespace errors = runtime::errors;

namespace {

constexpr int kChannel = 1;

// Declared ahead because inspectUsersPath calls it before its definition.
void expiredSubscription(Section& section, NodeKnowledge& node, const std::string& users, const std::string& where,
                         long record, float level);
constexpr char kNoCallerFix[] =
    "run tiercopy only from $$LOGON.BAT, after a caller has logged on; tiercopy-check --level N shows what "
    "a caller of level N gets";


// A finding that only says nobody is on line is a note when a level was asked for.
void noCaller(Section& section, NodeKnowledge& node, std::string where, std::string what, std::uint16_t number) {
  // Set whether a note or a problem follows: inspectUsersPath reads it to soften a record beyond
  // the end of the file to a note, and to skip the subscription check.
  node.noCaller = true;
  if (node.askedLevel) {
    section.note(std::move(where), what + " (--level: no caller's record is used)");
  } else {
    // The number matters beyond the text: placeTheRun in cause_first.cpp hangs the run's own
    // failure under the first problem that carries the same number. A number of 0 marks a finding
    // that does not make the run fail.
    section.problem(std::move(where), std::move(what), number, kNoCallerFix);
  }
}

void inspectCallerFile(Section& section, NodeKnowledge& node) {
  NameLookup sys = lookUp(node.files, kCallerFile);
  node.keep("PCBOARD.SYS", sys);
  float number = 0.0f;
  StageTrial trial = tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TAKE(number, readUserRecordNumber(files));
    return {};
  });
  if (!sys.exists()) {
    section.fact("PCBOARD.SYS", "missing");
    noCaller(section, node, "PCBOARD.SYS",
             "is missing: a run creates it empty, reads user record number 0 and fails with 63 at the users file",
             errors::BadRecordNumber);
    return;
  }
  section.fact("PCBOARD.SYS", sys.facts->hostPath + ", " + byteCount(sys.facts->size));
  if (trial.errorNumber != 0) {
    std::string why = refusalWords(*sys.facts, node.user);
    section.problem("PCBOARD.SYS",
                    (why.empty() ? std::string("a run cannot open it") : why) +
                        ": a run opens it for reading and writing and fails with " + errorWords(trial.errorNumber),
                    trial.errorNumber, permissionFix(*sys.facts, node.user));
    return;
  }
  // Kept only once the trial has read it. After a missing or refused PCBOARD.SYS it stays unset,
  // and inspectUsersPath then tries record 1 and keeps no level from it.
  node.userRecordNumber = number;
  auto raw = rawBytes(node.files, *sys.normalised, kCallerRecordLength);
  // The size test covers both bytes, so a short file is not indexed past its end. If the raw read
  // fails, the file counts as not blank and the number decides below.
  const bool blanks = raw && raw->size() > kRecordNumberOffset + 1 && (*raw)[kRecordNumberOffset] == ' ' &&
                      (*raw)[kRecordNumberOffset + 1] == ' ';
  const std::string where = "PCBOARD.SYS bytes 23 and 24";
  const auto shownNumber = std::to_string(static_cast<long>(number));
  if (blanks) {
    // Told once the users file shows whose record the blanks make.
    section.fact("user record", shownNumber + " (bytes 23 and 24 are blanks)");
    // Sets noCaller directly instead of calling noCaller, since the finding has to wait for
    // blankCaller. Both flags are needed before the users file is looked at, because 8224 would
    // otherwise pass there for a real caller's record.
    node.noCaller = node.blankCaller = true;
  } else if (number == 0.0f) {
    section.fact("user record", "0: no caller is on line");
    noCaller(section, node, where, "hold 0, so no caller is on line: a run fails with 63 at the users file",
             errors::BadRecordNumber);
  } else if (number < 0.0f) {
    // The number was read as a signed 16-bit value, so adding 65536 gives back what the two bytes
    // hold unsigned: -1 is shown as 65535 and -32768 as 32768.
    section.fact("user record", std::to_string(static_cast<long>(number) + 65536) + " (above 32767)");
    noCaller(section, node, where,
             "hold " + std::to_string(static_cast<long>(number) + 65536) +
                 ", above 32767: a run fails with 63 at the users file",
             errors::BadRecordNumber);
  } else {
    section.fact("user record", shownNumber);
  }
}

// The host fills PCBOARD.SYS with blanks when nobody is on line; a run reads
// them as a record number all the same.
void blankCaller(Section& section, NodeKnowledge& node) {
  // Two blanks of 20h each give 8224, whichever of the two bytes counts as the high one.
  const long record = 0x2020;
  // This wording stays when the users file could not be measured or its level could not be read. A
  // file of 500 records is fewer than 8224 and takes the first branch below; a file that large
  // with a known level takes the second.
  std::string then = "and writes a security file for whatever level that record holds";
  if (node.userRecords && *node.userRecords < record) {
    then = "beyond the " + plural(*node.userRecords, "record", "records") +
           " of the users file, so it gives level 0 and writes the security file for level 0";
  } else if (node.userRecords && node.callerLevel) {
    then = "a caller's record on a board this large, and writes the security file for its level, " +
           levelText(*node.callerLevel);
  }
  // A section of its own catches the finding, because noCaller adds at the end while this one has
  // to stand before those already made from the users file and PCBOARD.DAT.
  Section own;
  noCaller(own, node, "PCBOARD.SYS bytes 23 and 24",
           "are blanks, as the host leaves PCBOARD.SYS when nobody is on line: a run reads the blanks as user "
           "record " + std::to_string(record) + ", " + then,
           0);
  section.findings.insert(section.findings.begin(), own.findings.begin(), own.findings.end());
}

void inspectPrefix(Section& section, NodeKnowledge& node) {
  const runtime::Text& line = *node.prefixLine;
  section.fact("line 25", quoted(line) + " (the security directory)");
  // With no level known, 20 serves as a sample, so that there is still a complete file name to
  // look up.
  const std::string level = node.callerLevel ? levelText(*node.callerLevel) : "20";
  const SecurityNames names = joinedNames(line, level, "");
  const std::string prefix = names.templatePath;
  if (prefix.empty()) {
    section.note("PCBOARD.DAT line 25", "is empty: the security files and the templates are in the node directory");
    node.securityDirectory = node.currentDirectory;
    return;
  }
  NameLookup file = lookUp(node.files, names.securityFile);
  if (prefix.back() != '\\') {
    std::uint16_t number = file.nameError != 0 ? file.nameError : file.cause ? errors::PathNotFound : 0;
    section.rootProblem(
        "PCBOARD.DAT line 25",
        quoted(prefix) + " does not end in a backslash, so the level and the template names "
            "are joined to it: the security file for level " +
            level + " is " + names.securityFile +
            (number != 0 ? ", and a run fails with " + errorWords(number) : ", beside the directory, not in it"),
        number, "end line 25 with a backslash: " + prefix + "\\");
    return;
  }
  if (file.nameError != 0) {
    section.rootProblem(
        "PCBOARD.DAT line 25",
        quoted(prefix) + " is not a valid DOS directory name: a run fails with " + errorWords(file.nameError),
        file.nameError, "correct line 25");
    return;
  }
  if (file.cause) {
    // The prefix ends in a backslash by now, so dropping its last character names the directory
    // itself. If that turns out to be a file, it has to be moved away first, and the advice to
    // create the directory would not work.
    NameLookup named = lookUp(node.files, prefix.substr(0, prefix.size() - 1));
    if (named.isFile()) {
      const std::string& host = named.facts->hostPath;
      section.rootProblem("PCBOARD.DAT line 25",
                          "the security directory " + prefix + " is a file, " + host +
                              ", not a directory: a run fails with 76 when it writes the security file",
                          errors::PathNotFound,
                          "move the file out of the way and make the directory in its place, with the templates in "
                          "it: " + moveAside(host) + ", then mkdir " + asTyped(host));
      return;
    }
    section.rootProblem("PCBOARD.DAT line 25",
                    "the security directory " + prefix +
                        " does not exist: a run fails with 76 when it writes the "
                        "security file",
                    errors::PathNotFound, "create the directory, or correct line 25");
    return;
  }
  auto split = file.normalised->rfind('\\');
  // Cuts the file name off but keeps the backslash of a root, since C: alone does not name the
  // root directory. C:\20 has its last backslash at 2 and gives C:\, while C:\SEC\20 has it at 6
  // and gives C:\SEC.
  node.securityDirectory = file.normalised->substr(0, split == 2 ? 3 : split);
  auto directory = node.files.describe(*node.securityDirectory);
  section.fact("security", *node.securityDirectory + (directory.ok() ? " (" + directory.value().hostPath + ")" : ""));
}

// Needs node.usersPath to be set. Works from the name to the directory, the file, its size and at
// last the caller's record, and returns at the first fault that leaves nothing further to look at.
// Findings about the size do not stop it, as a run can still read such a file.
void inspectUsersPath(Section& section, NodeKnowledge& node) {
  const runtime::Text& path = *node.usersPath;
  section.fact("line 29", quoted(path) + " (the users file)");
  if (path.empty()) {
    section.problem("PCBOARD.DAT line 29", "is empty: a run fails with 52 when it opens the users file",
                    errors::BadFileNameOrNumber, "put the path of the host's users file on line 29");
    return;
  }
  NameLookup users = lookUp(node.files, path);
  node.keep("the users file", users);
  const std::string where = "users file " + shown(path);
  const auto trimmed = runtime::trimTrailingBlanks(path);
  if (trimmed.size() != path.size()) {
    // DOS drops the blanks at the end of a name, and so does the host mapping.
    const auto blanks = static_cast<long>(path.size() - trimmed.size());
    section.note("PCBOARD.DAT line 29",
                 "ends in " + plural(blanks, "blank", "blanks") + ", which are no part of a DOS name: a run opens " +
                     quoted(trimmed),
                 "remove the blanks at the end of line 29 all the same");
  }
  if (users.nameError != 0) {
    section.problem("PCBOARD.DAT line 29",
                    quoted(path) + " is not a valid DOS name: a run fails with " + errorWords(users.nameError),
                    users.nameError, "correct line 29");
    return;
  }
  if (users.cause) {
    // Asks for the root of the drive to tell a missing drive from a missing directory. For
    // D:\PCB\USERS it describes D:\, and only when that fails is the drive named as the cause.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       !node.files.describe(std::string{platform::upperAscii(path[0]), ':', '\\'}).ok();
    const std::string letter = path.substr(0, 1);
    section.problem("PCBOARD.DAT line 29",
                    drive ? "names drive " + letter + ":, which this host does not have: a run fails with 76"
                          : "the directory of " + *users.normalised + " does not exist: a run fails with 76",
                    errors::PathNotFound,
                    drive
                        ? "set TIERCOPY_DRIVE_" + letter + " to the directory that holds that drive, or correct line 29"
                        : "correct line 29");
    return;
  }
  if (!users.exists()) {
    section.fact("users file", *users.normalised + ": missing");
    section.problem("PCBOARD.DAT line 29",
                    "the users file " + *users.normalised +
                        " does not exist: a run creates it empty and gives every "
                        "caller level 0",
                    0, "correct line 29 to name the host's users file");
    return;
  }
  const std::uint32_t size = users.facts->size;
  // Whole records only: 1000 bytes make 2 records, and the 200 bytes left over are taken up by the
  // size checks below.
  const long records = size / kUserRecordLength;
  node.userRecords = records;
  section.fact("users file", *users.normalised + " (" + users.facts->hostPath + "), " + byteCount(size) + ", " +
                                 plural(records, "record", "records"));
  // Blanks in PCBOARD.SYS make a number above 1 but no caller, so they must not lead to a finding
  // about a caller's record that was cut off.
  const bool callerKnown = node.userRecordNumber && *node.userRecordNumber >= 1.0f && !node.blankCaller;
  const auto callerRecord = callerKnown ? static_cast<long>(*node.userRecordNumber) : 0L;
  const std::uint64_t levelAt = callerKnown ? static_cast<std::uint64_t>(callerRecord - 1) * kUserRecordLength + 107 : 0;
  // Record 3 keeps its level at 2 * 400 + 107 = 907, so a file of 850 bytes no longer holds it and
  // the caller's level is lost. An odd size that does not touch the caller's level gets the more
  // general finding in the other branch.
  if (users.facts->regular && size % kUserRecordLength != 0 && callerKnown && levelAt >= size) {
    // The caller's level lies past an end that cuts a record: the file was cut short.
    section.problem(where,
                    "its size, " + byteCount(size) + ", is not a whole number of 400-byte records, and it ends " +
                        (levelAt >= size + kUserRecordLength - 107 ? "before" : "within") + " record " +
                        std::to_string(callerRecord) + ", the caller's: the file was cut short, and a run gives the "
                        "caller level 0",
                    0, "restore " + users.facts->hostPath + " from the last backup of the host's users file");
  } else if (users.facts->regular && size % kUserRecordLength != 0) {
    section.problem(where,
                    "its size, " + byteCount(size) +
                        ", is not a whole number of 400-byte records: it may not be the "
                        "host's users file, or it is damaged",
                    0, "check that line 29 names the host's users file");
  }
  float level = 0.0f;
  // With no caller's record, record 1 still shows whether a run could open the file.
  const float number = node.userRecordNumber && *node.userRecordNumber >= 1.0f ? *node.userRecordNumber : 1.0f;
  StageTrial trial =
      tryStage(node.files, [&](FileContext& files) -> runtime::Status {
        TIERCOPY_TAKE(level, readUserLevel(files, path, number));
        return {};
      });
  if (trial.errorNumber != 0) {
    std::string why = refusalWords(*users.facts, node.user);
    // A refusal of the read that the file's own facts do not explain is a lock on the record's bytes.
    const bool locked = why.empty() && trial.errorNumber == errors::PermissionDenied;
    if (locked) why = "another program holds a lock on the caller's record, which a run cannot read then";
    section.problem(where,
                    (why.empty() ? std::string("a run cannot read the caller's record") : why) + ": a run fails with " +
                        errorWords(trial.errorNumber),
                    trial.errorNumber,
                    locked ? "close the program that holds " + users.facts->hostPath +
                                 " locked (a backup, an editor); another node's lock lasts only while it reads"
                           : permissionFix(*users.facts, node.user));
    return;
  }
  // The trial may have used record 1 merely to test the file. That level is nobody's on line, so
  // it is neither kept nor shown.
  if (!node.userRecordNumber || *node.userRecordNumber < 1.0f) return;
  // A level asked for was stored by inspectCaller before this step and must not be overwritten;
  // the record's own level then appears only as a fact.
  if (!node.askedLevel) node.callerLevel = level;
  const auto record = static_cast<long>(*node.userRecordNumber);
  section.fact("level", levelText(level) + " (record " + std::to_string(record) + ", offset 107)");
  if (record > records) {
    const std::string what = "record " + std::to_string(record) + " lies beyond its end (" +
                             plural(records, "record", "records") + "): the caller gets level 0";
    if (node.blankCaller) return;  // the blanks' finding says so
    if (node.noCaller || node.askedLevel) {
      section.note(where, what);
    } else {
      section.problem(where, what, 0, "check PCBOARD.SYS and line 29 of PCBOARD.DAT");
    }
    return;
  }
  // Reached only with the record wholly inside the file. Without a real caller, or with a level
  // asked for, an expired subscription would say nothing about this run.
  if (!node.noCaller && !node.askedLevel) expiredSubscription(section, node, *users.normalised, where, record, level);
}

// With subscriptions on (line 81 of PCBOARD.DAT is -1), the host gives a
// caller whose subscription ran out the expired level of the record; a run
// reads only the level at offset 107.
void expiredSubscription(Section& section, NodeKnowledge& node, const std::string& users, const std::string& where,
                         long record, float level) {
  const auto& lines = node.hostConfigLines;
  // The size is tested first, since a PCBOARD.DAT with fewer lines has no such entry to index.
  // Blanks around the -1 do not count.
  if (lines.size() < kSubscriptionLine || runtime::trimLeadingBlanks(runtime::trimTrailingBlanks(
                                              lines[kSubscriptionLine - 1])) != "-1") {
    return;
  }
  const auto start = static_cast<std::uint32_t>(record - 1) * static_cast<std::uint32_t>(kUserRecordLength);
  // One read spans the date's first byte to the expired level, both included, hence the + 1. The
  // date is then the first six bytes and the level the last, so a shorter read cannot be used.
  auto bytes = bytesAt(node.files, users, start + kExpiryOffset, kExpiredLevelOffset - kExpiryOffset + 1);
  if (!bytes || bytes->size() != kExpiredLevelOffset - kExpiryOffset + 1) return;
  const std::string date = bytes->substr(0, 6);
  // Anything but digits ends the check without a finding, and also keeps std::stoi below from
  // throwing.
  for (char c : date) {
    if (c < '0' || c > '9') return;
  }
  // Taken as no date at all. Otherwise it would become 20000000, which lies in the past, and be
  // reported as run out.
  if (date == "000000") return;
  const int yy = std::stoi(date.substr(0, 2));
  // Builds one number in the order year, month, day, so that dates compare as integers. 960315
  // becomes 19960315 and 250101 becomes 20250101: years below 80 belong to the 2000s.
  const int expires = (yy < 80 ? 2000 + yy : 1900 + yy) * 10000 + std::stoi(date.substr(2));
  const platform::DateTime now = node.clock.now();
  // A subscription that ends today still counts as running.
  if (expires >= now.year * 10000 + now.month * 100 + now.day) return;
  const int expired = static_cast<unsigned char>(bytes->back());
  // When both levels are the same, the host and a run agree, and there is nothing to report.
  if (static_cast<float>(expired) == level) return;
  const std::string on = std::to_string(expires / 10000) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2);
  section.problem(where,
                  "the subscription of the caller (record " + std::to_string(record) + ") ran out on " + on +
                      ", and line 81 of PCBOARD.DAT turns subscriptions on: the host gives this caller the expired "
                      "level " + std::to_string(expired) + " (offset 191 of the record), but a run reads offset 107 "
                      "and copies the file for level " + levelText(level),
                  0,
                  "renew the caller's subscription, or set the level at offset 107 to the one this caller should "
                  "get: a run reads only that one");
}

// Looks at PCBOARD.DAT in three ways: its raw bytes as an editor shows them, a trial that counts
// lines with the runtime's reader, and a trial that fetches the two lines a run needs. Comparing
// the counts shows whether line ends are to blame. When the file is missing or a run fails on it,
// prefixLine and usersPath are not set here, and inspectCaller skips the steps that need them.
void inspectHostConfig(Section& section, NodeKnowledge& node) {
  NameLookup dat = lookUp(node.files, kHostConfigFile);
  node.keep("PCBOARD.DAT", dat);
  if (dat.loops) {
    section.fact("PCBOARD.DAT", dat.facts->hostPath + ", a link that loops");
    section.problem("PCBOARD.DAT", "is a link that leads round in a circle, so no file is behind it: a run fails with 76",
                    errors::PathNotFound, "put the host's PCBOARD.DAT itself in place of the link");
    return;
  }
  if (!dat.exists()) {
    section.fact("PCBOARD.DAT", "missing");
    section.problem("PCBOARD.DAT", "is missing from the node directory: a run fails with 53", errors::FileNotFound,
                    "put the host's PCBOARD.DAT in the node directory (line 25: the security directory, line 29: "
                    "the users file)");
    return;
  }
  // A failed raw read goes on as a file without bytes; the trial of readHostLines below is what
  // tells why it cannot be read.
  const std::string raw = rawBytes(node.files, *dat.normalised).value_or("");
  const LineEnds ends = lineEnds(raw);
  node.hostConfigLines = editorLines(raw);
  // Counts the lines read in full. The trial's own result is dropped because the count and
  // lineStart outlive a failure: the line it stopped at is runLines + 1.
  int runLines = 0;
  std::uint32_t lineStart = 0;  // of the last line a run began to read
  (void)tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TRY(runtime::openForInput(files, kHostConfigFile, kChannel));
    runtime::Text line;
    for (;;) {
      TIERCOPY_TAKE(const bool atEnd, runtime::endOfFile(files, kChannel));
      if (atEnd) return {};
      // Taken before the read, so that after a failed read it still points at the first byte of
      // the line that could not be read.
      lineStart = runtime::readPosition(*files.channels.find(kChannel));
      TIERCOPY_TRY(runtime::readLineInto(files, kChannel, line));
      ++runLines;
    }
  });
  section.fact("PCBOARD.DAT", dat.facts->hostPath + ", " + byteCount(dat.facts->size) + ", " +
                                  plural(ends.lines, "line", "lines") + ", " + ends.words());
  HostLines lines;
  StageTrial read = tryStage(node.files, [&](FileContext& files) -> runtime::Status {
    TIERCOPY_TAKE(lines, readHostLines(files));
    return {};
  });
  // An LF alone does no harm by itself. One that ends the last line after CR LF lines leaves both
  // counts equal, while one between two lines joins them for a run and makes its count smaller.
  const bool runSeesOtherLines = ends.lfAlone > 0 && runLines != ends.lines;
  // Running out of lines has two causes with different cures: the lines are there but joined by
  // their LF ends, or the file is too short.
  if (read.errorNumber == errors::InputPastEnd) {
    if (runSeesOtherLines) {
      section.problem("PCBOARD.DAT line " + std::to_string(ends.firstLfAloneLine),
                      plural(ends.lfAlone, "line ends", "lines end") +
                          " in LF alone, which a run does not take for a line end: it reads " +
                          plural(runLines, "line", "lines") + " where it needs 29, and fails with 62",
                      errors::InputPastEnd, lineEndFix("PCBOARD.DAT"));
    } else {
      section.problem("PCBOARD.DAT line " + std::to_string(runLines + 1),
                      "the file ends after line " + std::to_string(runLines) +
                          ": a run needs 29 lines (25: the security directory, 29: the users file) and fails with 62",
                      errors::InputPastEnd, "complete PCBOARD.DAT to 29 lines");
    }
    return;
  }
  if (read.errorNumber != 0) {
    if (read.errorNumber == errors::IllegalFunctionCall) {
      section.problem(
          "PCBOARD.DAT line " + std::to_string(editorLine(raw, lineStart)),
          "line " + std::to_string(runLines + 1) + " as a run reads it is longer than 32,766 bytes" +
              (ends.lfAlone > 0 ? " (its lines end in LF alone, which a run does not take for line ends)" : "") +
              ": a run fails with 5",
          read.errorNumber,
          ends.lfAlone > 0 ? lineEndFix("PCBOARD.DAT") : "split the line");
    } else {
      const std::string why = refusalWords(*dat.facts, node.user);
      section.problem("PCBOARD.DAT",
                      (why.empty() ? std::string("a run cannot read it") : why) + ": a run fails with " +
                          errorWords(read.errorNumber),
                      read.errorNumber,
                      dat.facts->owner.empty() ? "give the node's account read access to " + dat.facts->hostPath
                                               : "give it read permission: chmod a+r " + dat.facts->hostPath);
    }
    return;
  }
  // The run does not fail here, as it found 29 lines, but it takes the wrong ones. The number is
  // therefore 0, and the inspection goes on.
  if (runSeesOtherLines) {
    section.problem("PCBOARD.DAT line " + std::to_string(ends.firstLfAloneLine),
                    plural(ends.lfAlone, "line ends", "lines end") +
                        " in LF alone, which a run does not take for a line end: its line 25 and 29 are not the "
                        "ones an editor shows",
                    0, lineEndFix("PCBOARD.DAT"));
  }
  node.prefixLine = lines.prefixLine;
  node.usersPath = lines.usersPath;
}

}  // namespace

Section inspectCaller(NodeKnowledge& node) {
  // cause_first.cpp finds this section by the key "caller" when it moves a root cause to the
  // front, so the key must stay the same in both places.
  Section section{"caller", "The caller on line", {}, {}};
  // Stored before any step runs, so that inspectPrefix has this level even when no users file can
  // be read.
  if (node.askedLevel) node.callerLevel = static_cast<float>(*node.askedLevel);
  inspectCallerFile(section, node);
  inspectHostConfig(section, node);
  // Line 25 is shown first, but its names use the level that line 29 leads to.
  Section users;
  if (node.usersPath) inspectUsersPath(users, node);
  if (node.prefixLine) inspectPrefix(section, node);
  section.facts.insert(section.facts.end(), users.facts.begin(), users.facts.end());
  section.findings.insert(section.findings.end(), users.findings.begin(), users.findings.end());
  if (node.askedLevel) section.fact("level", std::to_string(*node.askedLevel) + " (asked for with --level)");
  // Comes last because its wording uses the record count and level from the users file; it puts
  // its finding in front of the others itself.
  if (node.blankCaller) blankCaller(section, node);
  return section;
}

}  // namespace tiercopy::check
