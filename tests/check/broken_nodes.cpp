/*
 * Supplies a catalogue of example nodes that are each damaged in a known way, with the place the
 * check should report and, for some, the reason and the fix it should print. brokenNodes() joins
 * the entries that hold on every host with those of hostBrokenNodes(). A test hands an entry to
 * buildBrokenNode(), which writes the intact example node first and then lets the entry damage it,
 * so the damage can rely on files that are already there. The path, argument and environment
 * functions at the end turn the same entry into the way a command is run on it. The small helpers
 * at the top spell out fixes as this host's shell takes them, and some mends run those very
 * strings.
 */
#include "check/broken_nodes.hpp"

#include <filesystem>
#include <regex>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::testing {

namespace {

const std::string kTable =
    "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBER.TXT\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n";

std::string withLfAlone(const std::string& text) { return std::regex_replace(text, std::regex("\r\n"), "\n"); }

// Changes the first match only, and returns the text unchanged when there is none, so a pattern
// that no longer fits kTable would leave the node whole. Patterns such as ",20\r" include the
// comma and the CR to match a complete level at the end of its line.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void table(const NodeDir& dir, const std::string& text) { dir.write("TIERCOPY.CFG", text); }

// A line of a CR LF file, counted from 1, written anew as a sysop's editor does.
void writeLine(const NodeDir& dir, const std::string& name, int line, const std::string& text) {
  // The file must exist and hold the wanted line with its CR LF, since neither the read nor the
  // searches below are checked.
  std::string bytes = *dir.read(name);
  std::size_t start = 0;
  for (int at = 1; at < line; ++at) start = bytes.find("\r\n", start) + 2;
  // Only the bytes before the line's CR LF are exchanged, so the text must bring no line end of
  // its own.
  bytes.replace(start, bytes.find("\r\n", start) - start, text);
  dir.write(name, bytes);
}

// A file of the node as the check writes it in a command: quoted where the shell needs it.
std::string typed(const NodeDir& dir, const std::string& name) {
  const std::string path = hostPathOf(dir, name);
#ifdef _WIN32
  // Without the quotes cmd would split the path at a space or act on signs such as & and ^.
  return path.find_first_of(" &()[]{}^=;!'+,`~%") == std::string::npos ? path : "\"" + path + "\"";
#else
  // Single quotes are needed because the shell still expands $ within double ones: in OLDFILE.$$$
  // it would put its process number in place of the first two signs.
  return path.find('$') == std::string::npos ? path : "'" + path + "'";
#endif
}

// How the check makes a read-only file writable on this host.
std::string readOnlyFix(const NodeDir& dir, const std::string& name) {
#ifdef _WIN32
  return "attrib -r " + typed(dir, name);
#else
  return "chmod u+w " + typed(dir, name);
#endif
}

// How the check moves an entry out of the way on this host.
std::string moveAsideFix(const NodeDir& dir, const std::string& name) {
#ifdef _WIN32
  // ren takes a bare new name, so the directory part is cut off: SEC/MEMBER.TXT becomes
  // MEMBER.TXT.OLD. For a name without a slash rfind gives npos, npos + 1 wraps to 0, and the
  // whole name is kept, as in SEC.OLD.
  return "ren " + typed(dir, name) + " " + name.substr(name.rfind('/') + 1) + ".OLD";
#else
  // mv needs the whole target path, since a bare name would land in the directory the command runs
  // in.
  return "mv " + typed(dir, name) + " " + typed(dir, name + ".OLD");
#endif
}

// How the check renames an entry within its directory on this host.
std::string renameFix(const NodeDir& dir, const std::string& name, const std::string& newName) {
#ifdef _WIN32
  return "ren " + hostPathOf(dir, name) + " " + newName;
#else
  // The part up to and including the last slash is kept, so SEC/MEMBERSXX.TXT with the new name
  // MEMBERSX.TXT gives SEC/MEMBERSX.TXT.
  return "mv " + hostPathOf(dir, name) + " " + hostPathOf(dir, name.substr(0, name.rfind('/') + 1) + newName);
#endif
}

// How the check says to save a file with CR LF line ends on this host.
std::string lineEndFix(const std::string& name) {
#ifdef _WIN32
  return "save " + name + " with CR LF line ends: open it in Notepad and save it";
#else
  return "save " + name + " with CR LF line ends: unix2dos " + name;
#endif
}

// A file saved again with CR LF line ends, as the editor the fix names does.
void withCrLf(const NodeDir& dir, const std::string& name) {
  // The optional CR in the pattern keeps a line that already ends in CR LF from getting a second
  // CR.
  dir.write(name, std::regex_replace(*dir.read(name), std::regex("\r?\n"), "\r\n"));
}

// How the check deletes a file, read-only or not, on this host.
std::string deleteFix(const NodeDir& dir, const std::string& name) {
#ifdef _WIN32
  // del refuses a read-only file, so the attribute has to go first.
  return "attrib -r " + hostPathOf(dir, name) + " & del " + hostPathOf(dir, name);
#else
  // No chmod is needed here: removing a file depends on the rights of its directory, and -f keeps
  // rm from asking about a read-only one.
  return "rm -f " + hostPathOf(dir, name);
#endif
}

// A mend that writes a line of TIERCOPY.CFG as the fix says.
BrokenNode tableLineMended(BrokenNode node, int line, std::string says, std::string text) {
  // says is the fix text the check should print and text is what the line then holds; they differ
  // when the fix is put in words. Both are captured by value because the functions run long after
  // this one has returned.
  return std::move(node).mendedBy([says](const NodeDir&) { return says; },
                                  [line, text](const NodeDir& d) { writeLine(d, "TIERCOPY.CFG", line, text); });
}

void remove(const NodeDir& dir, const std::string& name) {
  // A file that is not there is no error, and a directory that still holds something stays where
  // it is.
  std::error_code ignored;
  std::filesystem::remove(dir.file(name), ignored);
}

// A PCBOARD.DAT of count lines, the given ones set, the others filler.
std::string hostConfig(int count, const std::map<int, std::string>& lines) {
  std::string dat;
  for (int line = 1; line <= count; ++line) {
    auto set = lines.find(line);
    dat += (set != lines.end() ? set->second : "line " + std::to_string(line)) + "\r\n";
  }
  return dat;
}

// Record 2 of the example users file, the caller, with a subscription that ran out.
void expireSubscription(const NodeDir& dir) {
  std::string users = *dir.read("USERS");
  // Records are 400 bytes long, so record 2 starts at offset 400; for the same reason the users
  // file cut to 450 bytes ends 50 bytes into it. The six characters of the date fill offsets 185
  // to 190 of the record.
  users.replace(400 + 185, 6, "240101");
  // This is the byte right after the date, 185 + 6 = 191, and it takes the number 10 itself, not
  // the characters "10".
  users[400 + 191] = 10;
  dir.write("USERS", users);
  dir.write("PCBOARD.DAT", hostConfig(198, {{25, "SEC\\"}, {29, "USERS"}, {81, "-1"}}));
}

}  // namespace

