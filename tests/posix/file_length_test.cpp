// File length on output and append channels: right after the open it is the
// size the open saw; once bytes pass through the channel, the size on disk
// with everything written so far.
#include <gtest/gtest.h>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "support/file_fixture.hpp"
#include "posix/other_process.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::FileFixture;
using tiercopy::testing::readInOtherProcess;

namespace {

using FileLength = FileFixture;
using tiercopy::testing::must;

// The file starts at 7 bytes, with the 0x1A mark at offset 3. Append writes from the mark on, so
// "1" replaces it and the length stays 7. "2345" then fills offsets 4 to 7, one byte past the old
// end, which gives 8.
TEST_F(FileLength, OfAnAppendChannelCountsTheBytesAfterTheMarkUntilWrittenOver) {
  dir.write("LOG.TXT", "ABC\x1aXYZ");
  must(openForAppend(context, "LOG.TXT", 1));
  EXPECT_EQ(must(fileLength(context, 1)), 7);
  must(writeText(context, 1, "1"));
  EXPECT_EQ(must(fileLength(context, 1)), 7);
  // The channel is still open here, yet the byte is already on disk in front of the XYZ that has
  // not been overwritten.
  EXPECT_EQ(dir.read("LOG.TXT"), "ABC1XYZ");
  must(writeText(context, 1, "2345"));
  EXPECT_EQ(must(fileLength(context, 1)), 8);
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("LOG.TXT"), "ABC12345");
}

TEST_F(FileLength, OfAnOutputChannelCutsTheOldContentFirst) {
  dir.write("OUT.TXT", "old content");
  must(openForOutput(context, "OUT.TXT", 1));
  EXPECT_EQ(must(fileLength(context, 1)), 0);
  // Asked from outside while channel 1 is open: the 11 old bytes must be gone before anything is
  // written.
  EXPECT_EQ(readInOtherProcess(dir.file("OUT.TXT")), "");
  must(writeText(context, 1, "new"));
  EXPECT_EQ(must(fileLength(context, 1)), 3);
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("OUT.TXT"), "new");
}

TEST_F(FileLength, OfANewOutputChannelGrowsWithWhatIsWritten) {
  dir.write("EMPTY.TXT", "");
  must(openForOutput(context, "EMPTY.TXT", 1));
  must(openForOutput(context, "NEW.TXT", 2));
  EXPECT_EQ(must(fileLength(context, 1)), 0);
  EXPECT_EQ(must(fileLength(context, 2)), 0);
  must(writeText(context, 1, std::string(600, 'e')));
  EXPECT_EQ(must(fileLength(context, 1)), 600);
  // Channel 2 never receives a byte, so NEW.TXT has to be there and empty after the close.
  must(closeAll(context));
  EXPECT_EQ(dir.read("EMPTY.TXT"), std::string(600, 'e'));
  EXPECT_EQ(dir.read("NEW.TXT"), "");
}

}  // namespace
