// Inputs a hand-edited or damaged node can hold: each run ends with the
// number its rules give, or completes, and changes no file it only reads.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "support/example_node.hpp"
#include "support/fake_platform.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

const std::string kComplete = std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";

std::string trapped(int number, bool writing) {
  return std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
         "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override { buildExampleNode(dir); }
  // Runs with drive C: rooted at the node, so no name can leave it.
  std::string run() {
    readOnly = {dir.read("PCBOARD.SYS"), dir.read("USERS"), dir.read("SEC/MEMBER.TXT"), dir.read("PCBOARD.DAT")};
    TestHost host(dir.path(), false, false, {{'C', dir.path()}});
    EXPECT_EQ(host.run(), 0);
    std::vector<std::optional<std::string>> after{dir.read("PCBOARD.SYS"), dir.read("USERS"),
                                                  dir.read("SEC/MEMBER.TXT"), dir.read("PCBOARD.DAT")};
    EXPECT_EQ(after, readOnly) << "a file that is only read changed";
    return host.streams.written;
  }
  NodeDir dir;
  std::vector<std::optional<std::string>> readOnly;
};

TEST_F(HostileInput, AMegabyteOfRandomConfiguration) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 8; ++round) {
    std::string noise(1 << 20, '\0');
    for (auto& byte : noise) byte = static_cast<char>(random());
    dir.write("TIERCOPY.CFG", noise);
    std::string output = run();
    EXPECT_EQ(dir.read("TIERCOPY.CFG"), noise) << "never rewritten";
    const bool ended = output == kComplete || output == std::string(kBanner) + "\r\n";
    bool trappedWithKnownNumber = false;
    for (int number : {5, 6, 13, 52, 53, 62, 64, 68, 75, 76}) {
      trappedWithKnownNumber |= output == trapped(number, false) || output == trapped(number, true);
    }
    EXPECT_TRUE(ended || trappedWithKnownNumber) << ::testing::PrintToString(output);
  }
}

TEST_F(HostileInput, AFortyThousandByteField) {
  dir.write("TIERCOPY.CFG", "1\r\n" + std::string(40000, 'A') + ",10\r\n");
  EXPECT_EQ(run(), trapped(5, false));
}

TEST_F(HostileInput, LongLinesInPcboardDat) {
  dir.writePcboardDat("SEC\\" + std::string(32762, ' '), "USERS");  // 32,766 bytes: read, then trimmed
  EXPECT_EQ(run(), kComplete);
  dir.writePcboardDat("SEC\\" + std::string(32763, ' '), "USERS");  // 32,767 bytes
  EXPECT_EQ(run(), trapped(5, false));
}

TEST_F(HostileInput, AUsersFileOf32767RecordsWithTheCallerLast) {
  // 13 MB, all but the caller's record a hole.
  dir.writeAt("USERS", 32766u * 400u, std::string(107, 'u') + '\x32' + std::string(400 - 108, 'u'));
  dir.writePcboardSys(0x7FFF);
  EXPECT_EQ(run(), kComplete);
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));
}

TEST_F(HostileInput, ABinaryTemplateIsCopiedByTheLineRules) {
  // Every byte but NUL, CR and the end-of-text mark is copied as it is.
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '\r' && byte != 0x1A) bytes += static_cast<char>(byte);
  }
  dir.write("SEC/MEMBER.TXT", bytes);
  EXPECT_EQ(run(), kComplete);
  EXPECT_EQ(dir.read("SEC/20"), bytes + "\r\n") << "the last line gets its CR LF";

  // A NUL is dropped; CR or CR LF ends a line, written as CR LF; a CR right
  // after an LF in the line is a byte of it; a CR that starts a line ends an
  // empty one; the mark ends the text.
  using namespace std::string_literals;
  dir.write("SEC/MEMBER.TXT", "a\0b\rc\r\nd\ne\n\rf\r\rg\x1a" "after the mark"s);
  EXPECT_EQ(run(), kComplete);
  EXPECT_EQ(dir.read("SEC/20"), "ab\r\nc\r\nd\ne\n\rf\r\n\r\ng\r\n");
}

TEST_F(HostileInput, EveryByteInThePrefixLine) {
  std::set<int> numbers;
  for (int byte = 1; byte <= 255; ++byte) {
    dir.writePcboardDat("SE" + std::string(1, static_cast<char>(byte)) + "\\", "USERS");
    dir.remove("TIERCOPY.ERR");
    dir.write("OLDFILE.$$$", "");
    std::string output = run();
    SCOPED_TRACE("byte " + std::to_string(byte));
    if (output == kComplete) {
      numbers.insert(0);
      continue;
    }
    bool matched = false;
    for (int number : {5, 52, 53, 62, 64, 75, 76}) {
      if (output == trapped(number, true) || output == trapped(number, false)) {
        numbers.insert(number);
        matched = true;
        EXPECT_EQ(dir.read("OLDFILE.$$$"), "");
      }
    }
    EXPECT_TRUE(matched) << ::testing::PrintToString(output);
    // A CR splits the line and 1Ah ends the file; other control bytes stay.
    const bool control = byte < 0x20 && byte != '\r' && byte != 0x1A;
    if (byte == '+' || byte == '<' || byte == '|' || byte == '"' || control) {
      EXPECT_EQ(output, trapped(64, true));
    }
    if (byte == 0x1A) {
      EXPECT_EQ(output, trapped(62, false));
    }
  }
  EXPECT_TRUE(numbers.count(0)) << "SEC itself, upper-cased from 'c'";
  EXPECT_TRUE(numbers.count(64));
  EXPECT_TRUE(numbers.count(76));
}

}  // namespace
