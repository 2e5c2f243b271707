// The cells of the refusal table that no rule of thumb gives: where the
// same refusal becomes another number by operation or channel mode. Every
// cell is also met by a real call in the fault sweep, whose own table of
// expected numbers checks this one.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/failures/refusal_numbers.hpp"

using namespace tiercopy::runtime;
using tiercopy::platform::Cause;

namespace {

// Calls the two number functions directly, with no file involved, and compares their answers with
// expected values. refusalNumber maps an operation, a channel mode and a cause to a number; for a
// denied append it returns kAskWriteOnly, and writeOnlyAnswerNumber then gives the number once
// writing alone has been tried. The text in `why` is printed when a cell differs.
struct Cell {
  FileOperation operation;
  ChannelMode mode;
  Cause cause;
  std::uint16_t number;
  const char* why;
};

// Rows are best read in groups that share a cause: NoHandles on an open gives 53 for input, 67 for
// output and 75 for records, and SharingViolation gives 70 on an open but 75 on a delete.
TEST(RefusalNumbers, CellsThatDependOnTheOperationOrTheMode) {
  const std::vector<Cell> cells = {
      {FileOperation::Open, ChannelMode::Input, Cause::DirectoryFull, 53, "input creates nothing"},
      {FileOperation::Open, ChannelMode::Output, Cause::DirectoryFull, 67, "a create without a free entry"},
      {FileOperation::Open, ChannelMode::Input, Cause::NoHandles, 53, "no handle left, for input"},
      {FileOperation::Open, ChannelMode::Output, Cause::NoHandles, 67, "no handle left, for output"},
      {FileOperation::Open, ChannelMode::Record, Cause::NoHandles, 75, "no handle left, for records"},
      {FileOperation::Open, ChannelMode::Append, Cause::DiskFull, 75, "a full disk, for append"},
      {FileOperation::Open, ChannelMode::Append, Cause::AccessDenied, kAskWriteOnly, "append asks again"},
      {FileOperation::Open, ChannelMode::Record, Cause::SharingViolation, 70, "a conflict"},
      {FileOperation::Open, ChannelMode::Output, Cause::WriteProtected, 70, "a system fault in any mode"},
      {FileOperation::Read, ChannelMode::Record, Cause::NoHandles, 75, "a refused read"},
      {FileOperation::Close, ChannelMode::Output, Cause::DiskFull, 61, "a disk found at the close to have kept less"},
      {FileOperation::Remove, ChannelMode::Input, Cause::SharingViolation, 75, "a delete is refused, no conflict"},
      {FileOperation::Search, ChannelMode::Input, Cause::PathNotFound, 53, "a search finds no file"},
      {FileOperation::Search, ChannelMode::Input, Cause::NoHandles, 53, "a search finds no file"},
      {FileOperation::Size, ChannelMode::Record, Cause::DriveNotReady, 63, "a size is taken by positioning"},
      {FileOperation::Size, ChannelMode::Input, Cause::GeneralFailure, 63, "a size is taken by positioning"},
  };
  for (const auto& cell : cells) {
    // A mismatch does not stop the loop, so one test run reports all the wrong cells.
    EXPECT_EQ(refusalNumber(cell.operation, cell.mode, cell.cause), cell.number) << cell.why;
  }
}

// The first argument says whether writing alone was granted. A grant still ends in 75; after a
// refusal the second cause decides, so a conflict gives 70 and a drive that is not ready 71.
TEST(RefusalNumbers, AppendAskedAgainForWritingAlone) {
  EXPECT_EQ(writeOnlyAnswerNumber(true, Cause::AccessDenied), 75) << "writing alone is granted";
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::AccessDenied), 75);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::SharingViolation), 70);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::FileNotFound), 75);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::DriveNotReady), 71);
}

}  // namespace
