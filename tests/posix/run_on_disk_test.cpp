// Whole runs on a real disk that fills up or is write-protected: a tiny
// tmpfs, mounted where root may.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <memory>
#include <string>

#include "posix/tiny_disk.hpp"
#include "support/run_fixture.hpp"

using namespace tiercopy::testing;

namespace {

class OnDisk : public Run {
 protected:
  NodeDir& real() { return static_cast<NodeDir&>(dir); }
};

INSTANTIATE_TEST_SUITE_P(Real, OnDisk, ::testing::Values(HostKind::Real));

class FullDiskRun : public OnDisk {
 protected:
  void SetUp() override {
    OnDisk::SetUp();
    dir.mkdir("FULL");
    disk = std::make_unique<TinyDisk>(real().file("FULL"), freeBytes);
    if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): full-disk test skipped";
    dir.writePcboardDat("FULL\\", "USERS");
  }
  std::size_t freeBytes = 4096;
  std::unique_ptr<TinyDisk> disk;
};

TEST_P(FullDiskRun, ADiskFullDuringTheCopyEndsInTheTrap) {
  // The template lives beside the disk that fills; a 10 KiB one cannot fit.
  std::string big;
  while (big.size() < 10000) big += "A line of the template, long enough to fill blocks.\r\n";
  dir.write("TEMPLATE.TXT", big);
  dir.write("TIERCOPY.CFG", "1\r\n..\\TEMPLATE.TXT,0\r\n");
  dir.write("OLDFILE.$$$", "FULL\\OLD\r\n");
  run();
  expectFailedRun(61, true);
  EXPECT_EQ(dir.read("FULL/20")->size(), 4096u) << "what fitted stays";
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "FULL\\OLD\r\n");
}

INSTANTIATE_TEST_SUITE_P(Real, FullDiskRun, ::testing::Values(HostKind::Real));

class FullDiskAtTheEnd : public FullDiskRun {
 protected:
  void SetUp() override {
    freeBytes = 0;
    FullDiskRun::SetUp();
  }
};

INSTANTIATE_TEST_SUITE_P(Real, FullDiskAtTheEnd, ::testing::Values(HostKind::Real));

TEST_P(FullDiskAtTheEnd, AFinalBlockThatCannotBeWrittenTakesTheFatalPath) {
  // The security file's lines wait in its buffer when an overlong line fails;
  // the trap's close-all meets the full disk.
  dir.write("TEMPLATE.TXT", "first\r\n" + std::string(32767, 'x') + "\r\n");
  dir.write("TIERCOPY.CFG", "1\r\n..\\TEMPLATE.TXT,0\r\n");
  run(false);
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(5)) << "the entry is complete by then";
  const std::string& out = host->streams.written;
  EXPECT_EQ(out.substr(0, out.find("\r\nDisk full")),
            std::string(kBanner) + "\r\n" + kWriting + "\r\n" + trapBytes(5));
  EXPECT_NE(out.find("\r\nDisk full in line No line number in module TIERCOPY at address "),
            std::string::npos);
}


// A write-protected disk: a real tmpfs mounted read-only.
TEST_P(OnDisk, AWriteProtectedSecurityDirectoryFailsWith70) {
  dir.mkdir("RO");
  if (::mount("tmpfs", real().file("RO").c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root): write-protect test skipped";
  }
  dir.writePcboardDat("RO\\", "USERS");
  dir.write("TIERCOPY.CFG", "1\r\n..\\SEC\\MEMBER.TXT,0\r\n");
  run();
  ::umount2(real().file("RO").c_str(), MNT_DETACH);
  expectFailedRun(70, true);
  EXPECT_FALSE(dir.exists("OLDFILE.$$$") && !dir.read("OLDFILE.$$$")->empty());
}

}  // namespace