BrokenNode nodesSharingASecurityDirectory(std::string name, std::string nodeDirectory) {
  return BrokenNode{std::move(name),
                    [](const NodeDir& d) {
                      // Must come first, because it moves whatever the fixture holds; a NODE2
                      // written earlier would end up inside NODE1.
                      moveNodeInto(d, "NODE1");
                      putFile(d, "NODE2/PCBOARD.DAT",
                              hostConfig(198, {{25, d.dosPath() + "\\NODE1\\SEC\\"}, {29, "USERS"}}));
                    },
                    "PCBOARD.DAT line 25", 0, {}, std::move(nodeDirectory)}
      .because("is also the one of the node in ")
      .mendedBy([](const NodeDir&) { return "give each node a security directory of its own, with a copy of the "
                                            "templates, on line 25"; },
                [](const NodeDir& d) {
                  for (const char* file : {"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"}) {
                    putFile(d, std::string("NODE1/OWN/") + file, exampleTemplate(file));
                  }
                  // NODE1 is the node that gives way, whichever one is checked; NODE2 keeps
                  // pointing at the old SEC.
                  writeLine(d, "NODE1/PCBOARD.DAT", 25, "OWN\\");
                });
}

// A file in directories that may not be there yet.
void putFile(const NodeDir& dir, const std::string& name, const std::string& bytes) {
  // Directories that exist already are left as they are, so this also serves to overwrite a file.
  std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
  dir.write(name, bytes);
}

