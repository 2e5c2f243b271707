#include "support/host_files.hpp"

#include "platform/posix/posix_files.hpp"
#include "posix/open_descriptors.hpp"

namespace tiercopy::testing {

std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory) {
  return std::make_unique<platform::posix::PosixFiles>(std::move(drives), workingDirectory);
}

int openHostHandles() { return openDescriptors(); }

}  // namespace tiercopy::testing
