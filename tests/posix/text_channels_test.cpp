/*
 * Drives the runtime's channel calls against real files and checks the bytes left on disk and the
 * numbers of refused calls. Tests share one context, in which a channel number stays taken until
 * it is closed, so the helpers close theirs before returning. Expected successes go through must;
 * failure yields the number of a refusal, or 0 for a success, which the full-disk loop relies on.
 * Output is held in a 512-byte buffer, so some tests look at the file from another process before
 * closing. FullDisk repeats the writing on a mounted disk with 4096 bytes left.
 */
#include <memory>
#include <string>
#include <vector>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "support/file_fixture.hpp"
#include "posix/other_process.hpp"
#include "posix/tiny_disk.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::FileFixture;
using tiercopy::testing::must;
using tiercopy::testing::readInOtherProcess;
using tiercopy::testing::TinyDisk;

namespace {

class TextChannels : public FileFixture {
 protected:
  // Asks endOfFile before each read, so the loop stops without an error, then proves that one more
  // read gives 62. The file is written in upper case and opened in lower case. Closing channel 1
  // lets a test call this repeatedly.
  std::vector<std::string> readAllLines(const std::string& content) {
    dir.write("IN.TXT", content);
    must(openForInput(context, "in.txt", 1));
    std::vector<std::string> lines;
    while (!must(endOfFile(context, 1))) lines.push_back(must(readLine(context, 1)));
    EXPECT_EQ(failure([&] { return readLine(context, 1); }), 62) << "read after the end";
    must(closeChannel(context, 1));
    return lines;
  }
  // The file is read back only after the close, because short text may still be in the channel's
  // buffer until then.
  std::string appendTo(const std::string& content, const std::string& bytes) {
    dir.write("LOG.TXT", content);
    must(openForAppend(context, "LOG.TXT", 3));
    must(writeText(context, 3, bytes));
    must(closeChannel(context, 3));
    return *dir.read("LOG.TXT");
  }
};

using Lines = std::vector<std::string>;
using tiercopy::testing::must;

TEST_F(TextChannels, OnlyCrAndCrLfEndLines) {
  struct Case {
    std::string content;
    Lines lines;
  };
  // CR ends a line and takes a directly following LF with it, so "A\r\r\nB" holds an empty line
  // between A and B. LF alone is data, and a CR right after an LF does not end the line either.
  // NUL bytes are dropped, and 0x1A ends the file wherever it stands. Contents with a NUL need an
  // explicit length, and the split literals keep the A or B after \x1a from being read as another
  // hex digit.
  const std::vector<Case> cases = {
      {"A\r\nB", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB\r\n\x1a", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB\nC\n", {"A\nB\nC\n"}},
      {"A\n\rB\r\nC", {"A\n\rB", "C"}},
      {std::string("A\0B\0\r\n", 6), {"AB"}},
      // A NUL is a byte that can be read, so a line (empty) follows.
      {std::string("A\r\n\0", 4), {"A", ""}},
      {"", {}},
      {"\x1a" "A\r\n", {}},
      {"A\r\n\x1a" "B\r\n", {"A"}},
      {"A\r\x1a", {"A"}},
      {"\r\n\r\n", {"", ""}},
      {"A\r\r\nB", {"A", "", "B"}},
  };
  for (const auto& [content, lines] : cases) {
    EXPECT_EQ(readAllLines(content), lines) << ::testing::PrintToString(content);
  }
}

TEST_F(TextChannels, ALineOfMoreThan32766BytesFailsWith5) {
  // 32766 bytes is the longest line returned; reading "end" next shows that its line end was
  // consumed too.
  EXPECT_EQ(readAllLines(std::string(32766, 'x') + "\r\nend"), (Lines{std::string(32766, 'x'), "end"}));
  dir.write("LONG.TXT", std::string(32767, 'x') + "\r\n");
  must(openForInput(context, "LONG.TXT", 1));
  EXPECT_EQ(failure([&] { return readLine(context, 1); }), 5);
  EXPECT_NE(context.channels.find(1), nullptr) << "a failed read leaves the channel open";
}

TEST_F(TextChannels, AppendStartsAtTheFirstMarkInTheLast128Bytes) {
  // The mark is overwritten and the file is not cut there: in "ABC\x1aXYZ" the 1 replaces the
  // mark, the 2 replaces X, and YZ stays. With two marks the first one counts.
  EXPECT_EQ(appendTo("ABC\x1a", "12"), "ABC12");
  EXPECT_EQ(appendTo("ABC\x1aXYZ", "12"), "ABC12YZ");
  EXPECT_EQ(appendTo("AB\x1a\x1aZ", "1"), "AB1\x1aZ");
  // The file has 201 bytes, so its last 128 start at offset 73. The mark at offset 0 is outside
  // them and is kept as data, and the text goes to the end.
  std::string farMark = "\x1a" + std::string(200, 'x');
  EXPECT_EQ(appendTo(farMark, "12"), farMark + "12");
  // Here 72 + 1 + 127 = 200 bytes, and the last 128 start exactly at the mark, offset 72. The two
  // new bytes replace the mark and one b, which leaves 126.
  std::string edge = std::string(72, 'a') + "\x1a" + std::string(127, 'b');
  EXPECT_EQ(appendTo(edge, "12"), std::string(72, 'a') + "12" + std::string(126, 'b'));
  EXPECT_EQ(appendTo("", "12"), "12");
  EXPECT_EQ(appendTo("old\r\n", "new"), "old\r\nnew");
}

TEST_F(TextChannels, AppendCreatesAMissingFile) {
  must(openForAppend(context, "NEW.LOG", 5));
  EXPECT_EQ(must(fileLength(context, 5)), 0);
  must(closeChannel(context, 5));
  // A missing file would read as no value, so equality with "" also proves that the file was
  // created.
  EXPECT_EQ(dir.read("NEW.LOG"), "");
}

TEST_F(TextChannels, OutputCutsTheOldContentOnlyAtTheFirstBlock) {
  dir.write("SEC.TXT", "old content");
  must(openForOutput(context, "sec.txt", 1));
  must(writeText(context, 1, "new"));
  // The three bytes are still buffered, so nothing has touched the old content yet. Opening for
  // output alone must not empty the file.
  EXPECT_EQ(readInOtherProcess(dir.file("SEC.TXT")), "old content");
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("SEC.TXT"), "new");