// The example node moved into a directory below the fixture's own.
void moveNodeInto(const NodeDir& dir, const std::string& below) {
  namespace fs = std::filesystem;
  const fs::path node = dir.file(below);
  // The target has to exist before anything can be renamed into it, which makes it one of the
  // entries the loop meets.
  fs::create_directories(node);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // Leaves out the target and, when below has several parts, the directory above it: with A/B,
    // the entry A must not be moved into itself. The added slash keeps an entry called NODE from
    // being taken for a parent of NODE1.
    if (entry.path() != node && node.string().rfind(entry.path().string() + "/", 0) != 0) {
      fs::rename(entry.path(), node / entry.path().filename());
    }
  }
}

const std::vector<BrokenNode>& brokenNodes() {
  // Built on the first call and kept until the program ends, so references to the entries stay
  // valid. The host's own cases follow the neutral ones.
  static const std::vector<BrokenNode> nodes = [] {
    std::vector<BrokenNode> all = neutralBrokenNodes();
    for (auto& node : hostBrokenNodes()) all.push_back(std::move(node));
    return all;
  }();
  return nodes;
}

// An entry gives its name, the function that does the damage, the place the check should report
// and a number, then for some cases the directory of the node. because() adds words expected in
// the message. mendedBy() gives the fix text: where that is a plain shell command it stands alone,
// and where it is prose a second function carries it out.
std::vector<BrokenNode> neutralBrokenNodes() {
  return {
      // TIERCOPY.CFG
      BrokenNode{"table-with-lf-alone", [](const NodeDir& d) { table(d, withLfAlone(kTable)); }, "TIERCOPY.CFG line 2",
                 62}
          .mendedBy([](const NodeDir&) { return lineEndFix("TIERCOPY.CFG"); },
                    [](const NodeDir& d) { withCrLf(d, "TIERCOPY.CFG"); }),
      {"semicolon-for-comma",
       [](const NodeDir& d) { table(d, std::regex_replace(kTable, std::regex("\",([0-9])"), "\";$1")); },
       "TIERCOPY.CFG line 2", 0},
      {"letter-o-for-zero", [](const NodeDir& d) { table(d, replaced(kTable, ",10\r", ",1O\r")); },
       "TIERCOPY.CFG line 2", 0},
      {"count-one-too-low", [](const NodeDir& d) { table(d, replaced(kTable, "4\r\n", "3\r\n")); },
       "TIERCOPY.CFG line 5", 0},
      {"count-too-high", [](const NodeDir& d) { table(d, replaced(kTable, "4\r\n", "5\r\n")); },
       "TIERCOPY.CFG line 5 (the end)", 62},
      {"level-missing", [](const NodeDir& d) { table(d, replaced(kTable, "\"MEMBER.TXT\",20", "\"MEMBER.TXT\"")); },
       "TIERCOPY.CFG line 3", 62},
      {"comment-on-top", [](const NodeDir& d) { table(d, "; the tiers of this board\r\n" + kTable); },
       "TIERCOPY.CFG line 1", 0},
      {"byte-order-mark", [](const NodeDir& d) { table(d, "\xEF\xBB\xBF" + kTable); }, "TIERCOPY.CFG line 1", 0},
      {"table-in-security-directory",
       [](const NodeDir& d) {
         // The table is taken from the node directory, so the only copy left is the one among the
         // templates.
         remove(d, "TIERCOPY.CFG");
         d.write("SEC/TIERCOPY.CFG", kTable);
       },
       "TIERCOPY.CFG", 0},
      {"table-read-only", [](const NodeDir& d) { d.makeReadOnly("TIERCOPY.CFG"); }, "TIERCOPY.CFG", 75},
      {"level-above-255", [](const NodeDir& d) { table(d, replaced(kTable, ",110\r", ",300\r")); },
       "TIERCOPY.CFG line 5", 0},
      {"level-not-whole", [](const NodeDir& d) { table(d, replaced(kTable, ",20\r", ",20.5\r")); },
       "TIERCOPY.CFG line 3", 0},
      {"levels-twice", [](const NodeDir& d) { table(d, replaced(kTable, ",50\r", ",20\r")); }, "TIERCOPY.CFG line 3",
       0},
      {"count-above-50",
       [](const NodeDir& d) {
         std::string text = "60\r\n";
         // Sixty entries match the count of 60, and their levels run from 4 to 240 without
         // repeating or passing 255, so nothing but the count above 50 is wrong.
         for (int level = 1; level <= 60; ++level) text += "\"MEMBER.TXT\"," + std::to_string(level * 4) + "\r\n";
         table(d, text);
       },
       "TIERCOPY.CFG line 1", 0},
      {"count-not-whole", [](const NodeDir& d) { table(d, replaced(kTable, "4\r\n", "3.5\r\n")); },
       "TIERCOPY.CFG line 1", 0},
      {"name-and-level-without-comma",
       [](const NodeDir& d) { table(d, replaced(kTable, "\"MEMBER.TXT\",20", "MEMBER.TXT 20")); },
       "TIERCOPY.CFG line 3", 62},
      tableLineMended(BrokenNode{"level-as-a-range",
                                 [](const NodeDir& d) { table(d, replaced(kTable, ",20\r", ",11-20\r")); },
                                 "TIERCOPY.CFG line 3", 0}
                          .because("has more after its number: a run reads the level as 11 and ignores \"-20\""),
                      3, "\"MEMBER.TXT\",20", "\"MEMBER.TXT\",20"),
      tableLineMended(BrokenNode{"level-with-a-unit",
                                 [](const NodeDir& d) { table(d, replaced(kTable, ",20\r", ",20lvl\r")); },
                                 "TIERCOPY.CFG line 3", 0}
                          .because("has more after its number"),
                      3, "write the level as one number, with nothing after it", "\"MEMBER.TXT\",20"),
      tableLineMended(BrokenNode{"comment-after-the-count",
                                 [](const NodeDir& d) { table(d, replaced(kTable, "4\r\n", "4 ; four entries\r\n")); },
                                 "TIERCOPY.CFG line 1", 64}
                          .because("after the count 4 stands \"; four entries\", which a run does not take for a "
                                   "comment"),
                      1, "remove \"; four entries\" from line 1", "4"),
      tableLineMended(BrokenNode{"comment-after-a-level",
                                 [](const NodeDir& d) { table(d, replaced(kTable, ",20\r", ",20 ; members\r")); },
                                 "TIERCOPY.CFG line 3", 0}
                          .because("after the level of entry 2 stands \"; members\""),
                      3, "remove \"; members\" from line 3", "\"MEMBER.TXT\",20"),
      tableLineMended(BrokenNode{"closing-quotation-mark-missing",
                                 [](const NodeDir& d) {
                                   // Only the closing mark is dropped, so the comma and the level
                                   // fall inside the open quotation.
                                   table(d, replaced(kTable, "\"MEMBER.TXT\",20", "\"MEMBER.TXT,20"));
                                 },
                                 "TIERCOPY.CFG line 3", 62}
                          .because("the quotation mark that opens the template name is not closed on its line"),
                      3, "write line 3 as \"MEMBER.TXT\",20", "\"MEMBER.TXT\",20"),
      tableLineMended(BrokenNode{"tab-before-the-comma",
                                 [](const NodeDir& d) {
                                   table(d, replaced(kTable, "\"MEMBER.TXT\",20", "\"MEMBER.TXT\"\t,20"));
                                 },
                                 "TIERCOPY.CFG line 3", 0}
                          .because("a tab stands between the template name and its comma"),
                      3, "remove the tab before the comma on line 3", "\"MEMBER.TXT\",20"),
      // templates
      {"template-missing", [](const NodeDir& d) { remove(d, "SEC/MEMBER.TXT"); }, "TIERCOPY.CFG line 3", 53},
      BrokenNode{"template-is-a-directory",
                 [](const NodeDir& d) {
                   // The file has to go first, as a directory cannot be made under a name that is
                   // taken.
                   remove(d, "SEC/MEMBER.TXT");
                   d.mkdir("SEC/MEMBER.TXT");
                 },
                 "TIERCOPY.CFG line 3", 75}
          .because("is a directory, not a file")
          .mendedBy(
              [](const NodeDir& d) {
                // The fix ends in words, so it cannot be run as a whole; the mend runs the command
                // part and writes the template itself.
                return moveAsideFix(d, "SEC/MEMBER.TXT") + ", then write the template MEMBER.TXT there";
              },
              [](const NodeDir& d) {
                (void)runCommand(d.path(), moveAsideFix(d, "SEC/MEMBER.TXT"));
                // What was moved aside is an empty directory, so the template's text has to come
                // from the example again.
                d.write("SEC/MEMBER.TXT", exampleTemplate("MEMBER.TXT"));
              }),
      BrokenNode{"template-name-of-nine-characters",
                 [](const NodeDir& d) {
                   // MEMBERSXX has nine characters where a DOS name allows eight. File and table
                   // are changed alike, so they still agree and the length is the only thing
                   // wrong.
                   std::filesystem::rename(d.file("SEC/MEMBER.TXT"), d.file("SEC/MEMBERSXX.TXT"));
                   table(d, replaced(kTable, "MEMBER.TXT", "MEMBERSXX.TXT"));
                 },
                 "TIERCOPY.CFG line 3", 64}
          .because("and neither is the file")
          .mendedBy(
              [](const NodeDir& d) {
                // Dropping one X brings the name to eight characters, and the table must follow
                // the file or its entry would name one that is gone.
                return renameFix(d, "SEC/MEMBERSXX.TXT", "MEMBERSX.TXT") +
                       ", and write \"MEMBERSX.TXT\" in place of \"MEMBERSXX.TXT\" on line 3";
              },
              [](const NodeDir& d) {
                (void)runCommand(d.path(), renameFix(d, "SEC/MEMBERSXX.TXT", "MEMBERSX.TXT"));
                writeLine(d, "TIERCOPY.CFG", 3, "\"MEMBERSX.TXT\",20");
              }),
      BrokenNode{"template-file-without-a-dos-name",
                 [](const NodeDir& d) {
                   std::filesystem::rename(d.file("SEC/MEMBER.TXT"), d.file("SEC/MEMBERSXX.TXT"));
                   table(d, replaced(kTable, "MEMBER.TXT", "MEMBERSX.TXT"));
                 },
                 "TIERCOPY.CFG line 3", 53}
          .because("has a name with no DOS form")
          .mendedBy([](const NodeDir& d) { return renameFix(d, "SEC/MEMBERSXX.TXT", "MEMBERSX.TXT"); }),
      {"long-template-with-lf-alone",
       [](const NodeDir& d) {
         // Adds 13 bytes at a time up to 3077 × 13 = 40001. Without a single CR all of it is one
         // line to a reader that looks for CR LF, and the number expected differs from that of the
         // short template below.
         std::string text;
         while (text.size() < 40000) text += "DOWNLOADS 10\n";
         d.write("SEC/MEMBER.TXT", text);
       },
       "SEC\\MEMBER.TXT line 1", 5},
      BrokenNode{"template-with-lf-alone",
                 [](const NodeDir& d) { d.write("SEC/MEMBER.TXT", "DOWNLOADS 10\nMINUTES 60\n"); },
                 "SEC\\MEMBER.TXT line 1", 0}
          .mendedBy([](const NodeDir& d) { return lineEndFix(hostPathOf(d, "SEC/MEMBER.TXT")); },
                    [](const NodeDir& d) { withCrLf(d, "SEC/MEMBER.TXT"); }),
      {"security-file-is-a-template",
       [](const NodeDir& d) {
         // The caller's level is 20, so SEC/20 is at once the template of this entry and the
         // security file a run would write.
         table(d, replaced(kTable, "\"MEMBER.TXT\",20", "\"20\",20"));
         d.write("SEC/20", exampleTemplate("20"));
       },
       "TIERCOPY.CFG line 3", 0},
      // PCBOARD.SYS
      {"no-caller-on-line", [](const NodeDir& d) { d.write("PCBOARD.SYS", std::string(128, ' ')); },
       "PCBOARD.SYS bytes 23 and 24", 0},
      {"caller-record-0", [](const NodeDir& d) { d.writePcboardSys(0); }, "PCBOARD.SYS bytes 23 and 24", 63},
      {"caller-record-above-32767", [](const NodeDir& d) { d.writePcboardSys(0x8001); }, "PCBOARD.SYS bytes 23 and 24",
       63},
      {"caller-file-missing", [](const NodeDir& d) { remove(d, "PCBOARD.SYS"); }, "PCBOARD.SYS", 63},
      {"caller-file-read-only", [](const NodeDir& d) { d.makeReadOnly("PCBOARD.SYS"); }, "PCBOARD.SYS", 75},
      // PCBOARD.DAT
      {"host-config-missing", [](const NodeDir& d) { remove(d, "PCBOARD.DAT"); }, "PCBOARD.DAT", 53},
      {"host-config-with-lf-alone",
       [](const NodeDir& d) {
         d.writePcboardDat("SEC\\", "USERS");
         d.write("PCBOARD.DAT", withLfAlone(*d.read("PCBOARD.DAT")));
       },
       "PCBOARD.DAT line 1", 62},
      {"host-config-short",
       [](const NodeDir& d) {
         std::string text;
         for (int line = 1; line <= 24; ++line) text += "line\r\n";
         d.write("PCBOARD.DAT", text);
       },
       "PCBOARD.DAT line 25", 62},
      {"prefix-without-backslash", [](const NodeDir& d) { d.writePcboardDat("SEC", "USERS"); }, "PCBOARD.DAT line 25",
       64},
      {"prefix-names-no-directory", [](const NodeDir& d) { d.writePcboardDat("NOSUCH\\", "USERS"); },
       "PCBOARD.DAT line 25", 76},
      {"users-on-an-unmapped-drive", [](const NodeDir& d) { d.writePcboardDat("SEC\\", "D:\\PCB\\USERS"); },
       "PCBOARD.DAT line 29", 76},
      {"users-path-empty", [](const NodeDir& d) { d.writePcboardDat("SEC\\", ""); }, "PCBOARD.DAT line 29", 52},
      // the users file
      {"users-file-missing", [](const NodeDir& d) { remove(d, "USERS"); }, "PCBOARD.DAT line 29", 0},
      {"users-file-unreadable",
       [](const NodeDir& d) {
         // A directory under the file's name makes it unreadable without any change of access
         // rights; the file must be removed before it can be made.
         remove(d, "USERS");
         d.mkdir("USERS");
       },
       "users file USERS", 75},
      {"users-file-read-only", [](const NodeDir& d) { d.makeReadOnly("USERS"); }, "users file USERS", 75},
      {"users-file-odd-size", [](const NodeDir& d) { d.write("USERS", *d.read("USERS") + "x"); }, "users file USERS",
       0},
      BrokenNode{"users-file-cut-short",
                 [](const NodeDir& d) { d.write("USERS", d.read("USERS")->substr(0, 450)); }, "users file USERS", 0}
          .because("ends within record 2, the caller's: the file was cut short")
          .mendedBy([](const NodeDir& d) { return "restore " + hostPathOf(d, "USERS") + " from the last backup"; },
                    [](const NodeDir& d) { d.writeUsers("USERS", std::string{char(110), char(20), char(10), char(50), char(0)}); }),
      {"caller-record-beyond-users", [](const NodeDir& d) { d.writePcboardSys(9); }, "users file USERS", 0},
      // OLDFILE.$$$
      {"previous-file-is-the-host-config", [](const NodeDir& d) { d.write("OLDFILE.$$$", "PCBOARD.DAT\r\n"); },
       "OLDFILE.$$$ line 1", 75},
      {"previous-file-outside-security",
       [](const NodeDir& d) {
         // The file exists and can be deleted, so what is left to report is that it lies outside
         // SEC.
         d.write("NOTES.TXT", "keep me\r\n");
         d.write("OLDFILE.$$$", "NOTES.TXT\r\n");
       },
       "OLDFILE.$$$ line 1", 0},
      {"previous-file-wildcard", [](const NodeDir& d) { d.write("OLDFILE.$$$", "SEC\\*.TXT\r\n"); },
       "OLDFILE.$$$ line 1", 64},
      {"previous-file-empty-line", [](const NodeDir& d) { d.write("OLDFILE.$$$", "\r\n"); }, "OLDFILE.$$$ line 1", 52},
      {"previous-record-read-only",
       [](const NodeDir& d) {
         // Written first and protected afterwards, since the write would fail on a read-only file;
         // the cases below keep the same order.
         d.write("OLDFILE.$$$", "SEC\\20\r\n");
         d.makeReadOnly("OLDFILE.$$$");
       },
       "OLDFILE.$$$", 75},
      {"previous-security-file-read-only",
       [](const NodeDir& d) {
         d.write("SEC/20", "old\r\n");
         d.makeReadOnly("SEC/20");
         d.write("OLDFILE.$$$", "SEC\\20\r\n");
       },
       "OLDFILE.$$$ line 1", 75},
      // TIERCOPY.ERR
      BrokenNode{"error-log-read-only",
                 [](const NodeDir& d) {
                   // makeReadOnly needs a file to act on, and an empty log is enough.
                   d.write("TIERCOPY.ERR", "");
                   d.makeReadOnly("TIERCOPY.ERR");
                 },
                 "TIERCOPY.ERR", 0}
          .because("a run that fails cannot append its entry")
          .mendedBy([](const NodeDir& d) { return readOnlyFix(d, "TIERCOPY.ERR"); }),
      BrokenNode{"error-log-is-a-directory", [](const NodeDir& d) { d.mkdir("TIERCOPY.ERR"); }, "TIERCOPY.ERR", 0}
          .because("is a directory: a run that fails cannot append its entry")
          .mendedBy([](const NodeDir& d) { return "rmdir " + hostPathOf(d, "TIERCOPY.ERR"); }),
      // a directory where a file belongs
      BrokenNode{"security-file-is-a-directory", [](const NodeDir& d) { d.mkdir("SEC/20"); }, "SEC\\20", 75}
          .because("is a directory: a run cannot write it")
          .mendedBy([](const NodeDir& d) { return "rmdir " + hostPathOf(d, "SEC/20"); }),
      BrokenNode{"security-file-read-only",
                 [](const NodeDir& d) {
                   // Unlike the previous-file case above, no record is written that names this
                   // file, so SEC\20 itself is reported as the file the run has to write.
                   d.write("SEC/20", "an earlier caller's\r\n");
                   d.makeReadOnly("SEC/20");
                 },
                 "SEC\\20", 75}
          .because("is read-only: a run cannot write it")
          .mendedBy([](const NodeDir& d) { return readOnlyFix(d, "SEC/20"); }),
      BrokenNode{"security-directory-is-a-file",
                 [](const NodeDir& d) {
                   // SEC holds the templates, so a plain remove would leave it standing.
                   std::filesystem::remove_all(d.file("SEC"));
                   d.write("SEC", "not a directory\r\n");
                 },
                 "PCBOARD.DAT line 25", 76}
          .because("is a file")
          .mendedBy([](const NodeDir& d) { return moveAsideFix(d, "SEC") + ", then mkdir " + hostPathOf(d, "SEC"); },
                    [](const NodeDir& d) {
                      (void)runCommand(d.path(), moveAsideFix(d, "SEC") + " && mkdir " + hostPathOf(d, "SEC"));
                      // The build deleted the templates together with SEC and mkdir makes an empty
                      // directory, so they are all written again.
                      for (const char* name : {"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"}) {
                        d.write(std::string("SEC/") + name, exampleTemplate(name));
                      }
                    }),
      // PCBOARD.DAT as the host writes it, but moved
      {"host-config-a-line-short",
       [](const NodeDir& d) { d.write("PCBOARD.DAT", hostConfig(197, {{24, "SEC\\"}, {28, "USERS"}})); },
       "PCBOARD.DAT line 24", 64},
      {"host-config-a-line-long",
       [](const NodeDir& d) { d.write("PCBOARD.DAT", hostConfig(199, {{26, "SEC\\"}, {30, "USERS"}})); },
       "PCBOARD.DAT line 26", 64},
      {"expired-subscriber", expireSubscription, "users file USERS", 0},
      // nodes side by side
      nodesSharingASecurityDirectory("security-directory-shared", "NODE1"),
      BrokenNode{"stray-security-file-read-only",
                 [](const NodeDir& d) {
                   // Level 50 is not the caller's 20, so this is not the file a run would write
                   // for this caller but one left lying in the directory.
                   d.write("SEC/50", exampleTemplate("SUPPORT.TXT"));
                   d.makeReadOnly("SEC/50");
                 },
                 "PCBOARD.DAT line 25", 0}
          .because("that this node's OLDFILE.$$$ does not name")
          .mendedBy([](const NodeDir& d) { return deleteFix(d, "SEC/50"); }),
      BrokenNode{"previous-record-empty-and-read-only",
                 [](const NodeDir& d) {
                   // An empty record names no file to delete, which leaves the read-only mark as
                   // the only thing to find.
                   d.write("OLDFILE.$$$", "");
                   d.makeReadOnly("OLDFILE.$$$");
                 },
                 "OLDFILE.$$$", 75}
          .because("is read-only: a run opens it to append")
          .mendedBy([](const NodeDir& d) { return readOnlyFix(d, "OLDFILE.$$$"); }),
      {"security-file-of-another-node", [](const NodeDir& d) { d.write("SEC/50", exampleTemplate("SUPPORT.TXT")); },
       "PCBOARD.DAT line 25", 0},
      {"logon-batch-runs-nothing",
       [](const NodeDir& d) { d.write("$$LOGON.BAT", "@ECHO OFF\r\nREM TIERCOPY comes later\r\nECHO Welcome\r\n"); },
       "$$LOGON.BAT", 0},
      // DOS names
      {"drive-mapped-to-the-wrong-folder",
       [](const NodeDir& d) {
         // The directories behind C:\PCB\GEN and C:\PCB\MAIN do exist, as PCB/GEN and PCB/MAIN
         // below the node directory, so the fault lies in where drive C leads and not in the paths
         // of PCBOARD.DAT.
         for (const char* name : {"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"}) {
           putFile(d, std::string("PCB/GEN/") + name, exampleTemplate(name));
         }
         putFile(d, "PCB/MAIN/USERS", *d.read("USERS"));
         d.writePcboardDat("C:\\PCB\\GEN\\", "C:\\PCB\\MAIN\\USERS");
       },
       "TIERCOPY_DRIVE_C", 76},
      {"node-directory-without-dos-name", [](const NodeDir& d) { moveNodeInto(d, "memberlongname.dir"); },
       "node directory", 68, {}, "memberlongname.dir"},
  };
}

