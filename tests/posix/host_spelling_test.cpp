// Which host file a DOS name reaches: the exact host name first, else the
// first in byte order whose DOS form is the name, for directories too; and
// which files a delete finds. Names whose only host spelling is their own
// and names with other spellings take different paths through the host, so
// both kinds appear in every case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/record_channels.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "platform/dos_name.hpp"
#include "platform/posix/posix_files.hpp"
#include "support/failure_of.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::runtime;
using tiercopy::platform::posix::PosixFiles;
using tiercopy::testing::failureOf;
using tiercopy::testing::NodeDir;
using tiercopy::testing::must;

namespace {

// Drive C: is a fresh directory; the working directory is C:\NODE, whose
// host name is "node".
class HostSpelling : public ::testing::Test {
 protected:
  HostSpelling() { dir.mkdir("node"); }

  // The line read tells which host file the name reached, so each test gives its files different
  // contents. Channel 1 must be free on entry and is free again afterwards.
  std::string firstLine(std::string_view name) {
    must(openForInput(context, name, 1));
    std::string line = must(readLine(context, 1));
    must(closeChannel(context, 1));
    return line;
  }
  std::uint16_t failure(auto&& operation) { return failureOf(operation); }

  NodeDir dir;
  PosixFiles files{{{'C', dir.path()}}, dir.file("node")};
  // Each of these three members is built from the one before it, so their order must stay.
  FileContext context{files};
};

TEST_F(HostSpelling, TheExactNameWinsOverOtherSpellings) {
  dir.write("node/TEMPLATE.TXT", "exact\r\n");
  dir.write("node/template.txt", "lower\r\n");
  // The name is asked for in lower case, but exact means equal to the DOS name, which is upper
  // case.
  EXPECT_EQ(firstLine("template.txt"), "exact");
}

TEST_F(HostSpelling, WithoutTheExactNameTheFirstInByteOrderWins) {
  dir.write("node/template.txt", "lower\r\n");
  dir.write("node/Template.txt", "capital\r\n");
  // A capital T sorts before a small one, so Template.txt comes ahead of template.txt.
  EXPECT_EQ(firstLine("TEMPLATE.TXT"), "capital");
  // TXTX is cut to TXT, so this file has the same DOS form and joins the candidates. It is no
  // exact match and wins by byte order alone.
  dir.write("node/TEMPLATE.TXTX", "long extension\r\n");
  EXPECT_EQ(firstLine("TEMPLATE.TXT"), "long extension") << "E sorts before e";
}

TEST_F(HostSpelling, NamesWithoutLettersCanStillHaveOtherSpellings) {
  // A ninth character gets a point, and an extension is cut at three.
  dir.write("node/123456789", "ninth\r\n");
  dir.write("node/1.2345", "four\r\n");
  EXPECT_EQ(firstLine("123456789"), "ninth");
  EXPECT_EQ(firstLine("12345678.9"), "ninth");
  EXPECT_EQ(firstLine("1.234"), "four");

  must(openForAppend(context, "1.234", 1));
  // Six bytes are "four" and its line end: the append has found 1.2345 instead of starting an
  // empty file.
  EXPECT_EQ(must(fileLength(context, 1)), 6);
  must(writeText(context, 1, "more"));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("node/1.2345"), "four\r\nmore");
  EXPECT_FALSE(dir.exists("node/1.234")) << "the existing spelling is opened, nothing created";
}

TEST_F(HostSpelling, DirectoriesAreFoundTheSameWay) {
  dir.mkdir("node/sec");
  dir.mkdir("node/Sec");
  dir.write("node/sec/member.txt", "lower\r\n");
  dir.write("node/Sec/member.txt", "capital\r\n");
  // Both directories shape to SEC and neither is exact, so byte order picks Sec. The file inside
  // is then looked up by the same rule.
  EXPECT_EQ(firstLine("SEC\\MEMBER.TXT"), "capital");
  dir.mkdir("node/SEC");
  dir.write("node/SEC/MEMBER.TXT", "exact\r\n");
  // Directories once found are kept for the run: a fresh view sees the new one.
  PosixFiles fresh{{{'C', dir.path()}}, dir.file("node")};
  FileContext freshContext{fresh};
  must(openForInput(freshContext, "sec\\member.txt", 1));
  EXPECT_EQ(must(readLine(freshContext, 1)), "exact");
  must(closeAll(freshContext));
}

