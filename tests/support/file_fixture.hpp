// File services on the host's real files in a fresh node directory, the
// working directory; or on the node of the one host of a test.
#pragma once

#include <gtest/gtest.h>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/channel_table.hpp"
#include "support/failure_of.hpp"
#include "support/host_files.hpp"
#include "support/node_dir.hpp"
#include "support/run_fixture.hpp"

namespace tiercopy::testing {

class FileFixture : public ::testing::Test {
 protected:
  NodeDir dir;
  std::unique_ptr<platform::Files> hostFiles = makeHostFiles({}, dir.path());
  platform::Files& files = *hostFiles;
  runtime::FileContext context{files};

  // A test may end with channels open; a file held open cannot be removed
  // on every host.
  void TearDown() override {
    (void)runtime::closeAll(context);
  }

  template <class Operation>
  std::uint16_t failure(Operation&& operation) {
    return failureOf(std::forward<Operation>(operation));
  }
};

// File services over a node of the one host of a test (run_fixture.hpp),
// in memory where there is no host.
class NodeFileFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Node> node = makeNode(kOneHost);
  Node& dir = *node;
  runtime::FileContext context{dir.files()};

  void TearDown() override { (void)runtime::closeAll(context); }

  template <class Operation>
  std::uint16_t failure(Operation&& operation) {
    return failureOf(std::forward<Operation>(operation));
  }
};

}  // namespace tiercopy::testing
