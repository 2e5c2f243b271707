// The in-memory disk over the real host: every refusal the host would give,
// it gives, with the same cause, from the host's file facts alone; and
// nothing it is asked to change reaches the host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/memory/memory_files.hpp"
#include "platform/posix/posix_facts.hpp"
#include "platform/posix/posix_files.hpp"
#include "posix/tiny_disk.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::platform {
namespace {

using memory::MemoryFiles;
using posix::PosixFacts;
using posix::PosixFiles;
using testing::NodeDir;
using testing::TinyDisk;

// A cause, or none, as a test's message reads.
std::string said(const std::optional<Cause>& cause) { return cause ? causeName(*cause) : "granted"; }

// Closes what was opened, so that a granted open leaves no handle behind on the disk under test.
std::optional<Cause> refusalOf(Result<Opened> opened, Files& files) {
  if (!opened.ok()) return opened.cause();
  static_cast<void>(files.close(opened.value().handle));
  return std::nullopt;
}

// One call to try, written against the Files interface so that the very same code runs on the
// in-memory disk and on the host.
struct Operation {
  const char* what;
  std::function<std::optional<Cause>(Files&, const std::string&)> run;
};

// The three plain opens need an existing file. "create" differs from "open to write" only in its
// disposition, which is what separates the two on a missing name.
const Operation kOperations[] = {
    {"open to read",
     [](Files& f, const std::string& p) {
       return refusalOf(f.open(p, Access::Read, Sharing::DenyNone, Disposition::OpenExisting), f);
     }},
    {"open to write",
     [](Files& f, const std::string& p) {
       return refusalOf(f.open(p, Access::Write, Sharing::Compatibility, Disposition::OpenExisting), f);
     }},
    {"open to read and write",
     [](Files& f, const std::string& p) {
       return refusalOf(f.open(p, Access::ReadWrite, Sharing::DenyNone, Disposition::OpenExisting), f);
     }},
    {"create",
     [](Files& f, const std::string& p) {
       return refusalOf(f.open(p, Access::Write, Sharing::Compatibility, Disposition::OpenOrCreate), f);
     }},
    {"replace",
     [](Files& f, const std::string& p) {
       return refusalOf(f.open(p, Access::Write, Sharing::Compatibility, Disposition::Replace), f);
     }},
    {"delete",
     [](Files& f, const std::string& p) -> std::optional<Cause> {
       auto removed = f.remove(p);
       return removed.ok() ? std::nullopt : std::optional<Cause>(removed.cause());
     }},
};

// One state of the host to try every operation on. make is handed a directory in which "node"
// already exists, and dosName is the path below it with DOS separators.
struct BrokenName {
  const char* what;
  const char* dosName;  // below C:\NODE
  std::function<void(const NodeDir&)> make;
  bool needsOrdinaryUser = false;  // root passes the permission it takes away
};

// The plain file is the case where nothing stands in the way; the others each put one obstacle in
// the path.
const BrokenName kBrokenNames[] = {
    {"a plain file", "PLAIN.TXT", [](const NodeDir& d) { d.write("node/PLAIN.TXT", "bytes\r\n"); }},
    {"a missing file", "NONE.TXT", [](const NodeDir&) {}},
    {"a missing directory", "NOWHERE\\X.TXT", [](const NodeDir&) {}},
    {"a read-only file", "LOCKED.TXT",
     [](const NodeDir& d) {
       d.write("node/LOCKED.TXT", "kept\r\n");
       d.makeReadOnly("node/LOCKED.TXT");
     }},
    {"a directory", "SUB", [](const NodeDir& d) { d.mkdir("node/SUB"); }},
    {"a file with another name", "TWIN.TXT",
     [](const NodeDir& d) {
       d.write("node/TWIN.TXT", "shared\r\n");
       // The second name lies beside "node", not in it, so a listing of the node's own directory
       // does not show it.
       static_cast<void>(::link(d.file("node/TWIN.TXT").c_str(), d.file("OTHER.TXT").c_str()));
     }},
    {"a file with another name in a directory closed to writes", "SHUT\\TWIN.TXT",
     [](const NodeDir& d) {
       d.mkdir("node/SHUT");
       d.write("node/SHUT/TWIN.TXT", "shared\r\n");
       // The directory is closed only after the file and its second name exist: with mode 0555 an
       // ordinary user could no longer add the entry.
       static_cast<void>(::link(d.file("node/SHUT/TWIN.TXT").c_str(), d.file("OTHER.TXT").c_str()));
       ::chmod(d.file("node/SHUT").c_str(), 0555);
     },
     true},
    {"a pipe", "PIPE", [](const NodeDir& d) { ::mkfifo(d.file("node/PIPE").c_str(), 0644); }},
    {"a link to a file", "LINKED.TXT",
     [](const NodeDir& d) {
       // The target lies outside "node", so only following the link leads to it.
       d.write("TARGET.TXT", "target\r\n");
       static_cast<void>(::symlink(d.file("TARGET.TXT").c_str(), d.file("node/LINKED.TXT").c_str()));
     }},
    {"a link to nothing", "DANGLING.TXT",
     [](const NodeDir& d) { static_cast<void>(::symlink(d.file("GONE").c_str(), d.file("node/DANGLING.TXT").c_str())); }},
    {"a link that loops", "LOOP.TXT",
     [](const NodeDir& d) { static_cast<void>(::symlink(d.file("node/LOOP.TXT").c_str(), d.file("node/LOOP.TXT").c_str())); }},
    {"a file in a directory closed to writes", "SHUT\\IN.TXT",
     [](const NodeDir& d) {
       d.mkdir("node/SHUT");
       // Written before the directory is closed. The file itself stays writable, so only changes
       // to the directory's entries, such as a delete, meet the closed mode.
       d.write("node/SHUT/IN.TXT", "in\r\n");
       ::chmod(d.file("node/SHUT").c_str(), 0555);
     },
     true},
    {"a missing file in a directory closed to writes", "SHUT\\NEW.TXT",
     [](const NodeDir& d) {
       // Nothing is put inside: the name to try is absent, and an ordinary user cannot add it.
       d.mkdir("node/SHUT");
       ::chmod(d.file("node/SHUT").c_str(), 0555);
     },
     true},
};

// GoogleTest finds this by argument lookup and prints the case's words in a failure in place of
// the raw bytes of the struct.
void PrintTo(const BrokenName& name, std::ostream* out) { *out << name.what; }

class ReadThrough : public ::testing::TestWithParam<BrokenName> {};

// Runs each operation twice on the same host state, first through the in-memory disk and then on
// the host itself, and compares the causes. The order matters: the host's turn really deletes,
// replaces or creates, so the in-memory disk must have answered before the files change.
TEST_P(ReadThrough, EveryCallMeetsWhatTheHostWouldAndTheHostKeepsItsFiles) {
  const BrokenName& name = GetParam();
  if (name.needsOrdinaryUser && ::geteuid() == 0) GTEST_SKIP() << "root passes every permission";
  for (const Operation& operation : kOperations) {
    // A new directory for each operation, since the host's turn at the one before may have removed
    // or replaced the file.
    NodeDir dir;
    dir.mkdir("node");
    name.make(dir);
    const std::string path = std::string("C:\\NODE\\") + name.dosName;
    // Drive C is the temporary directory itself, so C:\NODE\PLAIN.TXT is node/PLAIN.TXT below it.
    PosixFiles host{{{'C', dir.path()}}, dir.file("node")};
    PosixFacts facts{host.names()};
    std::optional<Cause> inMemory;
    {
      // Lives only for this block: the disk is destroyed before the host is checked, so anything
      // it might write back on its way out would show as well.
      MemoryFiles disk(host, facts);
      inMemory = operation.run(disk, path);
    }
    // Must come before the host's turn, because a granted "create" there makes this very file.
    EXPECT_FALSE(dir.exists(std::string("node/") + "NONE.TXT")) << operation.what;
    EXPECT_FALSE(dir.exists(std::string("node/") + "SHUT/NEW.TXT")) << operation.what;
    // Catches a "delete" in memory that reached through to the host.
    if (std::string(name.dosName) == "PLAIN.TXT") {
      EXPECT_TRUE(dir.exists("node/PLAIN.TXT")) << operation.what;
    }
    const std::optional<Cause> real = operation.run(host, path);
    // Compared as words, so that a mismatch prints the name of the cause or "granted".
    EXPECT_EQ(said(inMemory), said(real)) << operation.what << " of " << name.what;
  }
}

// GoogleTest takes only letters, digits and underscores in these names, so the rest is dropped: "a
// read-only file" becomes "areadonlyfile". Two cases whose words differ only in spaces or
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Names, ReadThrough, ::testing::ValuesIn(kBrokenNames),
                         [](const ::testing::TestParamInfo<BrokenName>& named) {
                           std::string label;
                           for (const char* c = named.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) label += *c;
                           }
                           return label;
                         });