  dir.write("SEC.TXT", "old content");
  // With no block ever written, the close itself has to cut the file.
  must(openForOutput(context, "SEC.TXT", 1));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("SEC.TXT"), "") << "closed with nothing written";
}

TEST_F(TextChannels, OutputReachesTheDiskInFullBlocks) {
  for (std::size_t count : {511u, 512u, 513u, 1025u}) {
    dir.write("OUT.TXT", "previous");
    must(openForOutput(context, "OUT.TXT", 1));
    must(writeText(context, 1, std::string(count, 'z')));
    // A full block is held until one more byte arrives, hence count - 1: 512 bytes give 511 / 512
    // = 0 blocks on disk, 513 give one, and 1025 give two, or 1024 bytes. The close writes the
    // rest.
    std::size_t onDisk = (count - 1) / 512 * 512;
    EXPECT_EQ(readInOtherProcess(dir.file("OUT.TXT")),
              onDisk == 0 ? "previous" : std::string(onDisk, 'z'))
        << count;
    must(closeChannel(context, 1));
    EXPECT_EQ(dir.read("OUT.TXT"), std::string(count, 'z'));
  }
}

TEST_F(TextChannels, FileLengthCountsWhatIsBuffered) {
  must(openForOutput(context, "NEW.TXT", 1));
  must(writeText(context, 1, "0123456789"));
  // Asking for the length also sends the buffer to the file: ten bytes are far less than a block,
  // yet the other process sees them afterwards.
  EXPECT_EQ(must(fileLength(context, 1)), 10);
  EXPECT_EQ(readInOtherProcess(dir.file("NEW.TXT")), "0123456789");
  must(writeLine(context, 1, ""));
  // A number is followed by a blank, and a non-negative one has a blank where a negative one has
  // its sign.
  must(writeIntegerLine(context, 1, 53));
  must(writeIntegerLine(context, 1, -5));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("NEW.TXT"), "0123456789\r\n 53 \r\n-5 \r\n");
}

TEST_F(TextChannels, BytesAreWrittenAsTheyAre) {
  must(openForOutput(context, "RAW.TXT", 1));
  // On output 0x1A, NUL and line-end bytes have no special meaning. With the 600-byte line the
  // text also crosses a block boundary.
  must(writeText(context, 1, std::string("\x1a\r\n\0\xff", 5)));
  must(writeLine(context, 1, std::string(600, 'w')));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("RAW.TXT"), std::string("\x1a\r\n\0\xff", 5) + std::string(600, 'w') + "\r\n");
}

