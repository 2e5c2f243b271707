// What an errno value means in DOS terms.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::posix {

// parent is the host folder that holds the entry: a missing entry is a
// missing file when it is there, a missing path when it is not.
Cause causeOf(int error, const std::string& parent);
// For calls on an open handle, where a missing file cannot be the cause.
Cause causeOf(int error);

// A missing entry on the way, which a look-up by the rules may still find.
bool isMissing(int error);

}  // namespace tiercopy::platform::posix