// Writes, creates and deletes read back as made, and the host keeps its own bytes.
TEST(ReadThroughChanges, StayInMemoryAndReadBackAsMade) {
  NodeDir dir;
  dir.mkdir("node");
  dir.write("node/OLD.TXT", "host bytes\r\n");
  dir.write("node/GONE.TXT", "to delete\r\n");
  PosixFiles host{{{'C', dir.path()}}, dir.file("node")};
  PosixFacts facts{host.names()};
  MemoryFiles disk(host, facts);

  // Opened for both, so that one handle writes and then reads its own change back.
  auto old = disk.open("C:\\NODE\\OLD.TXT", Access::ReadWrite, Sharing::Compatibility, Disposition::OpenExisting);
  ASSERT_TRUE(old.ok());
  // Ten characters and the CR LF, taken from the host's file.
  EXPECT_EQ(old.value().size, 12u);
  // Three bytes laid over "hos", leaving the other nine as the host has them: the read must join
  // written and host bytes.
  const std::string more = "NEW";
  auto written = disk.writeAt(old.value().handle, 0, reinterpret_cast<const std::uint8_t*>(more.data()), more.size());
  EXPECT_EQ(written.written, 3u);
  std::uint8_t back[32] = {};
  // Asks for 32 bytes and gets the 12 there are; the write inside the file did not change its
  // length.
  auto got = disk.readAt(old.value().handle, 0, back, sizeof back, true);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), got.value()), "NEWt bytes\r\n");
  ASSERT_TRUE(disk.close(old.value().handle).ok());

  // Never written to, yet it must appear in the listing below as an empty file made only in
  // memory.
  auto made = disk.open("C:\\NODE\\MADE.TXT", Access::Write, Sharing::Compatibility, Disposition::OpenOrCreate);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(disk.close(made.value().handle).ok());
  ASSERT_TRUE(disk.remove("C:\\NODE\\GONE.TXT").ok());
  EXPECT_EQ(disk.remove("C:\\NODE\\GONE.TXT").cause(), Cause::FileNotFound) << "deleted here, it is gone here";

  auto listed = disk.findFiles("C:\\NODE", "*.TXT");
  ASSERT_TRUE(listed.ok());
  // The listing merges both sides: OLD.TXT from the host, MADE.TXT from memory, and GONE.TXT left
  // out although the host still has it. MADE.TXT comes first although OLD.TXT was touched earlier.
  EXPECT_EQ(listed.value(), (std::vector<std::string>{"MADE.TXT", "OLD.TXT"}));
  EXPECT_EQ(dir.read("node/OLD.TXT"), "host bytes\r\n");
  EXPECT_EQ(dir.read("node/GONE.TXT"), "to delete\r\n");
  EXPECT_FALSE(dir.exists("node/MADE.TXT"));
}

