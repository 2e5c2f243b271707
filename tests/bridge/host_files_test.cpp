// The bridge's host on real files in a temporary directory: what stands at a
// name, files made only where nothing is, the capture file kept busy, and
// the node lock. The same cases run on every host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {
namespace {

namespace fs = std::filesystem;
using Kind = EntryFacts::Kind;

// Gives each test its own temporary directory with a file named outside that holds "kept". Links
// made by a test lead to that file, so reading it back shows whether an operation on the link's
// name reached through to the target.
class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("tcbrhost" + std::to_string(random()));
    fs::create_directories(dir_);
    write("outside", "kept");
  }
  void TearDown() override {
    // The overload with an error code does not throw when the directory cannot be removed, so a
    // leftover does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the test goes on. Binary mode keeps line ends as given.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which differs from each content the
    // tests expect.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Links may need rights the host does not give (Windows): then skipped.
  bool link(const std::string& name) const {
    std::error_code error;
    fs::create_symlink(dir_ / "outside", dir_ / name, error);
    return !error;
  }
  bool hardLink(const std::string& name) const {
    std::error_code error;
    fs::create_hard_link(dir_ / "outside", dir_ / name, error);
    return !error;
  }

  // Has to be declared before files_, which refers into the host this object owns; members are
  // initialised in the order of declaration.
  std::unique_ptr<HostServices> services_ = makeBridgeHost();
  NodeFiles& files_ = services_->host().files;
  fs::path dir_;
};

TEST_F(HostFiles, FactsTellWhatStandsAtAName) {
  write("plain", "x");
  fs::create_directory(dir_ / "directory");
  EXPECT_EQ(files_.facts(at("missing")).kind, Kind::Missing);
  EXPECT_TRUE(plainFile(files_.facts(at("plain"))));
  EXPECT_EQ(files_.facts(at("directory")).kind, Kind::Directory);
  if (link("link")) {
    EXPECT_EQ(files_.facts(at("link")).kind, Kind::Link);
  }
  if (hardLink("hard")) {
    EXPECT_TRUE(files_.facts(at("hard")).otherNames);
    // A hard link has no original and copy: once the second name exists, outside itself stops
    // counting as a plain file.
    EXPECT_FALSE(plainFile(files_.facts(at("outside"))));
  }
}

TEST_F(HostFiles, ANewFileIsMadeOnlyWhereNothingIs) {
  write("plain", "old");
  fs::create_directory(dir_ / "directory");
  std::vector<std::string> taken{"plain", "directory"};
  if (link("link")) taken.push_back("link");
  if (hardLink("hard")) taken.push_back("hard");
  // Each taken name is tried with both ways of making a file, since either could overwrite what is
  // there.
  for (const auto& name : taken) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files_.createFile(at(name), "new").ok());
    CaptureOpen capture = files_.createCapture(at(name));
    EXPECT_EQ(capture.state, CaptureOpen::State::Failed);
  }
  // Creating through the symbolic or the hard link would have changed this content.
  EXPECT_EQ(read("outside"), "kept");
  EXPECT_EQ(read("plain"), "old");
  EXPECT_TRUE(files_.createFile(at("fresh"), "new").ok());
  EXPECT_EQ(read("fresh"), "new");
}

TEST_F(HostFiles, RemoveTakesALinkNotWhatItLeadsToAndADirectoryOnlyWhenEmpty) {
  fs::create_directory(dir_ / "empty");
  fs::create_directories(dir_ / "full" / "inside");
  EXPECT_TRUE(files_.remove(at("empty")).ok());
  EXPECT_FALSE(fs::exists(dir_ / "empty"));
  // The directory holds another one, so a removal that worked recursively would succeed here and
  // lose it.
  EXPECT_FALSE(files_.remove(at("full")).ok());
  EXPECT_TRUE(fs::exists(dir_ / "full" / "inside"));
  if (link("link")) {
    EXPECT_TRUE(files_.remove(at("link")).ok());
    EXPECT_EQ(read("outside"), "kept");
  }
}

TEST_F(HostFiles, ACaptureFileIsBusyWhileItsMakerHasIt) {
  CaptureOpen made = files_.createCapture(at("TIERCOPY.OUT"));
  ASSERT_EQ(made.state, CaptureOpen::State::Held) << made.problem;
  EXPECT_TRUE(files_.appendCapture(made.handle, "lines\r\n").ok());
  // Busy is told apart from Failed: the name is usable, but its maker still holds the file.
  EXPECT_EQ(files_.openEarlierCapture(at("TIERCOPY.OUT")).state, CaptureOpen::State::Busy);
  files_.closeCapture(made.handle);
  CaptureOpen earlier = files_.openEarlierCapture(at("TIERCOPY.OUT"));
  ASSERT_EQ(earlier.state, CaptureOpen::State::Held) << earlier.problem;
  // The limit of 100 is well above the 7 bytes written, so the whole content comes back and shows
  // that reopening did not empty the file.
  EXPECT_EQ(files_.readCapture(earlier.handle, 100), "lines\r\n");
  files_.closeCapture(earlier.handle);
  if (hardLink("hard")) {
    // A second name of another file is refused outright, even though nobody holds it.
    EXPECT_EQ(files_.openEarlierCapture(at("hard")).state, CaptureOpen::State::Failed);
  }
}

TEST_F(HostFiles, TheNodeLockIsOneHoldersAndNamesIt) {
  NodeLock first = files_.lockNode(at("TIERCOPY.LCK"));
  ASSERT_EQ(first.state, NodeLock::State::Ours) << first.problem;
  // Both attempts come from this one process. A lock that counts per process, as POSIX record
  // locks do, would not by itself turn the second one away.
  NodeLock second = files_.lockNode(at("TIERCOPY.LCK"));
  EXPECT_EQ(second.state, NodeLock::State::Others);
  // The file names the holder: this process.
  EXPECT_EQ(second.holder, read("TIERCOPY.LCK"));
  // The process number differs from run to run, so only its first character is checked; 1 to 9
  // rules out a blank, a sign or a leading zero.
  EXPECT_TRUE(!second.holder.empty() && second.holder[0] >= '1' && second.holder[0] <= '9') << second.holder;
  files_.unlockNode(first.handle);
  // Taking the lock again shows that unlocking released it, whether or not the file is still
  // there.
  NodeLock again = files_.lockNode(at("TIERCOPY.LCK"));
  EXPECT_EQ(again.state, NodeLock::State::Ours) << again.problem;
  files_.unlockNode(again.handle);
  if (hardLink("hard")) {
    EXPECT_EQ(files_.lockNode(at("hard")).state, NodeLock::State::Failed);
    // Locking writes the holder into the file, so a lock taken through the link would have
    // replaced this content.
    EXPECT_EQ(read("outside"), "kept");
  }
  if (link("link")) {
    EXPECT_EQ(files_.lockNode(at("link")).state, NodeLock::State::Failed);
    EXPECT_EQ(read("outside"), "kept");
  }
}

TEST_F(HostFiles, WithinFollowsTheHostsRuleForNames) {
  const std::string root = files_.absolute(dir_.string(), "");
  EXPECT_TRUE(files_.within(root, root));
  EXPECT_TRUE(files_.within(files_.join(root, "PCB"), root));
  // This name begins with all the characters of the root but is a sibling of it, so a bare
  // comparison of leading characters would wrongly accept it.
  EXPECT_FALSE(files_.within(root + "X", root));
  EXPECT_FALSE(files_.within(files_.directoryOf(root), root));
}

}  // namespace
}  // namespace tiercopy::bridge
