// Record reads against a real second process's LockFileEx locks.
#include <gtest/gtest.h>

#include <string>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/record_channels.hpp"
#include "support/file_fixture.hpp"
#include "win32/other_process.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::FileFixture;
using tiercopy::testing::Holder;
using tiercopy::testing::must;

namespace {

// Each test gets a USERS file of 1000 bytes, read on channel 1 in records of 400: record 2 is
// bytes 400 to 799, and record 3 starts at 800 and has only 200 of its bytes in the file.
class RecordLocks : public FileFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < 1000; ++i) content += static_cast<char>('A' + i % 26);
    dir.write("USERS", content);
    must(openRecordFile(context, "USERS", 1, 400));
  }
  void TearDown() override { must(closeAll(context)); }
  std::string record(std::int32_t number) {
    std::string buffer(400, '?');
    must(readRecord(context, 1, number, reinterpret_cast<std::uint8_t*>(buffer.data()), 400));
    return buffer;
  }
  std::string content;
};

TEST_F(RecordLocks, ALockOfAnotherProcessOnTheRecordFailsWith70) {
  {
    auto lock = Holder::lock(dir.file("USERS"), 850, 10, true);
    EXPECT_EQ(failure([&] { record(3); }), 70);
    EXPECT_EQ(record(2), content.substr(400, 400)) << "bytes outside the lock read normally";
  }
  {
    auto shared = Holder::lock(dir.file("USERS"), 799, 1, false);
    EXPECT_EQ(failure([&] { record(2); }), 70) << "the record's last byte, under a shared lock";
    EXPECT_EQ(failure([&] { record(3); }), 0);
  }
  // Both holders have ended with their scopes. The 200 bytes past the end of the file come back as
  // zeros, not as the buffer's question marks.
  EXPECT_EQ(record(3), content.substr(800) + std::string(200, '\0')) << "the probe left no lock behind";
}

TEST_F(RecordLocks, ALockBeyondTheEndOfTheFileCoversTheMissingBytes) {
  // Byte 1100 is past the end of the file but within record 3's range, 800 to 1199.
  auto lock = Holder::lock(dir.file("USERS"), 1100, 1, true);
  EXPECT_EQ(failure([&] { record(3); }), 70);
}

TEST_F(RecordLocks, TheOpenRecordChannelKeepsNoOtherProcessOut) {
  // This throws unless the other process can open the file and lock all 1000 bytes, so getting
  // past it already shows that the open channel holds no lock there.
  auto whole = Holder::lock(dir.file("USERS"), 0, 1000, true);
  EXPECT_EQ(failure([&] { record(1); }), 70);
}

}  // namespace