std::shared_ptr<void> buildBrokenNode(const NodeDir& dir, const BrokenNode& node) {
  buildExampleNode(dir, 2);
  node.build(dir);
  // Called last, so that it finds the node already damaged. What it returns lives as long as the
  // caller keeps the pointer; a node without a holder gives null.
  return node.holder ? node.holder(dir) : nullptr;
}

std::string nodePath(const NodeDir& dir, const BrokenNode& node) {
  // An empty nodeDirectory means that the fixture's own directory is the node; otherwise it is a
  // path below it, such as NODE1.
  return node.nodeDirectory.empty() ? dir.path() : dir.file(node.nodeDirectory);
}

std::vector<std::string> checkArguments(const BrokenNode& node, std::vector<std::string> given) {
  // The user is added after the given arguments, so a "--" among those would turn it into plain
  // words.
  if (!node.user.empty()) {
    given.push_back("--user");
    given.push_back(node.user);
  }
  return given;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenNode; without it a failing parameter would be shown as raw bytes.
void PrintTo(const BrokenNode& node, std::ostream* out) { *out << node.name; }

std::string testNameOf(const BrokenNode& node) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores in the name of a parameterized test:
  // level-above-255 becomes level_above_255. Two entries must not differ only in - and _, as test
  // names have to be unique.
  for (char c : node.name) name += c == '-' ? '_' : c;
  return name;
}

