// DOS's extended error of the last refused call, as a cause.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace tiercopy::platform::dos {

// The extended error code (INT 21h 59h) of the call that just failed.
std::uint16_t extendedError();

Cause causeOfError(std::uint16_t code);

// The cause of the call that just failed.
inline Cause lastCause() { return causeOfError(extendedError()); }

}  // namespace tiercopy::platform::dos
