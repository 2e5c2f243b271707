/*
 * Exercises record files through the runtime's own calls: open on a channel, read by record
 * number, close. A test makes a file in the fixture's directory, opens it on a channel of the
 * shared context and compares bytes or error numbers. Locks are taken by a real second process,
 * since a process's classic locks never conflict with its own.
 */
#include <array>
#include <string>

#include "runtime/channels/record_channels.hpp"
#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "support/file_fixture.hpp"
#include "posix/other_process.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::FileFixture;
using tiercopy::testing::LockHolder;
using tiercopy::testing::lockableInOtherProcess;
using tiercopy::testing::must;

namespace {

class RecordChannels : public FileFixture {
 protected:
  void SetUp() override {
    std::string bytes;
    // A 26-letter cycle over 1000 bytes, so a wrong offset shows: with records of 400, record 1
    // starts at A, record 2 at K (400 % 26 = 10) and record 3 at U.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('A' + i % 26);
    dir.write("DATA.BIN", bytes);
    content = bytes;
  }
  std::string record(std::int32_t number, std::int16_t length = 400) {
    // Filled with '?' first, so that zeros in the result must have been put there by the read.
    std::string buffer(static_cast<std::size_t>(length), '?');
    must(readRecord(context, 1, number, reinterpret_cast<std::uint8_t*>(buffer.data()), length));
    return buffer;
  }
  std::string content;
};

TEST_F(RecordChannels, RecordsAreReadByNumberAndZeroFilledPastTheEnd) {
  must(openRecordFile(context, "DATA.BIN", 1, 400));
  EXPECT_EQ(record(1), content.substr(0, 400));
  // Record 3 starts at byte 800: 200 bytes of the file are left, and zeros fill the other 200.
  EXPECT_EQ(record(3), content.substr(800) + std::string(200, '\0'));
  EXPECT_EQ(record(4), std::string(400, '\0'));
  // The position comes from the length given at the open, not the buffer's: record 2 starts at
  // 400, not at 100.
  EXPECT_EQ(record(2, 100), content.substr(400, 100)) << "a shorter buffer reads the record's start";
  EXPECT_EQ(record(10000000), std::string(400, '\0')) << "far beyond the end";
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("DATA.BIN"), content) << "reads change nothing";
}

TEST_F(RecordChannels, TheDefaultLengthIs128) {
  must(openRecordFile(context, "DATA.BIN", 1, kDefaultRecordLength));
  EXPECT_EQ(record(2, 128), content.substr(128, 128));
  // One byte more than the record length is refused.
  EXPECT_EQ(failure([&] { record(2, 129); }), 59);
}

TEST_F(RecordChannels, ReadChecksInTheirOrder) {
  EXPECT_EQ(failure([&] { record(0); }), 63) << "before the channel is looked at";
  EXPECT_EQ(failure([&] { record(-1); }), 63);
  // Now the number is valid, so the closed channel is what fails.
  EXPECT_EQ(failure([&] { record(1); }), 52);
  must(openForInput(context, "DATA.BIN", 1));
  // The channel is open, but for text input and not for records.
  EXPECT_EQ(failure([&] { record(1); }), 54);
  must(closeChannel(context, 1));
  must(openRecordFile(context, "DATA.BIN", 1, 400));
  EXPECT_EQ(failure([&] { record(1, 401); }), 59);
  must(openRecordFile(context, "DATA.BIN", 2, 32767));
  // The products are 4295000059 and 4294967292, on either side of 2^32 = 4294967296. The second
  // read succeeds, though it lies far past the end.
  std::string buffer(32767, '\0');
  // (131078 - 1) * 32767 needs more than 32 bits; (131077 - 1) * 32767 does not.
  EXPECT_EQ(failure([&] { return readRecord(context, 2, 131078, reinterpret_cast<std::uint8_t*>(buffer.data()), 32767);
            }),
            63);
  EXPECT_EQ(failure([&] { return readRecord(context, 2, 131077, reinterpret_cast<std::uint8_t*>(buffer.data()), 32767);
            }),
            0);
}

TEST_F(RecordChannels, OpenChecksAndRefusals) {
  EXPECT_EQ(failure([&] { return openRecordFile(context, "DATA.BIN", 1, 0); }), 5);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "DATA.BIN", 1, -2); }), 5);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "", 1, 400); }), 52);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "DATA.BIN", 0, 400); }), 52);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "D?TA.BIN", 1, 400); }), 64);
  EXPECT_EQ(failure([&] { return openRecordFile(context, "NODIR\\USERS", 1, 400); }), 76);
  EXPECT_FALSE(dir.exists("NODIR"));
  dir.write("RO.BIN", "x");
  dir.makeReadOnly("RO.BIN");
  EXPECT_EQ(failure([&] { return openRecordFile(context, "RO.BIN", 1, 400); }), 75);
  must(openRecordFile(context, "DATA.BIN", 1, 400));
  // It is the channel that is taken, not the file: the next line opens the same file on channel 2,
  // with another record length.
  EXPECT_EQ(failure([&] { return openRecordFile(context, "DATA.BIN", 1, 400); }), 55);
  must(openRecordFile(context, "DATA.BIN", 2, 128)) ;
  must(closeAll(context));
}

TEST_F(RecordChannels, AMissingFileIsCreatedEmpty) {
  must(openRecordFile(context, "USERS", 1, 400));
  // Reading past the end of the new file succeeds and must not lengthen it, as the empty file
  // below shows.
  EXPECT_EQ(record(5), std::string(400, '\0'));
  must(closeChannel(context, 1));
  EXPECT_EQ(dir.read("USERS"), "");
}

TEST_F(RecordChannels, AnotherProcessLockOnTheRecordFailsWith70) {
  must(openRecordFile(context, "DATA.BIN", 1, 400));
  {
    // Bytes 850 to 859 lie within record 3, which starts at 800; record 2 ends at 799.
    LockHolder lock(dir.file("DATA.BIN"), 850, 10, true);
    EXPECT_EQ(failure([&] { record(3); }), 70);
    EXPECT_EQ(record(2), content.substr(400, 400)) << "bytes outside the lock read normally";
  }
  {
    // A shared lock on a single byte is enough to refuse the read.
    LockHolder readLock(dir.file("DATA.BIN"), 0, 1, false);
    EXPECT_EQ(failure([&] { record(1); }), 70);
  }
  {
    // Byte 420 falls in record 2, bytes 400 to 799.
    LockHolder descriptionLock(dir.file("DATA.BIN"), 420, 1, true, LockHolder::Kind::OpenFileDescription);
    EXPECT_EQ(failure([&] { record(2); }), 70);
  }
  // With the holders gone the same channel reads again, without being reopened.
  EXPECT_EQ(record(3), content.substr(800) + std::string(200, '\0'));
}

TEST_F(RecordChannels, OpeningKeepsNoOtherProcessOut) {
  must(openRecordFile(context, "DATA.BIN", 1, 400));
  EXPECT_EQ(record(1), content.substr(0, 400));
  // Asked while the channel is still open, as closing it would drop a classic lock.
  EXPECT_TRUE(lockableInOtherProcess(dir.file("DATA.BIN"))) << "the open or the read took a lock";
}

}  // namespace