TEST_F(TextChannels, ChannelRules) {
  dir.write("A.TXT", "a\r\n");
  must(openForInput(context, "A.TXT", 1));
  EXPECT_EQ(failure([&] { return openForInput(context, "A.TXT", 1); }), 55) << "channel busy";
  EXPECT_EQ(must(readLine(context, 1)), "a") << "the open channel is untouched";
  // Two input channels may share a file, but output and append are refused with 55 while it is
  // open for input, even under another spelling of its path.
  must(openForInput(context, "a.txt", 2));
  EXPECT_EQ(failure([&] { return openForOutput(context, "A.TXT", 3); }), 55);
  EXPECT_EQ(failure([&] { return openForAppend(context, ".\\A.TXT", 3); }), 55);
  // A number outside the range is refused with 52, the same answer a call on a channel that is not
  // open gets below.
  EXPECT_EQ(failure([&] { return openForInput(context, "A.TXT", 0); }), 52);
  EXPECT_EQ(failure([&] { return openForInput(context, "A.TXT", 256); }), 52);
  EXPECT_EQ(failure([&] { return writeText(context, 1, "x"); }), 54);
  EXPECT_EQ(failure([&] { return readLine(context, 7); }), 52);
  EXPECT_EQ(failure([&] { return writeLine(context, 7, "x"); }), 52);
  EXPECT_EQ(failure([&] { return endOfFile(context, 7); }), 52);
  EXPECT_EQ(failure([&] { return fileLength(context, 7); }), 52);
  // Closing is lenient: numbers that are not open, and even 0 and 300, which could never be
  // opened, are passed over.
  must(closeChannels(context, {7, 0, 300}));
  must(closeAll(context));
  EXPECT_TRUE(context.channels.openNumbers().empty());

  must(openForOutput(context, "B.TXT", 4));
  // Reading an output channel counts as reading past the end, 62, while asking it for the end of
  // file is a wrong mode, 54.
  EXPECT_EQ(failure([&] { return readLine(context, 4); }), 62);
  EXPECT_EQ(failure([&] { return endOfFile(context, 4); }), 54);
  must(writeText(context, 4, "waiting"));
  // Opening for input is allowed while the file is open for output. The text is still buffered on
  // channel 4, so channel 5 sees an empty file until closeAll writes it.
  must(openForInput(context, "B.TXT", 5));
  EXPECT_TRUE(must(endOfFile(context, 5))) << "an input channel reads what is on disk";
  must(closeAll(context));
  EXPECT_EQ(dir.read("B.TXT"), "waiting");
}

