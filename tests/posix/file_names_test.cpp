/*
 * Checks how normaliseName turns a name into a full path on a drive, which names it refuses and
 * with what number, and how device names and wildcard patterns are recognised. Each fixture test
 * gets a new node directory and a PosixFiles over it, and passes names through one of two helpers,
 * for the path or for the failure number.
 */
#include <gtest/gtest.h>

#include "runtime/channels/file_names.hpp"
#include "platform/dos_name.hpp"
#include "platform/posix/posix_files.hpp"
#include "support/failure_of.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::runtime;
using tiercopy::platform::matchesPattern;
using tiercopy::platform::posix::PosixFiles;
using tiercopy::testing::failureOf;
using tiercopy::testing::must;
using tiercopy::testing::NodeDir;

namespace {

// Drive C: is the node directory, and the working directory is C:\NODE\SUB.
class FileNames : public ::testing::Test {
 protected:
  FileNames() { dir.mkdir("node/sub"); }
  NodeDir dir;
  // Members are built in the order declared, so dir must stand above files, which takes its paths
  // from it. Both drives name the same host directory, yet only C: has NODE\SUB as its current
  // directory: "d:f" becomes D:\F.
  PosixFiles files{{{'C', dir.path()}, {'D', dir.path()}}, dir.file("node/sub")};

