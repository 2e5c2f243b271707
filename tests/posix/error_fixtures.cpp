/*
 * Holds the table of node faults, each with the error number it should lead to, and builds a node
 * for one of them. MadeFixture makes the healthy example node with the caller at record 2, then
 * lets the table entry break it; an entry may also set drive variables or change where the program
 * starts. Mounts, locks and a deleted working directory are kept in Held, so they last beyond the
 * function that makes them.
 */
#include "posix/error_fixtures.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>

#include "support/example_node.hpp"

namespace tiercopy::testing {

// A failed mount is recorded, not thrown, because mounting needs privileges a test host may not
// give; callers check mounted() and skip.
Mount::Mount(const std::string& path, const std::string& options) : path_(path) {
  mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

Mount::~Mount() {
  // Detaching works while something still uses the mount, where a plain unmount would fail as
  // busy.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

// Separate from the constructor because the template must be written while the mount still takes
// writes.
bool Mount::makeReadOnly() const {
  return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Order matters: the old directory is saved first, and the new one is entered before it is
// removed, which leaves the process in a directory without a name. This changes the whole process,
// so relative paths elsewhere fail while the object lives.
InDeletedDirectory::InDeletedDirectory(const std::string& path) : back_(std::filesystem::current_path()) {
  std::filesystem::create_directory(path);
  std::filesystem::current_path(path);
  std::filesystem::remove(path);
}

InDeletedDirectory::~InDeletedDirectory() { std::filesystem::current_path(back_); }

namespace {

std::string lfOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

std::string pcboardDatOfLines(int count) {
  std::string dat;
  for (int line = 1; line <= count; ++line) dat += line == 25 ? "SEC\\\r\n" : "line\r\n";
  return dat;
}

// Covers the security directory with a small tmpfs holding just MEMBER.TXT. The file grows by
// whole 48-byte lines until it reaches memberBytes: 20000 gives 417 lines, 20016 bytes. On a 32k
// disk that fits once, but a copy beside it does not.
void templatesOnMount(NodeDir& dir, Held& held, const std::string& options, std::size_t memberBytes) {
  ::unlink(dir.file("SEC/VISITOR.TXT").c_str());
  ::unlink(dir.file("SEC/SUPPORT.TXT").c_str());
  ::unlink(dir.file("SEC/SYSOP.TXT").c_str());
  ::unlink(dir.file("SEC/MEMBER.TXT").c_str());
  held.mounts.push_back(std::make_unique<Mount>(dir.file("SEC"), options));
  if (!held.mounts.back()->mounted()) {
    // The old templates are gone by now, so the node is unfit for a run and the caller must heed
    // skipped.
    held.skipped = true;
    return;
  }
  std::string line = "A line of the member template, forty-odd bytes\r\n";
  std::string member;
  while (member.size() < memberBytes) member += line;
  // With nr_inodes=2 the mount's root and this file take both inodes, so no security file can be
  // created.
  dir.write("SEC/MEMBER.TXT", member);
}

}  // namespace

const std::vector<Fixture>& errorFixtures() {
  // Built once on first use, so references and indexes into it stay valid from then on.
  static const std::vector<Fixture> all{
      {5, "a template line of 40,000 bytes", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("SEC/MEMBER.TXT", std::string(40000, 'x') + "\r\n"); }},
      {5, "a PCBOARD.DAT line of 40,000 bytes", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat(std::string(40000, 'x'), "USERS"); }},
      {5, "a TIERCOPY.CFG field of 40,000 bytes", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("TIERCOPY.CFG", "1\r\n" + std::string(40000, 'A') + ",10\r\n");
       }},
      {6, "a level beyond single precision", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEMBER.TXT\",1E39\r\n"); }},
      {6, "a count below -32768", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "-40000\r\n"); }},
      {9, "a negative count", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "-3\r\n"); }},
      {13, "a count of 40000%", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "40000%\r\n"); }},
      {68, "a node directory deleted while the host is in it", false,
       [](NodeDir& d, Held& h, Env&, std::string& where) {
         // The start directory becomes "." because the deleted one has no path left to enter.
         h.deleted = std::make_unique<InDeletedDirectory>(d.file("GONE"));
         where = ".";
       },
       true},
      {52, "an empty line 29", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", ""); }},
      {52, "OLDFILE.$$$ starting with an empty line", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "\r\nSEC\\20\r\n"); }},
      {53, "no PCBOARD.DAT", false,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("PCBOARD.DAT").c_str()); }},
      {53, "the chosen template missing", true,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("SEC/MEMBER.TXT").c_str()); }},
      {57, "a template whose reads fail with an I/O error", true,
       [](NodeDir& d, Held&, Env&, std::string&) {
         ::unlink(d.file("SEC/MEMBER.TXT").c_str());
         // The lowest addresses of a process are not mapped, so opening this link works but
         // reading from its start gives an I/O error.
         ASSERT_EQ(::symlink("/proc/self/mem", d.file("SEC/MEMBER.TXT").c_str()), 0);
       }},
      {61, "a security directory on a disk that fills", true,
       [](NodeDir& d, Held& h, Env&, std::string&) { templatesOnMount(d, h, "size=32k", 20000); }},
      {62, "PCBOARD.DAT of 28 lines", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.DAT", pcboardDatOfLines(28)); }},
      {62, "PCBOARD.DAT with LF line ends", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.DAT", lfOnly(*d.read("PCBOARD.DAT"))); }},
      {62, "TIERCOPY.CFG with LF line ends", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", lfOnly(*d.read("TIERCOPY.CFG"))); }},
      {62, "TIERCOPY.CFG with fewer entries than its count", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "3\r\n\"MEMBER.TXT\",20\r\n"); }},
      {62, "OLDFILE.$$$ holding only an end-of-text mark", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "\x1a"); }},
      {63, "no PCBOARD.SYS", false,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("PCBOARD.SYS").c_str()); }},
      {63, "an empty PCBOARD.SYS", false, [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.SYS", ""); }},
      {63, "PCBOARD.SYS naming record 0", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardSys(0); }},
      {63, "PCBOARD.SYS naming record 32768", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardSys(0x8000); }},
      {64, "OLDFILE.$$$ naming a wildcard", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "SEC\\*\r\n"); }},
      {64, "OLDFILE.$$$ with an LF line end", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "SEC\\10\n"); }},
      {64, "a template name with a +", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEM+BER.TXT\",20\r\n"); }},
      {64, "a template name with nine characters before its point", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEMBERLONG.TXT\",20\r\n"); }},
      {64, "line 25 with a +", true, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SE+C\\", "USERS"); }},
      {64, "line 29 with a *", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", "US*RS"); }},
      {67, "a security directory on a disk with no free inode", true,
       [](NodeDir& d, Held& h, Env&, std::string&) { templatesOnMount(d, h, "nr_inodes=2", 100); }},
      {68, "drive C: mapped to a folder that does not hold the node", false,
       [](NodeDir& d, Held&, Env& env, std::string&) {
         // The mapped folder lies inside the node, so the node itself is on no drive.
         d.mkdir("ELSEWHER");
         env["TIERCOPY_DRIVE_C"] = d.file("ELSEWHER");
       },
       true},
      {68, "a node directory whose name has no DOS form", false,
       [](NodeDir& d, Held&, Env&, std::string& where) {
         d.mkdir("my.node.dir");
         where = d.file("my.node.dir");
       },
       true},
      {70, "another process locking the caller's record", false,
       [](NodeDir& d, Held& h, Env&, std::string&) {
         // Record 2 starts at byte (2 - 1) * 400 = 400, so the lock covers just the caller's
         // record.
         h.locks.push_back(std::make_unique<LockHolder>(d.file("USERS"), 400, 400, true));
       }},
      {70, "a security directory on a read-only disk", true,
       [](NodeDir& d, Held& h, Env&, std::string&) {
         templatesOnMount(d, h, "size=64k", 100);
         // Without the remount the disk would still take the security file and 70 could not
         // appear, hence the skip.
         if (!h.skipped && !h.mounts.back()->makeReadOnly()) h.skipped = true;
       }},
      {75, "a read-only PCBOARD.SYS", false, [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("PCBOARD.SYS"); }},
      {75, "a read-only users file", false, [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("USERS"); }},
      {75, "a read-only TIERCOPY.CFG", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("TIERCOPY.CFG"); }},
      {75, "a read-only OLDFILE.$$$", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         // The file has to exist before it can be made read-only; left empty, it names no previous
         // security file.
         d.write("OLDFILE.$$$", "");
         d.makeReadOnly("OLDFILE.$$$");
       }},
      {75, "a read-only previous security file", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("OLDFILE.$$$", "SEC\\10\r\n");
         d.write("SEC/10", "previous\r\n");
         d.makeReadOnly("SEC/10");
       }},
      {75, "a read-only security file", true,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("SEC/20", "kept\r\n");
         d.makeReadOnly("SEC/20");
       }},
      {75, "a directory named as the security file", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.mkdir("SEC/20"); }},
      {76, "a security directory that does not exist", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("NOSUCH\\", "USERS"); }},
      {76, "a users file in a directory that does not exist", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", "NOSUCH\\USERS"); }},
      {76, "line 25 on a drive that is not mapped", true,
       [](NodeDir& d, Held&, Env& env, std::string&) {
         // C: is mapped so that the users file is found and the failure comes from D: alone.
         d.writePcboardDat("D:\\SEC\\", "C:\\USERS");
         env["TIERCOPY_DRIVE_C"] = d.path();
       }},
  };
  return all;
}


MadeFixture::MadeFixture(const Fixture& fixture) : where(dir.path()) {
  // The node must be complete before make breaks it, since several entries remove or rewrite files
  // the example put there.
  buildExampleNode(dir, 2);
  fixture.make(dir, held, env, where);
}

std::string fixtureTestName(std::size_t index) {
  const Fixture& fixture = errorFixtures()[index];
  // Test names may hold only letters, digits and underscores: entry 75 "a read-only users file"
  // becomes E75_a_read_only_users_file. Two entries with one number therefore need descriptions
  // that still differ after this.
  std::string name = "E" + std::to_string(fixture.number) + "_";
  for (const char* c = fixture.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

}  // namespace tiercopy::testing
