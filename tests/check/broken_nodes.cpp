#include "check/broken_nodes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::testing {

namespace {

const std::string kTable =
    "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBER.TXT\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n";

std::string withLfAlone(const std::string& text) { return std::regex_replace(text, std::regex("\r\n"), "\n"); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void table(const NodeDir& dir, const std::string& text) { dir.write("TIERCOPY.CFG", text); }

void remove(const NodeDir& dir, const std::string& name) { ::unlink(dir.file(name).c_str()); }

}  // namespace

const std::vector<BrokenNode>& brokenNodes() {
  static const std::vector<BrokenNode> nodes = {
      // TIERCOPY.CFG
      {"table-with-lf-alone", [](const NodeDir& d) { table(d, withLfAlone(kTable)); }, "TIERCOPY.CFG line 2", 62},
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
         for (int level = 1; level <= 60; ++level) text += "\"MEMBER.TXT\"," + std::to_string(level * 4) + "\r\n";
         table(d, text);
       },
       "TIERCOPY.CFG line 1", 0},
      {"count-not-whole", [](const NodeDir& d) { table(d, replaced(kTable, "4\r\n", "3.5\r\n")); },
       "TIERCOPY.CFG line 1", 0},
      {"name-and-level-without-comma",
       [](const NodeDir& d) { table(d, replaced(kTable, "\"MEMBER.TXT\",20", "MEMBER.TXT 20")); },
       "TIERCOPY.CFG line 3", 62},
      // templates
      {"template-missing", [](const NodeDir& d) { remove(d, "SEC/MEMBER.TXT"); }, "TIERCOPY.CFG line 3", 53},
      {"template-is-a-directory",
       [](const NodeDir& d) {
         remove(d, "SEC/MEMBER.TXT");
         d.mkdir("SEC/MEMBER.TXT");
       },
       "TIERCOPY.CFG line 3", 75},
      {"long-template-with-lf-alone",
       [](const NodeDir& d) {
         std::string text;
         while (text.size() < 40000) text += "DOWNLOADS 10\n";
         d.write("SEC/MEMBER.TXT", text);
       },
       "SEC\\MEMBER.TXT line 1", 5},
      {"template-with-lf-alone", [](const NodeDir& d) { d.write("SEC/MEMBER.TXT", "DOWNLOADS 10\nMINUTES 60\n"); },
       "SEC\\MEMBER.TXT line 1", 0},
      {"security-file-is-a-template",
       [](const NodeDir& d) {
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
      {"users-path-with-blanks", [](const NodeDir& d) { d.writePcboardDat("SEC\\", "USERS  "); }, "PCBOARD.DAT line 29",
       0},
      {"users-path-empty", [](const NodeDir& d) { d.writePcboardDat("SEC\\", ""); }, "PCBOARD.DAT line 29", 52},
      // the users file
      {"users-file-missing", [](const NodeDir& d) { remove(d, "USERS"); }, "PCBOARD.DAT line 29", 0},
      {"users-file-unreadable",
       [](const NodeDir& d) {
         remove(d, "USERS");
         d.mkdir("USERS");
       },
       "users file USERS", 75},
      {"users-file-read-only", [](const NodeDir& d) { d.makeReadOnly("USERS"); }, "users file USERS", 75},
      {"users-file-odd-size", [](const NodeDir& d) { d.write("USERS", *d.read("USERS") + "x"); }, "users file USERS",
       0},
      {"caller-record-beyond-users", [](const NodeDir& d) { d.writePcboardSys(9); }, "users file USERS", 0},
      // OLDFILE.$$$
      {"previous-file-is-the-host-config", [](const NodeDir& d) { d.write("OLDFILE.$$$", "PCBOARD.DAT\r\n"); },
       "OLDFILE.$$$ line 1", 75},
      {"previous-file-outside-security",
       [](const NodeDir& d) {
         d.write("NOTES.TXT", "keep me\r\n");
         d.write("OLDFILE.$$$", "NOTES.TXT\r\n");
       },
       "OLDFILE.$$$ line 1", 0},
      {"previous-file-wildcard", [](const NodeDir& d) { d.write("OLDFILE.$$$", "SEC\\*.TXT\r\n"); },
       "OLDFILE.$$$ line 1", 64},
      {"previous-file-empty-line", [](const NodeDir& d) { d.write("OLDFILE.$$$", "\r\n"); }, "OLDFILE.$$$ line 1", 52},
      {"previous-record-read-only",
       [](const NodeDir& d) {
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
      // DOS names
      {"drive-variable-names-no-directory",
       [](const NodeDir&) {},
       "TIERCOPY_DRIVE_D",
       0,
       {{"TIERCOPY_DRIVE_C", "/"}, {"TIERCOPY_DRIVE_D", "/nonexistent/tiercopy"}}},
  };
  return nodes;
}

void buildBrokenNode(const NodeDir& dir, const BrokenNode& node) {
  buildExampleNode(dir, 2);
  node.build(dir);
}

void PrintTo(const BrokenNode& node, std::ostream* out) { *out << node.name; }

std::string testNameOf(const BrokenNode& node) {
  std::string name;
  for (char c : node.name) name += c == '-' ? '_' : c;
  return name;
}

std::map<std::string, std::string> nodeEnvironment(const BrokenNode* node) {
  std::map<std::string, std::string> env;
  for (char letter = 'A'; letter <= 'Z'; ++letter) env[std::string("TIERCOPY_DRIVE_") + letter] = "";
  env["NO_COLOR"] = "";
  if (node != nullptr) {
    for (const auto& [name, value] : node->env) env[name] = value;
  }
  return env;
}

}  // namespace tiercopy::testing