// The file SEC is the exact match for the first component, and the search does not fall back to
// the directory sec. Opens report this as 76, while a delete reports that it found no file, 53.
TEST_F(HostSpelling, AnExactEntryThatIsNoDirectoryEndsThePath) {
  dir.write("node/SEC", "a file\r\n");
  dir.mkdir("node/sec");
  dir.write("node/sec/20", "x\r\n");
  EXPECT_EQ(failure([&] { return openForInput(context, "SEC\\20", 1); }), 76);
  EXPECT_EQ(failure([&] { return openForOutput(context, "SEC\\20", 1); }), 76);
  EXPECT_EQ(failure([&] { return deleteFile(context, "SEC\\20"); }), 53);
  // The failed open for output must not have reached this file and cut it.
  EXPECT_EQ(dir.read("node/sec/20"), "x\r\n");
}

TEST_F(HostSpelling, CreatingOpensAnExistingSpellingAndOtherwiseUsesUpperCase) {
  dir.write("node/new.txt", "old\r\n");
  must(openForAppend(context, "NEW.TXT", 1));
  must(writeLine(context, 1, "added"));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("node/new.txt"), "old\r\nadded\r\n");
  EXPECT_FALSE(dir.exists("node/NEW.TXT"));

  dir.write("node/pcboard.sys", std::string(128, 'p'));
  // A record file follows the same rule as a text file: it opens pcboard.sys and creates no
  // upper-case twin.
  must(openRecordFile(context, "PCBOARD.SYS", 1, 128));
  must(closeChannel(context, 1));
  EXPECT_FALSE(dir.exists("node/PCBOARD.SYS"));

  dir.mkdir("node/sec");
  // Neither file exists yet. The directory keeps its host spelling sec, and only the new file's
  // name is made in upper case. One name has a single possible spelling and the other has several,
  // so both ways through the host are covered.
  for (const char* name : {"SEC\\20", "SEC\\FRESH.TXT"}) {
    must(openForOutput(context, name, 1));
    must(writeLine(context, 1, name));
    must(closeChannel(context, 1));
  }
  EXPECT_EQ(dir.read("node/sec/20"), "SEC\\20\r\n");
  EXPECT_EQ(dir.read("node/sec/FRESH.TXT"), "SEC\\FRESH.TXT\r\n");
}

TEST_F(HostSpelling, DeleteFindsRegularFilesInEverySpelling) {
  dir.mkdir("node/sec");
  dir.write("node/sec/old.txt", "");
  dir.write("node/sec/20", "");
  dir.write("node/sec/123456789", "");
  must(deleteFile(context, "SEC\\OLD.TXT"));
  must(deleteFile(context, "SEC\\20"));
  // The host name 123456789 shapes to 12345678.9, so the delete has to find it under a name with a
  // point.
  must(deleteFile(context, "sec\\12345678.9"));
  EXPECT_FALSE(dir.exists("node/sec/old.txt"));
  EXPECT_FALSE(dir.exists("node/sec/20"));
  EXPECT_FALSE(dir.exists("node/sec/123456789"));

  dir.write("node/sec/TWO.TXT", "");
  dir.write("node/sec/two.txt", "");
  // Unlike an open, which settles on one file, a delete takes all spellings, even when one of them
  // is exact.
  must(deleteFile(context, "SEC\\TWO.TXT"));
  EXPECT_FALSE(dir.exists("node/sec/TWO.TXT"));
  EXPECT_FALSE(dir.exists("node/sec/two.txt")) << "every match is deleted";
}