// Afterwards it tells what the host would hold differently, by host path,
// in the order the files were first touched: a file with another name is
// replaced by a new one, as a run replaces it, and the other name keeps the
// old bytes.
TEST(ReadThroughChanges, AreToldByHostPathInTheOrderTheFilesWereTouched) {
  NodeDir dir;
  dir.mkdir("node");
  // Lower case on the host but opened as OLD.TXT below; the change must be told under the host's
  // spelling.
  dir.write("node/old.txt", "host bytes\r\n");
  dir.write("node/GONE.TXT", "to delete\r\n");
  dir.write("node/TWIN.TXT", "shared\r\n");
  ASSERT_EQ(::link(dir.file("node/TWIN.TXT").c_str(), dir.file("OTHER.TXT").c_str()), 0);
  dir.write("node/READ.TXT", "only read\r\n");
  PosixFiles host{{{'C', dir.path()}}, dir.file("node")};
  PosixFacts facts{host.names()};
  MemoryFiles disk(host, facts);
  // Gives a file exactly these bytes. The truncation matters for OLD.TXT: without it, "new" over
  // its 12 bytes would leave a size of 12, not 3. An ASSERT here leaves only the lambda, and the
  // test goes on.
  auto put = [&](const std::string& path, Disposition disposition, const std::string& bytes) {
    auto opened = disk.open(path, Access::Write, Sharing::Compatibility, disposition);
    ASSERT_TRUE(opened.ok()) << path;
    EXPECT_EQ(disk.truncate(opened.value().handle, 0).ok(), true);
    disk.writeAt(opened.value().handle, 0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(disk.close(opened.value().handle).ok());
  };

  // Opened and closed without a write, so it must be missing from the changes expected below.
  auto read = disk.open("C:\\NODE\\READ.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting);
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(disk.close(read.value().handle).ok());
  put("C:\\NODE\\OLD.TXT", Disposition::OpenOrCreate, "new");
  ASSERT_TRUE(disk.remove("C:\\NODE\\GONE.TXT").ok());
  put("C:\\NODE\\TWIN.TXT", Disposition::Replace, "mine alone");
  put("C:\\NODE\\MADE.TXT", Disposition::OpenOrCreate, "made");
  // A refused delete changes nothing and so adds no change, but the journal must still end with
  // it.
  EXPECT_EQ(disk.remove("C:\\NODE\\NONE.TXT").cause(), Cause::FileNotFound);

  using Kind = MemoryFiles::ChangeKind;
  // The fields of a change that the test compares, copied out so that the expected list can be
  // written in the same form.
  struct Told {
    Kind kind;
    std::string hostPath;
    std::uint32_t size;
    bool replaced;
  };
  std::vector<Told> told;
  for (const auto& change : disk.changes()) told.push_back({change.kind, change.hostPath, change.size, change.replaced});
  // Sizes are those of the new contents, 3, 10 and 4 bytes; for the deleted file it is the 11
  // bytes it had. Only TWIN.TXT counts as replaced, being the one with a second name.
  const std::vector<Told> expected = {{Kind::Written, dir.file("node/old.txt"), 3, false},
                                      {Kind::Deleted, dir.file("node/GONE.TXT"), 11, false},
                                      {Kind::Written, dir.file("node/TWIN.TXT"), 10, true},
                                      {Kind::Created, dir.file("node/MADE.TXT"), 4, false}};
  // Ends the test on a difference, since the loop indexes both lists by the length of one.
  ASSERT_EQ(told.size(), expected.size());
  for (std::size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].kind, expected[i].kind) << i;
    EXPECT_EQ(told[i].hostPath, expected[i].hostPath) << i;
    EXPECT_EQ(told[i].size, expected[i].size) << i;
    EXPECT_EQ(told[i].replaced, expected[i].replaced) << i;
  }
  // Guards the two calls of back(), which an empty journal would make undefined.
  ASSERT_FALSE(disk.journal().empty());
  EXPECT_EQ(disk.journal().back().dosName, "C:\\NODE\\NONE.TXT");
  EXPECT_EQ(disk.journal().back().refused, Cause::FileNotFound);

  // The other name of the replaced file still reads the old bytes, here as on the host.
  auto other = disk.open("C:\\OTHER.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting);
  ASSERT_TRUE(other.ok());
  std::uint8_t back[32] = {};
  auto got = disk.readAt(other.value().handle, 0, back, sizeof back, false);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), got.value()), "shared\r\n");
  ASSERT_TRUE(disk.close(other.value().handle).ok());
  // On the host both names still share the old bytes; the replacement exists only in memory.
  EXPECT_EQ(dir.read("node/TWIN.TXT"), "shared\r\n");
  EXPECT_EQ(dir.read("node/old.txt"), "host bytes\r\n");
}