std::map<std::string, std::string> runEnvironment(const NodeDir& dir, const BrokenNode& node) {
  std::map<std::string, std::string> env;
  // A value that starts with "@/" stands for a path in the fixture, because the entries are made
  // before its directory is known: "@/x" becomes dir.file("x"). Other values pass unchanged.
  for (const auto& [name, value] : node.env) env[name] = value.rfind("@/", 0) == 0 ? dir.file(value.substr(2)) : value;
  return env;
}

std::map<std::string, std::string> nodeEnvironment(const BrokenNode* node, const NodeDir* dir) {
  std::map<std::string, std::string> env;
  // The 26 drive variables and NO_COLOR get an entry even when the node sets none of them. The
  // node's own values are written afterwards and so win.
  for (char letter = 'A'; letter <= 'Z'; ++letter) env[std::string("TIERCOPY_DRIVE_") + letter] = "";
  env["NO_COLOR"] = "";
  if (node != nullptr) {
    for (const auto& [name, value] : node->env) {
      // Without a directory a "@/" value stays as it is written, and without a node only the 27
      // entries from above are returned.
      env[name] = dir != nullptr && value.rfind("@/", 0) == 0 ? dir->file(value.substr(2)) : value;
    }
  }
  return env;
}

}  // namespace tiercopy::testing