TEST_F(HostSpelling, DeleteFindsNoDirectoriesOrDanglingLinksAndRefusesReadOnlyFiles) {
  dir.mkdir("node/30");
  dir.mkdir("node/dir.txt");
  dir.write("node/target", "kept\r\n");
  // A link's text is read from its own directory, node: 40 leads to the regular file target, 50
  // leads to nothing.
  ASSERT_EQ(::symlink("target", dir.file("node/40").c_str()), 0);
  ASSERT_EQ(::symlink("missing", dir.file("node/50").c_str()), 0);
  dir.write("node/60", "");
  dir.makeReadOnly("node/60");
  dir.write("node/ro.txt", "");
  dir.makeReadOnly("node/ro.txt");

  // Names in digits have one host spelling and names with letters have several, so directories and
  // read-only files are each tried in both kinds. A file that is found but read-only gives 75, and
  // a name that finds no regular file gives 53.
  EXPECT_EQ(failure([&] { return deleteFile(context, "30"); }), 53);
  EXPECT_EQ(failure([&] { return deleteFile(context, "DIR.TXT"); }), 53);
  EXPECT_EQ(failure([&] { return deleteFile(context, "50"); }), 53);
  EXPECT_EQ(failure([&] { return deleteFile(context, "60"); }), 75);
  EXPECT_EQ(failure([&] { return deleteFile(context, "RO.TXT"); }), 75);
  EXPECT_EQ(failure([&] { return deleteFile(context, "70"); }), 53);
  // A missing directory also counts as no file found here, not as the 76 that an open gives for a
  // bad path.
  EXPECT_EQ(failure([&] { return deleteFile(context, "NODIR\\70"); }), 53);
  must(deleteFile(context, "40"));
  EXPECT_TRUE(dir.exists("node/30"));
  EXPECT_TRUE(dir.exists("node/dir.txt"));
  EXPECT_TRUE(dir.exists("node/50"));
  EXPECT_TRUE(dir.exists("node/60"));
  EXPECT_TRUE(dir.exists("node/ro.txt"));
  EXPECT_FALSE(dir.exists("node/40")) << "the link goes";
  EXPECT_EQ(dir.read("node/target"), "kept\r\n") << "its file stays";
}

TEST_F(HostSpelling, DeletingAFileOpenOnAChannelFailsWith55) {
  dir.write("node/20", "x\r\n");
  must(openForInput(context, "20", 1));
  // The refusal has to come from the channel bookkeeping, because POSIX itself lets an open file
  // be unlinked.
  EXPECT_EQ(failure([&] { return deleteFile(context, "20"); }), 55);
  must(closeAll(context));
  EXPECT_TRUE(dir.exists("node/20"));
}

TEST_F(HostSpelling, TheWorkingDirectoryIsFoundByItsDosNameLikeAnyOther) {
  // C:\NODE names the exact host directory NODE, not the working directory "node".
  dir.mkdir("NODE");
  dir.write("NODE/F", "upper\r\n");
  dir.write("node/F", "lower\r\n");
  // The relative name stands for C:\NODE\F, and its directory is looked up on the host from there,
  // so the exact NODE beats the node that the view was given.
  EXPECT_EQ(firstLine("F"), "upper");

  // A working directory spelt as its DOS name is itself.
  dir.mkdir("UP");
  dir.mkdir("up");
  dir.write("UP/F", "exact\r\n");
  dir.write("up/F", "other\r\n");
  // With UP as the working directory, its DOS name leads back to the same host directory, and up
  // is never considered.
  PosixFiles inUp{{{'C', dir.path()}}, dir.file("UP")};
  FileContext upContext{inUp};
  must(openForInput(upContext, "F", 1));
  EXPECT_EQ(must(readLine(upContext, 1)), "exact");
  must(closeAll(upContext));
}

TEST(OneHostSpelling, OnlyNamesThatNoOtherHostNameShapesTo) {
  using tiercopy::platform::hasOneHostSpelling;
  // A short extension has nothing cut off, and eight characters without an extension have no ninth
  // that moved, so no other host name leads to these.
  for (const char* name : {"20", "110", "$$$$.$$", "1.23", "12345678", "12345678.", "$$"}) {
    EXPECT_TRUE(hasOneHostSpelling(name)) << name;
  }
  // Letters allow other cases. A full extension may be a longer one cut down, as 1.2345 becomes
  // 1.234, and eight characters with an extension may have been written without the point, as
  // 123456789. Wildcards do not count as a single spelling either.
  for (const char* name : {"A", "20A", "1.234", "12345678.9", "12345678.123", "OLDFILE.$$$", "*", "2?"}) {
    EXPECT_FALSE(hasOneHostSpelling(name)) << name;
  }
}

}  // namespace
