// The refusal table, case by case: which number a host refusal becomes for
// each operation and channel mode.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/failures/refusal_numbers.hpp"

using namespace tiercopy::runtime;
using tiercopy::platform::Cause;

namespace {

constexpr ChannelMode kModes[] = {ChannelMode::Input, ChannelMode::Output, ChannelMode::Append, ChannelMode::Record};

struct OpenCase {
  Cause cause;
  std::uint16_t input, output, append, record;  // kAskWriteOnly: append asks again
};

TEST(RefusalNumbers, OpenByModeAndCause) {
  const std::vector<OpenCase> cases = {
      {Cause::FileNotFound, 53, 53, 53, 53},
      {Cause::PathNotFound, 76, 76, 76, 76},
      {Cause::AccessDenied, 75, 75, kAskWriteOnly, 75},
      {Cause::SharingViolation, 70, 70, kAskWriteOnly, 70},
      {Cause::LockViolation, 70, 70, kAskWriteOnly, 70},
      {Cause::NoHandles, 53, 67, 75, 75},
      {Cause::DirectoryFull, 53, 67, 67, 67},
      {Cause::DiskFull, 53, 67, 75, 75},
      {Cause::WriteProtected, 70, 70, 70, 70},
      {Cause::UnknownUnit, 68, 68, 68, 68},
      {Cause::WriteFault, 25, 25, 25, 25},
      {Cause::DriveNotReady, 71, 71, 71, 71},
      {Cause::UnknownMedia, 72, 72, 72, 72},
      {Cause::GeneralFailure, 57, 57, 57, 57},
  };
  for (const auto& c : cases) {
    const std::uint16_t expected[] = {c.input, c.output, c.append, c.record};
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(refusalNumber(FileOperation::Open, kModes[m], c.cause), expected[m])
          << tiercopy::platform::causeName(c.cause) << " in mode " << m;
    }
  }
}

struct OtherCase {
  FileOperation operation;
  Cause cause;
  std::uint16_t number;
};

TEST(RefusalNumbers, OtherOperationsTheSameInEveryMode) {
  const std::vector<OtherCase> cases = {
      {FileOperation::Read, Cause::LockViolation, 70},
      {FileOperation::Read, Cause::SharingViolation, 70},
      {FileOperation::Read, Cause::AccessDenied, 75},
      {FileOperation::Read, Cause::NoHandles, 75},
      {FileOperation::Read, Cause::DriveNotReady, 71},
      {FileOperation::Write, Cause::LockViolation, 70},
      {FileOperation::Write, Cause::WriteProtected, 70},
      {FileOperation::Write, Cause::WriteFault, 25},
      {FileOperation::Write, Cause::AccessDenied, 75},
      {FileOperation::Close, Cause::GeneralFailure, 57},
      {FileOperation::Close, Cause::AccessDenied, 75},
      // A size is taken by positioning: anything that refuses it is 63.
      {FileOperation::Size, Cause::DriveNotReady, 63},
      {FileOperation::Size, Cause::GeneralFailure, 63},
      {FileOperation::Remove, Cause::AccessDenied, 75},
      {FileOperation::Remove, Cause::SharingViolation, 75},
      {FileOperation::Remove, Cause::FileNotFound, 53},
      {FileOperation::Remove, Cause::WriteProtected, 70},
      {FileOperation::Search, Cause::PathNotFound, 53},
      {FileOperation::Search, Cause::NoHandles, 53},
      {FileOperation::Search, Cause::UnknownMedia, 72},
  };
  for (const auto& c : cases) {
    for (ChannelMode mode : kModes) {
      EXPECT_EQ(refusalNumber(c.operation, mode, c.cause), c.number)
          << static_cast<int>(c.operation) << " " << tiercopy::platform::causeName(c.cause);
    }
  }
}

TEST(RefusalNumbers, AppendAskedAgainForWritingAlone) {
  EXPECT_EQ(writeOnlyAnswerNumber(true, Cause::AccessDenied), 75) << "writing alone is granted";
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::AccessDenied), 75);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::SharingViolation), 70);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::FileNotFound), 75);
  EXPECT_EQ(writeOnlyAnswerNumber(false, Cause::DriveNotReady), 71);
}

}  // namespace
