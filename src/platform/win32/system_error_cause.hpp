// What a system error code means in DOS terms.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace tiercopy::platform::win32 {

// error is a GetLastError() value.
Cause causeOfSystemError(std::uint32_t error);

}  // namespace tiercopy::platform::win32
