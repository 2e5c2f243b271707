// For the tests of the core alone: no host files exist, so a test that asks
// for them is a mistake in the test.
#include <stdexcept>

#include "support/host_files.hpp"

namespace tiercopy::testing {

std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string>, const std::string&) {
  throw std::logic_error("no host in the tests of the core alone");
}

int openHostHandles() { return 0; }

}  // namespace tiercopy::testing
