// File services on real files in a fresh node directory, which is the
// working directory of drive C:.
#pragma once

#include <gtest/gtest.h>

#include "fileio/channels/channel_table.hpp"
#include "platform/posix/posix_files.hpp"
#include "support/failure_of.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::testing {

class FileFixture : public ::testing::Test {
 protected:
  NodeDir dir;
  platform::posix::PosixFiles files{{}, dir.path()};
  fileio::FileContext context{files};

  template <class Operation>
  std::uint16_t failure(Operation&& operation) {
    return failureOf(std::forward<Operation>(operation));
  }
};

}  // namespace tiercopy::testing
