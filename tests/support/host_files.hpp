// What the host folder of the tests provides: the host's own file services
// and a count of the handles this process holds.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace tiercopy::testing {

// With no drives given, the host's default mapping.
std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory);

int openHostHandles();

}  // namespace tiercopy::testing