  std::string normalised(std::string_view name, NameUse use = NameUse::Open) {
    return must(normaliseName(name, use, files));
  }
  // Gives 0 for a name that is accepted, which some tests below rely on.
  std::uint16_t failure(std::string_view name, NameUse use = NameUse::Open) {
    return failureOf([&] { return normaliseName(name, use, files); });
  }
};

TEST_F(FileNames, NamesBecomeFullUpperCaseEightAndThreePaths) {
  struct Case {
    const char* name;
    const char* normalised;
  };
  // Without a dot, characters past the eighth spill into the extension and the rest is dropped:
  // LONGFILENAME gives LONGFILE and NAM, losing the E. Blanks stay, and the byte E9 is not changed
  // by the upper-casing.
  for (auto [name, expected] : {
           Case{"tiercopy.cfg", "C:\\NODE\\SUB\\TIERCOPY.CFG"},
           Case{"LONGFILENAME", "C:\\NODE\\SUB\\LONGFILE.NAM"},
           Case{"file.text", "C:\\NODE\\SUB\\FILE.TEX"},
           Case{"\\pcb\\sec\\20", "C:\\PCB\\SEC\\20"},
           Case{"/pcb/sec/20", "C:\\PCB\\SEC\\20"},
           Case{"..\\x", "C:\\NODE\\X"},
           Case{".\\a\\..\\b", "C:\\NODE\\SUB\\B"},
           Case{"d:\\dir\\f", "D:\\DIR\\F"},
           Case{"d:f", "D:\\F"},
           Case{" a b ", "C:\\NODE\\SUB\\ A B "},
           Case{"\xe9t\xe9", "C:\\NODE\\SUB\\\xe9T\xe9"},
           Case{"OLDFILE.$$$", "C:\\NODE\\SUB\\OLDFILE.$$$"},
       }) {
    EXPECT_EQ(normalised(name), expected) << name;
  }
}

TEST_F(FileNames, BrokenNamesFailWith64) {
  // The working directory is two levels deep, so a third ".." climbs above the root and fails.
  // LONGFILENAME is cut when it stands alone, but not when a dot follows the overflow.
  for (const char* name : {"LONGFILENAME.TXT", "a.b.c", "\\..\\x", "..\\..\\..\\x", ".X", "..X",
                           "...", "a\\.profile", "a+b", "a,b", "a;b", "a<b", "a=b", "a>b", "a[b",
                           "a]b", "a|b", "a\"b", "ab:c", "tab\there", "*.TXT", "A?"}) {
    EXPECT_EQ(failure(name), 64) << name;
  }
  EXPECT_EQ(failure(std::string("a\x01", 2)), 64);
}

TEST_F(FileNames, DeleteAcceptsWildcards) {
  EXPECT_EQ(normalised("*.txt", NameUse::Delete), "C:\\NODE\\SUB\\*.TXT");
  EXPECT_EQ(normalised("A?", NameUse::Delete), "C:\\NODE\\SUB\\A?");
}

TEST_F(FileNames, EmptyNames) {
  EXPECT_EQ(failure(""), 52);
  EXPECT_EQ(failure("", NameUse::Delete), 53);
}

TEST_F(FileNames, TheLengthLimitIs129) {
  // "C:\NODE\SUB\" is 12 characters; components of 8 and a separator follow.
  std::string name;
  while (name.size() + 12 + 9 <= 129) name += "ABCDEFGH\\";
  // The loop stops after 13 components, 117 characters, which with the 12 of the directory make
  // exactly 129, so no X is added here and the name ends in a separator.
  name += std::string(129 - 12 - name.size(), 'X');
  ASSERT_LE(name.size(), 129u);
  auto path = normalised(name);
  EXPECT_EQ(path.size(), 129u) << path;
  // A leading separator replaces the 12-character directory by "C:\", so this longer name comes to
  // only 123 characters and passes.
  EXPECT_EQ(failure("\\" + name.substr(0, name.size() - 1) + "\\ABC"), 0);
  EXPECT_EQ(failure(name + "\\A"), 64);
}

// A name that may grow past what a short name is built in: its components
// in and out again, and its failures the same as a short name's.
TEST_F(FileNames, LongNamesAreNormalisedAsShortOnes) {
  std::string inAndOut;
  std::string deep;
  std::string up;
  // Forty rounds make inAndOut 680 characters long, though it leads back to where it began, and
  // deep 360.
  for (int i = 0; i < 40; ++i) {
    inAndOut += "LONGDIRECTORY\\..\\";
    deep += "ABCDEFGH\\";
    up += "..\\";
  }
  EXPECT_EQ(normalised(inAndOut + "x"), "C:\\NODE\\SUB\\X");
  // The limit of 129 holds for the finished path, not on the way: deep reaches 372 characters with
  // the directory before the forty ".." take it back.
  EXPECT_EQ(normalised(deep + up + "x"), "C:\\NODE\\SUB\\X") << "past 320 characters and back";
  EXPECT_EQ(normalised("\\" + inAndOut + "pcb\\sec\\20"), "C:\\PCB\\SEC\\20");
  EXPECT_EQ(failure(inAndOut + "a+b"), 64);
  EXPECT_EQ(failure(inAndOut + "LONGFILENAME.TXT"), 64);
  EXPECT_EQ(failure(inAndOut + "..\\..\\..\\x"), 64);
  EXPECT_EQ(failure(deep + "x"), 64) << "beyond 129 characters";
  EXPECT_EQ(failure(inAndOut + "*.TXT"), 64);
  EXPECT_EQ(normalised(inAndOut + "*.txt", NameUse::Delete), "C:\\NODE\\SUB\\*.TXT");
}

TEST_F(FileNames, RelativeNamesNeedACurrentDirectory) {
  EXPECT_EQ(failure("e:file"), 68) << "no drive E:";
  EXPECT_EQ(failure("e:\\file"), 0) << "absolute names need no current directory";
  // Here C: is the folder below the working directory, so no drive contains the place a relative
  // name would start from.
  PosixFiles outside{{{'C', dir.file("node/sub")}}, dir.path()};
  EXPECT_EQ(failureOf([&] { return normaliseName("file", NameUse::Open, outside); }), 68);
  dir.mkdir("long-directory-name.with.points");
  // The working directory lies on C: this time, but its name has two dots and too many characters
  // for eight and three, so it cannot be written as a DOS path.
  PosixFiles noDosForm{{{'C', dir.path()}}, dir.file("long-directory-name.with.points")};
  EXPECT_EQ(failureOf([&] { return normaliseName("file", NameUse::Open, noDosForm); }), 68);
}

// The colon must come fifth, after a known word in either case, and what follows it does not
// matter. LPT4: has its colon in place but is not a known device.
TEST(DeviceNames, AreRecognisedByTheirFifthCharacter) {
  EXPECT_TRUE(isDeviceName("PIPE:"));
  EXPECT_TRUE(isDeviceName("lpt1:whatever"));
  EXPECT_TRUE(isDeviceName("Cons:"));
  EXPECT_FALSE(isDeviceName("PIPE"));
  EXPECT_FALSE(isDeviceName("LPT4:"));
  EXPECT_FALSE(isDeviceName("C:\\PIPE:"));
}

TEST(Wildcards, MatchNameAndExtensionApart) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A pattern without a dot asks for an empty extension, so "*" passes over A1.TXT while "*.*"
  // takes even A1. A "?" also matches the end of a part, so A?.TXT takes A.TXT, but it never
  // covers two characters, as A12.TXT shows.
  for (auto [name, pattern, matches] : {
           Case{"A1.TXT", "A*.TXT", true}, Case{"B1.TXT", "A*.TXT", false},
           Case{"A1.TXT", "*.*", true},    Case{"A1", "*.*", true},
           Case{"A1", "*", true},          Case{"A1.TXT", "*", false},
           Case{"A1.TXT", "A?.TXT", true}, Case{"A.TXT", "A?.TXT", true},
           Case{"A12.TXT", "A?.TXT", false}, Case{"20", "20", true},
           Case{"200", "20", false},       Case{"A1.TXT", "A1.T*", true},
       }) {
    EXPECT_EQ(matchesPattern(name, pattern), matches) << name << " ~ " << pattern;
  }
}

}  // namespace