// A disk that fills cuts a write where the host's would, with the same cause.
TEST(ReadThroughChanges, AFullDiskCutsAWriteAsTheHostDoes) {
  NodeDir dir;
  dir.mkdir("node");
  // Mounted over "node" before the host is set up, so that both turns meet the small disk there.
  TinyDisk disk(dir.file("node"), 4096);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): full-disk test skipped";
  PosixFiles host{{{'C', dir.path()}}, dir.file("node")};
  PosixFacts facts{host.names()};
  // More than twice the 4096 bytes asked for the disk, so the write cannot fit whole.
  const std::string bytes(10000, 'x');
  // Uses EXPECT, as an ASSERT cannot stand in a function that returns a value. The outcome is kept
  // until the file is closed.
  auto writeBig = [&](Files& files) {
    auto opened = files.open("C:\\NODE\\BIG", Access::Write, Sharing::Compatibility, Disposition::OpenOrCreate);
    EXPECT_TRUE(opened.ok());
    auto outcome = files.writeAt(opened.value().handle, 0, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 bytes.size());
    static_cast<void>(files.close(opened.value().handle));
    return outcome;
  };
  WriteOutcome inMemory;
  {
    // Goes first: the host's own write uses up the space, and the in-memory disk would then find a
    // fuller disk than the host did.
    MemoryFiles overHost(host, facts);
    inMemory = writeBig(overHost);
  }
  // Checked between the two turns, because the next one creates the file for real.
  EXPECT_FALSE(dir.exists("node/BIG"));
  const WriteOutcome real = writeBig(host);
  // No fixed count is expected, only that both stop at the same byte.
  EXPECT_EQ(inMemory.written, real.written);
  EXPECT_EQ(said(inMemory.cause), said(real.cause));
}

}  // namespace
}  // namespace tiercopy::platform