TEST_F(TextChannels, OpenRefusalsByMode) {
  dir.write("RO.TXT", "keep");
  dir.makeReadOnly("RO.TXT");
  dir.mkdir("SUBDIR");
  EXPECT_EQ(failure([&] { return openForInput(context, "MISSING.TXT", 1); }), 53);
  EXPECT_EQ(failure([&] { return openForInput(context, "NODIR\\A.TXT", 1); }), 76);
  EXPECT_EQ(failure([&] { return openForOutput(context, "NODIR\\A.TXT", 1); }), 76);
  EXPECT_EQ(failure([&] { return openForAppend(context, "NODIR\\A.TXT", 1); }), 76);
  EXPECT_EQ(failure([&] { return openForOutput(context, "RO.TXT", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForAppend(context, "RO.TXT", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForInput(context, "SUBDIR", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForOutput(context, "SUBDIR", 1); }), 75);
  EXPECT_EQ(failure([&] { return openForInput(context, "", 1); }), 52);
  EXPECT_EQ(failure([&] { return openForInput(context, "PIPE:", 1); }), 68);
  EXPECT_EQ(failure([&] { return openForInput(context, "*.TXT", 1); }), 64);
  // Every refused open must leave its number free; the cases above rely on this by reusing channel
  // 1, where a leftover would turn the next answer into 55.
  EXPECT_TRUE(context.channels.openNumbers().empty());
  EXPECT_EQ(dir.read("RO.TXT"), "keep");
  must(openForInput(context, "RO.TXT", 1));
  EXPECT_EQ(must(readLine(context, 1)), "keep");
}

TEST_F(TextChannels, HostNamesAreFoundByTheirDosForm) {
  dir.write("template.txt", "lower\r\n");
  // Twelve characters without a point are more than the eight of a DOS name, and the file must
  // still be found.
  dir.write("longfilename", "long\r\n");
  must(openForInput(context, "TEMPLATE.TXT", 1));
  EXPECT_EQ(must(readLine(context, 1)), "lower");
  must(openForInput(context, "LONGFILENAME", 2));
  EXPECT_EQ(must(readLine(context, 2)), "long");
  must(closeAll(context));
  must(openForOutput(context, "new.txt", 1));
  must(closeAll(context));
  EXPECT_TRUE(dir.exists("NEW.TXT")) << "created files take the upper-case name";
}

TEST_F(TextChannels, DeleteFile) {
  dir.write("RO.TXT", "");
  dir.makeReadOnly("RO.TXT");
  EXPECT_EQ(failure([&] { return deleteFile(context, "MISSING.TXT"); }), 53);
  // Deleting answers 53 for a missing directory and for an empty name, where opening answers 76
  // and 52.
  EXPECT_EQ(failure([&] { return deleteFile(context, "NODIR\\A.TXT"); }), 53);
  EXPECT_EQ(failure([&] { return deleteFile(context, "RO.TXT"); }), 75);
  EXPECT_EQ(failure([&] { return deleteFile(context, "A+B"); }), 64);
  EXPECT_EQ(failure([&] { return deleteFile(context, ""); }), 53);
  EXPECT_TRUE(dir.exists("RO.TXT"));
  dir.write("20", "x");
  must(deleteFile(context, "20"));
  EXPECT_FALSE(dir.exists("20"));
}

TEST_F(TextChannels, DeleteWithWildcardsStopsAtAnOpenMatch) {
  for (const char* name : {"A1.TXT", "A2.TXT", "A3.TXT", "B1.TXT"}) dir.write(name, name);
  must(openForInput(context, "A2.TXT", 1));
  // Matches are deleted one at a time and nothing is undone: A1 is gone, the open A2 stops the
  // call, and A3 is never reached.
  EXPECT_EQ(failure([&] { return deleteFile(context, "A*.TXT"); }), 55);
  EXPECT_FALSE(dir.exists("A1.TXT"));
  EXPECT_TRUE(dir.exists("A2.TXT"));
  EXPECT_TRUE(dir.exists("A3.TXT"));
  must(closeAll(context));
  must(deleteFile(context, "?2.*"));
  EXPECT_FALSE(dir.exists("A2.TXT"));
  EXPECT_TRUE(dir.exists("B1.TXT"));
}

class FullDisk : public FileFixture {
 protected:
  void SetUp() override {
    dir.mkdir("FULL");
    disk = std::make_unique<TinyDisk>(dir.file("FULL"), 4096);
    // A skip in SetUp also keeps the test body from running, so the tests can take the mount for
    // granted.
    if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): full-disk test skipped";
  }
  // As a member of the derived class it is destroyed before the fixture's base part, so the disk
  // is unmounted while the base still exists.
  std::unique_ptr<TinyDisk> disk;
};

TEST_F(FullDisk, AShortWriteFailsWith61AndReleasesTheChannel) {
  must(openForOutput(context, "FULL\\SEC.TXT", 1));
  std::uint16_t number = 0;
  std::size_t written = 0;
  // The bound ends the loop if the disk never fills.
  while (number == 0 && written < 65536) {
    number = failure([&] { return writeText(context, 1, std::string(512, 'b')); });
    if (number == 0) written += 512;
  }
  EXPECT_EQ(number, 61);
  EXPECT_EQ(context.channels.find(1), nullptr) << "released before the failure";
  // Each write pushes out the block before it. Nine writes put eight blocks, 4096 bytes, on disk
  // and succeed; the tenth has to write the ninth block and fails, so 9 * 512 = 4608 bytes were
  // accepted.
  EXPECT_EQ(written, 4096u + 512u) << "the 9th block was the first to meet the full disk";
  EXPECT_EQ(dir.read("FULL/SEC.TXT"), std::string(4096, 'b'));
  must(closeAll(context));
}

TEST_F(FullDisk, TheFailureCanComeAtClose) {
  must(openForOutput(context, "FULL\\SEC.TXT", 1));
  must(writeText(context, 1, std::string(4096, 'b')));
  // This pushes out the eighth block and fills the disk exactly. The 100 bytes stay buffered
  // without an error, so only the close can meet the full disk.
  must(writeText(context, 1, std::string(100, 'c')));
  EXPECT_EQ(failure([&] { return closeChannel(context, 1); }), 61);
  EXPECT_EQ(context.channels.find(1), nullptr);
  EXPECT_EQ(dir.read("FULL/SEC.TXT"), std::string(4096, 'b'));
}

}  // namespace
